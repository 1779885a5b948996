// The level clock of the exit bridge: its phases and their boundaries, the
// time text, the flag worked out again on restore in each phase, the runs
// out of a phase, and the end-of-level awards.
#include "engine/core/profileManager.h"
#include "engine/ui/multiText.h"
#include "game/common/gameStrings.h"
#include "engine/ui/textLine.h"
#include "game/common/profileVariables.h"
#include "game/level/bufferReader.h"
#include "game/level/bufferWriter.h"
#include "game/level/levelStatistics.h"
#include "game/level/progressFloatExt.h"
#include "tests/buildings/bridgeFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using rwtest::BridgeTest;

// One row for cBridge::phaseFlag(). The silver time is a length added after the gold time, not a
// moment on the clock: with 100 and 50 the silver phase ends at 150.
struct PhaseCase {
    float elapsed;
    float gold;
    float silver;
    eFlagKind flag;
};

TEST(BridgeClock, ThePhasesAndTheirBoundaries)
{
    // A boundary belongs to the phase that begins there: 99.9 is still gold and 100 is silver,
    // 149.9 is still silver and 150 is blue. The last two rows give one phase no length, and it is
    // skipped: gold of 0 starts in silver at 0, silver of 0 goes from gold straight to blue at
    // 100.
    const PhaseCase cases[] = {
        {0.0f, 100.0f, 50.0f, eFlagKind::Gold},     {99.9f, 100.0f, 50.0f, eFlagKind::Gold},
        {100.0f, 100.0f, 50.0f, eFlagKind::Silver}, {149.9f, 100.0f, 50.0f, eFlagKind::Silver},
        {150.0f, 100.0f, 50.0f, eFlagKind::Blue},   {500.0f, 100.0f, 50.0f, eFlagKind::Blue},
        {0.0f, 0.0f, 50.0f, eFlagKind::Silver},     {100.0f, 100.0f, 0.0f, eFlagKind::Blue},
    };
    for (const PhaseCase& c : cases)
        EXPECT_EQ(cBridge::phaseFlag(c.elapsed, c.gold, c.silver), c.flag)
            << c.elapsed << " of " << c.gold << " + " << c.silver;
}

