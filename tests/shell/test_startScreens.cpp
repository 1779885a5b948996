// The program's first screens as a player meets them: the application made
// as the program makes it, on the built data set, headless (offscreen
// video, null sound), the loop's steps run by the test, and the player's
// input pushed as SDL events. Three starts: a new player types a name; the
// next start comes to the main menu with that player, where the player is
// changed to a second one; the third deletes the first. The profile files
// are compared byte for byte.
#include "engine/core/application.h"
#include "engine/core/core.h"
#include "engine/core/profileManager.h"
#include "engine/core/windowProc.h"
#include "engine/media/inputManager.h"
#include "engine/media/renderDevice.h"
#include "engine/media/soundManager.h"
#include "engine/platform/sdlWindow.h"
#include "engine/platform/system.h"
#include "engine/platform/window.h"
#include "engine/ui/editBox.h"
#include "engine/ui/listBox.h"
#include "engine/ui/newUserDialog.h"
#include "engine/ui/selectUserDialog.h"
#include "engine/ui/textAnimButton.h"
#include "game/shell/mainMenu.h"
#include "game/shell/noticeBox.h"
#include "game/shell/startScreens.h"
#include "tests/support/programTest.h"
#include "tests/support/viewStands.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using rwtest::stands;

namespace fs = std::filesystem;

class ProgramStart : public rwtest::ProgramTest {
protected:
    void TearDown() override
    {
        if (m_app)
            stop();
        ProgramTest::TearDown();
    }

    // The program's start: the application as main makes it, then the
    // first screens, through the splash and the loading screen to the
    // new-user screen or the main menu, standing.
    void start()
    {
        makeApplication();
        Shell::showFirstScreens();
        focusWindow();
        for (int i = 0; i < 1000 && !stands(Engine::cNewUserDialog::getInstance()) && !stands(getMainMenu()); ++i)
            frame();
    }

    // The main menu's change of player: the select-user screen, standing.
    Engine::cSelectUserDialog* changePlayer()
    {
        cMainMenu* menu = getMainMenu();
        EXPECT_TRUE(stands(menu));
        if (!menu)
            return nullptr;
        click(*menu->getChangeUserButton());
        for (int i = 0; i < 100 && !stands(Engine::cSelectUserDialog::getInstance()); ++i)
            frame();
        return Engine::cSelectUserDialog::getInstance();
    }

