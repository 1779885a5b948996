// Fences on the real level screen: the tiles of planned and built fences,
// with towers at free ends and room for gates inside a line; the growth
// while men build; a whole line ordered by one click and built at once;
// a built fence hit back to planned; an enemy fence that cuts the player's
// roads; a road dragged over a fence or a bridge road.
#include "game/common/gameStrings.h"
#include "game/level/fenceGates.h"
#include "game/level/interfaceSeam.h"
#include "game/level/transactionManager.h"
#include "game/screen/roadGesture.h"
#include "game/units/buildFenceGoal.h"
#include "game/units/enemyFence.h"
#include "game/units/fencePlan.h"
#include "game/units/manBuildFence.h"
#include "game/units/playerBridgeRoad.h"
#include "game/units/playerFence.h"
#include "game/widgets/flyingNumber.h"
#include "game/widgets/tipInfo.h"
#include "tests/support/memoryArch.h"
#include "tests/support/quietControlPanel.h"
#include "tests/support/testStorage.h"
#include "tests/units/bridgeRoadSettings.h"
#include "tests/units/friendManSupport.h"
#include "tests/units/roadMakers.h"
#include "tests/units/unitsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace rwtest;

bool sameColor(const DXColor& a, const DXColor& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// A way point that counts the fence arcs at its point as the game's way
// point does, and keeps a journal of what the fences ask of its gates.
class GateWayPoint : public CircleWayPoint, public iFenceGates {
public:
    explicit GateWayPoint(Engine::cView* parent) : CircleWayPoint(parent) {}

    int32_t getFenceArcCount() const override
    {
        int32_t n = 0;
        for (const auto& [other, arc] : activeLevel()->getPoint(getPointIndex()).arcs)
            n += arc.type >= 3 && arc.type <= 6 ? 1 : 0;
        return n;
    }
    void setFenced(bool on) override
    {
        fenced = on;
        journal.push_back(on ? "fenced" : "unfenced");
    }
    void startGatesBuilding(float time) override { journal.push_back("gates " + std::to_string(time)); }
    void updateGatesBuilding(float) override { ++gateUpdates; }

    bool fenced = false;
    int gateUpdates = 0;
};

class FenceLackPanel final : public QuietControlPanel {
public:
    void showLack(const sResources& price, int32_t) override { lacks.push_back(price); }
    std::vector<sResources> lacks;
};

class FenceTest : public UnitsTest {
protected:
    void SetUp() override
    {
        UnitsTest::SetUp();
        installStorageMakers();
        setLevelObjectMaker(eLevelObjectType::WayPoint, makeGateWayPoint);
        const std::string fence =
            R"( disabled_color="FF808080" default_building_time="1">)"
            R"(<Upgrades><Upgrade UpgradeTime="2" MenAmount="2"/><Upgrade/></Upgrades>)"
            R"(<TileFencePlace size="20,10" color="FF00FF00"/><TileFence size="20,30"/><FenceTower size="16,40"/>)";
        writeFile(dataDir() / "GameLogic/PlayerFence.xml", "<PlayerFence" + fence + "<UpgradeTick/></PlayerFence>");
        writeFile(dataDir() / "GameLogic/EnemyFence.xml", "<EnemyFence" + fence + "</EnemyFence>");
        writeFile(dataDir() / "Effects/BuildFenceEffect.xml", "<BuildFenceEffect/>");
        writeFile(dataDir() / "Effects/UpAvailEffect.xml", "<UpAvailEffect/>");
        writeFile(dataDir() / "Effects/FlyingNumber.xml", "<FlyingNumber/>");
    }

    static cLevelObject* makeGateWayPoint(Engine::cView* parent)
    {
        return new Engine::cStorage<GateWayPoint, 0>(parent);
    }

    struct sArc {
        int a;
        int b;
        int type;
        std::string price = "";
    };

    // Points at the positions and the arcs; with `start`, the start point
    // on point 0 holding the goods.
    void buildWith(const std::vector<Vector2>& points, const std::vector<sArc>& arcs, bool start = false,
                   const sResources& stock = sResources{})
    {
        std::string text = "<Points>";
        for (const Vector2& p : points)
            text += R"(<Point Pos=")" + std::to_string(p.x) + "," + std::to_string(p.y) + R"(" Opt="0"/>)";
        text += "</Points><Arcs>";
        for (const sArc& arc : arcs)
            text += R"(<Arc p1=")" + std::to_string(arc.a) + R"(" p2=")" + std::to_string(arc.b) + R"(" Type=")"
                  + std::to_string(arc.type) + "\" " + arc.price + "/>";
        text += "</Arcs>";
        if (start)
            text += R"(<Buildings><Building Type="8"><Points><P index="0"/></Points></Building></Buildings>)";
        buildLevel(levelFile(text, "1600,600"));
        m_builtScreen = &screen();
        moveMouse(400, 300);
        if (start) {
            startPoint = standOn<TestStartPoint>(level(), 0);
            ASSERT_NE(startPoint, nullptr);
            startPoint->place(0, true, stock);
        }
        screen().startPlay();
        level().updateConnections(false);
    }

    template <class T>
    T* fenceBetween(int32_t a, int32_t b, bool enemy = false)
    {
        return dynamic_cast<T*>(level().getFenceBetween(a, b, enemy));
    }

    int32_t arc(int32_t a, int32_t b) { return level().getPoint(a).findArc(b)->type; }
    std::size_t queued() { return level().getTransactionManager()->getGoals().size(); }
    GateWayPoint* gates(int32_t point) { return dynamic_cast<GateWayPoint*>(level().getWayPointObject(point)); }

    TestStartPoint* startPoint = nullptr;
};

