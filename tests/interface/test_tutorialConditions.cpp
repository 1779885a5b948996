// The tutorial's steps that decide on the level as it stands: which tips
// the placement and aiming modes still let through, and the tests of the
// exit bridge, the player's catapult, the catapult's target mark and the
// wide level, each on the real object in the states a player brings it to.
#include "engine/core/profileManager.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "game/buildings/bridge.h"
#include "game/buildings/buildingGoals.h"
#include "game/buildings/mills.h"
#include "game/buildings/playerCatapult.h"
#include "game/buildings/wayPoint.h"
#include "game/interface/tutorialScript.h"
#include "game/level/transactionManager.h"
#include "tests/interface/tutorialFixture.h"
#include "tests/support/recordingGoal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using rwtest::TutorialTest;

const sStepScript& row(eTutorialStep step)
{
    return getTutorialScript()[static_cast<std::size_t>(stepId(step))];
}

class TutorialConditions : public TutorialTest {
protected:
    void TearDown() override
    {
        if (engineStarted())
            screen().clearCatapultTargets();
        for (Engine::cView* view : m_made)
            if (Engine::cView::isAlive(view))
                Engine::cViewManager::queueDestroy(view);
        m_made.clear();
        TutorialTest::TearDown();
    }

    template <class T>
    T* made(float x, float y)
    {
        auto* view = new T(&screen());
        view->setPosition({x, y});
        view->setSize({40.0f, 40.0f});
        m_made.push_back(view);
        return view;
    }

    // The catapult the level aims with, in the aiming state.
    cPlayerCatapult* aimingCatapult()
    {
        auto* catapult = made<cPlayerCatapult>(200.0f, 300.0f);
        catapult->getIntProperty() = 4;
        screen().collectCatapultTargets(catapult, true);
        screen().setCatapultAiming(true);
        return catapult;
    }

    // In the mode, the tip of each step of the three that keep showing there,
    // and a fence's arrow: only the mode's own tip shows.
    void expectOnlyItsOwnTip(eTutorialStep own)
    {
        for (eTutorialStep step : {eTutorialStep::IdolBuild, eTutorialStep::CatapultBuild,
                                   eTutorialStep::CatapultTarget, eTutorialStep::FenceArrow}) {
            SCOPED_TRACE(stepId(step));
            tutorial().resetProgress();
            Engine::cView* target = nullptr;
            if (step == eTutorialStep::IdolBuild || step == eTutorialStep::CatapultBuild) {
                target = unitAt(400.0f, 300.0f);
            } else {
                Engine::cPicture* mark = targetAt(400.0f, 300.0f);
                mark->show();
                mark->enable();
                target = mark;
            }
            const bool action = step != eTutorialStep::FenceArrow;
            request(step, action ? eTipKind::Action : eTipKind::Arrow, target);
            EXPECT_EQ(tutorial().hasCurrentTip(), step == own);
            if (tutorial().hasCurrentTip()) {
                EXPECT_EQ(tutorial().getCurrentStep(), stepId(own));
                pressOk();
            }
        }
    }

    std::vector<Engine::cView*> m_made;
};

// In a placement or aiming mode only that mode's own tip shows: the idol
// to raise, the catapult to build, the target to fire at.
TEST_F(TutorialConditions, PlacingAnIdolLetsOnlyTheIdolsTipThrough)
{
    screen().setIdolPlacementMode(true);
    expectOnlyItsOwnTip(eTutorialStep::IdolBuild);
}

TEST_F(TutorialConditions, PlacingACatapultLetsOnlyTheCatapultsTipThrough)
{
    // On its point, as the camp attaches itself: placing a catapult
    // works the roads out again from there.
    for (cLevelObject* object : level().getLevelObjects())
        if (dynamic_cast<rwtest::TestStartPoint*>(object))
            level().getPoint(0).object = object;
    ASSERT_EQ(rwtest::thrownText([&] { screen().setCatapultPlacementMode(true); }), "(nothing thrown)");
    expectOnlyItsOwnTip(eTutorialStep::CatapultBuild);
}

