/*
 * Drives the core's tick against recording services and compares the calls they write into one
 * shared journal, in order, with the expected lists. The fixture puts a timer on the test clock
 * and makes the core only when it is first asked for, so a test can create its recording device,
 * input or views before the core binds to them. The suspended and inactive flags decide which
 * steps of a tick run, and the window procedure sets those flags from platform messages.
 * Countdowns advance only in active ticks. Because the journal collects everything, tests clear it
 * between set-up and the step they check.
 */
#include "engine/core/core.h"

#include "engine/core/coreCountdown.h"
#include "engine/core/timer.h"
#include "engine/core/windowProc.h"
#include "engine/platform/system.h"
#include "engine/platform/window.h"
#include "tests/core/recordingServices.h"
#include "tests/support/engineTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Engine::cCore;
using Engine::cCountdown;
using Engine::cTimer;
using rwtest::journal;
using rwtest::note;

void noteFrame() { note("frameCallback"); }
void noteTickEnd() { note("tickEnd"); }
// The context is read as a zero-terminated string when the countdown fires, so it must live until
// then. The tests pass string literals, and the const_cast at the call is harmless because the
// text is only read.
void noteCountdown(void* context) { note(std::string("countdown ") + static_cast<const char*>(context)); }

// Fixture that owns the timer and the core. The base is set up first because the timer is built on
// its clock, and teardown runs the other way round: core, timer, base.
class CoreTest : public rwtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The journal is shared between tests, so lines left by an earlier one are dropped here.
        journal().clear();
        m_timer = std::make_unique<cTimer>(clock());
    }
    void TearDown() override
    {
        m_core.reset();
        m_timer.reset();
        EngineTest::TearDown();
    }

    // Made after the services it binds to, as the application does.
    cCore& core()
    {
        // Every later call returns the same core, so flags and callbacks set through it last for
        // the whole test.
        if (!m_core)
            m_core = std::make_unique<cCore>();
        return *m_core;
    }

    // Returns only the lines of this one tick. The core should exist already if an input service
    // does, since otherwise the key bindings made on its creation would appear in the result too.
    std::vector<std::string> tick()
    {
        journal().clear();
        core().tick();
        return journal();
    }

    std::unique_ptr<cTimer> m_timer;
    // Declared after the timer, so the core is destroyed first even without TearDown.
    std::unique_ptr<cCore> m_core;
};

// Each row fixes the state before one tick and lists the exact journal expected from it. The
// comparison covers order as well as presence, so moving a step inside the tick fails here even if
// every step still runs.
TEST_F(CoreTest, TickRunsItsStepsInOrderAndSkipsWhatTheStateForbids)
{
    rwtest::RecordingRenderDevice device;
    rwtest::RecordingInput input;
    rwtest::RecordingViews views;
    core().setFrameCallback(noteFrame);
    // Last of all, after the destruction queue, in every state.
    core().setTickEndCallback(noteTickEnd);

    struct Case {
        const char* what;
        bool suspended, inactive, fading, draw;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"active",
         false,
         false,
         false,
         true,
         {"input.poll", "views.absoluteUpdates", "views.updates", "views.fades", "countdown c", "frameCallback",
          "render.beginFrame", "views.draw", "render.endFrame", "views.destroy", "tickEnd"}},
        {"active, timer says no frame",
         false,
         false,
         false,
         false,
         {"input.poll", "views.absoluteUpdates", "views.updates", "views.fades", "countdown c", "frameCallback",
          "views.destroy", "tickEnd"}},
        {"a view fades: every other view stands still",
         false,
         false,
         true,
         true,
         {"input.poll", "views.fades", "countdown c", "frameCallback", "render.beginFrame", "views.draw",
          "render.endFrame", "views.destroy", "tickEnd"}},
        {"inactive: input and drawing go on, nothing moves",
         false,
         true,
         false,
         true,
         {"input.poll", "render.beginFrame", "views.draw", "render.endFrame", "views.destroy", "tickEnd"}},
        {"minimised: only the destruction queue",
         true,
         false,
         false,
         true,
         {"views.destroy", "tickEnd"}},
        {"minimised and inactive", true, true, false, true, {"views.destroy", "tickEnd"}},
    };
    // The cases share one core, so every flag is set again each time and nothing carries over from
    // the row before.
    for (const Case& c : cases) {
        core().setSuspended(c.suspended);
        core().setInactive(c.inactive);
        views.fading = c.fading;
        // This flag is the timer's permission to draw. With it off, the second case loses just its
        // three drawing lines and keeps the rest of the active tick.
        m_timer->exchangeDrawFlag(c.draw);
        // With a length of zero the countdown is due on the first tick that advances countdowns,
        // so its line marks that step in the journal.
        cCountdown* countdown = cCountdown::start(0, noteCountdown, const_cast<char*>("c"));
        const float timeBefore = m_timer->getTime();

        EXPECT_EQ(tick(), c.expected) << c.what;
        EXPECT_EQ(m_timer->getTime() > timeBefore, !c.suspended) << c.what << ": the timer steps unless minimised";
        // A countdown that fired has already been deleted, so the pointer may be used only while
        // one is still running. That happens in the inactive and minimised cases, where the
        // leftover would otherwise reach the next row.
        if (cCountdown::runningCount() > 0)
            countdown->remove();
    }
}