// ---- layout ----------------------------------------------------------------

struct sPlaceCase {
    const char* name;
    float length;
    int tiles;
    std::vector<float> centres;
};

class PlaceTileTest : public FenceTest, public ::testing::WithParamInterface<sPlaceCase> {};

TEST_P(PlaceTileTest, APlannedFenceShowsWholePlaceTilesCentredOnItsArc)
{
    const sPlaceCase& c = GetParam();
    buildWith({{100, 200}, {100 + c.length, 200}}, {{0, 1, 5}});
    auto* fence = fenceBetween<cPlayerFence>(0, 1);
    ASSERT_NE(fence, nullptr);
    fence->updateView(false);
    ASSERT_EQ(fence->getTiles().size(), static_cast<std::size_t>(c.tiles)) << c.name;
    for (int i = 0; i < c.tiles; ++i) {
        EXPECT_NEAR(fence->getTiles()[static_cast<std::size_t>(i)]->getPosition().x, c.centres[static_cast<std::size_t>(i)],
                    0.01f)
            << c.name;
        EXPECT_NEAR(fence->getTiles()[static_cast<std::size_t>(i)]->getPosition().y, 200.0f, 0.01f);
    }
    // The fence's own button spans the arc whatever the tiles.
    EXPECT_NEAR(fence->getSize().x, c.length, 0.01f);
    EXPECT_NEAR(fence->getPosition().x, 100.0f + c.length * 0.5f, 0.01f);
    EXPECT_TRUE(fence->getTilesBuilt());
    endTick();
}

INSTANTIATE_TEST_SUITE_P(Lengths, PlaceTileTest,
                         ::testing::Values(sPlaceCase{"two and a half tiles", 50.0f, 2, {135.0f, 115.0f}},
                                           sPlaceCase{"shorter than a tile", 15.0f, 0, {}},
                                           sPlaceCase{"three tiles", 60.0f, 3, {150.0f, 130.0f, 110.0f}}));

TEST_F(FenceTest, ABuiltFenceWithFreeEndsStandsBetweenTwoTowers)
{
    buildWith({{100, 200}, {200, 200}}, {{0, 1, 3}});
    auto* fence = fenceBetween<cPlayerFence>(0, 1);
    ASSERT_NE(fence, nullptr);
    fence->updateView(false);
    // Point 1 is the larger id: the towers stand at 200 and 100, then five
    // tiles of 20 fill the 100 between them.
    const std::vector<cTileButton*>& tiles = fence->getTiles();
    ASSERT_EQ(tiles.size(), 7u);
    EXPECT_NEAR(tiles[0]->getPosition().x, 200.0f, 0.01f);
    EXPECT_NEAR(tiles[1]->getPosition().x, 100.0f, 0.01f);
    EXPECT_NEAR(tiles[0]->getSize().x, 16.0f, 0.01f);
    const std::vector<float> centres{190.0f, 170.0f, 150.0f, 130.0f, 110.0f};
    for (std::size_t i = 0; i < centres.size(); ++i) {
        EXPECT_NEAR(tiles[2 + i]->getPosition().x, centres[i], 0.01f);
        EXPECT_NEAR(tiles[2 + i]->getSize().x, 20.0f, 0.01f);
        // Full height: the prototype's.
        EXPECT_FLOAT_EQ(tiles[2 + i]->getScale().y, 1.0f);
    }
    EXPECT_TRUE(fence->isVisible());
    endTick();
}

TEST_F(FenceTest, AFenceRunningStraightDownTheScreenLaysAFewTilesNotCountlessOnes)
{
    // Seen end-on, a tile projects to almost nothing along the line.
    buildWith({{100, 100}, {100, 300}}, {{0, 1, 3}});
    auto* fence = fenceBetween<cPlayerFence>(0, 1);
    ASSERT_NE(fence, nullptr);
    fence->updateView(false);
    const std::vector<cTileButton*>& tiles = fence->getTiles();
    // Two towers, and tiles at least 8 apart over the 200 between them.
    ASSERT_GT(tiles.size(), 2u);
    EXPECT_LE(tiles.size(), 2u + 200u / 8u);
    for (const cTileButton* tile : tiles) {
        EXPECT_NEAR(tile->getPosition().x, 100.0f, 0.01f);
        EXPECT_GE(tile->getPosition().y, 100.0f - 0.01f);
        EXPECT_LE(tile->getPosition().y, 300.0f + 0.01f);
    }
    endTick();
}

TEST_F(FenceTest, InsideALineTheTilesLeaveRoomForTheGates)
{
    // 0 - 1 - 2 a built line: point 1 carries its gates, 21 from its centre.
    buildWith({{100, 200}, {200, 200}, {300, 200}}, {{0, 1, 3}, {1, 2, 3}});
    auto* fence = fenceBetween<cPlayerFence>(0, 1);
    ASSERT_NE(fence, nullptr);
    fence->updateView(false);
    // A tower at the free end (point 0); the row ends 21 - 10 short of
    // point 1: 89 long, four tiles centred on 144.5.
    const std::vector<cTileButton*>& tiles = fence->getTiles();
    ASSERT_EQ(tiles.size(), 5u);
    EXPECT_NEAR(tiles[0]->getPosition().x, 100.0f, 0.01f);
    EXPECT_NEAR(tiles[0]->getSize().x, 16.0f, 0.01f);
    const std::vector<float> centres{174.5f, 154.5f, 134.5f, 114.5f};
    for (std::size_t i = 0; i < centres.size(); ++i)
        EXPECT_NEAR(tiles[1 + i]->getPosition().x, centres[i], 0.01f) << i;
    endTick();
}

