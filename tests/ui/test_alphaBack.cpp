/*
 * Drives a fading screen through its fades in 50 ms ticks and checks its state, the time left, the
 * alpha its pictures get and the end hooks. Each test loads a screen from a line of XML that sets
 * ShowTime and HideTime, asks for a fade, lets ticks pass and then looks at the result. A fade
 * request sets the state at once, but alpha moves only as ticks run. Screens are made without a
 * parent, so a test either deletes its screen itself or hands it to the fixture for deletion.
 */
#include "engine/ui/alphaBack.h"
#include "engine/ui/picture.h"
#include "tests/ui/viewTestSupport.h"

#include <cmath>
#include <functional>
#include <string>

namespace {

using Engine::cAlphaBack;
using Engine::cControl;
using Engine::cPicture;
using Engine::cView;
using Engine::eAlphaBackState;
using rwtest::parseXml;

// A fading screen that counts its end hooks and can act inside them.
class CountingBack : public cAlphaBack {
public:
    using cAlphaBack::cAlphaBack;
    void onAppeared() override
    {
        // Counted before the callback runs, so a callback that starts another fade already sees
        // this one as ended.
        ++appeared;
        if (whenAppeared)
            whenAppeared(*this);
    }
    void onDisappeared() override { ++disappeared; }

    int appeared = 0;
    int disappeared = 0;
    std::function<void(CountingBack&)> whenAppeared;
};

class AlphaBack : public rwtest::ViewTest {
public:
    // A screen with two pictures on it, loaded enabled with these times.
    CountingBack* makeScreen(const std::string& times)
    {
        // The caller owns the screen. Times left out of the string take the class's defaults.
        auto* screen = new CountingBack(nullptr);
        screen->load(*parseXml("<Screen Enable=\"1\" " + times
                               + "><Background><A Visible=\"1\"/><B Visible=\"1\"/></Background></Screen>"));
        return screen;
    }
    // Whole seconds as 50 ms ticks, each well below the timer's longest frame.
    void run(float seconds)
    {
        // Rounded, because a product just below a whole number would lose a tick if it were cut
        // off. 0.25 s gives 5 ticks and 1.2 s gives 24.
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 20.0f)); ++i)
            tick(50);
    }
    // The alpha each picture of the screen has; they must agree.
    static float childAlpha(const cAlphaBack& screen)
    {
        // Below zero means that no child has been seen yet, and this is also what a screen without
        // children returns.
        float alpha = -1.0f;
        for (const auto& [serial, child] : screen.getChildren()) {
            // Each child has to be a cControl, since the result of the cast is used directly. The
            // test that adds a plain view therefore reads the screen's alpha instead.
            const float own = dynamic_cast<cControl*>(child)->getAlpha();
            if (alpha >= 0.0f) {
                EXPECT_EQ(own, alpha);
            }
            alpha = own;
        }
        return alpha;
    }
    void TearDown() override
    {
        // A screen that closed itself has already been deleted by the engine, so each pointer is
        // looked up before it is deleted.
        for (cAlphaBack* screen : m_screens)
            if (cView::isAlive(screen))
                delete screen;
        ViewTest::TearDown();
    }
    CountingBack* keep(CountingBack* screen)
    {
        m_screens.push_back(screen);
        return screen;
    }

private:
    std::vector<cAlphaBack*> m_screens;
};

TEST_F(AlphaBack, StartsIdleAndInvisibleAndAppearFadesTheChildrenIn)
{
    CountingBack* screen = keep(makeScreen(R"(ShowTime="1" HideTime="1")"));
    EXPECT_EQ(screen->getState(), eAlphaBackState::Idle);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(screen->getAlpha(), 0.0f);

    screen->appear();
    EXPECT_TRUE(screen->isVisible());
    // The screen turns visible at once, while its pictures start from zero and wait for the first
    // tick.
    EXPECT_EQ(childAlpha(*screen), 0.0f);
    run(0.25f);
    EXPECT_NEAR(childAlpha(*screen), 0.25f, 1e-4);
    EXPECT_NEAR(screen->getAlpha(), 0.25f, 1e-4);
    // The screen's own view alpha is the one show gave it.
    EXPECT_EQ(screen->getViewAlpha(), 1.0f);
    // Together with the first 0.25 s this makes 1.05 s, one tick more than ShowTime, so rounding
    // in the summed frame times cannot leave the fade unfinished.
    run(0.8f);
    EXPECT_EQ(childAlpha(*screen), 1.0f);
    EXPECT_EQ(screen->appeared, 1);
    EXPECT_EQ(screen->getState(), eAlphaBackState::Idle);
}