// The screen position is first made relative to the window by taking off 100 and 50, then halved
// into design space. A cursor at (300, 250) gives the window point (200, 200) and the design point
// (100, 100).
TEST_F(CoreTest, CursorIsReadFromTheWindowIntoDesignSpace)
{
    rwtest::RecordingRenderDevice device;
    // The core is inactive here, which shows that the cursor is still followed in that state.
    core().setInactive(true);
    tick();
    int x = 0, y = 0;
    Engine::platform::getCursorScreenPos(x, y);
    EXPECT_FLOAT_EQ(device.lastScreenPoint.x, static_cast<float>(x) - 100.0f);
    EXPECT_FLOAT_EQ(device.lastScreenPoint.y, static_cast<float>(y) - 50.0f);
    EXPECT_FLOAT_EQ(core().getCursorPosition()->x, (static_cast<float>(x) - 100.0f) * 0.5f);
    EXPECT_FLOAT_EQ(core().getCursorPosition()->y, (static_cast<float>(y) - 50.0f) * 0.5f);

    // Minimised: not read at all.
    device.lastScreenPoint = {-1, -1};
    core().setSuspended(true);
    tick();
    EXPECT_FLOAT_EQ(device.lastScreenPoint.x, -1.0f);
}

// With no render device, input or views present, the two ticks must still get through and sleep
// once each, so the loop does not spin.
TEST_F(CoreTest, TickWithoutAnyHigherServiceStillPacesTheLoop)
{
    core().tick();
    core().tick();
    EXPECT_EQ(clock().sleeps(), 2u) << "the timer is the only wait";
    EXPECT_TRUE(journal().empty());
}

TEST_F(CoreTest, FrameRateIsFirstMeasuredAfterAFifthOfASecondAndCountsOnlyActiveTicks)
{
    // No frame of its own takes time: each tick is stretched to 1/200 s.
    int ticks = 0;
    while (m_timer->getTime() <= 0.2f) {
        EXPECT_EQ(core().getFps(), 0.0f) << "at " << m_timer->getTime() << " s";
        core().tick();
        ++ticks;
    }
    // Forty ticks of 0.005 s come to 0.2 s, which is not yet past the limit, so the forty-first
    // ends the loop at 0.205 s. That is 41 frames in 0.205 s, or 200 per second.
    EXPECT_EQ(ticks, 41);
    EXPECT_FLOAT_EQ(core().getFps(), 200.0f);

    core().setInactive(true);
    const float measuredAt = m_timer->getTime();
    // Runs past the next measuring interval. The ticks still move the timer but are not counted,
    // so the old 200 is replaced by 0.
    while (m_timer->getTime() <= measuredAt + 0.2f)
        core().tick();
    EXPECT_EQ(core().getFps(), 0.0f) << "inactive ticks are not frames";
}