TEST(BridgeClock, TheTimeTextIsMinutesModulo60AndSeconds)
{
    // Whole hours are dropped, so 3600 reads like 0, and 3725 seconds, which are 62 minutes and 5
    // seconds, read 02:05. A negative time reads as zero.
    const std::pair<int32_t, const wchar_t*> cases[] = {
        {0, L"00:00"}, {9, L"00:09"}, {59, L"00:59"}, {60, L"01:00"}, {754, L"12:34"},
        {3599, L"59:59"}, {3600, L"00:00"}, {3725, L"02:05"}, {-1, L"00:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(cBridge::formatTime(seconds), text) << seconds;
}

// A bridge saved at a given time and what it must show once restored. barMax is the length of the
// phase it stands in and barValue what is left of it: at 120 of 100 + 50 the silver bar holds 30
// of 50.
struct RestoreCase {
    const char* what;
    float elapsed;
    bool captured;
    eFlagKind flag;
    float barMax;
    float barValue;
    bool onTheWay;
    float flagPicture;  // the flag view's look, by animation length
};

TEST_F(BridgeTest, ARestoredBridgeWorksItsFlagOutAgainFromTheElapsedTime)
{
    // The bar numbers of the blue row are placeholders, since the loop compares them for the gold
    // and silver rows alone.
    const RestoreCase cases[] = {
        {"gold", 30.0f, false, eFlagKind::Gold, 100.0f, 70.0f, false, 12.0f},
        {"silver", 120.0f, false, eFlagKind::Silver, 50.0f, 30.0f, false, 11.0f},
        {"blue: no carrier comes, the bar stays hidden", 150.0f, false, eFlagKind::Blue, 0.0f, 0.0f, true, 13.0f},
        {"captured silver keeps its stopped clock", 110.0f, true, eFlagKind::Silver, 50.0f, 40.0f, false, 11.0f},
    };
    for (const RestoreCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The record is written by a bridge with times of 100 and 50 and read by one built with 1
        // and 1. Were the times not taken from the record, 30 seconds would already be blue.
        cBridge& saved = buildBridge(R"(GoldTime="100" SilverTime="50")");
        saved.setElapsed(c.elapsed);
        saved.setCaptured(c.captured);
        std::vector<uint8_t> record;
        {
            cBufferWriter writer(record);
            saved.save(writer);
        }
        // The first bridge goes with its level, so the fixture's pointer to it is dropped before
        // the next one is built.
        screen().clearLevel();
        m_bridge = nullptr;

        cBridge& bridge = buildBridge(R"(GoldTime="1" SilverTime="1")");
        {
            cBufferReader reader(record);
            bridge.restore(reader);
        }
        // The order is build, restore, init. The checks come after both calls, so they hold for
        // the pair and not for restore() alone.
        bridge.init();
        EXPECT_EQ(bridge.getFlagKind(), c.flag);
        // getFlag(true) gives the flag of a captured bridge and 0 for one still open, even when
        // its clock stands in the gold phase.
        EXPECT_EQ(bridge.getFlag(true), c.captured ? static_cast<int32_t>(c.flag) : 0);
        EXPECT_EQ(bridge.isFlagOnTheWay(), c.onTheWay);
        if (c.flag != eFlagKind::Blue) {
            EXPECT_FLOAT_EQ(bridge.getTimeBar()->getMaxValue(), c.barMax);
            EXPECT_FLOAT_EQ(bridge.getTimeBar()->getValue(), c.barValue);
        }
        EXPECT_FLOAT_EQ(bridge.getFlagView()->getAnimLength(), c.flagPicture);
        // The bar shows while there is time to count down, so both the blue phase and a capture
        // hide it. Its visibility is read after a view update.
        bridge.updateView(false);
        EXPECT_EQ(bridge.getTimeBar()->isVisible(), c.flag != eFlagKind::Blue && !c.captured);
        screen().clearLevel();
        m_bridge = nullptr;
    }
}

// The flag's panel takes "golden_flag" in the gold phase and "silver_flag"
// in the silver phase; the blue phase gives it no text of its own: it keeps
// the silver phase's, or the layout's where the bridge starts blue.
TEST_F(BridgeTest, TheFlagsPanelTakesTheGoldAndSilverPhasesTexts)
{
    // The file does hold a text for "blue_flag", so a caption that stays at "Silver" cannot be put
    // down to a string that was not there.
    writeFile(dataDir() / "GameStrings.xml", R"(<GameStrings><Strings><String id="golden_flag" value="Gold"/>)"
                                             R"(<String id="silver_flag" value="Silver"/><String id="blue_flag" value="Blue"/>)"
                                             R"(</Strings></GameStrings>)");
    writeFile(dataDir() / "YesNoStrings.xml", R"(<YesNoStrings><Strings/></YesNoStrings>)");
    std::string settings = kSettings;
    const std::string flag = R"(<Flag size="32,40"/>)";
    // The tag must stand in kSettings exactly as written here. If it does not, find() gives npos
    // and replace() throws std::out_of_range. The caption's "?" marks the layout's own text.
    settings.replace(settings.find(flag), flag.size(),
                     R"(<Flag size="32,40"><Tip><Image/><MultiTexts><Caption String="?"/></MultiTexts></Tip></Flag>)");
    cBridge& bridge = buildBridge(R"(GoldTime="2" SilverTime="2")", kRecords, settings);
    // The strings are in place before init(), after which the caption is expected to read the gold
    // phase's text, and they live until the end of the test.
    const auto strings = std::make_unique<cGameStrings>();
    bridge.init();
    auto* caption = dynamic_cast<Engine::cMultiText*>(bridge.getFlagView()->getTipWidget(0));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), L"Gold");
    bridge.runClock(2.0f);
    EXPECT_EQ(caption->getString(), L"Silver");
    bridge.runClock(2.0f);
    ASSERT_EQ(bridge.getFlagKind(), eFlagKind::Blue);
    EXPECT_EQ(caption->getString(), L"Silver") << "the blue phase sets no text";

    screen().clearLevel();
    m_bridge = nullptr;
    // With both times at 0 the gold and silver phases have no length, so the bridge is blue at 0
    // seconds and neither of their texts is set.
    cBridge& late = buildBridge(R"(GoldTime="0" SilverTime="0")", kRecords, settings);
    late.init();
    ASSERT_EQ(late.getFlagKind(), eFlagKind::Blue);
    auto* lateCaption = dynamic_cast<Engine::cMultiText*>(late.getFlagView()->getTipWidget(0));
    ASSERT_NE(lateCaption, nullptr);
    EXPECT_EQ(lateCaption->getString(), L"?") << "a bridge that starts blue keeps the layout's text";
}

