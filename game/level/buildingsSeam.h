// What the level asks of the buildings, way points, catapults and trade,
// which are built above it. The concrete classes (cBuilding, cStartPoint,
// cBridge, cWayPoint, cCatapult, cMarketTask) implement these.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/level/graph/resources.h"

#include <cstdint>

class cLevelObject;

class iBuilding {
public:
    // False when the point has a water route.
    virtual bool attachToPoint(int32_t point) = 0;
    // Its first point.
    virtual int32_t getPoint() const = 0;
    virtual cLevelObject* getWayPoint() const = 0;
    // The float the storages are sorted by (a path length).
    virtual void setFloatProperty(float value) = 0;
    // Once every building of the level file stands: throws the level's
    // design error when what the building needs of another is not there.
    virtual void checkLevelDesign() const {}
    // The goods brought to it for orders not yet carried out (a trade's
    // price delivered to a shop or port), which its record keeps but a
    // restored building starts without, since the orders are not kept:
    // the level's state gives them back to the player.
    virtual sResources getGoodsDeliveredForOrders() const { return {}; }

protected:
    ~iBuilding() = default;
};

class iStartPoint {
public:
    virtual bool areMenCreated() const = 0;
    // "MenAmount" and "MaxAmount" (below 1: no limit).
    virtual int32_t getMenAmount() const = 0;
    virtual int32_t getMaxAmount() const = 0;
    virtual const sResources& getManCost() const = 0;
    // "PrevLevel"; -1 none.
    virtual int32_t getPrevLevel() const = 0;
    virtual void hideCaravan() = 0;
    virtual void showCaravanComing() = 0;
    virtual void showBridge(bool show) = 0;

protected:
    ~iStartPoint() = default;
};

// An exit bridge of the level.
class iExitBridge {
public:
    // 1 silver, 2 gold, 3 blue; 0 for a captured flag not yet taken.
    virtual int32_t getFlag(bool onlyIfCaptured) const = 0;
    virtual int32_t getBridgeNumber() const = 0;
    virtual void finishUpgradeNow() = 0;
    virtual void showBridge(bool show) = 0;

protected:
    ~iExitBridge() = default;
};

class iWayPoint {
public:
    // Stores the point id, then init.
    virtual void setPoint(int32_t point) = 0;
    virtual int32_t getPointIndex() const = 0;
    virtual bool isIdolAllowed() const = 0;
    virtual bool isCatapultAllowed() const = 0;
    // The level's "Opt" bits, given when the level is built.
    virtual void setIdolAllowed(bool allowed) = 0;
    virtual void setCatapultAllowed(bool allowed) = 0;
    virtual bool hasFenceArc(bool player, bool enemy) const = 0;
    virtual void placeIdol() = 0;
    virtual void placeCatapult() = 0;
    // False when nothing was taken off.
    virtual bool removeIdol(bool destroy, bool force) = 0;
    virtual bool removeCatapult(bool destroy, bool force) = 0;
    virtual cLevelObject* getIdol() const = 0;
    virtual cLevelObject* getCatapult() const = 0;
    virtual bool isIdolPlanned() const = 0;
    virtual bool isCatapultPlanned() const = 0;
    // The planned one's first level is ordered and the other kind's
    // preview taken off; false when the storages cannot bring its price in
    // (the lack is shown, and nothing changed).
    virtual bool buildIdol() = 0;
    virtual bool buildCatapult() = 0;
    // The plan shown from the point (the level screen's road gesture holds
    // it) is ordered, goes, or follows the level's totals.
    virtual void buildRoadPlan() = 0;
    virtual void cancelRoadPlan() = 0;
    virtual void updateRoadPlan() = 0;
    // A road or a fence is being built at the point: a click on a plan
    // the level cannot pay says nothing there.
    virtual bool isRoadOrFenceBuilding() const = 0;

    // ---- The gates of a fence line through the point, which walking men
    // open ahead of them and close behind them.
    // 2 when the point stands inside a fence line.
    virtual int32_t getFenceArcCount() const = 0;
    // "distance_to_gates".
    virtual float getDistanceToGates() const = 0;
    // The gates belong to a player (or an enemy) fence line.
    virtual bool hasGates() const = 0;
    virtual bool hasEnemyGates() const = 0;
    // Requests while opening or open (closing or closed) change nothing.
    virtual void openGates() = 0;
    virtual void closeGates() = 0;

protected:
    ~iWayPoint() = default;
};

