// Countdown timers walked by the core tick: each adds the scaled frame time
// of every active tick and calls its callback once when its duration is
// reached; it is then deleted. The engine keeps the running ones in one set,
// in the order they were started, and owns them.
#pragma once

#include <cstddef>

namespace Engine {

class cCountdown {
public:
    using tCallback = void (*)(void* context);

    // Starts a countdown of `duration` seconds; the callback may be null.
    static cCountdown* start(float duration, tCallback callback, void* context);
    // Takes the countdown out of the set and deletes it; it does not fire.
    // Safe from inside a callback, its own included.
    void remove();

    // The core's step: advances every running countdown by the timer's
    // scaled frame time, then deletes the ones that finished.
    static void advanceAll();
    static std::size_t runningCount();

    float getElapsed() const { return m_elapsed; }
    float getDuration() const { return m_duration; }

private:
    cCountdown(float duration, tCallback callback, void* context)
        : m_duration(duration), m_callback(callback), m_context(context)
    {
    }
    // Adds the frame time; fires and answers true once elapsed reaches the duration.
    bool advance(float frameTime);

    float m_elapsed = 0;
    float m_duration = 0;
    tCallback m_callback = nullptr;
    void* m_context = nullptr;
    bool m_finished = false;
};

} // namespace Engine