TEST_F(FenceTest, AFenceWithoutTwoDistinctEndsIsHiddenAndLaysNothing)
{
    buildWith({{100, 200}, {200, 200}}, {{0, 1, 5}});
    auto* fence = fenceBetween<cPlayerFence>(0, 1);
    ASSERT_NE(fence, nullptr);
    for (const auto& [a, b] : {std::pair{1, 1}, {-1, 0}}) {
        fence->setPoints(a, b);
        fence->setTilesBuilt(false);
        fence->updateView(false);
        EXPECT_FALSE(fence->isVisible());
        EXPECT_FALSE(fence->getTilesBuilt());
    }
    endTick();
}

// A fence is reached when the roads reach either end: an end that is no
// point of the level does not keep the other from counting.
TEST_F(FenceTest, AFenceIsReachedThroughEitherEndThatIsAPoint)
{
    buildWith({{100, 200}, {200, 200}, {300, 200}}, {{0, 1, 1}, {1, 2, 3}}, true);
    auto* fence = fenceBetween<cPlayerFence>(1, 2);
    ASSERT_NE(fence, nullptr);
    ASSERT_EQ(fence->getLevel(), 1);
    ASSERT_TRUE(level().getPoint(1).playerConnected);
    ASSERT_FALSE(level().getPoint(2).playerConnected);
    struct Case {
        int32_t p1;
        int32_t p2;
        bool reached;
    } const cases[] = {{1, 2, true}, {1, -1, true}, {-1, 1, true}, {1, 7, true}, {2, -1, false}, {-1, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.p1) + " - " + std::to_string(c.p2));
        fence->setPoints(c.p1, c.p2);
        EXPECT_EQ(fence->isPlayerConnected(), c.reached);
    }
    fence->setPoints(1, 2);
    endTick();
}

// A built fence idle at its level says nothing of its own: its record's
// text is blank, whatever it held, and the rest of the record stays.
// A fence no man can reach: its builder's goal is refused and waits, and
// the fence's construction goes on as ordered.
TEST_F(FenceTest, ABuildGoalNoManReachesIsRefusedAndTheFenceStaysOrdered)
{
    buildWith({{100, 200}, {200, 200}, {400, 300}, {500, 300}}, {{0, 1, 1}, {2, 3, 5}});
    auto* fence = fenceBetween<cPlayerFence>(2, 3);
    ASSERT_NE(fence, nullptr);
    fence->setUpgrading();
    cFriendMan& m = man(0);
    auto* goal = new cBuildFenceGoal(2, fence);
    goal->setTransactionId(31);
    level().getTransactionManager()->addGoal(goal);
    for (int pass = 0; pass < 2; ++pass)
        EXPECT_FALSE(goal->assign(&m));
    EXPECT_EQ(goal->getMan(), nullptr);
    EXPECT_TRUE(fence->isUpgrading()) << "refusing does not end the fence's construction";
    EXPECT_EQ(fence->getLevel(), 0);
    EXPECT_EQ(level().getTransactionManager()->getGoals().size(), 1u) << "still offered";
    endTick();
}

TEST_F(FenceTest, ABuiltFencesRecordTextIsBlank)
{
    buildWith({{100, 200}, {200, 200}, {300, 200}}, {{0, 1, 1}, {1, 2, 3}}, true);
    auto* fence = fenceBetween<cPlayerFence>(1, 2);
    ASSERT_NE(fence, nullptr);
    fence->updateView(false);
    ASSERT_TRUE(fence->isVisible());
    ASSERT_TRUE(fence->isIdle());
    ASSERT_EQ(fence->getLevel(), 1);
    sTipInfo cargo;
    cargo.m_text = L"stale";
    cargo.m_amounts = goods(1, 2, 3, 4, 5);
    cargo.m_extraAmount = 7;
    fence->getCargoInfo(cargo);
    EXPECT_EQ(cargo.m_text, L" ");
    EXPECT_EQ(cargo.m_amounts, goods(1, 2, 3, 4, 5));
    EXPECT_EQ(cargo.m_extraAmount, 7);
    endTick();
}

// A gate way point that records the points its road plans start from.
class PlanningGateWayPoint : public GateWayPoint, public iRoadPlanner {
public:
    explicit PlanningGateWayPoint(Engine::cView* parent) : GateWayPoint(parent) {}
    bool startRoadPlan(int32_t from) override
    {
        starts.push_back(from);
        return true;
    }
    void hideRoadCursor() override {}
    bool getRoadPlanPrice(sResources&) const override { return false; }

    std::vector<int32_t> starts;
};

// A gate way point whose road plan costs 4 wood and 2 stone.
class PricedGateWayPoint : public GateWayPoint, public iRoadPlanner {
public:
    explicit PricedGateWayPoint(Engine::cView* parent) : GateWayPoint(parent) {}
    bool startRoadPlan(int32_t) override { return true; }
    void hideRoadCursor() override {}
    bool getRoadPlanPrice(sResources& price) const override
    {
        price = goods(0, 0, 4, 2, 0);
        return true;
    }
};

