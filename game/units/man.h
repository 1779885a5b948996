// A man on the level map, the player's worker or an enemy: a clickable
// level object that stands on a point or walks between points, carries up
// to his capacity of cargo, holds at most one goal and does one task at a
// time through his task holder.
//
// Invariants:
// - His speed on a leg is road speed x (off road ? cross-country : 1) x
//   (carrying ? cargo factor : 1) x acceleration; the acceleration stays
//   within [1, maximum acceleration].
// - He owns the goal he holds. A goal he drops and no other man took is
//   retired (goal.h): deleted after the frame, never inside the goal's own
//   call that dropped it, and exactly once.
// - His facing angle is his view's yaw minus the angle offset taken when
//   his settings were loaded, so every man starts facing angle 0.
// - Only his point index is saved; a restored man stands idle at his point.
//
// The move tasks see him through his mover part (getMover): the view's
// own angle (degrees, 2D) and the mover's facing angle (radians) share a
// name but not a meaning, so the man is not himself the mover.
#pragma once

#include "game/level/fieldObject.h"
#include "game/level/graph/resources.h"
#include "game/level/levelObject.h"
#include "game/level/movable.h"
#include "game/level/taskDealer.h"
#include "game/level/unitsSeam.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {
class cPicture;
class iArch;
} // namespace Engine

class cCargoStorage;
class cGoal;
class iBuilding;
class cManWalkTask;
class cPriceList;
class cSimpleEffect;
class cLevel;
class cUpgradableUnit;

class cMan : public cFieldObject<cLevelObject>, public cTaskDealer, public iMan {
public:
    explicit cMan(Engine::cView* parent);
    // Retires the goal he still holds; his task goes without its end.
    ~cMan() override;

    // ---- level object --------------------------------------------------
    // The level object's keys, then his type settings and the "Shadow",
    // "Tool" and "StolenCargo" children (each hidden).
    void load(const Engine::iXmlNode& node) override;
    // Cargo emptied, no goal, placed and arranged at his point, shown.
    void init() override;
    // The point index, 32-bit signed, both ways.
    void save(Engine::iArch& arch) override;
    void restore(Engine::iArch& arch) override;
    void updateView(bool hide) override;
    // The scale pulse; unless the level is paused the animation, the fall
    // and the tool that follows him.
    void update() override;
    // The field object's move; the shadow keeps its loaded depth.
    void setPosition(const Vector2& position) override;

    // ---- iMan ----------------------------------------------------------
    uint64_t getSerial() const override { return cView::getSerial(); }
    Vector2 getPosition() const override { return cControl::getPosition(); }
    iManWalkTask* getWalkTask() override;
    bool isIdle() const override { return !m_goal && !getTask(); }
    int32_t getPointIndex() const override { return m_point; }
    // The level he is on hears of it (every change of his point goes
    // through here).
    void setPointIndex(int32_t point) override;
    // Depends on his point, his task and his walk's route: the level hears
    // of every change of each (setPointIndex, onTaskChanged, tellMoved).
    int32_t getWaitPoint() const override;
    float getCrossCountrySpeed() const override { return m_crossCountry; }
    float getSortDistance() const override { return m_sortDistance; }
    void setSortDistance(float distance) override { m_sortDistance = distance; }
    iGoal* getGlobalGoal() const override { return m_goal; }
    // Stores the goal (the goal's man becomes him), forgets the last
    // exchange partner; null resets the capacity. The goal dropped is
    // retired unless another man holds it now.
    void setGlobalGoal(iGoal* goal) override;
    sResources& getCargo() override { return m_cargo; }
    // Radians: yaw := angle + angle offset.
    void setAngleRadians(float angle) override;
    bool canReach(int32_t point) const override;
    // The enemy's wait: the goal goes, he stands and shows it.
    void waitTask(bool flag) override;
    // Swaps goals, cargo, capacities (and, unless both leave one place,
    // points) and legs with the other walking man. Throws "cMan::
    // exchangeGoals(): man1 hasn't walk task" (or man2) before anything
    // changes when either does not walk.
    void exchangeGoals(iMan* other, bool keepPoints) override;
    void recalcWalkPath() override;
    // Drops his goal: out of the level's queue, retired, none held.
    void deleteGoal() override;
    // His task goes without its end; he leaves the scrolled views and is
    // queued for destruction. A goal that someone else can finish goes
    // back to the level's queue, with what he carried for it.
    void removeFromLevel() override;
    // Only an enemy can run into a worker.
    bool canCollide() const override { return false; }
    // The idle display and the work tasks belong to the worker's own work;
    // a man as such has neither.
    void showIAmFree() override {}
    void startUpgradeTask(cUpgradableUnit*) override {}
    // He drops his goal for this one and walks to the point.
    void deliveryTo(int32_t point, iGoal* goal) override;
    // His task becomes the walk round his point's curve to the angle.
    void walkByEllipse(float targetAngle) override;