TEST_F(TutorialConditions, AimingLetsOnlyTheTargetsTipThrough)
{
    aimingCatapult();
    expectOnlyItsOwnTip(eTutorialStep::CatapultTarget);
}

TEST_F(TutorialConditions, OutOfTheModesEachOfTheseTipsShows)
{
    for (eTutorialStep step : {eTutorialStep::IdolBuild, eTutorialStep::CatapultBuild, eTutorialStep::FenceArrow}) {
        tutorial().resetProgress();
        const bool action = step != eTutorialStep::FenceArrow;
        Engine::cView* target = action ? static_cast<Engine::cView*>(unitAt(400.0f, 300.0f))
                                       : static_cast<Engine::cView*>(targetAt(400.0f, 300.0f));
        request(step, action ? eTipKind::Action : eTipKind::Arrow, target);
        EXPECT_EQ(tutorial().getCurrentStep(), stepId(step));
        if (tutorial().hasCurrentTip())
            pressOk();
    }
}

// Step 6 sends the caravan on once the bridge is loaded and the shop has no
// plans left; it is over on the later levels or once the level is won.
TEST_F(TutorialConditions, TheBridgeAsksToSendTheCaravanOnlyWhenLoadedWithTheShopEmptied)
{
    const sStepScript& send = row(eTutorialStep::BridgeSendCaravan);
    ASSERT_NE(send.condition, nullptr);
    ASSERT_NE(send.exclusion, nullptr);
    auto* bridge = made<cBridge>(400.0f, 300.0f);
    ASSERT_FALSE(level().hasShopPlans());
    struct sCase {
        int32_t level;
        bool asked;
    };
    for (const sCase& c : {sCase{0, false}, sCase{1, false}, sCase{2, true}}) {
        bridge->setLevel(c.level);
        EXPECT_EQ(send.condition(bridge), c.asked) << "bridge level " << c.level;
    }
    // Another building at the same level is no bridge.
    rwtest::PlannedIdol* idol = unitAt(300.0f, 300.0f);
    idol->setLevel(2);
    EXPECT_FALSE(send.condition(idol));

    // The profile names another level than the one played: the level
    // played decides.
    struct sLevelCase {
        int32_t levelNumber;
        int32_t profileLevel;
        bool over;
    };
    for (const sLevelCase& c : {sLevelCase{0, 2, false}, sLevelCase{1, 2, false}, sLevelCase{2, 0, true}}) {
        level().setNumber(c.levelNumber);
        Engine::cProfileManager::setInt("CurrentLevel", c.profileLevel);
        EXPECT_EQ(send.exclusion(bridge), c.over) << "level " << c.levelNumber;
    }
    level().setNumber(0);
    Engine::cProfileManager::setInt("CurrentLevel", 0);
}

