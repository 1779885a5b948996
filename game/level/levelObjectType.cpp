/*
 * Looks up type ids in a constant table whose index is the id itself, so finding a row is a range
 * check and one array access. The order of the rows is therefore part of the data, and the
 * compiler checks it, along with some ids that the point graph keeps for itself. Whether an object
 * can be made of a type is read from the same row, by its settings file being there or null.
 */
#include "game/level/levelObjectType.h"

#include "game/level/graph/pointObjects.h"

#include <array>
#include <cstddef>

namespace {

using enum eLevelObjectType;

// A new id needs its row at the matching position. A row left out at the end would be zero-filled,
// so its type would read as WayPoint and the check below would stop the build. The row of 18 stays
// so that 19 and later keep their index.
constexpr std::array<sLevelObjectTypeInfo, kLevelObjectTypeCount> kTypes{{
    {WayPoint, "WayPoint", "GameLogic/WayPoint.xml"},
    {Road, "Road", "GameLogic/Road.xml"},
    {RoadEnemy, "RoadEnemy", "GameLogic/RoadEnemy.xml"},
    {PlayerFence, "PlayerFence", "GameLogic/PlayerFence.xml"},
    {EnemyFence, "EnemyFence", "GameLogic/EnemyFence.xml"},
    {Idol, "Idol", "GameLogic/Idol.xml"},
    {PlayerCatapult, "PlayerCatapult", "GameLogic/PlayerCatapult.xml"},
    {EnemyCatapult, "EnemyCatapult", "GameLogic/EnemyCatapult.xml"},
    {StartPoint, "StartPoint", "GameLogic/StartPoint.xml"},
    {Warehouse, "Warehouse", "GameLogic/Warehouse.xml"},
    {IronMill, "IronMill", "GameLogic/IronMill.xml"},
    {StoneMill, "StoneMill", "GameLogic/StoneMill.xml"},
    {WoodMill, "WoodMill", "GameLogic/WoodMill.xml"},
    {FoodMill, "FoodMill", "GameLogic/FoodMill.xml"},
    {Bridge, "Bridge", "GameLogic/Bridge.xml"},
    {Bunker, "Bunker", "GameLogic/Bunker.xml"},
    {Port, "Port", "GameLogic/Port.xml"},
    {Shop, "Shop", "GameLogic/Shop.xml"},
    {Unused, "", nullptr},
    {FriendMan, "FriendMan", "GameLogic/FriendMan.xml"},
    {EnemyMan, "EnemyMan", "GameLogic/EnemyMan.xml"},
    {Mill, "Mill", nullptr},
    {TransRoad, "TransRoad", "GameLogic/Road.xml"},
    {DraggedRoad, "DraggedRoad", "GameLogic/Road.xml"},
    {PlayerBridgeRoad, "PlayerBridgeRoad", "GameLogic/PlayerBridgeRoad.xml"},
    {EnemyBridgeRoad, "EnemyBridgeRoad", "GameLogic/EnemyBridgeRoad.xml"},
    {DamagedRoad, "DamagedRoad", "GameLogic/DamagedRoad.xml"},
}};

// Swapping the rows of Idol and PlayerCatapult, for example, would put type 6 at index 5 and
// return false.
constexpr bool rowsFollowTheIds()
{
    for (int32_t i = 0; i < kLevelObjectTypeCount; ++i)
        if (static_cast<int32_t>(kTypes[i].type) != i)
            return false;
    return true;
}
static_assert(rowsFollowTheIds(), "the rows of the type table stand at their ids");

} // namespace

// The row is static, so the pointer stays valid and is never the caller's to delete.
const sLevelObjectTypeInfo* findLevelObjectType(int32_t type)
{
    if (type < 0 || type >= kLevelObjectTypeCount)
        return nullptr;
    return &kTypes[static_cast<size_t>(type)];
}

bool isCreatableLevelObjectType(int32_t type)
{
    const sLevelObjectTypeInfo* info = findLevelObjectType(type);
    return info && info->settingsFile;
}

// The graph's rules name a few type ids without seeing this table.
static_assert(pointObjectType::kPlayerFence == static_cast<int32_t>(eLevelObjectType::PlayerFence));
static_assert(pointObjectType::kIdol == static_cast<int32_t>(eLevelObjectType::Idol));
static_assert(pointObjectType::kPlayerCatapult == static_cast<int32_t>(eLevelObjectType::PlayerCatapult));
static_assert(pointObjectType::kEnemyCatapult == static_cast<int32_t>(eLevelObjectType::EnemyCatapult));
static_assert(pointObjectType::kBunker == static_cast<int32_t>(eLevelObjectType::Bunker));
static_assert(pointObjectType::kPort == static_cast<int32_t>(eLevelObjectType::Port));
