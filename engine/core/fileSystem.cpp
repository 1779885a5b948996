// The file system's operations after start-up (the index is built in
// fileSystemIndex.cpp).
#include "engine/core/fileSystem.h"

#include "engine/core/atomicFile.h"
#include "engine/core/diskFile.h"
#include "engine/core/errors.h"
#include "engine/core/fileSystemDisk.h"
#include "engine/core/packFile.h"
#include "engine/core/paths.h"
#include "engine/core/resourceManager.h"
#include "engine/core/utf.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {

namespace {

// Copies between file systems move this much at a time.
constexpr uint32_t kCopyChunk = 0x20000;

std::string lowered(std::string_view text)
{
    std::string out;
    lowerAsciiInto(text, out);
    return out;
}

std::string withSlashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string joined(const std::string& folder, std::string_view name)
{
    std::string path;
    path.reserve(folder.size() + name.size());
    path.append(folder).append(name);
    return path;
}

bool opensForReading(const std::string& path)
{
    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && (errno == EINTR || errno == EAGAIN));
    if (fd < 0)
        return false;
    struct stat info;
    const bool file = ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
    ::close(fd);
    return file;
}

struct sNames {
    std::vector<std::string>* out;
};

} // namespace

void cFileSystem::checkSafe(std::string_view path)
{
    if (const char* reason = disk::unsafePathReason(path))
        throwError("The path \"" + std::string(path) + "\" is refused: " + reason + ".");
}

void cFileSystem::checkCommonFolders(const std::string& asGiven, std::string_view relative, bool create) const
{
    if (!disk::foldersStayInside(m_commonFolder, m_commonCanonical, relative, create))
        throwError("The path \"" + asGiven + "\" is refused: it leads outside the common folder through a link.");
}

std::wstring cFileSystem::getRootPath() const
{
    return wideFromUtf8(m_dataFolder);
}

std::wstring cFileSystem::getCommonPath() const
{
    return wideFromUtf8(m_commonFolder);
}

char* cFileSystem::cTextStore::take(std::size_t size)
{
    constexpr std::size_t kBlock = 64 * 1024;
    if (size > m_left) {
        const std::size_t block = std::max(kBlock, size);
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(block));
        m_free = m_blocks.back().get();
        m_left = block;
    }
    char* const taken = m_free;
    m_free += size;
    m_left -= size;
    return taken;
}

std::string_view cFileSystem::cTextStore::keep(std::string_view text)
{
    if (text.empty())
        return {};
    char* const kept = take(text.size());
    std::memcpy(kept, text.data(), text.size());
    return {kept, text.size()};
}

std::string_view cFileSystem::cTextStore::keepLowered(std::string_view text, bool& changed)
{
    changed = false;
    if (text.empty())
        return {};
    char* const kept = take(text.size());
    // Eight bytes at a time: in each byte, below its top bit, adding
    // 0x80 - 'A' sets the top bit from 'A' on and adding 0x80 - 'Z' - 1
    // from past 'Z' on; a byte whose own top bit is set (UTF-8) is never a
    // letter. An upper-case letter gains 0x20.
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kTops = 0x8080808080808080ull;
    const auto lower = [](uint64_t word, uint64_t& upper) {
        const uint64_t low = word & ~kTops;
        const uint64_t isUpper = (low + (0x80 - 'A') * kOnes) & ~(low + (0x80 - 'Z' - 1) * kOnes) & ~word & kTops;
        upper |= isUpper;
        return word | (isUpper >> 2);
    };
    uint64_t upper = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        word = lower(word, upper);
        std::memcpy(kept + i, &word, 8);
    }
    if (i < text.size()) {
        uint64_t word = 0;
        std::memcpy(&word, text.data() + i, text.size() - i);
        word = lower(word, upper);
        std::memcpy(kept + i, &word, text.size() - i);
    }
    changed = upper != 0;
    return {kept, text.size()};
}