// Steps 35 and 36: load the built catapult, then aim the charged one.
TEST_F(TutorialConditions, TheCatapultStepsFollowItsLevelRoadsAndState)
{
    const sStepScript& load = row(eTutorialStep::CatapultLoad);
    const sStepScript& aim = row(eTutorialStep::CatapultCharged);
    auto* catapult = made<cPlayerCatapult>(400.0f, 300.0f);
    struct sCase {
        const char* name;
        int32_t level;
        bool connected;
        int32_t state;
        bool loadAsked;
        bool loadOver;
        bool aimAsked;
        bool aimOver;
    };
    // The catapult's states: 0 empty, 1 charged, 2 loading, 3 loaded, 4
    // aiming. A built catapult that takes no stones counts as charged.
    const sCase cases[] = {
        {"a site", 0, true, 0, false, false, false, false},
        {"built, empty", 1, true, 0, true, true, false, false},
        {"built, roads do not reach it", 1, false, 0, false, true, false, false},
        {"a site being loaded", 0, true, 2, false, true, false, false},
        {"a site loaded", 0, true, 3, false, true, false, false},
        {"charged", 1, true, 1, false, true, true, false},
        {"loading", 1, true, 2, false, true, false, false},
        {"aiming", 1, true, 4, false, true, false, true},
    };
    for (const sCase& c : cases) {
        catapult->setLevel(c.level);
        catapult->setPlayerConnected(c.connected);
        catapult->getIntProperty() = c.state;
        EXPECT_EQ(load.condition(catapult), c.loadAsked) << c.name;
        EXPECT_EQ(load.exclusion(catapult), c.loadOver) << c.name;
        EXPECT_EQ(aim.condition(catapult), c.aimAsked) << c.name;
        EXPECT_EQ(aim.exclusion(catapult), c.aimOver) << c.name;
    }
    rwtest::PlannedIdol* idol = unitAt(300.0f, 300.0f);
    idol->setLevel(1);
    EXPECT_FALSE(load.condition(idol));
    EXPECT_FALSE(load.exclusion(idol));
    EXPECT_FALSE(aim.condition(idol));
    EXPECT_FALSE(aim.exclusion(idol));
}

// Step 37 points at a target mark only while the level's catapult aims,
// and never closes by itself.
TEST_F(TutorialConditions, TheTargetMarkIsShownOnlyWhileTheCatapultAims)
{
    const sStepScript& fire = row(eTutorialStep::CatapultTarget);
    EXPECT_EQ(fire.exclusion, nullptr);
    Engine::cPicture* mark = targetAt(400.0f, 300.0f);
    mark->show();
    mark->enable();
    EXPECT_FALSE(fire.condition(mark)) << "no catapult aims";

    cPlayerCatapult* catapult = aimingCatapult();
    EXPECT_TRUE(fire.condition(mark));
    struct sCase {
        const char* name;
        float x;
        float y;
        bool visible;
        bool enabled;
        int32_t state;
        bool aimingMode;
        bool asked;
    };
    const sCase cases[] = {
        {"aiming", 400.0f, 300.0f, true, true, 4, true, true},
        {"mark at x 0", 0.0f, 300.0f, true, true, 4, true, false},
        {"mark at y 0", 400.0f, 0.0f, true, true, 4, true, false},
        {"mark hidden", 400.0f, 300.0f, false, true, 4, true, false},
        {"mark disabled", 400.0f, 300.0f, true, false, 4, true, false},
        {"catapult charged, not aiming", 400.0f, 300.0f, true, true, 1, true, false},
        {"the level left its aiming mode", 400.0f, 300.0f, true, true, 4, false, false},
    };
    for (const sCase& c : cases) {
        mark->setPosition({c.x, c.y});
        c.visible ? mark->show() : mark->hide();
        c.enabled ? mark->enable() : mark->disable();
        catapult->getIntProperty() = c.state;
        screen().setCatapultAiming(c.aimingMode);
        EXPECT_EQ(fire.condition(mark), c.asked) << c.name;
    }
    screen().setCatapultAiming(false);
}

// Step 55 asks the player to scroll a level wider than the screen while it
// still shows its start.
TEST_F(TutorialConditions, TheScrollTipWaitsForAWideLevelShownFromItsStart)
{
    const sStepScript& scroll = row(eTutorialStep::ScrollLevel);
    Engine::cPicture* caravan = targetAt(400.0f, 300.0f);
    ASSERT_GT(screen().getMapWidth(), 800.0f);
    ASSERT_EQ(screen().getScrollOffset(), 0.0f);
    EXPECT_TRUE(scroll.condition(caravan));
    // The player drags the map toward its far end, then all the way back.
    screen().scroll(-120);
    ASSERT_NE(screen().getScrollOffset(), 0.0f);
    EXPECT_FALSE(scroll.condition(caravan));
    screen().scroll(1000);
    ASSERT_EQ(screen().getScrollOffset(), 0.0f);
    EXPECT_TRUE(scroll.condition(caravan));
}

