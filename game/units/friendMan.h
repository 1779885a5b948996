// The player's worker: the man of type 19 that the level screen makes at
// the start point and hands goals to.
//
// While he holds no goal he is in the level's free set, with one in its busy
// set; only setGlobalGoal moves him. His view update animates him (or plays
// the short "i_am_free" display while he stands idle) and his absolute
// update runs his task; both stand still while the level is paused.
#pragma once

#include "game/units/man.h"

class cPlayerFence;
class cUpgradableUnit;

class cFriendMan : public cMan {
public:
    explicit cFriendMan(Engine::cView* parent);
    ~cFriendMan() override;

    eLevelObjectType getTypeId() const override { return eLevelObjectType::FriendMan; }
    // The man's; his view update runs from now on.
    void init() override;
    bool isFriend() const override { return true; }
    // His task is a walk (of kind 1).
    bool isWalking() const override;
    // His task builds a road (of kind 4).
    bool isBuildingRoad() const override;
    // A walking or task-less man who has not fallen yet: "friend_falls",
    // the collision look, and he lies for the time. A working man stands.
    void fall(float time) override;
    // The man's, then the free or the busy set of the level; a goal ends the
    // idle display.
    void setGlobalGoal(iGoal* goal) override;
    // One frame of his task, unless the level is paused.
    void absoluteUpdate() override;
    // The idle display while it lasts and he has no goal, else the man's
    // update. Neither runs while the level is paused.
    void update() override;
    // The man's; friends never show a list of stolen goods.
    void updateView(bool hide) override;
    // "walk_no_cargo" (with "_offroad" off the road), or the cargo's look.
    void updateAnimation() override;
    // He drops his goal, task and capacity; with `rearrange` a busy man's
    // goal may come to him; still without a task he goes where he may wait:
    // off the player's network, or on an object that holds no men, to the
    // nearest connected point; on a full point to the nearest point with
    // room; else onto his point's curve.
    void waitTask(bool rearrange) override;
    // He drops his goal for this delivery of what he carries, tells the
    // queue it was taken (unless it owns its order) and walks to the point.
    void deliveryTo(int32_t point, iGoal* goal) override;
    // The "i_am_free" look from its start, for its length; the tool hidden.
    void showIAmFree() override;
    // The upgrade look, then the work on the unit is his task.
    void startUpgradeTask(cUpgradableUnit* unit) override;

    // The wait look, then the wait for the unit's other workers.
    virtual void startWaitForUpgrade(cUpgradableUnit* unit);
    // The upgrade look, then his task grows the fence's line.
    void startBuildFence(cPlayerFence* fence);
    // His task builds the road segment (a level object with an iRoad, an
    // iRoadSegment and an upgradable part) from its first end to its second.
    void startBuildRoad(cLevelObject* segment);
    // "upgrade" and its "_tool" state, where they exist.
    void showUpgradeTool();
    // Seconds left of the idle display; 0 when none runs.
    float getFreeShowTime() const { return m_freeShowTime; }

private:
    float m_freeShowTime = 0.0f;
};
