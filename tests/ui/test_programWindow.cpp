// The program's window and its two user screens as a player meets them: the
// application made as the program makes it, on the built data set, headless
// (offscreen video, null sound), with the window where the render device
// puts it (centred on the desktop, not at the desktop's corner), and the
// pointer moved through SDL beneath the input manager. Every button and row
// of both user screens lights while the pointer is over it, from the first
// frame the screen is up, and goes out when the pointer leaves.
#include "engine/core/application.h"
#include "engine/core/core.h"
#include "engine/core/windowProc.h"
#include "engine/media/inputManager.h"
#include "engine/media/renderDevice.h"
#include "engine/media/soundManager.h"
#include "engine/platform/sdlWindow.h"
#include "engine/platform/window.h"
#include "engine/ui/editBox.h"
#include "engine/ui/listBox.h"
#include "engine/ui/newUserDialog.h"
#include "engine/ui/selectUserDialog.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/userScreen.h"
#include "engine/ui/viewManager.h"
#include "engine/ui/yesNoDialog.h"
#include "tests/support/programTest.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Engine::cButtonPrototype;
using Engine::eButtonState;

class ProgramWindow : public rwtest::ProgramTest {
protected:
    // The program's start on the data folder as the test left it.
    void start()
    {
        makeApplication();
        focusWindow();
        frame();
    }

    void TearDown() override
    {
        for (Engine::cView* screen : {static_cast<Engine::cView*>(Engine::cSelectUserDialog::getInstance()),
                                      static_cast<Engine::cView*>(Engine::cNewUserDialog::getInstance())})
            if (screen)
                Engine::cViewManager::queueDestroy(screen);
        if (m_app) {
            Engine::cViewManager::instance().destroyPendingViews();
            Engine::closePlayer();
            m_app.reset();
        }
        ProgramTest::TearDown();
    }

    // The pointer to a point of the window's 800 x 600, and a frame. The
    // motion event is what the window sees of the pointer: its place for the
    // core's cursor and its movement for the input manager (the offscreen
    // driver's own motion of a warp names no window).
    void pointTo(int x, int y)
    {
        SDL_WarpMouseInWindow(window(), x, y);
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = SDL_GetWindowID(window());
        motion.motion.x = x;
        motion.motion.y = y;
        motion.motion.xrel = x != m_lastX ? x - m_lastX : 1;
        motion.motion.yrel = y - m_lastY;
        m_lastX = x;
        m_lastY = y;
        push(motion);
        frame();
    }
    void pointTo(const Engine::cControl& control)
    {
        pointTo(int(control.getPosition().x), int(control.getPosition().y));
    }
    // A spot where no button of either screen lies.
    void pointAway() { pointTo(60, 580); }

    void click(const Engine::cControl& control)
    {
        pointTo(control);
        leftClick();
    }

    // As the program's shell brings a user screen in: hidden, then faded in.
    static void bringIn(Engine::cView& screen)
    {
        screen.hide();
        screen.fadeIn();
        screen.enable();
    }

    // Lit under the pointer, out once the pointer has left it.
    void checkHover(const cButtonPrototype& button, const std::string& name)
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(button.isVisible() && button.isEnabled());
        pointTo(button);
        EXPECT_EQ(button.getButtonState(), eButtonState::Hover) << "under the pointer";
        pointAway();
        EXPECT_EQ(button.getButtonState(), eButtonState::Normal) << "after the pointer left";
    }

    int m_lastX = 0;
    int m_lastY = 0;
};

TEST_F(ProgramWindow, TheWindowShowsThePointerAndCarriesTheGamesIcon)
{
    start();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "the sample constants show the pointer";

    Engine::platform::sImage icon;
    ASSERT_TRUE(Engine::platform::getWindowIcon(m_app->getWindow(), icon));
    EXPECT_EQ(icon.width, 64u);
    EXPECT_EQ(icon.height, 64u);
    // B, G, R, A of a pixel: the corner is clear, the middle is drawn.
    const auto alphaAt = [&](uint32_t x, uint32_t y) { return icon.pixels[(size_t(y) * icon.width + x) * 4 + 3]; };
    EXPECT_EQ(alphaAt(0, 0), 0);
    EXPECT_EQ(alphaAt(32, 32), 255);
}

