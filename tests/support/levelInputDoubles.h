// Stand-ins for the objects that the level screen's own input reaches
// through its seams: a way point that records what it is asked and can be
// hit by the cursor, the road preview that follows a drag, and a planned
// idol and catapult whose answers the test sets. Each writes one line per
// call into the test's journal.
#pragma once

#include "engine/ui/viewManager.h"
#include "game/level/buildingsSeam.h"
#include "game/level/fieldObject.h"
#include "game/level/levelObject.h"
#include "game/screen/tacticMap.h"
#include "game/level/target.h"
#include "game/level/upgradableUnit.h"
#include "game/level/unitsSeam.h"
#include "tests/support/plainObjects.h"
#include "tests/support/recordingGoal.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace rwtest {

// The journal every double of a test writes to; set before the level is built.
inline tJournal*& inputJournal()
{
    static tJournal* journal = nullptr;
    return journal;
}

inline void note(const std::string& line)
{
    if (tJournal* journal = inputJournal())
        journal->push_back(line);
}

// A planned idol or player catapult: its upgrade part is idle unless the
// test says otherwise, and it answers whether it can be built.
template <eLevelObjectType Type>
class PlannedUnit : public cFieldObject<cLevelObject>,
                    public cUpgradableUnit,
                    public iPlacedBuilding,
                    public iPlayerCatapult {
public:
    explicit PlannedUnit(Engine::cView* parent) : cFieldObject<cLevelObject>(parent) {}
    eLevelObjectType getTypeId() const override { return Type; }

    int32_t getPoint() override { return -1; }
    void onWorkerArrived() override {}
    bool damage(int32_t) override { return false; }
    iGoal* createDeliveryGoal() override { return nullptr; }
    bool canUpgrade() override { return canStart; }
    bool canBuild() override
    {
        note(Type == eLevelObjectType::Idol ? "can the idol be built" : "can the catapult be built");
        return canStart;
    }
    void stopAiming() override { note("catapult stops aiming"); }

    bool canStart = true;
};

using PlannedIdol = PlannedUnit<eLevelObjectType::Idol>;
using PlannedCatapult = PlannedUnit<eLevelObjectType::PlayerCatapult>;

// A way point the cursor hits within 15 pixels of its point.
class CursorWayPoint : public cPlainWayPoint<cFieldObject<cLevelObject>> {
public:
    using cPlainWayPoint::cPlainWayPoint;

    // Stands where the point shows and scrolls with the map, as the way
    // point of the game does.
    void setPoint(int32_t point) override
    {
        cPlainWayPoint::setPoint(point);
        setSize({30.0f, 30.0f});
        if (cTacticMap* screen = getTacticMap()) {
            setPosition(screen->levelToScreen(screen->getLevelModel().getPoint(point).position));
            screen->addScrolledView(this);
        }
        show();
    }
    bool isIdolAllowed() const override { return idolAllowed; }
    bool isCatapultAllowed() const override { return catapultAllowed; }
    void setIdolAllowed(bool allowed) override { idolAllowed = allowed; }
    void setCatapultAllowed(bool allowed) override { catapultAllowed = allowed; }
    bool hasFenceArc(bool player, bool enemy) const override { return enemy && !player && enemyFence; }
    void placeIdol() override { log("place idol"); }
    void placeCatapult() override { log("place catapult"); }
    bool removeIdol(bool, bool) override
    {
        log("remove idol");
        return true;
    }
    bool removeCatapult(bool, bool) override
    {
        log("remove catapult");
        return true;
    }
    cLevelObject* getIdol() const override { return idol; }
    cLevelObject* getCatapult() const override { return catapult; }
    bool isIdolPlanned() const override { return idol != nullptr; }
    bool isCatapultPlanned() const override { return catapult != nullptr; }
    bool buildIdol() override
    {
        log("build idol");
        return storagesPay;
    }
    bool buildCatapult() override
    {
        log("build catapult");
        return storagesPay;
    }
    void buildRoadPlan() override { log("build road plan"); }
    void cancelRoadPlan() override { log("cancel road plan"); }
    bool isRoadOrFenceBuilding() const override { return roadOrFenceBuilding; }

