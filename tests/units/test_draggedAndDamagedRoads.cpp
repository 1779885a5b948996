// The road dragged from a point, laid again from its ends at every refresh
// where the scrolled map shows them, and the road bed the player repairs by
// pointing: hovering shows a one-segment plan whose work point is the
// reached end, a click orders it when the level can pay, and a bed at an
// enemy's fence, catapult or bunker offers nothing.
//
// The level: five points in a row (x 100 to 500, y 200), 0 - 1 the
// player's road and the rest road beds; the start point on 0. A segment
// costs 10 money.
#include "engine/ui/liveViews.h"
#include "engine/ui/progressFloat.h"
#include "engine/ui/textLine.h"
#include "engine/ui/viewManager.h"
#include "game/level/interfaceSeam.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/storage.h"
#include "game/level/transactionManager.h"
#include "game/level/tutorialGate.h"
#include "game/screen/tacticMap.h"
#include "game/units/damagedRoad.h"
#include "game/units/draggedRoad.h"
#include "game/units/roadPlan.h"
#include "game/widgets/flyingNumber.h"
#include "tests/support/levelFixture.h"
#include "tests/support/quietControlPanel.h"
#include "tests/support/recordingGoal.h"
#include "tests/support/testStorage.h"
#include "tests/units/roadMakers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace rwtest;

// The list is a static inside the function, so it outlives the goals that write to it. It is
// shared by the tests of this program, which is why SetUp clears it.
tJournal& journal()
{
    static tJournal lines;
    return lines;
}

// The two makers stand in for the real road goals, so the roads can order work without a man
// carrying it out. The last argument, 2 here and 1 for a build, is what builds() tells them apart
// by.
iGoal* makeDelivery(cTransRoad*)
{
    return new RecordingGoal(journal(), "delivery", -1, 2);
}

iGoal* makeBuild(int32_t point, cTransRoad*)
{
    return new RecordingGoal(journal(), "build at " + std::to_string(point), -1, 1);
}

// Keeps each price the level reports as lacking, in the order of the calls, so a test can check
// both how often it was reported and for how much.
class RoadLackPanel final : public QuietControlPanel {
public:
    void showLack(const sResources& price, int32_t) override { lacks.push_back(price); }
    std::vector<sResources> lacks;
};

// Records what the tutorial is asked for and otherwise stays out of the way: each target is
// allowed, so it never holds back a click on a bed.
class StepTutorial final : public iTutorialManager {
public:
    void tryStep(const sTutorialRequest& request) override
    {
        const int32_t step = ::stepId(request.step);
        const eTipKind kind = request.kind;
        steps.emplace_back(step, kind);
        // The dragging state is read during the call, because a later look from the test could not
        // tell what it was at that moment. The member starts as true, so a false in the test
        // proves that the call came. The screen has to be set first, or false is recorded without
        // looking.
        draggingWhenAsked = screen && screen->isDragging();
    }
    bool isAllowedTarget(const Engine::cView*) const override { return true; }
    bool isCurrentTipTarget(const Engine::cView*) const override { return false; }
    Engine::cView* getCurrentTipTarget() const override { return nullptr; }
    void closeCurrentTip() override {}
    bool isEnabled() const override { return true; }
    void setEnabled(bool) override {}

    std::vector<std::pair<int32_t, eTipKind>> steps;
    const cTacticMap* screen = nullptr;
    bool draggingWhenAsked = true;
};

