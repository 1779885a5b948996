// Stand-ins for what the goals serve and draw from on a test level: a
// unit being upgraded (with an arrangement circle, one upgrade level and
// a journal), a road segment under construction, a mill, and the sum of
// every piece of cargo on the level. Each is a level object placed on its
// map point the way the level's buildings are.
#pragma once

#include "game/level/arrangementUnit.h"
#include "game/level/buildingsSeam.h"
#include "game/level/cargoStorage.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/unitsSeam.h"
#include "game/level/upgradableUnit.h"
#include "game/units/deliveryGoal.h"
#include "tests/support/plainObjects.h"
#include "tests/support/testStorage.h"

#include <cmath>
#include <string>
#include <vector>

namespace rwtest {

// One upgrade level: its price, its men, its time.
class TestUpgradeLevel final : public iUpgrade {
public:
    TestUpgradeLevel(const sResources& price, int32_t men) : m_price(price), m_men(men) {}
    const sResources& getPrice() const override { return m_price; }
    float getUpgradeTime() const override { return 1.0f; }
    int32_t getMenAmount() const override { return m_men; }
    int32_t getCapacity() const override { return 0; }

private:
    sResources m_price;
    int32_t m_men;
};

// A circle of radius 10 round the object's point.
class TestCircle : public cArrangementUnit {
public:
    Vector2 getCenter() override
    {
        const cLevel* level = activeLevel();
        return level && point >= 0 ? level->getPoints()[static_cast<std::size_t>(point)].position
                                   : Vector2{0.0f, 0.0f};
    }
    float getRadius() override { return 10.0f; }
    // As the game's buildings: where the map shows the circle now.
    Vector2 getPositionAt(float angle) override
    {
        Vector2 c = getCenter();
        mapPointOnScreen(c);
        return {c.x + 10.0f * std::cos(angle), c.y + 10.0f * std::sin(angle)};
    }
    int32_t point = -1;
};

// A building being upgraded, of the type given (the idol by default).
template <eLevelObjectType Type = eLevelObjectType::Idol>
class TestUnitOf : public cPlainObject<Type>, public cUpgradableUnit, public TestCircle {
public:
    explicit TestUnitOf(Engine::cView* parent) : cPlainObject<Type>(parent) {}
    int32_t getPoint() override { return point; }
    void onWorkerArrived() override { ++workersDone; }
    bool damage(int32_t) override { return false; }
    iGoal* createDeliveryGoal() override { return new cDeliveryGoal(); }
    void finishUpgrade() override
    {
        ++finished;
        cUpgradableUnit::finishUpgrade();
    }
    // On the map point, with one level of this price and men.
    void place(cLevel& level, int32_t at, const sResources& price, int32_t men = 1)
    {
        point = at;
        level.getPoint(at).object = this;
        getLevels().emplace_back(new TestUpgradeLevel(price, men));
        resetDeliveryCapacity();
    }
    int32_t workersDone = 0;
    int32_t finished = 0;
};
using TestUnit = TestUnitOf<>;

// A segment of a road plan under construction between its two points.
class TestSegment : public cPlainRoad<cPlainObject<eLevelObjectType::TransRoad>>,
                    public iRoadSegment,
                    public cUpgradableUnit {
public:
    explicit TestSegment(Engine::cView* parent) : cPlainRoad(parent) {}
    bool isFirstSegment() const override { return first; }
    iGoal* getBuildGoal() const override { return buildGoal; }
    void setBuildGoal(iGoal* goal) override { buildGoal = goal; }
    iGoal* getDeliveryGoal() const override { return deliveryGoal; }
    void setDeliveryGoal(iGoal* goal) override { deliveryGoal = goal; }
    float getBuildingSpeed() const override { return speed; }
    float getLength() const override { return length; }
    void relayTiles(float progress) override { tiles.push_back(progress); }
    int32_t getPoint() override { return getP2(); }
    void onWorkerArrived() override { ++workersDone; }
    bool damage(int32_t) override { return false; }
    iGoal* createDeliveryGoal() override { return nullptr; }
    void finishUpgrade() override
    {
        ++finished;
        cUpgradableUnit::finishUpgrade();
    }

    bool first = true;
    iGoal* buildGoal = nullptr;
    iGoal* deliveryGoal = nullptr;
    float speed = 50.0f;
    float length = 100.0f;
    std::vector<float> tiles;
    int32_t workersDone = 0;
    int32_t finished = 0;
};

// A player fence under construction worked at from the points given.
class TestFenceLine : public cPlainObject<eLevelObjectType::PlayerFence>, public iWorkLine, public cUpgradableUnit {
public:
    explicit TestFenceLine(Engine::cView* parent) : cPlainObject(parent) {}
    std::vector<int32_t> getWorkPoints() override { return workPoints; }
    int32_t getPoint() override { return workPoints.empty() ? -1 : workPoints.front(); }
    void onWorkerArrived() override {}
    bool damage(int32_t) override { return false; }
    iGoal* createDeliveryGoal() override { return nullptr; }

    std::vector<int32_t> workPoints;
};

// A mill with a storage, calling mining and loading men.
class TestMill : public TestStorage<eLevelObjectType::WoodMill>, public iMill {
public:
    explicit TestMill(Engine::cView* parent) : TestStorage(parent) {}
    eMillState getMillState() const override { return state; }
    void incMiningMen(iMan*) override { ++miningMen; }
    void stopMining() override
    {
        ++stops;
        state = eMillState::Idle;
    }
    int32_t getLoadingMen() const override { return loadingMen; }
    void decLoadingMen() override { loadingMen = loadingMen > 0 ? loadingMen - 1 : 0; }
    float getLoadingBayAngle() const override { return 0.0f; }
    void onMiningManArrived() override {}

    eMillState state = eMillState::MenCalled;
    int32_t miningMen = 0;
    int32_t loadingMen = 0;
    int32_t stops = 0;
};

} // namespace rwtest
