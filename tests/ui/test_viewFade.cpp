/*
 * Runs views through fade-in, fade-out and fade-out-and-close in 50 ms ticks and checks alpha,
 * visibility, fade state and which updates were held. The spies write their calls to one shared
 * journal, which take() hands over and empties, so a test drains it before a tick to see that
 * tick's lines alone. While a root view fades, the manager reports isFading() and holds updates
 * even for views that have nothing to do with the fade.
 */
#include "tests/ui/viewTestSupport.h"

#include <algorithm>

namespace {

using Engine::cView;
using Engine::eFadeState;
using rwtest::SpyView;
using rwtest::tJournal;

class ViewFade : public rwtest::ViewTest {
protected:
    // Drains the journal as it looks, so a second call for the same tick finds nothing. To ask
    // about several lines of one tick, keep the result of take() and use contains().
    bool updated(const std::string& name)
    {
        const tJournal lines = take();
        return std::find(lines.begin(), lines.end(), name + ".update") != lines.end();
    }
    static bool contains(const tJournal& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(ViewFade, FadeInRaisesTheAlphaBySpeedPerSecondAndHoldsEveryUpdate)
{
    SpyView screen(nullptr, "screen", &journal);
    SpyView other(nullptr, "other", &journal);
    other.show();
    other.enable();
    screen.enable();
    screen.fadeIn();
    EXPECT_TRUE(screen.isVisible());
    EXPECT_EQ(screen.getFadeState(), eFadeState::FadingIn);
    EXPECT_FLOAT_EQ(screen.getViewAlpha(), 0.0f) << "a fade starts from the current alpha";

    // 50 ms frames at 3.3 a second: 0.165 a frame, so the seventh frame
    // passes 1 (about 0.3 s in all).
    int frames = 0;
    // The cap on frames turns a fade that does not end into a failed count instead of a hung test.
    while (screen.getFadeState() == eFadeState::FadingIn && frames < 100) {
        take();
        tick(50);
        ++frames;
        EXPECT_FALSE(updated("other")) << "nothing updates while a view fades (frame " << frames << ")";
        if (frames == 1) {
            EXPECT_NEAR(screen.getViewAlpha(), 0.165f, 1e-5f);
        }
    }
    EXPECT_EQ(frames, 7);
    EXPECT_NEAR(screen.getViewAlpha(), 7 * 0.165f, 1e-4f) << "the end of a fade-in is not clamped";
    EXPECT_FALSE(manager().isFading());
    // The tick that ended the fade still held the updates, as frame 7 checked above; they return
    // one tick later.
    take();
    tick(50);
    const tJournal lines = take();
    EXPECT_TRUE(contains(lines, "other.update"));
    EXPECT_TRUE(contains(lines, "screen.update"));
}

TEST_F(ViewFade, FadeOutStopsUpdatesAtOnceAndHidesAtZero)
{
    SpyView screen(nullptr, "screen", &journal);
    auto* child = new SpyView(&screen, "child", &journal);
    for (cView* v : {static_cast<cView*>(&screen), static_cast<cView*>(child)}) {
        v->show();
        v->enable();
    }
    screen.fadeOut();
    EXPECT_TRUE(screen.isVisible());
    EXPECT_FALSE(child->isEnabled());
    take();
    // Six steps of 0.165 take 0.99 off an alpha of 1; the seventh goes below zero and hides the
    // view.
    for (int i = 0; i < 6; ++i)
        tick(50);
    EXPECT_TRUE(screen.isVisible()) << "alpha 0.01 left";
    tick(50);
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(screen.getFadeState(), eFadeState::None);
    EXPECT_FALSE(manager().isFading());
    // No fade holds updates any more, so the missing update comes from the screen being hidden.
    tick(50);
    EXPECT_FALSE(updated("screen"));

    // Own Enable stayed on: showing the screen brings its updates back.
    screen.show();
    tick(50);
    const tJournal lines = take();
    EXPECT_TRUE(contains(lines, "screen.update"));
    EXPECT_TRUE(contains(lines, "child.update"));
}

TEST_F(ViewFade, FadeOutAndCloseHidesAndDeletesTheScreenAtTheEndOfThatTick)
{
    // On the heap because the manager deletes it at the end of the fade, and its child with it.
    auto* screen = new SpyView(nullptr, "screen", &journal);
    new SpyView(screen, "child", &journal);
    SpyView other(nullptr, "other", &journal);
    other.show();
    other.enable();
    screen->show();
    screen->enable();
    // Puts the screen on the absolute-update list too, so the loop can check that closing silences
    // that call as well.
    screen->absoluteEnable();
    screen->fadeOutAndClose();
    EXPECT_FALSE(screen->isEnabled());

    tJournal lastTick;
    int frames = 0;
    while (cView::isAlive(screen) && frames < 100) {
        take();
        tick(50);
        ++frames;
        lastTick = take();
        EXPECT_FALSE(contains(lastTick, "other.update"));
        EXPECT_FALSE(contains(lastTick, "screen.absoluteUpdate"));
    }
    EXPECT_EQ(frames, 7);
    // Hidden by the fade step and deleted by the same tick's destruction.
    const auto hidden = std::find(lastTick.begin(), lastTick.end(), "screen.onHide");
    const auto deleted = std::find(lastTick.begin(), lastTick.end(), "screen.deleted");
    ASSERT_NE(hidden, lastTick.end());
    ASSERT_NE(deleted, lastTick.end());
    EXPECT_LT(hidden, deleted);
    EXPECT_TRUE(contains(lastTick, "child.deleted"));

    tick(50);
    EXPECT_TRUE(updated("other")) << "updates resume in the tick after the fading set emptied";
}

TEST_F(ViewFade, AFadeThatCannotAdvanceEndsAtOnce)
{
    // A child's fade step does nothing and a speed of 0 never gets there;
    // either would hold every update for good.
    SpyView screen(nullptr, "screen", &journal);
    screen.show();
    auto* child = new SpyView(&screen, "child", &journal);
    auto* closing = new SpyView(&screen, "closing", &journal);
    SpyView still(nullptr, "still", &journal);
    // This view has no parent, so its speed alone keeps its fade from advancing; the two children
    // are stopped by having a parent.
    still.load(*rwtest::parseXml(R"(<v TranparencySpeed="0"/>)"));

    child->fadeIn();
    EXPECT_TRUE(child->isVisible());
    EXPECT_FLOAT_EQ(child->getViewAlpha(), 1.0f);
    EXPECT_EQ(child->getFadeState(), eFadeState::None);

    still.fadeIn();
    EXPECT_FLOAT_EQ(still.getViewAlpha(), 1.0f);
    still.fadeOut();
    EXPECT_FALSE(still.isVisible());
    EXPECT_FALSE(manager().isFading());

    closing->show();
    closing->fadeOutAndClose();
    EXPECT_FALSE(closing->isVisible());
    EXPECT_TRUE(cView::isAlive(closing)) << "deleted with the queue, not at once";
    take();
    tick();
    EXPECT_TRUE(contains(take(), "closing.deleted"));
    EXPECT_EQ(screen.getChildCount(), 1u);
}

TEST_F(ViewFade, AScreenThatBecomesAChildWhileFadingFinishesItsFade)
{
    SpyView parent(nullptr, "parent", &journal);
    parent.show();
    auto* screen = new SpyView(nullptr, "screen", &journal);
    screen->fadeIn();
    ASSERT_TRUE(manager().isFading());
    // The fade began as a root's; from here on it is a child's, whose step does nothing. The next
    // tick must therefore finish it at full alpha, or isFading() would stay true and hold updates.
    screen->setParent(&parent);
    tick();
    EXPECT_FALSE(manager().isFading());
    EXPECT_FLOAT_EQ(screen->getViewAlpha(), 1.0f);
}

} // namespace
