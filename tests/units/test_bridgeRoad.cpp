// Bridge roads between isles: where the pieces of a broken, a built and a
// too short bridge stand; the plan that gathers the broken bridges joined
// through shared points without touching the level's path search; an order
// placed from the second end when only that one is reached; an order the
// level cannot pay that changes nothing; damage and the enemy's bridges;
// and workers who build a bridge so that the player's land reaches across
// the water.
#include "engine/core/xml.h"
#include "game/common/gameStrings.h"
#include "game/level/buildingsSeam.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/interfaceSeam.h"
#include "game/level/progressFloatExt.h"
#include "game/level/transactionManager.h"
#include "game/units/bridgeRoadPlan.h"
#include "game/units/enemyBridgeRoad.h"
#include "game/units/friendMan.h"
#include "game/units/loadGoal.h"
#include "game/units/playerBridgeRoad.h"
#include "game/units/unitKinds.h"
#include "game/widgets/flyingNumber.h"
#include "game/widgets/tipInfo.h"
#include "tests/support/quietControlPanel.h"
#include "tests/support/recordingTutorial.h"
#include "tests/support/testStorage.h"
#include "tests/support/thrownText.h"
#include "tests/units/bridgeRoadSettings.h"
#include "tests/units/roadMakers.h"
#include "tests/units/unitsTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using rwtest::goods;
using rwtest::TestStartPoint;

constexpr float kFlat = std::numbers::pi_v<float> / 2.0f;
constexpr int32_t kBroken = static_cast<int32_t>(eArcType::PlayerBridgePlan);
constexpr int32_t kBuilt = static_cast<int32_t>(eArcType::PlayerBridge);
constexpr int32_t kEnemyBroken = static_cast<int32_t>(eArcType::EnemyBridgeOpen);
constexpr int32_t kEnemyBuilt = static_cast<int32_t>(eArcType::EnemyBridge);

// ---- The piece layout alone ------------------------------------------------

struct LayoutRow {
    const char* name;
    Vector2 a, b;
    float tile, left, right;
    bool laid;
    int32_t count;
    float leftX, rightX;
    std::vector<float> middleX;
};

TEST(BridgeLayout, PiecesStandByTheTable)
{
    // Laid flat (pitch 90 degrees) a width is its own screen length.
    const std::vector<LayoutRow> rows = {
        {"a built bridge: six tiles centred between its end pieces", {100, 200}, {300, 200}, 24, 28, 28, true, 6,
         114, 286, {140, 164, 188, 212, 236, 260}},
        {"a broken bridge with damaged length 0: its pieces on the ends of the gap", {100, 200}, {300, 200}, 24, 0, 0,
         true, 8, 104, 296, {116, 140, 164, 188, 212, 236, 260, 284}},
        {"a broken bridge with damaged length 28: spaced as the built one", {100, 200}, {300, 200}, 24, 28, 28, true, 6,
         114, 286, {140, 164, 188, 212, 236, 260}},
        {"an arc shorter than its end pieces: a negative count, no tile, the ends overlap", {100, 200}, {140, 200}, 24,
         28, 28, true, -1, 118, 146, {}},
        {"a tile of no width: no middle row", {100, 200}, {300, 200}, 0, 28, 28, true, 0, 186, 214, {}},
        {"both ends at one place: nothing", {100, 200}, {100, 200}, 24, 28, 28, false, 0, 0, 0, {}},
    };
    for (const LayoutRow& row : rows) {
        const sBridgeLayout layout = layoutBridgePieces(row.a, row.b, kFlat, row.tile, row.left, row.right);
        EXPECT_EQ(layout.laid, row.laid) << row.name;
        if (!row.laid)
            continue;
        EXPECT_EQ(layout.count, row.count) << row.name;
        EXPECT_NEAR(layout.left.x, row.leftX, 0.01f) << row.name;
        EXPECT_NEAR(layout.right.x, row.rightX, 0.01f) << row.name;
        EXPECT_NEAR(layout.left.y, 200.0f, 0.01f) << row.name;
        ASSERT_EQ(layout.middle.size(), row.middleX.size()) << row.name;
        for (std::size_t i = 0; i < row.middleX.size(); ++i)
            EXPECT_NEAR(layout.middle[i].x, row.middleX[i], 0.01f) << row.name << " tile " << i;
    }
}

TEST(BridgeLayout, ATileOfAlmostNoWidthMakesARowOfAtMostAFewThousandTiles)
{
    // 200 units of tiles a thousandth wide would be 144,000 of them.
    const sBridgeLayout layout = layoutBridgePieces({100, 200}, {300, 200}, kFlat, 0.001f, 28, 28);
    EXPECT_EQ(layout.count, 4096);
    EXPECT_EQ(layout.middle.size(), 4096u);
}