// Step 12 asks to set a built, idle mill to work and is over once it works;
// step 13 asks to unload a mill through its button, so it reads the mill
// that the button belongs to.
TEST_F(TutorialConditions, TheMillStepsReadTheMillAndItsRowsOfTicks)
{
    const sStepScript& mine = row(eTutorialStep::FoodMillMine);
    const sStepScript& unload = row(eTutorialStep::MillUnload);
    auto* mill = made<cFoodMill>(400.0f, 300.0f);
    mill->setPlayerConnected(true);

    mill->setLevel(0);
    EXPECT_FALSE(mine.condition(mill)) << "a site";
    mill->setLevel(1);
    EXPECT_TRUE(mine.condition(mill)) << "built and idle";
    EXPECT_FALSE(mine.exclusion(mill));
    mill->setLevel(3);
    EXPECT_TRUE(mine.condition(mill)) << "any level above";
    mill->addTick();
    ASSERT_EQ(mill->getMiningTicks(), 1);
    EXPECT_FALSE(mine.condition(mill)) << "set to work";
    EXPECT_TRUE(mine.exclusion(mill)) << "set to work";
    rwtest::PlannedIdol* idol = unitAt(300.0f, 300.0f);
    idol->setLevel(1);
    EXPECT_FALSE(mine.condition(idol));
    EXPECT_FALSE(mine.exclusion(idol));

    // The unload step's target is a view on the mill, its button.
    // The camp has room for what the mill has mined.
    for (cLevelObject* object : level().getLevelObjects())
        if (auto* start = dynamic_cast<rwtest::TestStartPoint*>(object))
            start->place(0, true, rwtest::goods(0, 0, 0, 0, 0));
    auto* button = new Engine::cPicture(mill);
    EXPECT_FALSE(unload.condition(button)) << "nothing mined to carry";
    EXPECT_FALSE(unload.exclusion(button)) << "nothing ordered";
    EXPECT_FALSE(unload.condition(mill)) << "the mill itself is not its button";
    EXPECT_FALSE(unload.exclusion(mill));
    Engine::cPicture* elsewhere = targetAt(300.0f, 300.0f);
    EXPECT_FALSE(unload.condition(elsewhere));
    EXPECT_FALSE(unload.exclusion(elsewhere));
}

// Steps 12 and 13 ask for work the mill does not have yet: men sent to
// mine (a goal of kind 11) or carriers sent for its goods (kind 9) already
// on their way count as the work asked for, whether they are there before
// the tip or come while it shows.
TEST_F(TutorialConditions, TheMillStepsAreOverOnceItsMinersOrCarriersAreOnTheirWay)
{
    constexpr int32_t kMineGoal = 11;
    constexpr int32_t kLoadGoal = 9;
    rwtest::tJournal journal;
    auto* mill = made<cFoodMill>(400.0f, 300.0f);
    mill->setPlayerConnected(true);
    mill->setLevel(1);
    mill->setCargo(0, 5, 0, 0, 0);
    // The camp has room for what the mill has mined.
    for (cLevelObject* object : level().getLevelObjects())
        if (auto* start = dynamic_cast<rwtest::TestStartPoint*>(object))
            start->place(0, true, rwtest::goods(0, 0, 0, 0, 0));
    auto* button = new Engine::cPicture(mill);
    ASSERT_TRUE(mill->canUnload()) << "mined food and room for it";
    button->setPosition({400.0f, 340.0f});
    button->setSize({30.0f, 30.0f});
    struct Case {
        eTutorialStep step;
        Engine::cView* target;
        int32_t goal;
    } const cases[] = {{eTutorialStep::FoodMillMine, mill, kMineGoal}, {eTutorialStep::MillUnload, button, kLoadGoal}};
    for (const Case& c : cases) {
        SCOPED_TRACE(stepId(c.step));
        for (const bool goalFirst : {false, true}) {
            SCOPED_TRACE(goalFirst ? "the goal there before" : "the goal coming while the tip shows");
            // Every step before it done.
            tutorial().resetProgress();
            if (c.step == eTutorialStep::FoodMillMine)
                markDone({11});
            else
                markDone({11, 12});
            auto* goal = new rwtest::RecordingGoal(journal, "g", -1, c.goal);
            if (goalFirst)
                level().getTransactionManager()->addGoal(goal);
            request(c.step, eTipKind::Action, c.target);
            if (goalFirst) {
                EXPECT_FALSE(tutorial().hasCurrentTip());
                EXPECT_TRUE(tutorial().isStepDone(c.step)) << "over without being shown";
            } else {
                ASSERT_TRUE(tutorial().hasCurrentTip());
                EXPECT_EQ(tutorial().getCurrentStep(), stepId(c.step));
                letTipAppear();
                level().getTransactionManager()->addGoal(goal);
                EXPECT_TRUE(tickUntil([&] { return !tutorial().hasCurrentTip(); }, 100)) << "the tip closes";
                EXPECT_TRUE(tutorial().isStepDone(c.step));
            }
            level().getTransactionManager()->removeGoal(goal);
            delete goal;
        }
    }
}

