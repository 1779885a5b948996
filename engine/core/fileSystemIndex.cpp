// Building the file system's index at start-up.
#include "engine/core/fileSystem.h"

#include "engine/core/errors.h"
#include "engine/core/fileSystemDisk.h"
#include "engine/core/log.h"
#include "engine/core/packFile.h"
#include "engine/core/packFinder.h"
#include "engine/core/paths.h"
#include "engine/core/systemWrappers.h"
#include "engine/core/textUtils.h"
#include "engine/core/utf.h"
#include "engine/core/xmlNode.h"

#include <iterator>

namespace Engine {

namespace {

constexpr const char* kCommon = "#common#";
// The sources of the extra folders, one per folder in list order.
constexpr const char* kFolderLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h",
                                          "i", "j", "k", "l", "m", "n", "o", "p"};
constexpr std::size_t kMaxExtraFolders = std::size(kFolderLetters);

void lowerInPlace(std::string& text)
{
    for (char& c : text)
        c = lowerAsciiChar(c);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAsciiChar(a[i]) != lowerAsciiChar(b[i]))
            return false;
    return true;
}

std::string withSlashes(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

void endWithSlash(std::string& folder)
{
    if (folder.empty() || folder.back() != '/')
        folder.push_back('/');
}

// Closes an enumeration that an error left open.
struct sArchiveGuard {
    unzFile archive;
    ~sArchiveGuard()
    {
        if (archive)
            unzClose(archive);
    }
};

// Where the member the enumeration stands on lies, so that opening it
// later needs no search of the archive's directory.
sPackMemberAt memberPosition(unzFile archive)
{
    unz64_file_pos position;
    if (unzGetFilePos64(archive, &position) != UNZ_OK)
        return {};
    return {position.pos_in_zip_directory, position.num_of_file, true};
}

struct sListing {
    cFileSystem* fileSystem;
    uint32_t source;
};

} // namespace

cFileSystem::cFileSystem(const cApplicationDesc& desc, const std::wstring& applicationFolder,
                         const std::string& archiveExtension, cApplicationDesc::tFileFilter filter)
    : m_archiveExtension(archiveExtension), m_filter(filter)
{
    lowerInPlace(m_archiveExtension);
    m_sources = {sSource{"", 1}, sSource{kCommon, 0}};
    m_applicationFolder = withSlashes(utf8FromWide(applicationFolder));
    endWithSlash(m_applicationFolder);

    // The disk is case-sensitive: the folder is found whatever the case of
    // its name, and its real name is kept.
    const std::string dataName = desc.m_dataFolder ? desc.m_dataFolder : "";
    m_dataFolder = m_applicationFolder + disk::findNameIgnoringCase(m_applicationFolder, dataName);
    endWithSlash(m_dataFolder);
    m_dataCanonical = disk::canonicalPath(m_dataFolder);
    indexDisk(m_dataFolder, kDataSource);
    indexArchives(m_dataFolder, 1);

    std::size_t count = 0;
    for (const char* const* name = desc.m_packs; name && *name && **name; ++name)
        ++count;
    if (count > kMaxExtraFolders)
        throwError("The start parameters name " + std::to_string(count) + " extra data folders; at most " +
                   std::to_string(kMaxExtraFolders) + " are supported.");
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = withSlashes(desc.m_packs[i]);
        checkSafe(name);
        std::string folder = m_applicationFolder + disk::findNameIgnoringCase(m_applicationFolder, name);
        endWithSlash(folder);
        m_extraFolders.push_back(folder);
        const auto source = static_cast<uint32_t>(m_sources.size());
        m_sources.push_back(sSource{kFolderLetters[i], static_cast<int32_t>(2 + i)});
        indexDisk(folder, source);
    }

    setUpCommonFolder(readAppDirectory());

    // Archives met outside the data folder (in the extra folders) are not
    // indexed; the common folder's are, below.
    m_archiveNames.clear();
    // The common folder's files replace what the index held; the entries
    // they replace go to the shadow index (addListed). The folder is listed
    // once: a second listing would find the same files.
    indexDisk(m_commonFolder, kCommonSource);
    indexArchives(m_commonFolder, 0);
    // Members of the common folder's archives serve what nothing else does.
    m_shadow.forEach([&](const auto& item) { m_index.tryEmplace(item.key, item.value); });
}

cFileSystem::~cFileSystem() = default;

void cFileSystem::indexDisk(const std::string& folder, uint32_t source)
{
    const std::string boundary = source == kDataSource     ? m_dataCanonical
                                 : source == kCommonSource ? m_commonCanonical
                                                           : disk::canonicalPath(folder);
    sListing listing{this, source};
    disk::walkFiles(folder, boundary, true,
                    [](void* context, std::string_view relative) {
                        auto& l = *static_cast<sListing*>(context);
                        l.fileSystem->addListed(relative, l.source);
                    },
                    &listing);
}

