/*
 * Turns a window message into calls on the engine services through a lookup table. windowProc
 * takes the first row that fits the message and hands the row's actions, in order, to perform,
 * which carries out one at a time. Nothing is remembered between messages: the services are looked
 * up again for each action. restore sends a command back through windowProc, so the table also
 * decides what a restore does to the core.
 */
#include "engine/core/windowProc.h"

#include "engine/core/application.h"
#include "engine/core/constants.h"
#include "engine/core/core.h"
#include "engine/core/serviceHooks.h"
#include "engine/core/settings.h"
#include "engine/platform/system.h"

#include <array>
#include <cstdint>

namespace Engine {

namespace {

using platform::eWindowMessage;

// none has to stay the first value: a row that lists fewer than four actions leaves the rest of
// its array zero, and zero must mean "do nothing".
enum class eAction {
    none,
    closeWindow,
    inputAcquire,
    inputUnacquire,
    coreInactive,
    coreActive,
    coreSuspend,
    coreResume,
    soundPause,
    soundResume,
    queueKeyDown,
    queueChar,
    toggleFullscreen,
    maximize,
    restoreOrRaise,
};

// A row with this value fits whatever parameter the message carries, so no row can ask for the
// parameter UINT32_MAX itself.
constexpr uint32_t anyParam = UINT32_MAX;

// Actions run from left to right. The two rows for an activated window fill all four places, so a
// fifth action needs a larger array.
struct sRow {
    eWindowMessage message;
    uint32_t param;
    std::array<eAction, 4> actions;
};

using enum eAction;
// The first row that matches the message and its parameter applies; a
// message without a row does nothing.
constexpr std::array table{
    // Closing destroys the window, and its destruction ends the loop.
    sRow{eWindowMessage::close, anyParam, {closeWindow}},
    sRow{eWindowMessage::activate, platform::activationInactive, {inputUnacquire, coreInactive, soundPause}},
    sRow{eWindowMessage::activate, platform::activationActive, {inputAcquire, coreActive, soundResume, coreResume}},
    sRow{eWindowMessage::activate, platform::activationClickActive, {inputAcquire, coreActive, soundResume, coreResume}},
    sRow{eWindowMessage::keyDown, anyParam, {queueKeyDown}},
    sRow{eWindowMessage::character, anyParam, {queueChar}},
    // Alt+Enter.
    sRow{eWindowMessage::sysKeyDown, platform::vkReturn, {toggleFullscreen}},
    sRow{eWindowMessage::sysCommand, platform::sysCommandRestore, {coreResume}},
    sRow{eWindowMessage::sysCommand, platform::sysCommandMinimize, {coreSuspend, soundPause}},
    // The maximise button is a way into full screen.
    sRow{eWindowMessage::sysCommand, platform::sysCommandMaximize, {maximize}},
    // Another start of the program: restore the window when it is
    // minimised, otherwise bring it to the front.
    sRow{eWindowMessage::activationRequest, anyParam, {restoreOrRaise}},
};

// Sends the window the restore command and restores it.
void restore(platform::tWindowHandle window)
{
    // Goes first, so that the core has left its suspended state by the time the window is
    // restored. The row it reaches holds only coreResume, so the call cannot lead back here.
    windowProc({eWindowMessage::sysCommand, platform::sysCommandRestore, window});
    platform::restoreWindow(window);
}

void perform(eAction action, const platform::sWindowMessage& m)
{
    cCore* core = getCore();
    iCoreInput* input = iCoreInput::get();
    iCoreSound* sound = iCoreSound::get();
    switch (action) {
    case none:
        break;
    case closeWindow:
        platform::hideWindow(m.window);
        platform::postQuit();
        break;
    case inputAcquire:
        if (input)
            input->acquire();
        break;
    case inputUnacquire:
        if (input)
            input->unacquire();
        break;
    case coreInactive:
        if (core)
            core->setInactive(true);
        break;
    case coreActive:
        if (core)
            core->setInactive(false);
        break;
    case coreSuspend:
        if (core)
            core->setSuspended(true);
        break;
    case coreResume:
        if (core)
            core->setSuspended(false);
        break;
    case soundPause:
        if (sound)
            sound->setPaused(true);
        break;
    case soundResume:
        if (sound)
            sound->setPaused(false);
        break;
    case queueKeyDown:
        if (input)
            input->queueKeyDown(m.param);
        break;
    case queueChar:
        if (input)
            input->queueChar(static_cast<wchar_t>(m.param));
        break;
    case toggleFullscreen:
        if (cApplicationBase* application = getApplication())
            application->toggleFullscreen();
        break;
    case maximize:
        // Restoring a minimised window already resumes the core through the table. The calls below
        // cover a window that was not minimised, and they resume the sound, which the minimise row
        // pauses and the restore row leaves alone.
        if (platform::isWindowMinimized(m.window))
            restore(m.window);
        if (core)
            core->setSuspended(false);
        if (sound)
            sound->setPaused(false);
        // The maximise button is a way into full screen, where the
        // configuration allows it.
        if (cSettings* settings = getSettings(); settings && iCoreRenderDevice::get()) {
            // Without constants this stays false, so only an explicit setting keeps the game in
            // its window.
            bool onlyWindowed = false;
            bool fullscreen = false;
            if (cConstants* constants = getConstants())
                constants->getBool("graphics", "only_windowed", onlyWindowed);
            settings->getBool("graphics", "fullscreen", fullscreen);
            // When the setting already says full screen, no second mode change is requested.
            if (!onlyWindowed && !fullscreen) {
                settings->setBool("graphics", "fullscreen", true);
                iCoreRenderDevice::get()->requestModeChange(true);
            }
        }
        break;
    case restoreOrRaise:
        if (platform::isWindowMinimized(m.window))
            restore(m.window);
        else
            platform::raiseWindow(m.window);
        break;
    }
}

} // namespace

void windowProc(const platform::sWindowMessage& message)
{
    for (const sRow& row : table) {
        // A message that matches but carries another parameter moves on to the next row: an
        // activation by click passes the inactive and active rows before it finds its own.
        if (row.message != message.message || (row.param != anyParam && row.param != message.param))
            continue;
        for (eAction action : row.actions)
            perform(action, message);
        // Later rows are not looked at after a match. A row with anyParam must therefore stand
        // below the rows that name a parameter for the same message, or it would hide them.
        return;
    }
}

} // namespace Engine
