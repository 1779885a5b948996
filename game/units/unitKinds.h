// The kinds of the men's world, all in one place: the task classes with
// the kind each answers, the goal classes with their type ids, and the
// goals an enemy's definition can name. Each table is locked to its enum,
// so a class added to one but not the other fails to build.
//
// The classes are declared here too, so that the men, the goals, the roads
// and the fences can name each other before each is built.
#pragma once

#include "game/level/taskDealer.h"

#include <array>
#include <cstdint>

// ---- Tasks -----------------------------------------------------------------

class cMoveTask;
class cManWalkTask;
class cEnemyWalkTask;
class cManWalkByEllipseTask;
class cManWalkToLoadingBay;
class cManBuildRoadTask;
class cEnemyDestroyRoad;
class cManUpgradeTask;
class cManBuildFence;
class cManWaitForUpgrade;
class cMoveInsideMill;
class cEnemyBringsFlag;
class cShipSailTask;
class cEnemyPrayTask;
class cPrayAndWaitToReturn;
class cEnemyBuildFence;

struct sTaskClassInfo {
    const char* name;
    // What getKind answers; Other for every task no other code tests.
    eTaskKind kind;
};

// Every task class of the game.
inline constexpr std::array<sTaskClassInfo, 16> kTaskClasses{{
    {"cMoveTask", eTaskKind::Other},
    {"cManWalkTask", eTaskKind::ManWalk},
    {"cEnemyWalkTask", eTaskKind::EnemyWalk},
    {"cManWalkByEllipseTask", eTaskKind::Other},
    {"cManWalkToLoadingBay", eTaskKind::Other},
    {"cManBuildRoadTask", eTaskKind::ManBuildRoad},
    {"cEnemyDestroyRoad", eTaskKind::EnemyDestroyRoad},
    {"cManUpgradeTask", eTaskKind::Other},
    {"cManBuildFence", eTaskKind::Other},
    {"cManWaitForUpgrade", eTaskKind::Other},
    {"cMoveInsideMill", eTaskKind::Other},
    {"cEnemyBringsFlag", eTaskKind::Other},
    {"cShipSailTask", eTaskKind::Other},
    {"cEnemyPrayTask", eTaskKind::Other},
    {"cPrayAndWaitToReturn", eTaskKind::Other},
    {"cEnemyBuildFence", eTaskKind::Other},
}};

// The kinds other code tests, by value.
static_assert(static_cast<int32_t>(eTaskKind::Other) == 0);
static_assert(static_cast<int32_t>(eTaskKind::ManWalk) == 1);
static_assert(static_cast<int32_t>(eTaskKind::EnemyWalk) == 2);
static_assert(static_cast<int32_t>(eTaskKind::EnemyDestroyRoad) == 3);
static_assert(static_cast<int32_t>(eTaskKind::ManBuildRoad) == 4);
static_assert(kTaskClasses[1].kind == eTaskKind::ManWalk && kTaskClasses[2].kind == eTaskKind::EnemyWalk
              && kTaskClasses[5].kind == eTaskKind::ManBuildRoad && kTaskClasses[6].kind == eTaskKind::EnemyDestroyRoad);

// Each special kind belongs to exactly one class.
constexpr int countTaskClassesOfKind(eTaskKind kind)
{
    int n = 0;
    for (const sTaskClassInfo& info : kTaskClasses)
        n += info.kind == kind ? 1 : 0;
    return n;
}
static_assert(countTaskClassesOfKind(eTaskKind::ManWalk) == 1 && countTaskClassesOfKind(eTaskKind::EnemyWalk) == 1
              && countTaskClassesOfKind(eTaskKind::EnemyDestroyRoad) == 1
              && countTaskClassesOfKind(eTaskKind::ManBuildRoad) == 1);

// ---- Goals -----------------------------------------------------------------

class cGoal;
class cBuildFenceGoal;
class cBuildRoadGoal;
class cDeliveryFenceGoal;
class cDeliveryGoal;
class cDeliveryMarketGoal;
class cDeliveryRoadGoal;
class cDestroyBuildingGoal;
class cDestroyRoadGoal;
class cEnemyBuildFenceGoal;
class cLoadGoal;
class cMarketGoal;
class cMineGoal;
class cPrayGoal;
class cStealResourcesGoal;
class cUpgradeGoal;
class cBuildBridgeRoadGoal;
class cDeliveryBridgeGoal;
class cEnemyGoal;

// The type id each goal class writes; the level compares it too (14 is the
// upgrade's work, whose transaction the assignment follows).
enum class eGoalType : int32_t {
    None = -1,
    BuildFence = 0,
    BuildRoad = 1,
    DeliveryFence = 2,
    Delivery = 3,
    DeliveryMarket = 4,
    DeliveryRoad = 5,
    DestroyBuilding = 6,
    DestroyRoad = 7,
    EnemyBuildFence = 8,
    Load = 9,
    Market = 10,
    Mine = 11,
    Pray = 12,
    StealResources = 13,
    Upgrade = 14,
    BuildBridgeRoad = 15,
    DeliveryBridge = 16,
};