rwtest::tJournal& loadJournal()
{
    static rwtest::tJournal journal;
    return journal;
}

// A carrier's errand to the mill, of the load kind (9).
iGoal* makeLoadGoal(int32_t point, int32_t kind)
{
    auto* goal = new rwtest::RecordingGoal(loadJournal(), "load", -1, 9);
    goal->setSrcPoint(point);
    goal->setCargoType(kind);
    return goal;
}

// Step 13 is over for as long as the mill's unload ticks stand: the
// carriers are on their way also once their goals have left the queue for
// the men who took them, and only when the last has carried out his unit
// do the ticks go and the step ask again.
TEST_F(TutorialConditions, TheUnloadStepIsOverWhileTheMillsUnloadTicksStand)
{
    const sStepScript& unload = row(eTutorialStep::MillUnload);
    setLoadGoalMaker(makeLoadGoal);
    auto* mill = made<cFoodMill>(400.0f, 300.0f);
    // The shipped settings: its row of unload ticks among them.
    Engine::cXmlNode* settings = Engine::getResourceManager()->getXml("GameLogic/FoodMill.xml");
    mill->load(*settings);
    settings->release();
    mill->setPlayerConnected(true);
    mill->setLevel(1);
    mill->setCargo(0, 3, 0, 0, 0);
    for (cLevelObject* object : level().getLevelObjects())
        if (auto* start = dynamic_cast<rwtest::TestStartPoint*>(object))
            start->place(0, true, rwtest::goods(0, 0, 0, 0, 0));
    auto* button = new Engine::cPicture(mill);
    ASSERT_TRUE(mill->canUnload());
    EXPECT_FALSE(unload.exclusion(button)) << "nothing ordered";

    mill->unload();
    ASSERT_EQ(mill->getUnloadTicks(), 1);
    EXPECT_TRUE(unload.exclusion(button)) << "carriers called";
    // The carriers took their goals out of the queue.
    cTransactionManager& queue = *level().getTransactionManager();
    const std::vector<iGoal*> taken(queue.getGoals().begin(), queue.getGoals().end());
    ASSERT_EQ(taken.size(), 3u);
    for (iGoal* goal : taken)
        queue.removeGoal(goal);
    ASSERT_FALSE(level().hasGoalOfType(9));
    EXPECT_TRUE(unload.exclusion(button)) << "the ticks say the carriers are on their way";

    for (int carrier = 0; carrier < 3; ++carrier)
        mill->decLoadingMen();
    mill->updateView(false);
    ASSERT_EQ(mill->getUnloadTicks(), 0);
    EXPECT_FALSE(unload.exclusion(button)) << "unloaded: nothing under way";
    for (iGoal* goal : taken)
        delete goal;
    setLoadGoalMaker(nullptr);
}

