// The enemy man: his definition, saved and restored and cloned; the goal
// each goal type makes; breaking a road, stealing, building a fence or a
// bridge road; a paused level holds him still.
#include "engine/ui/viewManager.h"
#include "game/level/levelStatistics.h"
#include "game/units/enemyBuildFence.h"
#include "game/units/enemyDestroyRoad.h"
#include "game/units/goal.h"
#include "game/units/road.h"
#include "game/units/unitLevel.h"
#include "game/widgets/flyingNumber.h"
#include "game/widgets/timedEffect.h"
#include "tests/support/memoryArch.h"
#include "tests/support/recordingTutorial.h"
#include "tests/support/testStorage.h"
#include "tests/support/thrownText.h"
#include "tests/units/enemySupport.h"
#include "tests/units/friendManSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace rwtest;

constexpr const char* kFullDefinition = R"(id="raider two" depends="scout" goal_type="2" task_parameter="7" )"
                                        R"(goal_src="1" goal_dst="3" start_time="12.5" delay="30" repeat="1")";

class EnemyManTest : public EnemyTest {};

TEST_F(EnemyManTest, TheDefinitionIsReadSavedAndRestoredAndARestoredEnemyWaitsItsDelay)
{
    buildRow();
    cEnemyMan& first = enemy(2, kFullDefinition);
    EXPECT_EQ(first.getId(), "raider");  // the first word only
    EXPECT_EQ(first.getDepends(), "scout");
    EXPECT_EQ(first.getGoalType(), 2);
    EXPECT_EQ(first.getTaskParameter(), 7);
    EXPECT_EQ(first.getGoalSrc(), 1);
    EXPECT_EQ(first.getGoalDst(), 3);
    EXPECT_FLOAT_EQ(first.getStartTime(), 12.5f);
    EXPECT_FLOAT_EQ(first.getDelay(), 30.0f);
    EXPECT_TRUE(first.getRepeat());
    EXPECT_FLOAT_EQ(first.getDestroyRoadSpeed(), 100.0f);
    first.setGoalDone(true);

    MemoryArch out(false);
    first.save(out);
    // The man's point, two strings of 6 and 5 bytes, four ints, two floats
    // and two 16-bit flags.
    EXPECT_EQ(out.bytes().size(), 4u + (4 + 6) + (4 + 5) + 16 + 8 + 4);

    cEnemyMan& second = enemy(0);
    MemoryArch in(true, out.bytes());
    second.restore(in);
    EXPECT_EQ(second.getPointIndex(), 2);
    EXPECT_EQ(second.getId(), "raider");
    EXPECT_EQ(second.getDepends(), "scout");
    EXPECT_EQ(second.getGoalType(), 2);
    EXPECT_EQ(second.getTaskParameter(), 7);
    EXPECT_EQ(second.getGoalSrc(), 1);
    EXPECT_EQ(second.getGoalDst(), 3);
    EXPECT_FLOAT_EQ(second.getStartTime(), 30.0f);
    EXPECT_FLOAT_EQ(second.getDelay(), 30.0f);
    EXPECT_TRUE(second.getRepeat());
    EXPECT_TRUE(second.getGoalDone());

    // A clone takes the definition, not the goal-done flag nor the home.
    first.setBunker(&home(0));
    cEnemyMan* clone = first.clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getId(), "raider");
    EXPECT_EQ(clone->getGoalDst(), 3);
    EXPECT_FLOAT_EQ(clone->getStartTime(), 12.5f);
    EXPECT_FALSE(clone->getGoalDone());
    EXPECT_EQ(clone->getBunker(), nullptr);
}

