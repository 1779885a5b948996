// The target part of a level object: its two views on the level screen as
// "GameLogic/Target.xml" lays them out, where they show on a scrolled map,
// what a hit does, and the tutorial steps the views offer.
#include "engine/ui/picture.h"
#include "game/level/target.h"
#include "game/level/tutorialTargetUI.h"
#include "game/level/tutuorialPicture.h"
#include "game/screen/tacticMap.h"
#include "tests/support/levelFixture.h"
#include "tests/support/levelInputDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using rwtest::TacticMapTest;
using rwtest::tJournal;
// Registered, as the game's buildings are; made by the level, which finds
// them by their type.
using WarehouseTarget = Engine::cStorage<rwtest::PointTarget<eLevelObjectType::Warehouse>, 0>;

// A tutorial that notes the steps offered to it.
class StepTutorial final : public iTutorialManager {
public:
    // Each offer becomes "step/kind", with a suffix if it names no view. A plain "37/2" therefore
    // also proves that a target was passed. The tests never hand this object to anyone;
    // constructing it is enough for the views to reach it.
    void tryStep(const sTutorialRequest& request) override
    {
        const int32_t step = ::stepId(request.step);
        const eTipKind kind = request.kind;
        Engine::cView* const target = request.target;
        steps.push_back(std::to_string(step) + "/" + std::to_string(static_cast<int>(kind)) +
                        (target ? "" : " without target"));
    }
    bool isAllowedTarget(const Engine::cView*) const override { return true; }
    bool isCurrentTipTarget(const Engine::cView* view) const override { return view == tipOn; }
    Engine::cView* getCurrentTipTarget() const override { return tipOn; }
    // Forgetting the view before counting means that the same view no longer passes as the tip's
    // target, so closed counts separate tips.
    void closeCurrentTip() override
    {
        tipOn = nullptr;
        ++closed;
    }
    bool isEnabled() const override { return true; }
    void setEnabled(bool) override {}

    std::vector<std::string> steps;
    Engine::cView* tipOn = nullptr;
    int closed = 0;
};

class TargetTest : public TacticMapTest {
protected:
    // Brings up a playing level with one way point at 100,300. The settings file has to be written
    // before target() loads from it, and the makers installed before the level is built. The
    // closing tick lets the screen run once before a test adds its targets.
    void start(const std::string& targetFile)
    {
        rwtest::inputJournal() = &journal;
        installLevelMakers();
        writeFile(dataDir() / aTarget::kSettingsFile, targetFile);
        startScreen();
        level().setGraphOnly(true);
        buildLevel(levelFile(R"(<Points><Point Pos="100,300" Opt="0"/></Points>)", "1600,600"));
        screen().show();
        screen().startPlay();
        tick();
    }
    // The journal is a member of this fixture but is reached through a global pointer. Clearing
    // that pointer first keeps the base teardown, and later tests, from writing to it.
    void TearDown() override
    {
        rwtest::inputJournal() = nullptr;
        TacticMapTest::TearDown();
    }
    // Lets the level make the warehouse, so that a search by type finds it, then places it in map
    // coordinates and loads its target part. The qualified call runs the target's own load,
    // whatever the building may override.
    WarehouseTarget* target(float x, float y)
    {
        auto* made = &rwtest::makeOnLevel<WarehouseTarget>(level(), eLevelObjectType::Warehouse);
        made->levelPosition = {x, y};
        made->aTarget::load();
        return made;
    }

    tJournal journal;
};

// The icon's position here is an offset from the target, not a place on the screen: 5 to the right
// and 40 up.
constexpr const char* kBothViews = R"(<Target><TargetButton Visible="1" Enable="1" size="40,40"/>)"
                                   R"(<AttackIcon Visible="1" Enable="1" size="20,20" position="5,-40"/></Target>)";

