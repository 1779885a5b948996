#include "engine/core/core.h"

#include "engine/core/application.h"
#include "engine/core/coreCountdown.h"
#include "engine/core/netManager.h"
#include "engine/core/serviceHooks.h"
#include "engine/core/timer.h"
#include "engine/core/windowProc.h"
#include "engine/platform/window.h"

#include <array>

namespace Engine {

namespace {

// The Alt keys are bound to handlers that do nothing, so that they are
// claimed by the engine; the other listeners of these codes still run.
void onAltDown(void*) {}
void onAltUp(void*) {}

// Key codes: a key that goes down is its scan code + 256, one that comes up
// its scan code.
struct sKeyBinding {
    uint32_t code;
    tInputListener listener;
};
constexpr uint32_t keyLeftAlt = 56;
constexpr uint32_t keyRightAlt = 184;
constexpr uint32_t keyPrintScreen = 183;
constexpr uint32_t keyPressed = 256;
constexpr std::array keyBindings{
    sKeyBinding{keyPressed + keyLeftAlt, onAltDown},
    sKeyBinding{keyPressed + keyRightAlt, onAltDown},
    sKeyBinding{keyLeftAlt, onAltUp},
    sKeyBinding{keyRightAlt, onAltUp},
    sKeyBinding{keyPrintScreen, cCore::onPrintScreen},
};

constexpr float fpsInterval = 0.2f;

} // namespace

cCore::cCore()
{
    if (iCoreInput* input = iCoreInput::get())
        for (const sKeyBinding& b : keyBindings)
            input->addEventListener(b.code, b.listener, nullptr);
}

cCore::~cCore()
{
    if (iCoreInput* input = iCoreInput::get())
        for (const sKeyBinding& b : keyBindings)
            input->removeEventListener(b.code, b.listener, nullptr);
}

void cCore::onPrintScreen(void*)
{
    if (iCoreRenderDevice* device = iCoreRenderDevice::get())
        device->saveScreenshot(L"screenshot.jpg", 0, 0, 0, 0);
}

void cCore::quit()
{
    if (cApplicationBase* application = getApplication())
        windowProc({platform::eWindowMessage::close, 0, application->getWindow()});
}

void cCore::updateCursorPosition()
{
    iCoreRenderDevice* device = iCoreRenderDevice::get();
    float window[4] = {0, 0, 0, 0};
    if (device)
        device->getWindowSize(window);
    // The input system's cursor, so that the cursor and the mouse's records
    // come from one place; the system's own without an input manager.
    int x = 0, y = 0;
    if (iCoreInput* input = iCoreInput::get())
        input->getCursorScreenPos(x, y);
    else
        platform::getCursorScreenPos(x, y);
    m_cursor = {static_cast<float>(x) - window[0], static_cast<float>(y) - window[1]};
    if (device)
        device->screenToView(m_cursor, m_cursor);
}

void cCore::measureFps()
{
    cTimer* timer = getTimer();
    if (!timer)
        return;
    const float now = timer->getTime();
    const float since = now - m_lastFpsTime;
    if (since > fpsInterval) {
        m_lastFpsTime = now;
        m_fps = static_cast<float>(m_frames) / since;
        m_frames = 0;
    }
}

void cCore::draw()
{
    cTimer* timer = getTimer();
    if (!timer || !timer->takeDrawFlag())
        return;
    iCoreRenderDevice* device = iCoreRenderDevice::get();
    if (!device)
        return;
    device->beginFrame();
    if (iCoreViews* views = iCoreViews::get())
        views->drawViews();
    device->endFrame();
}

// Services are looked up at each step: a listener or a view may end one.
void cCore::tick()
{
    if (cNetManager* net = getNetManager())
        net->tick();

    if (m_suspended) {
        if (iCoreViews* views = iCoreViews::get())
            views->destroyPendingViews();
        if (m_tickEndCallback)
            m_tickEndCallback();
        return;
    }

    updateCursorPosition();
    if (cTimer* timer = getTimer())
        timer->step();
    if (iCoreInput* input = iCoreInput::get())
        input->poll();

    // An inactive window keeps drawing at the timer's pace, but nothing moves.
    if (!m_inactive) {
        ++m_frames;
        if (iCoreViews* views = iCoreViews::get()) {
            // While a view fades every other view stands still.
            if (!views->isFading()) {
                views->runAbsoluteUpdates();
                views->runUpdates();
            }
        }
        if (iCoreViews* views = iCoreViews::get())
            views->stepFades();
        cCountdown::advanceAll();
        if (m_frameCallback)
            m_frameCallback();
    }

    measureFps();
    draw();

    if (iCoreViews* views = iCoreViews::get())
        views->destroyPendingViews();
    if (m_tickEndCallback)
        m_tickEndCallback();
}

} // namespace Engine
