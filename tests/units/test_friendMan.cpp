// The worker: the free and busy sets in creation order through a whole
// goal (and a cancel at each of its steps), where he chooses to wait, the
// level's lists of men by point that his choice asks, his idle display,
// his fall, his walking looks and a delivery of what he carries.
#include "engine/core/timer.h"
#include "engine/ui/viewManager.h"
#include "game/level/transactionManager.h"
#include "game/units/goal.h"
#include "game/units/manUpgradeTask.h"
#include "game/units/manWalkTask.h"
#include "game/widgets/priceList.h"
#include "tests/support/testStorage.h"
#include "tests/support/thrownText.h"
#include "tests/units/friendManSupport.h"
#include "tests/units/journalGoal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using rwtest::JournalGoal;
using rwtest::RecordingUnit;
using rwtest::TripGoal;
using rwtest::tUnitJournal;
using rwtest::UnitsTest;

constexpr int kRoad = 1;
constexpr int kRoadBed = 0;

class FriendManTest : public UnitsTest {
protected:
    void SetUp() override
    {
        UnitsTest::SetUp();
        writeFile(dataDir() / "GameLogic/FriendMan.xml", rwtest::kWorkerSettings);
        // The level shows no idle display of its own while a test runs.
        writeLayout(R"(man_idle_time="1000")");
        rwtest::installStorageMakers();
        setLevelObjectMaker(eLevelObjectType::Shop, makeUnit);
    }

    static cLevelObject* makeUnit(Engine::cView* parent) { return new RecordingUnit(parent); }

    // Four points in a row, 100 apart, on roads; a start point on 0.
    void buildRow(const std::string& more = "", int arc23 = kRoad)
    {
        build({{100, 100}, {200, 100}, {300, 100}, {400, 100}}, {{0, 1, kRoad}, {1, 2, kRoad}, {2, 3, arc23}},
              R"(<Buildings><Building Type="8"><Points><P index="0"/></Points></Building>)" + more + "</Buildings>",
              "1600,600");
        auto* start = rwtest::standOn<rwtest::TestStartPoint>(level(), 0);
        ASSERT_NE(start, nullptr);
        start->place(0, true, rwtest::goods(0, 0, 0, 0, 0));
        // The room for waiting men follows the men there are.
        start->menCreated = true;
    }

    bool inFree(const iMan* m) const
    {
        const auto free = level().getFreeMen();
        return std::find(free.begin(), free.end(), m) != free.end();
    }
    bool inBusy(const iMan* m) const
    {
        const auto busy = level().getBusyMen();
        return std::find(busy.begin(), busy.end(), m) != busy.end();
    }
    // In exactly one of the sets: the busy one exactly when he holds a goal.
    void expectInOneSet(const cFriendMan& m) const
    {
        EXPECT_NE(inFree(&m), inBusy(&m));
        EXPECT_EQ(inBusy(&m), m.getGlobalGoal() != nullptr);
    }
    // The last point of his walk; -1 when he does not walk.
    static int32_t walkingTo(const cFriendMan& m)
    {
        const cManWalkTask* walk = m.getManWalkTask();
        return walk && !walk->getRoute().empty() ? walk->getRoute().back() : -1;
    }
};

TEST_F(FriendManTest, TheFreeAndBusySetsFollowTheGoalInCreationOrder)
{
    buildRow();
    std::vector<cFriendMan*> men;
    for (int i = 0; i < 4; ++i)
        men.push_back(&man(i % 2 == 0 ? 1 : 2));
    // Goals given against the creation order.
    auto* g3 = new JournalGoal(m_journal, "g3");
    auto* g1 = new JournalGoal(m_journal, "g1");
    men[3]->setGlobalGoal(g3);
    men[1]->setGlobalGoal(g1);
    EXPECT_EQ(level().getBusyMen(), (std::vector<iMan*>{men[1], men[3]}));
    EXPECT_EQ(level().getFreeMen(), (std::vector<iMan*>{men[0], men[2]}));
    men[1]->setGlobalGoal(nullptr);
    men[0]->setGlobalGoal(new JournalGoal(m_journal, "g0"));
    EXPECT_EQ(level().getBusyMen(), (std::vector<iMan*>{men[0], men[3]}));
    EXPECT_EQ(level().getFreeMen(), (std::vector<iMan*>{men[1], men[2]}));
    for (const cFriendMan* m : men)
        expectInOneSet(*m);
}