// Builds a small level from text with real roads and recording goals. Tests set which points are
// reached, refresh a bed with updateView and look at its state, or drive it with the mouse
// helpers, each of which runs the ticks it needs.
class RoadWorkTest : public TacticMapTest {
protected:
    void SetUp() override
    {
        TacticMapTest::SetUp();
        installLevelMakers();
        installStorageMakers();
        // The settings are written before the level is built, so that they are there when its
        // roads are made. The expected numbers of the tests come from here: 10 money a segment,
        // tiles 20 long and 10 wide, and an alpha of 0.5.
        writeLayout(R"(road_building_speed="40")", R"(<RoadCost Money="10"/>)");
        writeFile(dataDir() / "GameLogic/Target.xml", "<Target><TargetButton/><AttackIcon/></Target>");
        writeFile(dataDir() / "GameLogic/Road.xml",
                  R"(<Road alfa_param="0.5" disabled_color="FF0000FF"><TileTemplate size="20,10"/></Road>)");
        writeFile(dataDir() / "GameLogic/DamagedRoad.xml", R"(<DamagedRoad><TileTemplate size="20,10"/></DamagedRoad>)");
        writeFile(dataDir() / "Effects/FlyingNumber.xml", R"(<FlyingNumber deep="40" fly_up_time="5"><Number deep="41"/>)"
                                                                 R"(<Icons><Kind deep="41"/></Icons></FlyingNumber>)");
        useRealRoads();
        // The makers are set for the whole program and not for this fixture alone, so TearDown has
        // to set them back to null.
        setRoadGoalMakers(makeDelivery, makeBuild);
        journal().clear();
        // The builder reports a bad level by throwing a string. Caught here, its text becomes the
        // failure message.
        try {
            buildLevel(levelFile(levelLines(), "1600,600"));
        } catch (const std::string& error) {
            FAIL() << error;
        }
        // The level makes the start point itself, from the building in its text, so it has to be
        // looked for by its type.
        for (cLevelObject* object : level().getLevelObjects())
            if (auto* found = dynamic_cast<TestStartPoint*>(object))
                start = found;
        ASSERT_NE(start, nullptr);
        // With 100 money the level can pay for ten segments, so a plan is affordable unless a test
        // lowers the stock.
        start->place(0, true, goods(100, 0, 0, 0, 0));
        level().getPoint(0).object = start;
        // The start point has just been put on point 0, so the connections are worked out again.
        // This is what makes point 1 count as reached over the player's road.
        level().updateConnections(false);
    }

    // Five points in a row, 0 - 1 the player's road and the rest beds; the
    // start point on 0.
    virtual std::string levelLines() const
    {
        // Called from SetUp and not from a constructor, so a derived fixture's own points and arcs
        // are used when it overrides this.
        std::string text = "<Points>";
        for (int i = 0; i < 5; ++i)
            text += R"(<Point Pos=")" + std::to_string(100 + 100 * i) + R"(,200"/>)";
        return text + R"(</Points><Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type="0"/>)"
                      R"(<Arc p1="2" p2="3" Type="0"/><Arc p1="3" p2="4" Type="0"/></Arcs>)"
                      R"(<Buildings><Building Type="8"><Points><Point index="0"/></Points></Building></Buildings>)";
    }

    void TearDown() override
    {
        // SetUp can fail before the engine runs, and then there is no screen to clear. Otherwise
        // the level goes first, while the goal makers are still set.
        if (engineStarted()) {
            screen().clearLevel();
            endTick();
        }
        setRoadGoalMakers(nullptr, nullptr);
        TacticMapTest::TearDown();
    }

    // There must be a bed between the two points, since the result is dereferenced unchecked. The
    // same holds for the arc read by arc().
    cDamagedRoad& bed(int32_t a, int32_t b) { return *dynamic_cast<cDamagedRoad*>(level().getDamagedRoadBetween(a, b)); }
    int32_t arc(int32_t a, int32_t b) { return level().getPoint(a).findArc(b)->type; }
    void setArc(int32_t a, int32_t b, eArcType type)
    {
        // Each of the two points keeps its own record of the arc. Setting only one would leave the
        // road with a different type depending on the end it is asked from.
        level().getPoint(a).setArcType(b, static_cast<int32_t>(type));
        level().getPoint(b).setArcType(a, static_cast<int32_t>(type));
    }
    void reach(std::initializer_list<int32_t> points)
    {
        // Every point is written, so those not listed lose their connection and nothing stays over
        // from an earlier case. A bed takes note only when it is refreshed, so the tests call
        // updateView after this.
        for (int32_t i = 0; i < level().getPointCount(); ++i)
            level().getPoint(i).setPlayerConnected(std::find(points.begin(), points.end(), i) != points.end());
    }
    // The points of the queued build goals.
    std::vector<int32_t> builds()
    {
        std::vector<int32_t> points;
        for (const iGoal* goal : level().getTransactionManager()->getGoals())
            if (goal->getType() == 1)
                points.push_back(goal->getDstPoint());
        return points;
    }
    void playing()
    {
        screen().show();
        screen().startPlay();
        // The pointer is parked far below the row of roads and a tick is run, so no bed is hovered
        // when the test begins.
        moveMouse(700, 550);
        tick();
    }
    void moveTo(float x, float y)
    {
        moveMouse(static_cast<int>(x), static_cast<int>(y));
        tick();
    }
    void clickAt(float x, float y)
    {
        // Move, press and release each get a tick of their own, so the hover is handled before the
        // press. A test that wants both in one tick has to send them itself.
        moveTo(x, y);
        mouseDown();
        tick();
        mouseUp();
        tick();
    }