TEST_F(CoreTest, AltKeysAndPrintScreenAreBoundForTheCoresLifetime)
{
    rwtest::RecordingRenderDevice device;
    rwtest::RecordingInput input;
    // Called only to construct the core, which binds its keys at that moment.
    core();
    // 312 and 440 are 56 and 184 with 256 added. 183 is bound only as it stands, so firing 256 +
    // 183 below has to do nothing.
    const std::vector<std::string> bound{"input.listen 312", "input.listen 440", "input.listen 56",
                                         "input.listen 184", "input.listen 183"};
    EXPECT_EQ(journal(), bound);

    struct Case {
        uint32_t code;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {312, {}},
        {440, {}},
        {56, {}},
        {184, {}},
        {256 + 183, {}},
        {183, {"render.screenshot screenshot.jpg 0.000000"}},
    };
    for (const Case& c : cases) {
        journal().clear();
        input.fire(c.code);
        EXPECT_EQ(journal(), c.expected) << c.code;
    }
    journal().clear();
    input.fire(183);
    input.fire(183);
    EXPECT_EQ(journal().size(), 2u) << "each release takes one, over the last";

    journal().clear();
    // The core goes while the input service is still alive, so its removals can be recorded and
    // compared with the bindings.
    m_core.reset();
    EXPECT_EQ(rwtest::linesStartingWith("input.unlisten").size(), 5u);
    EXPECT_TRUE(input.listeners.empty()) << "the same five pairs are removed";
}

TEST_F(CoreTest, PrintScreenWithoutRenderDeviceDoesNothing)
{
    rwtest::RecordingInput input;
    core();
    journal().clear();
    input.fire(183);
    EXPECT_TRUE(journal().empty());
}

// The inactive ticks alone move the timer by 5 * 0.005 = 0.025 s, more than the 0.012 s asked for.
// The countdown must not have fired by then, which shows that it adds up active ticks and does not
// compare against the timer's time.
TEST_F(CoreTest, CountdownFiresOnceWhenItsTimeIsUpAndOnlyOnActiveTicks)
{
    cCountdown::start(0.012f, noteCountdown, const_cast<char*>("a"));
    ASSERT_EQ(cCountdown::runningCount(), 1u);

    core().setInactive(true);
    for (int i = 0; i < 5; ++i)
        core().tick();
    core().setInactive(false);
    core().setSuspended(true);
    for (int i = 0; i < 5; ++i)
        core().tick();
    core().setSuspended(false);
    EXPECT_TRUE(rwtest::linesStartingWith("countdown").empty());

    // Each active tick adds 0.005 s: 0.010 is short, 0.015 is enough.
    journal().clear();
    core().tick();
    core().tick();
    EXPECT_TRUE(journal().empty());
    core().tick();
    EXPECT_EQ(journal(), std::vector<std::string>{"countdown a"});
    EXPECT_EQ(cCountdown::runningCount(), 0u) << "a finished countdown is deleted";
    core().tick();
    EXPECT_EQ(journal().size(), 1u);
}

// Set after the remover has been started but before the tick that fires it. The victim does not
// exist yet when the remover is created, so it cannot be passed as its context.
cCountdown* g_victim = nullptr;
void removeVictim(void*)
{
    note("remover");
    g_victim->remove();
}

// The remover and the victim fall due in the same tick, and the remover was started first. Its
// callback therefore removes a countdown that is still waiting its turn in that pass, which must
// neither fire nor upset the pass. The third one is removed before any tick.
TEST_F(CoreTest, ACountdownRemovedFromACallbackNeverFires)
{
    cCountdown::start(0, removeVictim, nullptr);
    g_victim = cCountdown::start(0, noteCountdown, const_cast<char*>("victim"));
    cCountdown* removedEarly = cCountdown::start(0, noteCountdown, const_cast<char*>("early"));
    removedEarly->remove();
    core().tick();
    EXPECT_EQ(journal(), std::vector<std::string>{"remover"});
    EXPECT_EQ(cCountdown::runningCount(), 0u);
}