    // ---- the man's own -------------------------------------------------
    // Radians: the yaw less the angle offset.
    float getFacingAngle() const;
    bool hasNoGoal() const { return m_goal == nullptr; }
    virtual void onWalkFinished();
    // A new walk from his point to the point (a route found on the friend
    // side, fences checked); false, and nothing changes, without a route.
    virtual bool walkTo(int32_t point, bool flag);
    // walkTo the unit's point (the point its work is done at).
    virtual bool walkToUnit(cUpgradableUnit* unit, bool flag);
    // walkTo the building's first point.
    virtual bool walkToBuilding(const iBuilding* building, bool flag);
    virtual void makeDecision();
    virtual void hideBuildRoadEffect();
    // The walking look: "walk_no_cargo", or "walk_with_" + the cargo name.
    virtual void updateAnimation();
    virtual std::string getCargoName() const;
    virtual void playWaitAnimation();
    virtual bool isBuildingRoad() const = 0;

    // The speed on the leg between two points; sets the on-road flag and
    // the animation factor.
    virtual float getSpeed(int32_t from, int32_t to);
    void stepAcceleration();
    void arrange();
    void placeAtPoint();
    void resetCapacity() { m_capacity = m_defaultCapacity; }
    void setCargo(const sResources& cargo) { m_cargo = cargo; }
    bool isCarryingCargo() const { return m_cargo.getTotal(true) > 0; }

    int32_t loadCargoFrom(int32_t kind, cCargoStorage& storage);
    int32_t unloadCargoTo(int32_t kind, cCargoStorage& storage);
    int32_t takeLockedCargo(int32_t kind, cCargoStorage& storage);
    // His whole amount of the kind into the unit's delivered store; what it
    // had no room for stays with him. Answers what the unit took.
    int32_t unloadUpgradeResourcesTo(int32_t kind, cUpgradableUnit& unit);

    // The state of that name when he has it; its "_tool" state on the tool.
    void playStateWithTool(std::string_view name);
    void playCollisionState();
    // The road-building look and tool, and the dust a little ahead of him
    // in the direction.
    void playBuildRoadState(const Vector2& direction);
    cSimpleEffect* getBuildRoadEffect() const { return m_buildRoadEffect; }
    // A click on him: a walking man (not carrying the idol) is pushed away
    // from the cursor. It is his button's click.
    void onClick();
    // The current task when it is a walk (an enemy's too), else null.
    cManWalkTask* getManWalkTask() const;
    // Tells the level he is on of his point and where he waits: after his
    // walk's route changed under it.
    void tellMoved();

    iMovable& getMover() { return m_mover; }
    // The man whose mover part it is; null for any other mover.
    static cMan* fromMover(iMovable* mover);

