// A man as the start point makes him when the player buys one: he keeps
// where he was put and his cargo, and does nothing else. For tests of the
// purchase itself (the price paid, the men counted, the panel's texts),
// where a man that walks or works would only add noise. Put at his point,
// he tells the level of it as a man does.
#pragma once

#include "engine/ui/view.h"
#include "game/level/unitsSeam.h"
#include "tests/support/levelFixture.h"
#include "tests/support/manMoves.h"

#include <cstdint>

namespace rwtest {

class BoughtMan final : public TestLevelObject<eLevelObjectType::FriendMan>, public iMan {
public:
    explicit BoughtMan(Engine::cView* parent) : TestLevelObject(parent) {}

    uint64_t getSerial() const override { return cLevelObject::getSerial(); }
    Vector2 getPosition() const override { return cLevelObject::getPosition(); }
    iManWalkTask* getWalkTask() override { return nullptr; }
    bool isFriend() const override { return true; }
    bool isIdle() const override { return true; }
    bool isWalking() const override { return false; }
    int32_t getPointIndex() const override { return m_point; }
    void setPointIndex(int32_t point) override
    {
        m_point = point;
        tellMoved(*this);
    }
    int32_t getWaitPoint() const override { return m_point; }
    float getCrossCountrySpeed() const override { return 1.0f; }
    float getSortDistance() const override { return 0.0f; }
    void setSortDistance(float) override {}
    iGoal* getGlobalGoal() const override { return nullptr; }
    void setGlobalGoal(iGoal*) override {}
    sResources& getCargo() override { return m_cargo; }
    void setAngleRadians(float) override {}
    bool canReach(int32_t) const override { return true; }
    void waitTask(bool) override {}
    void fall(float) override {}
    void exchangeGoals(iMan*, bool) override {}
    void recalcWalkPath() override {}
    void deleteGoal() override {}
    void removeFromLevel() override {}
    bool canCollide() const override { return false; }
    void showIAmFree() override {}
    void deliveryTo(int32_t, iGoal*) override {}
    void startUpgradeTask(cUpgradableUnit*) override {}
    void walkByEllipse(float) override {}

    // The level object maker of the friend man, for setLevelObjectMaker.
    static cLevelObject* make(Engine::cView* parent) { return new BoughtMan(parent); }

private:
    int32_t m_point = -1;
    sResources m_cargo;
};

} // namespace rwtest