// A built fence the roads do not reach offers the road to it in its
// price record, unless it is reached as the line it was built with: while
// it holds that line's plan, the plan answers for it.
TEST_F(FenceTest, ABuiltFenceOffersTheRoadToItUnlessItsLinesPlanIsReached)
{
    writeFile(dataDir() / "GameStrings.xml",
              R"(<GameStrings><Strings><String id="road" value="Road"/></Strings></GameStrings>)");
    writeFile(dataDir() / "YesNoStrings.xml", "<YesNoStrings><Strings/></YesNoStrings>");
    setLevelObjectMaker(eLevelObjectType::WayPoint, [](Engine::cView* parent) -> cLevelObject* {
        return new Engine::cStorage<PricedGateWayPoint, 0>(parent);
    });
    // The road reaches 1; the line 1 - 2 - 3 is planned.
    buildWith({{100, 200}, {200, 200}, {300, 200}, {400, 200}}, {{0, 1, 1}, {1, 2, 5}, {2, 3, 5}}, true);
    cGameStrings strings;
    auto* first = fenceBetween<cPlayerFence>(1, 2);
    auto* second = fenceBetween<cPlayerFence>(2, 3);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(level().getPoint(1).playerConnected);
    ASSERT_FALSE(level().getPoint(2).playerConnected);
    ASSERT_FALSE(level().getPoint(3).playerConnected);
    // The line was built while its plan was held by the second fence.
    second->makePlan();
    ASSERT_NE(second->getPlan(), nullptr);
    first->setLevel(1);
    second->setLevel(1);
    ASSERT_TRUE(second->isPlayerConnected()) << "the line reaches the roads through its first fence";

    sTipInfo price;
    price.m_text = L"stale";
    second->getPriceInfo(price);
    EXPECT_EQ(price.m_text, L" ");
    EXPECT_EQ(price.m_amounts, sResources{});
    EXPECT_FALSE(price.m_compareWithLevel);

    // Without the plan the fence answers for its own ends.
    second->onMouseLeave();
    ASSERT_EQ(second->getPlan(), nullptr);
    ASSERT_FALSE(second->isPlayerConnected());
    second->getPriceInfo(price);
    EXPECT_EQ(price.m_text, L"Road");
    EXPECT_EQ(price.m_amounts, goods(0, 0, 4, 2, 0));
    EXPECT_TRUE(price.m_compareWithLevel);
    endTick();
}

// While a road is dragged over a fence of the player's, planned or built,
// the road goes out of sight under it and the way point at the fence's
// first end plans the road from the dragged road's start.
// A road dragged over a line, planned or built, of either kind: the line
// hides it and plans the road from the dragged road's start.
struct sDraggedOverCase {
    const char* kind;
    std::vector<Vector2> points;
    int32_t planned;
    int32_t built;
    cLineUnit* (*between)(cLevel& level, int32_t a, int32_t b);
};

class DraggedOverLineTest : public FenceTest, public ::testing::WithParamInterface<sDraggedOverCase> {};