    // The numbers flying up that a frame draws now.
    static std::vector<cFlyingNumber*> drawnNumbers()
    {
        std::vector<cFlyingNumber*> numbers;
        // The engine's list is read anew at each call and hidden numbers are left out. The
        // pointers are good only for as long as those views live, so the tests ask again instead
        // of keeping the list.
        for (const Engine::cView* view : Engine::liveViewsNow()) {
            auto* number = dynamic_cast<cFlyingNumber*>(const_cast<Engine::cView*>(view));
            if (number && number->isVisible())
                numbers.push_back(number);
        }
        return numbers;
    }

    TestStartPoint* start = nullptr;
};

TEST_F(RoadWorkTest, TheDraggedRoadRunsFromItsPointToThePointerAndIsLaidAgainAtEveryRefresh)
{
    auto* road = dynamic_cast<cDraggedRoad*>(createLevelObject(static_cast<int32_t>(eLevelObjectType::DraggedRoad), &screen()));
    ASSERT_NE(road, nullptr);
    EXPECT_FALSE(road->isVisible());
    // Without a source point there is no line to lay tiles along, and the refresh must cope with
    // that and lay none.
    road->updateView(false);
    EXPECT_TRUE(road->getTiles().empty()) << "no start point yet";

    // A negative step raises the offset, so the map now shows each point 100 further left.
    screen().scroll(-100);
    ASSERT_FLOAT_EQ(screen().getScrollOffset(), 100.0f);
    road->setSrcPoint(1, -1);
    EXPECT_EQ(road->getP1(), 1);
    // The start is kept in level coordinates: point 1 is at 200 there, although the screen now
    // shows it at 100.
    EXPECT_FLOAT_EQ(road->getStartPosition().x, 200.0f);
    // The end is given as the pointer sees it, and the scroll offset is added: 160 on the screen
    // is 260 on the level.
    road->setEndPosition({160.0f, 280.0f});
    EXPECT_FLOAT_EQ(road->getEndPosition().x, 260.0f) << "on the level under the pointer";
    road->show();
    // From (200,200) to (260,280) is 60 across and 80 down, so the length is 100 and takes five
    // tiles.
    road->updateView(false);
    // 100 long: five tiles of 20, the first at the start as the map shows it.
    const std::vector<Engine::cProgressFloat*> first = road->getTiles();
    ASSERT_EQ(first.size(), 5u);
    const Vector2 firstCentre = first.front()->getPosition();
    // The first tile's centre lies half a tile, 10, along the direction (0.6, 0.8), which gives 6
    // and 8. It is added to the start as drawn, 200 less the scroll of 100.
    EXPECT_NEAR(firstCentre.x, 100.0f + 6.0f, 0.01f);
    EXPECT_NEAR(firstCentre.y, 200.0f + 8.0f, 0.01f);
    EXPECT_FLOAT_EQ(first.front()->getColor().a, 0.5f) << "as faint as alfa_param";

    // The next refresh clears every tile and lays new ones, also when the
    // map has scrolled on meanwhile.
    screen().scroll(-50);
    // The end was stored as a place on the level, so the same pointer position has to be set again
    // after the scroll. It now means 160 + 150 = 310.
    road->setEndPosition({160.0f, 280.0f});
    road->updateView(false);
    const std::vector<Engine::cProgressFloat*> second = road->getTiles();
    ASSERT_FALSE(second.empty());
    // The old tiles are only compared by address here and never followed, since the refresh has
    // already cleared them from the road.
    for (Engine::cProgressFloat* tile : second)
        EXPECT_EQ(std::find(first.begin(), first.end(), tile), first.end());
    // The start is now drawn at 50 and the road runs 110 across and 80 down, about 136 long. Half
    // a tile along it adds about 8.09 to x.
    EXPECT_NEAR(second.front()->getPosition().x, 50.0f + (310.0f - 200.0f) / std::hypot(110.0f, 80.0f) * 10.0f, 0.01f);

    // Passing true hides the road. The tiles are a separate matter, which is why clearTiles is
    // called and checked on its own.
    road->updateView(true);
    EXPECT_FALSE(road->isVisible());
    road->clearTiles();
    EXPECT_TRUE(road->getTiles().empty());
    // The destruction is only queued here and is carried out when the tick ends.
    Engine::cViewManager::queueDestroy(road, "");
    endTick();
}

