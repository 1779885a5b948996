// What the level asks of the men, their goals and the roads and fences,
// which are built above it. The concrete classes (cMan, cGoal, cRoad,
// cFence, cDraggedRoad) implement these; the level holds them through
// these interfaces and never includes the higher layer.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/level/graph/resources.h"

#include <cstdint>
#include <span>
#include <vector>

class iGoal;
class cUpgradableUnit;

// The walk of a man along a route of points: the two ends of its current
// leg and the flags the pass-by test reads.
class iManWalkTask {
public:
    virtual int32_t getArrangePoint() const = 0;
    virtual int32_t getTargetPoint() const = 0;
    virtual bool isDetouring() const = 0;
    virtual bool isFalling() const = 0;
    virtual bool isKnockedDown() const = 0;
    virtual bool isOnEllipse() const = 0;
    // Leaves the straight line round the meeting point on a half circle.
    virtual void startDetour(const Vector2& meetingPoint) = 0;
    // The points of the route still ahead, from the one the man stands at or
    // last left; empty when the walk does not tell.
    virtual std::span<const int32_t> getRouteAhead() const { return {}; }

protected:
    ~iManWalkTask() = default;
};

// A man on the level, friend or enemy.
//
// Every man tells the level he is on (activeLevel) of each change of his
// point and of where he waits, as soon as it is made, through
// cLevel::onManMoved: the level keeps the men it made listed by those two
// points from these reports alone, and never looks at a man to learn them.
class iMan {
public:
    // The creation serial of his view: sets of men are ordered by it, so
    // that a level plays the same in every run.
    virtual uint64_t getSerial() const = 0;
    // His view position.
    virtual Vector2 getPosition() const = 0;
    // His walk task while he walks, else null.
    virtual iManWalkTask* getWalkTask() = 0;
    virtual bool isFriend() const = 0;
    // Neither a goal nor a task.
    virtual bool isIdle() const = 0;
    virtual bool isWalking() const = 0;
    // The map point he stands at or last left; -1 none.
    virtual int32_t getPointIndex() const = 0;
    virtual void setPointIndex(int32_t point) = 0;
    // Where he waits or is about to: his point while he has no task, the
    // last point of his route while he walks one; -1 otherwise. It changes
    // with his point, his task and his route, and each change is told.
    virtual int32_t getWaitPoint() const = 0;
    // His speed factor off road.
    virtual float getCrossCountrySpeed() const = 0;
    virtual float getSortDistance() const = 0;
    virtual void setSortDistance(float distance) = 0;
    // His goal, or null; a friend also moves between the free and busy sets.
    virtual iGoal* getGlobalGoal() const = 0;
    virtual void setGlobalGoal(iGoal* goal) = 0;
    virtual sResources& getCargo() = 0;
    // His facing, in radians; the view's yaw is this plus his angle offset.
    // Apart from the view's own setAngle, which turns its picture in degrees.
    virtual void setAngleRadians(float angle) = 0;
    virtual bool canReach(int32_t point) const = 0;
    virtual void waitTask(bool flag) = 0;
    virtual void fall(float time) = 0;
    virtual void exchangeGoals(iMan* other, bool sameStart) = 0;
    virtual void recalcWalkPath() = 0;
    virtual void deleteGoal() = 0;
    virtual void removeFromLevel() = 0;
    // An enemy: neither drawn to the idol nor destroying a road.
    virtual bool canCollide() const = 0;
    // A friend plays his "i_am_free" state.
    virtual void showIAmFree() = 0;
    // A friend drops his goal and takes this one, walking to the point.
    virtual void deliveryTo(int32_t point, iGoal* goal) = 0;
    // A friend starts working on the unit he stands at.
    virtual void startUpgradeTask(cUpgradableUnit* unit) = 0;
    // His task becomes a walk along the arrangement curve of the unit he
    // waits at, to the angle.
    virtual void walkByEllipse(float targetAngle) = 0;

protected:
    ~iMan() = default;
};

// A job for one man.
class iGoal {
public:
    virtual ~iGoal() = default;

