// The players' documents of the common folder: the profile index and a
// player's property file, which the player can edit or another program can
// break. The first byte chooses which of the two the rest of the input is;
// the other one is a valid document naming the player. The profile
// manager reads both through the file system alone (its readers take the
// indexed files), so the input is written where it looks, in the folders
// the shared target keeps in memory (fileSystemTarget.h).
#include "engine/core/profileManager.h"
#include "fuzz/fileSystemTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    auto& folders = fuzzfiles::folders();
    folders.clearCommon();
    const bool isIndex = (data[0] & 1) == 0;
    const auto profiles = folders.common() / "profiles";
    if (isIndex) {
        fuzzfiles::cFolders::write(profiles / "profiles.xml", data + 1, size - 1);
    } else {
        fuzzfiles::cFolders::write(profiles / "profiles.xml", "<Profiles NextID=\"2\" CurrentUser=\"Ann\" "
                                                              "NowPlaying=\"0\"><Profile Name=\"Ann\" ID=\"1\"/>"
                                                              "</Profiles>");
        fuzzfiles::cFolders::write(profiles / "00000001.xml", data + 1, size - 1);
    }
    fuzzfiles::expectingEngineErrors([] {
        fuzzfiles::sServices services;
        Engine::cProfileManager::readCurrentUser();
        Engine::cProfileManager profiles(L"Ann");
        std::vector<std::wstring> names;
        profiles.getUserNames(names);
        Engine::cProfileManager::getInt("CurrentLevel");
        Engine::cProfileManager::propertiesText();
    });
    return 0;
}
