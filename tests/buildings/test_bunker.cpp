// The enemy bunker on a level built from a few lines of level file, with
// the real enemies: its definitions, its schedule (spaced, gated by the
// definitions it depends on, repeated), a clock that stands while the
// enemies' network does not reach it, the level blocks its releases or the
// level is paused, its saved record, and an enemy that walks out and breaks
// a road, after which the workers go the other way until the player has the
// road built again.
#include "game/buildings/buildingMakers.h"
#include "game/buildings/bunker.h"
#include "game/level/progressFloatExt.h"
#include "game/level/tutuorialPicture.h"
#include "game/units/unitLevel.h"
#include "game/units/damagedRoad.h"
#include "game/units/roadPlan.h"
#include "game/units/unitMakers.h"
#include "tests/support/memoryArch.h"
#include "tests/support/testStorage.h"
#include "tests/support/thrownText.h"
#include "tests/units/enemySupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace rwtest;

class BunkerTest : public EnemyTest {
protected:
    void SetUp() override
    {
        EnemyTest::SetUp();
        writeFile(dataDir() / "GameLogic/Bunker.xml",
                  R"(<Bunker random_start="5" random_delay="7"><Progress/></Bunker>)");
        registerBuildingMakers();
        setLevelObjectMaker(eLevelObjectType::WayPoint, makeCircle);
        // The goals a repaired road orders are the men's.
        setRoadGoalMakers(makeRoadDeliveryGoal, makeBuildRoadGoal);
    }

    void TearDown() override
    {
        EnemyTest::TearDown();
        setRoadGoalMakers(nullptr, nullptr);
    }

    // Workers' home 0, a short north road 0-1-3 and a long south road
    // 0-2-3 to point 3, and the enemy's road from 3 to the bunker on 4 with
    // the tasks. With `money`, a start point on 0 holding it, from which
    // the player's roads reach out.
    cBunker& buildWith(const std::string& tasks, const std::string& bunkerAttributes = "", int32_t money = -1)
    {
        if (money >= 0)
            setLevelObjectMaker(eLevelObjectType::StartPoint, makeStorage<TestStartPoint>);
        build({{100, 100}, {200, 90}, {200, 170}, {300, 100}, {450, 100}},
              {{0, 1, 1}, {1, 3, 1}, {0, 2, 1}, {2, 3, 1}, {3, 4, 2}},
              R"(<Buildings><Building Type="15" Position="450,100" )" + bunkerAttributes
                  + R"(><Points><Point index="4"/></Points><Tasks>)" + tasks + "</Tasks></Building>"
                  + (money >= 0 ? R"(<Building Type="8"><Points><Point index="0"/></Points></Building>)" : "")
                  + "</Buildings>");
        if (money >= 0)
            for (cLevelObject* object : level().getLevelObjects())
                if (auto* start = dynamic_cast<TestStartPoint*>(object)) {
                    start->place(0, true, goods(money, 0, 0, 0, 0));
                    start->menCreated = true;
                    level().getPoint(0).object = start;
                    m_start = start;
                }
        // As the start point does when the caravan's men arrive.
        level().updateConnections(false);
        for (cLevelObject* object : level().getLevelObjects())
            if (auto* bunker = dynamic_cast<cBunker*>(object))
                return *bunker;
        ADD_FAILURE() << "no bunker";
        throw std::string("no bunker");
    }

    std::vector<float> times(const cBunker& bunker) const
    {
        std::vector<float> out;
        for (const cBunker::sRelease& release : bunker.getSchedule())
            out.push_back(release.time);
        return out;
    }

    std::vector<std::string> ids(const cBunker& bunker) const
    {
        std::vector<std::string> out;
        for (const cBunker::sRelease& release : bunker.getSchedule())
            out.push_back(release.enemy->getId());
        return out;
    }

