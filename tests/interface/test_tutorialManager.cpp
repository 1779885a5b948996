// The tutorial manager on the real level screen: a step is refused until
// everything it needs holds, then shows its tip; a plain or pointing tip
// pauses the level until its step is finished, a waiting tip does not and
// closes when its step's work is done; a done step stays done; the saved
// block goes out as it came in.
#include "tests/interface/tutorialFixture.h"

#include "engine/ui/multiText.h"
#include "game/common/vector2.h"
#include "game/interface/arrowHelpTip.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using rwtest::TutorialTest;

TEST_F(TutorialTest, AStepWaitsItsDelayThenItsPointingTipShowsAndPausesTheLevelUntilOk)
{
    Engine::cPicture* target = targetAt(400.0f, 300.0f);
    const int due = framesFor(kDelayedStepTimer);
    for (int frame = 0; frame < due - 3; ++frame) {
        request(eTutorialStep::FoodMillArrow, eTipKind::Arrow, target);
        ASSERT_FALSE(tutorial().hasCurrentTip()) << "frame " << frame;
        tick();
    }
    for (int frame = 0; frame < 6 && !tutorial().hasCurrentTip(); ++frame) {
        request(eTutorialStep::FoodMillArrow, eTipKind::Arrow, target);
        if (!tutorial().hasCurrentTip())
            tick();
    }
    ASSERT_TRUE(tutorial().hasCurrentTip());
    EXPECT_EQ(tutorial().getCurrentStep(), stepId(kDelayedStep));
    EXPECT_EQ(tutorial().getCurrentTipTarget(), target);
    // The level stops with the tip's first frame.
    EXPECT_TRUE(screen().isPaused());
    EXPECT_TRUE(tutorial().isPausedByTutorial());
    EXPECT_EQ(tutorial().getCurrentTip()->getText()->getString(), L"Step 8");

    // While it shows, every other request fails and only its target is
    // allowed.
    request(eTutorialStep::FenceArrow, eTipKind::Arrow, targetAt(200.0f, 200.0f));
    EXPECT_EQ(tutorial().getCurrentStep(), stepId(kDelayedStep));
    EXPECT_TRUE(tutorial().isAllowedTarget(target));
    EXPECT_FALSE(tutorial().isAllowedTarget(&screen()));

    cCommonHelpTip* tip = tutorial().getCurrentTip();
    pressOk();
    EXPECT_FALSE(tutorial().hasCurrentTip());
    EXPECT_TRUE(tutorial().isStepDone(kDelayedStep));
    EXPECT_FALSE(screen().isPaused());
    tick();
    EXPECT_FALSE(Engine::cView::isAlive(tip)) << "the tip goes at the end of the frame it closed in";

    request(eTutorialStep::FoodMillArrow, eTipKind::Arrow, target);
    EXPECT_FALSE(tutorial().hasCurrentTip()) << "a done step stays done";
}

TEST_F(TutorialTest, DelaysRunUnderAPlainTipAndWaitUnderATipThatPoints)
{
    Engine::cPicture* target = targetAt(400.0f, 300.0f);
    request(eTutorialStep::FoodMillArrow, eTipKind::Arrow, target);
    ASSERT_FALSE(tutorial().hasCurrentTip());
    ASSERT_TRUE(tutorial().getStep(kDelayedStep).triggered);

    // A pointing tip of another step: the clock stands.
    request(eTutorialStep::FenceArrow, eTipKind::Arrow, targetAt(200.0f, 200.0f));
    ASSERT_TRUE(tutorial().hasCurrentTip());
    letTipAppear();
    for (int frame = 0; frame < 10; ++frame)
        tick();
    EXPECT_FLOAT_EQ(tutorial().getStep(kDelayedStep).remainingDelay, kDelayedStepTimer);
    pressOk();

    // A plain tip: it runs.
    markDone({52, 44, 37, 28});
    request(eTutorialStep::Summary, eTipKind::Common, nullptr);
    ASSERT_EQ(tutorial().getCurrentStep(), stepId(eTutorialStep::Summary));
    EXPECT_EQ(tutorial().getCurrentTipTarget(), nullptr);
    EXPECT_TRUE(tutorial().isAllowedTarget(&screen())) << "a plain tip points at nothing";
    EXPECT_FLOAT_EQ(tutorial().getCurrentTip()->getCentre().x, 300.0f);
    EXPECT_FLOAT_EQ(tutorial().getCurrentTip()->getCentre().y, 200.0f);
    letTipAppear();
    for (int frame = 0; frame < 10; ++frame)
        tick();
    EXPECT_LT(tutorial().getStep(kDelayedStep).remainingDelay, kDelayedStepTimer);
}

