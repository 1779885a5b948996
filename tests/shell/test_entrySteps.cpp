// The entry's steps run as the program runs them, on the real engine: the
// command line's level number, the direct start that leaves the player's
// files alone, the running game saved when the loop ends, and the reading
// of the companion shortcut.
#include "engine/core/profileManager.h"
#include "engine/ui/newUserDialog.h"
#include "engine/ui/userScreen.h"
#include "game/level/levelObjectFactory.h"
#include "game/shell/entry.h"
#include "game/shell/game.h"
#include "game/shell/handOff.h"
#include "game/shell/levelQuestions.h"
#include "game/shell/startScreens.h"
#include "tests/support/levelFixture.h"
#include "tests/support/programTest.h"
#include "tests/support/thrownText.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(CommandLine, TheLevelNumberIsReadAsTheCLibraryReadsANumber)
{
    struct Case {
        const wchar_t* line;
        int32_t level;
    };
    const Case cases[] = {
        {L"12", 12},       {L"  7x", 7},   {L"abc", 0},       {L"-1", -1},
        {L"+3", 3},        {L"\t 4 5", 4}, {L"x12", 0},       {L"99999999999", INT32_MAX},
        {L"-99999999999", INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shell::parseLevelNumber(c.line), c.level) << std::wstring(c.line).size();
}

TEST(Shortcut, OnlyAWebAddressOfTheShortcutSectionIsOpened)
{
    struct Case {
        const char* text;
        const char* address;
    };
    const Case cases[] = {
        {"[InternetShortcut]\r\nURL=https://example.org/a?b=c\r\n", "https://example.org/a?b=c"},
        {"[internetshortcut]\nurl = http://example.org \n", "http://example.org"},
        {"[Other]\nURL=https://example.org\n[InternetShortcut]\nIconIndex=0\nURL=http://b.example\n",
         "http://b.example"},
        {"URL=https://example.org\n", ""},
        {"[InternetShortcut]\nURL=file:///etc/passwd\n", ""},
        {"[InternetShortcut]\nURL=--help\n", ""},
        {"[InternetShortcut]\nURL=https://a.example/ b\n", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shortcutAddress(c.text), c.address) << c.text;
}

class EntrySteps : public rwtest::ProgramTest {
protected:
    void TearDown() override
    {
        if (m_app) {
            Shell::closeScreens();
            m_app.reset();
        }
        Engine::setNewProfileHook(nullptr);
        clearLevelObjectMakers();
        ProgramTest::TearDown();
    }
};

TEST_F(EntrySteps, ADirectStartMakesAGameOfItsOwnAndWritesNoFileOfThePlayer)
{
    // The level's objects are the fixture's, with empty settings.
    rwtest::TacticMapTest::installLevelMakers(dataDir());
    makeApplication();
    Engine::setNewProfileHook(resetProfileProgress);
    Engine::cProfileManager::setInt("Product4", 9);
    // The level opens at once.
    ASSERT_EQ(rwtest::thrownText([] { Shell::startGame(L"0x"); }), "(nothing thrown)");
    ASSERT_NE(getGame(), nullptr);
    EXPECT_TRUE(getGame()->getDirectStart());
    EXPECT_EQ(Engine::getProfileManager(), nullptr) << "no player is asked for";
    EXPECT_EQ(Engine::cProfileManager::getInt("Product4"), 0) << "a new profile's variables";
    EXPECT_TRUE(Engine::cProfileManager::getBool("LevelOpen0"));
    frames(5);
    Shell::saveProgressAtExit();
    Shell::closeScreens();
    m_app.reset();
    EXPECT_EQ(getGame(), nullptr);
    EXPECT_FALSE(fs::exists(commonDir() / "Roadwright/profiles"));
}

TEST_F(EntrySteps, TheRunningGameIsSavedWhenTheLoopEndsAndThePlayerAfterIt)
{
    makeApplication();
    Engine::setNewProfileHook(resetProfileProgress);
    Shell::startGame(L"");
    // The splash shows first; a player named meanwhile, then a game
    // started as the main menu starts it.
    new Engine::cProfileManager(L"Ada");
    new cGame(nullptr, false);
    getGame()->createLevelRecord(0)->bytes = {4, 2};
    frames(5);
    Shell::saveProgressAtExit();
    const fs::path save = commonDir() / "Roadwright/profiles/00000001.save";
    ASSERT_TRUE(fs::exists(save));
    EXPECT_EQ(readFile(save).substr(readFile(save).size() - 14),
              std::string("\x01\x00\x00\x00" "\x00\x00\x00\x00" "\x02\x00\x00\x00" "\x04\x02", 14));
    Shell::closeScreens();
    EXPECT_EQ(getGame(), nullptr);
    EXPECT_EQ(Engine::getProfileManager(), nullptr);
    EXPECT_TRUE(fs::exists(commonDir() / "Roadwright/profiles/00000001.xml")) << "the player is written";
    m_app.reset();
}

// After an error the program saves nothing: the player's files stay as the
// game last saved them, with the save file, which keeps them in step (a
// level opened before that save is kept; what changed since is not).
TEST_F(EntrySteps, AfterAnErrorThePlayersFilesStayAsTheGameLastSavedThemWithTheSaveFile)
{
    makeApplication();
    Engine::setNewProfileHook(resetProfileProgress);
    new Engine::cProfileManager(L"Ada");
    new cGame(nullptr, false);
    const fs::path properties = commonDir() / "Roadwright/profiles/00000001.xml";
    const std::string open3 = rwtest::utf16le(u"Name=\"LevelOpen3\" Val=\"1\"", false);
    const std::string open4 = rwtest::utf16le(u"Name=\"LevelOpen4\" Val=\"1\"", false);
    // A level left towards level 3: the game saves.
    Engine::cProfileManager::setBool("LevelOpen3", true);
    getGame()->saveProfile();
    ASSERT_TRUE(fs::exists(properties));
    const std::string saved = readFile(properties);
    EXPECT_NE(saved.find(open3), std::string::npos) << "the level opened is saved with the save file";
    const std::string index = readFile(commonDir() / "Roadwright/profiles/profiles.xml");

    // Then an error.
    Engine::cProfileManager::setBool("LevelOpen4", true);
    Shell::closeScreens(true);
    EXPECT_EQ(Engine::getProfileManager(), nullptr);
    EXPECT_EQ(readFile(properties), saved) << "nothing since the last save";
    EXPECT_EQ(readFile(commonDir() / "Roadwright/profiles/profiles.xml"), index);
    m_app.reset();
}

TEST_F(EntrySteps, AGameWithoutAPlayerNeitherReadsNorWritesASaveFile)
{
    makeApplication();
    new cGame(nullptr, false);
    getGame()->createLevelRecord(0);
    getGame()->saveProfile();
    EXPECT_FALSE(fs::exists(commonDir() / "Roadwright/profiles"));
}

TEST_F(EntrySteps, TheProgramsFolderIsTheDataFoldersParentAsItIsNamedOnDisk)
{
    makeApplication();
    EXPECT_EQ(Shell::programFolder(), dataDir().parent_path().string() + "/");
}

} // namespace

namespace {

TEST_F(EntrySteps, AQuestionOfTheLevelStandingAtTheEndGoesWithTheScreens)
{
    makeApplication();
    cLevelQuestions questions;
    questions.ask(nullptr, "GoBack", nullptr, nullptr);
    cYesNoExt* question = questions.getQuestion();
    ASSERT_NE(question, nullptr);
    Shell::closeScreens();
    EXPECT_FALSE(Engine::cView::isAlive(question)) << "a root view left behind is drawn by the next program";
    m_app.reset();
}

} // namespace