    // The enemies out on the level, by id.
    std::vector<std::string> out() const
    {
        std::vector<std::string> ids;
        for (iMan* man : level().getEnemies())
            ids.push_back(dynamic_cast<cEnemyMan*>(man)->getId());
        return ids;
    }

    // Frames until the bunker's clock reaches the time; its clock stops
    // once nothing is scheduled.
    void runTo(const cBunker& bunker, float seconds)
    {
        for (int i = 0; i < 10000 && bunker.getClock() < seconds && !bunker.getSchedule().empty(); ++i)
            frame();
    }

    // A press and a release of the pointer over the level point, as the
    // player's hand gives them.
    void clickOn(const Vector2& level)
    {
        const Vector2 at = onScreen(level);
        moveMouse(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
        frame();
        mouseDown();
        frame();
        mouseUp();
        frame();
    }

    TestStartPoint* m_start = nullptr;
};

TEST_F(BunkerTest, TheTasksBecomeHiddenTemplatesAndReleasesCloseTogetherAreSpread)
{
    cBunker& bunker = buildWith(R"(<Task id="a" goal_type="1" goal_dst="3" start_time="10"/>)"
                                R"(<Task id="b" goal_type="1" goal_dst="3" start_time="10"/>)"
                                R"(<Task id="c" goal_type="1" goal_dst="3" start_time="10.1"/>)"
                                R"(<Task id="d" goal_type="1" goal_dst="3" start_time="30"/>)");
    ASSERT_EQ(bunker.getRegistry().size(), 4u);
    for (const auto& [id, enemy] : bunker.getRegistry()) {
        EXPECT_FALSE(enemy->isVisible()) << id;
        EXPECT_EQ(enemy->getPointIndex(), 4) << id;
        EXPECT_EQ(enemy->getBunker(), static_cast<iEnemyHome*>(&bunker)) << id;
    }
    EXPECT_TRUE(level().getEnemies().empty());
    // The level's goal pass runs every 0.25 s. The merge meets b with a
    // (b stays, a moves back), then c with b and with a: c moves back twice.
    const std::vector<float> expected{10.0f, 10.25f, 10.6f, 30.0f};
    const std::vector<float> got = times(bunker);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_FLOAT_EQ(got[i], expected[i]) << i;
    EXPECT_TRUE(bunker.getProgress()->isVisible());
    EXPECT_FLOAT_EQ(bunker.getProgress()->getMaxValue(), 10.0f);
}

// The comparison of two releases: times at least the goal pass's period
// apart are compared as they are; closer ones are moved apart first, the
// later one (the second when they are equal) back by the period.
TEST_F(BunkerTest, TheReleaseComparisonMovesTheLaterOfTwoCloseTimesBackByThePeriod)
{
    buildWith("");
    ASSERT_FLOAT_EQ(level().getTasksProcessDelay(), 0.25f);
    struct Case {
        float a, b;
        float aAfter, bAfter;
        bool before;
    } const cases[] = {
        {10.0f, 10.0f, 10.0f, 10.25f, true},  {10.0f, 10.1f, 10.0f, 10.35f, true},
        {10.1f, 10.0f, 10.35f, 10.0f, false}, {10.0f, 10.25f, 10.0f, 10.25f, true},
        {30.0f, 10.0f, 30.0f, 10.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " against " + std::to_string(c.b));
        cBunker::sRelease a{c.a, nullptr};
        cBunker::sRelease b{c.b, nullptr};
        EXPECT_EQ(cBunker::compareReleases(a, b), c.before);
        EXPECT_FLOAT_EQ(a.time, c.aAfter);
        EXPECT_FLOAT_EQ(b.time, c.bAfter);
    }
}

TEST_F(BunkerTest, ALaterDefinitionWithTheSameIdTakesTheEarliersPlace)
{
    cBunker& bunker = buildWith(R"(<Task id="a" goal_type="1" goal_dst="3" start_time="5"/>)"
                                R"(<Task id="a" goal_type="0" goal_src="1" goal_dst="3" start_time="8"/>)");
    ASSERT_EQ(bunker.getRegistry().size(), 1u);
    EXPECT_EQ(bunker.getRegistry().at("a")->getGoalType(), 0);
    EXPECT_EQ(times(bunker), (std::vector<float>{8.0f}));
    // The earlier template stays behind, hidden, among the bunker's views.
    endTick();
    int templates = 0;
    for (const auto& [serial, child] : bunker.getChildren())
        if (auto* enemy = dynamic_cast<cEnemyMan*>(child)) {
            ++templates;
            EXPECT_FALSE(enemy->isVisible());
        }
    EXPECT_EQ(templates, 2);
}

// A template is a man made and started like any other at the bunker: it
// waits there, hidden, among the men of the bunker's circle, and a clone
// released joins that circle after it.
TEST_F(BunkerTest, TemplatesWaitHiddenAmongTheMenAtTheBunker)
{
    cBunker& bunker = buildWith(R"(<Task id="a" goal_type="1" goal_dst="3" start_time="5"/>)"
                                R"(<Task id="b" goal_type="1" goal_dst="3" start_time="8"/>)");
    const std::vector<iMan*>& men = bunker.getMen();
    ASSERT_EQ(men.size(), 2u);
    EXPECT_EQ(men[0], static_cast<iMan*>(bunker.getRegistry().at("a")));
    EXPECT_EQ(men[1], static_cast<iMan*>(bunker.getRegistry().at("b")));
    for (const iMan* man : men)
        EXPECT_FALSE(dynamic_cast<const cEnemyMan*>(man)->isVisible());
}

TEST_F(BunkerTest, EnemiesLeaveOnTimeOneAfterAnother)
{
    cBunker& bunker = buildWith(R"(<Task id="a" goal_type="1" goal_dst="3" start_time="1"/>)"
                                R"(<Task id="b" goal_type="1" goal_dst="3" start_time="1"/>)");
    runTo(bunker, 0.9f);
    EXPECT_TRUE(out().empty());
    // The raiders the bunker holds ready are its own, not yet the level's.
    EXPECT_TRUE(level().getLevelMen(false).empty());
    // The sort's merge compares b with a: a moves back by the goal pass's
    // period and b goes first.
    runTo(bunker, 1.1f);
    EXPECT_EQ(out(), (std::vector<std::string>{"b"}));
    runTo(bunker, 1.4f);
    EXPECT_NEAR(bunker.getClock(), 1.26f, 0.03f);
    EXPECT_EQ(out(), (std::vector<std::string>{"b", "a"}));
    // Those it sent are the level's men of the enemy side, found as its
    // lookups find men, and counted among the enemies.
    EXPECT_EQ(level().getLevelMen(false), level().getEnemies());
    EXPECT_EQ(level().getLevelMen(false).size(), 2u);
    EXPECT_TRUE(level().getLevelMen(true).empty());
    EXPECT_TRUE(bunker.getSchedule().empty());
    EXPECT_FALSE(bunker.getProgress()->isVisible());
    for (iMan* man : level().getEnemies()) {
        EXPECT_TRUE(dynamic_cast<cEnemyMan*>(man)->isVisible());
        EXPECT_TRUE(man->isWalking());
    }
}

TEST_F(BunkerTest, ADefinitionWaitsForTheGoalOfTheOneItDependsOnAndAnUnknownOneIsNone)
{
    cBunker& bunker = buildWith(R"(<Task id="breaker" goal_type="0" goal_src="1" goal_dst="3" start_time="1"/>)"
                                R"(<Task id="follower" goal_type="1" goal_dst="3" depends="breaker" start_time="1"/>)"
                                R"(<Task id="loner" goal_type="1" goal_dst="3" depends="nobody" start_time="1"/>)");
    runTo(bunker, 2.0f);
    std::vector<std::string> first = out();
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<std::string>{"breaker", "loner"}));
    EXPECT_EQ(ids(bunker), (std::vector<std::string>{"follower"}));
    // The breaker starts on the road; his definition is done once he is
    // back home.
    ASSERT_TRUE(runUntil([&] { return bunker.getRegistry().at("breaker")->getGoalDone(); }, 5000));
    ASSERT_TRUE(runUntil([&] { return bunker.getSchedule().empty(); }, 100));
    const std::vector<std::string> now = out();
    EXPECT_NE(std::find(now.begin(), now.end(), "follower"), now.end());
}

