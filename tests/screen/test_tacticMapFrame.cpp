// The level's frame, tick by tick: which man gets which goal in which
// tick, goals that wait or are refused, upgrades served one at a time,
// pass-by and push-off between men, a free man taking over a goal he is
// nearer to, and the clouds and birds that come while they are enabled.
#include "game/level/shellSeam.h"
#include "game/level/transactionManager.h"
#include "game/screen/tacticMap.h"
#include "tests/support/levelFixture.h"
#include "tests/support/levelText.h"
#include "tests/support/recordingGoal.h"
#include "tests/support/recordingMan.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using rwtest::RecordingGoal;
using rwtest::RecordingMan;
using rwtest::TacticMapTest;
using rwtest::tJournal;

// Points 0..n-1 along a line, 100 apart, joined by player roads; the
// points listed in `cut` have no road to their left neighbour.
std::string roadLine(int count, const std::vector<int>& cut = {})
{
    std::string text = rwtest::pointsInARow(count) + "<Arcs>";
    for (int i = 1; i < count; ++i)
        if (std::find(cut.begin(), cut.end(), i) == cut.end())
            text += rwtest::arcsAlong(i - 1, i);
    return text + "</Arcs>";
}

// The scenery maker: it counts the clouds and birds it was asked for.
class CountingScenery final : public iScenery {
public:
    void createClouds(Engine::cView*, const Vector2&) override { ++clouds; }
    void createBird(Engine::cView*) override { ++birds; }
    void removeClouds() override {}
    int clouds = 0;
    int birds = 0;
};

class FrameTest : public TacticMapTest {
protected:
    void SetUp() override
    {
        TacticMapTest::SetUp();
        layout();
    }
    void layout(const std::string& idleTime = "100")
    {
        writeLayout(R"(tasks_process_delay="0.25" passby_distance="20" passby_buffer_zone="0.8")"
                    R"( push_off_distance="5" push_off_time="3" man_idle_time=")" + idleTime + "\"");
    }
    void TearDown() override
    {
        // The goals the test keeps are its own, queued or not; the level
        // lets its men go before they are deleted.
        if (cTransactionManager* queue = level().getTransactionManager())
            for (const auto& kept : m_taken)
                queue->removeGoal(kept.get());
        screen().clearLevel();
        m_men.clear();
        TacticMapTest::TearDown();
    }

    // A level of points on a road line, playing: the screen takes updates
    // and assigns goals.
    void play(int points, const std::vector<int>& cut = {})
    {
        startScreen();
        level().setGraphOnly(true);
        buildLevel(levelFile(roadLine(points, cut)));
        screen().enable();
        screen().setGoalAssignmentOn(true);
    }

    RecordingMan& man(const std::string& name, int32_t point, bool isFriend = true)
    {
        m_men.push_back(std::make_unique<RecordingMan>(m_journal, name, m_men.size() + 1, isFriend, &screen()));
        RecordingMan& added = *m_men.back();
        added.point = point;
        if (isFriend) {
            level().addMan(&added);
            added.joinFree();
        } else {
            level().addEnemy(&added);
        }
        return added;
    }

    // Queued: the queue owns it.
    RecordingGoal& goal(const std::string& name, int32_t dst, int32_t transaction = -1, int32_t type = 0)
    {
        auto* added = new RecordingGoal(m_journal, name, transaction, type);
        added->setDstPoint(dst);
        added->setGoingToSrc(false);
        level().getTransactionManager()->addGoal(added);
        return *added;
    }

    // Ticks of 40 ms, each marked in the journal.
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i) {
            m_journal.push_back("tick " + std::to_string(++m_tick));
            tick(40);
        }
    }

    // Goals the test deletes itself, queued or handed out.
    void keep(RecordingGoal& taken) { m_taken.emplace_back(&taken); }

    tJournal m_journal;
    std::vector<std::unique_ptr<RecordingMan>> m_men;
    std::vector<std::unique_ptr<RecordingGoal>> m_taken;
    int m_tick = 0;
};

