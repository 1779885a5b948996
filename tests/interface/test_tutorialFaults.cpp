// What the tutorial must not do: lose the catapult's reminder after its
// first showing, keep its progress where there is no room for it, take
// the player's road out of his hand while a due step keeps being refused,
// let the press on its OK reach what lies beneath the tip, or let a click
// past a tip that still fades in.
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
        EXPECT_TRUE(screen().isPaused());
        letTipAppear();
        tick();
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
        request(eTutorialStep::FenceArrow, eTipKind::Arrow, offScreen);
        ASSERT_FALSE(tutorial().hasCurrentTip());
        tick();
    }
    EXPECT_NE(screen().getRoadGesture().getDraggedRoad(), nullptr) << "the road is still in the player's hand";

    // When the tip does show, the drag ends with it.
    request(eTutorialStep::FenceArrow, eTipKind::Arrow, targetAt(400.0f, 300.0f));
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
    request(eTutorialStep::IdolBuild, eTipKind::Action, idol);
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
    request(eTutorialStep::CatapultBuild, eTipKind::Action, idol);
    ASSERT_TRUE(tutorial().hasCurrentTip());
    moveMouse(700, 550);
    tick();
    EXPECT_TRUE(tutorial().isAllowedTarget(&screen()));
}

// A pointing tip closes the rest of the level to the mouse from its first
// frame, fading in or not, and the level stands still from then on.
TEST_F(TutorialTest, APointingTipClosesTheLevelToTheMouseAndPausesItFromItsFirstFrame)
{
    static int clicks = 0;
    clicks = 0;
    rwtest::PlannedIdol* unit = unitAt(200.0f, 450.0f);
    unit->setOnClick([](Engine::cButtonPrototype*) { ++clicks; });
    unit->enable();
    unit->updateView(false);
    Engine::cPicture* target = targetAt(700.0f, 500.0f);
    auto click = [&] {
        mouseDown();
        tick();
        mouseUp();
        tick();
    };
    moveMouse(200, 450);
    tick();

    request(eTutorialStep::FenceArrow, eTipKind::Arrow, target);
    ASSERT_TRUE(tutorial().hasCurrentTip());
    ASSERT_EQ(tutorial().getCurrentTip()->getFadeState(), Engine::eFadeState::FadingIn);
    EXPECT_TRUE(screen().isPaused()) << "the level runs on under a tip";
    for (const bool standing : {false, true}) {
        SCOPED_TRACE(standing ? "the tip stands" : "the tip fades in");
        if (standing)
            letTipAppear();
        moveMouse(200, 450);
        click();
        EXPECT_EQ(clicks, 0) << "only the tip's target takes the mouse";
        moveMouse(200, 550);
        mouseDown();
        tick();
        EXPECT_FALSE(screen().isDragging()) << "a press on bare ground dragged the map";
        mouseUp();
        tick();
        EXPECT_TRUE(screen().isPaused());
    }
}

} // namespace