inline constexpr int32_t kGoalTypeCount = 17;

struct sGoalTypeInfo {
    eGoalType type;
    const char* name;
    // The goal carries goods to a destination.
    bool delivery;
    // Cancelling it with a man cancels the rest of its order.
    bool ownsTransaction;
};

inline constexpr std::array<sGoalTypeInfo, kGoalTypeCount> kGoalTypes{{
    {eGoalType::BuildFence, "cBuildFenceGoal", false, false},
    {eGoalType::BuildRoad, "cBuildRoadGoal", false, false},
    {eGoalType::DeliveryFence, "cDeliveryFenceGoal", true, false},
    {eGoalType::Delivery, "cDeliveryGoal", true, false},
    {eGoalType::DeliveryMarket, "cDeliveryMarketGoal", true, false},
    {eGoalType::DeliveryRoad, "cDeliveryRoadGoal", true, false},
    {eGoalType::DestroyBuilding, "cDestroyBuildingGoal", false, false},
    {eGoalType::DestroyRoad, "cDestroyRoadGoal", false, false},
    {eGoalType::EnemyBuildFence, "cEnemyBuildFenceGoal", false, false},
    {eGoalType::Load, "cLoadGoal", false, true},
    {eGoalType::Market, "cMarketGoal", false, false},
    {eGoalType::Mine, "cMineGoal", false, true},
    {eGoalType::Pray, "cPrayGoal", false, false},
    {eGoalType::StealResources, "cStealResourcesGoal", false, false},
    {eGoalType::Upgrade, "cUpgradeGoal", false, false},
    {eGoalType::BuildBridgeRoad, "cBuildBridgeRoadGoal", false, false},
    {eGoalType::DeliveryBridge, "cDeliveryBridgeGoal", true, false},
}};

constexpr bool goalTypesInOrder()
{
    for (int32_t i = 0; i < kGoalTypeCount; ++i)
        if (static_cast<int32_t>(kGoalTypes[static_cast<std::size_t>(i)].type) != i)
            return false;
    return true;
}
static_assert(goalTypesInOrder(), "kGoalTypes is indexed by eGoalType");
static_assert(static_cast<int32_t>(eGoalType::Upgrade) == 14, "the level follows the upgrade's work by this id");
static_assert(static_cast<int32_t>(eGoalType::Load) == 9, "the level counts loading men by this id");

// The row of a type id, or null for one outside 0 to 16.
constexpr const sGoalTypeInfo* findGoalType(int32_t type)
{
    return type >= 0 && type < kGoalTypeCount ? &kGoalTypes[static_cast<std::size_t>(type)] : nullptr;
}

// ---- Enemies ---------------------------------------------------------------

class cMan;
class cFriendMan;
class cEnemyMan;

// What an enemy's definition ("goal_type") makes of him; -1 and 5 make
// nothing.
enum class eEnemyGoalType : int32_t {
    None = -1,
    DestroyRoad = 0,
    DestroyBuilding = 1,
    StealResources = 2,
    BuildFence = 3,
    Pray = 4,
};

inline constexpr int32_t kEnemyGoalTypeCount = 5;

struct sEnemyGoalInfo {
    eEnemyGoalType enemyType;
    // The goal made for it.
    eGoalType goal;
    // It is made with the definition's source point too.
    bool usesSource;
    // The definition's task parameter is its item count.
    bool usesParameter;
};

inline constexpr std::array<sEnemyGoalInfo, kEnemyGoalTypeCount> kEnemyGoals{{
    {eEnemyGoalType::DestroyRoad, eGoalType::DestroyRoad, true, false},
    {eEnemyGoalType::DestroyBuilding, eGoalType::DestroyBuilding, false, false},
    {eEnemyGoalType::StealResources, eGoalType::StealResources, false, true},
    {eEnemyGoalType::BuildFence, eGoalType::EnemyBuildFence, true, false},
    {eEnemyGoalType::Pray, eGoalType::Pray, false, false},
}};

constexpr bool enemyGoalsInOrder()
{
    for (int32_t i = 0; i < kEnemyGoalTypeCount; ++i)
        if (static_cast<int32_t>(kEnemyGoals[static_cast<std::size_t>(i)].enemyType) != i)
            return false;
    return true;
}
static_assert(enemyGoalsInOrder(), "kEnemyGoals is indexed by eEnemyGoalType");
static_assert(static_cast<int32_t>(eEnemyGoalType::Pray) == 4, "the idol turns enemies to praying by this id");

// ---- Roads and fences ------------------------------------------------------

class cRoad;
class cRoadEnemy;
class cTransRoad;
class cDraggedRoad;
class cDamagedRoad;
class cRoadPlan;
class cFence;
class cPlayerFence;
class cEnemyFence;
class cFencePlan;
class cBridgeRoad;
class cPlayerBridgeRoad;
class cEnemyBridgeRoad;
class cBridgeRoadPlan;
