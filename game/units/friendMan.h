// The player's worker: the man of type 19 that the level screen makes at
// the start point and hands goals to.
//
// While he holds no goal he is in the level's free set, with one in its busy
// set. His view update animates him and his absolute update runs his task;
// both stand still while the level is paused.
#pragma once

#include "game/units/man.h"

class cFriendMan : public cMan {
public:
    explicit cFriendMan(Engine::cView* parent);
    ~cFriendMan() override;

    eLevelObjectType getTypeId() const override { return eLevelObjectType::FriendMan; }
    bool isFriend() const override { return true; }
    // His task is a walk (of kind 1).
    bool isWalking() const override;
    bool isBuildingRoad() const override;
    // He lies for the time in his "collision" look.
    void fall(float time) override;
    // The man's, then the free or the busy set of the level.
    void setGlobalGoal(iGoal* goal) override;
    // One frame of his task, unless the level is paused.
    void absoluteUpdate() override;
};