TEST_F(FrameTest, TheOldestGoalGoesToTheNearestFreeManEveryDelay)
{
    play(4);
    man("m1", 0);
    man("m2", 3);
    keep(goal("g1", 3));
    keep(goal("g2", 0));

    // The timer starts at 0.25 s: the first pass comes in tick 8 (run down
    // by 0.04 s a tick), the next a delay after it.
    ticks(16);
    EXPECT_EQ(m_journal, (tJournal{"tick 1", "tick 2", "tick 3", "tick 4", "tick 5", "tick 6", "tick 7", "tick 8",
                                   "g1.assign", "m2.goal g1", "tick 9", "tick 10", "tick 11", "tick 12", "tick 13",
                                   "tick 14", "tick 15", "tick 16", "g2.assign", "m1.goal g2"}));
    EXPECT_TRUE(level().getTransactionManager()->getGoals().empty());
    EXPECT_TRUE(level().getFreeMen().empty());
    EXPECT_EQ(level().getBusyMen().size(), 2u);
}

TEST_F(FrameTest, AGoalNobodyTakesHoldsBackTheNewerOnes)
{
    play(4);
    man("m1", 0);
    man("m2", 2);
    RecordingGoal& refused = goal("g1", 3);
    refused.m_accepts = false;
    keep(goal("g2", 0));

    ticks(8);
    // Nearest first; g2 is not tried while g1 waits for a taker.
    EXPECT_EQ(m_journal.back(), "g1.assign");
    EXPECT_EQ(m_journal[m_journal.size() - 2], "g1.assign");
    EXPECT_EQ(m_journal[m_journal.size() - 3], "tick 8");
    EXPECT_EQ(static_cast<RecordingMan*>(refused.m_man)->name(), "m1");
    EXPECT_FLOAT_EQ(screen().getTaskTimer(), 0.25f);
    m_journal.clear();

    refused.m_accepts = true;
    keep(refused);
    ticks(8);
    EXPECT_EQ(m_journal, (tJournal{"tick 9", "tick 10", "tick 11", "tick 12", "tick 13", "tick 14", "tick 15",
                                   "tick 16", "g1.assign", "m2.goal g1"}));
}

TEST_F(FrameTest, AManWithoutPathIsSkippedAndWaitingGoalsAreNotOffered)
{
    play(5, {4});
    std::vector<std::wstring> traces;
    level().setTraceSink([&](const std::wstring& line) { traces.push_back(line); });
    RecordingMan& cutOff = man("m1", 4);
    man("m2", 0);
    RecordingGoal& waiting = goal("g1", 1);
    waiting.m_waits = true;
    keep(goal("g2", 2));

    ticks(8);
    EXPECT_EQ(m_journal.size(), 10u);
    EXPECT_EQ(m_journal[8], "g2.assign");
    EXPECT_EQ(m_journal[9], "m2.goal g2");
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces[0], L"cTacticMap::process(): try to assign goal to man.");
    EXPECT_EQ(traces[1], L"cTacticMap::process(): goal was assigned to man.");
    // The cut-off man came last in the order and was never reached.
    EXPECT_EQ(cutOff.getSortDistance(), kNoPathDistance);

    // Only the man without a path is free now: skipped, with a trace, and
    // the goal refused.
    traces.clear();
    waiting.m_waits = false;
    ticks(8);
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0], L"cTacticMap::process(): man 1 hasn't path to destination point 1.");
}

TEST_F(FrameTest, WithNothingToOfferThePassIsTriedAgainEveryFrame)
{
    play(3);
    keep(goal("g1", 2));
    ticks(10);
    // No free man: the timer ran out and stays out.
    EXPECT_LT(screen().getTaskTimer(), 0.0f);
    man("m1", 0);
    ticks(1);
    EXPECT_EQ(m_journal.back(), "m1.goal g1");
    EXPECT_EQ(m_journal[m_journal.size() - 3], "tick 11");
}