TEST_F(AlphaBack, EachFadeRequestFromEachState)
{
    struct Case {
        const char* what;
        // Brings the screen (ShowTime 2, HideTime 1) into the state to start from.
        std::function<void(AlphaBack&, cAlphaBack&)> prepare;
        void (cAlphaBack::*request)();
        eAlphaBackState state;
        // A fade that is turned around needs only the share of its own time that matches the alpha
        // still to cover. Half-way through a disappear alpha is 0.5, so appearing takes half of
        // ShowTime, 1 s. A quarter into an appear alpha is 0.25, so disappearing takes 0.25 s of
        // the 1 s HideTime.
        float timeLeft;
    };
    // Runs half a second past ShowTime, so the screen starts the next step idle and at full alpha.
    auto appeared = [](AlphaBack& t, cAlphaBack& s) {
        s.appear();
        t.run(2.5f);
    };
    const Case cases[] = {
        {"appear from idle", [](AlphaBack&, cAlphaBack&) {}, &cAlphaBack::appear, eAlphaBackState::Appearing, 2.0f},
        {"appear while appearing",
         [](AlphaBack& t, cAlphaBack& s) {
             s.appear();
             t.run(0.5f);
         },
         &cAlphaBack::appear, eAlphaBackState::Appearing, 1.5f},
        {"appear half-way through a disappear",
         [appeared](AlphaBack& t, cAlphaBack& s) {
             appeared(t, s);
             s.disappear();
             t.run(0.5f);
         },
         &cAlphaBack::appear, eAlphaBackState::Appearing, 1.0f},
        {"appear half-way through a closing fade",
         [appeared](AlphaBack& t, cAlphaBack& s) {
             appeared(t, s);
             // After 0.25 s alpha is 0.75, and the missing quarter of ShowTime 2 is 0.5 s.
             s.disappearAndClose();
             t.run(0.25f);
         },
         &cAlphaBack::appear, eAlphaBackState::Appearing, 0.5f},
        {"disappear a quarter into an appear",
         [](AlphaBack& t, cAlphaBack& s) {
             s.appear();
             t.run(0.5f);
         },
         &cAlphaBack::disappear, eAlphaBackState::Disappearing, 0.25f},
        {"disappear after a completed appear", appeared, &cAlphaBack::disappear, eAlphaBackState::Disappearing, 1.0f},
        {"disappear while disappearing",
         [appeared](AlphaBack& t, cAlphaBack& s) {
             appeared(t, s);
             s.disappear();
             t.run(0.25f);
         },
         &cAlphaBack::disappear, eAlphaBackState::Disappearing, 0.75f},
        {"disappear cancels the closing",
         [appeared](AlphaBack& t, cAlphaBack& s) {
             appeared(t, s);
             // The plain request changes the state but not the clock: 0.75 s of the closing fade
             // is still left.
             s.disappearAndClose();
             t.run(0.25f);
         },
         &cAlphaBack::disappear, eAlphaBackState::Disappearing, 0.75f},
        {"disappear of a screen never shown", [](AlphaBack&, cAlphaBack&) {}, &cAlphaBack::disappear,
         eAlphaBackState::Disappearing, 0.0f},
        {"close from idle takes the full HideTime", [](AlphaBack&, cAlphaBack&) {}, &cAlphaBack::disappearAndClose,
         eAlphaBackState::DisappearingThenClosing, 1.0f},
        {"close a quarter into an appear",
         [](AlphaBack& t, cAlphaBack& s) {
             s.appear();
             t.run(0.5f);
         },
         &cAlphaBack::disappearAndClose, eAlphaBackState::DisappearingThenClosing, 0.25f},
        {"close while disappearing keeps the time",
         [appeared](AlphaBack& t, cAlphaBack& s) {
             appeared(t, s);
             s.disappear();
             t.run(0.25f);
         },
         &cAlphaBack::disappearAndClose, eAlphaBackState::DisappearingThenClosing, 0.75f},
        {"close while closing does nothing",
         [appeared](AlphaBack& t, cAlphaBack& s) {
             appeared(t, s);
             s.disappearAndClose();
             t.run(0.25f);
         },
         &cAlphaBack::disappearAndClose, eAlphaBackState::DisappearingThenClosing, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountingBack* screen = makeScreen(R"(ShowTime="2" HideTime="1")");
        // No tick follows the request, so the time left is read before any of it is used up. No
        // closing fade gets to its end either, which is why the screen can be deleted directly
        // below.
        c.prepare(*this, *screen);
        (screen->*c.request)();
        EXPECT_EQ(screen->getState(), c.state);
        EXPECT_NEAR(screen->getTimeLeft(), c.timeLeft, 1e-4);
        delete screen;
    }
}

TEST_F(AlphaBack, AReversedFadeContinuesFromTheAlphaItHadReached)
{
    CountingBack* screen = keep(makeScreen(R"(ShowTime="2" HideTime="1")"));
    screen->appear();
    run(2.5f);
    screen->disappear();
    run(0.5f);
    EXPECT_NEAR(childAlpha(*screen), 0.5f, 1e-4);
    screen->appear();
    // One tick is 0.05 s of a 2 s fade, which adds 0.025 to the 0.5 reached. A fade that started
    // over would give 0.025 here.
    tick(50);
    EXPECT_NEAR(childAlpha(*screen), 0.525f, 1e-4);
    run(1.0f);
    EXPECT_EQ(childAlpha(*screen), 1.0f);
    // Both appears ran to their end. The disappear was turned around half-way, so its hook did not
    // run.
    EXPECT_EQ(screen->appeared, 2);
    EXPECT_EQ(screen->disappeared, 0);
}

TEST_F(AlphaBack, APlainFadeOutKeepsTheScreenAndAClosingOneDestroysIt)
{
    CountingBack* kept = keep(makeScreen(R"(HideTime="0.5")"));
    CountingBack* closed = keep(makeScreen(R"(HideTime="0.5")"));
    for (CountingBack* screen : {kept, closed}) {
        screen->appear();
        run(1.0f);
    }
    kept->disappear();
    closed->disappearAndClose();
    // Eight ticks of the ten that HideTime needs, so the closing screen must still be there. The
    // three ticks after them carry both fades past their end.
    run(0.4f);
    EXPECT_TRUE(closed->isEnabled());
    run(0.15f);
    EXPECT_EQ(childAlpha(*kept), 0.0f);
    EXPECT_EQ(kept->disappeared, 1);
    // Fading out brings alpha to zero but does not hide the screen.
    EXPECT_TRUE(kept->isVisible());
    EXPECT_EQ(kept->getState(), eAlphaBackState::Idle);
    // Disabled and queued in its own update, deleted at the end of that tick.
    EXPECT_FALSE(cView::isAlive(closed));
}

TEST_F(AlphaBack, FadesOfNoLengthAreInstant)
{
    struct Case {
        const char* times;
        float alphaAfterAppear;
        float alphaAfterDisappear;
    };
    // A negative time counts as no length. In the last case one tick uses 0.05 s of the 1 s
    // HideTime, which leaves alpha at 0.95.
    const Case cases[] = {
        {R"(ShowTime="0" HideTime="0")", 1.0f, 0.0f},
        {R"(ShowTime="-1" HideTime="0")", 1.0f, 0.0f},
        {R"(ShowTime="0" HideTime="1")", 1.0f, 0.95f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.times);
        CountingBack* screen = makeScreen(c.times);
        screen->appear();
        tick(50);
        EXPECT_EQ(childAlpha(*screen), c.alphaAfterAppear);
        EXPECT_EQ(screen->appeared, 1);
        screen->disappear();
        tick(50);
        EXPECT_NEAR(childAlpha(*screen), c.alphaAfterDisappear, 1e-4);
        // Turned around before any time passed: the times stay numbers.
        screen->appear();
        screen->disappear();
        // The share of a fade that has no length would be 0/0 if it were found by plain division,
        // and that NaN would pass from the time left into the alpha of the pictures.
        EXPECT_TRUE(std::isfinite(screen->getTimeLeft()));
        screen->appear();
        EXPECT_TRUE(std::isfinite(screen->getTimeLeft()));
        tick(50);
        EXPECT_TRUE(std::isfinite(childAlpha(*screen)));
        delete screen;
    }
}

TEST_F(AlphaBack, HidingEndsTheFade)
{
    CountingBack* screen = keep(makeScreen(""));
    screen->appear();
    run(0.5f);
    // Hiding stops the fade where it is: alpha stays at the 0.5 reached after half of the default
    // one second.
    screen->hide();
    EXPECT_EQ(screen->getState(), eAlphaBackState::Idle);
    EXPECT_NEAR(screen->getAlpha(), 0.5f, 1e-4);
}

TEST_F(AlphaBack, AChildThatIsNoControlIsLeftAlone)
{
    CountingBack* screen = keep(makeScreen(""));
    cView* plain = new cView(screen);
    screen->appear();
    run(1.2f);
    // The fade passes over the plain view, whose alpha stays at zero, and still completes for the
    // screen itself.
    EXPECT_EQ(plain->getViewAlpha(), 0.0f);
    EXPECT_EQ(screen->getAlpha(), 1.0f);
    EXPECT_EQ(screen->appeared, 1);
}

TEST_F(AlphaBack, AFadeAskedForWhenTheLastOneEndsIsCarriedOut)
{
    CountingBack* screen = keep(makeScreen(R"(HideTime="0.5")"));
    // The request comes from inside the hook of the fade that is just ending. If the screen went
    // back to Idle after calling the hook, the request would be lost.
    screen->whenAppeared = [](CountingBack& s) { s.disappear(); };
    screen->appear();
    // The appear ends after 1 s, so about 0.2 s of the 0.5 s disappear has passed here. The next
    // half second takes it past its end.
    run(1.2f);
    EXPECT_EQ(screen->getState(), eAlphaBackState::Disappearing);
    run(0.5f);
    EXPECT_EQ(screen->disappeared, 1);
    EXPECT_EQ(childAlpha(*screen), 0.0f);
}

} // namespace