    virtual int32_t getType() const = 0;
    // -1 none.
    virtual int32_t getSrcPoint() const = 0;
    virtual int32_t getDstPoint() const = 0;
    // -1 none.
    virtual int32_t getTransactionId() const = 0;
    virtual bool isGoingToSrc() const = 0;
    virtual void setSrcPoint(int32_t point) = 0;
    virtual void setDstPoint(int32_t point) = 0;
    virtual void setCargoType(int32_t kind) = 0;
    virtual void setAmount(int32_t amount) = 0;
    virtual void setGoingToSrc(bool goingToSrc) = 0;
    virtual void setTransactionId(int32_t id) = 0;
    // False when the man cannot do it.
    virtual bool assign(iMan* man) = 0;
    // True when the goal waits and is not offered now.
    virtual bool checkTransaction(int32_t servedTransaction) = 0;
    virtual bool ownsTransaction() const = 0;
    virtual void cancel() = 0;
    virtual void doFinalWork() = 0;
    virtual bool isDeliveryGoal() const = 0;
    virtual void deleteTransaction() = 0;
};

// A road (also an enemy, damaged, trans or dragged road) by its ends.
class iRoad {
public:
    virtual int32_t getP1() const = 0;
    virtual int32_t getP2() const = 0;
    // The larger point id first; the length follows.
    virtual void setPoints(int32_t p1, int32_t p2) = 0;
    virtual void clearTiles() = 0;
    // Gone for the game at once: nothing flies at it any more, the arcs
    // between its ends are road beds again, the way points at both ends
    // look again, and it is queued for destruction.
    virtual void removeFromLevel() = 0;

protected:
    ~iRoad() = default;
};

// The road the player drags from a way point.
class iDraggedRoad {
public:
    virtual void setSrcPoint(int32_t point, int32_t unused) = 0;
    // A screen point; the road adds the scroll offset.
    virtual void setEndPosition(const Vector2& screenPoint) = 0;
    virtual void clearTiles() = 0;

protected:
    ~iDraggedRoad() = default;
};

// A fence or bridge road by its ends.
class iFence {
public:
    virtual int32_t getPoint1() const = 0;
    virtual int32_t getPoint2() const = 0;
    // The larger point id first.
    virtual void setPoints(int32_t p1, int32_t p2) = 0;
    // The upgrade part: built (1) or to be built (0), and the price of
    // building it, as the level file gives them.
    virtual void setUpgradeLevel(int32_t level) = 0;
    virtual void onDelivered(sResources price) = 0;
    // False rebuilds the tiles at the next view update.
    virtual void setTilesBuilt(bool built) = 0;

protected:
    ~iFence() = default;
};

// ---- What the work and delivery goals and the road-building task ask of
// a road segment under construction (a trans road, also an iRoad) and of a
// fence or bridge road that men build (also an iFence). Their upgrade part
// is a cUpgradableUnit of the same object.

class iRoadSegment {
public:
    // No other segment of its plan goes before it.
    virtual bool isFirstSegment() const = 0;
    // The goal that builds it, and the delivery last ordered for it; null
    // clears. A goal that goes clears only a reference to itself.
    virtual iGoal* getBuildGoal() const = 0;
    virtual void setBuildGoal(iGoal* goal) = 0;
    virtual iGoal* getDeliveryGoal() const = 0;
    virtual void setDeliveryGoal(iGoal* goal) = 0;
    // "road_building_speed", map units a second.
    virtual float getBuildingSpeed() const = 0;
    // From end to end on the map.
    virtual float getLength() const = 0;
    // The share of its tiles laid, 0 to 1.
    virtual void relayTiles(float progress) = 0;

protected:
    ~iRoadSegment() = default;
};

class iWorkLine {
public:
    // The points where men work on the line (of the whole planned line it
    // belongs to), in the order the nearest of them is chosen from.
    virtual std::vector<int32_t> getWorkPoints() = 0;

protected:
    ~iWorkLine() = default;
};

// A road plan (cRoadPlan): the segments of a road the player may order,
// shown faintly until it is ordered. The road gesture holds the one shown
// while the pointer rests on a point, through this.
class iRoadPlan {
public:
    // The segments are level objects: the plan does not delete them.
    virtual ~iRoadPlan() = default;
    virtual bool& isStarted() = 0;
    virtual void show() = 0;
    // Every segment leaves the map; the plan is empty.
    virtual void destroyRoads() = 0;
    virtual void getTotalPrice(sResources& total) const = 0;
    virtual bool isAffordable() const = 0;
    virtual void setAffordable(bool affordable) = 0;
    // The order; false when it made no goal. A plan the level cannot pay
    // in full changes nothing, shows the lack and answers false.
    virtual bool createBuildGoals() = 0;
};
