// The view mover on a real control of the headless engine (an 800 x 600
// screen, centre (400, 300)): the easing curves at their ends and middle,
// a grow out of a point and a shrink back into it step by step, alpha
// clamped, the raw placement that leaves children alone, and a travel time
// of 0 that ends at once instead of dividing by it.
#include "engine/ui/picture.h"
#include "engine/ui/viewManager.h"
#include "game/level/interfaceSeam.h"
#include "game/widgets/viewMover.h"
#include "tests/support/engineStack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// One call of a curve: time `t` of a duration `d`, from the start value `b` over the change `c`.
// `name` labels a failure.
struct EaseCase {
    const char* name;
    tEasing ease;
    float t, b, c, d;
    float expected;
};

TEST(Easing, EndsAndMiddleOfEachCurve)
{
    // The middle of an expo curve is 2^(10 x (1/2 - 1)) = 2^-5 = 1/32 of the change. The same
    // formula gives 1/1024 rather than 0 at the start of in-expo, and 1023/1024 at the end of
    // out-expo, so these rows hold only if the curves return their ends exactly.
    const EaseCase cases[] = {
        {"in-expo at 0 is the start", easeInExpo, 0.0f, 0.0f, 1.0f, 2.0f, 0.0f},
        {"in-expo at the end is start + change", easeInExpo, 2.0f, 0.0f, 1.0f, 2.0f, 1.0f},
        {"in-expo in the middle", easeInExpo, 1.0f, 0.0f, 1.0f, 2.0f, 1.0f / 32.0f},
        {"in-expo falling", easeInExpo, 2.0f, 1.0f, -0.5f, 2.0f, 0.5f},
        {"out-expo at 0 is the start", easeOutExpo, 0.0f, 1.0f, -1.0f, 2.0f, 1.0f},
        {"out-expo at the end is start + change", easeOutExpo, 2.0f, 0.0f, 1.0f, 2.0f, 1.0f},
        {"out-expo in the middle", easeOutExpo, 1.0f, 0.0f, 1.0f, 2.0f, 1.0f - 1.0f / 32.0f},
        {"none stays at the start", easeNone, 1.5f, 0.25f, 1.0f, 2.0f, 0.25f},
        {"linear in the middle", easeLinear, 1.0f, 0.0f, 1.0f, 2.0f, 0.5f},
        {"linear at the end", easeLinear, 2.0f, 1.0f, -1.0f, 2.0f, 0.0f},
    };
    for (const EaseCase& c : cases)
        EXPECT_FLOAT_EQ(c.ease(c.t, c.b, c.c, c.d), c.expected) << c.name;
}

TEST(Easing, ModesPickTheirCurves)
{
    // Modes 1 to 3 name a curve; 0 and a number with no curve of its own, such as 7, both fall
    // back to linear.
    EXPECT_EQ(easingByMode(1), &easeInExpo);
    EXPECT_EQ(easingByMode(2), &easeOutExpo);
    EXPECT_EQ(easingByMode(3), &easeNone);
    EXPECT_EQ(easingByMode(0), &easeLinear);
    EXPECT_EQ(easingByMode(7), &easeLinear);
}

class ViewMover : public rwtest::EngineStack {
protected:
    void SetUp() override
    {
        EngineStack::SetUp();
        startEngine();
        m_view = new Engine::cPicture(nullptr);
        // This state is the home of every move below: position (600, 100), size 80 x 40, scale 1.
        // The expected numbers are worked out from it and from the screen's centre.
        m_view->setPosition(Vector2{600.0f, 100.0f});
        m_view->setSize(Vector2{80.0f, 40.0f});
        m_view->setScale(Vector3{1.0f, 1.0f, 1.0f});
        m_view->show();
    }

    void TearDown() override
    {
        // A test may have destroyed the view itself, so it is queued only while it still lives,
        // and before the base class takes the engine down.
        if (engineStarted() && Engine::cView::isAlive(m_view))
            Engine::cViewManager::queueDestroy(m_view);
        EngineStack::TearDown();
    }

    // Compares the whole placement within a small tolerance, since the values are interpolated in
    // floats. The scale is read on x and z against one number; `when` tells which step failed.
    static void expectAt(const Engine::cControl& view, Vector2 position, Vector2 size, float scale, const char* when)
    {
        EXPECT_NEAR(view.getPosition().x, position.x, 1e-3f) << when;
        EXPECT_NEAR(view.getPosition().y, position.y, 1e-3f) << when;
        EXPECT_NEAR(view.getSize().x, size.x, 1e-3f) << when;
        EXPECT_NEAR(view.getSize().y, size.y, 1e-3f) << when;
        EXPECT_NEAR(view.getScale().x, scale, 1e-4f) << when;
        EXPECT_NEAR(view.getScale().z, scale, 1e-4f) << when;
    }