TEST_P(DraggedOverLineTest, ARoadDraggedOverALineIsPlannedFromItsStart)
{
    const sDraggedOverCase& c = GetParam();
    writeFile(dataDir() / "GameLogic/Road.xml", R"(<Road><TileTemplate size="20,10"/></Road>)");
    writeFile(dataDir() / "GameLogic/PlayerBridgeRoad.xml", playerBridgeRoadSettings());
    writeFile(dataDir() / "GameLogic/EnemyBridgeRoad.xml", enemyBridgeRoadSettings());
    writeFile(dataDir() / "Effects/MakeUpgradeEffect.xml", "<MakeUpgradeEffect/>");
    useRealRoads();
    setLevelObjectMaker(eLevelObjectType::WayPoint, [](Engine::cView* parent) -> cLevelObject* {
        return new Engine::cStorage<PlanningGateWayPoint, 0>(parent);
    });
    // A planned line 2 - 3 and a built one 4 - 5, neither reached.
    buildWith(c.points, {{0, 1, 1}, {2, 3, c.planned}, {4, 5, c.built}}, true, goods(100, 0, 10, 0, 0));
    for (const int32_t first : {2, 4}) {
        SCOPED_TRACE(std::string(first == 2 ? "a planned " : "a built ") + c.kind);
        cLineUnit* line = c.between(level(), first, first + 1);
        ASSERT_NE(line, nullptr);
        auto* planner = dynamic_cast<PlanningGateWayPoint*>(level().getWayPointObject(line->getPoint1()));
        ASSERT_NE(planner, nullptr);
        cRoadGesture& gesture = screen().getRoadGesture();
        gesture.press(1);
        gesture.move(Vector2{500.0f, 200.0f});
        ASSERT_TRUE(gesture.isDraggingRoad());
        cLevelObject* dragged = gesture.getDraggedRoad();
        ASSERT_NE(dragged, nullptr);
        planner->starts.clear();
        line->onMouseEnter();
        EXPECT_EQ(planner->starts, std::vector<int32_t>{1}) << "planned from elsewhere than the dragged road's start";
        EXPECT_FALSE(dragged->isVisible());
        line->onMouseLeave();
        gesture.cancel();
        endTick();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DraggedOverLineTest,
    ::testing::Values(
        sDraggedOverCase{"fence",
                         {{100, 200}, {200, 200}, {300, 200}, {400, 200}, {500, 300}, {600, 300}},
                         static_cast<int32_t>(eArcType::PlayerFencePlan),
                         static_cast<int32_t>(eArcType::PlayerFence),
                         [](cLevel& level, int32_t a, int32_t b) -> cLineUnit* {
                             return dynamic_cast<cPlayerFence*>(level.getFenceBetween(a, b, false));
                         }},
        sDraggedOverCase{"bridge",
                         {{100, 200}, {300, 200}, {500, 200}, {700, 200}, {900, 200}, {1100, 200}},
                         static_cast<int32_t>(eArcType::PlayerBridgePlan),
                         static_cast<int32_t>(eArcType::PlayerBridge),
                         [](cLevel&, int32_t a, int32_t b) -> cLineUnit* {
                             return dynamic_cast<cPlayerBridgeRoad*>(cBridgeRoad::find(a, b, false));
                         }}),
    [](const ::testing::TestParamInfo<sDraggedOverCase>& info) { return std::string(info.param.kind); });

// Without the men its builders need, a planned fence cannot be ordered:
// hovering its line shows the tiles in the disabled colour, and a click
// shows what is lacking.
TEST_F(FenceTest, ALineThatCannotBeOrderedShowsDisabledTilesAndAClickShowsTheLack)
{
    FenceLackPanel panel;
    buildWith({{100, 200}, {200, 200}, {300, 200}}, {{0, 1, 1}, {1, 2, 5, R"(Wood="3")"}}, true,
              goods(0, 0, 10, 0, 0));
    auto* fence = fenceBetween<cPlayerFence>(1, 2);
    ASSERT_NE(fence, nullptr);
    fence->updateView(false);
    EXPECT_FALSE(fence->canBuild());
    EXPECT_FALSE(fence->isClickable());
    ASSERT_FALSE(fence->getTiles().empty());
    cTileButton* tile = fence->getTiles().front();
    ASSERT_NE(tile->getOnEnter(), nullptr);
    EXPECT_FALSE(sameColor(fence->getDisabledColor(), fence->getTileColor()));
    tile->getOnEnter()(tile);
    for (cTileButton* each : fence->getTiles())
        EXPECT_TRUE(sameColor(each->getColor(), fence->getDisabledColor()));
    tile->getOnLeave()(tile);
    for (cTileButton* each : fence->getTiles())
        EXPECT_TRUE(sameColor(each->getColor(), fence->getTileColor()));
    fence->onMouseDown();
    ASSERT_EQ(panel.lacks.size(), 1u);
    EXPECT_EQ(panel.lacks[0], goods(0, 0, 3, 0, 0));
    EXPECT_EQ(queued(), 0u);
    EXPECT_TRUE(fence->isIdle());
    endTick();
}

// The record is the two end points; a short one changes nothing.
TEST_F(FenceTest, AFenceSavesItsEndsAndAShortRecordLeavesThemAsTheyWere)
{
    buildWith({{100, 200}, {200, 200}, {300, 200}}, {{0, 1, 5}, {1, 2, 6}});
    auto* saved = fenceBetween<cPlayerFence>(0, 1);
    auto* other = fenceBetween<cEnemyFence>(1, 2, true);
    ASSERT_TRUE(saved && other);
    MemoryArch out(false);
    saved->save(out);
    EXPECT_EQ(out.bytes().size(), 8u);
    MemoryArch in(true, out.bytes());
    other->restore(in);
    EXPECT_EQ(other->getPoint1(), 1);
    EXPECT_EQ(other->getPoint2(), 0);
    MemoryArch cut(true, out.bytes().substr(0, 6));
    EXPECT_THROW(saved->restore(cut), std::string);
    EXPECT_EQ(saved->getPoint1(), 1);
    EXPECT_EQ(saved->getPoint2(), 0);
    endTick();
}

// ---- growth ----------------------------------------------------------------

TEST_F(FenceTest, TheTilesRiseOverTheBuildingTimeAndTheGatesWithThem)
{
    buildWith({{100, 200}, {200, 200}}, {{0, 1, 5}});
    auto* fence = fenceBetween<cPlayerFence>(0, 1);
    ASSERT_NE(fence, nullptr);
    fence->startBuilding(2.0f);
    EXPECT_TRUE(fence->isBuilding());
    ASSERT_FALSE(fence->getTiles().empty());
    for (cTileButton* tile : fence->getTiles())
        EXPECT_FLOAT_EQ(tile->getScale().y, 0.0f);
    for (const int point : {0, 1}) {
        EXPECT_TRUE(gates(point)->fenced);
        EXPECT_EQ(gates(point)->journal, (std::vector<std::string>{"gates 2.000000", "fenced"}));
    }
    fence->updateBuilding(0.5f);
    fence->updateBuilding(0.5f);
    for (cTileButton* tile : fence->getTiles())
        EXPECT_FLOAT_EQ(tile->getScale().y, 0.5f);
    EXPECT_EQ(gates(0)->gateUpdates, 2);
    // While it grows a view update leaves the tiles as they are.
    const std::size_t count = fence->getTiles().size();
    fence->updateView(false);
    EXPECT_EQ(fence->getTiles().size(), count);
    EXPECT_FLOAT_EQ(fence->getTiles().front()->getScale().y, 0.5f);
    endTick();
}

struct sTimeCase {
    const char* name;
    float defaultTime;
    float time;
};

class BuildingTimeTest : public FenceTest, public ::testing::WithParamInterface<sTimeCase> {};

// No time (0 or less) uses "default_building_time"; a default of 0 or less
// from the data still gives a growth that reaches full height.
TEST_P(BuildingTimeTest, WithoutATimeTheFenceGrowsToFullHeightInTheDefaultTime)
{
    const sTimeCase& c = GetParam();
    buildWith({{100, 200}, {200, 200}}, {{0, 1, 5}});
    auto* fence = fenceBetween<cPlayerFence>(0, 1);
    ASSERT_NE(fence, nullptr);
    fence->setDefaultBuildingTime(c.defaultTime);
    fence->startBuilding(c.time);
    ASSERT_TRUE(std::isfinite(fence->getGrowthSpeed())) << c.name;
    fence->updateBuilding(0.0f);
    fence->updateBuilding(std::max(c.defaultTime, 0.001f));
    ASSERT_FALSE(fence->getTiles().empty());
    for (cTileButton* tile : fence->getTiles()) {
        ASSERT_TRUE(std::isfinite(tile->getScale().y)) << c.name;
        EXPECT_NEAR(tile->getScale().y, 1.0f, 0.001f) << c.name;
    }
    endTick();
}

INSTANTIATE_TEST_SUITE_P(Times, BuildingTimeTest,
                         ::testing::Values(sTimeCase{"no time, default one second", 1.0f, 0.0f},
                                           sTimeCase{"negative time", 1.0f, -3.0f},
                                           sTimeCase{"default of zero", 0.0f, 0.0f},
                                           sTimeCase{"negative default", -2.0f, 0.0f}));

// ---- a line ordered at once ------------------------------------------------

class FenceLineTest : public FenceTest {
protected:
    // The start point on 0, a road to 1, then a planned line 1 - 10 - 11 - 2
    // whose keys sort as strings: key_10_11, key_1_10, key_2_11. Each
    // segment has its own price; the line's order pays key_10_11's.
    void buildLine(const sResources& stock, const std::string& price1011 = R"(Money="7")", bool start = true)
    {
        std::vector<Vector2> points;
        for (int i = 0; i < 12; ++i)
            points.push_back(Vector2{100.0f + 100.0f * static_cast<float>(i), 200.0f});
        buildWith(points,
                  {{0, 1, 1}, {1, 10, 5, R"(Money="3")"}, {10, 11, 5, price1011}, {11, 2, 5, R"(Money="5")"}}, start,
                  stock);
        first = fenceBetween<cPlayerFence>(10, 11);
        second = fenceBetween<cPlayerFence>(1, 10);
        third = fenceBetween<cPlayerFence>(2, 11);
        ASSERT_TRUE(first && second && third);
    }

    std::vector<cPlayerFence*> line() const { return {first, second, third}; }

    cPlayerFence* first = nullptr;
    cPlayerFence* second = nullptr;
    cPlayerFence* third = nullptr;
};

TEST_F(FenceLineTest, PointingAtAnySegmentGathersTheLineInTheOrderOfItsKeysAsStrings)
{
    buildLine(goods(100, 0, 0, 0, 0));
    for (cPlayerFence* fence : line()) {
        cFencePlan plan(*fence);
        EXPECT_EQ(plan.getKeys(), (std::vector<std::string>{"key_10_11", "key_1_10", "key_2_11"}));
        EXPECT_EQ(plan.getSegments(), line());
        EXPECT_EQ(plan.getPoints(), (std::set<int32_t>{1, 2, 10, 11}));
        EXPECT_EQ(plan.getPrice(), fence->getUpgradePrice());
        EXPECT_TRUE(plan.isPlayerConnected());
    }
    endTick();
}

// Deliveries and builders go to the point of the whole line nearest to
// them, not only to the ends of the segment that ordered it.
TEST_F(FenceLineTest, MenWorkAtThePointOfTheLineNearestToThem)
{
    buildLine(goods(100, 0, 0, 0, 0));
    cFriendMan& worker = man(0);
    EXPECT_EQ(level().getNearestFencePoint(&worker, 0, *first, true), 1);
    EXPECT_EQ(level().getNearestFencePoint(&worker, 2, *first, true), 2);
    endTick();
}

TEST_F(FenceLineTest, ABuiltNeighbourEndsTheLine)
{
    buildLine(goods(100, 0, 0, 0, 0));
    level().getPoint(10).setArcType(11, 3);
    level().getPoint(11).setArcType(10, 3);
    cFencePlan plan(*second);
    EXPECT_EQ(plan.getKeys(), (std::vector<std::string>{"key_1_10"}));
    endTick();
}

TEST_F(FenceLineTest, OneOrderPaysTheFirstSegmentAndTheLineIsBuiltTogether)
{
    buildLine(goods(100, 0, 0, 0, 0));
    cFencePlan plan(*third);
    ASSERT_TRUE(plan.build());
    // The segment first in key order pays its own price to its point 1.
    EXPECT_EQ(startPoint->getCargo(), goods(93, 0, 0, 0, 0));
    EXPECT_EQ(startPoint->getLocked(), goods(7, 0, 0, 0, 0));
    EXPECT_TRUE(first->isDelivering());
    EXPECT_TRUE(second->isUpgrading());
    EXPECT_TRUE(third->isUpgrading());
    // One money delivery and MenAmount (2) builders.
    EXPECT_EQ(queued(), 3u);
    EXPECT_TRUE(first->getUpgradeTick()->isVisible());
    // A busy line is not ordered again.
    EXPECT_FALSE(cFencePlan(*second).build());
    EXPECT_EQ(queued(), 3u);

    first->onWorkerArrived();
    EXPECT_EQ(arc(10, 11), 5);
    first->onWorkerArrived();
    for (const auto& [a, b] : {std::pair{1, 10}, {10, 11}, {11, 2}}) {
        EXPECT_EQ(arc(a, b), 3);
        EXPECT_EQ(arc(b, a), 3);
    }
    for (cPlayerFence* fence : line()) {
        EXPECT_EQ(fence->getLevel(), 1);
        EXPECT_TRUE(fence->isIdle());
        EXPECT_FALSE(fence->isBuilding());
    }
    EXPECT_FALSE(first->getUpgradeTick()->isVisible());
    for (const int point : {1, 2, 10, 11})
        EXPECT_FALSE(gates(point)->fenced);
    endTick();
}

TEST_F(FenceLineTest, TheBuildersGrowTheWholeLine)
{
    buildLine(goods(100, 0, 0, 0, 0));
    ASSERT_TRUE(cFencePlan(*first).build());
    cFencePlan growing(*first);
    growing.startBuilding(first->getUpgradeTime());
    for (cPlayerFence* fence : line())
        EXPECT_TRUE(fence->isBuilding());
    growing.updateBuilding(1.0f);
    for (cPlayerFence* fence : line())
        for (cTileButton* tile : fence->getTiles())
            EXPECT_FLOAT_EQ(tile->getScale().y, 0.5f);
    endTick();
}

TEST_F(FenceLineTest, TheFlyingNumbersOfWoodAndIronStandAtPlusOneAndMinusFifty)
{
    buildLine(goods(0, 0, 10, 0, 10), R"(Wood="2" Iron="3")");
    first->updateView(false);
    const Vector2 at = first->getPosition();
    ASSERT_TRUE(cFencePlan(*first).build());
    std::vector<float> offsets;
    for (const auto& [serial, child] : first->getChildren())
        if (auto* number = dynamic_cast<cFlyingNumber*>(child))
            offsets.push_back(number->getPosition().x - at.x);
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_NEAR(offsets[0], 1.0f, 0.01f);
    EXPECT_NEAR(offsets[1], -50.0f, 0.01f);
    endTick();
}

// An order the level cannot pay takes nothing, queues nothing, shows the
// lack, and leaves the whole line orderable.
TEST_F(FenceLineTest, AnOrderTheLevelCannotPayCommitsNothing)
{
    FenceLackPanel panel;
    buildLine(goods(5, 0, 0, 0, 0));
    cFencePlan plan(*first);
    bool ordered = true;
    EXPECT_NO_THROW(ordered = plan.build());
    EXPECT_FALSE(ordered);
    EXPECT_EQ(startPoint->getCargo(), goods(5, 0, 0, 0, 0));
    EXPECT_EQ(startPoint->getLocked(), goods(0, 0, 0, 0, 0));
    EXPECT_EQ(queued(), 0u);
    ASSERT_EQ(panel.lacks.size(), 1u);
    EXPECT_EQ(panel.lacks[0], goods(2, 0, 0, 0, 0));
    for (cPlayerFence* fence : line())
        EXPECT_TRUE(fence->isIdle());
    EXPECT_FALSE(first->getUpgradeTick()->isVisible());
    endTick();
}

// The first segment's order is refused (no storage is reached): the other
// segments are not held as upgrading, and the line stays orderable.
TEST_F(FenceLineTest, ARefusedOrderLeavesNoSegmentStuck)
{
    buildLine(sResources{}, R"(Money="7")", false);
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(cFencePlan(*first).build());
        for (cPlayerFence* fence : line())
            EXPECT_TRUE(fence->isIdle()) << fence->getPoint1() << "-" << fence->getPoint2();
        EXPECT_EQ(queued(), 0u);
    }
    endTick();
}

