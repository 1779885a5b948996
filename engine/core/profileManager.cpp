#include "engine/core/profileManager.h"

#include "engine/core/constants.h"
#include "engine/core/converters.h"
#include "engine/core/engineString.h"
#include "engine/core/keyValueStore.h"
#include "engine/core/fileStrings.h"
#include "engine/core/fileSystem.h"
#include "engine/core/format.h"
#include "engine/core/paths.h"
#include "engine/core/playerNotice.h"
#include "engine/core/resourceManager.h"
#include "engine/core/savedDocument.h"
#include "engine/core/textUtils.h"
#include "engine/core/xmlNode.h"

#include <algorithm>
#include <set>

namespace Engine {

namespace {

tNewProfileHook g_newProfileHook = nullptr;

void callNewProfileHook()
{
    if (g_newProfileHook)
        g_newProfileHook();
}

std::string indexPath()
{
    return cProfileManager::getProfilesFolder() + "profiles.xml";
}

constexpr const char* kListNotKept = "The player list cannot be kept.";
constexpr const char* kProgressNotSaved = "The player's progress was not saved.";

std::string describe(const std::wstring& name)
{
    return "\"" + cStringW(name).toNarrow() + "\"";
}

// The id that names a file of a player ("00000012.xml", "00000012.save"):
// its leading run of at least 8 digits followed by "."; 0 for other names.
uint32_t idOfFile(const std::string& name)
{
    std::size_t digits = 0;
    uint64_t id = 0;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') {
        id = id * 10 + static_cast<uint64_t>(name[digits] - '0');
        if (id > UINT32_MAX)
            return 0;
        ++digits;
    }
    return digits >= 8 && digits < name.size() && name[digits] == '.' ? static_cast<uint32_t>(id) : 0;
}

// An id one above `id`, or `id` itself at the top of the range.
uint32_t above(uint32_t id)
{
    return id == UINT32_MAX ? id : id + 1;
}

// The common folder's document of the path, loaded; null when there is
// none, or when it was damaged and is set aside.
const cXmlNode* loadSavedDocument(const std::string& path, const char* what)
{
    if (!checkSavedDocument(path, what) || !getFileSystem()->exists(path))
        return nullptr;
    return getResourceManager()->getXml(path);
}

} // namespace

void setNewProfileHook(tNewProfileHook hook)
{
    g_newProfileHook = hook;
}

tNewProfileHook getNewProfileHook()
{
    return g_newProfileHook;
}

cProfileManager::cProfileManager(const std::wstring& currentUser) : m_currentUser(currentUser)
{
    try {
        callNewProfileHook();
        readProfileIndex();
    } catch (...) {
        // No manager exists after a failed construction, so neither do its
        // player's values.
        clearProperties();
        throw;
    }
}

cProfileManager::cProfileManager(const std::wstring& currentUser, sReadsNothing)
    : m_currentUser(currentUser), m_noSaveOnExit(true)
{
    callNewProfileHook();
}

cProfileManager::~cProfileManager()
{
    if (!m_noSaveOnExit) {
        m_nowPlaying = false;
        m_dirty = true;
        saveProfileFiles();
    }
    clearProperties();
}