void cFileSystem::cTextStore::giveBack(std::string_view kept)
{
    if (!kept.empty() && kept.data() + kept.size() == m_free) {
        m_free -= kept.size();
        m_left += kept.size();
    }
}

const unsigned char* cFileSystem::cTextStore::keepCapitals(std::string_view text)
{
    const std::size_t bytes = (text.size() + 7) / 8;
    unsigned char* const kept = reinterpret_cast<unsigned char*>(take(bytes));
    std::memset(kept, 0, bytes);
    bool any = false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] >= 'A' && text[i] <= 'Z') {
            kept[i / 8] = static_cast<unsigned char>(kept[i / 8] | (1u << (i % 8)));
            any = true;
        }
    if (any)
        return kept;
    giveBack({reinterpret_cast<const char*>(kept), bytes});
    return nullptr;
}

std::string cFileSystem::realName(const sEntry& entry, std::string_view key)
{
    std::string real(key);
    if (entry.capitals)
        for (std::size_t i = 0; i < real.size(); ++i)
            if (entry.capitals[i / 8] & (1u << (i % 8)))
                real[i] = static_cast<char>(real[i] - 'a' + 'A');
    return real;
}

void cFileSystem::setEntry(std::string_view key, const sEntry& entry)
{
    if (auto* found = m_index.find(key))
        found->value = entry;
    else
        m_index.tryEmplace(m_texts.keep(key), entry);
}

const cFileSystem::sEntry* cFileSystem::findIndexed(std::string_view path) const
{
    lowerAsciiInto(path, m_key);
    const auto* found = m_index.find(m_key);
    return found ? &found->value : nullptr;
}

std::optional<cFileSystem::sServed> cFileSystem::findEntry(std::string_view path) const
{
    const sEntry* entry = findIndexed(path);
    if (!entry)
        return std::nullopt;
    const sSource& source = sourceOf(*entry);
    return sServed{source.name, source.kind, realName(*entry, m_key)};
}

std::string cFileSystem::diskName(std::string_view path) const
{
    const sEntry* entry = findIndexed(path);
    return entry ? realName(*entry, m_key) : std::string(path);
}

std::string cFileSystem::locate(const sEntry& entry, const std::string& key) const
{
    if (entry.source == kDataSource)
        return joined(m_dataFolder, realName(entry, key));
    if (entry.source == kCommonSource)
        return joined(m_commonFolder, realName(entry, key));
    const sSource& source = sourceOf(entry);
    if (source.kind >= 2)
        return joined(m_extraFolders[static_cast<std::size_t>(source.kind - 2)], realName(entry, key));
    // An archive: its path.
    return joined(source.kind == 1 ? m_dataFolder : m_commonFolder, source.name);
}

std::unique_ptr<iFile> cFileSystem::openEntry(const std::string& path)
{
    const sEntry* entry = findIndexed(path);
    if (!entry)
        throw std::string("File \"" + path + "\" not found.");
    const std::string location = locate(*entry, m_key);
    if (entry->source != kDataSource && entry->source != kCommonSource && sourceOf(*entry).kind <= 1)
        return std::make_unique<cPackFile>(location, realName(*entry, m_key),
                                           entry->member != 0 ? m_members[entry->member - 1] : sPackMemberAt{});
    return std::make_unique<cDiskFile>(location, cDiskFile::GenericRead, cDiskFile::OpenExisting);
}

std::unique_ptr<iFile> cFileSystem::openFile(const std::string& path)
{
    return openEntry(path);
}

uint32_t cFileSystem::readFile(const std::string& path, std::vector<uint8_t>& bytes, eResourceType kind)
{
    std::unique_ptr<iFile> file = openEntry(path);
    // Streams never give more than the size they report, so checking it
    // bounds what is inflated and held.
    const uint32_t size = file->getSize();
    if (size > maxFileBytes(kind)) {
        file->close();
        bytes.clear();
        throwError("The file \"" + diskName(path) + "\" holds " + std::to_string(size) + " bytes, more than the " +
                   std::to_string(maxFileBytes(kind)) + " that a " + resourceKindName(kind) + " file may hold.");
    }
    const uint32_t got = readRest(*file, bytes);
    file->close();
    return got;
}

