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
#include <utility>
#include <vector>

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
    // Planning a road toward the player's connected land never routes over
    // it: the road-plan refusals and, in addition, enemy roads.
    bool connectPlanRefused;
};

inline constexpr std::array<sArcTypeInfo, kArcTypeCount> kArcTypes{{
    {eArcType::DamagedRoad, false, false, false, eArcCost::OffRoad, eArcCost::OffRoad, false, false},
    {eArcType::PlayerRoad, false, true, false, eArcCost::Road, eArcCost::Road, false, false},
    {eArcType::EnemyRoad, false, false, true, eArcCost::Refused, eArcCost::Road, false, true},
    {eArcType::PlayerFence, true, false, false, eArcCost::Refused, eArcCost::Refused, false, false},
    {eArcType::EnemyFence, false, false, false, eArcCost::Refused, eArcCost::Refused, false, false},
    {eArcType::PlayerFencePlan, true, false, false, eArcCost::OffRoad, eArcCost::OffRoad, true, true},
    {eArcType::EnemyFenceOpen, false, false, false, eArcCost::OffRoad, eArcCost::OffRoad, true, true},
    {eArcType::SharedPath, false, true, true, eArcCost::Road, eArcCost::Road, false, false},
    {eArcType::RoadInConstruction, false, false, false, eArcCost::OffRoad, eArcCost::OffRoad, false, false},
    {eArcType::WaterRoute, false, false, false, eArcCost::OffRoad, eArcCost::OffRoad, false, false},
    {eArcType::PlayerBridgePlan, true, false, false, eArcCost::Refused, eArcCost::Refused, true, true},
    {eArcType::PlayerBridge, true, true, false, eArcCost::Road, eArcCost::Road, false, false},
    {eArcType::EnemyBridgeOpen, false, false, false, eArcCost::Refused, eArcCost::Refused, false, false},
    {eArcType::EnemyBridge, false, false, true, eArcCost::OffRoad, eArcCost::OffRoad, false, false},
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

// The arcs of one point, sorted by the other point's id, each other point
// at most once. A flat vector: the searches walk it far faster than a tree,
// and the order is what the searches' tie order and the arc objects'
// creation order rely on. Read-only from outside; sPointInfo changes it,
// so that what it keeps about the arcs stays true.
class cArcList {
public:
    using value_type = std::pair<int32_t, sArcInfo>;
    using const_iterator = std::vector<value_type>::const_iterator;

    // Every list made, copied, moved or changed counts as an arc edit (see
    // getArcEditCount), so that what a search keeps about a graph's arcs
    // between searches is known to be stale.
    cArcList();
    cArcList(const cArcList& other);
    cArcList(cArcList&& other) noexcept;
    cArcList& operator=(const cArcList& other);
    cArcList& operator=(cArcList&& other) noexcept;
    ~cArcList() = default;

    const_iterator begin() const { return m_arcs.begin(); }
    const_iterator end() const { return m_arcs.end(); }
    std::size_t size() const { return m_arcs.size(); }
    bool empty() const { return m_arcs.empty(); }
    // end() when there is no arc to `other`.
    const_iterator find(int32_t other) const;
    bool contains(int32_t other) const { return find(other) != end(); }

private:
    friend struct sPointInfo;
    std::vector<value_type>::iterator lowerBound(int32_t other);

    std::vector<value_type> m_arcs;
};

struct sPointInfo {
    int32_t parent = -1;
    float distance = kNoPathDistance;
    Vector2 position{0.0f, 0.0f};
    int32_t reserved = 0;  // kept and saved with the point; 0 from the level file
    int32_t opt = 0;       // kOptCatapult | kOptIdol
    // Other point's id -> the arc to it; iterated in ascending id, which the
    // searches' tie order and the arc objects' creation order rely on.
    cArcList arcs;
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
    // The building, fence or bridge road standing here; null for none.
    void setObject(cLevelObject* value) { object = value; }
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
    // The kind of the arc to `other`; 0 when there is none.
    int32_t getArcType(int32_t other) const
    {
        const sArcInfo* arc = findArc(other);
        return arc ? arc->type : 0;
    }
    // An arc at this point is a built player fence (asked with `player`)
    // or a built enemy fence (asked with `enemy`): what the point's way
    // point answers, and what stops men and the connection floods here.
    bool hasBuiltFenceArc(bool player, bool enemy) const
    {
        return (player && (builtFences & kPlayerFenceBit) != 0) || (enemy && (builtFences & kEnemyFenceBit) != 0);
    }

private:
    static constexpr uint8_t kPlayerFenceBit = 1;
    static constexpr uint8_t kEnemyFenceBit = 2;
    void updateBuiltFences();
    // Which kinds of built fence end here; kept with every change of arcs.
    uint8_t builtFences = 0;
};

// How many arc lists were made or changed in this program so far: equal
// counts before and after mean that no point's arcs changed in between,
// nor any new list came to be, anywhere.
uint64_t getArcEditCount();

// The straight distance between two positions: an arc's length.
float getArcLength(const Vector2& a, const Vector2& b);
