#include "engine/core/timer.h"

#include "tests/support/engineTest.h"

#include <cmath>

namespace {

using Engine::cTimer;
using rwtest::ManualClock;

// Runs `passes` steps where each pass's own work takes `workMs`; returns how
// many of them drew a frame.
int runPasses(cTimer& timer, ManualClock& clock, int passes, uint32_t workMs)
{
    int drawn = 0;
    for (int i = 0; i < passes; ++i) {
        clock.advance(workMs);
        timer.step();
        if (timer.takeDrawFlag())
            ++drawn;
    }
    return drawn;
}

TEST(Timer, DefaultsLimitTheLoopTo200PassesAndDrawAbout60Frames)
{
    ManualClock clock;
    cTimer timer(clock);
    EXPECT_FLOAT_EQ(timer.getMinFps(), 15.0f);
    EXPECT_TRUE(timer.takeDrawFlag()) << "the first tick draws";

    // Simulated seconds of passes that do no work of their own; the first
    // lets the loop rate be measured.
    runPasses(timer, clock, 200, 0);
    const uint32_t start = clock.nowMs();
    const int drawn = runPasses(timer, clock, 200, 0);
    EXPECT_EQ(clock.nowMs() - start, 1000u) << "each pass is stretched to 1/200 s by sleeping";
    EXPECT_EQ(clock.lastSleep(), 5u);
    EXPECT_NEAR(timer.getRawFrameTime(), 0.005f, 1e-6f);
    EXPECT_NEAR(timer.getLoopFps(), 200.0f, 15.0f);
    EXPECT_NEAR(drawn, 60, 5);
}

TEST(Timer, EveryPassDrawsWhenTheLoopIsSlowerThanTheDrawRate)
{
    struct Case {
        float maxFps;
        uint32_t workMs;
    };
    // MaxFps 30 makes the draw rate 30; a loop of 30 passes then draws each.
    // A loop of 50 ms passes is slower than 60 drawn frames a second.
    for (const Case c : {Case{30.0f, 0}, Case{200.0f, 50}}) {
        ManualClock clock;
        cTimer timer(clock, 15.0f, c.maxFps);
        runPasses(timer, clock, 20, c.workMs); // let the loop rate settle
        EXPECT_EQ(runPasses(timer, clock, 60, c.workMs), 60) << "MaxFps " << c.maxFps << ", work " << c.workMs << " ms";
    }
}

// The loop rate is measured once more than a tenth of a second has passed
// since the last measurement: the passes counted since then, over that
// time; the measuring pass itself is not counted.
TEST(Timer, TheLoopRateCountsThePassesSinceItsLastMeasurement)
{
    ManualClock clock;
    cTimer timer(clock, 5.0f, 200.0f);
    runPasses(timer, clock, 3, 30);
    EXPECT_EQ(timer.getLoopFps(), 0.0f) << "not measured within the first tenth of a second";
    runPasses(timer, clock, 1, 30);
    EXPECT_NEAR(timer.getLoopFps(), 3 / 0.12f, 1e-3f);
    // Slower passes: one counted in the 0.12 s since that measurement.
    runPasses(timer, clock, 1, 60);
    EXPECT_NEAR(timer.getLoopFps(), 3 / 0.12f, 1e-3f);
    runPasses(timer, clock, 1, 60);
    EXPECT_NEAR(timer.getLoopFps(), 1 / 0.12f, 1e-3f);
}

TEST(Timer, ALatePassReportsTheLongestFrameAndDraws)
{
    ManualClock clock;
    cTimer timer(clock, 15.0f, 200.0f);
    runPasses(timer, clock, 200, 0);
    timer.takeDrawFlag();
    runPasses(timer, clock, 1, 0);
    timer.takeDrawFlag();

    clock.advance(400);
    timer.step();
    EXPECT_FLOAT_EQ(timer.getRawFrameTime(), 1.0f / 15.0f);
    EXPECT_FLOAT_EQ(timer.getFrameTime(), 1.0f / 15.0f);
    EXPECT_TRUE(timer.takeDrawFlag());
    EXPECT_EQ(clock.sleeps(), 200u + 1u) << "a late pass does not sleep";
    EXPECT_GE(clock.yields(), 1u) << "it yields the time slice instead";

    timer.setMinFps(5.0f);
    clock.advance(400);
    timer.step();
    EXPECT_FLOAT_EQ(timer.getRawFrameTime(), 0.2f);
}

TEST(Timer, APassWithinOneMillisecondIsNeverZero)
{
    ManualClock clock;
    // A shortest frame far below a millisecond: the sleep truncates to 0 ms.
    cTimer timer(clock, 15.0f, 1e6f);
    timer.step();
    EXPECT_FLOAT_EQ(timer.getRawFrameTime(), 0.000001f);
    EXPECT_FLOAT_EQ(timer.getFrameTime(), 0.000001f);
}

TEST(Timer, ResetZeroesThatStepAndTheNextWhileTimeRuns)
{
    ManualClock clock;
    cTimer timer(clock);
    runPasses(timer, clock, 10, 0);
    const float before = timer.getTime();

    clock.advance(20);
    timer.reset();
    EXPECT_EQ(timer.getFrameTime(), 0.0f);
    EXPECT_EQ(timer.getRawFrameTime(), 0.0f);
    clock.advance(20);
    timer.step();
    EXPECT_EQ(timer.getFrameTime(), 0.0f);
    EXPECT_EQ(timer.getRawFrameTime(), 0.0f);
    EXPECT_NEAR(timer.getTime() - before, 0.040f, 1e-4f) << "two 20 ms passes, too long to be paced";

    clock.advance(20);
    timer.step();
    EXPECT_NEAR(timer.getFrameTime(), 0.020f, 1e-6f);
}

TEST(Timer, TimeScaleAppliesFromTheNextStepAndZeroFreezesUpdates)
{
    ManualClock clock;
    cTimer timer(clock);
    clock.advance(40);
    timer.step();
    timer.setTimeScale(0.0f);
    EXPECT_NEAR(timer.getFrameTime(), 0.040f, 1e-6f);

    const float before = timer.getTime();
    clock.advance(40);
    timer.step();
    EXPECT_EQ(timer.getFrameTime(), 0.0f);
    EXPECT_NEAR(timer.getRawFrameTime(), 0.040f, 1e-6f);
    EXPECT_NEAR(timer.getTime() - before, 0.040f, 1e-4f);

    timer.setTimeScale(2.0f);
    clock.advance(40);
    timer.step();
    EXPECT_NEAR(timer.getFrameTime(), 0.080f, 1e-6f);
}

TEST(Timer, AClockThatWrapsCountsOneMillisecond)
{
    ManualClock clock;
    clock.set(0xFFFFFFF0u);
    cTimer timer(clock, 15.0f, 1e6f);
    clock.set(3);
    timer.step();
    EXPECT_NEAR(timer.getRawFrameTime(), 0.001f, 1e-7f);
}

TEST(Timer, IntervalsStayExactAfterDaysOfRunning)
{
    // Summed as a float, seconds since start lose whole milliseconds after a
    // few hours and every short pass measures 0 after about a day and a half.
    ManualClock clock;
    cTimer timer(clock);
    const int hours = 48;
    for (int i = 0; i < hours * 60; ++i) {
        clock.advance(60 * 1000);
        timer.step();
    }
    EXPECT_NEAR(timer.getTime(), hours * 3600.0f, 1.0f);
    for (uint32_t workMs : {7u, 13u, 5u}) {
        clock.advance(workMs);
        timer.step();
        EXPECT_NEAR(timer.getRawFrameTime(), workMs * 0.001f, 1e-6f) << workMs << " ms of work";
    }
}

TEST(Timer, DrawFlagCanBeTakenAndExchanged)
{
    ManualClock clock;
    cTimer timer(clock);
    EXPECT_TRUE(timer.exchangeDrawFlag(false));
    EXPECT_FALSE(timer.takeDrawFlag());
    EXPECT_FALSE(timer.exchangeDrawFlag(true));
    EXPECT_TRUE(timer.takeDrawFlag());
    EXPECT_FALSE(timer.takeDrawFlag());
}

TEST(Timer, IsASingleInstanceReachableThroughItsGetter)
{
    ManualClock clock;
    EXPECT_EQ(Engine::getTimer(), nullptr);
    {
        cTimer timer(clock);
        EXPECT_EQ(Engine::getTimer(), &timer);
        try {
            cTimer second(clock);
            FAIL() << "a second timer was constructed";
        } catch (const char* text) {
            EXPECT_STREQ(text, "Object already exist.");
        }
        EXPECT_EQ(Engine::getTimer(), &timer) << "the failed construction must not unregister the first";
    }
    EXPECT_EQ(Engine::getTimer(), nullptr);
}

// Rates that are not finite numbers above 0 would stop the loop (an endless
// sleep) or give negative or endless frames; the timer takes its defaults.
TEST(Timer, UnusableRatesAreTakenAsTheDefaults)
{
    const float unusable[] = {0.0f, -5.0f, std::nanf(""), INFINITY, -INFINITY};
    for (float minFps : unusable)
        for (float maxFps : unusable) {
            SCOPED_TRACE(::testing::Message() << "MinFps " << minFps << ", MaxFps " << maxFps);
            ManualClock clock;
            cTimer timer(clock, minFps, maxFps);
            EXPECT_FLOAT_EQ(timer.getMinFps(), 15.0f);
            timer.step();
            EXPECT_EQ(clock.lastSleep(), 5u) << "a pass of no work lasts 1/200 s";
            timer.setMinFps(minFps);
            EXPECT_FLOAT_EQ(timer.getMinFps(), 15.0f) << "setMinFps ignores it too";
            for (uint32_t workMs : {0u, 2u, 400u, 600000u}) {
                clock.advance(workMs);
                timer.step();
                EXPECT_TRUE(std::isfinite(timer.getFrameTime()) && timer.getFrameTime() > 0 &&
                            timer.getFrameTime() <= 1.0f / 15.0f)
                    << workMs << " ms: " << timer.getFrameTime();
            }
        }
}

} // namespace