TEST_F(BunkerTest, ARepeatingDefinitionIsScheduledAgainAfterItsDelay)
{
    cBunker& bunker = buildWith(R"(<Task id="r" goal_type="1" goal_dst="0" start_time="1" delay="3" repeat="1"/>)");
    runTo(bunker, 1.1f);
    EXPECT_EQ(out().size(), 1u);
    ASSERT_EQ(bunker.getSchedule().size(), 1u);
    EXPECT_NEAR(bunker.getSchedule().front().time, 4.0f, 0.05f);
    runTo(bunker, 4.1f);
    EXPECT_EQ(out().size(), 2u);
    EXPECT_NEAR(bunker.getSchedule().front().time, 7.0f, 0.05f);
}

TEST_F(BunkerTest, TheClockStandsWhileTheEnemiesNetworkMissesTheBunkerReleasesAreBlockedOrTheLevelIsPaused)
{
    cBunker& bunker = buildWith(R"(<Task id="a" goal_type="1" goal_dst="3" start_time="1"/>)");
    ASSERT_TRUE(bunker.isEnemyConnected());
    runTo(bunker, 0.5f);
    const float clock = bunker.getClock();
    bunker.setEnemyConnected(false);
    for (int i = 0; i < 100; ++i)
        frame();
    EXPECT_FLOAT_EQ(bunker.getClock(), clock);
    EXPECT_FALSE(bunker.getProgress()->isVisible());
    EXPECT_TRUE(out().empty());

    bunker.setEnemyConnected(true);
    bunker.getProgress()->show();
    level().setEnemyReleaseBlocked(true);
    for (int i = 0; i < 100; ++i)
        frame();
    EXPECT_FLOAT_EQ(bunker.getClock(), clock);
    EXPECT_FALSE(bunker.getProgress()->isVisible());
    EXPECT_TRUE(out().empty());

    level().setEnemyReleaseBlocked(false);
    screen().pause();
    for (int i = 0; i < 100; ++i)
        frame();
    EXPECT_FLOAT_EQ(bunker.getClock(), clock);
    EXPECT_TRUE(out().empty());
    screen().resume();
    runTo(bunker, 1.1f);
    EXPECT_EQ(out().size(), 1u);
}