TEST_F(RoadWorkTest, APlannedSegmentIsDrawnAsFaintAsItsSettingsSay)
{
    // A plan has one segment for each pair of neighbouring points, so two points give exactly one.
    cRoadPlan plan({1, 2}, level().getRoadCost(), 40.0f);
    ASSERT_EQ(plan.getSegments().size(), 1u);
    DXColor color;
    plan.getSegments()[0]->getColor(color);
    EXPECT_FLOAT_EQ(color.a, 0.5f);
    // The colour for a road that cannot be paid has an alpha of FF in the settings, but alfa_param
    // still decides the alpha. So blue comes out as 1 while alpha stays at 0.5.
    plan.setAffordable(false);
    plan.getSegments()[0]->getColor(color);
    EXPECT_FLOAT_EQ(color.b, 1.0f) << "the colour of a road the level cannot pay";
    EXPECT_FLOAT_EQ(color.a, 0.5f);
    // Segments can outlive their plan, as they do after an order, so the plan has to be told to
    // take them away.
    plan.destroyRoads();
    endTick();
}

// Connection, enabling and the offer of a plan are checked apart, because they do not go together:
// a bed between unreached points is disabled but would still make a plan if it were entered.
TEST_F(RoadWorkTest, ABedIsReachableFromExactlyOneReachedEndOrFromBothWhileItIsBare)
{
    struct Case {
        const char* what;
        std::initializer_list<int32_t> reached;
        eArcType arc;
        const char* blocker;  // "", "fence", "catapult", "bunker"
        bool connected;
        bool enabled;
        bool plan;  // whether the hover offers a road
    };
    // Points 0 and 1 are reached in each case and the bed tested is 2 - 3, so the cases differ in
    // which of its ends are added, in its arc and in what stands at point 3.
    const Case cases[] = {
        // Disabled, it takes no pointer; a hover would offer the road from
        // the end a road reaches first.
        {"neither end reached", {0, 1}, eArcType::DamagedRoad, "", false, false, true},
        {"the near end reached", {0, 1, 2}, eArcType::DamagedRoad, "", true, true, true},
        {"the far end reached", {0, 1, 3}, eArcType::DamagedRoad, "", true, true, true},
        {"both ends reached over a bare bed", {0, 1, 2, 3}, eArcType::DamagedRoad, "", true, true, true},
        {"both ends reached while it is built", {0, 1, 2, 3}, eArcType::RoadInConstruction, "", false, false, true},
        {"one end reached while it is built", {0, 1, 2}, eArcType::RoadInConstruction, "", true, false, true},
        // Held by the raiders: disabled, and no plan even when entered.
        {"an enemy fence at an end", {0, 1, 2}, eArcType::DamagedRoad, "fence", false, false, false},
        {"an enemy catapult at an end", {0, 1, 2}, eArcType::DamagedRoad, "catapult", false, false, false},
        {"the bunker at an end", {0, 1, 2}, eArcType::DamagedRoad, "bunker", false, false, false},
    };
    playing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reach(c.reached);
        // Both arcs are written in each case, also when they keep their usual type, because the
        // cases share one level and would inherit the changes of the one before.
        setArc(2, 3, c.arc);
        // The fence is put on the neighbouring arc 3 - 4 and not on the bed itself. It must block
        // all the same, because it touches the bed's end at point 3.
        setArc(3, 4, std::string(c.blocker) == "fence" ? eArcType::EnemyFence : eArcType::DamagedRoad);
        cLevelObject* blocker = nullptr;
        if (std::string(c.blocker) == "catapult")
            blocker = new TestLevelObject<eLevelObjectType::EnemyCatapult>(&screen());
        if (std::string(c.blocker) == "bunker")
            blocker = new TestLevelObject<eLevelObjectType::Bunker>(&screen());
        level().getPoint(3).object = blocker;
        cDamagedRoad& road = bed(2, 3);
        road.updateView(false);
        EXPECT_EQ(road.isPlayerConnected(), c.connected);
        EXPECT_EQ(road.isEnabled(), c.enabled);
        EXPECT_EQ(road.isBlocked(), std::string(c.blocker) != "");
        // The hover is called directly and so gets past the disabled state. That is how the table
        // can tell a bed which is merely disabled from one which is blocked and makes no plan.
        road.onMouseEnter();
        EXPECT_EQ(road.getRepairPlan() != nullptr, c.plan) << "a blocked bed offers no plan";
        road.onMouseLeave();
        level().getPoint(3).object = nullptr;
        // The point has let go of the blocker just before, so the level no longer leads to it when
        // the end of the tick destroys it.
        if (blocker)
            Engine::cViewManager::queueDestroy(blocker, "");
        endTick();
    }
}

