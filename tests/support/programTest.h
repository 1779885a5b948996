// The program as main makes it, on the built data set, headless (offscreen
// video, null sound), with the loop's steps run by the test and the
// player's input pushed as SDL events: for tests of what a player meets
// through the real window, where the scripted input of engineStack.h would
// pass by the fault. Derived fixtures start the application with
// makeApplication(), add their own first screens, and end it themselves
// before this TearDown runs.
#pragma once

#include "engine/core/application.h"
#include "engine/core/applicationDesc.h"
#include "engine/core/core.h"
#include "engine/core/timer.h"
#include "engine/core/windowProc.h"
#include "engine/media/inputManager.h"
#include "engine/media/renderDevice.h"
#include "engine/media/soundManager.h"
#include "engine/platform/sdlWindow.h"
#include "engine/platform/window.h"
#include "engine/ui/control.h"
#include "tests/support/engineTest.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace rwtest {

class ProgramTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        std::filesystem::copy(RW_GAME_DATA, dataDir(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        Engine::setServiceFactory(Engine::eServiceSlot::renderDevice, Engine::cRenderDevice::createService);
        Engine::setServiceFactory(Engine::eServiceSlot::inputManager, Engine::cInputManager::createService);
        Engine::setServiceFactory(Engine::eServiceSlot::soundManager, Engine::cSoundManager::createService);
        // As the program does: each start makes and ends a GL context.
        Engine::platform::keepVideoForProcess();
        m_host.executablePath = (dataDir().parent_path() / "roadwright").string();
        m_host.clock = &clock();
    }

    void TearDown() override
    {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Engine::setServiceFactory(Engine::eServiceSlot::renderDevice, nullptr);
        Engine::setServiceFactory(Engine::eServiceSlot::inputManager, nullptr);
        Engine::setServiceFactory(Engine::eServiceSlot::soundManager, nullptr);
        EngineTest::TearDown();
    }

    // The application as main makes it, on "Data" with its pack list.
    void makeApplication()
    {
        static const char* const packs[] = {"fsdata", nullptr};
        m_desc = std::make_unique<Engine::cApplicationDesc>("Data", nullptr, nullptr, nullptr, &m_line, nullptr);
        m_desc->m_packs = packs;
        m_desc->m_singleInstance = false;
        m_app = Engine::createApplication(*m_desc, m_host);
    }

    // The window has the focus, as a window the player just opened.
    void focusWindow()
    {
        SDL_Event focus{};
        focus.type = SDL_WINDOWEVENT;
        focus.window.windowID = SDL_GetWindowID(window());
        focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        push(focus);
    }

    SDL_Window* window() const { return Engine::platform::sdlWindowFromHandle(m_app->getWindow()); }

    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    // One pass of the message loop: every waiting message, then a tick.
    void frame()
    {
        Engine::platform::sWindowMessage message;
        while (Engine::platform::takeWindowMessage(message))
            Engine::windowProc(message);
        clock().advance(20);
        Engine::getCore()->tick();
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            frame();
    }
    // The same pass with the frame left undrawn, as the program leaves
    // frames undrawn when it loops faster than it draws.
    void frameUndrawn()
    {
        // The timer decides in its step whether the pass draws; the frame
        // callback runs after that step and before the drawing.
        Engine::getCore()->setFrameCallback([] {
            if (Engine::cTimer* timer = Engine::getTimer())
                timer->exchangeDrawFlag(false);
        });
        frame();
        Engine::getCore()->setFrameCallback(nullptr);
    }

    // A press and a release of the left button where the pointer is, a
    // frame after each.
    void leftClick()
    {
        for (bool down : {true, false}) {
            SDL_Event button{};
            button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            button.button.windowID = SDL_GetWindowID(window());
            button.button.button = SDL_BUTTON_LEFT;
            button.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            push(button);
            frame();
        }
    }

    // Frames until `done` holds or `most` have passed; whether it held.
    bool frameUntil(const std::function<bool()>& done, int most = 3000)
    {
        for (int i = 0; i < most && !done(); ++i)
            frame();
        return done();
    }
    // The same wait with one frame in eight drawn: for the long waits on a
    // level's work that nobody looks at. Drawing is most of a headless
    // frame's cost, and the game runs alike drawn or not.
    bool waitUntil(const std::function<bool()>& done, int most = 3000)
    {
        for (int i = 0; i < most && !done(); ++i)
            if (i % 8 == 7)
                frame();
            else
                frameUndrawn();
        return done();
    }

    // Text as the keyboard's text input hands it to the window, and a frame.
    void type(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = SDL_GetWindowID(window());
        std::snprintf(event.text.text, sizeof(event.text.text), "%s", text);
        push(event);
        frame();
    }

    // A press and a release of a key, a frame after each.
    void key(SDL_Scancode code, SDL_Keycode symbol)
    {
        SDL_Event event{};
        event.key.windowID = SDL_GetWindowID(window());
        event.key.keysym.scancode = code;
        event.key.keysym.sym = symbol;
        for (bool down : {true, false}) {
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            push(event);
            frame();
        }
    }
    void enter() { key(SDL_SCANCODE_RETURN, SDLK_RETURN); }
    void escape() { key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE); }

    // The pointer to a point of the window and a frame, then a left click
    // there. The motion event is what the window sees of the pointer (the
    // offscreen driver's own motion of a warp names no window).
    void click(const Vector2& at)
    {
        const int x = int(at.x), y = int(at.y);
        SDL_WarpMouseInWindow(window(), x, y);
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = SDL_GetWindowID(window());
        motion.motion.x = x;
        motion.motion.y = y;
        motion.motion.xrel = 1;
        push(motion);
        frame();
        leftClick();
    }
    // A click at the centre of the control.
    void click(const Engine::cControl& control) { click(control.getPosition()); }

    std::wstring m_line;
    std::unique_ptr<Engine::cApplicationDesc> m_desc;
    Engine::sApplicationHost m_host;
    std::unique_ptr<Engine::cApplication> m_app;
};

} // namespace rwtest
