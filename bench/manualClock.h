// The clock the benchmarks give the engine in place of the wall clock: it
// stands still until the benchmark moves it (or the engine sleeps on it),
// so that a frame stands for the same time however long it took to run.
#pragma once

#include "engine/platform/clock.h"

#include <cstdint>

class cManualClock final : public Engine::platform::iClock {
public:
    uint32_t nowMs() override { return now; }
    void sleepMs(uint32_t ms) override { now += ms; }
    void yield() override {}
    uint32_t now = 1000;
};