class GoalCycleTest : public FriendManTest, public ::testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(CancelAt, GoalCycleTest, ::testing::Values("", "start", "src", "dst", "final"));

TEST_P(GoalCycleTest, AGoalFromSourceToFinalWorkLeavesNoGoalAliveAndTheManInOneSet)
{
    buildRow();
    cFriendMan& m = man(0);
    std::vector<std::string>& journal = m_journal;
    auto* goal = new TripGoal(journal, 2, 3);
    goal->cancelAt = GetParam();
    goal->setMan(&m);
    m.setGlobalGoal(goal);
    expectInOneSet(m);
    EXPECT_TRUE(inBusy(&m));
    if (goal->cancelAt == "start") {
        goal->cancel();
    } else {
        ASSERT_TRUE(m.walkTo(2, false));
    }
    for (int i = 0; i < 600 && !m.isIdle(); ++i) {
        frame();
        expectInOneSet(m);
    }
    endTick();
    EXPECT_TRUE(m.isIdle());
    EXPECT_TRUE(inFree(&m));
    EXPECT_FALSE(inBusy(&m));
    EXPECT_EQ(cGoal::retiredCount(), 0u);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back(), "delete") << "the goal is gone";
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "delete"), 1);
    const std::string at = GetParam();
    const std::vector<std::string> steps{"src", "dst", "final"};
    std::vector<std::string> expected;
    if (at != "start") {
        for (const std::string& step : steps) {
            expected.push_back(step);
            if (step == at)
                break;
        }
    }
    if (!at.empty())
        expected.push_back("cancel");
    expected.push_back("delete");
    EXPECT_EQ(journal, expected);
    const int32_t end = at.empty() || at == "dst" || at == "final" ? 3 : at == "src" ? 2 : 0;
    EXPECT_EQ(m.getPointIndex(), end);
}

// Where a man who starts waiting goes: each row a level, the point he waits
// at, the men already idle there, and the point he walks to (-1: he stays
// and is arranged at his point).
struct sWaitCase {
    const char* name;
    // A port on point 2.
    bool port;
    // The arc 2-3 a road bed (3 off the player's network).
    bool offNetwork;
    int32_t at;
    int32_t othersThere;
    // Where the other men of the level stand.
    std::vector<int32_t> elsewhere;
    int32_t expected;
};

class WaitPlaceTest : public FriendManTest, public ::testing::WithParamInterface<sWaitCase> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, WaitPlaceTest,
    // Four points, 0 to 3, each with room for one man while the level has
    // no more men than points (and points without buildings).
    ::testing::Values(sWaitCase{"RoomAtHisPoint", false, false, 1, 0, {}, -1},
                      sWaitCase{"OffTheNetwork", false, true, 3, 0, {}, 2},
                      sWaitCase{"APortHoldsNoMen", true, false, 2, 0, {}, 1},
                      sWaitCase{"AFullPointSendsTheLastAway", false, false, 3, 1, {}, 2},
                      sWaitCase{"NoRoomAnywhereHeStays", false, false, 3, 1, {0, 0, 0, 1, 2}, -1}),
    [](const ::testing::TestParamInfo<sWaitCase>& info) { return std::string(info.param.name); });

TEST_P(WaitPlaceTest, TheManWhoStartsWaitingLastChoosesHisPlace)
{
    const sWaitCase& c = GetParam();
    buildRow(c.port ? R"(<Building Type="16"><Points><P index="2"/></Points></Building>)" : "",
             c.offNetwork ? kRoadBed : kRoad);
    if (c.port) {
        const auto ports = level().getObjectsOfType(eLevelObjectType::Port);
        ASSERT_EQ(ports.size(), 1u);
        level().getPoint(2).object = ports.front();
    }
    for (int i = 0; i < c.othersThere; ++i)
        man(c.at);
    for (int32_t point : c.elsewhere)
        man(point);
    cFriendMan& last = man(c.at);
    EXPECT_EQ(rwtest::thrownText([&] { level().updateConnections(false); }), "(nothing thrown)");
    EXPECT_EQ(level().getPoint(3).isPlayerConnected(), !c.offNetwork);
    last.setAcceleration(3.0f);
    last.waitTask(true);
    EXPECT_EQ(last.getAcceleration(), 1.0f) << "back to plain speed";
    EXPECT_EQ(walkingTo(last), c.expected);
    if (c.expected == -1) {
        EXPECT_TRUE(last.isIdle());
        EXPECT_EQ(last.getPointIndex(), c.at);
    }
}