TEST_F(EnemyManTest, EachSetterOfHisDefinitionChangesWhatItsGetterReads)
{
    buildRow();
    cEnemyMan& e = enemy(0, kFullDefinition);
    e.setId("thief");
    e.setDepends("raider");
    e.setGoalType(4);
    e.setTaskParameter(9);
    e.setGoalSrc(2);
    e.setGoalDst(1);
    e.setStartTime(3.5f);
    e.setDelay(8.0f);
    e.setRepeat(false);
    e.setDestroyRoadSpeed(45.0f);
    EXPECT_EQ(e.getId(), "thief");
    EXPECT_EQ(e.getDepends(), "raider");
    EXPECT_EQ(e.getGoalType(), 4);
    EXPECT_EQ(e.getTaskParameter(), 9);
    EXPECT_EQ(e.getGoalSrc(), 2);
    EXPECT_EQ(e.getGoalDst(), 1);
    EXPECT_FLOAT_EQ(e.getStartTime(), 3.5f);
    EXPECT_FLOAT_EQ(e.getDelay(), 8.0f);
    EXPECT_FALSE(e.getRepeat());
    EXPECT_FLOAT_EQ(e.getDestroyRoadSpeed(), 45.0f);
}

TEST_F(EnemyManTest, HisFlagShowsOnHisToolKindZeroHidesItAndAnUndefinedKindFails)
{
    buildRow();
    cEnemyMan& e = enemy(0);
    for (const int32_t kind : {1, 2, 3}) {
        e.getTool()->hide();
        e.showFlag(kind);
        EXPECT_TRUE(e.getTool()->isVisible()) << kind;
    }
    e.showFlag(0);
    EXPECT_FALSE(e.getTool()->isVisible());
    for (const int32_t kind : {-1, 4})
        EXPECT_EQ(thrownText([&] { e.showFlag(kind); }), "Visual state for enemy flag is undefined!") << kind;
}

TEST_F(EnemyManTest, EachGoalTypeMakesItsGoalAndOthersMakeNone)
{
    struct Row {
        int goalType;
        int expected;  // the goal's type id; -1 none
    };
    const Row rows[] = {{0, 7}, {1, 6}, {2, 13}, {3, 8}, {4, 12}, {-1, -1}, {5, -1}};
    buildRow();
    for (const Row& row : rows) {
        cEnemyMan& e = enemy(0, R"(goal_type=")" + std::to_string(row.goalType)
                                    + R"(" goal_src="2" goal_dst="3" task_parameter="4")");
        const bool made = e.createGoal();
        EXPECT_EQ(made, row.expected != -1) << row.goalType;
        const iGoal* goal = e.getGlobalGoal();
        EXPECT_EQ(goal ? goal->getType() : -1, row.expected) << row.goalType;
        EXPECT_EQ(e.isWalking(), made) << row.goalType;
        if (row.goalType == 2) {
            EXPECT_EQ(dynamic_cast<const cGoal*>(goal)->getIndex(), 4);
        }
    }
}

TEST_F(EnemyManTest, AnEnemyNearerTheDestinationSwapsTheEndsAndTurnsTheRoad)
{
    buildRow();
    cEnemyMan& e = enemy(3, R"(goal_type="0" goal_src="1" goal_dst="2")");
    ASSERT_TRUE(e.createGoal());
    const iGoal* goal = e.getGlobalGoal();
    EXPECT_EQ(goal->getSrcPoint(), 2);
    EXPECT_EQ(goal->getDstPoint(), 1);
    const auto* road = dynamic_cast<const cRoad*>(level().getRoadBetween(1, 2, false));
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->getP1(), 1);
    EXPECT_EQ(road->getP2(), 2);
}

TEST_F(EnemyManTest, AnEnemyBreaksTheRoadCountsASuccessAndComesHomeWithHisGoalDone)
{
    buildRow();
    TestHome& bunker = home(0);
    cEnemyMan& e = enemy(0, R"(id="breaker" goal_type="0" goal_src="2" goal_dst="3")");
    e.setBunker(&bunker);
    ASSERT_TRUE(e.createGoal());
    bool broke = false;
    ASSERT_TRUE(runUntil([&] {
        broke = broke || e.isDestroyingRoad();
        return !isEnemy(&e);
    }));
    EXPECT_TRUE(broke);
    EXPECT_EQ(level().getRoadBetween(2, 3, false), nullptr);
    EXPECT_EQ(arcTypeBetween(level(), 2, 3), 0);
    EXPECT_EQ(level().getLevelStatistics()[eLevelStatistic::EnemySuccesses], 1);
    ASSERT_FALSE(bunker.journal.empty());
    EXPECT_EQ(bunker.journal.back(), "back breaker done");
}

