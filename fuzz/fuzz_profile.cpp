// The players' documents of the common folder: the profile index and a
// player's property file, which the player can edit or another program can
// break. The first byte chooses which of the two the rest of the input is
// (its lowest bit) and the id that a file of the profiles folder carries
// (the other seven; 0 for no file); the other document is a valid one naming the
// player. Both are loaded as the profile manager's loader loads a file
// (cXmlNode::loadBytes; one that does not load, or is empty, is set aside
// and reads as none) and read by the manager's own reading
// (readProfileDocuments), all in memory, so that each second goes to
// thousands of inputs. Loading the files, setting a broken one aside and
// the writes are the manager's tests' (tests/core).
//
// Whatever the documents say, the reading must leave the playing player
// with a profile, every player with an id of its own below the next id
// (but at the top of the range), a next id above the file's, and lists
// that read back the same once written.
#include "engine/core/profileManager.h"
#include "engine/core/utf.h"
#include "engine/core/xmlNode.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Engine::cProfileManager;

// A document as the manager's loader gives it.
std::unique_ptr<Engine::cXmlNode> load(const void* bytes, size_t size)
{
    auto document = std::make_unique<Engine::cXmlNode>();
    std::string error;
    if (size == 0 || !document->loadBytes(bytes, size, error))
        return nullptr;
    return document;
}

// The bytes writeTextFile gives the text.
std::string textFileBytes(const std::wstring& text)
{
    std::string bytes = "\xFF\xFE";
    Engine::appendUtf16Le(text, bytes);
    return bytes;
}

class cProfilesInMemory final : public cProfileManager {
public:
    cProfilesInMemory(const std::wstring& user, const Engine::iXmlNode* index, const std::set<uint32_t>& idsOfFiles,
                      const Engine::iXmlNode* properties)
        : cProfileManager(user, sReadsNothing{})
    {
        readProfileDocuments(index, idsOfFiles, [&](const std::string&) { return properties; });
    }
};

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_profile: %s\n", what);
    std::abort();
}

void checkIds(const cProfileManager& profiles, const std::set<uint32_t>& idsOfFiles)
{
    if (profiles.getProfiles().count(profiles.getCurrentUser()) == 0)
        fail("the playing player has no profile");
    std::set<uint32_t> ids;
    for (const auto& [name, id] : profiles.getProfiles()) {
        if (id == 0 || !ids.insert(id).second)
            fail("an id that is 0 or shared");
        if (id >= profiles.getNextId() && profiles.getNextId() != UINT32_MAX)
            fail("an id at or above the next id");
    }
    for (const uint32_t id : idsOfFiles)
        if (profiles.getNextId() <= id && profiles.getNextId() != UINT32_MAX)
            fail("a next id that a file carries");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool isIndex = (data[0] & 1) == 0;
    std::set<uint32_t> idsOfFiles;
    if (data[0] >> 1 != 0)
        idsOfFiles.insert(data[0] >> 1);
    const std::string named = "<Profiles NextID=\"2\" CurrentUser=\"Ann\" NowPlaying=\"0\">"
                              "<Profile Name=\"Ann\" ID=\"1\"/></Profiles>";
    const auto index = isIndex ? load(data + 1, size - 1) : load(named.data(), named.size());
    const auto properties = isIndex ? nullptr : load(data + 1, size - 1);

    // The name the game starts with, then a name the list may not hold.
    std::wstring user;
    if (index)
        index->getAttribute(user, L"CurrentUser");
    for (const std::wstring& name : {user, std::wstring(L"Zed")}) {
        if (name.empty())
            continue;
        std::wstring written;
        cProfileManager::tProfiles read;
        uint32_t nextId = 0;
        {
            cProfilesInMemory profiles(name, index.get(), idsOfFiles, properties.get());
            checkIds(profiles, idsOfFiles);
            std::vector<std::wstring> names;
            profiles.getUserNames(names);
            cProfileManager::getInt("CurrentLevel");
            cProfileManager::propertiesText();
            read = profiles.getProfiles();
            nextId = profiles.getNextId();
            written = cProfileManager::indexText(nextId, name, true, read);
        }
        // The list as written reads back the same at the next start.
        const std::string bytes = textFileBytes(written);
        const auto again = load(bytes.data(), bytes.size());
        if (!again)
            fail("the written list does not load");
        cProfilesInMemory next(name, again.get(), {}, nullptr);
        if (next.getProfiles() != read || next.getNextId() != nextId)
            fail("the written list reads back otherwise");
    }
    return 0;
}