// The table's last man, many times in one frame: men who walk together to a
// point with room for one stop there one after another, each counting those
// who stopped before him; the first stays and each other walks on to the
// nearest point with room.
TEST_F(FriendManTest, MenWhoStopTogetherAtAPointWithRoomForOneSpreadOverTheNearestFreePoints)
{
    buildRow();
    std::vector<cFriendMan*> men;
    for (int i = 0; i < 3; ++i)
        men.push_back(&man(0));
    // Three men, four points: room for one man at each.
    level().updateConnections(false);
    ASSERT_EQ(level().getPointCapacity(3), 1);
    for (cFriendMan* m : men)
        ASSERT_TRUE(m->walkTo(3, false));
    for (int i = 0; i < 1000 && std::any_of(men.begin(), men.end(), [](const cFriendMan* m) { return !m->isIdle(); });
         ++i)
        frame();
    std::vector<int32_t> points;
    for (const cFriendMan* m : men) {
        EXPECT_TRUE(m->isIdle());
        points.push_back(m->getPointIndex());
    }
    EXPECT_EQ(points, (std::vector<int32_t>{3, 2, 1}));
    for (const int32_t point : {0, 1, 2, 3})
        EXPECT_EQ(level().getMenCountAtPoint(point), point == 0 ? 0 : 1) << point;
}

// Where a man who stops at a full point goes, as another man's wait
// changes after the level last looked for a free point: each row what
// happens to the other man, and where the stopping man walks. The row holds
// one more man idle at 3, so that 3 is full; every point has room for one.
// A man waits at his point while he has no task, at his route's end while
// he walks, nowhere once he has gone.
class StopBesideTest;

struct sStopCase {
    const char* name;
    // Where the other man stands, idle, when the level first looks.
    int32_t otherAt;
    // Where the stopping man would walk then.
    int32_t before;
    std::function<void(cFriendMan& other, StopBesideTest& test)> change;
    int32_t expected;
};

class StopBesideTest : public FriendManTest, public ::testing::WithParamInterface<sStopCase> {
public:
    // Frames until the man's walk brings him to the point, or ends.
    void walkUntilAt(cFriendMan& m, int32_t point)
    {
        for (int i = 0; i < 1000 && m.getTask() && m.getPointIndex() != point; ++i)
            frame();
    }
};

INSTANTIATE_TEST_SUITE_P(
    Cases, StopBesideTest,
    ::testing::Values(
        sStopCase{"AManSentToAPointCountsThereAtOnce", 0, 2,
                  [](cFriendMan& other, StopBesideTest&) { ASSERT_TRUE(other.walkTo(2, false)); }, 1},
        sStopCase{"AManHalfWayCountsAtHisRoutesEndNotWhereHeIs", 0, 2,
                  [](cFriendMan& other, StopBesideTest& test) {
                      ASSERT_TRUE(other.walkTo(2, false));
                      test.walkUntilAt(other, 1);
                      ASSERT_EQ(other.getPointIndex(), 1);
                      ASSERT_NE(other.getTask(), nullptr);
                  },
                  1},
        // His task changes, his point does not.
        sStopCase{"AManWhoWalksAwayNoLongerCountsWhereHeStands", 2, 1,
                  [](cFriendMan& other, StopBesideTest&) { ASSERT_TRUE(other.walkTo(0, false)); }, 2},
        sStopCase{"AManWhoseWalkIsCutShortCountsWhereHeStands", 2, 1,
                  [](cFriendMan& other, StopBesideTest&) {
                      ASSERT_TRUE(other.walkTo(1, false));
                      other.setTask(nullptr);
                  },
                  1},
        sStopCase{"AManWhoLeftTheLevelCountsNowhere", 2, 1,
                  [](cFriendMan& other, StopBesideTest&) { other.removeFromLevel(); }, 2},
        sStopCase{"AManWhoLeftTheLevelAndIsDestroyedCountsNowhere", 2, 1,
                  [](cFriendMan& other, StopBesideTest&) {
                      other.removeFromLevel();
                      Engine::cViewManager::instance().destroyPendingViews();
                  },
                  2}),
    [](const ::testing::TestParamInfo<sStopCase>& info) { return std::string(info.param.name); });