// ---- damage ----------------------------------------------------------------

struct sDamageCase {
    const char* name;
    bool enemy;
    int built;
    int planned;
};

class FenceDamageTest : public FenceTest, public ::testing::WithParamInterface<sDamageCase> {};

TEST_P(FenceDamageTest, AHitBringsABuiltFenceBackToPlannedAndItsSideIsLaidAgain)
{
    const sDamageCase& c = GetParam();
    buildWith({{100, 200}, {200, 200}, {300, 200}}, {{0, 1, c.built}, {1, 2, c.built}});
    cFence* hit = c.enemy ? static_cast<cFence*>(fenceBetween<cEnemyFence>(0, 1, true))
                          : static_cast<cFence*>(fenceBetween<cPlayerFence>(0, 1));
    cFence* other = c.enemy ? static_cast<cFence*>(fenceBetween<cEnemyFence>(1, 2, true))
                            : static_cast<cFence*>(fenceBetween<cPlayerFence>(1, 2));
    ASSERT_TRUE(hit && other);
    level().updateFenceViews(true, true, false);
    ASSERT_TRUE(hit->getTilesBuilt() && other->getTilesBuilt());
    EXPECT_TRUE(hit->isInDamageArea(hit->getTargetPosition(false), 5.0f));
    EXPECT_EQ(hit->isHostile(), c.enemy);

    // Busy: refused.
    hit->setUpgrading();
    EXPECT_FALSE(hit->damage(1));
    EXPECT_EQ(hit->getLevel(), 1);
    hit->setIdle();

    hit->destroy();
    EXPECT_EQ(hit->getLevel(), 0) << c.name;
    EXPECT_EQ(arc(0, 1), c.planned);
    EXPECT_EQ(arc(1, 0), c.planned);
    EXPECT_EQ(arc(1, 2), c.built);
    EXPECT_FALSE(hit->isInDamageArea(hit->getTargetPosition(false), 500.0f));
    // The whole side is laid again at the next view update: place tiles
    // for the planned one.
    level().updateFenceViews(true, true, false);
    EXPECT_TRUE(hit->getTilesBuilt());
    EXPECT_EQ(hit->getTiles().size(), 5u) << c.name;
    EXPECT_EQ(hit->getTiles().front()->getSize().y, 10.0f);
    endTick();
}