void cFileSystem::addListed(std::string_view relative, uint32_t source)
{
    const auto dot = relative.rfind('.');
    if (dot != std::string_view::npos && equalsIgnoringCase(relative.substr(dot + 1), m_archiveExtension)) {
        m_archiveNames.emplace(relative);
        return;
    }
    // Kept before the look-up, so that a new file costs one look-up; most
    // files are new.
    bool mixedCase = false;
    const std::string_view key = m_texts.keepLowered(relative, mixedCase);
    const auto [found, inserted] = m_index.tryEmplace(key);
    if (inserted) {
        found->value = sEntry{mixedCase ? m_texts.keepCapitals(relative) : nullptr, 0, source};
        return;
    }
    m_texts.giveBack(key);
    sEntry& entry = found->value;
    if (entry.source == source) {
        // Two names that differ in case only, in one tree: the first in
        // byte order wins, whatever order the folder lists them in.
        if (realName(entry, found->key) < relative)
            return;
    } else if (source == kCommonSource && entry.source != kCommonSource) {
        m_shadow.tryEmplace(found->key, entry);
    }
    entry = sEntry{mixedCase ? m_texts.keepCapitals(relative) : nullptr, 0, source};
}

void cFileSystem::indexArchives(const std::string& folder, int32_t kind)
{
    for (const std::string& name : m_archiveNames) {
        if (m_filter && !m_filter(name.c_str()))
            continue;
        // The names are forgotten once the folders are indexed.
        const uint32_t pack = static_cast<uint32_t>(m_sources.size());
        m_sources.push_back(sSource{m_texts.keep(name), kind});
        sArchiveGuard guard{packFinderOpen(wideFromUtf8(folder + name))};
        std::string member;
        for (bool more = packFinderFirst(guard.archive, member); more; more = packFinderNext(guard.archive, member)) {
            if (member.empty() || member.back() == '/')
                continue;
            // One bad member costs that member only: the rest of the pack
            // and the game still load.
            if (const char* reason = disk::unsafePathReason(member)) {
                if (cLogManager* logs = getLogManager())
                    logs->getLog(L"error", false)
                        .write("%s", "The archive \"" + folder + name + "\" holds the member \"" + member +
                                         "\", which is refused and skipped: " + reason +
                                         "; rebuild the archive without it.");
                continue;
            }
            m_key.assign(member);
            lowerInPlace(m_key);
            const bool realIsKey = m_key == member;
            const sPackMemberAt at = memberPosition(guard.archive);
            const auto entry = [&] {
                m_members.push_back(at);
                return sEntry{realIsKey ? nullptr : m_texts.keepCapitals(member),
                              static_cast<uint32_t>(m_members.size()), pack};
            };
            if (kind == 1) {
                setEntry(m_key, entry());
                continue;
            }
            // A common archive's member never hides a shipped file, not
            // even after the common file that hid both is deleted; among
            // the common archives a later name wins.
            const auto* held = m_index.find(m_key);
            if (held && held->value.source != kCommonSource)
                continue;
            if (auto* shadowed = m_shadow.find(m_key)) {
                if (sourceOf(shadowed->value).kind == 0)
                    shadowed->value = entry();
            } else {
                m_shadow.tryEmplace(held ? held->key : m_texts.keep(m_key), entry());
            }
        }
        unzFile archive = guard.archive;
        guard.archive = nullptr;
        packFinderClose(archive);
    }
}

std::wstring cFileSystem::readAppDirectory()
{
    // Read before the constants store exists, straight through the index.
    cXmlNode constants{std::string("sys/constants.xml")};
    std::wstring directory;
    iXmlNode* game = nullptr;
    if (constants.getChild("game", game)) {
        game->getAttribute(directory, L"app_directory");
        if (directory.empty())
            game->getAttribute(directory, L"window_title");
        replaceAll(directory, L"\\", L"/");
    }
    while (!directory.empty() && directory.back() == L'/')
        directory.pop_back();
    if (directory.empty())
        throwError("app_directory not defined.");
    return directory;
}

void cFileSystem::setUpCommonFolder(const std::wstring& appDirectory)
{
    const std::string name = utf8FromWide(appDirectory);
    if (const char* reason = disk::unsafePathReason(name))
        throwError("The common folder name \"" + name + "\" (app_directory in sys/constants.xml) is refused: " +
                   reason + ".");
    std::string base = withSlashes(utf8FromWide(getCommonAppDataFolder()));
    endWithSlash(base);
    m_commonFolder = base + name + "/";
    disk::createFoldersAlong(m_commonFolder);
    m_commonCanonical = disk::canonicalPath(m_commonFolder);
    // The log belongs beside the player files.
    if (cLogManager* logs = getLogManager())
        logs->setFolder(wideFromUtf8(m_commonFolder));
}

} // namespace Engine
