// What entered and what left the level's cargo: the goods and money that
// mills and trades make, and what the level takes out of its stores and
// men's hands for good (a price delivered into a unit or a charge, a man's
// cost, a theft carried home, a building's stock lost with it). Between two
// moments the cargo held in the storages, their locks and the men's hands
// changes by exactly produced minus consumed; every other move of cargo is
// from one of those places to another.
//
// Counted from the level's start; a new level or a restored one starts
// again from zero, with a new epoch.
#pragma once

#include "game/level/graph/resources.h"

#include <cstddef>
#include <cstdint>

class cCargoFlow {
public:
    void produced(int32_t kind, int32_t n) { add(m_produced, kind, n); }
    void consumed(int32_t kind, int32_t n) { add(m_consumed, kind, n); }
    void produced(const sResources& cargo)
    {
        for (int32_t k = 0; k < kCargoTypeCount; ++k)
            produced(k, cargo.amounts[static_cast<std::size_t>(k)]);
    }
    void consumed(const sResources& cargo)
    {
        for (int32_t k = 0; k < kCargoTypeCount; ++k)
            consumed(k, cargo.amounts[static_cast<std::size_t>(k)]);
    }

    const sResources& getProduced() const { return m_produced; }
    const sResources& getConsumed() const { return m_consumed; }
    // Changes whenever the counts start again.
    uint32_t getEpoch() const { return m_epoch; }
    void reset()
    {
        m_produced.clear();
        m_consumed.clear();
        ++m_epoch;
    }

private:
    static void add(sResources& to, int32_t kind, int32_t n)
    {
        if (kind >= 0 && kind < kCargoTypeCount && n > 0)
            to.amounts[static_cast<std::size_t>(kind)] += n;
    }

    sResources m_produced;
    sResources m_consumed;
    uint32_t m_epoch = 0;
};
