// Storage buildings for tests of the level's economy: a level object of
// the type that holds goods (its cargo storage part) at one map point, the
// start point with its men settings besides. The test places them on their
// point and sets their connection after the level is built.
#pragma once

#include "game/level/buildingsSeam.h"
#include "game/level/cargoStorage.h"
#include "game/level/levelObjectFactory.h"
#include "tests/support/levelFixture.h"

#include <cstdint>

namespace rwtest {

template <eLevelObjectType Type>
class TestStorage : public TestLevelObject<Type>, public iBuilding, public cCargoStorage {
public:
    explicit TestStorage(Engine::cView* parent) : TestLevelObject<Type>(parent) { setCapacity(100); }

    bool attachToPoint(int32_t at) override
    {
        point = at;
        return true;
    }
    int32_t getPoint() const override { return point; }
    cLevelObject* getWayPoint() const override { return nullptr; }
    void setFloatProperty(float value) override { floatProperty = value; }

    // On its point, reached by the player's roads, holding these goods.
    void place(int32_t at, bool connected, const sResources& goods)
    {
        point = at;
        this->setPlayerConnected(connected);
        const auto& g = goods.amounts;
        setCargo(g[0], g[1], g[2], g[3], g[4]);
    }

    int32_t point = -1;
    float floatProperty = -1.0f;
};

class TestStartPoint final : public TestStorage<eLevelObjectType::StartPoint>, public iStartPoint {
public:
    explicit TestStartPoint(Engine::cView* parent) : TestStorage(parent) {}

    bool areMenCreated() const override { return menCreated; }
    int32_t getMenAmount() const override { return menAmount; }
    int32_t getMaxAmount() const override { return maxAmount; }
    const sResources& getManCost() const override { return manCost; }
    int32_t getPrevLevel() const override { return -1; }
    void hideCaravan() override {}
    void showCaravanComing() override {}
    void showBridge(bool) override {}

    bool menCreated = false;
    int32_t menAmount = 0;
    int32_t maxAmount = 0;
    sResources manCost;
};

template <class T>
cLevelObject* makeStorage(Engine::cView* parent)
{
    return new T(parent);
}

// The warehouse the tests' levels use.
using tWarehouse = TestStorage<eLevelObjectType::Warehouse>;

// After installLevelMakers: the start point and the warehouses are these.
inline void installStorageMakers()
{
    setLevelObjectMaker(eLevelObjectType::StartPoint, makeStorage<TestStartPoint>);
    setLevelObjectMaker(eLevelObjectType::Warehouse, makeStorage<tWarehouse>);
}

// sResources from five amounts in eCargoType order.
inline sResources goods(int32_t money, int32_t food, int32_t wood, int32_t stone, int32_t iron)
{
    sResources r;
    r.amounts = {money, food, wood, stone, iron};
    return r;
}

} // namespace rwtest