TEST_P(StopBesideTest, TheManWhoStopsAtAFullPointCountsWhereEachOtherManWaitsNow)
{
    const sStopCase& c = GetParam();
    buildRow();
    man(3);
    cFriendMan& other = man(c.otherAt);
    cFriendMan& last = man(3);
    level().updateConnections(false);
    ASSERT_EQ(level().getPointCapacity(2), 1);
    // The level looks once before the change: what it keeps must follow.
    EXPECT_EQ(level().getNearestFreePoint(3), c.before);
    c.change(other, *this);
    if (HasFatalFailure())
        return;
    last.waitTask(true);
    EXPECT_EQ(walkingTo(last), c.expected);
}

// Two men who meet swap their walks: each then waits where the other's
// walk ends, and a man who stops beside them counts them there.
TEST_F(FriendManTest, AfterASwapOfWalksEachCountsWhereHisNewWalkEnds)
{
    buildRow();
    cFriendMan& a = man(0);
    cFriendMan& b = man(2);
    level().updateConnections(false);
    ASSERT_EQ(level().getPointCapacity(2), 1);
    ASSERT_TRUE(a.walkTo(2, false));
    ASSERT_TRUE(b.walkTo(0, false));
    EXPECT_EQ(level().getNearestFreePoint(2), 1) << "a waits at 2";
    for (int i = 0; i < 20; ++i)
        frame();
    a.exchangeGoals(&b, false);
    ASSERT_EQ(walkingTo(a), 0);
    ASSERT_EQ(walkingTo(b), 2);
    // b, stopped where he stands now (0), waits there beside a: 2 has room.
    b.setTask(nullptr);
    ASSERT_EQ(b.getPointIndex(), 0);
    EXPECT_EQ(level().getNearestFreePoint(2), 2);
}

// A level continued from its record counts its men where they wait now,
// not where the men of the level before it waited.
TEST_F(FriendManTest, AContinuedLevelCountsItsRestoredMenWhereTheyWait)
{
    buildRow();
    cFriendMan& m = man(0);
    level().updateConnections(false);
    ASSERT_EQ(level().getPointCapacity(3), 1);
    ASSERT_TRUE(m.walkTo(3, false));
    for (int i = 0; i < 1000 && m.getPointIndex() != 1; ++i)
        frame();
    ASSERT_EQ(m.getPointIndex(), 1);
    EXPECT_EQ(level().getNearestFreePoint(3), 2) << "he waits at his walk's end";
    EXPECT_EQ(level().getNearestFreePoint(1), 1);

    const std::vector<uint8_t> bytes = level().writeState();
    screen().clearLevel();
    endTick();
    level().readState(bytes);
    // The stand-in start point stands on its point again, as buildRow put it.
    auto* start = rwtest::standOn<rwtest::TestStartPoint>(level(), 0);
    ASSERT_NE(start, nullptr);
    start->menCreated = true;
    EXPECT_EQ(rwtest::thrownText([&] { level().updateConnections(false); }), "(nothing thrown)");
    ASSERT_EQ(level().getMen().size(), 1u);
    ASSERT_EQ(level().getPointCapacity(3), 1);
    EXPECT_EQ(level().getNearestFreePoint(3), 3);
    EXPECT_NE(level().getNearestFreePoint(1), 1) << "restored idle at 1";
}

// What the level answers from its lists of men by point, against what the
// men themselves say, in every build: at each point of the row the idle
// men standing there, and whether a man who stops there finds room (the
// men waiting there fill it). A man waits at his point while he has no task,
// at his route's end while he walks, nowhere once he has gone.
class MenListsTest : public FriendManTest {
protected:
    // `disagreements`: the lines the "diagnostic" log holds of lists that
    // disagreed with the men.
    void expectCountsAsTheMenStand(const std::string& when, int disagreements = 0)
    {
        SCOPED_TRACE(when);
        for (int32_t point = 0; point < level().getPointCount(); ++point) {
            int32_t idle = 0;
            int32_t waiting = 0;
            for (const iMan* m : level().getLevelMen(true)) {
                idle += m->getPointIndex() == point && m->isIdle() ? 1 : 0;
                waiting += m->getWaitPoint() == point ? 1 : 0;
            }
            EXPECT_EQ(level().getMenCountAtPoint(point), idle) << "idle at " << point;
            if (const int32_t capacity = level().getPointCapacity(point); capacity > 0) {
                EXPECT_EQ(level().getNearestFreePoint(point) == point, waiting < capacity) << "room at " << point;
            }
        }
        EXPECT_EQ(diagnosticLines("men listed by point"), disagreements) << "the lists never disagree with the men";
    }

