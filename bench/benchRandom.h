// The benchmarks' own generator: a 64-bit linear congruential one, so that
// generated levels are the same in every run and on every machine, and the
// game's one generator is left to the game.
#pragma once

#include <cstdint>

class cLcg {
public:
    explicit cLcg(uint64_t seed) : m_state(seed) {}
    uint32_t next()
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(m_state >> 33);
    }
    uint32_t below(uint32_t n) { return next() % n; }
    float unit() { return static_cast<float>(next() % 10000) / 10000.0f; }

private:
    uint64_t m_state;
};