    // The program's end: the screens close, the player is saved, the
    // application goes.
    void stop()
    {
        Shell::closeScreens();
        m_app.reset();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    fs::path profileFile(const char* name) const { return commonDir() / "Roadwright/profiles" / name; }

    static std::string index(const std::u16string& current, bool playing, const std::u16string& next,
                             const std::u16string& entries)
    {
        return rwtest::utf16le(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Profiles NextID=\"" + next
                                   + u"\" CurrentUser=\"" + current + u"\" NowPlaying=\"" + (playing ? u"1" : u"0")
                                   + u"\" >\n" + entries + u"</Profiles>",
                               true);
    }
    static std::string emptyProperties()
    {
        return rwtest::utf16le(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><Props></Props>", true);
    }

};

TEST_F(ProgramStart, ANewPlayerNamesItselfAndIsOfferedAtTheNextStartToChooseOrDelete)
{
    // First start: no player list, so the new-user screen asks for a name.
    start();
    Engine::cNewUserDialog* newUser = Engine::cNewUserDialog::getInstance();
    ASSERT_NE(newUser, nullptr);
    EXPECT_EQ(Engine::cSelectUserDialog::getInstance(), nullptr);
    EXPECT_FALSE(newUser->getOkButton()->isEnabled()) << "nothing to confirm yet";
    enter();
    EXPECT_EQ(Engine::getProfileManager(), nullptr) << "Enter without a name does nothing";
    type("A d_a");
    type("\xC3\xA9");
    EXPECT_EQ(newUser->getNameEdit()->getString(), L"Ada") << "spaces, underscores and other letters are refused";
    EXPECT_TRUE(newUser->getOkButton()->isEnabled());
    enter();
    ASSERT_NE(Engine::getProfileManager(), nullptr);
    EXPECT_EQ(Engine::getProfileManager()->getCurrentUser(), L"Ada");
    EXPECT_EQ(readFile(profileFile("profiles.xml")), index(u"Ada", true, u"2", u"<Profile Name=\"Ada\" ID=\"1\" />\n"));
    frames(30);
    EXPECT_EQ(Engine::cNewUserDialog::getInstance(), nullptr) << "faded out and closed";
    stop();
    EXPECT_EQ(readFile(profileFile("profiles.xml")), index(u"Ada", false, u"2", u"<Profile Name=\"Ada\" ID=\"1\" />\n"));
    EXPECT_EQ(readFile(profileFile("00000001.xml")), emptyProperties());

    // Second start: Ada plays; the change of player lists her, and a new
    // name makes a second player.
    start();
    ASSERT_NE(getMainMenu(), nullptr);
    EXPECT_EQ(getMainMenu()->getUserName()->getString(), L"Ada");
    Engine::cSelectUserDialog* select = changePlayer();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(Engine::cNewUserDialog::getInstance(), nullptr);
    ASSERT_EQ(select->getUserList()->getRowCount(), 1u);
    EXPECT_EQ(select->getUserList()->getRow(0)->getLabel()->getString(), L"Ada");
    EXPECT_TRUE(select->getUserList()->getRow(0)->isVisible());
    EXPECT_FALSE(select->getDeleteButton()->isVisible());
    EXPECT_TRUE(select->getExitButton()->isVisible());
    type("Ada");
    EXPECT_EQ(select->getOkButton()->getLabel()->getString(), L"Play");
    EXPECT_TRUE(select->getDeleteButton()->isVisible()) << "a stored player's exact name";
    key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
    type("m");
    EXPECT_EQ(select->getNameEdit()->getString(), L"Adm");
    EXPECT_EQ(select->getOkButton()->getLabel()->getString(), L"New player");
    EXPECT_FALSE(select->getDeleteButton()->isVisible());
    enter();
    EXPECT_EQ(Engine::getProfileManager()->getCurrentUser(), L"Adm");
    frames(30);
    EXPECT_EQ(Engine::cSelectUserDialog::getInstance(), nullptr);
    EXPECT_TRUE(stands(getMainMenu()));
    EXPECT_EQ(getMainMenu()->getUserName()->getString(), L"Adm");
    stop();
    const std::u16string both = u"<Profile Name=\"Ada\" ID=\"1\" />\n<Profile Name=\"Adm\" ID=\"2\" />\n";
    EXPECT_EQ(readFile(profileFile("profiles.xml")), index(u"Adm", false, u"3", both));
    EXPECT_EQ(readFile(profileFile("00000002.xml")), emptyProperties());

    // Third start: choose Ada in the list and delete her.
    start();
    select = changePlayer();
    ASSERT_NE(select, nullptr);
    ASSERT_EQ(select->getUserList()->getRowCount(), 2u);
    click(*select->getUserList()->getRow(0));
    EXPECT_EQ(select->getNameEdit()->getString(), L"Ada");
    EXPECT_EQ(Engine::getProfileManager()->getCurrentUser(), L"Ada") << "a chosen player plays at once";
    ASSERT_TRUE(select->getDeleteButton()->isVisible());
    click(*select->getDeleteButton());
    EXPECT_FALSE(select->isVisible()) << "the question stands alone";
    enter();
    frame();
    EXPECT_TRUE(select->isVisible());
    EXPECT_FALSE(fs::exists(profileFile("00000001.xml")));
    EXPECT_EQ(readFile(profileFile("profiles.xml")),
              index(u"Adm", true, u"3", u"<Profile Name=\"Adm\" ID=\"2\" />\n"));
    ASSERT_EQ(select->getUserList()->getRowCount(), 1u);
    EXPECT_EQ(select->getUserList()->getRow(0)->getLabel()->getString(), L"Adm");
    EXPECT_EQ(Engine::getProfileManager()->getCurrentUser(), L"Adm") << "the first remaining player";
    EXPECT_FALSE(select->getExitButton()->isVisible()) << "after a deletion a player must be chosen";
    escape();
    EXPECT_EQ(Engine::cSelectUserDialog::getInstance(), select) << "no leaving without a player";
    click(*select->getUserList()->getRow(0));
    enter();
    frames(30);
    EXPECT_EQ(Engine::cSelectUserDialog::getInstance(), nullptr);
    stop();
    EXPECT_EQ(readFile(profileFile("profiles.xml")),
              index(u"Adm", false, u"3", u"<Profile Name=\"Adm\" ID=\"2\" />\n"));
}

TEST_F(ProgramStart, APlayerListThatCannotBeKeptIsToldOnceAndThePlayerPlaysOn)
{
    // As the program does for its whole run.
    Shell::cNoticeBox notices;
    // A folder where the player list goes.
    writeFile(profileFile("profiles.xml") / "keep", "kept");
    const std::string list = "\"" + profileFile("profiles.xml").string() + "\"";
    const auto toldOfTheList = [&] {
        int count = 0;
        for (const rwtest::MessageBoxRecord& box : messageBoxes())
            if (box.text.find(list) != std::string::npos) {
                ++count;
                EXPECT_EQ(box.caption, "Roadwright") << "the game's own box";
                EXPECT_EQ(box.text.rfind("The player list cannot be kept.", 0), 0u) << box.text;
            }
        return count;
    };

    start();
    ASSERT_NE(Engine::cNewUserDialog::getInstance(), nullptr);
    type("Ada");
    enter();
    EXPECT_EQ(toldOfTheList(), 1) << "told at once";
    ASSERT_NE(Engine::getProfileManager(), nullptr);
    EXPECT_EQ(Engine::getProfileManager()->getCurrentUser(), L"Ada");
    frames(30);
    EXPECT_EQ(Engine::cNewUserDialog::getInstance(), nullptr) << "the player plays on";
    EXPECT_FALSE(Engine::platform::isQuitRequested());
    stop();
    EXPECT_EQ(toldOfTheList(), 1) << "not again at the save on exit";
    EXPECT_EQ(readFile(profileFile("profiles.xml") / "keep"), "kept");
    EXPECT_EQ(readFile(profileFile("00000001.xml")), emptyProperties()) << "the progress is kept";
}

} // namespace