TEST_F(TutorialTest, AWaitingTipLeavesTheLevelRunningAndClosesWhenItsWorkIsBegun)
{
    rwtest::PlannedIdol* idol = unitAt(300.0f, 300.0f);
    idol->canStart = true;
    request(eTutorialStep::IdolBuild, eTipKind::Action, idol);
    ASSERT_TRUE(tutorial().hasCurrentTip());
    EXPECT_NE(dynamic_cast<cActionTip*>(tutorial().getCurrentTip()), nullptr);
    EXPECT_FALSE(screen().isPaused());
    EXPECT_TRUE(tutorial().isAllowedTarget(idol));
    EXPECT_TRUE(tutorial().isAllowedTarget(&screen())) << "the level's own mouse stays free under a waiting tip";
    EXPECT_FALSE(tutorial().isAllowedTarget(targetAt(10.0f, 10.0f)));

    letTipAppear();
    ASSERT_TRUE(tutorial().hasCurrentTip());
    idol->setDelivering();
    tick();
    tick();
    EXPECT_FALSE(tutorial().hasCurrentTip());
    EXPECT_TRUE(tutorial().isStepDone(eTutorialStep::IdolBuild));
}

TEST_F(TutorialTest, AStepWhoseExclusionHoldsIsDoneAtOnceAndNeverShows)
{
    rwtest::PlannedIdol* idol = unitAt(300.0f, 300.0f);
    idol->canStart = false;
    request(eTutorialStep::IdolBuild, eTipKind::Action, idol);
    EXPECT_FALSE(tutorial().hasCurrentTip());
    EXPECT_TRUE(tutorial().isStepDone(eTutorialStep::IdolBuild));
}

TEST_F(TutorialTest, AStepWaitsForEveryStepBeforeIt)
{
    markDone({52, 44, 37});
    for (int frame = 0; frame < 5; ++frame) {
        request(eTutorialStep::Summary, eTipKind::Common, nullptr);
        tick();
    }
    EXPECT_FALSE(tutorial().hasCurrentTip());
    markDone({28});
    request(eTutorialStep::Summary, eTipKind::Common, nullptr);
    EXPECT_TRUE(tutorial().hasCurrentTip());
}

TEST_F(TutorialTest, TheManagerAsksForTheSummaryOnItsOwnOnceItsStepsAreDone)
{
    markDone({52, 44, 37, 28});
    tick();
    EXPECT_EQ(tutorial().getCurrentStep(), stepId(eTutorialStep::Summary));
}

TEST_F(TutorialTest, ARequestFromOutsideTheLevelSkipsTheLevelsChecksAndItsNumber)
{
    markDone({21});
    Engine::cPicture* row = targetAt(400.0f, 300.0f);
    // The profile names the step's level; the level played is another.
    level().setNumber(0);
    Engine::cProfileManager::setInt("CurrentLevel", 1);
    screen().pause();
    request(eTutorialStep::ShopMenuGoods, eTipKind::Action, row);
    EXPECT_FALSE(tutorial().hasCurrentTip()) << "a paused level takes no in-level tips";
    screen().resume();
    request(eTutorialStep::ShopMenuGoods, eTipKind::Action, row);
    EXPECT_FALSE(tutorial().hasCurrentTip()) << "step 22 belongs to the level with index 1";
    screen().pause();
    request(eTutorialStep::ShopMenuGoods, eTipKind::Action, row, false);
    EXPECT_EQ(tutorial().getCurrentStep(), stepId(eTutorialStep::ShopMenuGoods));
}