TEST_F(FrameTest, TheWorkersOfOneUpgradeAreSentBeforeThoseOfTheNext)
{
    play(3);
    man("m1", 0);
    man("m2", 0);
    man("m3", 0);
    for (auto [name, transaction] : {std::pair{"a1", 5}, {"b1", 6}, {"a2", 5}}) {
        RecordingGoal& work = goal(name, 2, transaction, kUpgradeGoalType);
        work.m_waitsForServedUpgrade = true;
        keep(work);
    }

    ticks(8);
    EXPECT_EQ(level().getCurrentUpgradeTransaction(), 5);
    // b1 is older than a2 but waits while upgrade 5 is served.
    ticks(8);
    EXPECT_EQ(level().getCurrentUpgradeTransaction(), -1);
    ticks(8);
    const tJournal assigned = [&] {
        tJournal out;
        for (const std::string& line : m_journal)
            if (line.find(".goal ") != std::string::npos || line == "tick 8" || line == "tick 16" || line == "tick 24")
                out.push_back(line);
        return out;
    }();
    EXPECT_EQ(assigned, (tJournal{"tick 8", "m1.goal a1", "tick 16", "m2.goal a2", "tick 24", "m3.goal b1"}));
}

TEST_F(FrameTest, AnIdleFreeManCallsForAttentionEveryIdleTime)
{
    layout("0.1");
    play(2);
    RecordingMan& idle = man("m1", 0);
    // 0.1 s run down by 0.04 s a tick: a call in ticks 3 and 6; none while
    // he walks.
    ticks(6);
    idle.walking = true;
    ticks(3);
    EXPECT_EQ(m_journal, (tJournal{"tick 1", "tick 2", "tick 3", "m1.iAmFree", "tick 4", "tick 5", "tick 6",
                                   "m1.iAmFree", "tick 7", "tick 8", "tick 9"}));
}