std::string cProfileManager::getProfilesFolder()
{
    std::string folder;
    if (cConstants* constants = getConstants())
        constants->getString("game", "profiles", folder);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

bool cProfileManager::hasProfileIndex()
{
    return getFileSystem()->exists(indexPath());
}

std::wstring cProfileManager::readCurrentUser()
{
    std::wstring user;
    if (const cXmlNode* index = loadSavedDocument(indexPath(), "player list"))
        index->getAttribute(user, L"CurrentUser");
    return user;
}

void cProfileManager::getUserNames(std::vector<std::wstring>& out) const
{
    for (const auto& entry : m_profiles)
        out.push_back(entry.first);
}

std::string cProfileManager::getCurrentProfileId() const
{
    const auto found = m_profiles.find(m_currentUser);
    if (found == m_profiles.end())
        throw "ProfileID error.";
    return idText(found->second);
}

bool cProfileManager::saveProfile()
{
    m_dirty = true;
    return saveProfileFiles();
}

bool cProfileManager::saveProfileFiles()
{
    const bool index = keepProfileIndex();
    bool properties = true;
    try {
        saveProperties();
        if (!m_currentUser.empty() && !m_noSaveOnExit)
            noteSaved(propertiesPath());
    } catch (...) {
        properties = false;
        tellSaveFailed(kProgressNotSaved, propertiesPath());
    }
    return index && properties;
}

bool cProfileManager::keepProfileIndex()
{
    try {
        const bool writing = m_dirty && m_ownsIndex && !m_profiles.empty();
        writeProfileIndex();
        if (writing)
            noteSaved(indexPath());
        return true;
    } catch (...) {
        tellSaveFailed(kListNotKept, indexPath());
        return false;
    }
}

void cProfileManager::readProfileIndex()
{
    if (m_currentUser.empty())
        return;
    m_ownsIndex = true;
    readProfileDocuments(loadSavedDocument(indexPath(), "player list"), idsOfFiles(),
                         [](const std::string& path) { return loadSavedDocument(path, "player's property file"); });
    // The game can go on: the index is written again at every save.
    keepProfileIndex();
}

void cProfileManager::readProfileDocuments(const iXmlNode* index, const std::set<uint32_t>& idsOfFiles,
                                           const tPropertyLoader& properties)
{
    m_idsOfFiles = idsOfFiles;
    if (index)
        parseProfileIndex(*index);
    // Above the list's NextID, once read: a new player takes no id of a
    // lost player's file, even one below the highest.
    const uint32_t highestIdOfFiles = idsOfFiles.empty() ? 0 : *idsOfFiles.rbegin();
    m_nextId = std::max(m_nextId, above(highestIdOfFiles));
    if (!index) {
        addCurrentUser();
    } else {
        if (m_indexUser != m_currentUser) {
            m_indexUser = m_currentUser;
            m_dirty = true;
        }
        if (m_profiles.find(m_currentUser) == m_profiles.end())
            addCurrentUser();
        if (const iXmlNode* document = properties(propertiesPath()))
            readPropertyDocument(*document);
    }
    m_nowPlaying = true;
    m_dirty = true;
}

void cProfileManager::parseProfileIndex(const iXmlNode& root)
{
    std::wstring text;
    parseULong(m_nextId, root.getAttribute(text, L"NextID"));
    root.getAttribute(m_indexUser, L"CurrentUser");
    parseBool(m_nowPlaying, root.getAttribute(text, L"NowPlaying"));

    // In the order of the file: a name keeps its first id, and an id
    // belongs to the first player who has it.
    struct sEntry {
        std::wstring name;
        uint32_t id;
    };
    std::vector<sEntry> entries;
    uint32_t highest = 0;
    const uint32_t count = root.getChildCount();
    for (uint32_t i = 0; i < count; ++i) {
        iXmlNode* child = nullptr;
        if (!root.getChildAt(i, child))
            continue;
        sEntry entry{{}, 0};
        child->getAttribute(entry.name, L"Name");
        parseULong(entry.id, child->getAttribute(text, L"ID"));
        if (m_profiles.find(entry.name) != m_profiles.end())
            continue;
        m_profiles.emplace(entry.name, entry.id);
        entries.push_back(entry);
        highest = std::max(highest, entry.id);
    }

    // A NextID below an id in use would give a new player that player's
    // files.
    m_nextId = std::max(m_nextId, above(highest));

    // An id that is missing, unreadable or shared would mix two players'
    // progress in one file; the later player gets an id of its own.
    std::set<uint32_t> taken;
    for (const sEntry& entry : entries) {
        if (entry.id != 0 && taken.insert(entry.id).second)
            continue;
        const uint32_t id = newId();
        m_profiles[entry.name] = id;
        taken.insert(id);
        logError("The player list \"" + indexPath() + "\" gives the player " + describe(entry.name) +
                 (entry.id == 0 ? std::string(" no id") : " the id " + std::to_string(entry.id) + " of another player") +
                 "; the player now has the id " + std::to_string(id) + " and starts afresh.");
    }
    m_dirty = false;
}

std::set<uint32_t> cProfileManager::idsOfFiles()
{
    std::vector<std::string> names;
    getFileSystem()->listCommonFiles(lowerAscii(getProfilesFolder()), names);
    std::set<uint32_t> ids;
    for (const std::string& name : names)
        if (const uint32_t id = idOfFile(name))
            ids.insert(id);
    return ids;
}

uint32_t cProfileManager::newId()
{
    // A file that no player of the list has is a lost player's: a new
    // player must not inherit it. At the top of the range no id is above
    // every other, and sharing one would mix two players in one file.
    std::set<uint32_t> taken = m_idsOfFiles;
    for (const auto& entry : m_profiles)
        taken.insert(entry.second);
    uint32_t id = std::max<uint32_t>(m_nextId, 1);
    while (taken.count(id) != 0)
        id = id == UINT32_MAX ? 1 : id + 1;
    m_nextId = std::max(m_nextId, above(id));
    return id;
}

void cProfileManager::addCurrentUser()
{
    m_profiles.emplace(m_currentUser, newId());
    clearProperties();
    callNewProfileHook();
    m_dirty = true;
}

void cProfileManager::writeProfileIndex()
{
    if (!m_dirty || !m_ownsIndex)
        return;
    m_dirty = false;
    const std::string path = indexPath();
    if (m_profiles.empty()) {
        getResourceManager()->removeResource(lowerAscii(path));
        getFileSystem()->deleteFile(path);
        return;
    }
    try {
        writeTextFile(path, indexText(m_nextId, m_currentUser, m_nowPlaying, m_profiles));
    } catch (...) {
        m_dirty = true;
        throw;
    }
}

void cProfileManager::deleteUser(const std::wstring& name)
{
    const auto found = m_profiles.find(name);
    if (found == m_profiles.end())
        return;
    const std::string prefix = idText(found->second) + ".";
    m_profiles.erase(found);
    m_currentUser = m_profiles.empty() ? std::wstring() : m_profiles.begin()->first;
    m_indexUser = m_currentUser;
    // The maps hold the deleted player's values; nothing of them may be
    // saved for the player who is current now.
    m_noSaveOnExit = true;
    clearProperties();
    m_dirty = true;
    keepProfileIndex();

    // The listing gives names relative to the folder; the folder goes in
    // front of each for the cache and the file system.
    const std::string folder = getProfilesFolder();
    std::vector<std::string> names;
    getFileSystem()->listCommonFiles(lowerAscii(folder), names);
    for (const std::string& file : names) {
        if (file.compare(0, prefix.size(), prefix) != 0)
            continue;
        getResourceManager()->removeResource(lowerAscii(folder + file));
        if (!getFileSystem()->deleteFile(folder + file))
            logError("The file \"" + folder + file + "\" of the deleted player " + describe(name) +
                     " could not be deleted.");
    }
}

std::string cProfileManager::propertiesPath() const
{
    const auto found = m_profiles.find(m_currentUser);
    const std::string id = found == m_profiles.end() ? std::string() : idText(found->second);
    return getProfilesFolder() + id + ".xml";
}

std::string cProfileManager::idText(uint32_t id)
{
    return format("%08u", id);
}

std::wstring cProfileManager::indexText(uint32_t nextId, const std::wstring& currentUser, bool nowPlaying,
                                        const tProfiles& profiles)
{
    std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Profiles ";
    text += L"NextID=\"" + std::to_wstring(nextId) + L"\" ";
    text += L"CurrentUser=\"" + escapeXml(currentUser) + L"\" ";
    text += L"NowPlaying=\"" + boolValueText(nowPlaying) + L"\" >\n";
    for (const auto& [name, id] : profiles)
        text += L"<Profile Name=\"" + escapeXml(name) + L"\" ID=\"" + std::to_wstring(id) + L"\" />\n";
    text += L"</Profiles>";
    return text;
}

} // namespace Engine