TEST_F(TutorialTest, ATargetMustLieWhollyOnTheScreen)
{
    struct sCase {
        float x, y, w, h;
        bool shown;
    };
    const sCase cases[] = {
        {20.0f, 300.0f, 40.0f, 40.0f, false},  {21.0f, 300.0f, 40.0f, 40.0f, true},
        {780.0f, 300.0f, 40.0f, 40.0f, false}, {779.0f, 300.0f, 40.0f, 40.0f, true},
        {400.0f, 20.0f, 40.0f, 40.0f, false},  {400.0f, 580.0f, 40.0f, 40.0f, false},
        {400.0f, 579.0f, 40.0f, 40.0f, true},  {-50.0f, 300.0f, 40.0f, 40.0f, false},
    };
    for (const sCase& c : cases) {
        tutorial().resetProgress();
        request(eTutorialStep::FenceArrow, eTipKind::Arrow, targetAt(c.x, c.y, c.w, c.h));
        EXPECT_EQ(tutorial().hasCurrentTip(), c.shown) << c.x << ", " << c.y;
        if (tutorial().hasCurrentTip())
            pressOk();
    }
}

TEST_F(TutorialTest, StartingAgainKeepsTheShownStepAndRenewsTheRest)
{
    markDone({3, 4, 5});
    request(eTutorialStep::FenceArrow, eTipKind::Arrow, targetAt(300.0f, 300.0f));
    ASSERT_TRUE(tutorial().hasCurrentTip());
    tutorial().finishStep(eTutorialStep::FenceArrow);
    tutorial().resetProgress();
    EXPECT_TRUE(tutorial().isStepDone(eTutorialStep::FenceArrow));
    EXPECT_FALSE(tutorial().isStepDone(eTutorialStep::RoadToBridge));
    EXPECT_FALSE(tutorial().isStepDone(eTutorialStep::BridgeSecondUpgrade));
}

TEST_F(TutorialTest, TheSavedBlockGoesOutAsItCameIn)
{
    cTutorialManager::tSavedBlock block{};
    for (int32_t i = 0; i < kTutorialSavedSteps; ++i)
        block[static_cast<std::size_t>(i)] = (i % 3 == 0) ? cTutorialManager::kStateDone : cTutorialManager::kStateNew;
    block[7] = 5;
    tutorial().readState(block);
    EXPECT_EQ(tutorial().writeState(), block);
    EXPECT_FALSE(tutorial().isStepDone(eTutorialStep::UpgradeLacks)) << "only 2 counts as done";
    request(eTutorialStep::UpgradeLacks, eTipKind::Arrow, targetAt(300.0f, 300.0f));
    EXPECT_FALSE(tutorial().hasCurrentTip()) << "only 0 counts as new";
}

TEST_F(TutorialTest, TheTipsTextTakesTheStepsScaleOrKeepsTheLayouts)
{
    request(eTutorialStep::BackButton, eTipKind::Arrow, targetAt(300.0f, 300.0f));
    ASSERT_TRUE(tutorial().hasCurrentTip());
    const float layouts = tutorial().getCurrentTip()->getText()->getMultiplier();
    pressOk();
    request(eTutorialStep::FenceArrow, eTipKind::Arrow, targetAt(300.0f, 300.0f));
    ASSERT_TRUE(tutorial().hasCurrentTip());
    EXPECT_FLOAT_EQ(tutorial().getCurrentTip()->getText()->getMultiplier(), 0.5f);
    tutorial().getCurrentTip()->setTextMultiplier(-1.0f);
    EXPECT_FLOAT_EQ(tutorial().getCurrentTip()->getText()->getMultiplier(), layouts);
}

