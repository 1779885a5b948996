// The steady clock, the sleep and the yield of the running program.
#include "engine/platform/clock.h"

#include <chrono>
#include <thread>

namespace Engine::platform {

namespace {

class cSteadyClock final : public iClock {
public:
    uint32_t nowMs() override
    {
        using namespace std::chrono;
        const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
        return static_cast<uint32_t>(ms);
    }
    // nanosleep already sleeps to the millisecond that the frame timer
    // needs, so no timer period needs to be requested.
    void sleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    void yield() override { std::this_thread::yield(); }
};

} // namespace

iClock& systemClock()
{
    static cSteadyClock clock;
    return clock;
}

} // namespace Engine::platform