bool cFileSystem::exists(const std::string& path)
{
    return findIndexed(path) != nullptr;
}

bool cFileSystem::isInCommonFolder(const std::string& path)
{
    const sEntry* entry = findIndexed(path);
    return entry && entry->source == kCommonSource;
}

std::string cFileSystem::commonDiskPath(const std::string& key, const std::string& asGiven) const
{
    const auto* found = m_index.find(key);
    if (found && found->value.source == kCommonSource)
        return realName(found->value, found->key);
    return asGiven;
}

std::unique_ptr<iFile> cFileSystem::createFile(const std::string& path, bool create)
{
    const std::string asGiven = withSlashes(path);
    checkSafe(asGiven);
    const std::string key = lowered(asGiven);
    // Rewriting a common file keeps its real name rather than making a
    // second file that differs from it in case only.
    const std::string real = commonDiskPath(key, key);
    checkCommonFolders(path, real, true);
    const std::string target = m_commonFolder + real;
    if (!disk::fileStaysInside(target, m_commonCanonical))
        throwError("The path \"" + path + "\" is refused: it leads outside the common folder through a link.");
    return std::make_unique<cAtomicFile>(target, create, [key, real] {
        if (cFileSystem* fileSystem = getFileSystem())
            fileSystem->noteWritten(key, real);
    });
}

void cFileSystem::noteWritten(const std::string& key, const std::string& real)
{
    if (const auto* found = m_index.find(key); found && found->value.source != kCommonSource)
        m_shadow.tryEmplace(found->key, found->value);
    setEntry(key, sEntry{m_texts.keepCapitals(real), 0, kCommonSource});
    evict(key);
}

void cFileSystem::forgetCommon(const std::string& key)
{
    if (const auto* shadowed = m_shadow.find(key))
        setEntry(shadowed->key, shadowed->value);
    else
        m_index.erase(key);
}

void cFileSystem::evict(const std::string& key)
{
    if (cResourceManager* resources = getResourceManager())
        resources->removeResource(key);
}

bool cFileSystem::deleteFile(const std::string& path)
{
    checkSafe(path);
    const std::string key = lowered(path);
    const auto* found = m_index.find(key);
    const bool common = found && found->value.source == kCommonSource;
    const std::string relative = commonDiskPath(key, path);
    checkCommonFolders(path, relative, false);
    if (::unlink((m_commonFolder + relative).c_str()) != 0)
        return false;
    if (common)
        forgetCommon(key);
    evict(key);
    return true;
}

std::unique_ptr<iFile> cFileSystem::openDiskFileA(const std::string& path, bool create)
{
    const std::string target = withSlashes(path);
    disk::createFoldersAlong(target);
    return std::make_unique<cAtomicFile>(target, create);
}

std::unique_ptr<iFile> cFileSystem::openDiskFile(const std::wstring& path, bool create)
{
    const std::string narrow = utf8FromWide(path);
    try {
        return openDiskFileA(narrow, create);
    } catch (const std::string& text) {
        getErrorText() = text;
        throw std::wstring(L"Can't open file \"" + path + L"\".");
    }
}

bool cFileSystem::diskFileExistsA(const std::string& path)
{
    return opensForReading(path);
}

bool cFileSystem::diskFileExists(const std::wstring& path)
{
    return opensForReading(utf8FromWide(path));
}

void cFileSystem::listDiskFiles(const std::wstring& folder, std::vector<std::wstring>& out, bool recursive)
{
    std::wstring prefix = folder;
    if (prefix.empty() || prefix.back() != L'/')
        prefix.push_back(L'/');
    const std::string narrow = utf8FromWide(prefix);
    std::vector<std::string> names;
    sNames context{&names};
    disk::walkFiles(narrow, disk::canonicalPath(narrow), recursive,
                    [](void* c, std::string_view relative) { static_cast<sNames*>(c)->out->emplace_back(relative); },
                    &context);
    for (const std::string& name : names)
        out.push_back(prefix + wideFromUtf8(name));
}