TEST_F(TutorialTest, APointingTipWhoseTargetGoesClosesAndItsStepIsDone)
{
    Engine::cPicture* target = targetAt(300.0f, 300.0f);
    request(eTutorialStep::FenceArrow, eTipKind::Arrow, target);
    ASSERT_TRUE(tutorial().hasCurrentTip());
    letTipAppear();
    Engine::cViewManager::queueDestroy(target);
    tick();
    tick();
    EXPECT_FALSE(tutorial().hasCurrentTip());
    EXPECT_TRUE(tutorial().isStepDone(eTutorialStep::FenceArrow));
    EXPECT_FALSE(screen().isPaused());
}

TEST_F(TutorialTest, TheOwnerOfTheTargetClosesTheTipWhenTheTargetIsUsed)
{
    Engine::cPicture* target = targetAt(300.0f, 300.0f);
    request(eTutorialStep::EnemyBunker, eTipKind::Arrow, target);
    ASSERT_TRUE(tutorial().hasCurrentTip());
    closeTutorialTipOn(targetAt(10.0f, 10.0f));
    EXPECT_TRUE(tutorial().hasCurrentTip()) << "another view's owner closes nothing";
    closeTutorialTipOn(target);
    EXPECT_FALSE(tutorial().hasCurrentTip());
    EXPECT_TRUE(tutorial().isStepDone(eTutorialStep::EnemyBunker));
    EXPECT_FALSE(screen().isPaused());
}

// The arrow's place and mirroring by the quarter of the screen the point
// is in; the split stays at 400, 300.
TEST_F(TutorialTest, APointingTipStandsTowardTheMiddleOfTheScreen)
{
    struct sCase {
        Vector2 point;
        float sx, sy;
        bool mirrorX, mirrorY;
    };
    const sCase cases[] = {
        {{600.0f, 450.0f}, -1.0f, -1.0f, true, false},
        {{600.0f, 150.0f}, -1.0f, 1.0f, true, true},
        {{200.0f, 450.0f}, 1.0f, -1.0f, false, false},
        {{200.0f, 150.0f}, 1.0f, 1.0f, false, true},
        {{400.0f, 300.0f}, 1.0f, 1.0f, false, true},
    };
    for (const sCase& c : cases) {
        auto* tip = new cArrowHelpTip(nullptr);
        tip->loadFromFile();
        tip->setup(L"", targetAt(50.0f, 50.0f), c.point, false);
        const Vector2 panel = tip->getPanel()->getPosition();
        const Vector2 offset{std::abs(panel.x - c.point.x), std::abs(panel.y - c.point.y)};
        EXPECT_FLOAT_EQ(panel.x, c.point.x + c.sx * offset.x) << c.point.x << ", " << c.point.y;
        EXPECT_FLOAT_EQ(panel.y, c.point.y + c.sy * offset.y) << c.point.x << ", " << c.point.y;
        EXPECT_GT(offset.x, 0.0f);
        EXPECT_EQ(tip->getArrow()->getInverceX(), c.mirrorX);
        EXPECT_EQ(tip->getArrow()->getInverceY(), c.mirrorY);
        const Vector2 bob = tip->getBob();
        EXPECT_NEAR(std::sqrt(bob.x * bob.x + bob.y * bob.y), cArrowHelpTip::kBobLength, 1e-4f);
        Engine::cViewManager::queueDestroy(tip);
    }
    tick();
}

