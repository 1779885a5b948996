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
