// What the button tests share: the engine as the program runs it, headless.
// A real window with the render device on OpenGL, the input manager over
// SDL on that window, the sound manager over a recording device, the frame
// timer on the manual clock and the core, whose tick reads the cursor,
// polls input, updates the views and draws. The mouse is driven through
// SDL: the cursor is warped (SDL then sends the motion), the buttons are
// pushed as SDL events; each step is followed by one core tick.
//
// Callbacks of every widget write "<name>.<event>" into one journal; the
// click and hover sounds are told apart by their sample ids.
#pragma once

#include "engine/core/core.h"
#include "engine/core/timer.h"
#include "engine/media/inputManager.h"
#include "engine/media/soundManager.h"
#include "engine/media/soundResource.h"
#include "engine/platform/sdlWindow.h"
#include "engine/ui/buttonPrototype.h"
#include "engine/ui/viewManager.h"
#include "tests/media/test_renderGlFixture.h"
#include "tests/media/test_soundFixtures.h"
#include "tests/ui/viewTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rwtest {

using tLines = std::vector<std::string>;

// Names given to widgets and the journal their callbacks write.
inline std::map<const void*, std::string>& widgetNames()
{
    static std::map<const void*, std::string> names;
    return names;
}

inline tLines& widgetJournal()
{
    static tLines journal;
    return journal;
}

inline void noteWidget(const void* widget, const char* event)
{
    const auto found = widgetNames().find(widget);
    widgetJournal().push_back((found == widgetNames().end() ? std::string("?") : found->second) + "." + event);
}

inline void noteClick(Engine::cButtonPrototype* b) { noteWidget(b, "click"); }
inline void notePress(Engine::cButtonPrototype* b) { noteWidget(b, "press"); }
inline void noteEnter(Engine::cButtonPrototype* b) { noteWidget(b, "enter"); }
inline void noteLeave(Engine::cButtonPrototype* b) { noteWidget(b, "leave"); }

// Names the button and sets all four callbacks to write the journal.
inline void watch(Engine::cButtonPrototype& button, const std::string& name)
{
    widgetNames()[&button] = name;
    button.setOnClick(noteClick);
    button.setOnPress(notePress);
    button.setOnEnter(noteEnter);
    button.setOnLeave(noteLeave);
}

// A 32-bit uncompressed TGA, rows from the top, of 0xAARRGGBB pixels.
inline std::string tgaOf(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb)
{
    std::string out(18, '\0');
    out[2] = 2;
    out[12] = static_cast<char>(width & 0xFF);
    out[13] = static_cast<char>(width >> 8);
    out[14] = static_cast<char>(height & 0xFF);
    out[15] = static_cast<char>(height >> 8);
    out[16] = 32;
    out[17] = 0x28;
    for (uint32_t c : argb)
        out += {char(c), char(c >> 8), char(c >> 16), char(c >> 24)};
    return out;
}

inline std::string solidTga(uint32_t argb)
{
    return tgaOf(2, 2, std::vector<uint32_t>(4, argb));
}

class ButtonTest : public GlRenderFixture {
protected:
    // Sample ids of the two sounds, loaded first.
    static constexpr int32_t kClickSample = 1;
    static constexpr int32_t kHoverSample = 2;

