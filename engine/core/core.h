// The core: the engine service that runs one frame.
//
// The message loop calls tick() whenever no window message waits (while
// minimised, once a wait in the pump runs out: see cApplication::run). A tick
// steps the network, reads the cursor, steps the frame timer (the only place
// an active tick waits), polls input, lets the views update and fade unless
// the window is inactive, advances the countdowns, measures the frame rate,
// draws when the timer says so and finally deletes the views queued for
// destruction, so that no walk of this frame meets a deleted view. While the
// window is minimised (suspended) a tick only steps the network and deletes
// those views: time stands still, and the first tick after the restore
// clamps the pause to the longest frame.
//
// The window procedure sets the two flags. The core also binds Print Screen
// to a screenshot and ends the program on quit().
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/core/singleton.h"

#include <cstdint>

namespace Engine {

class cControl;

class cCore : public cSingleton<cCore> {
public:
    using tFrameCallback = void (*)();

    // Binds the Alt keys and Print Screen on the input manager, when there is one.
    cCore();
    virtual ~cCore();

    virtual void setInactive(bool inactive) { m_inactive = inactive; }
    virtual bool isInactive() const { return m_inactive; }
    virtual void tick();
    // The cursor in design coordinates, as of the last active tick.
    virtual const Vector2* getCursorPosition() const { return &m_cursor; }
    // Closes the application's window; the loop ends after the current tick.
    virtual void quit();
    // Called once per active tick after the countdowns; null for none.
    virtual void setFrameCallback(tFrameCallback callback) { m_frameCallback = callback; }
    virtual void setSuspended(bool suspended) { m_suspended = suspended; }
    virtual bool isSuspended() const { return m_suspended; }
    // Called at the very end of every tick, after the views queued for
    // destruction are gone (debug checks of what must not outlive them);
    // null for none.
    void setTickEndCallback(tFrameCallback callback) { m_tickEndCallback = callback; }

    // Frames per second of active ticks, measured every 0.2 s; read by the
    // render device's statistics.
    float getFps() const { return m_fps; }

    // The draw function of the tick's draw walk: the control's mesh, or its
    // sprites with the texture of its visual state, into the render device
    // when there is one. Defined with the controls (engine/ui), which the
    // core does not see.
    static void drawControl(cControl* control);

    // The Print Screen handler (on release): "screenshot.jpg" in the common
    // folder, over the last one.
    static void onPrintScreen(void* context);

private:
    void updateCursorPosition();
    void measureFps();
    void draw();

    float m_fps = 0;
    tFrameCallback m_frameCallback = nullptr;
    tFrameCallback m_tickEndCallback = nullptr;
    bool m_inactive = false;
    bool m_suspended = false;
    Vector2 m_cursor;
    float m_lastFpsTime = 0;
    uint32_t m_frames = 0;
};

inline cCore* getCore() { return cCore::getInstance(); }

} // namespace Engine
