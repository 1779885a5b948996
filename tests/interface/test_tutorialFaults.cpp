// What the tutorial must not do: lose the catapult's reminder after its
// first showing, keep its progress where there is no room for it, or take
// the player's road out of his hand while a due step keeps being refused,
// or let the press on its OK reach what lies beneath the tip, or take a
// click the player aimed before the tip could be seen.
#include "tests/interface/tutorialFixture.h"

namespace {

using rwtest::TutorialTest;

constexpr eTutorialStep kReminder = eTutorialStep::CatapultReminder;

TEST_F(TutorialTest, TheCatapultsReminderFinishesWhenClosedAndShowsAgainWhenNextDue)
{
    Engine::cPicture* catapult = targetAt(300.0f, 400.0f);
    EXPECT_FLOAT_EQ(tutorial().getStepDelay(kReminder), 5.0f) << "the file's last record is the reminder's";

    const cTutorialManager::tSavedBlock before = tutorial().writeState();
    for (int showing = 0; showing < 3; ++showing) {
        tutorial().showArrowTip(kReminder, catapult, catapult->getPosition(), false);
        ASSERT_EQ(tutorial().getCurrentStep(), stepId(kReminder)) << "showing " << showing;
        letTipAppear();
        tick();
        EXPECT_TRUE(screen().isPaused());
        tick();
        ASSERT_EQ(tutorial().getCurrentStep(), stepId(kReminder)) << "the tip stays until OK, showing " << showing;
        pressOk();
        EXPECT_TRUE(tutorial().isStepDone(kReminder));
        EXPECT_FALSE(screen().isPaused());
        tick();
    }
    EXPECT_EQ(tutorial().writeState(), before) << "the reminder is never saved";
}

TEST_F(TutorialTest, ARefusedStepLeavesTheRoadThePlayerDrags)
{
    // A drag from way point 1, joined to the player's roads.
    moveMouse(300, 300);
    mouseDown();
    tick();
    moveMouse(380, 320);
    tick();
    ASSERT_NE(screen().getRoadGesture().getDraggedRoad(), nullptr);

    // Due, but its target is off the screen: refused, frame after frame.
    Engine::cPicture* offScreen = targetAt(900.0f, 300.0f);
    for (int frame = 0; frame < 5; ++frame) {
        request(eTutorialStep::FenceArrow, eTutorialTipKind::Arrow, offScreen);
        ASSERT_FALSE(tutorial().hasCurrentTip());
        tick();
    }
    EXPECT_NE(screen().getRoadGesture().getDraggedRoad(), nullptr) << "the road is still in the player's hand";

    // When the tip does show, the drag ends with it.
    request(eTutorialStep::FenceArrow, eTutorialTipKind::Arrow, targetAt(400.0f, 300.0f));
    EXPECT_TRUE(tutorial().hasCurrentTip());
    EXPECT_EQ(screen().getRoadGesture().getDraggedRoad(), nullptr);
    mouseUp();
}

// A waiting tip leaves the level's mouse free, but not beneath its own
// panel: the press on its OK closes the tip and nothing else. It neither
// ends the idol's placement the tip asks to finish nor reaches a building
// under the panel.
TEST_F(TutorialTest, APressOnATipsOkReachesNothingBeneathIt)
{
    rwtest::PlannedIdol* idol = unitAt(300.0f, 300.0f);
    idol->canStart = true;
    request(eTutorialStep::IdolBuild, eTutorialTipKind::Action, idol);
    ASSERT_TRUE(tutorial().hasCurrentTip());
    letTipAppear();
    screen().setIdolPlacementMode(true);
    const Vector2 ok = tutorial().getCurrentTip()->getOkButton()->getPosition();
    rwtest::PlannedIdol* beneath = unitAt(ok.x, ok.y);

    moveMouse(static_cast<int>(ok.x), static_cast<int>(ok.y));
    tick();
    EXPECT_FALSE(tutorial().isAllowedTarget(&screen()));
    EXPECT_FALSE(tutorial().isAllowedTarget(beneath));
    mouseDown();
    tick();
    mouseUp();
    tick();
    EXPECT_FALSE(tutorial().hasCurrentTip()) << "the OK closes the tip";
    EXPECT_TRUE(tutorial().isStepDone(eTutorialStep::IdolBuild));
    EXPECT_TRUE(screen().isIdolPlacementMode()) << "the press on the OK reached the level beneath the tip";

    // Off a tip's panel the level's mouse stays free under a waiting tip.
    screen().setIdolPlacementMode(false);
    request(eTutorialStep::CatapultBuild, eTutorialTipKind::Action, idol);
    ASSERT_TRUE(tutorial().hasCurrentTip());
    moveMouse(700, 550);
    tick();
    EXPECT_TRUE(tutorial().isAllowedTarget(&screen()));
}

// A pointing tip closes the rest of the level to the mouse, but not before
// the player can see it: a click made while it still fades in goes where it
// was aimed, its release with its press, so that no drag of the map stays
// held with the button up. Once the tip
// stands, a press elsewhere is refused, and its release with it.
TEST_F(TutorialTest, AClickBegunBeforeATipCouldBeSeenIsCarriedOutWhole)
{
    static int clicks = 0;
    clicks = 0;
    rwtest::PlannedIdol* unit = unitAt(200.0f, 450.0f);
    unit->setOnClick([](Engine::cButtonPrototype*) { ++clicks; });
    unit->enable();
    unit->updateView(false);
    Engine::cPicture* target = targetAt(700.0f, 500.0f);
    auto showTip = [&] {
        request(eTutorialStep::FenceArrow, eTutorialTipKind::Arrow, target);
        ASSERT_TRUE(tutorial().hasCurrentTip());
        ASSERT_EQ(tutorial().getCurrentTip()->getFadeState(), Engine::eFadeState::FadingIn);
    };
    auto closeTip = [&] {
        pressOk();
        tick();
        ASSERT_FALSE(tutorial().hasCurrentTip());
        tutorial().resetProgress();
    };
    auto click = [&] {
        mouseDown();
        tick();
        mouseUp();
        tick();
    };
    moveMouse(200, 450);
    tick();

    {
        SCOPED_TRACE("clicked while the tip fades in");
        showTip();
        click();
        EXPECT_EQ(clicks, 1);
        // A press on bare ground drags the map, and its release ends it.
        moveMouse(200, 550);
        mouseDown();
        tick();
        EXPECT_TRUE(screen().isDragging()) << "the press was taken by a tip not yet seen";
        // The level waits for that drag before it stops for the tip.
        letTipAppear();
        tick();
        EXPECT_FALSE(screen().isPaused());
        mouseUp();
        tick();
        EXPECT_FALSE(screen().isDragging()) << "the drag of the map outlived the button";
        tick();
        EXPECT_TRUE(screen().isPaused());
        closeTip();
    }
    {
        SCOPED_TRACE("clicked once the tip stands");
        showTip();
        letTipAppear();
        moveMouse(200, 450);
        click();
        EXPECT_EQ(clicks, 1) << "only the tip's target takes the mouse";
        moveMouse(200, 550);
        mouseDown();
        tick();
        EXPECT_FALSE(screen().isDragging());
        mouseUp();
        tick();
        EXPECT_FALSE(tutorial().isAllowedTarget(&screen())) << "outside a click the gate is as the tip says";
    }
}

} // namespace