INSTANTIATE_TEST_SUITE_P(Sides, FenceDamageTest,
                         ::testing::Values(sDamageCase{"player", false, 3, 5}, sDamageCase{"enemy", true, 4, 6}));

// ---- the enemy's fence -----------------------------------------------------

TEST_F(FenceTest, AFinishedEnemyFenceCutsThePlayersRoadsAndTheConnectionsFollow)
{
    // 0 (start) - 1 - 2 roads; 2 - 3 the enemy's planned fence; 2 - 4 a
    // segment under construction; 3 - 5 a road beyond.
    buildWith({{100, 200}, {200, 200}, {300, 200}, {400, 200}, {300, 300}, {500, 200}},
              {{0, 1, 1}, {1, 2, 1}, {2, 3, 6}, {2, 4, 0}, {3, 5, 1}}, true);
    level().getPoint(2).setArcType(4, 8);
    level().getPoint(4).setArcType(2, 8);
    level().updateConnections(false);
    ASSERT_TRUE(level().getPoint(2).playerConnected);
    auto* fence = fenceBetween<cEnemyFence>(2, 3, true);
    ASSERT_NE(fence, nullptr);
    EXPECT_TRUE(fence->canUpgrade());
    EXPECT_FALSE(fence->createUpgradeGoals());
    EXPECT_FLOAT_EQ(fence->getDefaultBuildingTime(), 1.0f);

    fence->startBuilding(0.0f);
    fence->updateBuilding(1.0f);
    fence->onWorkerArrived();

    EXPECT_EQ(fence->getLevel(), 1);
    EXPECT_FALSE(fence->canUpgrade());
    EXPECT_EQ(arc(2, 3), 4);
    EXPECT_EQ(arc(3, 2), 4);
    // The player's roads at both ends are gone, the segment under
    // construction is a road bed again; the road away from the ends stays.
    EXPECT_EQ(arc(1, 2), 0);
    EXPECT_EQ(arc(2, 1), 0);
    EXPECT_FALSE(level().isRoadBetween(1, 2, true));
    EXPECT_EQ(arc(3, 5), 0);
    EXPECT_EQ(arc(2, 4), 0);
    EXPECT_EQ(arc(4, 2), 0);
    EXPECT_EQ(arc(0, 1), 1);
    EXPECT_TRUE(level().isRoadBetween(0, 1, true));
    // The connection map follows: 2 is no longer reached.
    EXPECT_TRUE(level().getPoint(1).playerConnected);
    EXPECT_FALSE(level().getPoint(2).playerConnected);
    EXPECT_FALSE(fence->isBuilding());
    endTick();
}

} // namespace