TEST_F(TargetTest, AFreshTargetShowsNothingUntilAsked)
{
    start(kBothViews);
    WarehouseTarget* warehouse = target(400.0f, 250.0f);
    EXPECT_FALSE(warehouse->getTargetButton()->isVisible());
    EXPECT_FALSE(warehouse->getAttackIcon()->isVisible());
    EXPECT_EQ(warehouse->getAttackIconOffset().x, 5.0f);
    EXPECT_EQ(warehouse->getAttackIconOffset().y, -40.0f);
    // With false the update must not bring up views that were never shown; the scrolling test
    // below passes true and sees shown views hidden.
    warehouse->aTarget::updateView(false);
    EXPECT_FALSE(warehouse->getTargetButton()->isVisible());
    EXPECT_FALSE(warehouse->getAttackIcon()->isVisible());
}

TEST_F(TargetTest, TheViewsShowAtTheTargetOnTheScrolledMapAndScrollWithIt)
{
    start(kBothViews);
    WarehouseTarget* warehouse = target(400.0f, 250.0f);
    // Scrolling by a negative amount raises the offset, so -150 gives 150. The target at map x 400
    // then shows at 400 - 150 = 250. The icon adds its own offset: 250 + 5 = 255 across and 250 -
    // 40 = 210 down.
    screen().scroll(-150);
    ASSERT_EQ(screen().getScrollOffset(), 150.0f);
    warehouse->showTargetButton(true);
    warehouse->showAttackIcon(true);
    EXPECT_TRUE(warehouse->getTargetButton()->isVisible());
    EXPECT_EQ(warehouse->getTargetButton()->getPosition().x, 250.0f);
    EXPECT_EQ(warehouse->getTargetButton()->getPosition().y, 250.0f);
    EXPECT_EQ(warehouse->getAttackIcon()->getPosition().x, 255.0f);
    EXPECT_EQ(warehouse->getAttackIcon()->getPosition().y, 210.0f);
    // Both are scrolled views now: the map moves them.
    screen().scroll(50);
    // The scroll by 50 lowers the offset from 150 to 100, so the button moves to 400 - 100 = 300
    // and the icon to 305, with no further call to show them.
    EXPECT_EQ(warehouse->getTargetButton()->getPosition().x, 300.0f);
    EXPECT_EQ(warehouse->getAttackIcon()->getPosition().x, 305.0f);
    warehouse->aTarget::updateView(true);
    EXPECT_FALSE(warehouse->getTargetButton()->isVisible());
    EXPECT_FALSE(warehouse->getAttackIcon()->isVisible());
}

TEST_F(TargetTest, WithoutAnAttackIconElementTheOffsetIsTheIconsDefaultPlace)
{
    start(R"(<Target><TargetButton Visible="1" Enable="1" size="40,40"/></Target>)");
    WarehouseTarget* warehouse = target(400.0f, 250.0f);
    // The icon has not been shown yet, so its position is still the default one. Comparing with it
    // avoids fixing that default as a number here.
    EXPECT_EQ(warehouse->getAttackIconOffset().x, warehouse->getAttackIcon()->getPosition().x);
    EXPECT_EQ(warehouse->getAttackIconOffset().y, warehouse->getAttackIcon()->getPosition().y);
}

TEST_F(TargetTest, AHitHidesTheAttackIconEvenForATargetThatIsNoMark)
{
    start(kBothViews);
    WarehouseTarget* warehouse = target(400.0f, 250.0f);
    WarehouseTarget* marked = target(450.0f, 250.0f);
    warehouse->showAttackIcon(true);
    // No catapult has collected targets yet, so this hit finds the warehouse outside the list of
    // marks.
    warehouse->destroy();
    EXPECT_FALSE(warehouse->getAttackIcon()->isVisible());

    // A mark that is hit stops being one; its place in the list stays.
    auto* catapult = new rwtest::AimingCatapult(&screen());
    catapult->point = 0;
    // The catapult's point lies at 100,300, with the warehouses about 304 and 354 away from it.
    // With this reach both are collected, even the one already hit.
    catapult->reach = 1000.0f;
    catapult->setLevel(2);
    screen().collectCatapultTargets(catapult, false);
    ASSERT_EQ(screen().getCatapultTargets().size(), 2u);
    EXPECT_TRUE(marked->getTargetButton()->isVisible());
    marked->destroy();
    EXPECT_FALSE(marked->getTargetButton()->isVisible());
    // The slot is set to null instead of being erased, so the other marks keep their indexes. Code
    // that walks the list must therefore expect null entries.
    EXPECT_EQ(screen().getCatapultTargets(), (std::vector<aTarget*>{warehouse, nullptr}));
}

