// The plainest level objects that the level file's types can be made as, for
// the levels of tests, fuzz targets and benchmarks: an object that is only
// its type, a road that is only its two ends, and a way point that is only
// its point (no idol or catapult place, nothing planned, no fence line and
// so no gates). Stand-ins that look at more derive from them and answer
// differently only that.
#pragma once

#include "engine/ui/viewManager.h"
#include "game/level/buildingsSeam.h"
#include "game/level/levelObject.h"
#include "game/level/levelObjectType.h"
#include "game/level/unitsSeam.h"

#include <cstdint>

namespace Engine {
class cView;
}

template <eLevelObjectType Type>
class cPlainObject : public cLevelObject {
public:
    explicit cPlainObject(Engine::cView* parent) : cLevelObject(parent) {}
    eLevelObjectType getTypeId() const override { return Type; }
};

template <class tObject>
class cPlainRoad : public tObject, public iRoad {
public:
    explicit cPlainRoad(Engine::cView* parent) : tObject(parent) {}
    int32_t getP1() const override { return m_p1; }
    int32_t getP2() const override { return m_p2; }
    void setPoints(int32_t p1, int32_t p2) override
    {
        m_p1 = p1;
        m_p2 = p2;
    }
    void clearTiles() override {}
    void removeFromLevel() override
    {
        this->hide();
        Engine::cViewManager::queueDestroy(this);
    }

private:
    int32_t m_p1 = -1;
    int32_t m_p2 = -1;
};

template <class tObject>
class cPlainWayPoint : public tObject, public iWayPoint {
public:
    explicit cPlainWayPoint(Engine::cView* parent) : tObject(parent) {}
    eLevelObjectType getTypeId() const override { return eLevelObjectType::WayPoint; }

    void setPoint(int32_t point) override
    {
        m_point = point;
        this->init();
    }
    int32_t getPointIndex() const override { return m_point; }
    bool isIdolAllowed() const override { return false; }
    bool isCatapultAllowed() const override { return false; }
    void setIdolAllowed(bool) override {}
    void setCatapultAllowed(bool) override {}
    bool hasFenceArc(bool, bool) const override { return false; }
    void placeIdol() override {}
    void placeCatapult() override {}
    bool removeIdol(bool, bool) override { return false; }
    bool removeCatapult(bool, bool) override { return false; }
    cLevelObject* getIdol() const override { return nullptr; }
    cLevelObject* getCatapult() const override { return nullptr; }
    bool isIdolPlanned() const override { return false; }
    bool isCatapultPlanned() const override { return false; }
    bool buildIdol() override { return false; }
    bool buildCatapult() override { return false; }
    void buildRoadPlan() override {}
    void cancelRoadPlan() override {}
    void updateRoadPlan() override {}
    bool isRoadOrFenceBuilding() const override { return false; }
    int32_t getFenceArcCount() const override { return 0; }
    float getDistanceToGates() const override { return 10.0f; }
    bool hasGates() const override { return false; }
    bool hasEnemyGates() const override { return false; }
    void openGates() override {}
    void closeGates() override {}

protected:
    int32_t m_point = -1;
};