TEST_F(BunkerTest, TheSavedTemplatesComeBackAndADoneDefinitionThatDoesNotRepeatStaysHome)
{
    cBunker& bunker = buildWith(R"(<Task id="once" goal_type="1" goal_dst="3" start_time="2"/>)"
                                R"(<Task id="often" goal_type="1" goal_dst="3" start_time="2" delay="9" repeat="1"/>)");
    for (const auto& [id, enemy] : bunker.getRegistry())
        enemy->setGoalDone(true);
    MemoryArch saved(false);
    bunker.save(saved);

    MemoryArch in(true, saved.bytes());
    auto* restored =
        dynamic_cast<cBunker*>(createLevelObject(static_cast<int32_t>(eLevelObjectType::Bunker), &screen()));
    ASSERT_NE(restored, nullptr);
    restored->restore(in);
    restored->init();
    ASSERT_EQ(restored->getRegistry().size(), 2u);
    EXPECT_TRUE(restored->getRegistry().at("once")->getGoalDone());
    EXPECT_EQ(ids(*restored), (std::vector<std::string>{"often"}));
    // A restored definition waits its delay.
    EXPECT_FLOAT_EQ(restored->getSchedule().front().time, 9.0f);

    // A count the record cannot hold is refused.
    std::string bytes = saved.bytes();
    MemoryArch probe(false);
    bunker.cBuilding::save(probe);
    const std::size_t at = probe.bytes().size();
    bytes[at] = '\x7f';
    MemoryArch bad(true, bytes);
    auto* refused =
        dynamic_cast<cBunker*>(createLevelObject(static_cast<int32_t>(eLevelObjectType::Bunker), &screen()));
    EXPECT_THROW(refused->restore(bad), std::string);
}