TEST(BridgeLayout, AnUprightBridgeLaysItsPiecesAlongItsArc)
{
    const sBridgeLayout layout = layoutBridgePieces({50, 100}, {50, 310}, kFlat, 24, 28, 28);
    EXPECT_EQ(layout.count, 6);
    EXPECT_NEAR(layout.left.x, 50.0f, 0.01f);
    EXPECT_NEAR(layout.left.y, 119.0f, 0.01f);
    EXPECT_NEAR(layout.right.y, 291.0f, 0.01f);
    EXPECT_NEAR(layout.right.x, 50.0f, 0.01f);
}

// ---- Bridges on a level ------------------------------------------------------

class LackPanel final : public rwtest::QuietControlPanel {
public:
    void showLack(const sResources& price, int32_t men) override
    {
        lacks.push_back(price);
        menAsked.push_back(men);
    }
    std::vector<sResources> lacks;
    std::vector<int32_t> menAsked;
};

class BridgeRoadTest : public rwtest::UnitsTest {
protected:
    void SetUp() override
    {
        UnitsTest::SetUp();
        rwtest::installStorageMakers();
        writeFile(dataDir() / "GameLogic/PlayerBridgeRoad.xml", rwtest::playerBridgeRoadSettings());
        writeFile(dataDir() / "GameLogic/EnemyBridgeRoad.xml", rwtest::enemyBridgeRoadSettings());
        writeFile(dataDir() / "Effects/FlyingNumber.xml", "<FlyingNumber/>");
        writeFile(dataDir() / "Effects/UpAvailEffect.xml", "<UpAvailEffect/>");
        writeFile(dataDir() / "Effects/MakeUpgradeEffect.xml", "<MakeUpgradeEffect/>");
        writeFile(dataDir() / "GameLogic/Road.xml", R"(<Road><TileTemplate size="20,10"/></Road>)");
    }

    void TearDown() override
    {
        UnitsTest::TearDown();
    }

    // Points in a row 200 apart at y 200, arcs as given; with a start point
    // on point 0 holding `stock` when asked.
    void buildRow(int points, const std::vector<std::array<int, 3>>& arcs, bool withStart = false,
                  const sResources& stock = {}, const std::string& size = "1200,600")
    {
        std::vector<Vector2> at;
        for (int i = 0; i < points; ++i)
            at.push_back({100.0f + 200.0f * static_cast<float>(i), 200.0f});
        build(at, arcs, withStart ? R"(<Buildings><Building Type="8"><Points><Point index="0"/></Points></Building>)"
                                    R"(</Buildings>)"
                                  : "",
              size);
        if (!withStart)
            return;
        for (cLevelObject* object : level().getLevelObjects())
            if (auto* found = dynamic_cast<TestStartPoint*>(object))
                start = found;
        ASSERT_NE(start, nullptr);
        start->place(0, true, stock);
        // Its caravan has come: the level counts the men on it.
        start->menCreated = true;
        level().getPoint(0).object = start;
        level().updateConnections(false);
        level().onBarriersChanged();
    }

    cPlayerBridgeRoad* bridge(int32_t a, int32_t b) { return dynamic_cast<cPlayerBridgeRoad*>(cBridgeRoad::find(a, b, false)); }
    int32_t arc(int32_t a, int32_t b) { return level().getPoint(a).findArc(b)->type; }
    std::vector<iGoal*> goals()
    {
        const auto& queued = level().getTransactionManager()->getGoals();
        return {queued.begin(), queued.end()};
    }

    bool runUntil(const std::function<bool()>& condition, int frames = 3000)
    {
        for (int i = 0; i < frames; ++i) {
            if (condition())
                return true;
            frame();
        }
        return condition();
    }

    int flyingNumbers(const cBridgeRoad& road) const
    {
        int n = 0;
        for (const auto& [serial, child] : road.getChildren())
            n += dynamic_cast<const cFlyingNumber*>(child) ? 1 : 0;
        return n;
    }

    TestStartPoint* start = nullptr;
};