    Engine::cPicture* m_view = nullptr;
};

TEST_F(ViewMover, GrowsOutOfThePointHomeAndShrinksBackToTheCollapsedState)
{
    cViewMover mover(m_view);
    // From (100, 500); a head start of 0.25 along home - centre = (200, -200).
    mover.moveTo(2.0f, Vector2{100.0f, 500.0f}, 0.25f, 0.5f, 0);
    // The head start is applied by moveTo itself, before any update: (100, 500) + 0.25 x (200,
    // -200) = (150, 450), with a quarter of the size and of the scale.
    expectAt(*m_view, {150.0f, 450.0f}, {20.0f, 10.0f}, 0.25f, "after the head start");
    EXPECT_FLOAT_EQ(m_view->getAlpha(), 0.25f) << "linear over T x k = 1 s, 0.25 s in";

    mover.update(1.0f);
    // Half way between the collapsed state and home: x is (150 + 600) / 2 = 375, the width (20 +
    // 80) / 2 = 50, the scale (0.25 + 1) / 2 = 0.625.
    expectAt(*m_view, {375.0f, 275.0f}, {50.0f, 25.0f}, 0.625f, "half way home");
    EXPECT_FLOAT_EQ(m_view->getAlpha(), 1.0f) << "the alpha time ran out first: clamped";
    mover.update(1.0f);
    expectAt(*m_view, {600.0f, 100.0f}, {80.0f, 40.0f}, 1.0f, "home after T");

    // The factor is 1 this time, so the alpha takes the full 2 s to fall and stands at 0.5 after
    // one second.
    mover.moveBack(2.0f, 1.0f, 0);
    EXPECT_FLOAT_EQ(m_view->getAlpha(), 1.0f);
    mover.update(1.0f);
    EXPECT_FLOAT_EQ(m_view->getAlpha(), 0.5f);
    expectAt(*m_view, {375.0f, 275.0f}, {50.0f, 25.0f}, 0.625f, "half way back");
    mover.update(1.0f);
    EXPECT_FLOAT_EQ(m_view->getAlpha(), 0.0f);
    // The way back ends at the state after the head start, (150, 450), and not at the point (100,
    // 500) that was passed in.
    expectAt(*m_view, {150.0f, 450.0f}, {20.0f, 10.0f}, 0.25f, "collapsed again");

    // The shrink left the view transparent and small; finish() must bring back the opacity as well
    // as the placement.
    mover.finish();
    EXPECT_FLOAT_EQ(m_view->getAlpha(), 1.0f);
    expectAt(*m_view, {600.0f, 100.0f}, {80.0f, 40.0f}, 1.0f, "finish puts it home");
}

TEST_F(ViewMover, NoEasingKeepsTheStartAlphaAndNoHeadStartCollapsesToThePoint)
{
    cViewMover mover(m_view);
    // With no head start the view begins exactly at the point, with no size and no scale. Mode 3
    // returns the start value throughout: 0 for a grow, 1 for a shrink.
    mover.moveTo(1.0f, Vector2{10.0f, 20.0f}, 0.0f, 1.0f, 3);
    expectAt(*m_view, {10.0f, 20.0f}, {0.0f, 0.0f}, 0.0f, "nothing of it yet");
    mover.update(0.5f);
    EXPECT_FLOAT_EQ(m_view->getAlpha(), 0.0f) << "a grow without easing stays invisible";
    // Ends the grow early, so that the shrink starts from home and fully opaque.
    mover.finish();
    mover.moveBack(1.0f, 1.0f, 3);
    mover.update(0.5f);
    EXPECT_FLOAT_EQ(m_view->getAlpha(), 1.0f) << "a shrink without easing stays opaque";
}