TEST_F(TargetTest, ReleasingWithNoBulletInFlightDoesNothing)
{
    start(kBothViews);
    WarehouseTarget* warehouse = target(400.0f, 250.0f);
    // With no incoming bullet the release must leave the pointer null and write nothing to the
    // journal.
    warehouse->releaseBullet();
    EXPECT_EQ(warehouse->getIncomingBullet(), nullptr);
    EXPECT_TRUE(journal.empty());
}

TEST_F(TargetTest, TheViewsOfferTheirTutorialStepsAndCloseTipsOnThemselves)
{
    start(kBothViews);
    StepTutorial tutorial;
    WarehouseTarget* warehouse = target(400.0f, 250.0f);
    // A whole tick passes while both views are hidden, so an offer made regardless of visibility
    // would be noted here.
    tick();
    EXPECT_TRUE(tutorial.steps.empty()) << "hidden views offer nothing";
    warehouse->showTargetButton(true);
    warehouse->showAttackIcon(true);
    tick();
    // The order in which the two views make their offers is not part of the rule, so the notes are
    // sorted before comparing. The whole list is compared, so a second offer of either step in
    // that one tick would fail.
    std::sort(tutorial.steps.begin(), tutorial.steps.end());
    EXPECT_EQ(tutorial.steps, (std::vector<std::string>{"37/2", "46/1"}));

    tutorial.tipOn = warehouse->getTargetButton();
    // Hiding the button is enough to close a tip on it, even though the warehouse itself stays.
    warehouse->showTargetButton(false);
    EXPECT_EQ(tutorial.closed, 1);
    tutorial.tipOn = warehouse->getAttackIcon();
    // The icon is still showing here, so this tip has to close because its owner goes, not because
    // of a call to hide it. The count is read after the tick has ended.
    delete warehouse;
    endTick();
    EXPECT_EQ(tutorial.closed, 2);
}

// An owner leaving the level hides its tutorial mark first: the tip that
// points at the target closes, and a tip pointing at anything else stays.
TEST_F(TargetTest, HidingTheTutorialMarkClosesOnlyATipThatPointsAtTheTarget)
{
    start(kBothViews);
    StepTutorial tutorial;
    WarehouseTarget* warehouse = target(400.0f, 250.0f);
    WarehouseTarget* other = target(200.0f, 250.0f);
    // The tip points at a warehouse itself here, not at one of its two views as in the test above.
    tutorial.tipOn = other;
    warehouse->hideTutorialMark();
    EXPECT_EQ(tutorial.closed, 0) << "the tip on another target stays";
    EXPECT_EQ(tutorial.tipOn, other);
    tutorial.tipOn = warehouse;
    warehouse->hideTutorialMark();
    EXPECT_EQ(tutorial.closed, 1);
    EXPECT_EQ(tutorial.tipOn, nullptr);
}

TEST_F(TargetTest, PressingTheButtonFiresTheAimingCatapultAtItsTarget)
{
    start(kBothViews);
    WarehouseTarget* warehouse = target(400.0f, 250.0f);
    auto* catapult = new rwtest::AimingCatapult(&screen());
    catapult->point = 0;
    catapult->reach = 1000.0f;
    catapult->setLevel(2);
    screen().collectCatapultTargets(catapult, false);
    // Aiming is switched on after the targets are collected, and the journal is then emptied so
    // that it holds just what the press causes.
    screen().setCatapultAiming(true);
    journal.clear();
    warehouse->getTargetButton()->onMouseDown();
    // The order matters: the target's hook runs first, then the catapult takes its aim, and only
    // then does aiming end. The screen must agree that it is over.
    EXPECT_EQ(journal, (tJournal{"target hook", "catapult aims at the target", "catapult stops aiming"}));
    EXPECT_FALSE(screen().isCatapultAiming());
}

} // namespace