TEST_F(FrameTest, CloudsAndBirdsComeOnlyWhileEnabledAndTheCloudsClockRunsEitherWay)
{
    // A cloud whenever the clouds' clock passes its period, a bird every
    // frame.
    writeLayout(R"(CloudsPeriod="10" CloudsPossibility="1" BirdsPossibility="0")");
    play(2);
    CountingScenery scenery;
    struct Case {
        bool clouds, birds;
    };
    for (const Case c : {Case{true, true}, Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(std::to_string(c.clouds) + std::to_string(c.birds));
        screen().setCloudsEnabled(c.clouds);
        screen().setBirdsEnabled(c.birds);
        scenery.clouds = scenery.birds = 0;
        screen().setCloudsTimer(10.0f);
        ticks(1);
        EXPECT_EQ(scenery.clouds, c.clouds ? 1 : 0);
        EXPECT_EQ(scenery.birds, c.birds ? 1 : 0);
        // A cloud sent takes its period off the clock; without clouds the
        // clock goes on past it.
        if (c.clouds) {
            EXPECT_LT(screen().getCloudsTimer(), 10.0f);
        } else {
            EXPECT_GT(screen().getCloudsTimer(), 10.0f);
        }
    }
}

TEST_F(FrameTest, FriendsPassingByExchangeGoalsAndEnemiesStepAround)
{
    play(4);
    RecordingMan& a = man("m1", 0);
    RecordingMan& b = man("m2", 1);
    RecordingMan& e1 = man("e1", 2, false);
    RecordingMan& e2 = man("e2", 3, false);
    for (RecordingMan* walker : {&a, &b, &e1, &e2})
        walker->walking = true;
    a.walk.arrangePoint = 0, a.walk.targetPoint = 1;
    b.walk.arrangePoint = 1, b.walk.targetPoint = 0;
    e1.walk.arrangePoint = 2, e1.walk.targetPoint = 3;
    e2.walk.arrangePoint = 3, e2.walk.targetPoint = 2;
    // Far apart.
    a.position = {0, 0};
    b.position = {100, 0};
    e1.position = {300, 0};
    e2.position = {400, 0};
    ticks(1);
    // Inside the pass-by band (17.9 to 20 apart).
    b.position = {19, 0};
    e2.position = {319, 0};
    ticks(1);
    // Inside the buffer zone: too close to count as passing by.
    b.position = {10, 0};
    e2.position = {310, 0};
    ticks(1);
    // The same start, two targets, both on the ellipse; then one of them
    // detouring.
    b.position = {19, 0};
    b.walk.arrangePoint = 0, b.walk.targetPoint = 2;
    a.walk.onEllipse = b.walk.onEllipse = true;
    ticks(1);
    b.walk.detouring = true;
    ticks(1);
    EXPECT_EQ(m_journal, (tJournal{"tick 1", "tick 2", "m1.exchange m2 opposite", "e1.detour 309.5,0",
                                   "e2.detour 309.5,0", "tick 3", "tick 4", "m1.exchange m2 same", "tick 5"}));
}

TEST_F(FrameTest, AFriendAndAnEnemyTooCloseFallWhenTheEnemyCanCollide)
{
    play(2);
    RecordingMan& f = man("f", 0);
    RecordingMan& e = man("e", 1, false);
    f.position = {0, 0};
    e.position = {4, 0};
    ticks(1);
    e.collides = false;
    ticks(1);
    // Two friends as close pass no test at all.
    e.collides = true;
    e.position = {40, 0};
    RecordingMan& g = man("g", 0);
    g.position = {3, 0};
    ticks(1);
    EXPECT_EQ(m_journal, (tJournal{"tick 1", "f.fall 3", "e.fall 3", "tick 2", "tick 3"}));
}

TEST_F(FrameTest, AFreeManTakesOverAGoalHeIsNearerTo)
{
    play(5);
    std::vector<std::wstring> traces;
    level().setTraceSink([&](const std::wstring& line) { traces.push_back(line); });
    RecordingMan& far = man("m1", 4);
    RecordingMan& near = man("m2", 1);
    auto* job = new RecordingGoal(m_journal, "g1", -1);
    keep(*job);
    job->setSrcPoint(0);
    job->setDstPoint(3);
    far.setGlobalGoal(job);
    far.walking = true;
    // A busy man not walking is never a candidate.
    RecordingMan& standing = man("m3", 4);
    auto* other = new RecordingGoal(m_journal, "g2", -1);
    keep(*other);
    other->setSrcPoint(0);
    standing.setGlobalGoal(other);
    m_journal.clear();

    level().rearrangeGoals(&near);
    EXPECT_EQ(m_journal, (tJournal{"g1.assign", "m2.goal g1", "m1.goal none"}));
    EXPECT_EQ(traces.front(), L"cTacticMap::rearrangeGoals(): man = 2");
    EXPECT_EQ(traces[2], L"cTacticMap::rearrangeGoals(): man's distance = 100.000000");
    EXPECT_EQ(traces[3], L"cTacticMap::rearrangeGoals(): candidate's distance = 400.000000");

    // Now the only walking candidate is nearer than m1: nothing.
    traces.clear();
    m_journal.clear();
    near.walking = true;
    level().rearrangeGoals(&far);
    EXPECT_TRUE(m_journal.empty());
    EXPECT_EQ(traces.back(), L"cTacticMap::rearrangeGoals(): nothing to rearrange.");
}

// A busy man's route ahead bounds his way to his goal's point only when it
// ends there: one who walks on to another point first (here 3, short of
// his goal's 0) is as far from the goal as his search finds him, and a
// free man nearer to it takes the goal over.
TEST_F(FrameTest, AFreeManTakesOverTheGoalOfAManWhoseRouteEndsElsewhere)
{
    play(5);
    RecordingMan& far = man("m1", 4);
    RecordingMan& near = man("m2", 1);
    auto* job = new RecordingGoal(m_journal, "g1", -1);
    keep(*job);
    job->setSrcPoint(0);
    job->setDstPoint(3);
    far.setGlobalGoal(job);
    far.walking = true;
    far.walk.routeAhead = {4, 3};
    m_journal.clear();

    level().rearrangeGoals(&near);
    EXPECT_EQ(m_journal, (tJournal{"g1.assign", "m2.goal g1", "m1.goal none"}))
        << "his 100 to the goal against the other's 400, not the 100 left of his route";
}

} // namespace
