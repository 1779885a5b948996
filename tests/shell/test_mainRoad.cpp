// The game's main road as a player walks it in the program as main makes
// it (the application, the game tables, the first screens; the player's
// input pushed as SDL events beneath the engine): a new player names
// itself, starts a game from the main menu, opens the first level from the
// strategic map and plays it; closing the window saves the level and the
// profile, and the next start continues the level where it was. The
// level's objects are the level fixture's stand-ins.
#include "engine/core/profileManager.h"
#include "engine/ui/newUserDialog.h"
#include "engine/ui/textAnimButton.h"
#include "game/common/gameSounds.h"
#include "game/common/gameStrings.h"
#include "game/level/levelObjectFactory.h"
#include "game/screen/tacticMap.h"
#include "game/shell/entry.h"
#include "game/shell/game.h"
#include "game/shell/levelRecordHead.h"
#include "game/shell/mainMenu.h"
#include "game/shell/noticeBox.h"
#include "game/shell/saveFile.h"
#include "game/shell/startScreens.h"
#include "game/shell/strategicMap.h"
#include "game/tips/tipIcons.h"
#include "tests/shell/gameProgram.h"
#include "tests/support/levelFixture.h"
#include "tests/support/programTest.h"
#include "tests/support/viewStands.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

using rwtest::stands;

namespace fs = std::filesystem;

class MainRoad : public rwtest::GameProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        rwtest::TacticMapTest::installLevelMakers(dataDir());
    }

    void TearDown() override
    {
        if (m_app)
            quit();
        clearLevelObjectMakers();
        ProgramTest::TearDown();
    }

    void start() { startAsMain(); }
    void quit() { quitAsMain(); }

    // From the main menu to the first level in play.
    void playTheFirstLevel()
    {
        ASSERT_TRUE(waitUntil([] { return stands(getMainMenu()); }));
        click(getMainMenu()->getStartButton()->getPosition());
        ASSERT_TRUE(waitUntil([] { return stands(getStrategicMap()); }));
        EXPECT_EQ(getMainMenu(), nullptr);
        cStrategicMap& map = *getStrategicMap();
        ASSERT_TRUE(map.getLevelNode(0)->isEnabled());
        EXPECT_FALSE(map.getLevelNode(1)->isEnabled());
        click(map.getLevelNode(0)->getPosition());
        ASSERT_TRUE(waitUntil([] {
            const cTacticMap* screen = getTacticMap();
            return screen && !screen->isOutOfPlay() && stands(screen);
        }));
        EXPECT_FALSE(map.isVisible());
    }

    // The player's properties file, its UTF-16 read as ASCII.
    std::string properties() const
    {
        const std::string bytes = readFile(commonDir() / "Roadwright/profiles/00000001.xml");
        std::string text;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            text += bytes[i];
        return text;
    }

    // As main has one for the whole run.
    Shell::cNoticeBox m_notices;
};

TEST_F(MainRoad, ANewPlayerStartsAGamePlaysTheFirstLevelAndContinuesItAtTheNextStart)
{
    start();
    ASSERT_TRUE(waitUntil([] { return stands(Engine::cNewUserDialog::getInstance()); }));
    type("Ada");
    enter();
    playTheFirstLevel();
    frames(10);
    ASSERT_EQ(getGame()->getLevelRecord(0), nullptr) << "nothing saved while the level plays";

    // The window is closed.
    quit();
    const fs::path save = commonDir() / "Roadwright/profiles/00000001.save";
    ASSERT_TRUE(fs::exists(save));
    sProfileSaveFile saved;
    std::string why;
    ASSERT_TRUE(decodeSaveFile(readFile(save), saved, why)) << why;
    ASSERT_EQ(saved.levels.size(), 1u);
    EXPECT_EQ(saved.levels[0].level, 0);
    sLevelRecordHead head;
    ASSERT_TRUE(readLevelRecordHead(saved.levels[0].bytes, head, why)) << why;
    EXPECT_EQ(head.completed, 0);
    const std::string props = properties();
    EXPECT_NE(props.find("<prop Name=\"CurrentLevel\" Val=\"0\" Type=\"Int\" />"), std::string::npos) << props;
    EXPECT_NE(props.find("<prop Name=\"LevelOpen0\" Val=\"1\" Type=\"Bool\" />"), std::string::npos) << props;
    EXPECT_NE(props.find("<prop Name=\"LevelOpen1\" Val=\"0\" Type=\"Bool\" />"), std::string::npos) << props;

    // The next start: straight to the main menu, and the level continues
    // from its state without a question.
    start();
    playTheFirstLevel();
    EXPECT_EQ(getStrategicMap()->getReplayQuestion(), nullptr);
    getTacticMap()->saveLevelState(0);
    EXPECT_EQ(getGame()->getLevelRecord(0)->bytes, saved.levels[0].bytes) << "the level as the window left it";
    EXPECT_TRUE(messageBoxes().empty()) << "nothing went wrong to tell: " << messageBoxes().front().text;
}

} // namespace