TEST_F(BridgeRoadTest, TheLevelMakesBridgesOfTheirArcsAndLaysThePiecesOfTheirLevel)
{
    buildRow(4, {{0, 1, kBroken}, {1, 2, kBuilt}, {2, 3, kEnemyBroken}});
    cPlayerBridgeRoad* broken = bridge(0, 1);
    cPlayerBridgeRoad* built = bridge(1, 2);
    auto* enemy = dynamic_cast<cEnemyBridgeRoad*>(cBridgeRoad::find(2, 3, true));
    ASSERT_NE(broken, nullptr);
    ASSERT_NE(built, nullptr);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(broken->getPoint1(), 1) << "the larger point id first";
    EXPECT_EQ(broken->getLevel(), 0);
    EXPECT_EQ(built->getLevel(), 1);
    level().onBarriersChanged();

    // Broken: the two damaged pieces only, on the ends of the gap (the
    // damaged length is 0), from point 1 at x 300 to point 0 at x 100.
    ASSERT_EQ(broken->getTiles().size(), 2u);
    EXPECT_NEAR(broken->getTiles()[0]->getPosition().x, 104.0f + 192.0f, 0.01f);
    EXPECT_NEAR(broken->getTiles()[1]->getPosition().x, 104.0f, 0.01f);
    EXPECT_TRUE(broken->isVisible());
    // Built: the end pieces and six tiles between them.
    ASSERT_EQ(built->getTiles().size(), 8u);
    EXPECT_NEAR(built->getTiles().front()->getPosition().x, 286.0f + 200.0f, 0.01f);
    EXPECT_NEAR(built->getTiles().back()->getPosition().x, 114.0f + 200.0f, 0.01f);
    EXPECT_FALSE(built->getTiles()[1]->getFlag()) << "a middle tile never reacts";
    // The end pieces take the arc's angle, as the bridge's own view; the
    // middle tiles keep their own and carry the yaw alone.
    const float yaw = std::numbers::pi_v<float>;  // atan2(2 x 0, -1)
    for (size_t i = 0; i < built->getTiles().size(); ++i) {
        const auto* tile = built->getTiles()[i];
        const bool end = i == 0 || i + 1 == built->getTiles().size();
        EXPECT_FLOAT_EQ(tile->getAngle(), end ? built->getAngle() : 0.0f) << "piece " << i;
        EXPECT_FLOAT_EQ(tile->getYaw(), yaw) << "piece " << i;
    }
    EXPECT_FLOAT_EQ(built->getAngle(), 360.0f) << "from point 2 to point 1, turned by 180";
    EXPECT_EQ(enemy->getTiles().size(), 2u);

    // Laid again with the map scrolled: the pieces stand where the map
    // shows the points.
    screen().scroll(-30);
    ASSERT_EQ(screen().getScrollOffset(), 30.0f);
    EXPECT_NEAR(built->getTiles().back()->getPosition().x, 114.0f + 200.0f - 30.0f, 0.01f) << "scrolled with the map";
    built->setTilesBuilt(false);
    built->updateView(false);
    ASSERT_EQ(built->getTiles().size(), 8u);
    EXPECT_NEAR(built->getTiles().back()->getPosition().x, 114.0f + 200.0f - 30.0f, 0.01f);
}

TEST_F(BridgeRoadTest, ABridgeWithoutTwoDistinctEndsIsHidden)
{
    buildRow(2, {{0, 1, kBroken}});
    cPlayerBridgeRoad* road = bridge(0, 1);
    ASSERT_NE(road, nullptr);
    for (const auto& [p1, p2] : {std::pair{-1, 0}, {1, -1}, {1, 1}}) {
        road->setPoints(p1, p2);
        road->layBridgeTiles();
        EXPECT_FALSE(road->isVisible()) << p1 << "-" << p2;
    }
}

TEST_F(BridgeRoadTest, APlanGathersTheBrokenBridgesJoinedThroughSharedPointsAndLeavesThePathSearch)
{
    // 0 -10- 1 -10- 2 -11- 3 -10- 4: a built bridge ends a group.
    buildRow(5, {{0, 1, kBroken}, {1, 2, kBroken}, {2, 3, kBuilt}, {3, 4, kBroken}});
    level().resetPathSearch(3);
    std::vector<int32_t> parents;
    for (int32_t i = 0; i < level().getPointCount(); ++i)
        parents.push_back(level().getPoint(i).parent);

    const cBridgeRoadPlan plan(*bridge(0, 1));
    ASSERT_EQ(plan.getSegments().size(), 2u);
    EXPECT_EQ(plan.getSegments()[0], bridge(0, 1));
    EXPECT_EQ(plan.getSegments()[1], bridge(1, 2));
    EXPECT_EQ(plan.getPoints(), (std::set<int32_t>{0, 1, 2}));
    // Gathered from the middle bridge the group is the same.
    const cBridgeRoadPlan fromMiddle(*bridge(1, 2));
    EXPECT_EQ(fromMiddle.getPoints(), (std::set<int32_t>{0, 1, 2}));
    const cBridgeRoadPlan alone(*bridge(3, 4));
    ASSERT_EQ(alone.getSegments().size(), 1u);
    EXPECT_EQ(alone.getPoints(), (std::set<int32_t>{3, 4}));

    for (int32_t i = 0; i < level().getPointCount(); ++i)
        EXPECT_EQ(level().getPoint(i).parent, parents[static_cast<std::size_t>(i)]) << "point " << i;

    // A free end finds a player bridge, never an enemy one.
    EXPECT_EQ(cBridgeRoad::find(4, -1, false), bridge(3, 4));
    EXPECT_EQ(cBridgeRoad::find(4, -1, true), nullptr);
}