// Step 43 on the third level points at the way point on map point 18 once
// a road toward it is affordable: one road from point 11, or two from
// point 5 or point 4, whichever the player's roads reach.
TEST_F(TutorialConditions, TheFenceWayPointsStepWaitsForARoadTowardItThatThePlayerCanPay)
{
    setLevelObjectMaker(eLevelObjectType::WayPoint, rwtest::makeTutorialObject<Engine::cStorage<cWayPoint, 0>>);
    const sResources road = level().getRoadCost();
    ASSERT_FALSE(road == sResources{}) << "the level screen prices a road";
    auto times = [&](int32_t n) {
        sResources total = road;
        for (int32_t& amount : total.amounts)
            amount *= n;
        return total;
    };
    struct Case {
        const char* what;
        int32_t level;
        std::vector<int32_t> reached;
        int32_t roads;
        bool shown;
    } const cases[] = {
        {"one road from point 11", 3, {11}, 1, true},
        {"less than a road from point 11", 3, {11}, 0, false},
        {"one road from point 5", 3, {5}, 1, false},
        {"two roads from point 5", 3, {5}, 2, true},
        {"two roads from point 4", 3, {4}, 2, true},
        {"none of them reached", 3, {17}, 5, false},
        {"another level", 2, {11}, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen().clearLevel();
        endTick();
        std::string points = "<Points>";
        for (int32_t i = 0; i < 19; ++i)
            points += R"(<Point Pos=")" + std::to_string(60 + 36 * i) + R"(,300" Opt="0"/>)";
        points += "</Points>";
        buildLevel(levelFile(points + R"(<Buildings><Building Type="8"><Points><Point index="0"/></Points>)"
                                      R"(</Building></Buildings>)"));
        // A file of one level builds level 0: the level is told which it is.
        level().setNumber(c.level);
        for (int32_t i = 0; i < level().getPointCount(); ++i) {
            const bool reached = std::find(c.reached.begin(), c.reached.end(), i) != c.reached.end();
            level().getPoint(i).isPlayerConnected() = reached;
            if (auto* wayPoint = dynamic_cast<cWayPoint*>(level().getWayPointObject(i))) {
                wayPoint->setPlayerConnected(reached);
                wayPoint->updateView(false);
            }
        }
        sResources goods = times(c.roads);
        if (c.roads == 0) {
            goods = road;
            for (int32_t& amount : goods.amounts)
                amount = amount > 0 ? amount - 1 : 0;
        }
        for (cLevelObject* object : level().getLevelObjects())
            if (auto* start = dynamic_cast<rwtest::TestStartPoint*>(object)) {
                start->place(0, true, goods);
                start->menCreated = true;
            }
        level().updateGlobalResources(true);
        screen().show();
        screen().startPlay();

        tutorial().resetProgress();
        cTutorialManager::tSavedBlock block = tutorial().writeState();
        for (int32_t& state : block)
            state = cTutorialManager::kStateDone;
        block[43] = cTutorialManager::kStateNew;
        tutorial().readState(block);
        auto* fencePoint = dynamic_cast<cWayPoint*>(level().getWayPointObject(18));
        ASSERT_NE(fencePoint, nullptr);
        ASSERT_TRUE(fencePoint->isVisible());
        for (int frame = 0; frame < 5 && !tutorial().hasCurrentTip(); ++frame)
            tick();
        EXPECT_EQ(tutorial().hasCurrentTip(), c.shown);
        if (tutorial().hasCurrentTip()) {
            EXPECT_EQ(tutorial().getCurrentStep(), 43);
            auto* target = dynamic_cast<cWayPoint*>(tutorial().getCurrentTipTarget());
            ASSERT_NE(target, nullptr);
            EXPECT_EQ(target->getPointIndex(), 18) << "the way point of the fence";
            letTipAppear();
            pressOk();
            tick();
        }
    }
}

} // namespace