TEST_F(EnemyManTest, AnEnemyFindingTheRoadGoneGoesHomeWithoutASuccess)
{
    buildRow();
    TestHome& bunker = home(0);
    cEnemyMan& e = enemy(0, R"(id="late" goal_type="0" goal_src="2" goal_dst="3")");
    e.setBunker(&bunker);
    ASSERT_TRUE(e.createGoal());
    level().destroyRoad(2, 3, false, true);
    ASSERT_TRUE(runUntil([&] { return !isEnemy(&e); }));
    EXPECT_EQ(level().getLevelStatistics()[eLevelStatistic::EnemySuccesses], 0);
    EXPECT_EQ(bunker.journal.back(), "back late");
}

class StealTest : public EnemyManTest {
protected:
    TestStorage<eLevelObjectType::Warehouse>* storeOn3()
    {
        installStorageMakers();
        buildRow(R"(<Buildings><Building Type="9"/></Buildings>)");
        auto* store = standOn<TestStorage<eLevelObjectType::Warehouse>>(level(), 3);
        EXPECT_NE(store, nullptr);
        return store;
    }
};

TEST_F(StealTest, AThiefTakesMoneyFirstShowsTheAmountsAndWalksHomeCarryingThem)
{
    auto* store = storeOn3();
    ASSERT_NE(store, nullptr);
    store->place(3, true, goods(1, 0, 2, 0, 0));
    TestHome& bunker = home(0);
    cEnemyMan& thief = enemy(0, R"(id="thief" goal_type="2" goal_dst="3" task_parameter="5")");
    thief.setBunker(&bunker);
    ASSERT_TRUE(thief.createGoal());
    ASSERT_TRUE(runUntil([&] { return thief.getCargo().getTotal(true) > 0; }));

    EXPECT_EQ(thief.getCargo().get(eCargoType::Money), 1);
    EXPECT_EQ(thief.getCargo().get(eCargoType::Wood), 2);
    EXPECT_EQ(store->getCargo().getTotal(true), 0);
    EXPECT_EQ(level().getLevelStatistics()[eLevelStatistic::EnemySuccesses], 1);
    std::vector<float> offsets;
    for (const auto& [serial, child] : store->getChildren())
        if (auto* number = dynamic_cast<cFlyingNumber*>(child))
            offsets.push_back(number->getPosition().x - store->getPosition().x);
    EXPECT_EQ(offsets, (std::vector<float>{1.0f, -51.0f}));
    EXPECT_TRUE(thief.isGoingToSrc());
    EXPECT_EQ(thief.getLookName(), "steal_res");
    EXPECT_EQ(thief.getCargoName(), "bag");
    ASSERT_TRUE(runUntil([&] { return !isEnemy(&thief); }));
    EXPECT_EQ(bunker.journal.back(), "back thief");
}

TEST_F(StealTest, AThiefWhoFindsNothingCountsNothingAndStillGoesHome)
{
    auto* store = storeOn3();
    ASSERT_NE(store, nullptr);
    store->place(3, true, goods(0, 0, 0, 0, 0));
    TestHome& bunker = home(0);
    cEnemyMan& thief = enemy(0, R"(id="thief" goal_type="2" goal_dst="3" task_parameter="5")");
    thief.setBunker(&bunker);
    ASSERT_TRUE(thief.createGoal());
    ASSERT_TRUE(runUntil([&] { return !isEnemy(&thief); }));
    EXPECT_EQ(level().getLevelStatistics()[eLevelStatistic::EnemySuccesses], 0);
    EXPECT_EQ(bunker.journal.back(), "back thief");
}

