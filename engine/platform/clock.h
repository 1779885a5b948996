// Stands in for the multimedia timer and the sleep calls: a millisecond
// clock, a sleep and a yield. The frame timer takes one by reference so that
// tests drive time by hand instead of sleeping.
#pragma once

#include <cstdint>

namespace Engine::platform {

class iClock {
public:
    virtual ~iClock() = default;
    // Milliseconds since an arbitrary start; wraps at 2^32 like the original.
    virtual uint32_t nowMs() = 0;
    virtual void sleepMs(uint32_t ms) = 0;
    // Gives up the rest of the time slice.
    virtual void yield() = 0;
};

// The steady clock of the running program.
iClock& systemClock();

} // namespace Engine::platform
