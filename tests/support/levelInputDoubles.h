// Stand-ins for the objects that the level screen's own input reaches
// through its seams: a way point that records what it is asked and can be
// hit by the cursor, the road preview that follows a drag, and a planned
// idol and catapult whose answers the test sets. Each writes one line per
// call into the test's journal.
#pragma once

#include "game/level/buildingsSeam.h"
#include "game/level/fieldObject.h"
#include "game/level/levelObject.h"
#include "game/level/upgradableUnit.h"
#include "game/level/unitsSeam.h"
#include "tests/support/recordingGoal.h"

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
// test says otherwise, and it answers whether it can start.
template <eLevelObjectType Type>
class PlannedUnit : public cFieldObject<cLevelObject>, public cUpgradableUnit, public iIdol, public iPlayerCatapult {
public:
    explicit PlannedUnit(Engine::cView* parent) : cFieldObject<cLevelObject>(parent) {}
    eLevelObjectType getTypeId() const override { return Type; }

    int32_t getPoint() override { return -1; }
    void onWorkerArrived() override {}
    bool damage(int32_t) override { return false; }
    iGoal* createDeliveryGoal() override { return nullptr; }
    bool canUpgrade() override { return canStart; }
    bool startUpgrade() override
    {
        note("idol starts upgrade");
        return canStart;
    }
    void stopAiming() override { note("catapult stops aiming"); }

    bool canStart = true;
};

using PlannedIdol = PlannedUnit<eLevelObjectType::Idol>;
using PlannedCatapult = PlannedUnit<eLevelObjectType::PlayerCatapult>;

// A way point the cursor hits within 15 pixels of its point.
class RecordingWayPoint : public cFieldObject<cLevelObject>, public iWayPoint {
public:
    explicit RecordingWayPoint(Engine::cView* parent) : cFieldObject<cLevelObject>(parent) {}
    eLevelObjectType getTypeId() const override { return eLevelObjectType::WayPoint; }

    void setPoint(int32_t point) override
    {
        m_point = point;
        init();
        setSize({30.0f, 30.0f});
    }
    int32_t getPointIndex() const override { return m_point; }
    bool isIdolAllowed() const override { return idolAllowed; }
    bool isCatapultAllowed() const override { return catapultAllowed; }
    void setIdolAllowed(bool allowed) override { idolAllowed = allowed; }
    void setCatapultAllowed(bool allowed) override { catapultAllowed = allowed; }
    bool hasFenceArc(bool player, bool enemy) const override { return enemy && !player && enemyFence; }
    void placeIdol() override { log("place idol"); }
    void placeCatapult() override { log("place catapult"); }
    void removeIdol(bool, bool) override { log("remove idol"); }
    void removeCatapult(bool, bool) override { log("remove catapult"); }
    cLevelObject* getIdol() const override { return idol; }
    cLevelObject* getCatapult() const override { return catapult; }
    bool isIdolPlanned() const override { return idol != nullptr; }
    bool isCatapultPlanned() const override { return catapult != nullptr; }
    void buildIdol() override { log("build idol"); }
    void buildCatapult() override { log("build catapult"); }
    void buildRoadPlan() override { log("build road plan"); }
    void cancelRoadPlan() override { log("cancel road plan"); }
    void updateRoadPlan() override {}

    bool idolAllowed = false;
    bool catapultAllowed = false;
    bool enemyFence = false;
    cLevelObject* idol = nullptr;
    cLevelObject* catapult = nullptr;

private:
    void log(const std::string& what) const { note("way point " + std::to_string(m_point) + ": " + what); }

    int32_t m_point = -1;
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

} // namespace rwtest
