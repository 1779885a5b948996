// One award of the player: whether it is won, whether its presentation ran
// to its end (only then does the awards screen show it as won), and, for
// the awards won by a count, the counter and its goal. The sixteen records
// live in the award manager, record i holding award i, and go into the
// save file in id order.
#pragma once

#include "game/shell/saveFile.h"

#include <cstdint>

// What wins each award: 0 to 7 are given by the objects at once, the rest by
// the manager when their counter meets their condition.
enum class eAwardId : int32_t {
    FoodMill = 0,
    WoodMill = 1,
    StoneMill = 2,
    IronMill = 3,
    Warehouse = 4,
    Idol = 5,
    PlayerCatapult = 6,
    LastBridge = 7,
    GoldenCampaign = 8,
    NoShopDeal = 9,
    NoPortDeal = 10,
    FewMen = 11,
    NoEnemySuccess = 12,
    ServedShips = 13,
    ServedShipsLong = 14,
    EveryAward = 15,
};

struct sAward {
    using tCondition = bool (*)(const sAward& award);

    // -1 in a record that was never reset.
    int32_t id = -1;
    // None for the awards that only the objects give.
    tCondition condition = nullptr;
    int32_t given = 0;
    int32_t shown = 0;
    int32_t value = 0;
    int32_t target = 0;

    static bool isValueOne(const sAward& award) { return award.value == 1; }
    static bool isValueAtTarget(const sAward& award) { return award.value == award.target; }

    void setValue(int32_t v) { value = v; }
    void setTarget(int32_t t) { target = t; }
    bool isGiven() const { return given != 0; }
    void setGiven(bool on) { given = on ? 1 : 0; }
    bool isShown() const { return shown != 0; }
    void setShown(bool on) { shown = on ? 1 : 0; }
    // The condition holds (false without one).
    bool isDue() const { return condition && condition(*this); }
};

// The condition of each award, by id.
sAward::tCondition awardCondition(int32_t id);

inline bool isAwardId(int32_t id)
{
    return id >= 0 && id < kAwardCount;
}