TEST_F(EnemyManTest, AnEnemyStandsStillWhileTheLevelIsPausedOrLeft)
{
    for (const bool leave : {false, true}) {
        buildRow();
        cEnemyMan& e = enemy(0, R"(goal_type="1" goal_dst="3")");
        ASSERT_TRUE(e.createGoal());
        for (int i = 0; i < 5; ++i)
            frame();
        // Leaving the level saves its state, and the raiders do not go
        // with it: they are gone, not walking on while the level fades out.
        // The game menu's pause holds them where they are.
        if (leave) {
            screen().exitLevel(1, sResources{});
            for (int i = 0; i < 40; ++i)
                frame();
            EXPECT_TRUE(level().getLevelMen(false).empty());
            screen().clearLevel();
            endTick();
            continue;
        }
        screen().pause();
        ASSERT_TRUE(screen().isPaused());
        const Vector2 held = e.getPosition();
        const int32_t point = e.getPointIndex();
        for (int i = 0; i < 40; ++i)
            frame();
        EXPECT_EQ(e.getPosition().x, held.x) << leave;
        EXPECT_EQ(e.getPosition().y, held.y) << leave;
        EXPECT_EQ(e.getPointIndex(), point) << leave;
        if (!leave) {
            screen().resume();
            for (int i = 0; i < 5; ++i)
                frame();
            EXPECT_NE(e.getPosition().x, held.x);
        }
        screen().clearLevel();
        endTick();
    }
}

// The upgradable part of an enemy bridge road: ends, but no fence.
class BridgeStandIn : public RecordingUnit, public iFence {
public:
    explicit BridgeStandIn(Engine::cView* parent) : RecordingUnit(parent) {}
    eLevelObjectType getTypeId() const override { return eLevelObjectType::EnemyBridgeRoad; }
    int32_t getPoint1() const override { return 2; }
    int32_t getPoint2() const override { return 3; }
    void setPoints(int32_t, int32_t) override {}
    void setUpgradeLevel(int32_t) override {}
    void onDelivered(sResources) override {}
    void setTilesBuilt(bool) override {}
};

// An enemy fence: the same with its build animation.
class FenceStandIn final : public BridgeStandIn, public iFenceBuilding {
public:
    explicit FenceStandIn(Engine::cView* parent) : BridgeStandIn(parent) {}
    eLevelObjectType getTypeId() const override { return eLevelObjectType::EnemyFence; }
    float& getDefaultBuildingTime() override { return defaultTime; }
    float defaultTime = 2.0f;
    void startBuilding(float seconds) override { note("build over " + std::to_string(seconds).substr(0, 4)); }
    void updateBuilding(float) override { ++steps; }
    int steps = 0;
};

TEST_F(EnemyManTest, AnEnemyBuildsABridgeRoadWithoutAFenceAndGoesHome)
{
    struct Row {
        int taskParameter;
        float expectedTime;
    };
    // No parameter: the bridge road's own upgrade time.
    const Row rows[] = {{0, 1.0f}, {3, 3.0f}};
    buildRow();
    for (const Row& row : rows) {
        auto* bridge = new BridgeStandIn(&screen());
        bridge->upgradeTime = 1.0f;
        cEnemyMan& e = enemy(2, R"(goal_type="3" task_parameter=")" + std::to_string(row.taskParameter) + R"(")");
        e.setTask(std::make_unique<cEnemyBuildFence>(&e, bridge));
        auto* task = dynamic_cast<cEnemyBuildFence*>(e.getTask());
        ASSERT_NE(task, nullptr);
        EXPECT_FLOAT_EQ(task->getBuildingTime(), row.expectedTime);
        EXPECT_TRUE(bridge->barShown);
        ASSERT_TRUE(runUntil([&] { return !isEnemy(&e); }));
        EXPECT_EQ(bridge->getWorkCount(), 1);
        EXPECT_FALSE(bridge->barShown);
    }
}

TEST_F(EnemyManTest, AnEnemyWithoutAParameterBuildsAFenceInItsDefaultTime)
{
    buildRow();
    auto* fence = new FenceStandIn(&screen());
    cEnemyMan& e = enemy(2, R"(goal_type="3" task_parameter="0")");
    e.setTask(std::make_unique<cEnemyBuildFence>(&e, fence));
    auto* task = dynamic_cast<cEnemyBuildFence*>(e.getTask());
    ASSERT_NE(task, nullptr);
    EXPECT_FLOAT_EQ(task->getBuildingTime(), 2.0f);
    EXPECT_EQ(e.getLookName(), "build_fence");
    ASSERT_TRUE(runUntil([&] { return !isEnemy(&e); }));
    EXPECT_EQ(fence->getWorkCount(), 1);
    EXPECT_GT(fence->steps, 50);
    EXPECT_NE(std::find(fence->journal.begin(), fence->journal.end(), "build over 2.00"), fence->journal.end());
}