    void SetUp() override
    {
        GlRenderFixture::SetUp();
        widgetNames().clear();
        widgetJournal().clear();
        writeFile(dataDir() / "sounds/click.wav", wavBytes(22050, 1, toneSamples(100, 22050, 1000, 0.5)));
        writeFile(dataDir() / "sounds/hover.wav", wavBytes(22050, 1, toneSamples(100, 22050, 500, 0.5)));
        writeFile(dataDir() / "pics/normal.tga", solidTga(0xFF808080));
        writeFile(dataDir() / "pics/hover.tga", solidTga(0xFF00FF00));
        writeFile(dataDir() / "pics/pressed.tga", solidTga(0xFFFF0000));
        writeFile(dataDir() / "pics/disabled.tga", solidTga(0xFF000000));
        // Solid on the left half, clear on the right.
        writeFile(dataDir() / "pics/halfMask.tga", tgaOf(4, 2, {0xFF000000, 0xFF000000, 0, 0, 0xFF000000, 0xFF000000, 0, 0}));
        writeFile(dataDir() / "pics/greyHalf.tga", tgaOf(4, 2, {0xFF808080, 0xFF808080, 0, 0, 0xFF808080, 0xFF808080, 0, 0}));
        startGl("", "");
        // Without a global mouse state (the offscreen driver) SDL gives the
        // cursor relative to the window, where the core expects it relative
        // to the screen: at the screen's origin the two agree.
        SDL_SetWindowPosition(Engine::platform::sdlWindowFromHandle(m_window->handle()), 0, 0);
        m_sounds = std::make_unique<Engine::cSoundManager>(std::make_unique<RecordingSoundDevice>(m_soundJournal));
        for (const char* path : {"sounds/click.wav", "sounds/hover.wav"})
            Engine::getSound(*m_resources, path)->release();
        m_input = std::make_unique<Engine::cInputManager>(m_window->handle(), nullptr);
        // Frames of up to 0.2 s are taken as they come.
        m_timer = std::make_unique<Engine::cTimer>(clock(), 5.0f);
        m_core = std::make_unique<Engine::cCore>();
        SDL_Event focus{};
        focus.type = SDL_WINDOWEVENT;
        focus.window.windowID = windowId();
        focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        SDL_PushEvent(&focus);
        ASSERT_TRUE(m_input->acquire());
        m_soundJournal.clear();
    }

    void TearDown() override
    {
        Engine::cViewManager::instance().destroyPendingViews();
        m_core.reset();
        m_input.reset();
        m_timer.reset();
        m_sounds.reset();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        GlRenderFixture::TearDown();
    }

    Uint32 windowId() const { return SDL_GetWindowID(Engine::platform::sdlWindowFromHandle(m_window->handle())); }

    // One frame of the program.
    void tick(uint32_t ms = 20)
    {
        clock().advance(ms);
        m_core->tick();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // The cursor to a point of the 800 x 600 window, then a frame. The warp
    // sets where SDL (and so the core) sees the cursor; the motion event
    // carries the movement to the input manager, since SDL's own motion of
    // a warp has none while no window has the mouse focus.
    void moveTo(int x, int y, bool frame = true)
    {
        SDL_Window* window = Engine::platform::sdlWindowFromHandle(m_window->handle());
        SDL_WarpMouseInWindow(window, x, y);
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = windowId();
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = x != m_lastX ? x - m_lastX : 1;
        e.motion.yrel = y - m_lastY;
        m_lastX = x;
        m_lastY = y;
        EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        if (frame)
            tick();
    }

    void leftButton(bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = windowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void press()
    {
        leftButton(true);
        tick();
    }
    void release()
    {
        leftButton(false);
        tick();
    }

    // What the callbacks wrote since the last call.
    static tLines takeCalls()
    {
        tLines calls;
        calls.swap(widgetJournal());
        return calls;
    }

    // "click" and "hover" for the sounds played since the last call.
    tLines takeSounds()
    {
        tLines sounds;
        for (const std::string& line : m_soundJournal) {
            if (line.rfind("play ", 0) != 0)
                continue;
            const int32_t sample = std::stoi(line.substr(5));
            sounds.push_back(sample == kClickSample ? "click" : sample == kHoverSample ? "hover" : line);
        }
        m_soundJournal.clear();
        return sounds;
    }

    const Vector2& cursor() const { return *m_core->getCursorPosition(); }

    int m_lastX = 0;
    int m_lastY = 0;
    tLines m_soundJournal;
    std::unique_ptr<Engine::cSoundManager> m_sounds;
    std::unique_ptr<Engine::cInputManager> m_input;
    std::unique_ptr<Engine::cTimer> m_timer;
    std::unique_ptr<Engine::cCore> m_core;
};

} // namespace rwtest
