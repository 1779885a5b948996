/*
 * Turns clock readings into frame times, a measured loop rate and a draw flag. Each step() reads
 * the clock twice, before and after its wait, and both readings add to m_timeMs, so the difference
 * from startMs spans the whole pass. The draw flag stays set until a caller takes or exchanges it.
 */
#include "engine/core/timer.h"

#include <cmath>

namespace Engine {

namespace {

constexpr float defaultMinFps = 15.0f;
constexpr float defaultMaxFps = 200.0f;

// A rate whose frame time (its inverse) is a finite time above 0.
bool usableFps(float fps)
{
    // The last test rejects tiny rates: 1e-39 is above 0, but its inverse overflows to infinity.
    return std::isfinite(fps) && fps > 0 && std::isfinite(1.0f / fps);
}

} // namespace

cTimer::cTimer(platform::iClock& clock, float minFps, float maxFps)
    : m_clock(clock), m_minFps(usableFps(minFps) ? minFps : defaultMinFps),
      m_maxFps(usableFps(maxFps) ? maxFps : defaultMaxFps)
{
    m_minFrameTime = 1.0f / m_maxFps;
    m_maxFrameTime = 1.0f / m_minFps;
    m_drawRate = m_maxFps <= 60.0f ? m_maxFps : 60.0f;
    // Without this starting point the first interval would be the clock's whole reading.
    m_lastMs = m_clock.nowMs();
}

cTimer::~cTimer() = default;

void cTimer::measureInterval()
{
    const uint32_t now = m_clock.nowMs();
    // A clock that went back (or wrapped) counts as one millisecond.
    const uint32_t interval = now < m_lastMs ? 1u : now - m_lastMs;
    m_lastMs = now;
    m_timeMs += interval;
}

void cTimer::step()
{
    const uint64_t startMs = m_timeMs;
    measureInterval();

    const float sinceLoopFps = static_cast<float>((m_timeMs - m_lastLoopFpsTime) * 0.001);
    if (sinceLoopFps > 0.1f) {
        m_loopFps = static_cast<float>(m_loopCount) / sinceLoopFps;
        m_loopCount = 0;
        m_lastLoopFpsTime = m_timeMs;
    } else {
        ++m_loopCount;
    }

    if (m_loopFps > 0) {
        // At a draw rate of 60 and 200 loops a second each pass adds 0.3, so the fourth reaches
        // 1.2, draws and keeps 0.2.
        m_drawAccumulator += m_drawRate / m_loopFps;
        if (m_drawAccumulator >= 1.0f) {
            m_drawFlag = true;
            m_drawAccumulator -= 1.0f;
            // At most one owed frame carries over.
            if (m_drawAccumulator > 1.0f)
                m_drawAccumulator = 0;
        }
    }

    const float elapsed = static_cast<float>((m_timeMs - startMs) * 0.001);
    if (m_minFrameTime > elapsed)
        m_clock.sleepMs(static_cast<uint32_t>((m_minFrameTime - elapsed) * 1000.0f));
    else
        m_clock.yield();

    measureInterval();
    m_rawFrameTime = static_cast<float>((m_timeMs - startMs) * 0.001);

    // With MinFps 15 a 200 ms pass counts as about 67 ms, while m_timeMs keeps all 200.
    if (m_rawFrameTime > m_maxFrameTime) {
        m_rawFrameTime = m_maxFrameTime;
        m_drawFlag = true;
    }
    if (m_rawFrameTime == 0)
        m_rawFrameTime = 0.000001f;
    m_frameTime = m_timeScale * m_rawFrameTime;

    if (m_reset) {
        m_rawFrameTime = 0;
        m_frameTime = 0;
        m_reset = false;
    }
}

void cTimer::reset()
{
    step();
    m_rawFrameTime = 0;
    m_frameTime = 0;
    // Set after step(), which would otherwise clear it and leave the next step's times unzeroed.
    m_reset = true;
}

void cTimer::setMinFps(float fps)
{
    if (!usableFps(fps))
        return;
    m_minFps = fps;
    m_maxFrameTime = 1.0f / fps;
}

bool cTimer::takeDrawFlag()
{
    const bool flag = m_drawFlag;
    m_drawFlag = false;
    return flag;
}

bool cTimer::exchangeDrawFlag(bool flag)
{
    const bool previous = m_drawFlag;
    m_drawFlag = flag;
    return previous;
}

} // namespace Engine