// The road planning of a way point, which a building standing on its point
// passes the pointer to: a road can be planned by pointing at the building.
class iRoadPlanner {
public:
    // A plan from the way point to the point, or with -1 to the nearest
    // point of the player's network; false when no plan is held after it.
    virtual bool startRoadPlan(int32_t toPoint) = 0;
    virtual void hideRoadCursor() = 0;
    // The planned road's total price; false when no plan is held.
    virtual bool getRoadPlanPrice(sResources& price) const = 0;

protected:
    ~iRoadPlanner() = default;
};

class iCatapult {
public:
    // 0 for the enemy catapult.
    virtual float getDamageRadius() const = 0;
    virtual void setCharged() = 0;
    virtual void setTargetPoint(cLevelObject* target) = 0;
    virtual void discharge() = 0;

    // ---- What the bullet a catapult fires asks of it ----
    // Where the bullet leaves, on the screen, before it is lifted.
    virtual Vector2 getLaunchPosition() const = 0;
    // How high above the ground the bullet starts.
    virtual float getLaunchHeight() const = 0;

    // The goods its bucket holds for the next shot, which the level's
    // state does not keep: none once the shot is thrown.
    virtual sResources getChargeHeld() const = 0;

protected:
    ~iCatapult() = default;
};

// A shop or port order.
class iMarketTask {
public:
    // An upgrade plan id.
    virtual int32_t getProductId() const = 0;
    // What the shop asks for the plan.
    virtual const sResources& getPrice() const = 0;
    virtual bool isCompleted() const = 0;
    virtual void setCompleted(bool completed) = 0;

protected:
    ~iMarketTask() = default;
};

// One upgrade level: what it costs, how long the work takes, how many men
// do it and the capacity it gives. Owned by the upgradable unit that holds it.
class iUpgrade {
public:
    virtual ~iUpgrade() = default;
    virtual const sResources& getPrice() const = 0;
    // "UpgradeTime", seconds.
    virtual float getUpgradeTime() const = 0;
    // "MenAmount".
    virtual int32_t getMenAmount() const = 0;
    // "Capacity".
    virtual int32_t getCapacity() const = 0;
};

// ---- What the level asks of the idol and the player's catapult ----

// An idol or catapult the player places on a way point.
class iPlacedBuilding {
public:
    // Its next level may be ordered now: the level's goods, men and plans
    // allow it (a planned idol shows the answer in its colour).
    virtual bool canBuild() = 0;

protected:
    ~iPlacedBuilding() = default;
};

class iPlayerCatapult {
public:
    // The player picked a target or gave up picking one.
    virtual void stopAiming() = 0;

protected:
    ~iPlayerCatapult() = default;
};

// ---- What the men's goals and tasks ask of a mill and of the exit bridge ----

// A mill calls its mining men, they mine, and it stands idle again.
enum class eMillState : int32_t {
    Idle = 0,
    MenCalled = 1,
    Mining = 2,
};

class iMan;

class iMill {
public:
    virtual eMillState getMillState() const = 0;
    // A mining man has arrived and is one of its working men.
    virtual void incMiningMen(iMan* man) = 0;
    // A miner reached his place inside; mining starts once all are in.
    virtual void onMiningManArrived() = 0;
    virtual void stopMining() = 0;
    // The men called to its loading bay; one fewer, never below 0.
    virtual int32_t getLoadingMen() const = 0;
    virtual void decLoadingMen() = 0;
    // "loading_bay_angle" on its arrangement curve.
    virtual float getLoadingBayAngle() const = 0;

protected:
    ~iMill() = default;
};

// ---- What the market work, its deliveries and its loads ask of a market
// task (or a ship) ----

class iMarketOrders {
public:
    // The first transaction of its queue; -1 when none waits.
    virtual int32_t getFirstTransaction() const = 0;
    virtual bool hasTransaction(int32_t id) const = 0;
    // A ship that has not yet reached its port and turned.
    virtual bool isWaitingForShip() const = 0;

protected:
    ~iMarketOrders() = default;
};

// ---- What the road-building task asks of the way point at the far end of
// the segment it builds ----

class iRoadBuildingSign {
public:
    // A road is being built towards the point.
    virtual void setRoadBuilding(bool building) = 0;

protected:
    ~iRoadBuildingSign() = default;
};

// The exit bridge's steps after an enemy's run with a flag that was missed.
class iFlagRunBridge {
public:
    virtual void onGoldMissed() = 0;
    virtual void onSilverMissed() = 0;

protected:
    ~iFlagRunBridge() = default;
};
