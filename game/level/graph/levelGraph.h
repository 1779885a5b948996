// The level as a graph. Points are map positions, numbered 0..n-1 in the
// order of the level file; undirected arcs of a kind (eArcType) join them.
// Every arc is held by both of its end points, each end with its own copy
// of the arc's length and price, so the two ends must always be changed
// together (addArc and setArcType on both points).
//
// Points and arcs are made once per level (from the level file or a saved
// state) and live until the level is cleared; during play only arc types
// change, and objects set and clear the point's object field.
//
// The searches write their working state (parent, distance) into the
// points; those two fields mean nothing outside the search that set them.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/level/graph/resources.h"

#include <array>
#include <cstdint>
#include <map>

// Objects standing on points: the graph only keeps them for the level's
// code above it and never looks inside.
class cLevelObject;
class cWayPoint;

enum class eArcType : int32_t {
    DamagedRoad = 0,        // road bed the player may build a road on
    PlayerRoad = 1,
    EnemyRoad = 2,
    PlayerFence = 3,        // built
    EnemyFence = 4,         // built
    PlayerFencePlan = 5,    // to be built
    EnemyFenceOpen = 6,     // not built
    SharedPath = 7,         // both sides; also the arcs inside one building
    RoadInConstruction = 8, // a road plan being built; saved as a damaged road
    WaterRoute = 9,         // ships only; a building refuses such a point
    PlayerBridgePlan = 10,  // to be built
    PlayerBridge = 11,      // built
    EnemyBridgeOpen = 12,   // not built
    EnemyBridge = 13,       // built
};

constexpr int32_t kArcTypeCount = 14;

constexpr bool isArcType(int32_t value)
{
    return value >= 0 && value < kArcTypeCount;
}

// What a kind of arc means to the searches. Men's cost: a road arc costs
// its length, an off-road arc its length divided by the mover's speed
// factor; a refused arc is never entered by that side.
enum class eArcCost : uint8_t { Road, OffRoad, Refused };

struct sArcTypeInfo {
    eArcType type;
    bool hasPrice;         // the level file and the saved state carry a price
    bool playerFloods;     // the start point's connection spreads over it
    bool enemyFloods;      // the bunker's connection spreads over it
    eArcCost friendCost;   // for the player's men
    eArcCost enemyCost;    // for the enemy's men
    bool roadPlanRefused;  // road planning never routes over it
};

inline constexpr std::array<sArcTypeInfo, kArcTypeCount> kArcTypes{{
    {eArcType::DamagedRoad, false, false, false, eArcCost::OffRoad, eArcCost::OffRoad, false},
    {eArcType::PlayerRoad, false, true, false, eArcCost::Road, eArcCost::Road, false},
    {eArcType::EnemyRoad, false, false, true, eArcCost::Refused, eArcCost::Road, false},
    {eArcType::PlayerFence, true, false, false, eArcCost::Refused, eArcCost::Refused, false},
    {eArcType::EnemyFence, false, false, false, eArcCost::Refused, eArcCost::Refused, false},
    {eArcType::PlayerFencePlan, true, false, false, eArcCost::OffRoad, eArcCost::OffRoad, true},
    {eArcType::EnemyFenceOpen, false, false, false, eArcCost::OffRoad, eArcCost::OffRoad, true},
    {eArcType::SharedPath, false, true, true, eArcCost::Road, eArcCost::Road, false},
    {eArcType::RoadInConstruction, false, false, false, eArcCost::OffRoad, eArcCost::OffRoad, false},
    {eArcType::WaterRoute, false, false, false, eArcCost::OffRoad, eArcCost::OffRoad, false},
    {eArcType::PlayerBridgePlan, true, false, false, eArcCost::Refused, eArcCost::Refused, true},
    {eArcType::PlayerBridge, true, true, false, eArcCost::Road, eArcCost::Road, false},
    {eArcType::EnemyBridgeOpen, false, false, false, eArcCost::Refused, eArcCost::Refused, false},
    {eArcType::EnemyBridge, false, false, true, eArcCost::OffRoad, eArcCost::OffRoad, false},
}};

constexpr bool arcTypesInOrder()
{
    for (int32_t i = 0; i < kArcTypeCount; ++i)
        if (static_cast<int32_t>(kArcTypes[static_cast<std::size_t>(i)].type) != i)
            return false;
    return true;
}
static_assert(arcTypesInOrder(), "one row per arc type, in the order of the enum");

// Null for a value outside the kinds.
inline const sArcTypeInfo* getArcTypeInfo(int32_t type)
{
    return isArcType(type) ? &kArcTypes[static_cast<std::size_t>(type)] : nullptr;
}

struct sArcInfo {
    int32_t type = 0;     // an eArcType value
    float length = 0.0f;  // between the two points' positions, taken when the arc is made
    sResources price;     // what building it costs; zero for kinds without a price
};

// "No path from the search's start".
constexpr float kNoPathDistance = 100000.0f;

struct sPointInfo {
    int32_t parent = -1;
    float distance = kNoPathDistance;
    Vector2 position{0.0f, 0.0f};
    int32_t reserved = 0;  // kept and saved with the point; 0 from the level file
    int32_t opt = 0;       // kOptCatapult | kOptIdol
    // Other point's id -> the arc to it; iterated in ascending id, which the
    // searches' tie order and the arc objects' creation order rely on.
    std::map<int32_t, sArcInfo> arcs;
    bool playerConnected = false;
    bool enemyConnected = false;
    cLevelObject* object = nullptr;
    cWayPoint* wayPoint = nullptr;
    int32_t index = 0;

    static constexpr int32_t kOptCatapult = 1;  // a player catapult may stand on its way point
    static constexpr int32_t kOptIdol = 2;      // an idol may stand on its way point

    bool& isPlayerConnected() { return playerConnected; }
    void setPlayerConnected(bool value) { playerConnected = value; }
    bool& isEnemyConnected() { return enemyConnected; }
    void setEnemyConnected(bool value) { enemyConnected = value; }
    int32_t& getOpt() { return opt; }
    void setOpt(int32_t value) { opt = value; }

    cLevelObject* getObject() const { return object; }
    cWayPoint* getWayPoint() const { return wayPoint; }
    void setWayPoint(cWayPoint* value) { wayPoint = value; }
    Vector2& getPosition() { return position; }
    const Vector2& getPosition() const { return position; }

    // Any arc of this point is a water route.
    bool hasWaterRoute() const;
    // Inserts the arc to `other`, or replaces the one there.
    void addArc(int32_t other, int32_t type, float length, const sResources& price);
    // Changes the kind of the arc to `other`; nothing when there is none.
    void setArcType(int32_t other, int32_t type);
    // Null when there is no arc to `other`.
    const sArcInfo* findArc(int32_t other) const;
};

// The straight distance between two positions: an arc's length.
float getArcLength(const Vector2& a, const Vector2& b);