// The arrow rests between the panel and the point, the shipped layout's
// arrow offset from the panel, and bobs from there toward the panel: eight
// pixels over half a second, then back to its rest.
TEST_F(TutorialTest, TheArrowRestsBesideItsPanelAndBobsTowardIt)
{
    constexpr Vector2 kPointedOffset{255.0f, 118.0f};
    constexpr Vector2 kArrowOffset{207.0f, 70.0f};
    request(eTutorialStep::FenceArrow, eTipKind::Arrow, targetAt(600.0f, 450.0f));
    letTipAppear();
    auto* tip = dynamic_cast<cArrowHelpTip*>(tutorial().getCurrentTip());
    ASSERT_NE(tip, nullptr);
    // Below and right of the middle: the panel above and left of the point,
    // the arrow's rest back toward the point.
    const Vector2 panel{600.0f - kPointedOffset.x, 450.0f - kPointedOffset.y};
    const Vector2 base{panel.x + kArrowOffset.x, panel.y + kArrowOffset.y};
    EXPECT_FLOAT_EQ(tip->getPanel()->getPosition().x, panel.x);
    EXPECT_FLOAT_EQ(tip->getPanel()->getPosition().y, panel.y);
    EXPECT_FLOAT_EQ(tip->getArrowBase().x, base.x);
    EXPECT_FLOAT_EQ(tip->getArrowBase().y, base.y);
    const float length = std::sqrt(kArrowOffset.x * kArrowOffset.x + kArrowOffset.y * kArrowOffset.y);
    EXPECT_NEAR(tip->getBob().x, -kArrowOffset.x / length * 8.0f, 1e-4f);
    EXPECT_NEAR(tip->getBob().y, -kArrowOffset.y / length * 8.0f, 1e-4f);

    float lastPhase = tip->getBobPhase();
    bool wrapped = false;
    bool moved = false;
    for (int frame = 0; frame < framesFor(0.6f); ++frame) {
        tick();
        const float phase = tip->getBobPhase();
        wrapped = wrapped || phase < lastPhase;
        lastPhase = phase;
        const Vector2 at = tip->getArrow()->getPosition();
        EXPECT_FLOAT_EQ(at.x, std::trunc(base.x + tip->getBob().x * phase)) << "frame " << frame;
        EXPECT_FLOAT_EQ(at.y, std::trunc(base.y + tip->getBob().y * phase)) << "frame " << frame;
        moved = moved || at.x < base.x - 1.0f;
        EXPECT_LE(base.x - at.x, 8.0f) << "frame " << frame;
    }
    EXPECT_TRUE(moved) << "the arrow leaves its rest toward the panel";
    EXPECT_TRUE(wrapped) << "and comes back to it within half a second";
    pressOk();
    tick();
}


// A small layout of the test's own for all three tips: a 200 x 100 plate,
// its text box above its OK button, and for the pointing tips an arrow, the
// plate 150, 90 from the point and the arrow's rest 120, 70 from the plate.
std::string smallTipLayout(const char* root)
{
    return std::string("<") + root + R"( PointedOffset="150,90" ArrowOffset="120,70" Visible="1" Enable="1">)" +
           R"(<Image Visible="1" Enable="1" Picture="Tutorial/panel.png" position="400,300" size="200,100"/>)"
           R"(<Text Visible="1" Enable="1" position="400,290" size="180,40" Font="Fonts/Main.fnt")"
           R"( Texture="Fonts/Main.png" Interlinear="20" Multiplier="0.8" WrapText="1" VerticalAlign="0"/>)"
           R"(<OkButton Visible="1" Enable="1" position="400,330" size="60,20" Picture="UI/Buttons/button.png"/>)"
           R"(<Arrow Visible="1" Enable="1" Picture="Tutorial/arrow.png" position="300,380" size="32,32"/>)"
           "</" + root + ">";
}

// A text of many lines, far taller than the small layout's text box.
const std::wstring kLongText = L"A tip whose words run on over many more lines than its text box holds, so that "
                               L"a plate that grew to its text or moved onto the screen would show it: it does "
                               L"neither, it keeps its layout and its place by the point.";