// The segment's second point is its work point, and it has to be the end that a road already
// reaches. With 2 reached the segment runs from 3 to 2, with 3 reached from 2 to 3.
TEST_F(RoadWorkTest, TheRepairSegmentIsWorkedFromTheReachedEnd)
{
    struct Case {
        const char* what;
        std::initializer_list<int32_t> reached;
        int32_t from;
        int32_t workPoint;
    };
    const Case cases[] = {
        {"the smaller end reached", {0, 1, 2}, 3, 2},
        {"the larger end reached", {0, 1, 3}, 2, 3},
    };
    playing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reach(c.reached);
        cDamagedRoad& road = bed(2, 3);
        road.updateView(false);
        road.onMouseEnter();
        ASSERT_NE(road.getRepairPlan(), nullptr);
        ASSERT_EQ(road.getRepairPlan()->getSegments().size(), 1u);
        EXPECT_EQ(road.getRepairPlan()->getSegments()[0]->getP1(), c.from);
        EXPECT_EQ(road.getRepairPlan()->getSegments()[0]->getP2(), c.workPoint);
        sTipInfo info;
        road.getPriceInfo(info);
        EXPECT_EQ(info.m_amounts, goods(10, 0, 0, 0, 0));
        EXPECT_TRUE(info.m_compareWithLevel);
        road.onMouseLeave();
        EXPECT_EQ(road.getRepairPlan(), nullptr);
        // The same info object is passed in again on purpose: without a plan the bed must
        // overwrite the earlier price tip with a blank text and switch the comparison off.
        road.getPriceInfo(info);
        EXPECT_FALSE(info.m_compareWithLevel);
        EXPECT_EQ(info.m_text, L" ");
        endTick();
        // Leaving only queues the segment for destruction, so this can be checked only after
        // endTick has run.
        EXPECT_TRUE(registered<cTransRoad>().empty()) << "leaving before the click takes the shown segment away";
    }
}