    // The lines of the "diagnostic" log that hold the words.
    int diagnosticLines(const std::string& words) const
    {
        const auto path = commonDir() / "Roadwright/diagnostic.log";
        if (!std::filesystem::exists(path))
            return 0;
        const std::string log = readFile(path);
        int lines = 0;
        for (std::size_t at = log.find(words); at != std::string::npos; at = log.find(words, at + 1))
            ++lines;
        return lines;
    }
};

// The level's lists of men by point are its own and hold together by their
// making. To see what the level does should they ever disagree with their
// listings, a test reaches them the one way the language leaves a test: an
// explicit instantiation may name a private member, and the friend it
// defines hands the member on.
struct sMenListsKey {
    friend auto menListsMember(sMenListsKey);
};
template <auto tMember>
struct sMenListsReach {
    friend auto menListsMember(sMenListsKey) { return tMember; }
};
template struct sMenListsReach<&cLevel::m_menByPoint>;

auto& menLists(cLevel& level)
{
    return level.*menListsMember(sMenListsKey{});
}

// A friend man who lives in one place in memory kept for such men while it
// is free: the next one made after him, once he has gone, lies where he
// lay, as the heap may place him.
class SamePlaceMan final : public cFriendMan {
public:
    explicit SamePlaceMan(Engine::cView* parent) : cFriendMan(parent) {}
    static cLevelObject* make(Engine::cView* parent) { return new SamePlaceMan(parent); }

    static void* operator new(std::size_t size)
    {
        if (size > sizeof(s_place) || s_taken)
            return ::operator new(size);
        s_taken = true;
        return s_place;
    }
    static void operator delete(void* place)
    {
        if (place == s_place)
            s_taken = false;
        else
            ::operator delete(place);
    }

private:
    alignas(64) static inline unsigned char s_place[sizeof(cFriendMan) + 256];
    static inline bool s_taken = false;
};

// Each change of a man the lists follow: sent off, half way, arrived, cut
// short, a swap of walks, gone, destroyed, and a new man where the gone one
// lay in memory.
TEST_F(MenListsTest, TheCountsFollowEveryChangeOfTheMen)
{
    buildRow();
    cFriendMan& a = man(1);
    cFriendMan& b = man(2);
    man(3);
    cFriendMan& d = man(3);
    level().updateConnections(false);
    ASSERT_EQ(level().getPointCapacity(2), 1);
    expectCountsAsTheMenStand("made");
    ASSERT_TRUE(a.walkTo(3, false));
    expectCountsAsTheMenStand("a sent to 3");
    for (int i = 0; i < 1000 && a.getPointIndex() != 2; ++i)
        frame();
    ASSERT_EQ(a.getPointIndex(), 2);
    expectCountsAsTheMenStand("a half way");
    ASSERT_TRUE(b.walkTo(0, false));
    b.setTask(nullptr);
    expectCountsAsTheMenStand("b's walk cut short");
    ASSERT_TRUE(b.walkTo(0, false));
    a.exchangeGoals(&b, false);
    expectCountsAsTheMenStand("a and b swapped their walks");
    for (int i = 0; i < 1000 && (a.getTask() || b.getTask()); ++i)
        frame();
    expectCountsAsTheMenStand("both arrived");
    d.removeFromLevel();
    expectCountsAsTheMenStand("d left the level");
    Engine::cViewManager::instance().destroyPendingViews();
    expectCountsAsTheMenStand("d destroyed");
    cFriendMan& last = man(3);
    expectCountsAsTheMenStand("a new man at 3");
    for (int i = 0; i < 1000 && last.getTask(); ++i)
        frame();
    expectCountsAsTheMenStand("the new man where he stopped");
}

