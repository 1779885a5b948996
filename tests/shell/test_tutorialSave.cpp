// The tutorial's progress in the player's save file, with the program's
// tutorial manager: the block read goes to the manager, the block written
// comes from it, a profile without a file starts the tutorial anew, and a
// new profile's reset renews it.
#include "engine/core/fileSystem.h"
#include "engine/core/profileManager.h"
#include "engine/ui/viewManager.h"
#include "game/interface/tutorialManager.h"
#include "game/shell/game.h"
#include "game/shell/saveFile.h"
#include "tests/shell/saveFileSupport.h"
#include "tests/support/programTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using rwtest::kSavePath;

// Fixture that runs the real tutorial manager and a profile named Ada; each test creates its own
// game, and TearDown destroys it.
class TutorialSave : public rwtest::ProgramTest {
protected:
    // The hook and the tutorial manager are in place before the profile manager opens the profile,
    // because opening a profile starts the tutorial anew through them.
    void SetUp() override
    {
        ProgramTest::SetUp();
        makeApplication();
        Engine::setNewProfileHook(resetProfileProgress);
        m_tutorial = new cTutorialManager();
        m_profiles = std::make_unique<Engine::cProfileManager>(L"Ada");
    }

    // The game goes first, while the tutorial and profile managers it works with still exist; the
    // application goes last, after the hook is cleared.
    void TearDown() override
    {
        closeGame();
        Engine::cViewManager::queueDestroy(m_tutorial);
        Engine::cViewManager::instance().destroyPendingViews();
        m_profiles.reset();
        Engine::setNewProfileHook(nullptr);
        m_app.reset();
        ProgramTest::TearDown();
    }

    // Does nothing when no game exists. The second pass takes any views queued while the first was
    // destroying the game.
    static void closeGame()
    {
        if (cGame* game = getGame()) {
            Engine::cViewManager::queueDestroy(game);
            Engine::cViewManager::instance().destroyPendingViews();
            Engine::cViewManager::instance().destroyPendingViews();
        }
    }

    // Call it before creating the game, which reads the save as it is constructed.
    static void putSave(const std::string& bytes)
    {
        std::unique_ptr<Engine::iFile> file = Engine::getFileSystem()->createFile(kSavePath, true);
        file->write(bytes.data(), uint32_t(bytes.size()));
        file->close();
    }

    // Reads the file from disk and decodes it, so the comparison is with what was really written.
    // A decoding failure is reported but does not stop the test.
    sProfileSaveFile savedNow() const
    {
        sProfileSaveFile save;
        std::string why;
        const std::string bytes = readFile(commonDir() / "Roadwright" / kSavePath);
        EXPECT_TRUE(decodeSaveFile(bytes, save, why)) << why;
        return save;
    }

    // Not owned through a smart pointer: TearDown hands it to the view manager's destroy queue.
    cTutorialManager* m_tutorial = nullptr;
    std::unique_ptr<Engine::cProfileManager> m_profiles;
};

TEST_F(TutorialSave, TheBlockReadIsTheTutorialsAndTheBlockWrittenComesFromIt)
{
    sProfileSaveFile save = rwtest::realSave();
    // With the rest zeroed, only entries 0, 3 (RoadToBridge) and 60 hold 2, the value that reads
    // back as done.
    save.tutorial.fill(0);
    save.tutorial[0] = 2;
    save.tutorial[stepId(eTutorialStep::RoadToBridge)] = 2;
    save.tutorial[60] = 2;
    putSave(encodeSaveFile(save));
    new cGame(nullptr, false);
    EXPECT_EQ(m_tutorial->writeState(), save.tutorial);
    EXPECT_TRUE(m_tutorial->isStepDone(eTutorialStep::RoadToBridge));
    EXPECT_FALSE(m_tutorial->isStepDone(eTutorialStep::BridgeFirstUpgrade));

    m_tutorial->finishStep(eTutorialStep::BridgeFirstUpgrade);
    // Finishing this step must leave no mark in the saved block: the expected save below gains
    // only entry 4, for BridgeFirstUpgrade.
    m_tutorial->finishStep(eTutorialStep::CatapultReminder);
    getGame()->saveProfile();
    sProfileSaveFile expected = save;
    expected.tutorial[stepId(eTutorialStep::BridgeFirstUpgrade)] = 2;
    // Compares the whole save, so fields outside the tutorial block must also survive loading and
    // saving.
    EXPECT_EQ(savedNow(), expected);
}

// Without a file the game leaves the tutorial as it is (opening the
// player's profile has already started it anew).
TEST_F(TutorialSave, AProfileWithoutAFileLeavesTheTutorialAsItIs)
{
    m_tutorial->finishStep(eTutorialStep::BridgeArrowFirstLevel);
    m_tutorial->finishStep(eTutorialStep::FoodMillArrow);
    const cTutorialManager::tSavedBlock before = m_tutorial->writeState();
    // Without a mark in the block, the comparison below would also pass if the game had cleared
    // it.
    ASSERT_NE(before, cTutorialManager::tSavedBlock{});
    new cGame(nullptr, false);
    EXPECT_EQ(m_tutorial->writeState(), before);
}

TEST_F(TutorialSave, ANewProfileRenewsTheTutorial)
{
    sProfileSaveFile save = rwtest::realSave();
    save.tutorial.fill(2);
    putSave(encodeSaveFile(save));
    new cGame(nullptr, false);
    // Proves the full block was loaded, so the empty block afterwards is the reset's doing.
    ASSERT_TRUE(m_tutorial->isStepDone(eTutorialStep::ShopMenuFoodMillPlan));
    resetProfileProgress();
    EXPECT_EQ(m_tutorial->writeState(), cTutorialManager::tSavedBlock{});
}

} // namespace
