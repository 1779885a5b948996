// The engine as the program makes it, headless, for tests of what sits on
// the engine (screens, widgets, the game): the application with every
// service in the program's order (file system over the test's data folder
// or a copy of the built sample data, the common folder in the test's
// XDG_DATA_HOME, the render device on SDL's offscreen OpenGL, OpenAL's
// null sound device, the timer on the manual clock, the core, the view
// manager), with two things put beneath the engine's own seams:
//  - the input system under the input manager is a scripted one
//    (scriptedInput.h): the test moves the mouse, presses buttons and keys
//    and types, and the manager reads it as it reads SDL, cursor included;
//    characters and key-downs go through the window procedure as the
//    message pump delivers them. Nothing crosses the platform seam.
//  - the clock is the test's: a tick advances it by exactly the frame
//    asked for, and runs the core's tick (input, updates, fades, countdowns,
//    drawing, the destruction queue) after the waiting window messages.
// tick() draws; the waits (advance, tickUntil) draw one frame in
// kWaitDrawEvery, as the program leaves frames undrawn when it loops faster
// than it draws, and leave the state they reached drawn. Either way a
// screenshot shows the state after the last tick.
//
// Everything the stack records lives in the fixture; a test derives from it
// (or a fixture of its own that adds a level, a screen, ...) and calls
// startEngine() once its data files are written.
#pragma once

#include "engine/core/application.h"
#include "engine/core/applicationDesc.h"
#include "engine/core/mathTypes.h"
#include "engine/media/renderDevice.h"
#include "engine/platform/audio.h"
#include "tests/support/engineTest.h"
#include "tests/support/picture.h"
#include "tests/support/scriptedInput.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace rwtest {

struct StackOptions {
    // A folder to copy into the data folder first (the built sample data,
    // RW_GAME_DATA); empty: the data folder as the test wrote it, with a
    // plain constants and settings file added where the test wrote none.
    std::filesystem::path dataFrom{};
    // The sound manager's device; null: the real one on OpenAL's null
    // driver. Tests that must know what was played give a recording one.
    std::function<std::unique_ptr<Engine::platform::iSoundDevice>()> soundDevice{};
};

class EngineStack : public EngineTest {
protected:
    // A frame at the program's usual pace.
    static constexpr uint32_t kFrameMs = 20;
    // Of a wait's ticks, one in this many is drawn: drawing is most of a
    // headless tick's cost, and the engine runs alike drawn or not.
    static constexpr int kWaitDrawEvery = 8;

    void TearDown() override;

    // Makes the application with its services, puts the window in the
    // foreground and the cursor at the window's top left.
    void startEngine(const StackOptions& options = {});
    // Deletes the application, the views queued for destruction first.
    void stopEngine();
    bool engineStarted() const { return m_app != nullptr; }

    // One pass of the program's loop: the waiting window messages, then a
    // core tick with a frame of `ms` milliseconds. Frames shorter than the
    // constants' 1/MaxFps (5 ms by default) are stretched by the timer.
    void tick(uint32_t ms = kFrameMs);
    // The same tick with the frame left undrawn, as the program leaves
    // frames undrawn when it loops faster than it draws: for long waits
    // that nobody looks at. The next tick() draws again.
    void tickUndrawn(uint32_t ms = kFrameMs);
    // A tick, drawn or left undrawn.
    void runTick(uint32_t ms, bool draw);
    // Ticks of kFrameMs until `ms` have passed, the last one shorter and
    // drawn.
    void advance(uint32_t ms);
    // Ticks of `ms` until `done` holds, `most` of them at the most;
    // whether it held. When the last tick was left undrawn, the views are
    // drawn as they stand after it.
    bool tickUntil(const std::function<bool()>& done, int most = 1000, uint32_t ms = kFrameMs);
    // The frames the render devices of this test program have drawn so far.
    static uint64_t framesDrawn();
    // The views into a frame of their own as they stand, without a tick;
    // nothing while the core is suspended, as it then draws nothing.
    void drawAsTheyStand();

    // The mouse, in pixels of the window's drawing area: the cursor moves
    // there and the mouse reports the movement (a movement of at least one
    // pixel, as a real mouse reports one). Buttons: 0 left, 1 right, 2 middle.
    void moveMouse(int x, int y);
    void mouseDown(uint32_t button = 0);
    void mouseUp(uint32_t button = 0);
    void wheel(int32_t notches);
    // The pointer to the point, then a press and a release of the left
    // button, a tick after each step.
    void clickAt(const Vector2& at);
    // Keys by their scan code (engine/platform/inputKeys.h).
    void keyDown(uint8_t scanCode);
    void keyUp(uint8_t scanCode);
    // A press and a release of the key, a tick after each.
    void key(uint8_t scanCode);
    // Characters as the window procedure hands them on (Backspace 8,
    // Tab 9, Return 13 and Escape 27 included), and virtual-key downs.
    void typeText(const std::wstring& text);
    void virtualKeyDown(uint32_t virtualKey);
    // The script beneath the input manager, for what the calls above leave out.
    InputScript& inputScript() { return m_input; }

    // The back buffer under a design-space rectangle as the last tick drew
    // it (all zero: the whole design area).
    Picture screenshot(float x0 = 0, float y0 = 0, float x1 = 0, float y1 = 0);

    Engine::cApplication& application() { return *m_app; }
    // The application's render device; null before startEngine.
    static Engine::cRenderDevice* renderDevice();

private:
    void pushMouse(uint32_t offset, uint32_t data);

    StackOptions m_options;
    InputScript m_input;
    Engine::cApplicationDesc m_desc{"Data", nullptr, nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<Engine::cApplication> m_app;
    int m_mouseX = 0;
    int m_mouseY = 0;
};

} // namespace rwtest