TEST_F(BridgeTest, AGoldTimeOfNothingStartsInTheSilverPhase)
{
    cBridge& bridge = buildBridge(R"(GoldTime="0" SilverTime="50")");
    EXPECT_EQ(bridge.getFlagKind(), eFlagKind::Silver);
    EXPECT_FALSE(bridge.isFlagOnTheWay());
    // Half a second of the 50 is gone, counted from the very start because no gold time comes
    // before it.
    bridge.runClock(0.5f);
    EXPECT_EQ(bridge.getFlagKind(), eFlagKind::Silver);
    EXPECT_FLOAT_EQ(bridge.getTimeBar()->getValue(), 49.5f);
}

TEST_F(BridgeTest, ThePhasesRunOutOneAfterTheOtherAndTheClockStandsOnceTheCaravanIsLoaded)
{
    // Two seconds of gold and two of silver: the steps below bring the clock to 1, 2 and 2.5
    // seconds.
    cBridge& bridge = buildBridge(R"(GoldTime="2" SilverTime="2" Money="10" Wood="4")");
    bridge.runClock(1.0f);
    EXPECT_EQ(bridge.getFlagKind(), eFlagKind::Gold);
    EXPECT_FLOAT_EQ(bridge.getTimeBar()->getValue(), 1.0f);
    // The clock reaches 2 exactly, which already counts as silver, and the bar changes over to the
    // length of the silver phase.
    bridge.runClock(1.0f);
    EXPECT_EQ(bridge.getFlagKind(), eFlagKind::Silver) << "silver the moment the gold time runs out";
    EXPECT_FLOAT_EQ(bridge.getTimeBar()->getMaxValue(), 2.0f);
    // At 2.5 of 2 + 2 seconds the bar has 1.5 left, while the clock's text drops the fraction and
    // reads two seconds.
    bridge.runClock(0.5f);
    EXPECT_FLOAT_EQ(bridge.getTimeBar()->getValue(), 1.5f);
    EXPECT_EQ(bridge.getElapsedClock()->getString(), L"00:02");

    // The capture is looked for after two upgrade steps. What follows needs it, so the ASSERT ends
    // the test if it has not come about.
    bridge.startUpgrade();
    bridge.startUpgrade();
    ASSERT_TRUE(bridge.isCaptured());
    EXPECT_EQ(bridge.getFlag(true), 1);
    EXPECT_EQ(level().getLevelFlag(), 1) << "the capture reports its flag to the level";
    EXPECT_FALSE(bridge.getTimeBar()->isVisible());
    // A captured bridge still gets its updates but must not add their time, so ten of them leave
    // the value as it was.
    const float stopped = bridge.getElapsed();
    for (int i = 0; i < 10; ++i)
        bridge.update();
    EXPECT_FLOAT_EQ(bridge.getElapsed(), stopped);
    // The comets of the ride end themselves.
    tick();
    tick();
}