// A man made where a gone man lay, listed after him at the same point: the
// gone man's entry is found by his serial, not by the place both had, so
// the new man stays listed and counts where he stands.
TEST_F(MenListsTest, ANewManWhereAGoneManLayCountsAsHimself)
{
    buildRow();
    cFriendMan& first = man(1);
    setLevelObjectMaker(eLevelObjectType::FriendMan, SamePlaceMan::make);
    cFriendMan& gone = man(1);
    level().updateConnections(false);
    expectCountsAsTheMenStand("two at 1");
    const void* place = &gone;
    gone.removeFromLevel();
    Engine::cViewManager::instance().destroyPendingViews();
    cFriendMan& next = man(1);
    ASSERT_EQ(static_cast<const void*>(&next), place) << "the new man lies where the gone one lay";
    // The first man steps off: the new man's entry takes his place in the
    // list, before the gone man's.
    first.setPointIndex(2);
    expectCountsAsTheMenStand("the first man moved to 2");
    expectCountsAsTheMenStand("asked again");
    next.setPointIndex(3);
    expectCountsAsTheMenStand("the new man moved to 3");
}

// Lists that lost a man from the list of the point where he waits, his
// listing still naming it, are found out at his next move: the level says
// so in the "diagnostic" log, and answers the next questions from lists
// made again, not from the lists it knows to be wrong. The point where the
// lost entry lay holds no waiting man, and has room again.
TEST_F(MenListsTest, ListsFoundToDisagreeAreMadeAgainForTheNextQuestion)
{
    buildRow();
    cFriendMan& a = man(1);
    level().updateConnections(false);
    ASSERT_GT(level().getPointCapacity(3), 0);
    expectCountsAsTheMenStand("made");
    // His entry taken from the list of point 1, where he waits, and put in
    // that of point 3, where nobody does.
    auto& waiting = menLists(level()).waitingAt;
    ASSERT_GE(waiting.size(), 2u);
    auto& atOne = waiting[1];
    const auto held = std::find_if(atOne.begin(), atOne.end(),
                                   [&](const auto& entry) { return entry.object.getSerial() == a.getSerial(); });
    ASSERT_NE(held, atOne.end());
    const auto entry = *held;
    atOne.erase(held);
    if (waiting.size() < 4)
        waiting.resize(4);
    waiting[3].push_back(entry);

    ASSERT_TRUE(a.walkTo(0, false));
    expectCountsAsTheMenStand("a sent to 0, his old entry missing", 1);
    EXPECT_EQ(level().getNearestFreePoint(3), 3) << "nobody waits at 3";
}

TEST_F(FriendManTest, TheIdleDisplayRunsItsLengthStandsStillInAPauseAndEndsWithAGoal)
{
    buildRow();
    cFriendMan& m = man(1);
    m.showIAmFree();
    EXPECT_EQ(m.getLookName(), "i_am_free");
    EXPECT_FLOAT_EQ(m.getFreeShowTime(), 0.5f);
    EXPECT_FALSE(m.getTool()->isVisible());
    for (int i = 0; i < 5; ++i)
        frame();
    const float left = m.getFreeShowTime();
    EXPECT_NEAR(left, 0.4f, 0.021f);
    screen().pause();
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_FLOAT_EQ(m.getFreeShowTime(), left) << "a paused level shows no time passing";
    screen().resume();
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(m.getFreeShowTime(), 0.0f);
    EXPECT_EQ(m.getLookName(), "wait_no_cargo") << "back to waiting";

    m.showIAmFree();
    frame();
    m.setGlobalGoal(new JournalGoal(m_journal, "g"));
    EXPECT_EQ(m.getFreeShowTime(), 0.0f) << "a goal ends the display";
}