void cFileSystem::listFiles(const std::string& folder, std::vector<std::string>& out, bool all)
{
    const std::string prefix = lowered(folder);
    std::vector<std::string> keys;
    m_index.forEach([&](const auto& item) {
        if (all ? item.key.starts_with(prefix) : item.key == prefix)
            keys.emplace_back(item.key);
    });
    std::sort(keys.begin(), keys.end());
    out.insert(out.end(), keys.begin(), keys.end());
}

void cFileSystem::listCommonFiles(const std::string& folder, std::vector<std::string>& out)
{
    std::string relative = folder;
    if (!relative.empty()) {
        checkSafe(relative);
        if (relative.back() != '/')
            relative.push_back('/');
    }
    checkCommonFolders(folder, relative, false);
    std::vector<std::string> names;
    sNames context{&names};
    disk::walkFiles(m_commonFolder + relative, m_commonCanonical, false,
                    [](void* c, std::string_view name) { static_cast<sNames*>(c)->out->emplace_back(name); }, &context);
    for (const std::string& name : names) {
        const auto dot = name.rfind('.');
        if (dot != std::string::npos && lowered(std::string_view(name).substr(dot + 1)) == m_archiveExtension)
            continue;
        out.push_back(name);
    }
}

std::string cFileSystem::moveInto(const std::string& source, const std::string& destination, bool& copyFailed,
                                  std::string& failure)
{
    copyFailed = false;
    const std::string key = lowered(withSlashes(destination));
    checkSafe(key);
    checkCommonFolders(destination, key, true);
    const std::string target = m_commonFolder + key;
    if (!disk::fileStaysInside(target, m_commonCanonical))
        throwError("The path \"" + destination + "\" is refused: it leads outside the common folder through a link.");
    // A rename replaces an existing destination in one step; the old file
    // is never deleted first.
    if (::rename(source.c_str(), target.c_str()) == 0) {
        // A common file moved away no longer serves its path.
        if (source.starts_with(m_commonFolder)) {
            const std::string moved = lowered(source.substr(m_commonFolder.size()));
            const auto* found = m_index.find(moved);
            if (found && found->value.source == kCommonSource && moved != key) {
                forgetCommon(moved);
                evict(moved);
            }
        }
    } else {
        // Another file system: copy, through a temporary, so that the
        // destination is replaced whole or not at all.
        cDiskFile in(source, cDiskFile::GenericRead, cDiskFile::OpenExisting);
        cAtomicFile out(target, true);
        std::vector<char> chunk(kCopyChunk);
        for (;;) {
            const uint32_t got = in.read(chunk.data(), kCopyChunk);
            if (got == 0)
                break;
            if (out.write(chunk.data(), got) < got) {
                failure = getLastErrorText();
                out.discard();
                copyFailed = true;
                return key;
            }
        }
        out.close();
    }
    noteWritten(key, key);
    return key;
}

void cFileSystem::moveFileA(const std::string& source, const std::string& destination)
{
    bool copyFailed = false;
    std::string failure;
    const std::string target = moveInto(source, destination, copyFailed, failure);
    if (copyFailed)
        throwError("File \"" + source + "\" can't be moved into \"" + target + "\".\n" + failure);
}

void cFileSystem::moveFile(const std::wstring& source, const std::wstring& destination)
{
    bool copyFailed = false;
    std::string failure;
    const std::string target = moveInto(utf8FromWide(source), utf8FromWide(destination), copyFailed, failure);
    if (copyFailed) {
        getErrorText() = "File \"" + utf8FromWide(source) + "\" can't be moved into \"" + target + "\".\n" + failure;
        throw std::wstring(L"File \"" + source + L"\" can't be moved into \"" + wideFromUtf8(target) + L"\".\n" +
                           wideFromUtf8(failure));
    }
}

} // namespace Engine