    int32_t getCapacity() const { return m_capacity; }
    void setCapacity(int32_t capacity) { m_capacity = capacity; }
    int32_t getDefaultCapacity() const { return m_defaultCapacity; }
    float getAngleOffset() const { return m_angleOffset; }
    float getDeltaYaw() const { return m_deltaYaw; }
    float getTurnDistance() const { return m_turnDistance; }
    float getRoadSpeed() const { return m_roadSpeed; }
    float getCargoFactor() const { return m_cargoFactor; }
    float getWalkAnimationSpeed() const { return m_walkAnimationSpeed; }
    float getAnimationFactor() const { return m_animationFactor; }
    void setAnimationFactor(float factor) { m_animationFactor = factor; }
    float getKickDelta() const { return m_kickDelta; }
    float getExchangeBufferTime() const { return m_exchangeBufferTime; }
    float getAcceleration() const { return m_acceleration; }
    void setAcceleration(float value) { m_acceleration = value; }
    float getAccelerationFactor() const { return m_accelerationFactor; }
    float getMaxAcceleration() const { return m_maxAcceleration; }
    bool isOnRoad() const { return m_onRoad; }
    bool isFallen() const { return m_fallen; }
    void setFallen(bool fallen) { m_fallen = fallen; }
    float getFallTime() const { return m_fallTime; }
    void setFallTime(float seconds) { m_fallTime = seconds; }
    bool isCarryingIdol() const { return m_carriesIdol; }
    void setCarryingIdol(bool carries) { m_carriesIdol = carries; }
    // The name of the look he shows now ("" before any).
    const std::string& getLookName() const { return m_look; }
    Engine::cPicture* getTool() const { return m_tool; }
    Engine::cPicture* getShadow() const { return m_shadow; }
    cPriceList* getStolenCargo() const { return m_stolenCargo; }
    void setAngleOffset(float radians) { m_angleOffset = radians; }
    void setDeltaYaw(float step) { m_deltaYaw = step; }
    void setKickDelta(float distance) { m_kickDelta = distance; }
    void setCrossCountrySpeed(float factor) { m_crossCountry = factor; }

protected:
    // His task changed: where he waits may have.
    void onTaskChanged() override;
    // The tool takes his yaw, animation time and position.
    void toolFollows();
    // The look of that name when he has it; the name is remembered.
    bool changeLook(std::string_view name);

private:
    // The mover part the move tasks drive.
    class cMover final : public iMovable {
    public:
        explicit cMover(cMan& man) : m_man(man) {}
        Vector2 getPosition() const override { return m_man.cControl::getPosition(); }
        void setPosition(const Vector2& position) override { m_man.setPosition(position); }
        float getAngle() const override { return m_man.getFacingAngle(); }
        void setAngle(float angle) override { m_man.setAngleRadians(angle); }
        float getDeltaYaw() const override { return m_man.m_deltaYaw; }
        float getTurnDistance() const override { return m_man.m_turnDistance; }
        float getSpeed(int32_t from, int32_t to) const override { return m_man.getSpeed(from, to); }
        cMan& getMan() const { return m_man; }

    private:
        cMan& m_man;
    };

    static void manClicked(Engine::cButtonPrototype* button);
    // Holds the goal without retiring the one held before (a swap).
    void holdGoal(iGoal* goal);
    // He leaves the level: his goal is told, and one it took back to the
    // queue is no longer his.
    void releaseGoalOnRemoval();
    static void retire(iGoal* goal);

    // What a frame of his walk reads comes first, beside the mover that his
    // task calls: the picture's own fields spread over many cache lines
    // already, and each more one is a miss when thousands of men walk.
    cMover m_mover{*this};
    iGoal* m_goal = nullptr;
    Engine::cPicture* m_tool = nullptr;
    Engine::cPicture* m_shadow = nullptr;
    float m_shadowDepth = 0.0f;
    float m_angleOffset = 0.0f;
    float m_walkAnimationSpeed = 1.0f;
    float m_animationFactor = 1.0f;
    float m_exchangeTimer = 0.0f;
    bool m_fallen = false;
    bool m_onRoad = false;
    float m_roadSpeed = 10.0f;
    float m_crossCountry = 1.0f;
    float m_acceleration = 1.0f;
    int32_t m_point = -1;
    sResources m_cargo;
    int32_t m_capacity = 1;
    int32_t m_defaultCapacity = 1;
    float m_sortDistance = 0.0f;
    float m_deltaYaw = 0.1f;
    float m_turnDistance = 10.0f;
    float m_cargoFactor = 1.0f;
    float m_kickDelta = 40.0f;
    cPriceList* m_stolenCargo = nullptr;
    bool m_carriesIdol = false;
    // In his destructor: the level no longer hears of him (he has gone).
    bool m_going = false;
    float m_fallTime = 0.0f;
    cSimpleEffect* m_buildRoadEffect = nullptr;
    float m_exchangeBufferTime = 0.5f;
    uint64_t m_lastPartner = 0;
    float m_accelerationFactor = 2.0f;
    float m_maxAcceleration = 10.0f;
    std::string m_look;
};