TEST_F(BridgeRoadTest, AnOrderIsPlacedFromTheSecondEndWhenOnlyThatOneIsReached)
{
    // The start point on 0, a road to 1, the broken bridge 1 - 2: its point
    // 1 (2) lies across the water.
    buildRow(3, {{0, 1, 1}, {1, 2, kBroken}}, true, goods(100, 0, 10, 0, 4));
    cPlayerBridgeRoad* road = bridge(1, 2);
    ASSERT_NE(road, nullptr);
    road->setPlanPrice(goods(0, 0, 5, 0, 0));
    EXPECT_EQ(road->getUpgradePrice(), goods(0, 0, 5, 0, 0)) << "the plan's price";
    road->onDelivered(goods(0, 0, 2, 0, 1));
    EXPECT_EQ(road->getUpgradePrice(), goods(0, 0, 2, 0, 1)) << "the arc's price, given through the delivery slot";
    ASSERT_EQ(road->getPoint1(), 2);
    EXPECT_FALSE(level().getPoint(2).playerConnected);
    EXPECT_EQ(road->getPoint(), 1);

    cBridgeRoadPlan& plan = road->makePlan();
    ASSERT_TRUE(plan.build());
    const std::vector<iGoal*> queued = goals();
    int deliveries = 0;
    int builders = 0;
    for (iGoal* goal : queued) {
        EXPECT_EQ(goal->getDstPoint(), 1);
        deliveries += goal->getType() == static_cast<int32_t>(eGoalType::DeliveryBridge) ? 1 : 0;
        builders += goal->getType() == static_cast<int32_t>(eGoalType::BuildBridgeRoad) ? 1 : 0;
    }
    EXPECT_EQ(deliveries, 3) << "one item a delivery";
    EXPECT_EQ(builders, 2) << "MenAmount builders";
    EXPECT_EQ(start->getLocked(), goods(0, 0, 2, 0, 1));
    EXPECT_TRUE(road->isDelivering());
    EXPECT_TRUE(road->getUpgradeTick()->isVisible());
    // The wood's number over the bridge, the iron's 50 to its left.
    std::vector<float> offsets;
    for (const auto& [serial, child] : road->getChildren())
        if (const auto* number = dynamic_cast<const cFlyingNumber*>(child))
            offsets.push_back(number->getPosition().x - road->getPosition().x);
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_NEAR(offsets[0], 0.0f, 0.01f);
    EXPECT_NEAR(offsets[1], -50.0f, 0.01f);
    // Busy now: a second click orders nothing more.
    EXPECT_FALSE(plan.build());
    EXPECT_EQ(goals().size(), queued.size());
}

TEST_F(BridgeRoadTest, TwoBrokenBridgesAreOrderedThroughTheFirstAndBuiltTogether)
{
    // The camp on 0, a road to 1, then the bridges 1 - 2 and 2 - 3.
    buildRow(4, {{0, 1, 1}, {1, 2, kBroken}, {2, 3, kBroken}}, true, goods(100, 0, 10, 0, 0));
    cPlayerBridgeRoad* first = bridge(1, 2);
    cPlayerBridgeRoad* second = bridge(2, 3);
    first->onDelivered(goods(0, 0, 1, 0, 0));
    second->onDelivered(goods(0, 0, 1, 0, 0));
    // Gathered from the first bridge's point 1 (2) over its arcs in order:
    // 1 - 2 is found first.
    cBridgeRoadPlan& plan = first->makePlan();
    ASSERT_EQ(plan.getSegments().size(), 2u);
    cPlayerBridgeRoad* ordered = plan.getSegments().front();
    cPlayerBridgeRoad* other = plan.getSegments().back();
    EXPECT_EQ(ordered, first);
    EXPECT_EQ(other, second);
    ASSERT_TRUE(plan.build());
    EXPECT_FALSE(ordered->isIdle());
    EXPECT_TRUE(other->isIdle()) << "only the first found is ordered";
    const std::size_t queued = goals().size();
    EXPECT_FALSE(other->makePlan().build()) << "its plan holds the busy one";
    EXPECT_EQ(goals().size(), queued);

    ordered->setUpgrading();
    ordered->onWorkerArrived();
    EXPECT_EQ(arc(1, 2), kBroken) << "one of two builders";
    ordered->onWorkerArrived();
    EXPECT_EQ(arc(1, 2), kBuilt);
    EXPECT_EQ(arc(2, 3), kBuilt);
    EXPECT_EQ(first->getLevel(), 1);
    EXPECT_EQ(second->getLevel(), 1);
    EXPECT_TRUE(ordered->isIdle());
    EXPECT_TRUE(level().getPoint(3).playerConnected);
}

