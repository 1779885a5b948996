// What the enemies, their tasks and their goals ask of objects built above
// them or beside them: the bunker they come from (game/buildings), the idol
// they pray at, the fence they build, the way point whose gates they open
// and the building they bomb. Each of those implements its interface here,
// or the buildings layer installs a hook at start; an enemy skips what no
// object answers.
#pragma once

#include "engine/core/mathTypes.h"

#include <cstdint>

class cEnemyMan;
class cLevelObject;

// The enemy's home: the bunker releases him and takes him back.
class iEnemyHome {
public:
    // The point the enemy walks home to.
    virtual int32_t getHomePoint() const = 0;
    // He is back, or cannot walk back: his definition takes his goal-done
    // flag, and he leaves the level.
    virtual void takeBackEnemy(cEnemyMan* enemy) = 0;
    // The attack icon on the target of his goal.
    virtual void markEnemyTarget(cEnemyMan* enemy, bool show) = 0;
    // The run sound stops once no enemy walks.
    virtual void stopEnemyRunSound() = 0;

protected:
    ~iEnemyHome() = default;
};

// The idol as an enemy who reaches its point sees it: whether it still
// draws, and its drawing of him. Its upgradable part (a cUpgradableUnit of
// the same object) counts the praying men; what the praying and carrying
// men ask of it (its prayer's sound, its end with its carrier) is its
// iCarriedIdol (game/level/idolSeam.h).
class iEnemyIdol {
public:
    // Built, and drawing enemies to it.
    virtual bool isAttracting() const = 0;
    // Turns the enemy to praying when his sort distance is within the
    // limit; false when it does not.
    virtual bool attractEnemy(cEnemyMan* enemy, float limit) = 0;
    // The radius of the curve its praying men stand on.
    virtual float getArrangementRadius() = 0;

protected:
    ~iEnemyIdol() = default;
};

// A fence that an enemy builds: its build animation. A bridge road has
// none.
class iFenceBuilding {
public:
    // "default_building_time", seconds.
    virtual float& getDefaultBuildingTime() = 0;
    virtual void startBuilding(float seconds) = 0;
    virtual void updateBuilding(float dt) = 0;

protected:
    ~iFenceBuilding() = default;
};

// The hooks the buildings layer installs (registerBuildingMakers): the way
// point's fence-building sign, and the bomb an upgradable building takes.
using tSetFencedHook = void (*)(cLevelObject* wayPoint, bool fenced);
using tPlantBombHook = void (*)(cLevelObject* building, const Vector2& position, float seconds);
void setEnemyHooks(tSetFencedHook setFenced, tPlantBombHook plantBomb);
// Each does nothing without its hook or its object.
void setWayPointFenced(cLevelObject* wayPoint, bool fenced);
void plantBombAt(cLevelObject* building, const Vector2& position, float seconds);