// The window procedure's table, one message at a time, from a known state.
TEST_F(CoreTest, WindowProcedureSetsTheFlagsAndCallsInputAndSound)
{
    using Engine::platform::eWindowMessage;
    using namespace Engine::platform;
    rwtest::RecordingInput input;
    rwtest::RecordingSound sound;
    journal().clear();

    // The states before and after are both spelled out, so a row also shows which flag a message
    // leaves alone: restoring clears suspended but keeps inactive, while activation clears both.
    // Minimising sets suspended only.
    struct Case {
        const char* what;
        eWindowMessage message;
        uint32_t param;
        bool inactiveBefore, suspendedBefore;
        std::vector<std::string> expected;
        bool inactiveAfter, suspendedAfter;
        bool quit;
    };
    const Case cases[] = {
        {"deactivated", eWindowMessage::activate, activationInactive, false, false,
         {"input.unacquire", "sound.pause"}, true, false, false},
        {"activated", eWindowMessage::activate, activationActive, true, true, {"input.acquire", "sound.resume"},
         false, false, false},
        {"activated by a click", eWindowMessage::activate, activationClickActive, true, true,
         {"input.acquire", "sound.resume"}, false, false, false},
        {"activation of another kind", eWindowMessage::activate, 7, true, true, {}, true, true, false},
        {"key down", eWindowMessage::keyDown, 0x41, false, false, {"input.keyDown 65"}, false, false, false},
        {"character", eWindowMessage::character, 0x20AC, false, false, {"input.char 8364"}, false, false, false},
        {"minimised", eWindowMessage::sysCommand, sysCommandMinimize, false, false, {"sound.pause"}, false, true,
         false},
        {"restored", eWindowMessage::sysCommand, sysCommandRestore, true, true, {}, true, false, false},
        {"maximised", eWindowMessage::sysCommand, sysCommandMaximize, true, true, {"sound.resume"}, true, false,
         false},
        {"alt+letter", eWindowMessage::sysKeyDown, 'F', false, false, {}, false, false, false},
        {"alt+enter without an application", eWindowMessage::sysKeyDown, vkReturn, false, false, {}, false, false,
         false},
        {"another start without a window", eWindowMessage::activationRequest, 0, false, false, {}, false, false,
         false},
        {"closed", eWindowMessage::close, 0, false, false, {}, false, false, true},
    };
    for (const Case& c : cases) {
        core().setInactive(c.inactiveBefore);
        core().setSuspended(c.suspendedBefore);
        // Cleared after the flags are set, because the first pass creates the core and its key
        // bindings would otherwise end up in the first case's journal.
        journal().clear();
        Engine::windowProc({c.message, c.param, nullptr});
        EXPECT_EQ(journal(), c.expected) << c.what;
        EXPECT_EQ(core().isInactive(), c.inactiveAfter) << c.what;
        EXPECT_EQ(core().isSuspended(), c.suspendedAfter) << c.what;
        EXPECT_EQ(Engine::platform::takeQuitRequest(), c.quit) << c.what;
    }
}

// Uses no fixture, so neither a core nor a timer is made by this test. The 28 calls, seven
// messages with four parameters each, pass simply by returning.
TEST(WindowProcedure, EveryMessageIsSafeWithoutAnyService)
{
    using Engine::platform::eWindowMessage;
    const eWindowMessage messages[] = {eWindowMessage::close,      eWindowMessage::activate,
                                       eWindowMessage::keyDown,    eWindowMessage::character,
                                       eWindowMessage::sysKeyDown, eWindowMessage::sysCommand,
                                       eWindowMessage::activationRequest};
    for (eWindowMessage m : messages)
        for (uint32_t param : {0u, 1u, 2u, 13u})
            Engine::windowProc({m, param, nullptr});
    // Close is the first message in the list, so its quit request also has to survive the 24 calls
    // that follow it.
    EXPECT_TRUE(Engine::platform::takeQuitRequest()) << "closing still ends the loop";
}

// Unlike the close message, quit() needs an application to act on, and without one it must leave
// no quit request behind.
TEST_F(CoreTest, QuitWithoutApplicationDoesNothing)
{
    core().quit();
    EXPECT_FALSE(Engine::platform::isQuitRequested());
}

} // namespace