TEST_F(BridgeRoadTest, AnOrderWithNoReachedEndMakesNothing)
{
    buildRow(3, {{0, 1, 1}, {1, 2, kBroken}}, true, goods(100, 0, 10, 0, 0));
    // Moved to stand at the unreached point 2 alone.
    cPlayerBridgeRoad* road = bridge(1, 2);
    road->setPoints(2, 2);
    EXPECT_EQ(road->getPoint(), -1);
    EXPECT_FALSE(road->createUpgradeGoals());
    EXPECT_FALSE(road->canUpgrade());
    EXPECT_TRUE(goals().empty());
}

TEST_F(BridgeRoadTest, AnOrderTheLevelCannotPayChangesNothingAndShowsTheLack)
{
    LackPanel panel;
    buildRow(3, {{0, 1, 1}, {1, 2, kBroken}}, true, goods(100, 0, 3, 0, 0));
    cPlayerBridgeRoad* road = bridge(1, 2);
    road->onDelivered(goods(10, 0, 5, 0, 0));
    man(1);
    man(1);
    road->updateView(false);
    ASSERT_NE(road->getPlan(), nullptr);

    EXPECT_EQ(rwtest::thrownText([&] { road->getPlan()->build(); }), cPlayerBridgeRoad::kNotEnoughResources);
    road->onMouseDown();
    EXPECT_TRUE(goals().empty());
    EXPECT_EQ(start->getCargo(), goods(100, 0, 3, 0, 0));
    EXPECT_EQ(start->getLocked(), goods(0, 0, 0, 0, 0));
    EXPECT_TRUE(road->isIdle());
    EXPECT_FALSE(road->getUpgradeTick()->isVisible());
    EXPECT_EQ(flyingNumbers(*road), 0);
    ASSERT_EQ(panel.lacks.size(), 1u);
    EXPECT_EQ(panel.lacks[0], goods(0, 0, 2, 0, 0));
    EXPECT_EQ(panel.menAsked[0], 2);
}

// A click on a broken bridge whose ends no road reaches yet orders
// nothing and asks the tutorial for nothing; once the road is there the
// click orders the bridge.
TEST_F(BridgeRoadTest, AClickOnABridgeNoRoadReachesOrdersNothingAndAsksNoTip)
{
    rwtest::RecordingTutorial tutorial;
    // The camp on 0, a road to 1, the broken bridge 1 - 2 at the road's
    // end and the broken bridge 3 - 4 that no road reaches.
    buildRow(5, {{0, 1, 1}, {1, 2, kBroken}, {3, 4, kBroken}}, true, goods(100, 0, 10, 0, 0), "1400,600");
    cPlayerBridgeRoad* far = bridge(3, 4);
    cPlayerBridgeRoad* near = bridge(1, 2);
    ASSERT_NE(far, nullptr);
    ASSERT_NE(near, nullptr);
    far->setPrice(goods(0, 0, 1, 0, 0));
    near->setPrice(goods(0, 0, 1, 0, 0));
    EXPECT_EQ(far->getUpgradePrice(), goods(0, 0, 1, 0, 0));
    man(1);
    man(1);
    far->updateView(false);
    near->updateView(false);

    far->onMouseDown();
    EXPECT_TRUE(tutorial.requests.empty());
    EXPECT_TRUE(goals().empty());
    EXPECT_TRUE(far->isIdle());

    // The bridge at the road's end is ordered by its click, without a tip.
    near->onMouseDown();
    EXPECT_TRUE(tutorial.requests.empty());
    EXPECT_FALSE(goals().empty());
    EXPECT_FALSE(near->isIdle());
}

// A way point that holds a road plan of a set price.
class PlanningWayPoint : public rwtest::CircleWayPoint, public iRoadPlanner {
public:
    explicit PlanningWayPoint(Engine::cView* parent) : CircleWayPoint(parent) {}
    bool startRoadPlan(int32_t) override { return true; }
    void hideRoadCursor() override {}
    bool getRoadPlanPrice(sResources& price) const override
    {
        price = m_planPrice;
        return true;
    }

    sResources m_planPrice = goods(20, 0, 0, 0, 0);
};

// The tips speak the game's words: a broken bridge offers to "Build" at
// its price, a built one that the player's land does not reach shows the
// price of the "Road" to it.
TEST_F(BridgeRoadTest, TheTipsShowTheGamesWordsNotTheirKeys)
{
    writeFile(dataDir() / "GameStrings.xml",
              R"(<GameStrings><Strings><String id="build" value="Build"/><String id="road" value="Road"/>)"
              R"(</Strings></GameStrings>)");
    writeFile(dataDir() / "YesNoStrings.xml", "<YesNoStrings><Strings/></YesNoStrings>");
    setLevelObjectMaker(eLevelObjectType::WayPoint, [](Engine::cView* parent) -> cLevelObject* {
        return new Engine::cStorage<PlanningWayPoint, 0>(parent);
    });
    buildRow(4, {{0, 1, 1}, {1, 2, kBroken}, {2, 3, kBuilt}}, true, goods(100, 0, 10, 0, 0));
    cGameStrings strings;
    cPlayerBridgeRoad* broken = bridge(1, 2);
    broken->updateView(false);
    sTipInfo cargo;
    broken->getCargoInfo(cargo);
    EXPECT_EQ(cargo.m_text, L"Build");

    cPlayerBridgeRoad* built = bridge(2, 3);
    ASSERT_FALSE(built->isPlayerConnected());
    sTipInfo price;
    built->getPriceInfo(price);
    EXPECT_EQ(price.m_text, L"Road");
    EXPECT_EQ(price.m_amounts, goods(20, 0, 0, 0, 0));
}

