// What the player is told while the game goes on: a save of the player
// list, of a player's progress or of the settings that fails, and a damaged
// player list set aside. The notices are the message boxes that the harness
// records (the fallback without a layer that shows them) or the ones a
// registered layer receives; the files are compared byte for byte.
#include "engine/core/playerNotice.h"
#include "engine/core/profileManager.h"
#include "engine/core/settings.h"
#include "engine/platform/system.h"

#include "tests/core/test_settingsFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <unistd.h>

namespace {

using namespace rwtest;
using namespace Engine;
using PM = cProfileManager;

// Makes saves of the player list, the progress and the settings fail, and checks what the player
// is told and what is left on disk. A failure is set up by a folder that stands where a file
// belongs, by a locked folder or by replaced file calls. It then shows when the manager or the
// settings save, which they also do while being destroyed. The notice is read back from the
// recorded message boxes or from a registered layer. The replaced calls and folder permissions
// outlive a single save, so the fixture has to undo them before its objects are destroyed.
class PlayerNotices : public StoreFixture {
protected:
    void TearDown() override
    {
        // The working file calls come back first, because the manager and the settings still save
        // while they are destroyed below.
        setAtomicFileCalls(systemAtomicFileCalls());
        for (const fs::path& folder : m_lockedFolders)
            fs::permissions(folder, fs::perms::owner_all);
        // TearDown also runs in the middle of a test, between cases, so the list must not carry
        // folders over into the next one.
        m_lockedFolders.clear();
        m_manager.reset();
        m_settings.reset();
        PM::clearProperties();
        StoreFixture::TearDown();
    }

    PM& play(const std::wstring& name)
    {
        // The old manager has to be gone before the new one is built, since a second one is
        // refused while the first exists. Assigning alone would construct the new one first.
        m_manager.reset();
        m_manager = std::make_unique<PM>(name);
        return *m_manager;
    }

    std::string disk(const std::string& relative) const { return (commonFolder() / relative).string(); }

    // The boxes whose text names the path.
    static std::vector<MessageBoxRecord> boxesNaming(const std::string& path)
    {
        std::vector<MessageBoxRecord> found;
        for (const MessageBoxRecord& box : messageBoxes())
            if (box.text.find("\"" + path + "\"") != std::string::npos)
                found.push_back(box);
        return found;
    }

    // The folder takes no new files: by its permissions, and, where the
    // tests run with the power to ignore those, by a refused rename, which
    // is where such a save ends all the same.
    void lockFolder(const fs::path& folder)
    {
        // Reading and entering stay allowed, so files already there can still be opened and
        // compared; what is refused is creating or renaming entries.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        m_lockedFolders.push_back(folder);
        // Root is not bound by permission bits, so the write and the sync go through here and the
        // rename reports the refusal.
        if (::geteuid() == 0)
            setAtomicFileCalls({&::write, &::fsync, [](const char*, const char*) {
                                    errno = EACCES;
                                    return -1;
                                }});
    }

