// The worker's tests: his settings with every look his work shows, a goal of
// the real goal base that carries him from its source to its destination
// and writes what happens to it, and an upgradable unit standing on a point
// that records what its workers do to it.
#pragma once

#include "game/level/buildingsSeam.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/upgradableUnit.h"
#include "game/units/friendMan.h"
#include "game/units/goal.h"
#include "tests/units/unitsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rwtest {

inline constexpr const char* kWorkerSettings =
    R"(<FriendMan speed_by_road="100" cross_country_speed="0.5" speed_with_cargo="0.8" kick_delta="40" )"
    R"(default_capacity="1" turn_distance="10"><States>)"
    R"(<State id="walk_no_cargo"/><State id="walk_no_cargo_offroad"/><State id="wait_no_cargo" anim_length="2"/>)"
    R"(<State id="walk_with_money"/><State id="walk_with_wood"/><State id="walk_with_wood_tool"/>)"
    R"(<State id="collision"/><State id="i_am_free" anim_length="0.5"/><State id="upgrade"/>)"
    R"(<State id="upgrade_tool"/><State id="run_with_flag"/><State id="silver_flag"/><State id="golden_flag"/>)"
    R"(<State id="blue_flag"/></States></FriendMan>)";

// A goal that, at its source, turns to its destination and walks there; at
// its destination its final work frees the man. `at` runs at each step
// ("src", "dst", "final") before the step's own work, and may cancel.
class TripGoal final : public cGoal {
public:
    TripGoal(std::vector<std::string>& journal, int32_t src, int32_t dst) : m_journal(journal)
    {
        setType(static_cast<int32_t>(eGoalType::Delivery));
        setSrcPoint(src);
        setDstPoint(dst);
        setGoingToSrc(true);
    }
    ~TripGoal() override { m_journal.push_back("delete"); }

    bool checkTransaction(int32_t) override { return false; }
    bool ownsTransaction() const override { return false; }
    void cancel() override
    {
        m_journal.push_back("cancel");
        cGoal::cancel();
    }
    void onSrc() override
    {
        m_journal.push_back("src");
        if (step("src"))
            return;
        setGoingToSrc(false);
        getMan()->walkTo(getDstPoint(), false);
    }
    void onDst() override
    {
        m_journal.push_back("dst");
        if (step("dst"))
            return;
        cGoal::onDst();
    }
    void doFinalWork() override
    {
        m_journal.push_back("final");
        if (step("final"))
            return;
        getMan()->waitTask(true);
    }

    // The step at which the goal cancels itself; "" never.
    std::string cancelAt;

private:
    bool step(const std::string& name)
    {
        if (cancelAt != name)
            return false;
        cancel();
        return true;
    }

    std::vector<std::string>& m_journal;
};

// An upgradable unit on a point: its upgrade time and men, and a journal of
// its bar, its finished workers and its hiring.
class RecordingUnit : public cFieldObject<cLevelObject>, public cUpgradableUnit, public iBuilding {
public:
    explicit RecordingUnit(Engine::cView* parent) : cFieldObject<cLevelObject>(parent) {}
    eLevelObjectType getTypeId() const override { return eLevelObjectType::Shop; }

    // cUpgradableUnit and iBuilding both name the point.
    int32_t getPoint() override { return point; }
    int32_t getPoint() const override { return point; }
    bool attachToPoint(int32_t at) override
    {
        point = at;
        return true;
    }
    cLevelObject* getWayPoint() const override { return nullptr; }
    void setFloatProperty(float) override {}
    void onWorkerArrived() override
    {
        ++getWorkCount();
        note("worker " + std::to_string(getWorkCount()));
    }
    bool damage(int32_t) override { return false; }
    iGoal* createDeliveryGoal() override { return nullptr; }
    float getUpgradeTime() override { return upgradeTime; }
    int32_t getMenNeeded(int32_t) override { return menNeeded; }
    void showProgress(float value, float maximum) override
    {
        note("bar " + std::to_string(static_cast<int>(value)) + ".." + std::to_string(maximum).substr(0, 4));
        barShown = true;
        barValue = value;
    }
    void setProgressValue(float value) override { barValue = value; }
    void hideProgress() override
    {
        if (barShown)
            note("bar hidden");
        barShown = false;
    }
    void hireMen(iGoal* goal) override
    {
        note("hire");
        cUpgradableUnit::hireMen(goal);
    }

    void note(const std::string& line) { journal.push_back(line); }

    int32_t point = -1;
    float upgradeTime = 1.0f;
    int32_t menNeeded = 1;
    bool barShown = false;
    float barValue = 0.0f;
    std::vector<std::string> journal;
};

// The level's first object of the class, made stand on the point as a
// building does.
template <class T>
T* standOn(cLevel& level, int32_t point)
{
    for (cLevelObject* object : level.getLevelObjects())
        if (auto* found = dynamic_cast<T*>(object)) {
            level.getPoint(point).object = object;
            return found;
        }
    return nullptr;
}

// A worker's test on a line of two points joined by a road, run with the
// map unscrolled and scrolled by the parameter.
class ScrolledLineTest : public UnitsTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        UnitsTest::SetUp();
        writeFile(dataDir() / "GameLogic/FriendMan.xml", kWorkerSettings);
        writeLayout(R"(man_idle_time="1000")");
    }

    void buildLine()
    {
        build({{100, 100}, {200, 100}}, {{0, 1, 1}}, "", "1600,600");
        if (GetParam() != 0)
            screen().scroll(-GetParam());
        ASSERT_EQ(screen().getScrollOffset(), static_cast<float>(GetParam()));
    }
};

} // namespace rwtest