// Every road on the way to a built bridge is ordered already, so the plan
// to it costs nothing more: the bridge's panel still names the road, over
// its empty price.
TEST_F(BridgeRoadTest, ABuiltBridgeWhoseRoadIsOrderedStillNamesTheRoad)
{
    writeFile(dataDir() / "GameStrings.xml",
              R"(<GameStrings><Strings><String id="road" value="Road"/></Strings></GameStrings>)");
    writeFile(dataDir() / "YesNoStrings.xml", "<YesNoStrings><Strings/></YesNoStrings>");
    setLevelObjectMaker(eLevelObjectType::WayPoint, [](Engine::cView* parent) -> cLevelObject* {
        return new Engine::cStorage<PlanningWayPoint, 0>(parent);
    });
    buildRow(4, {{0, 1, 1}, {1, 2, kBroken}, {2, 3, kBuilt}}, true, goods(100, 0, 10, 0, 0));
    for (cLevelObject* object : level().getLevelObjects())
        if (auto* wayPoint = dynamic_cast<PlanningWayPoint*>(object))
            wayPoint->m_planPrice = sResources{};
    cGameStrings strings;
    cPlayerBridgeRoad* built = bridge(2, 3);
    ASSERT_FALSE(built->isPlayerConnected());
    sTipInfo price;
    built->getPriceInfo(price);
    EXPECT_EQ(price.m_text, L"Road");
    EXPECT_TRUE(price.m_compareWithLevel);
    EXPECT_EQ(price.m_amounts, sResources{});
}

