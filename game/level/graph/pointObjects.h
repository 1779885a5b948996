// What the searches and floods must know of the objects standing on the
// level's points, asked point by point: the type id of the point's object
// and whether an idol stands on its way point. The level screen answers
// from its objects; the graph itself never sees an object. Whether a
// point's way point touches a built fence is not asked: the way point reads
// it from its point's arcs, which the graph holds (sPointInfo::hasBuiltFenceArc).
//
// The few type ids the graph's rules name are the level-object type ids
// (eLevelObjectType above this library); the level library checks that
// they agree.
#pragma once

#include <cstdint>

// The point holds no object.
constexpr int32_t kNoPointObject = -1;

namespace pointObjectType {
constexpr int32_t kPlayerFence = 3;
constexpr int32_t kIdol = 5;
constexpr int32_t kPlayerCatapult = 6;
constexpr int32_t kEnemyCatapult = 7;
constexpr int32_t kBunker = 15;
constexpr int32_t kPort = 16;
}  // namespace pointObjectType

class iPointObjects {
public:
    virtual ~iPointObjects() = default;
    // The type id of the object on the point, kNoPointObject when none.
    virtual int32_t getObjectType(int32_t point) const = 0;
    // An idol stands on the point's way point.
    virtual bool hasIdol(int32_t point) const = 0;
};

// The bunker or an enemy catapult: a friend's path never enters its point.
constexpr bool isEnemyBuildingType(int32_t type)
{
    return type == pointObjectType::kBunker || type == pointObjectType::kEnemyCatapult;
}

// Men may wait at an object of the type: every type but the port, the
// player's catapult, the idol and the player's fence.
constexpr bool canHoldMen(int32_t type)
{
    return type != pointObjectType::kPort && type != pointObjectType::kPlayerCatapult &&
           type != pointObjectType::kIdol && type != pointObjectType::kPlayerFence;
}