TEST_F(EnemyManTest, AKilledEnemyLeavesTheLevelAndItsEffectShowsWhereHeStood)
{
    buildRow();
    cEnemyMan& e = enemy(1, R"(goal_type="1" goal_dst="3")");
    ASSERT_TRUE(e.createGoal());
    for (int i = 0; i < 10; ++i)
        frame();
    const Vector2 at = e.getPosition();
    e.kill();
    EXPECT_FALSE(isEnemy(&e));
    bool shown = false;
    for (const auto& [serial, child] : screen().getChildren())
        if (auto* effect = dynamic_cast<cTimedEffect*>(child))
            shown = shown || (effect->isVisible() && effect->getPosition().x == at.x && effect->getPosition().y == at.y);
    EXPECT_TRUE(shown);
}

TEST_F(EnemyManTest, AnEnemyAsksForTheArrowOfHisGoalAndTheArrowFollowsHim)
{
    struct Row {
        int goalType;
        int step;  // -1 none
    };
    // Stealing, destroying a building; a road only once he breaks it; a
    // fence never.
    const Row rows[] = {{2, 47}, {1, 49}, {0, -1}, {3, -1}};
    buildRow();
    for (const Row& row : rows) {
        cEnemyMan& e = enemy(0, R"(goal_type=")" + std::to_string(row.goalType)
                                    + R"(" goal_src="2" goal_dst="3" task_parameter="4")");
        ASSERT_TRUE(e.createGoal()) << row.goalType;
        if (screen().isPaused())
            screen().resume();
        RecordingTutorial tutorial;
        e.update();
        std::vector<sStepRequest> expected;
        if (row.step >= 0)
            expected.push_back({row.step, eTipKind::Arrow, &e, true, Vector2{0.0f, 0.0f}, true});
        EXPECT_EQ(tutorial.requests, expected) << row.goalType;
    }
}

// ---- Walking -----------------------------------------------------------------

class EnemyWalkTest : public EnemyTest {
protected:
    // The home on 0 and an enemy there, with the player's roads joining
    // 0, 1 and 2, the arc from 2 to 3 of the type given, and point 4 below
    // 2, its arc to 2 of the type given.
    cEnemyMan& walker(int32_t arc23 = 1, int32_t arc24 = 0)
    {
        buildWalk(arc23, arc24);
        cEnemyMan& e = enemy(0, R"(id="raider" goal_type="1" goal_dst="3")");
        e.setBunker(bunker);
        return e;
    }

    void buildWalk(int32_t arc23 = 1, int32_t arc24 = 0)
    {
        build({{100, 300}, {200, 300}, {300, 300}, {400, 300}, {300, 450}},
              {{0, 1, 1}, {1, 2, 1}, {2, 3, arc23}, {2, 4, arc24}});
        bunker = &home(0);
    }

    void setArc(int32_t a, int32_t b, int32_t type)
    {
        level().getPoint(a).setArcType(b, type);
        level().getPoint(b).setArcType(a, type);
    }

    // The point of the leg he walks to now; -1 when he is not walking.
    static int32_t heading(const cEnemyMan& e)
    {
        const cManWalkTask* walk = e.isWalking() ? e.getManWalkTask() : nullptr;
        return walk ? walk->getTargetPoint() : -1;
    }

    TestHome* bunker = nullptr;
};