    bool idolAllowed = false;
    bool roadOrFenceBuilding = false;
    bool catapultAllowed = false;
    bool enemyFence = false;
    // Whether the building's order finds its price in the storages.
    bool storagesPay = true;
    cLevelObject* idol = nullptr;
    cLevelObject* catapult = nullptr;

private:
    void log(const std::string& what) const { note("way point " + std::to_string(m_point) + ": " + what); }
};

// The road preview: where it starts and where its end was last put.
class RecordingDraggedRoad : public cLevelObject, public iRoad, public iDraggedRoad {
public:
    explicit RecordingDraggedRoad(Engine::cView* parent) : cLevelObject(parent) {}
    eLevelObjectType getTypeId() const override { return eLevelObjectType::DraggedRoad; }

    int32_t getP1() const override { return m_start; }
    int32_t getP2() const override { return -1; }
    void setPoints(int32_t p1, int32_t) override { m_start = p1; }
    void clearTiles() override { note("dragged road cleared"); }
    void removeFromLevel() override
    {
        hide();
        Engine::cViewManager::queueDestroy(this);
    }
    void setSrcPoint(int32_t point, int32_t) override
    {
        m_start = point;
        note("dragged road from " + std::to_string(point));
    }
    void setEndPosition(const Vector2& screenPoint) override { end = screenPoint; }

    Vector2 end{-1.0f, -1.0f};

private:
    int32_t m_start = -1;
};

// A target standing at one level point: its button goes there, it is in a
// catapult's reach when the point is, and it may be hostile.
template <eLevelObjectType Type>
class PointTarget : public cLevelObject, public aTarget {
public:
    explicit PointTarget(Engine::cView* parent) : cLevelObject(parent) {}
    eLevelObjectType getTypeId() const override { return Type; }
    using cLevelObject::updateView;

    Vector2 getTargetPoint(const Vector2&, float, bool onScreen) override { return getTargetPosition(onScreen); }
    Vector2 getTargetPosition(bool onScreen) override { return toTargetSpace(levelPosition, onScreen); }
    bool isHostile() const override { return hostile; }
    void onTargetHook() override { note("target hook"); }
    void destroy() override
    {
        note("target destroyed");
        aTarget::destroy();
    }
    bool isInDamageArea(const Vector2& point, float radius) override
    {
        return std::hypot(levelPosition.x - point.x, levelPosition.y - point.y) <= radius;
    }

    Vector2 levelPosition{0.0f, 0.0f};
    bool hostile = false;
};

// The player's catapult while it aims: where it stands, how far it reaches,
// its upgrade level, and what the level screen tells it.
class AimingCatapult : public cFieldObject<cLevelObject>,
                       public cUpgradableUnit,
                       public iBuilding,
                       public iCatapult,
                       public iPlayerCatapult {
public:
    explicit AimingCatapult(Engine::cView* parent) : cFieldObject<cLevelObject>(parent) {}
    eLevelObjectType getTypeId() const override { return eLevelObjectType::PlayerCatapult; }

    // cUpgradableUnit and iBuilding both name the point.
    int32_t getPoint() override { return point; }
    int32_t getPoint() const override { return point; }
    void onWorkerArrived() override {}
    bool damage(int32_t) override { return false; }
    iGoal* createDeliveryGoal() override { return nullptr; }
    bool attachToPoint(int32_t) override { return true; }
    cLevelObject* getWayPoint() const override { return nullptr; }
    void setFloatProperty(float) override {}
    float getDamageRadius() const override { return reach; }
    void setCharged() override { note("catapult charged"); }
    void setTargetPoint(cLevelObject* target) override
    {
        note(std::string("catapult aims at ") + (target ? "the target" : "nothing"));
    }
    void discharge() override { note("catapult discharged"); }
    void stopAiming() override { note("catapult stops aiming"); }
    Vector2 getLaunchPosition() const override { return launch; }
    float getLaunchHeight() const override { return height; }
    sResources getChargeHeld() const override { return {}; }

    int32_t point = -1;
    float reach = 0.0f;
    Vector2 launch{0.0f, 0.0f};
    float height = 0.0f;
};

} // namespace rwtest
