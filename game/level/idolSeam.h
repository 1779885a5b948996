// What the idol and the enemy men ask of each other. The idol (a building)
// stands above the men, the enemy man below the buildings: each reaches the
// other through these, and the idol finds the enemies among the level's
// enemies (cTacticMap::getEnemies) by this interface.
//
// It also carries the way point's side of the idol and the catapults: the
// way point keeps the one standing on it.
#pragma once

#include <cstdint>

class cLevelObject;
class iCarriedIdol;

// An enemy man (cEnemyMan, game/units) as the idol sees him.
class iIdolEnemy {
public:
    virtual bool isAttractedToIdol() const = 0;
    virtual void setAttractedToIdol(bool attracted) = 0;
    virtual bool isCarryingIdol() const = 0;
    virtual void setCarryingIdol(bool carrying) = 0;
    // The idol he carries (null: none); he carries it from then on.
    virtual void setCarriedIdol(iCarriedIdol* idol) = 0;
    // He has a goal, and it takes him home.
    virtual bool hasGoal() const = 0;
    virtual bool isGoingToSrc() const = 0;
    virtual bool isDestroyingRoad() const = 0;
    // The enemy goal type of his definition (4: pray) and its destination;
    // createGoal makes the goal anew from them and he takes it (false: no
    // way there, and he keeps the goal he had).
    virtual void setGoalType(const int32_t& type) = 0;
    virtual void setGoalDst(const int32_t& point) = 0;
    virtual bool createGoal() = 0;
    // His prayer's sound stops.
    virtual void stopPraying() = 0;
    virtual void playPrayAnimation() = 0;
    virtual void goHome() = 0;
    // The point of his home bunker (-1 none), and the bunker he goes home to
    // taken from another enemy.
    virtual int32_t getHomePoint() const = 0;
    virtual void setHomeFrom(iIdolEnemy* other) = 0;
    // His task is cleared.
    virtual void clearTask() = 0;
    // He waits `delay` seconds, then walks home in the idol's procession at
    // place `index`.
    virtual void startProcession(float delay, int32_t index) = 0;
    // The facing angle and its offset (radians), and the animation time.
    virtual float getFacingAngle() const = 0;
    virtual float getFacingOffset() const = 0;
    virtual float getAnimationTime() const = 0;

protected:
    ~iIdolEnemy() = default;
};

// The idol (cIdol, game/buildings) as its praying and carrying enemies
// see it.
class iCarriedIdol {
public:
    // Its carrier died or was taken back into the bunker: the idol goes.
    virtual void destroyCarried() = 0;
    // "pray_sound_time".
    virtual float getPraySoundTime() const = 0;

protected:
    ~iCarriedIdol() = default;
};

// The way point's record of the idol and the catapult on it.
class iWayPointSlots {
public:
    virtual void setIdol(cLevelObject* idol) = 0;
    virtual void setCatapult(cLevelObject* catapult) = 0;

protected:
    ~iWayPointSlots() = default;
};