// A damaged icon is no reason to refuse to start: the log says so, and the
// window keeps the desktop's icon.
TEST_F(ProgramWindow, ADamagedIconIsLoggedAndTheProgramStartsAllTheSame)
{
    writeFile(dataDir() / "UI/icon.png", "\x89PNG\r\n\x1a\n not a picture");
    start();
    ASSERT_NE(Engine::getCore(), nullptr);
    Engine::platform::sImage icon;
    EXPECT_FALSE(Engine::platform::getWindowIcon(m_app->getWindow(), icon));
    // Wherever the program keeps its log: the working folder or the common one.
    std::string log;
    for (const fs::path& root : {workDir(), commonDir()})
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
            if (entry.path().filename() == "error.log")
                log += readFile(entry.path());
    EXPECT_NE(log.find("The window icon \"UI/icon.png\" cannot be shown: "), std::string::npos) << log;
}

TEST_F(ProgramWindow, EveryButtonAndRowOfBothUserScreensLightsUnderThePointerAndGoesOutAfterIt)
{
    start();
    Engine::platform::sScreenRect rect;
    ASSERT_TRUE(Engine::platform::getWindowClientRect(m_app->getWindow(), rect));
    ASSERT_TRUE(rect.left > 0 && rect.top > 0) << "the window stands where a player's would, off the corner";

    // The new-user screen: its OK button, once a name makes it usable.
    auto* newUser = new Engine::cNewUserDialog();
    bringIn(*newUser);
    frames(30);
    type("Ada");
    checkHover(*newUser->getOkButton(), "new user: OK");
    Engine::cViewManager::queueDestroy(newUser);
    frame();

    // Eight players, two more than the list shows.
    for (const wchar_t* name : {L"Ada", L"Bob", L"Cy", L"Dee", L"Eve", L"Fay", L"Gus", L"Hal"})
        Engine::switchPlayer(name);

    // The pointer rests where the Exit button comes: it lights in the
    // first frame of the screen, while the screen still fades in.
    pointTo(580, 470);
    auto* screen = new Engine::cSelectUserDialog(false, true);
    bringIn(*screen);
    frame();
    EXPECT_EQ(screen->getExitButton()->getButtonState(), eButtonState::Hover) << "from the first frame";
    frames(30);

    Engine::cListBox& list = *screen->getUserList();
    ASSERT_EQ(list.getRowCount(), 8u);
    for (uint32_t i = 0; i < list.getVisibleCount(); ++i)
        checkHover(*list.getRow(i), "row " + std::to_string(i));
    checkHover(*screen->getExitButton(), "Exit");
    checkHover(*list.getDownButton(), "down arrow");
    click(*list.getDownButton());
    checkHover(*list.getUpButton(), "up arrow");

    // A clicked row goes out when the pointer leaves it; the row's click
    // shows OK and Delete.
    const Engine::cListBox::tRow& row = *list.getRow(list.getFirst());
    click(row);
    EXPECT_EQ(row.getButtonState(), eButtonState::Hover);
    pointAway();
    EXPECT_EQ(row.getButtonState(), eButtonState::Normal) << "a clicked row after the pointer left";
    checkHover(*screen->getOkButton(), "OK");
    checkHover(*screen->getDeleteButton(), "Delete");

    // The question before a deletion, once its Yes may be pressed.
    Engine::cYesNoDialog* dialog = screen->askDelete();
    frames(40);
    checkHover(*dialog->getYesButton(), "Yes");
    checkHover(*dialog->getNoButton(), "No");
    click(*dialog->getNoButton());
    frames(2);
    EXPECT_TRUE(screen->isVisible() && screen->isEnabled());
    checkHover(*screen->getExitButton(), "Exit after the question");
}

} // namespace