TEST_F(RoadWorkTest, AClickRepairsTheBedThroughAOneSegmentPlanThatOutlivesTheHover)
{
    playing();
    cDamagedRoad& road = bed(1, 2);
    ASSERT_TRUE(road.isEnabled());
    // Over the middle of the bed: the plan shows, affordable.
    moveTo(250.0f, 200.0f);
    ASSERT_NE(road.getRepairPlan(), nullptr);
    // The segment is fetched before the click, because the bed gives up its plan with the order
    // and this would then be the only way left to it.
    cTransRoad* segment = road.getRepairPlan()->getSegments()[0];
    EXPECT_TRUE(segment->isAffordable());
    EXPECT_TRUE(segment->isVisible());

    clickAt(250.0f, 200.0f);
    EXPECT_TRUE(road.isRepairStarted());
    EXPECT_EQ(road.getRepairPlan(), nullptr) << "the segment lives on without the plan";
    EXPECT_EQ(arc(1, 2), static_cast<int32_t>(eArcType::RoadInConstruction));
    EXPECT_EQ(builds(), std::vector<int32_t>{1}) << "worked from the reached end";
    EXPECT_FALSE(road.isClickable());
    EXPECT_FALSE(road.isEnabled()) << "disabled while its segment is built";
    // Ordering sets the price aside in the start point at once, before any worker has come.
    EXPECT_EQ(start->getLocked(), goods(10, 0, 0, 0, 0));
    // What the repair takes flies up from the middle of the bed.
    std::vector<std::wstring> spent;
    // The number is a child of the segment and not of the bed, so it is looked for among the
    // segment's children.
    for (const auto& [serial, child] : segment->getChildren())
        if (auto* number = dynamic_cast<cFlyingNumber*>(child))
            spent.push_back(number->getText().getString());
    EXPECT_EQ(spent, std::vector<std::wstring>{L"-10"});

    // Leaving after the click keeps the work.
    moveTo(700.0f, 550.0f);
    endTick();
    ASSERT_EQ(registered<cTransRoad>().size(), 1u);

    // The segment is cancelled: the bed can be repaired again.
    segment->finishUpgrade();
    endTick();
    EXPECT_EQ(arc(1, 2), 0);
    road.updateView(false);
    EXPECT_FALSE(road.isRepairStarted());
    EXPECT_TRUE(road.isClickable());
    EXPECT_TRUE(road.isEnabled());

    // Built: a road joins the points and lies over the bed, which is still
    // drawn under it but takes no clicks.
    moveTo(250.0f, 200.0f);
    clickAt(250.0f, 200.0f);
    // The first segment is gone after the tick above, so the only one registered is the one this
    // click ordered.
    ASSERT_EQ(registered<cTransRoad>().size(), 1u);
    cTransRoad* again = registered<cTransRoad>().front();
    // The whole price of 10 is brought in one go, and only then does the worker arrive. With
    // everything paid, his arrival finishes the road and the arc becomes 1.
    again->addDelivered(0, 10);
    again->onWorkerArrived();
    endTick();
    EXPECT_EQ(arc(1, 2), 1);
    // The arc has changed, so the connections are worked out again. With both ends reached over a
    // finished road, the bed has nothing left to offer.
    level().updateConnections(false);
    EXPECT_TRUE(road.isVisible());
    EXPECT_FALSE(road.isEnabled());
}

TEST_F(RoadWorkTest, APressThatComesWithTheMoveOntoABedOrdersARepairShownAliveWithItsNumberOnItsPlate)
{
    playing();
    // The start point off the left of the screen; the bed 1 - 2 lies at
    // x 50 to 150.
    screen().scroll(-150);
    ASSERT_FLOAT_EQ(screen().getScrollOffset(), 150.0f);
    cDamagedRoad& road = bed(1, 2);
    ASSERT_EQ(road.getRepairPlan(), nullptr);

    // The pointer lands on the bed and presses within one tick: the press
    // is read before any hover.
    moveMouse(100, 200);
    // There is no tick between the move and the press, so the bed has no plan yet when it is
    // pressed and must make one for the order itself.
    mouseDown();
    tick();
    mouseUp();
    tick();
    ASSERT_TRUE(road.isRepairStarted());
    ASSERT_EQ(registered<cTransRoad>().size(), 1u);
    const cTransRoad* segment = registered<cTransRoad>().front();
    EXPECT_TRUE(segment->isVisible());
    EXPECT_TRUE(segment->isEnabled()) << "a road being built lives like one the hover showed";

    ASSERT_EQ(drawnNumbers().size(), 1u);
    const Vector2 first = drawnNumbers()[0]->getPosition();
    EXPECT_EQ(drawnNumbers()[0]->getText().getString(), L"-10");
    // The middle of the bed is at 250 on the level and is shown at 250 - 150 = 100, and the number
    // stands 1 to the right of it. A number that ignored the scroll would be at about 251.
    EXPECT_NEAR(first.x, 101.0f, 0.01f) << "beside the middle of the bed where the screen shows it";
    // What has the greater depth is drawn on top here, so both text and icon need more than the
    // plate or it would cover them.
    EXPECT_GT(drawnNumbers()[0]->getText().getDeep(), drawnNumbers()[0]->getDeep()) << "the text lies on its plate";
    EXPECT_GT(drawnNumbers()[0]->getIcon().getDeep(), drawnNumbers()[0]->getDeep()) << "the icon lies on its plate";

    EXPECT_EQ(arc(1, 2), static_cast<int32_t>(eArcType::RoadInConstruction));
}