    std::unique_ptr<PM> m_manager;
    std::unique_ptr<cSettings> m_settings;
    std::vector<fs::path> m_lockedFolders;
};

TEST_F(PlayerNotices, ASaveThatFailsIsToldWithItsPathTheGameGoesOnAndTheOldFileStaysWhole)
{
    struct sCase {
        const char* name;
        // The file whose save fails, relative to the common folder.
        const char* file;
        const char* headline;
        // Sets the failure up once the services run; the previous file,
        // when there is one, has been saved before.
        std::function<void()> block;
        // Runs the save that fails.
        std::function<void()> save;
    };
    // Ending the manager is itself a save, and its failure has to stay inside: the reset must
    // return normally.
    const auto endPlayer = [this] { EXPECT_NO_THROW(m_manager.reset()); };
    const sCase cases[] = {
        {"a folder where the progress goes", "profiles/00000001.xml", "The player's progress was not saved.",
         [this] {
             // The saved file goes first, because a folder cannot be created under a name that a
             // file holds. The file inside the new folder keeps it from being empty and shows
             // later that nothing cleared it away.
             fs::remove(commonFolder() / "profiles/00000001.xml");
             writeFile(commonFolder() / "profiles/00000001.xml/keep", "kept");
         },
         endPlayer},
        {"a read-only profiles folder", "profiles/00000001.xml", "The player's progress was not saved.",
         [this] { lockFolder(commonFolder() / "profiles"); },
         [this] { EXPECT_FALSE(m_manager->saveProfile()); }},
        {"a full disk under the progress", "profiles/00000001.xml", "The player's progress was not saved.",
         [] {
             // The write fails with the error of a full disk, while the sync and the rename stay
             // the real ones. A save that went on after the failed write could therefore really
             // replace the old file, and the comparison would show it.
             setAtomicFileCalls({[](int, const void*, std::size_t) -> ssize_t {
                                     errno = ENOSPC;
                                     return -1;
                                 },
                                 &::fsync, &::rename});
         },
         endPlayer},
        {"a full disk under the settings", "sys/settings.xml", "The settings were not saved.",
         [] {
             setAtomicFileCalls({[](int, const void*, std::size_t) -> ssize_t {
                                     errno = ENOSPC;
                                     return -1;
                                 },
                                 &::fsync, &::rename});
         },
         [this] { EXPECT_NO_THROW(m_settings.reset()); }},
        {"a read-only settings folder", "sys/settings.xml", "The settings were not saved.",
         [this] { lockFolder(commonFolder() / "sys"); },
         [this] { EXPECT_NO_THROW(m_settings.reset()); }},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework prepares the fixture once per test, so each case renews it by hand to
        // start with empty folders and no recorded boxes. The framework's own TearDown then
        // matches the last SetUp.
        TearDown();
        SetUp();
        writeData("sys/settings.xml", "<main/>");
        startServices();
        m_settings = std::make_unique<cSettings>("sys/settings.xml");
        m_settings->setInt("graphics", "width", 640);
        m_settings->save();
        play(L"Ann");
        // Level 1 is saved and level 2 is set after the block, as width 640 is followed by 1280,
        // so a file that was overwritten in spite of the failure differs from the bytes kept in
        // before.
        PM::setInt("CurrentLevel", 1);
        ASSERT_TRUE(m_manager->saveProfile());
        // Taken before the block, which may turn the file into a folder. In that case the byte
        // comparison below is skipped and the check of the keep file applies instead.
        const bool hadFile = fs::is_regular_file(commonFolder() / c.file);
        const std::string before = hadFile ? commonBytes(c.file) : std::string();
        ASSERT_TRUE(boxesNaming(disk(c.file)).empty());

        c.block();
        PM::setInt("CurrentLevel", 2);
        m_settings->setInt("graphics", "width", 1280);
        c.save();

        const std::vector<MessageBoxRecord> told = boxesNaming(disk(c.file));
        // This has to stop the test on failure, because the lines below read the first element.
        ASSERT_EQ(told.size(), 1u) << "the player is told at once, naming the file";
        EXPECT_EQ(told[0].caption, kNoticeCaption);
        // A backward search that may start only at position 0 is a test for a prefix: the headline
        // opens the text.
        EXPECT_EQ(told[0].text.rfind(c.headline, 0), 0u) << told[0].text;
        EXPECT_NE(told[0].text.find("The game goes on."), std::string::npos) << told[0].text;
        EXPECT_FALSE(platform::isQuitRequested()) << "a notice is not the fatal report";
        if (hadFile && fs::is_regular_file(commonFolder() / c.file)) {
            EXPECT_EQ(commonBytes(c.file), before) << "the previous file stays whole";
        }
        if (fs::is_directory(commonFolder() / c.file)) {
            EXPECT_EQ(commonBytes(std::string(c.file) + "/keep"), "kept") << "what was in the way stays";
        }
        EXPECT_NE(errorLog().find(c.headline), std::string::npos) << errorLog();
    }
}

TEST_F(PlayerNotices, ADamagedPlayerListIsToldWithTheSetAsideCopysPathAndThePlayersFilesStay)
{
    // The text breaks off inside the second entry, so the document as a whole does not load
    // although Ann's entry is complete.
    const std::string damaged = "<Profiles NextID=\"3\"><Profile Name=\"Ann\" ID=\"1\"/><Profile Na";
    writeCommon("profiles/profiles.xml", damaged);
    // These contents are not property documents, so loading and saving them again could not give
    // back the same bytes.
    writeCommon("profiles/00000001.xml", "Ann's");
    writeCommon("profiles/00000002.save", "Bob's");
    startServices();
    EXPECT_EQ(PM::readCurrentUser(), L"");
    ASSERT_EQ(messageBoxes().size(), 1u);
    const MessageBoxRecord& box = messageBoxes()[0];
    EXPECT_EQ(box.text.rfind("The player list is damaged.", 0), 0u) << box.text;
    EXPECT_NE(box.text.find("\"" + disk("profiles/profiles.xml.damaged") + "\""), std::string::npos) << box.text;
    EXPECT_EQ(commonBytes("profiles/profiles.xml.damaged"), damaged);

    // Cid is a new player and the list is gone, yet the ids 1 and 2 are still taken by the files
    // on disk. He therefore gets neither, and his save leaves both files alone.
    play(L"Cid");
    m_manager.reset();
    EXPECT_EQ(messageBoxes().size(), 1u) << "told once";
    EXPECT_EQ(commonBytes("profiles/00000001.xml"), "Ann's");
    EXPECT_EQ(commonBytes("profiles/00000002.save"), "Bob's");
}

TEST_F(PlayerNotices, ABlockedPlayerListIsToldOnceAcrossSavesAndAgainAfterItWasKept)
{
    // A folder with a file in it stands where the list belongs, so no rename can put a list there.
    writeCommon("profiles/profiles.xml/keep", "kept");
    startServices();
    EXPECT_FALSE(PM::hasProfileIndex());
    play(L"Ann");
    const std::string list = disk("profiles/profiles.xml");
    ASSERT_EQ(boxesNaming(list).size(), 1u) << "told when the list is first written";
    EXPECT_EQ(boxesNaming(list)[0].text.rfind("The player list cannot be kept.", 0), 0u);
    // The result is false although the progress itself is written: one failed part is enough for a
    // save to count as failed.
    for (int save = 0; save < 3; ++save)
        EXPECT_FALSE(m_manager->saveProfile());
    // A new manager fails at the same list again, so what was already told is remembered beyond
    // the life of one manager.
    play(L"Bob");
    EXPECT_EQ(boxesNaming(list).size(), 1u) << "not at every save";
    EXPECT_EQ(commonBytes("profiles/profiles.xml/keep"), "kept");
    EXPECT_TRUE(fs::is_regular_file(commonFolder() / "profiles/00000001.xml")) << "the progress is saved";

    // Once the list could be kept, a new failure is news again.
    fs::remove_all(commonFolder() / "profiles/profiles.xml");
    // The save that succeeds is what makes the next failure count as new; the box count then goes
    // from 1 to 2.
    EXPECT_TRUE(m_manager->saveProfile());
    fs::remove(commonFolder() / "profiles/profiles.xml");
    writeCommon("profiles/profiles.xml/keep", "kept");
    EXPECT_FALSE(m_manager->saveProfile());
    EXPECT_EQ(boxesNaming(list).size(), 2u);
}

// Records what it is given instead of showing it.
class RecordingNotices final : public iPlayerNotices {
public:
    // Keeps a copy, so the test can read the notice after the call has returned.
    void showNotice(const sPlayerNotice& notice) override { notices.push_back(notice); }
    std::vector<sPlayerNotice> notices;
};

TEST_F(PlayerNotices, ARegisteredLayerShowsTheNoticesInsteadOfTheMessageBox)
{
    writeCommon("profiles/00000001.xml/keep", "kept");
    startServices();
    {
        // Constructing the layer is enough to register it, and leaving the block unregisters it,
        // as the two checks of get() show.
        RecordingNotices recorder;
        EXPECT_EQ(iPlayerNotices::get(), &recorder);
        play(L"Ann");
        // The notice comes from this last save, which runs into the folder in place of Ann's file,
        // so the recorder must still be alive here.
        m_manager.reset();
        ASSERT_EQ(recorder.notices.size(), 1u);
        EXPECT_EQ(recorder.notices[0].headline, "The player's progress was not saved.");
        EXPECT_EQ(recorder.notices[0].path, disk("profiles/00000001.xml"));
        EXPECT_NE(recorder.notices[0].detail.find(disk("profiles/00000001.xml")), std::string::npos);
        EXPECT_TRUE(messageBoxes().empty());
    }
    EXPECT_EQ(iPlayerNotices::get(), nullptr);
}

} // namespace
