// What the information panels ask of the level: the player's resource
// totals as last counted and the number of the player's men. The level
// (cLevel) answers while it lives, the one made last; with no level a
// panel compares its records with themselves, so nothing shows as lacking.
#pragma once

#include "engine/core/serviceHooks.h"
#include "game/level/graph/resources.h"

#include <cstdint>

class iLevelTotals : public Engine::cServiceHook<iLevelTotals> {
public:
    // The totals as last counted; nothing is counted again.
    virtual sResources getGlobalResources() const = 0;
    virtual int32_t getMenCount() const = 0;

protected:
    virtual ~iLevelTotals() = default;
};

// Null while no level lives.
inline iLevelTotals* getLevelTotals()
{
    return iLevelTotals::get();
}
