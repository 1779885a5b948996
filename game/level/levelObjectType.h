// The type ids of level objects: what the level file's "Type" names, what
// the level state stores in front of each object, and what
// cLevelObject::getTypeId answers. Each type but two has its settings file
// in the folder GameLogic; 18 is no type, and 21 is the abstract base of
// the four mills. Road, trans road and dragged road share "Road.xml".
#pragma once

#include <cstdint>

enum class eLevelObjectType : int32_t {
    WayPoint = 0,
    Road = 1,
    RoadEnemy = 2,
    PlayerFence = 3,
    EnemyFence = 4,
    Idol = 5,
    PlayerCatapult = 6,
    EnemyCatapult = 7,
    StartPoint = 8,
    Warehouse = 9,
    IronMill = 10,
    StoneMill = 11,
    WoodMill = 12,
    FoodMill = 13,
    Bridge = 14,
    Bunker = 15,
    Port = 16,
    Shop = 17,
    Unused = 18,
    FriendMan = 19,
    EnemyMan = 20,
    Mill = 21,
    TransRoad = 22,
    DraggedRoad = 23,
    PlayerBridgeRoad = 24,
    EnemyBridgeRoad = 25,
    DamagedRoad = 26,
};

constexpr int32_t kLevelObjectTypeCount = 27;

struct sLevelObjectTypeInfo {
    eLevelObjectType type;
    const char* name;
    // Null for the two ids that no object is made of.
    const char* settingsFile;
};

// A building: idol to shop (5 to 17), those of the level file and those the
// player places, the raiders' bunker and catapult among them. The level
// lists these as its buildings (cLevel::getBuildings: what its saved state
// writes, and what the catapults and raiders may aim at), its saved state
// refuses any other type in a building's record, and the look of these
// follows the level's totals (cLevel::updatePlayerObjectViews). A type
// appended after the last id is no building.
constexpr bool isBuildingType(int32_t type)
{
    return type >= static_cast<int32_t>(eLevelObjectType::Idol) && type <= static_cast<int32_t>(eLevelObjectType::Shop);
}
constexpr bool isBuildingType(eLevelObjectType type)
{
    return isBuildingType(static_cast<int32_t>(type));
}

// The two fences (3, 4) and the two bridge roads (24, 25): the segments
// that a fence's or a bridge road's build and delivery goals work on.
constexpr bool isFenceType(eLevelObjectType type)
{
    return type == eLevelObjectType::PlayerFence || type == eLevelObjectType::EnemyFence;
}
constexpr bool isBridgeRoadType(eLevelObjectType type)
{
    return type == eLevelObjectType::PlayerBridgeRoad || type == eLevelObjectType::EnemyBridgeRoad;
}

// A depot: the start point and the warehouse (8, 9), where a man may put
// goods down and where free storage is looked for.
constexpr bool isDepotType(eLevelObjectType type)
{
    return type == eLevelObjectType::StartPoint || type == eLevelObjectType::Warehouse;
}

// The objects whose look follows the level's totals
// (cLevel::updatePlayerObjectViews): the buildings, the player's fence and
// bridge road, and the damaged road.
constexpr bool followsTotalsLook(eLevelObjectType type)
{
    return isBuildingType(type) || type == eLevelObjectType::PlayerFence
        || type == eLevelObjectType::PlayerBridgeRoad || type == eLevelObjectType::DamagedRoad;
}

// The row of a type id, or null outside 0 to 26.
const sLevelObjectTypeInfo* findLevelObjectType(int32_t type);
// An object can be made of the type: 0 to 26 except 18 and 21.
bool isCreatableLevelObjectType(int32_t type);