namespace {

TEST_F(FenceTest, AWorkerToldToBuildAFenceTakesUpHisToolAndGrowsItsWholeLine)
{
    writeFile(dataDir() / "GameLogic/FriendMan.xml", kWorkerSettings);
    buildWith({{100, 200}, {200, 200}, {300, 200}, {400, 200}}, {{0, 1, 1}, {1, 2, 5}, {2, 3, 5}}, true);
    auto* first = fenceBetween<cPlayerFence>(1, 2);
    auto* second = fenceBetween<cPlayerFence>(2, 3);
    ASSERT_TRUE(first && second);
    cFriendMan& m = man(1);
    m.startBuildFence(first);
    const auto* work = dynamic_cast<const cManBuildFence*>(m.getTask());
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(m.getLookName(), "upgrade");
    EXPECT_TRUE(m.getTool()->isVisible()) << "the upgrade tool in his hands";
    ASSERT_NE(work->getPlan(), nullptr);
    frame();
    EXPECT_TRUE(first->isBuilding());
    EXPECT_TRUE(second->isBuilding()) << "the whole line rises";
    m.setTask(nullptr);
    endTick();
}

// Two men take the goals of an ordered line: the price (if any) is
// carried from the start point to the line's work point, then both walk
// there and grow the whole line; when both have finished, it is built.
class FenceBuildersTest : public FenceTest, public ::testing::WithParamInterface<int> {};

TEST_P(FenceBuildersTest, MenBuildAnOrderedLineAndTheWholeLineRises)
{
    const int price = GetParam();
    const std::string money = price > 0 ? "Money=\"" + std::to_string(price) + "\"" : "";
    buildWith({{100, 200}, {200, 200}, {300, 200}, {400, 200}}, {{0, 1, 1}, {1, 2, 5, money}, {2, 3, 5, money}},
              true, goods(10, 0, 0, 0, 0));
    startPoint->menCreated = true;
    auto* first = fenceBetween<cPlayerFence>(1, 2);
    auto* second = fenceBetween<cPlayerFence>(2, 3);
    ASSERT_TRUE(first && second);
    man(1);
    man(1);
    ASSERT_TRUE(cFencePlan(*second).build());
    EXPECT_EQ(first->isDelivering(), price > 0);
    EXPECT_EQ(queued(), price > 0 ? 3u : 2u);
    bool grew = false;
    for (int i = 0; i < 1500 && arc(1, 2) != 3; ++i) {
        frame();
        grew = grew || (first->isBuilding() && second->isBuilding());
    }
    EXPECT_TRUE(grew);
    EXPECT_EQ(arc(1, 2), 3);
    EXPECT_EQ(arc(2, 3), 3);
    EXPECT_EQ(first->getLevel(), 1);
    EXPECT_EQ(second->getLevel(), 1);
    EXPECT_TRUE(first->isIdle());
    EXPECT_TRUE(second->isIdle());
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(startPoint->getCargo(), goods(10 - price, 0, 0, 0, 0));
    EXPECT_EQ(startPoint->getLocked(), goods(0, 0, 0, 0, 0));
    endTick();
}

INSTANTIATE_TEST_SUITE_P(Prices, FenceBuildersTest, ::testing::Values(0, 4));

} // namespace
