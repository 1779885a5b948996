/*
 * Holds the functions that create the goals buildings order, as plain pointers that are null until
 * a setter runs. Upgrade orders go through make functions, which throw a std::string when nothing
 * is set; mill orders are handed the raw pointer, so the null test is left to the caller.
 */
#include "game/buildings/buildingGoals.h"

#include <string>

namespace {

tBuildingGoalMaker g_delivery = nullptr;
tBuildingGoalMaker g_upgrade = nullptr;

} // namespace

void setDeliveryGoalMaker(tBuildingGoalMaker maker)
{
    g_delivery = maker;
}

void setUpgradeGoalMaker(tBuildingGoalMaker maker)
{
    g_upgrade = maker;
}

bool hasBuildingGoalMakers()
{
    // Needs both, so after a true neither make function can throw for want of a maker.
    return g_delivery && g_upgrade;
}

iGoal* makeDeliveryGoal()
{
    if (!g_delivery)
        throw std::string("makeDeliveryGoal(): the program makes no delivery goals");
    return g_delivery();
}

iGoal* makeUpgradeGoal()
{
    if (!g_upgrade)
        throw std::string("makeUpgradeGoal(): the program makes no upgrade goals");
    return g_upgrade();
}

namespace {

tMillGoalMaker g_mine = nullptr;
tMillGoalMaker g_load = nullptr;
tMoveInsideMillStarter g_moveInside = nullptr;

} // namespace

void setMineGoalMaker(tMillGoalMaker maker)
{
    g_mine = maker;
}

void setLoadGoalMaker(tMillGoalMaker maker)
{
    g_load = maker;
}

void setMoveInsideMillStarter(tMoveInsideMillStarter starter)
{
    g_moveInside = starter;
}

tMillGoalMaker getMineGoalMaker()
{
    return g_mine;
}

tMillGoalMaker getLoadGoalMaker()
{
    return g_load;
}

tMoveInsideMillStarter getMoveInsideMillStarter()
{
    return g_moveInside;
}