// Each tip stands where its point (or centre) and its layout put it, at the
// layout's size whatever its text: the plate beside the point toward the
// middle of the screen, the arrow's rest back toward the point, and the
// text and OK where the layout puts them on the plate. Near an edge of the
// screen, or past it, nothing is moved back onto the screen.
TEST_F(TutorialTest, ATipStandsWhereItsPointAndLayoutPutItEvenPastTheScreensEdge)
{
    writeFile(dataDir() / "Tutorial/ArrowHelpTip.xml", smallTipLayout("ArrowHelpTip"));
    writeFile(dataDir() / "Tutorial/ActionTip.xml", smallTipLayout("ActionTip"));
    writeFile(dataDir() / "Tutorial/CommonHelpTip.xml", smallTipLayout("CommonHelpTip"));
    const Vector2 plateSize{200.0f, 100.0f};
    const Vector2 textOnPlate{0.0f, -10.0f};
    const Vector2 okOnPlate{0.0f, 30.0f};
    const auto expectLayoutOnPlate = [&](const cCommonHelpTip& tip) {
        const Vector2 plate = tip.getPanel()->getPosition();
        EXPECT_EQ(tip.getPanel()->getSize(), plateSize) << "the plate keeps its layout's size";
        EXPECT_EQ(tip.getText()->getPosition(), plate + textOnPlate);
        EXPECT_EQ(tip.getOkButton()->getPosition(), plate + okOnPlate);
    };

    struct sCase {
        Vector2 point;
        Vector2 plate;
        Vector2 arrowBase;
    } const cases[] = {
        // Right and below the middle: the plate up and left of the point.
        {{790.0f, 590.0f}, {640.0f, 500.0f}, {760.0f, 570.0f}},
        // Past the right edge, above the middle.
        {{860.0f, 40.0f}, {710.0f, 130.0f}, {830.0f, 60.0f}},
        // Past the left edge: the plate's left part off the screen too.
        {{-130.0f, 300.0f}, {20.0f, 390.0f}, {-100.0f, 320.0f}},
        // Past the bottom edge, left of the middle.
        {{10.0f, 690.0f}, {160.0f, 600.0f}, {40.0f, 670.0f}},
        // Past the top edge.
        {{400.0f, -90.0f}, {550.0f, 0.0f}, {430.0f, -70.0f}},
    };
    for (const bool waiting : {false, true})
        for (const sCase& c : cases) {
            SCOPED_TRACE(std::string(waiting ? "waiting" : "pointing") + " tip at " + std::to_string(c.point.x) +
                         ", " + std::to_string(c.point.y));
            cArrowHelpTip* tip = waiting ? new cActionTip(nullptr) : new cArrowHelpTip(nullptr);
            tip->loadFromFile();
            if (auto* action = dynamic_cast<cActionTip*>(tip))
                action->setup(kLongText, targetAt(50.0f, 50.0f), nullptr, c.point, false);
            else
                tip->setup(kLongText, targetAt(50.0f, 50.0f), c.point, false);
            tick();
            EXPECT_EQ(tip->getPanel()->getPosition(), c.plate);
            EXPECT_EQ(tip->getArrowBase(), c.arrowBase);
            expectLayoutOnPlate(*tip);
            Engine::cViewManager::queueDestroy(tip);
            tick();
        }

    for (const Vector2& centre : {Vector2{790.0f, 590.0f}, Vector2{-40.0f, 10.0f}, Vector2{400.0f, 300.0f}}) {
        SCOPED_TRACE("plain tip at " + std::to_string(centre.x) + ", " + std::to_string(centre.y));
        auto* plain = new cCommonHelpTip(nullptr);
        plain->loadFromFile();
        plain->setup(centre, kLongText);
        tick();
        EXPECT_EQ(plain->getPanel()->getPosition(), centre);
        expectLayoutOnPlate(*plain);
        Engine::cViewManager::queueDestroy(plain);
        tick();
    }
}

} // namespace