TEST_F(RoadWorkTest, ABedTheLevelCannotRepairShowsTheLackAndTheTutorialPointsTheWay)
{
    start->setCargo(5, 0, 0, 0, 0);
    // The price is compared with the level's total and not with the start point's own stock, so
    // the total has to follow the change to 5 before the hover.
    level().updateGlobalResources(true);
    RoadLackPanel panel;
    StepTutorial tutorial;
    // Set before the click, since the tutorial looks at the screen's dragging state at the moment
    // it is asked.
    tutorial.screen = &screen();
    playing();
    cDamagedRoad& road = bed(1, 2);
    moveTo(250.0f, 200.0f);
    ASSERT_NE(road.getRepairPlan(), nullptr);
    EXPECT_FALSE(road.getRepairPlan()->getSegments()[0]->isAffordable()) << "5 money against one road price of 10";

    clickAt(250.0f, 200.0f);
    ASSERT_EQ(panel.lacks.size(), 1u);
    // The panel is given the full 10 and not the missing 5.
    EXPECT_EQ(panel.lacks[0], goods(10, 0, 0, 0, 0)) << "the plan's whole price";
    ASSERT_EQ(tutorial.steps.size(), 1u);
    EXPECT_EQ(tutorial.steps[0], std::make_pair(19, eTipKind::Arrow));
    EXPECT_FALSE(tutorial.draggingWhenAsked);
    EXPECT_FALSE(road.isRepairStarted());
    EXPECT_TRUE(builds().empty());
    EXPECT_EQ(arc(1, 2), 0);
    // A refused order keeps the plan, so the player still sees what he pointed at. Neither a goal
    // nor a change to the arc may be left behind.
    EXPECT_NE(road.getRepairPlan(), nullptr) << "still shown under the pointer";
}

// Beds that leave point 1 (400, 300) in every direction, each 200 long:
// along the row and the column both ways, on both diagonals both ways, and
// a shallow and a steep one. Point 1 is reached by the player's road from
// the start point, which stands apart on 0.
class RoadBedAnglesTest : public RoadWorkTest {
protected:
    struct sSpoke {
        const char* way;
        Vector2 end;
    };
    static constexpr Vector2 kCentre{400.0f, 300.0f};
    // The diagonals go 200 / sqrt(2) = 141.4214 each way. The shallow bed rises at 20 degrees,
    // 187.9385 across and 68.4041 up, and the steep one has the two lengths swapped, which is 70
    // degrees.
    static constexpr sSpoke kSpokes[] = {
        {"east", {600.0f, 300.0f}},
        {"west", {200.0f, 300.0f}},
        {"north", {400.0f, 100.0f}},
        {"south", {400.0f, 500.0f}},
        {"north-east", {541.4214f, 158.5786f}},
        {"south-west", {258.5786f, 441.4214f}},
        {"south-east", {541.4214f, 441.4214f}},
        {"north-west", {258.5786f, 158.5786f}},
        {"shallow", {587.9385f, 231.5959f}},
        {"steep", {468.4040f, 112.0615f}},
    };

    std::string levelLines() const override
    {
        std::string text = R"(<Points><Point Pos="100,100"/><Point Pos="400,300"/>)";
        for (const sSpoke& spoke : kSpokes)
            text += "<Point Pos=\"" + std::to_string(spoke.end.x) + "," + std::to_string(spoke.end.y) + "\"/>";
        text += R"(</Points><Arcs><Arc p1="0" p2="1" Type="1"/>)";
        // Points 0 and 1 come first in the list, so the spoke at index i ends on point i + 2. The
        // test uses the same shift to find its beds.
        for (std::size_t i = 0; i < std::size(kSpokes); ++i)
            text += R"(<Arc p1="1" p2=")" + std::to_string(i + 2) + R"(" Type="0"/>)";
        return text + R"(</Arcs><Buildings><Building Type="8"><Points><Point index="0"/></Points></Building></Buildings>)";
    }
};

