// The upgrade plans that the shops sell and that building levels need,
// numbered 1 to 33. Each kind of building has a group of consecutive ids in
// the order of the levels they open: the plan for level n is the group's
// first id + n - 1. How many of a plan the player holds is the profile int
// "Product" followed by its id.
#pragma once

#include <cstdint>

enum class eUpgradePlanId : int32_t {
    None = -1,
    // The first plan of each group: five levels each, the catapult's three.
    StoneMill = 1,
    IronMill = 6,
    WoodMill = 11,
    FoodMill = 16,
    Warehouse = 21,
    Idol = 26,
    PlayerCatapult = 31,
};

inline constexpr int32_t kLastUpgradePlan = 33;

// The plan that reaching the level needs, in the group of `levels` plans
// that starts at `first`; -1 (none) for a level outside 1 to `levels`.
constexpr int32_t upgradePlanFor(eUpgradePlanId first, int32_t level, int32_t levels)
{
    if (first == eUpgradePlanId::None || level < 1 || level > levels)
        return static_cast<int32_t>(eUpgradePlanId::None);
    return static_cast<int32_t>(first) + level - 1;
}