// The caravan loaded while the silver flag is carried in: the flag is
// silver, the clock stands, and the carrier's arrival shows the flag, the
// bar and the clock again, at the time they stopped.
TEST_F(BridgeTest, TheSilverFlagBroughtAfterTheCaravanIsLoadedShowsTheStoppedClockAgain)
{
    cBridge& bridge = buildBridge(R"(GoldTime="2" SilverTime="2" Money="10" Wood="4")");
    bridge.runClock(2.0f);
    ASSERT_EQ(bridge.getFlagKind(), eFlagKind::Silver);
    bridge.startUpgrade();
    bridge.startUpgrade();
    // The bar and the clock must be hidden at this point, or their being visible further down
    // would not show that onGoldMissed() brought them back.
    ASSERT_TRUE(bridge.isCaptured());
    ASSERT_FALSE(bridge.getTimeBar()->isVisible());
    ASSERT_FALSE(bridge.getClock()->isVisible());

    // The handler is called directly, so no carrier has to walk in. It changes what is shown but
    // not the capture: the flag reported stays 1.
    bridge.onGoldMissed();
    EXPECT_TRUE(bridge.getFlagView()->isVisible());
    EXPECT_TRUE(bridge.getTimeBar()->isVisible());
    EXPECT_TRUE(bridge.getClock()->isVisible());
    EXPECT_FALSE(bridge.isFlagOnTheWay());
    EXPECT_EQ(bridge.getFlag(true), 1);
    const float stopped = bridge.getElapsed();
    bridge.update();
    EXPECT_FLOAT_EQ(bridge.getElapsed(), stopped) << "the clock stands";
    tick();
    tick();
}

TEST_F(BridgeTest, ThePhasesEndingInOneFrameGoStraightToBlue)
{
    // A single step of 5 seconds passes both boundaries, at 2 and at 4, so the clock has to go on
    // from gold through silver within one call.
    cBridge& bridge = buildBridge(R"(GoldTime="2" SilverTime="2")");
    bridge.runClock(5.0f);
    EXPECT_EQ(bridge.getFlagKind(), eFlagKind::Blue);
    // 13 is the animation length of the blue look, the same as in the blue row of the restore
    // cases.
    EXPECT_FLOAT_EQ(bridge.getFlagView()->getAnimLength(), 13.0f);
    EXPECT_FALSE(bridge.getTimeBar()->isVisible());
    EXPECT_TRUE(bridge.isFlagOnTheWay()) << "the clock step does not run again";
}

// The strategic map's answer about the flags of the levels before.
class FlagsMap final : public iStrategicMap {
public:
    Vector2 getLevelNodePosition(int32_t) const override { return {0.0f, 0.0f}; }
    float getLevelNodeScale(int32_t) const override { return 1.0f; }
    void showLevelNodes(bool) override {}
    void updateLevelNodes() override {}
    void updateLevelFlags(int32_t) override {}
    void setLevelNodeValue(int32_t, int32_t) override {}
    void computeNodeShifts(float, const Vector2&, float) override {}
    void animateFlags(float, bool) override {}
    void resetFlagPlacement() override {}
    void openLevel(int32_t, bool) override {}
    void showMap(bool) override {}
    void enableMap(bool) override {}
    // One grade stands for the flags of the levels before: with best at 2 a question for grade 2
    // gets yes, with best at 1 it gets no. The count asked about is noted, which is why that list
    // is mutable in a const method.
    bool allFlagsAtLeast(int32_t grade, int32_t levels) const override
    {
        levelsAsked.push_back(levels);
        return grade <= best;
    }
    int32_t best = 2;
    // The count of levels before the one played that each question covers.
    mutable std::vector<int32_t> levelsAsked;
};

// A row of level counters and a time, with the awards expected from them. The two award lists are
// compared whole, so one award too many fails like one missing. earlierFlags is what the map
// answers from, and 2 unless a row says otherwise.
struct AwardCase {
    const char* what;
    std::vector<int32_t> statistics;
    float elapsed;
    int32_t nextLevel;
    std::vector<std::pair<int32_t, int32_t>> values;
    std::vector<int32_t> given;
    int32_t earlierFlags = 2;
};