// A saved bunker that stands on no point is refused as the level file's is
// when its level starts: no raider is made at no point, and the bunker
// holds nothing of the record.
TEST_F(BunkerTest, ASavedBunkerOnNoPointIsRefused)
{
    cBunker& bunker = buildWith(R"(<Task id="a" goal_type="1" goal_dst="3" start_time="2"/>)");
    bunker.setCargo(4, 0, 0, 0, 0);
    MemoryArch saved(false);
    bunker.save(saved);
    // The building's record begins with its points: one, point 4.
    std::string bytes = saved.bytes();
    ASSERT_EQ(bytes.substr(0, 8), std::string("\x01\0\0\0\x04\0\0\0", 8));
    bytes = std::string(4, '\0') + bytes.substr(8);

    MemoryArch in(true, bytes);
    auto* refused =
        dynamic_cast<cBunker*>(createLevelObject(static_cast<int32_t>(eLevelObjectType::Bunker), &screen()));
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(thrownText([&] { refused->restore(in); }), "cBunker::restore(): there is no point under the bunker");
    EXPECT_TRUE(refused->getRegistry().empty());
    EXPECT_EQ(refused->getCargo(), sResources{});
    EXPECT_TRUE(refused->getPoints().empty());
}

// An enemy leaves the bunker and breaks the short north road; the road's
// bed shows where it was, and the workers' way to point 3 goes south now.
// The player clicks the bed: the repair is paid from the start point, a
// worker walks there and builds the road, and the way goes north again.
TEST_F(BunkerTest, AnEnemyBreaksTheNorthRoadAndTheWorkersGoSouth)
{
    writeLayout(R"(road_building_speed="40" man_idle_time="1000")", R"(<RoadCost Money="10"/>)");
    writeFile(dataDir() / "GameLogic/DamagedRoad.xml", R"(<DamagedRoad><TileTemplate size="20,10"/></DamagedRoad>)");
    cBunker& bunker = buildWith(R"(<Task id="breaker" goal_type="0" goal_src="1" goal_dst="3" start_time="1"/>)", "", 100);
    cFriendMan& worker = man(0);
    std::vector<int32_t> path;
    ASSERT_TRUE(level().findPathFor(&worker, 0, 3, path, true, true, false));
    EXPECT_EQ(path, (std::vector<int32_t>{0, 1, 3}));
    // The road shows its attack icon while the breaker is scheduled.
    auto* road = dynamic_cast<aTarget*>(level().getRoadBetween(1, 3, false));
    ASSERT_NE(road, nullptr);
    frame();
    EXPECT_TRUE(road->getAttackIcon() && road->getAttackIcon()->isVisible());

    runTo(bunker, 1.1f);
    ASSERT_EQ(out(), (std::vector<std::string>{"breaker"}));
    auto* breaker = dynamic_cast<cEnemyMan*>(level().getEnemies().front());
    // He reaches the road's end at 3 first and breaks it towards 1.
    EXPECT_EQ(breaker->getGlobalGoal()->getSrcPoint(), 3);
    ASSERT_TRUE(runUntil([&] { return breaker->isDestroyingRoad(); }, 2000));
    ASSERT_TRUE(runUntil([&] { return level().getRoadBetween(1, 3, false) == nullptr; }, 2000));
    EXPECT_EQ(arcTypeBetween(level(), 1, 3), 0);
    EXPECT_EQ(level().getLevelStatistics()[eLevelStatistic::EnemySuccesses], 1);
    frame();
    // The road's bed is what the player sees of it now.
    bool bedShown = false;
    for (cLevelObject* object : level().getObjectsOfType(eLevelObjectType::DamagedRoad))
        if (const auto* bed = dynamic_cast<const iRoad*>(object))
            if ((bed->getP1() == 3 && bed->getP2() == 1) || (bed->getP1() == 1 && bed->getP2() == 3))
                bedShown = object->isVisible();
    EXPECT_TRUE(bedShown);

    path.clear();
    ASSERT_TRUE(level().findPathFor(&worker, 0, 3, path, true, true, false));
    EXPECT_EQ(path, (std::vector<int32_t>{0, 2, 3}));
    // A worker sent there goes by the south road.
    EXPECT_TRUE(worker.walkTo(3, false));
    ASSERT_NE(worker.getManWalkTask(), nullptr);
    EXPECT_EQ(worker.getManWalkTask()->getRoute(), (std::vector<int32_t>{0, 2, 3}));

    // The breaker is taken back in, his definition done.
    ASSERT_TRUE(runUntil([&] { return level().getEnemies().empty(); }, 3000));
    EXPECT_TRUE(bunker.getRegistry().at("breaker")->getGoalDone());
    ASSERT_TRUE(runUntil([&] { return worker.isIdle() && !worker.isWalking(); }, 3000));

    // The player clicks the middle of the bed: the repair is ordered and
    // its price locked in the start point.
    auto* bed = dynamic_cast<cDamagedRoad*>(level().getDamagedRoadBetween(1, 3));
    ASSERT_NE(bed, nullptr);
    ASSERT_TRUE(bed->isEnabled());
    ASSERT_NE(m_start, nullptr);
    const Vector2 a = level().getPoint(1).position;
    const Vector2 b = level().getPoint(3).position;
    clickOn({(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f});
    EXPECT_TRUE(bed->isRepairStarted());
    EXPECT_EQ(arcTypeBetween(level(), 1, 3), static_cast<int32_t>(eArcType::RoadInConstruction));
    EXPECT_EQ(m_start->getLocked(), goods(10, 0, 0, 0, 0));

    // The worker brings the money and builds the segment: a road joins 1
    // and 3 again, and the money is spent.
    bool carried = false;
    ASSERT_TRUE(runUntil(
        [&] {
            carried = carried || worker.getCargo().get(eCargoType::Money) > 0;
            return arcTypeBetween(level(), 1, 3) == static_cast<int32_t>(eArcType::PlayerRoad);
        },
        6000));
    EXPECT_TRUE(carried);
    EXPECT_NE(level().getRoadBetween(1, 3, false), nullptr);
    EXPECT_EQ(m_start->getCargo().get(eCargoType::Money), 90);
    EXPECT_EQ(m_start->getLocked(), goods(0, 0, 0, 0, 0));
    ASSERT_TRUE(runUntil([&] { return worker.isIdle() && !worker.isWalking(); }, 3000));
    frame();
    EXPECT_FALSE(bed->isEnabled()) << "the road lies over its bed, which takes no clicks";

    // The way to 3 goes north again, and a worker sent there takes it.
    path.clear();
    ASSERT_TRUE(level().findPathFor(&worker, 0, 3, path, true, true, false));
    EXPECT_EQ(path, (std::vector<int32_t>{0, 1, 3}));
    cFriendMan& other = man(0);
    EXPECT_TRUE(other.walkTo(3, false));
    ASSERT_NE(other.getManWalkTask(), nullptr);
    EXPECT_EQ(other.getManWalkTask()->getRoute(), (std::vector<int32_t>{0, 1, 3}));
}

} // namespace