TEST_F(FriendManTest, AWalkingManFallsOnceAndAWorkingManStands)
{
    buildRow(R"(<Building Type="17"><Points><P index="2"/></Points></Building>)");
    cFriendMan& walker = man(0);
    ASSERT_TRUE(walker.walkTo(3, false));
    walker.fall(0.3f);
    EXPECT_TRUE(walker.isFallen());
    EXPECT_EQ(walker.getLookName(), "collision");
    EXPECT_FLOAT_EQ(walker.getFallTime(), 0.3f);
    walker.fall(2.0f);
    EXPECT_FLOAT_EQ(walker.getFallTime(), 0.3f) << "a fallen man does not fall again";

    auto* unit = rwtest::standOn<RecordingUnit>(level(), 2);
    ASSERT_NE(unit, nullptr);
    cFriendMan& worker = man(2);
    worker.startUpgradeTask(unit);
    ASSERT_NE(dynamic_cast<cManUpgradeTask*>(worker.getTask()), nullptr);
    EXPECT_EQ(worker.getLookName(), "upgrade");
    worker.fall(0.3f);
    EXPECT_FALSE(worker.isFallen());

    cFriendMan& idle = man(1);
    idle.fall(0.3f);
    EXPECT_TRUE(idle.isFallen()) << "a man without a task falls too";
}

TEST_F(FriendManTest, HeWalksToAUnitsPointAndToABuildingsFirstPoint)
{
    buildRow(R"(<Building Type="17"><Points><P index="3"/></Points></Building>)");
    auto* unit = rwtest::standOn<RecordingUnit>(level(), 3);
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(unit->attachToPoint(3));
    struct Case {
        const char* what;
        std::function<bool(cFriendMan&)> walk;
    } const cases[] = {
        {"to the unit", [&](cFriendMan& m) { return m.walkToUnit(unit, false); }},
        {"to the building", [&](cFriendMan& m) { return m.walkToBuilding(unit, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cFriendMan& m = man(0);
        ASSERT_TRUE(c.walk(m));
        EXPECT_EQ(walkingTo(m), 3);
        for (int i = 0; i < 600 && m.isWalking(); ++i)
            frame();
        EXPECT_EQ(m.getPointIndex(), 3);
    }
    cFriendMan& stays = man(1);
    EXPECT_FALSE(stays.walkToUnit(nullptr, false));
    EXPECT_FALSE(stays.walkToBuilding(nullptr, false));
    EXPECT_EQ(stays.getTask(), nullptr) << "no unit, no walk";
}

TEST_F(FriendManTest, HisWalkingLookTellsRoadFromOpenGroundOnlyWithoutCargo)
{
    buildRow("", kRoadBed);
    cFriendMan& m = man(2);
    ASSERT_TRUE(m.walkTo(3, false));
    EXPECT_FALSE(m.isOnRoad());
    EXPECT_EQ(m.getLookName(), "walk_no_cargo_offroad");
    sResources wood;
    wood.amounts = {0, 0, 1, 0, 0};
    m.setCargo(wood);
    m.updateAnimation();
    EXPECT_EQ(m.getLookName(), "walk_with_wood") << "no open-ground look with cargo";
    m.setCargo(sResources{});
    ASSERT_TRUE(m.walkTo(1, false));
    for (int i = 0; i < 200 && m.getPointIndex() != 3; ++i)
        frame();
    m.setTask(nullptr);
    ASSERT_TRUE(m.walkTo(1, false));
    EXPECT_TRUE(m.isOnRoad());
    EXPECT_EQ(m.getLookName(), "walk_no_cargo");
    EXPECT_FALSE(m.getStolenCargo()->isVisible()) << "a worker never shows stolen goods";
}

TEST_F(FriendManTest, ADeliveryOfWhatHeCarriesReplacesHisGoalAndTellsTheQueue)
{
    buildRow();
    cFriendMan& m = man(1);
    auto* old = new JournalGoal(m_journal, "old");
    m.setGlobalGoal(old);
    cTransactionManager& queue = *level().getTransactionManager();
    screen().setGoalAssignmentOn(false);
    queue.addGoal(new JournalGoal(m_journal, "queued", 7));
    auto* delivery = new JournalGoal(m_journal, "delivery", 7);
    EXPECT_FALSE(queue.isStarted(7));
    m.deliveryTo(3, delivery);
    EXPECT_TRUE(queue.isStarted(7)) << "the rest of the order waits as started";
    EXPECT_EQ(m.getGlobalGoal(), delivery);
    EXPECT_EQ(delivery->getMan(), &m);
    EXPECT_EQ(walkingTo(m), 3);
    expectInOneSet(m);
    endTick();
    EXPECT_EQ(m_journal, (tUnitJournal{"old.delete"}));
}

} // namespace