// Award 11 needs both no man bought and fewer men created than the most: 3 of 8 earns it, while 8
// of 8 or one man bought does not. The blue row repeats the first row's counters at 150.5 seconds
// and earns nothing. On the last level 7 is given in gold and in silver, 8 in gold alone and only
// if the earlier flags reach grade 2.
TEST_F(BridgeTest, TheEndOfLevelAwards)
{
    //  [0] shop deals, [1] port deals, [2] enemy successes, [3] men bought,
    //  [4] shops, [5] ports, [6] bunkers, [7] men created, [8] most men.
    const AwardCase cases[] = {
        {"nothing on the level, no man bought, fewer men than the most", {0, 0, 0, 0, 0, 0, 0, 3, 8}, 10.0f, 4,
         {{11, 1}}, {}},
        {"a shop never used, a port never used, a bunker without success", {0, 0, 0, 0, 1, 1, 1, 8, 8}, 10.0f, 4,
         {{9, 1}, {10, 1}, {12, 1}}, {}},
        {"used shop and port, a successful enemy", {2, 1, 1, 0, 1, 1, 1, 8, 8}, 10.0f, 4, {}, {}},
        {"one man bought, even in the gold phase", {0, 0, 0, 1, 0, 0, 0, 3, 8}, 10.0f, 4, {}, {}},
        {"blue", {0, 0, 0, 0, 0, 0, 0, 3, 8}, 150.5f, 4, {}, {}},
        {"the last level in the gold phase", {0, 0, 0, 1, 0, 0, 0, 8, 8}, 10.0f, -1, {{8, 1}}, {7}},
        {"the last level in the silver phase", {0, 0, 0, 1, 0, 0, 0, 8, 8}, 120.0f, -1, {}, {7}},
        {"the last level in the gold phase after a silver level", {0, 0, 0, 1, 0, 0, 0, 8, 8}, 10.0f, -1, {}, {7}, 1},
    };
    rwtest::RecordingAwards awards;
    FlagsMap strategic;
    for (const AwardCase& c : cases) {
        SCOPED_TRACE(c.what);
        cBridge& bridge =
            buildBridge(R"(GoldTime="100" SilverTime="50" NextLevel=")" + std::to_string(c.nextLevel) + "\"");
        // The last of ten levels; the profile names another.
        level().setNumber(9);
        // Level number 9 counts from zero. The profile says 0 on purpose: the 9 expected in
        // levelsAsked can then come from the level alone.
        Engine::cProfileManager::setInt(profileKey::currentLevel, 0);
        sLevelStatistics& s = level().getLevelStatistics();
        for (std::size_t i = 0; i < c.statistics.size(); ++i)
            s.counters[i] = c.statistics[i];
        // The clock is set and not run: 10 seconds lie in the gold phase, 120 in the silver one
        // and 150.5 past both.
        bridge.setElapsed(c.elapsed);
        strategic.best = c.earlierFlags;
        // The recorders outlive the loop, so what the row before left in them is cleared just
        // before the awards are granted.
        awards.values.clear();
        awards.given.clear();
        strategic.levelsAsked.clear();
        bridge.grantAwards();
        EXPECT_EQ(awards.values, c.values);
        EXPECT_EQ(awards.given, c.given);
        // Only the last level asks, for the flags of the nine before it.
        EXPECT_EQ(strategic.levelsAsked, c.nextLevel == -1 ? std::vector<int32_t>{9} : std::vector<int32_t>{});
        screen().clearLevel();
        m_bridge = nullptr;
    }
}

// The level keeps the greater flag its bridges report (1 silver, 2 gold,
// 3 blue) until it is cleared.
TEST_F(BridgeTest, TheLevelKeepsTheGreaterFlagReported)
{
    // The bridge takes no part in the steps, which report their flags straight to the level.
    buildBridge(R"(GoldTime="2" SilverTime="2")");
    // The order of the steps matters, since the level is not cleared between them: after 2 a
    // report of 1 changes nothing, 3 raises the flag, and a later 2 leaves it at 3.
    const struct {
        int32_t reported;
        int32_t kept;
    } steps[] = {{0, 0}, {2, 2}, {1, 2}, {3, 3}, {2, 3}};
    for (const auto& step : steps) {
        level().raiseLevelFlag(step.reported);
        EXPECT_EQ(level().getLevelFlag(), step.kept) << "after " << step.reported;
    }
    screen().clearLevel();
    m_bridge = nullptr;
    EXPECT_EQ(level().getLevelFlag(), 0);
}

} // namespace
