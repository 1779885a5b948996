// The awards in the player's save file: the running game hands the file's
// records to the award manager, each into the record its stored id names,
// and writes the manager's sixteen records back; an award won whose
// presentation had not ended when the game was saved cannot be won again
// and is not shown as won. Another player's awards never carry over.
#include "engine/core/fileSystem.h"
#include "engine/core/profileManager.h"
#include "engine/ui/viewManager.h"
#include "game/shell/awardButton.h"
#include "game/shell/awardManager.h"
#include "game/shell/awards.h"
#include "game/shell/game.h"
#include "game/shell/saveFile.h"
#include "tests/shell/saveFileSupport.h"
#include "tests/support/programTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using rwtest::kSavePath;

class AwardSave : public rwtest::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        makeApplication();
        Engine::setNewProfileHook(resetProfileProgress);
        new cAwardManager();
        m_profiles = std::make_unique<Engine::cProfileManager>(L"Ada");
    }

    void TearDown() override
    {
        for (Engine::cView* view : std::initializer_list<Engine::cView*>{getGame(), getAwards(), getAwardManager()})
            if (view)
                Engine::cViewManager::queueDestroy(view);
        Engine::cViewManager::instance().destroyPendingViews();
        Engine::cViewManager::instance().destroyPendingViews();
        m_profiles.reset();
        Engine::setNewProfileHook(nullptr);
        m_app.reset();
        ProgramTest::TearDown();
    }

    fs::path saveOnDisk() const { return commonDir() / "Roadwright" / kSavePath; }

    static void putSave(const sProfileSaveFile& save)
    {
        const std::string bytes = encodeSaveFile(save);
        std::unique_ptr<Engine::iFile> file = Engine::getFileSystem()->createFile(kSavePath, true);
        file->write(bytes.data(), uint32_t(bytes.size()));
        file->close();
    }

    sProfileSaveFile savedOnDisk() const
    {
        sProfileSaveFile save;
        std::string why;
        EXPECT_TRUE(decodeSaveFile(readFile(saveOnDisk()), save, why)) << why;
        return save;
    }

    static cAwardManager& manager() { return *getAwardManager(); }

    std::unique_ptr<Engine::cProfileManager> m_profiles;
};

TEST_F(AwardSave, TheSixteenRecordsGoIntoTheFileAndComeBackEqual)
{
    new cGame(nullptr, false);
    for (int32_t id = 0; id < kAwardCount; ++id) {
        sAward& award = manager().getAward(id);
        award.setGiven(id % 2 == 0);
        award.setShown(id % 4 == 0);
        award.setValue(id * 3 - 7);
        award.setTarget(id + 100);
    }
    const std::vector<sSavedAward> before = manager().savedAwards();
    getGame()->saveProfile();
    const sProfileSaveFile save = savedOnDisk();
    EXPECT_EQ(save.awards, before);
    ASSERT_EQ(save.awards.size(), 16u);

    Engine::cViewManager::queueDestroy(getGame());
    Engine::cViewManager::instance().destroyPendingViews();
    Engine::cViewManager::instance().destroyPendingViews();
    manager().resetAwards();
    new cGame(nullptr, false);
    EXPECT_EQ(manager().savedAwards(), before);
    for (int32_t id = 0; id < kAwardCount; ++id)
        EXPECT_EQ(manager().getAward(id).condition, awardCondition(id)) << "the file never sets a condition";
}

TEST_F(AwardSave, EachStoredRecordGoesIntoTheRecordItsIdNamesAndTheOthersKeepTheirValues)
{
    // Given before the game starts; the file does not name it.
    manager().getAward(1).setGiven(true);
    manager().getAward(1).setShown(true);
    sProfileSaveFile save;
    save.awards = {{5, true, true, 0, 0}, {9, true, false, 1, 0}, {13, false, false, 4, 6}};
    putSave(save);
    new cGame(nullptr, false);
    EXPECT_TRUE(manager().getAward(5).isShown());
    EXPECT_TRUE(manager().getAward(9).isGiven());
    EXPECT_FALSE(manager().getAward(9).isShown());
    EXPECT_EQ(manager().getAward(13).value, 4);
    EXPECT_EQ(manager().getAward(13).target, 6);
    EXPECT_TRUE(manager().getAward(1).isGiven()) << "a record the file does not name keeps its values";
    EXPECT_TRUE(manager().getAward(1).isShown());
    EXPECT_EQ(manager().getAward(14).target, 12) << "from the awards file";
}

TEST_F(AwardSave, AnAwardWonButNotYetShownCannotBeWonAgainAndIsNotShownAsWon)
{
    sProfileSaveFile save;
    save.awards = {{2, true, false, 0, 0}, {3, true, true, 0, 0}};
    putSave(save);
    new cGame(nullptr, false);
    manager().setEnabled(true);
    manager().giveAward(2);
    EXPECT_EQ(manager().getPopup(), nullptr);
    EXPECT_EQ(getAwards(), nullptr);
    auto* screen = new cAwards(nullptr);
    EXPECT_FALSE(screen->getButton(2)->isWon());
    EXPECT_FALSE(screen->getButton(2)->showsNormalPicture());
    EXPECT_TRUE(screen->getButton(3)->isWon());
    EXPECT_TRUE(screen->getButton(3)->showsNormalPicture());
}

TEST_F(AwardSave, TheMainMenusAwardsReadThePlayersFileIntoTheRecordsItNamesAndANewPlayerStartsWithNone)
{
    sProfileSaveFile save;
    save.awards = {{7, true, true, 0, 0}};
    putSave(save);
    manager().getAward(4).setGiven(true);
    loadAwardsFromProfile();
    EXPECT_TRUE(manager().getAward(7).isShown());
    EXPECT_TRUE(manager().getAward(4).isGiven()) << "the file does not name it";

    resetProfileProgress();
    for (int32_t id = 0; id < kAwardCount; ++id)
        EXPECT_FALSE(manager().getAward(id).isGiven()) << id;
}

// A file with one field the game never writes stays on disk until the
// game's next save; meanwhile its awards that read soundly are the
// player's, on the main menu's awards screen as in the game.
TEST_F(AwardSave, TheMainMenusAwardsKeepWhatReadsSoundlyOfADamagedFile)
{
    sProfileSaveFile save;
    save.awards = {{3, true, true, 0, 0}, {7, true, false, 2, 5}};
    std::string bytes = encodeSaveFile(save);
    // Bytes after the last record.
    bytes += "xy";
    std::unique_ptr<Engine::iFile> file = Engine::getFileSystem()->createFile(kSavePath, true);
    file->write(bytes.data(), uint32_t(bytes.size()));
    file->close();
    loadAwardsFromProfile();
    EXPECT_TRUE(manager().getAward(3).isShown());
    EXPECT_TRUE(manager().getAward(7).isGiven());
    EXPECT_EQ(manager().getAward(7).value, 2);
    EXPECT_FALSE(manager().getAward(4).isGiven());
}

} // namespace
