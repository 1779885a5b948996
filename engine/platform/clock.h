// The clock: milliseconds, a sleep and a yield. The frame timer takes one
// by reference so that tests drive time by hand instead of sleeping.
#pragma once

#include <cstdint>

namespace Engine::platform {

class iClock {
public:
    virtual ~iClock() = default;
    // Milliseconds since an arbitrary start, in 32 bits: the count wraps at
    // 2^32 (after about 49.7 days), so callers measure by the unsigned
    // difference of two readings, and the frame timer takes a reading below
    // the last one for a wrap.
    virtual uint32_t nowMs() = 0;
    virtual void sleepMs(uint32_t ms) = 0;
    // Gives up the rest of the time slice.
    virtual void yield() = 0;
};

// The steady clock of the running program.
iClock& systemClock();

} // namespace Engine::platform