// A built bridge idle at its level, and a broken one while it is ordered
// or built, say nothing of their own: the record's text is blank, whatever
// it held, and the rest of the record stays.
TEST_F(BridgeRoadTest, ABuiltBridgesRecordTextIsBlankAndSoIsABridgesAtWork)
{
    struct Case {
        const char* what;
        eUpgradeState state;
    } const cases[] = {
        {"built and idle", eUpgradeState::Idle},
        {"broken, its price on its way", eUpgradeState::Delivering},
        {"broken, its men at work", eUpgradeState::Upgrading},
    };
    // A built bridge 1 - 2 and a broken one 3 - 4.
    buildRow(5, {{0, 1, 1}, {1, 2, kBuilt}, {3, 4, kBroken}}, true, goods(100, 0, 10, 0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cPlayerBridgeRoad* road = c.state == eUpgradeState::Idle ? bridge(1, 2) : bridge(3, 4);
        ASSERT_NE(road, nullptr);
        road->updateView(false);
        if (c.state == eUpgradeState::Delivering)
            road->setDelivering();
        if (c.state == eUpgradeState::Upgrading)
            road->setUpgrading();
        ASSERT_TRUE(road->isVisible());
        ASSERT_EQ(road->isIdle(), c.state == eUpgradeState::Idle);
        sTipInfo cargo;
        cargo.m_text = L"stale";
        cargo.m_amounts = goods(1, 2, 3, 4, 5);
        cargo.m_extraAmount = 7;
        road->getCargoInfo(cargo);
        EXPECT_EQ(cargo.m_text, L" ");
        EXPECT_EQ(cargo.m_amounts, goods(1, 2, 3, 4, 5));
        EXPECT_EQ(cargo.m_extraAmount, 7);
    }
}

// Half a bridge leads nowhere: with an end that is no point of the level it
// is not reached, though the roads reach its other end.
TEST_F(BridgeRoadTest, ABridgeWithAnEndOffTheLevelIsNotReached)
{
    buildRow(3, {{0, 1, 1}, {1, 2, kBroken}}, true, goods(100, 0, 10, 0, 0));
    cPlayerBridgeRoad* road = bridge(1, 2);
    ASSERT_NE(road, nullptr);
    ASSERT_TRUE(level().getPoint(1).playerConnected);
    EXPECT_TRUE(road->isPlayerConnected());
    for (const std::array<int32_t, 2> ends : {std::array<int32_t, 2>{1, -1}, std::array<int32_t, 2>{-1, 1},
                                              std::array<int32_t, 2>{1, 3}}) {
        SCOPED_TRACE(std::to_string(ends[0]) + " - " + std::to_string(ends[1]));
        road->setPoints(ends[0], ends[1]);
        EXPECT_FALSE(road->isPlayerConnected());
    }
    road->setPoints(1, 2);
}

// A bridge whose two ends are one point sets the arc between its ends, the
// arc from that point to itself, as any bridge does.
TEST_F(BridgeRoadTest, ABridgeOnOnePointSetsTheArcOfItsEnds)
{
    buildRow(3, {{1, 2, kEnemyBroken}});
    level().getPoint(1).addArc(1, kEnemyBroken, 0.0f, sResources{});
    auto* enemy = dynamic_cast<cEnemyBridgeRoad*>(cBridgeRoad::find(1, 2, true));
    ASSERT_NE(enemy, nullptr);
    enemy->setPoints(1, 1);
    enemy->onWorkerArrived();
    EXPECT_EQ(enemy->getLevel(), 1);
    EXPECT_EQ(arc(1, 1), kEnemyBuilt);
    EXPECT_EQ(arc(1, 2), kEnemyBroken) << "an arc of other ends";
}

// While a road is dragged over a bridge road of the player's, the road goes
// out of sight under it and the way point at the bridge's first end plans
// the road from the dragged road's start.
// A bridge whose price only a man already carrying goods can bring (the
// storages reached hold none) is ordered as upgrading at once: his goods
// come to it, and no storage delivery holds the builders back.
TEST_F(BridgeRoadTest, ABridgeWhoseGoodsComeOnlyFromALoadingManStartsAsUpgrading)
{
    using tPort = rwtest::TestStorage<eLevelObjectType::Port>;
    setLevelObjectMaker(eLevelObjectType::Port, rwtest::makeStorage<tPort>);
    // The camp on 0, a warehouse on 1, a port on 2 with one wood, and the
    // broken bridge from 2 to 3.
    build({{100, 200}, {300, 200}, {500, 200}, {700, 200}}, {{0, 1, 1}, {1, 2, 1}, {2, 3, kBroken}},
          R"(<Buildings><Building Type="8"/><Building Type="9"/><Building Type="16"/></Buildings>)", "1200,600");
    tPort* port = nullptr;
    rwtest::tWarehouse* warehouse = nullptr;
    for (cLevelObject* object : level().getLevelObjects()) {
        if (auto* found = dynamic_cast<TestStartPoint*>(object))
            start = found;
        if (auto* found = dynamic_cast<tPort*>(object))
            port = found;
        if (auto* found = dynamic_cast<rwtest::tWarehouse*>(object))
            warehouse = found;
    }
    ASSERT_TRUE(start && port && warehouse);
    start->place(0, true, goods(100, 0, 0, 0, 0));
    start->menCreated = true;
    level().getPoint(0).object = start;
    warehouse->place(1, true, goods(0, 0, 0, 0, 0));
    level().getPoint(1).object = warehouse;
    port->place(2, true, goods(0, 0, 1, 0, 0));
    level().getPoint(2).object = port;
    level().updateConnections(false);
    level().setTasksProcessDelay(0.0f);

    cFriendMan& m = man(0);
    auto* load = new cLoadGoal(2, static_cast<int32_t>(eCargoType::Wood));
    load->setTransactionId(31);
    level().getTransactionManager()->addGoal(load);
    ASSERT_TRUE(runUntil([&] { return m.getGlobalGoal() == load && !load->isGoingToSrc(); })) << "he carries the wood";
    ASSERT_EQ(m.getCargo().get(eCargoType::Wood), 1);

    cPlayerBridgeRoad* road = bridge(2, 3);
    ASSERT_NE(road, nullptr);
    road->onDelivered(goods(0, 0, 1, 0, 0));
    ASSERT_TRUE(road->createUpgradeGoals());
    EXPECT_TRUE(road->isUpgrading()) << "waiting for a delivery no storage makes";
    EXPECT_FALSE(road->isDelivering());
}

TEST_F(BridgeRoadTest, AHitBridgeBreaksAndAnEnemyBridgeIsBuiltByItsWorker)
{
    buildRow(4, {{0, 1, kBuilt}, {2, 3, kEnemyBroken}});
    cPlayerBridgeRoad* road = bridge(0, 1);
    level().onBarriersChanged();
    ASSERT_EQ(road->getTiles().size(), 8u);
    road->setDelivering();
    EXPECT_FALSE(road->damage(1)) << "busy";
    EXPECT_EQ(arc(0, 1), kBuilt);
    road->setIdle();
    road->destroy();
    EXPECT_EQ(road->getLevel(), 0);
    EXPECT_EQ(arc(0, 1), kBroken);
    EXPECT_EQ(arc(1, 0), kBroken);
    EXPECT_EQ(road->getTiles().size(), 2u) << "laid again as broken";
    EXPECT_FALSE(road->isInDamageArea(road->getTargetPosition(false), 50.0f)) << "nothing left to hit";

    auto* enemy = dynamic_cast<cEnemyBridgeRoad*>(cBridgeRoad::find(3, 2, true));
    ASSERT_NE(enemy, nullptr);
    EXPECT_TRUE(enemy->isHostile());
    EXPECT_TRUE(enemy->canUpgrade());
    enemy->onWorkerArrived();
    EXPECT_EQ(enemy->getLevel(), 1);
    EXPECT_EQ(arc(2, 3), kEnemyBuilt);
    EXPECT_EQ(enemy->getTiles().size(), 8u);
    EXPECT_FALSE(enemy->canUpgrade());
    EXPECT_TRUE(enemy->isInDamageArea(enemy->getTargetPosition(false), 10.0f));
    enemy->destroy();
    EXPECT_EQ(arc(3, 2), kEnemyBroken);
    EXPECT_EQ(enemy->getLevel(), 0);
}

TEST_F(BridgeRoadTest, WorkersBuildABridgeAndThePlayersLandReachesAcrossTheWater)
{
    // The camp on 0, a road to the shore at 1, the strait to 2 and a road
    // on the far isle to 3.
    buildRow(4, {{0, 1, 1}, {1, 2, kBroken}, {2, 3, 1}}, true, goods(100, 0, 10, 0, 0));
    level().setTasksProcessDelay(0.0f);
    cPlayerBridgeRoad* road = bridge(1, 2);
    road->onDelivered(goods(0, 0, 2, 0, 0));
    man(1);
    man(1);
    level().onBarriersChanged();
    ASSERT_TRUE(road->isClickable()) << "reached, affordable, enough men";
    EXPECT_FALSE(level().getPoint(2).playerConnected);
    EXPECT_FALSE(level().getPoint(3).playerConnected);

    road->onMouseDown();
    ASSERT_FALSE(goals().empty());
    ASSERT_TRUE(runUntil([&] { return arc(1, 2) == kBuilt; }));
    EXPECT_EQ(arc(2, 1), kBuilt);
    EXPECT_EQ(road->getLevel(), 1);
    EXPECT_TRUE(road->isIdle());
    EXPECT_EQ(start->getCargo(), goods(100, 0, 8, 0, 0));
    EXPECT_TRUE(level().getPoint(2).playerConnected) << "the connection map crosses the water";
    EXPECT_TRUE(level().getPoint(3).playerConnected);
    frame();
    EXPECT_EQ(road->getTiles().size(), 8u) << "a built bridge over 200 units";
    EXPECT_FALSE(road->getUpgradeTick()->isVisible());
    EXPECT_FALSE(road->isClickable());
}

// The planks between a bridge's end pieces stand square, so they join only
// where the arc runs across the screen: every bridge arc of the campaign
// does, within a few degrees either way round.
TEST(BridgeRoadData, EveryBridgeArcOfTheCampaignRunsAcrossTheScreen)
{
    std::ifstream file(std::string(RW_GAME_DATA) + "/LevelMap.lvl", std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string text = bytes.str();
    ASSERT_FALSE(text.empty()) << "no level file in " << RW_GAME_DATA;

    const std::regex levelPattern(R"re(<Level[ >][\s\S]*?</Level>)re");
    const std::regex pointPattern(R"re(<Point Pos="(-?[0-9.]+),(-?[0-9.]+)")re");
    const std::regex arcPattern(R"re(<Arc p1="([0-9]+)" p2="([0-9]+)" Type="([0-9]+)")re");
    int levelNumber = 0;
    int bridges = 0;
    for (auto level = std::sregex_iterator(text.begin(), text.end(), levelPattern); level != std::sregex_iterator();
         ++level, ++levelNumber) {
        const std::string body = level->str();
        std::vector<Vector2> points;
        for (auto p = std::sregex_iterator(body.begin(), body.end(), pointPattern); p != std::sregex_iterator(); ++p)
            points.push_back(Vector2{std::stof((*p)[1]), std::stof((*p)[2])});
        for (auto a = std::sregex_iterator(body.begin(), body.end(), arcPattern); a != std::sregex_iterator(); ++a) {
            const int32_t type = std::stoi((*a)[3]);
            if (type < kBroken || type > kEnemyBuilt)
                continue;
            const size_t p1 = std::stoul((*a)[1]);
            const size_t p2 = std::stoul((*a)[2]);
            ASSERT_LT(std::max(p1, p2), points.size()) << "level " << levelNumber;
            const float dx = std::fabs(points[p2].x - points[p1].x);
            const float dy = std::fabs(points[p2].y - points[p1].y);
            EXPECT_LE(std::atan2(dy, dx), 5.0f * std::numbers::pi_v<float> / 180.0f)
                << "level " << levelNumber << ", the bridge from point " << p1 << " to point " << p2;
            ++bridges;
        }
    }
    EXPECT_GT(bridges, 0) << "the campaign crosses water";
}

} // namespace