TEST_F(ViewMover, ExpoCurvesMoveTheAlphaThroughTheMover)
{
    cViewMover mover(m_view);
    mover.moveTo(2.0f, Vector2{0.0f, 0.0f}, 0.0f, 1.0f, 1);
    mover.update(1.0f);
    // One second of two is the middle of in-expo, hence 1/32.
    EXPECT_FLOAT_EQ(m_view->getAlpha(), 1.0f / 32.0f);
    mover.update(1.0f);
    EXPECT_FLOAT_EQ(m_view->getAlpha(), 1.0f);
    // Mode 2 falls from 1: 1 - (1 - 1/32) = 1/32 at the middle, the same value as on the way in
    // but from the other curve.
    mover.moveBack(2.0f, 1.0f, 2);
    mover.update(1.0f);
    EXPECT_FLOAT_EQ(m_view->getAlpha(), 1.0f / 32.0f);
}

TEST_F(ViewMover, PlacesTheViewAloneLeavingItsChildrenWhereTheyAre)
{
    auto* child = new Engine::cPicture(m_view);
    // The child lies 20 right of and 10 below its parent's home. The parent travels from (0, 0)
    // and is finished, while the child's own position must read the same afterwards.
    child->setPosition(Vector2{620.0f, 110.0f});
    cViewMover mover(m_view);
    mover.moveTo(1.0f, Vector2{0.0f, 0.0f}, 0.0f, 1.0f, 0);
    mover.update(0.5f);
    mover.finish();
    EXPECT_FLOAT_EQ(child->getPosition().x, 620.0f);
    EXPECT_FLOAT_EQ(child->getPosition().y, 110.0f);
}

TEST_F(ViewMover, ATravelTimeOfNothingEndsAtOnceWithoutDividingByIt)
{
    cViewMover mover(m_view);
    // A head start of 0.5 puts the view part of the way first, so arriving home after one short
    // update shows that the update ended the move.
    mover.moveTo(0.0f, Vector2{100.0f, 100.0f}, 0.5f, 1.0f, 0);
    mover.update(0.02f);
    EXPECT_FLOAT_EQ(m_view->getAlpha(), 1.0f);
    expectAt(*m_view, {600.0f, 100.0f}, {80.0f, 40.0f}, 1.0f, "home at once");
    mover.moveBack(0.0f, 1.0f, 0);
    mover.update(0.02f);
    EXPECT_FLOAT_EQ(m_view->getAlpha(), 0.0f);
    // Elapsed time over a travel time of 0 would give infinity or NaN, and a NaN would spread into
    // the position.
    EXPECT_FALSE(std::isnan(m_view->getPosition().x));
}

TEST_F(ViewMover, AViewThatGoesWhileItMovesIsLeftAlone)
{
    // A tip closed or an effect ended while the level shrinks away: its
    // view goes at the end of a tick, and the mover goes on with the rest.
    cViewMover mover(m_view);
    mover.moveTo(1.0f, Vector2{100.0f, 100.0f}, 0.0f, 1.0f, 0);
    mover.finish();
    mover.moveBack(1.0f, 1.0f, 0);
    mover.update(0.1f);
    // Queueing alone does not destroy the view; destroyPendingViews() does it here, as at the end
    // of a tick, while the shrink is still under way.
    Engine::cViewManager::queueDestroy(m_view);
    Engine::cViewManager::instance().destroyPendingViews();
    // An assertion, because the calls after it make sense only once the mover has let go of the
    // view. Each of them must then do nothing.
    ASSERT_EQ(mover.getView(), nullptr);
    mover.update(0.1f);
    mover.finish();
    mover.moveTo(1.0f, Vector2{100.0f, 100.0f}, 0.5f, 1.0f, 0);
    mover.moveBack(1.0f, 1.0f, 0);
    // Another view made where the old one lay is not the mover's.
    auto* other = new Engine::cPicture(nullptr);
    // The allocator may hand out the old address again. A mover that went by the address alone
    // would take this picture for its own and shift it from x = 10.
    other->setPosition(Vector2{10.0f, 20.0f});
    mover.update(0.5f);
    EXPECT_FLOAT_EQ(other->getPosition().x, 10.0f);
    Engine::cViewManager::queueDestroy(other);
}

TEST_F(ViewMover, TheMakerMovesControlsOnly)
{
    EXPECT_NE(makeViewMover(m_view), nullptr);
    // A plain view is no control, so it lacks what a mover drives, and the maker answers null.
    Engine::cView plain(nullptr);
    EXPECT_EQ(makeViewMover(&plain), nullptr);
    useViewMovers();
    EXPECT_EQ(getViewMoverMaker(), &makeViewMover);
    // The maker is shared by the whole process, so it is taken out again for the tests that
    // follow.
    setViewMoverMaker(nullptr);
}

} // namespace
