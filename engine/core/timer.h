// Measures time for the whole program and paces the main loop.
//
// Once per core tick step() measures the pass, sleeps so that no pass is
// shorter than 1/MaxFps, clamps the frame time to 1/MinFps (a slow machine
// slows the game down instead of making it jump) and decides whether this
// pass draws a frame: about min(MaxFps, 60) frames a second when the loop
// is faster, every pass when it is slower, and always after a late pass.
//
// Time is kept as whole milliseconds and turned into float seconds only on
// the way out, so hours of play never round small intervals away.
#pragma once

#include "engine/core/singleton.h"
#include "engine/platform/clock.h"

#include <cstdint>

namespace Engine {

class cTimer : public cSingleton<cTimer> {
public:
    // minFps and maxFps are the constants "Time"/"MinFps" and "Time"/"MaxFps".
    // A rate that is not a finite number above 0 would freeze the loop or
    // give negative frame times: it is taken as its default (15, 200).
    explicit cTimer(platform::iClock& clock, float minFps = 15.0f, float maxFps = 200.0f);
    virtual ~cTimer();

    virtual void step();
    // A step whose frame times are zero, and the next step's as well.
    virtual void reset();

    // Seconds of the last frame, scaled: what every per-frame update uses.
    virtual float getFrameTime() const { return m_frameTime; }
    virtual float getRawFrameTime() const { return m_rawFrameTime; }
    virtual float getTimeScale() const { return m_timeScale; }
    // Applies from the next step.
    virtual void setTimeScale(float scale) { m_timeScale = scale; }
    virtual float getMinFps() const { return m_minFps; }
    // A rate that is not a finite number above 0 is ignored.
    virtual void setMinFps(float fps);
    virtual float getLoopFps() const { return m_loopFps; }
    // Seconds since the timer was created, unscaled.
    virtual float getTime() const { return static_cast<float>(m_timeMs * 0.001); }
    // Returns whether this pass draws, and clears it.
    virtual bool takeDrawFlag();
    virtual bool exchangeDrawFlag(bool flag);

private:
    // Advances m_timeMs by the time since the last reading.
    void measureInterval();

    platform::iClock& m_clock;
    uint32_t m_lastMs = 0;
    bool m_reset = false;
    uint64_t m_timeMs = 0;
    float m_timeScale = 1.0f;
    float m_rawFrameTime = 0;
    float m_frameTime = 0;
    float m_minFrameTime = 0;
    float m_maxFrameTime = 0;
    float m_minFps = 15.0f;
    float m_maxFps = 200.0f;
    float m_loopFps = 0;
    uint32_t m_loopCount = 0;
    uint64_t m_lastLoopFpsTime = 0;
    bool m_drawFlag = true;
    float m_drawAccumulator = 0;
    float m_drawRate = 0;
};

inline cTimer* getTimer() { return cTimer::getInstance(); }

// The time the frame being stepped stands for, in seconds, with the game's
// speed applied; none before a timer exists, so that code stepped outside
// the main loop (a test, a tool) moves nothing rather than crashing.
inline float scaledFrameTime()
{
    const cTimer* timer = getTimer();
    return timer ? timer->getFrameTime() : 0.0f;
}

} // namespace Engine