// Wherever a bed runs and however far the map has scrolled, the pointer is
// on the bed exactly where its tiles are drawn: across the whole width of
// the tiles (10 here), and not just beside them.
TEST_F(RoadBedAnglesTest, APointerOnTheDrawnBedIsOnItAtEveryAngleAndScroll)
{
    struct sAcross {
        float offset;
        bool on;
    };
    // The tiles reach 5 to each side of the middle line, so 4 must hit and 7 must miss. The exact
    // edge is left out, where rounding would decide.
    const sAcross across[] = {{0.0f, true}, {4.0f, true}, {-4.0f, true}, {7.0f, false}, {-7.0f, false}, {30.0f, false}};
    playing();
    for (const float scroll : {0.0f, 150.0f}) {
        // scroll() takes a step and not a target, so the step is worked out from the present
        // offset: nothing in the first round, -150 in the second.
        screen().scroll(-(scroll - screen().getScrollOffset()));
        ASSERT_FLOAT_EQ(screen().getScrollOffset(), scroll);
        for (std::size_t i = 0; i < std::size(kSpokes); ++i) {
            const sSpoke& spoke = kSpokes[i];
            cDamagedRoad& road = bed(1, static_cast<int32_t>(i) + 2);
            ASSERT_TRUE(road.isVisible()) << spoke.way;
            ASSERT_TRUE(road.isEnabled()) << spoke.way << ": one end is reached";
            const Vector2 along{spoke.end.x - kCentre.x, spoke.end.y - kCentre.y};
            const float length = std::hypot(along.x, along.y);
            // This is the direction along the bed turned by a right angle and brought to length 1,
            // so an offset counts as true distance from the middle line. For the east bed it is
            // (0, 1).
            const Vector2 side{-along.y / length, along.x / length};
            // Clear of the seams between tiles, where two rounded edges meet.
            for (const float part : {0.33f, 0.52f, 0.71f}) {
                for (const sAcross& a : across) {
                    // Only x is reduced by the scroll, since the map moves sideways. On the east
                    // bed at 0.33 with an offset of 4 this gives (466, 304), or (316, 304) after
                    // scrolling 150.
                    const Vector2 at{kCentre.x + along.x * part + side.x * a.offset - scroll,
                                     kCentre.y + along.y * part + side.y * a.offset};
                    const std::string where = std::string(spoke.way) + " at " + std::to_string(part) + ", "
                                              + std::to_string(a.offset) + " aside, scrolled "
                                              + std::to_string(scroll);
                    bool drawn = false;
                    for (const Engine::cProgressFloat* tile : road.getTiles())
                        drawn = drawn || tile->isPointInside(at);
                    EXPECT_EQ(drawn, a.on) << where << ": the tiles";
                    // The tiles are asked one by one above and the bed as a whole here. Checking
                    // both against the same table keeps what the player can hit equal to what is
                    // drawn.
                    EXPECT_EQ(road.hitTest(at), a.on) << where;
                }
            }
            // The player's pointer: the repair plan shows on the bed and
            // goes just beside it.
            const Vector2 middle{kCentre.x + along.x * 0.5f - scroll, kCentre.y + along.y * 0.5f};
            auto pointAt = [&](float aside) {
                // The mouse moves in whole pixels, so each coordinate can be off by half a pixel.
                // The offsets 3 and 8 keep enough distance from the edge at 5 for this not to
                // matter.
                moveMouse(static_cast<int>(std::lround(middle.x + side.x * aside)),
                          static_cast<int>(std::lround(middle.y + side.y * aside)));
                tick();
            };
            pointAt(3.0f);
            EXPECT_NE(road.getRepairPlan(), nullptr) << spoke.way << ", scrolled " << scroll;
            // Moving off also leaves the pointer beside the bed, so this bed's plan is gone before
            // the next one is tried.
            pointAt(8.0f);
            EXPECT_EQ(road.getRepairPlan(), nullptr) << spoke.way << ", scrolled " << scroll;
            endTick();
        }
    }
}

} // namespace