// An enemy who reaches a way point where the player has built a fence since
// his way was planned turns home there; one who would cross a bridge that
// has been broken meanwhile, the player's or the raiders' own, turns home
// before it. Either way he never walks the next leg towards his target.
TEST_F(EnemyWalkTest, AnEnemyTurnsHomeAtAPlayersFenceAndBeforeABrokenBridge)
{
    struct sCase {
        const char* name;
        int32_t to, before, after;
    };
    const sCase cases[] = {
        {"a fence built at the way point he walks to", 4, 5, 3},
        {"the bridge of his next leg broken", 3, 11, 10},
        {"the raiders' bridge of his next leg broken", 3, 13, 12},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cEnemyMan& e = c.to == 4 ? walker(1, c.before) : walker(c.before, 0);
        ASSERT_TRUE(e.createGoal());
        ASSERT_TRUE(runUntil([&] { return heading(e) == 2; }, 500)) << "on his way to 2";
        // The map changes under his feet; his way is not searched again.
        setArc(2, c.to, c.after);
        ASSERT_TRUE(runUntil([&] { return e.getPointIndex() == 2; }, 500));
        frame();
        EXPECT_TRUE(e.isGoingToSrc()) << "on his way home";
        EXPECT_EQ(heading(e), 1) << "back the way he came";
        ASSERT_TRUE(runUntil([&] { return !isEnemy(&e); }, 1000));
        EXPECT_EQ(bunker->journal.back(), "back raider");
        screen().clearLevel();
        endTick();
        m_builtScreen = nullptr;
    }
}

// When the player's fences close every way to his target, the enemy walks
// through them all the same, and his target's attack mark goes.
TEST_F(EnemyWalkTest, AnEnemyWhoseOnlyWayCrossesAPlayersFenceStillWalksAndItsMarkGoes)
{
    // A fence from 2 down to 4: the way point 2 is fenced, and the only way
    // to 3 leads through it.
    cEnemyMan& e = walker(1, 3);
    ASSERT_TRUE(e.walkTo(3, false));
    EXPECT_TRUE(e.isWalking());
    EXPECT_EQ(bunker->journal, (std::vector<std::string>{"unmark"}));
    EXPECT_EQ(e.getManWalkTask()->getRoute(), (std::vector<int32_t>{0, 1, 2, 3}));

    // With no way even through fences there is no walk.
    setArc(2, 3, static_cast<int32_t>(eArcType::PlayerBridgePlan));
    cEnemyMan& stuck = enemy(0);
    stuck.setBunker(bunker);
    EXPECT_FALSE(stuck.walkTo(3, false));
}

// A click on a walking man, the player's or an enemy, pushes him on along
// his way by his kick distance when it lands behind him; the carrier of the
// idol is not pushed.
TEST_F(EnemyWalkTest, AClickOnAWalkingManPushesHimOnAndNotTheIdolsCarrier)
{
    struct sCase {
        const char* name;
        bool enemy;
        bool carriesIdol;
        // In the three ticks of the click: his own steps, and the push.
        float walked;
        float pushed;
    };
    const sCase cases[] = {
        {"the player's man", false, false, 6.0f, 40.0f},
        {"an enemy", true, false, 6.0f, 40.0f},
        {"the idol's carrier, slowed by it", true, true, 3.0f, 0.0f},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Men big enough to be hit while they walk on under the cursor.
        std::string friendSettings = kManSettings;
        friendSettings.replace(friendSettings.find("<FriendMan "), 11, R"(<FriendMan size="60,60" )");
        writeFile(dataDir() / "GameLogic/FriendMan.xml", friendSettings);
        std::string enemySettings = kEnemySettings;
        enemySettings.replace(enemySettings.find("<EnemyMan "), 10, R"(<EnemyMan size="60,60" )");
        writeFile(dataDir() / "GameLogic/EnemyMan.xml", enemySettings);
        cMan* walking = nullptr;
        if (c.enemy) {
            cEnemyMan& e = walker();
            e.setCarryingIdol(c.carriesIdol);
            ASSERT_TRUE(e.walkTo(3, false));
            walking = &e;
        } else {
            buildWalk();
            cFriendMan& worker = man(0);
            ASSERT_TRUE(worker.walkTo(3, false));
            walking = &worker;
        }
        ASSERT_TRUE(runUntil([&] { return walking->getPosition().x > onScreen({140.0f, 300.0f}).x; }, 500));
        const Vector2 at = walking->getPosition();
        clickAt({at.x - 5.0f, at.y});
        EXPECT_NEAR(walking->getPosition().x - at.x, c.walked + c.pushed, 1.0f);
        screen().clearLevel();
        endTick();
        m_builtScreen = nullptr;
    }
}

} // namespace
