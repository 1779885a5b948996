// The exit bridge: the layout of its tiles, the two loading steps with and
// without deliveries, the pile of goods on the caravan, the rules that keep
// the exit shut, the ride, and the saved record.
#include "engine/core/profileManager.h"
#include "engine/core/vectorMath.h"
#include "engine/ui/picture.h"
#include "engine/ui/viewManager.h"
#include "game/buildings/bridgeLayout.h"
#include "game/common/profileVariables.h"
#include "game/level/bufferReader.h"
#include "game/level/bufferWriter.h"
#include "game/widgets/newControlEffect.h"
#include "tests/buildings/bridgeFixture.h"
#include "tests/buildings/heardSounds.h"
#include "tests/support/recordingSoundDevice.h"
#include "tests/support/thrownText.h"

#include "tests/support/recordingTutorial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using rwtest::BridgeTest;
using rwtest::goods;

float distance(const Vector2& a, const Vector2& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The availability sparkles standing on a view.
int sparkles(Engine::cView* view)
{
    int count = 0;
    for (const auto& [serial, child] : view->getChildren())
        if (dynamic_cast<cNewControlEffect*>(child) && !Engine::cViewManager::isQueuedForDestroy(child))
            ++count;
    return count;
}

// ---- The layout, shared with the start point ----

struct LayoutCase {
    const char* what;
    Vector2 entrance;
    float tileLength;
    std::vector<float> tiles;  // x of each tile
    float lastPiece;           // x of a last piece 60 long
    float caravan;             // x where the start point's caravan waits
};

TEST(BridgeLayout, TilesRunFromTheFirstPieceToBeyondTheEdgeAndTheLastPieceTouchesTheLastOne)
{
    // An 800 x 600 level with a margin of 40: x from -40 up to (not at) 840.
    const sBridgeArea area = makeBridgeArea(Vector2{800.0f, 600.0f}, 40.0f);
    EXPECT_EQ(area.left, -40.0f);
    EXPECT_EQ(area.right, 840.0f);
    EXPECT_EQ(area.bottom, 640.0f);
    const LayoutCase cases[] = {
        {"three tiles to the edge", {700.0f, 300.0f}, 40.0f, {740.0f, 780.0f, 820.0f}, 870.0f, 820.0f},
        {"a centre exactly on the right edge is outside", {720.0f, 300.0f}, 40.0f, {760.0f, 800.0f}, 850.0f, 800.0f},
        {"no room: the last piece touches the first", {830.0f, 300.0f}, 40.0f, {}, 880.0f, 830.0f},
        {"a tile of no length makes no tile and ends", {700.0f, 300.0f}, 0.0f, {}, 750.0f, 720.0f},
    };
    const Vector2 east{1.0f, 0.0f};
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        const sBridgeTileLayout layout = layoutBridgeTiles(c.entrance, east, 40.0f, c.tileLength, area);
        ASSERT_EQ(layout.tiles.size(), c.tiles.size());
        for (std::size_t i = 0; i < c.tiles.size(); ++i)
            EXPECT_FLOAT_EQ(layout.tiles[i].x, c.tiles[i]);
        const Vector2 last = bridgeLastPiece(layout, east, c.tileLength, 60.0f);
        EXPECT_FLOAT_EQ(last.x, c.lastPiece);
        // Touching: the last piece's near edge is the far edge of what is
        // before it.
        const float before = c.tiles.empty() ? c.entrance.x + 20.0f : c.tiles.back() + c.tileLength * 0.5f;
        if (c.tileLength > 0.0f) {
            EXPECT_FLOAT_EQ(last.x - 30.0f, before);
        }
        EXPECT_FLOAT_EQ(bridgeCaravanStart(layout, east, c.tileLength).x, c.caravan);
    }
}

TEST(BridgeLayout, ATilePrototypeOfNoLengthCannotMakeTilesWithoutEnd)
{
    const sBridgeArea area = makeBridgeArea(Vector2{800.0f, 600.0f}, 40.0f);
    EXPECT_TRUE(layoutBridgeTiles({400.0f, 300.0f}, {0.0f, 1.0f}, 40.0f, 0.0f, area).tiles.empty());
    EXPECT_TRUE(layoutBridgeTiles({400.0f, 300.0f}, {0.0f, 1.0f}, 40.0f, -5.0f, area).tiles.empty());
    const sBridgeTileLayout tiny = layoutBridgeTiles({400.0f, 300.0f}, {0.0f, 1.0f}, 0.0f, 1e-6f, area);
    EXPECT_LE(tiny.tiles.size(), kMaxBridgeTiles);
}

TEST_F(BridgeTest, TheBridgeLaysItsPiecesEdgeToEdgeOverTheMapsWestEdge)
{
    cBridge& bridge = buildBridge("");
    const auto& tiles = bridge.getBridgeTiles();
    // The gate at x 0: left piece 40, one tile at -40, then the right piece.
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_FLOAT_EQ(tiles[0]->getPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(tiles[1]->getPosition().x, -40.0f);
    EXPECT_FLOAT_EQ(tiles[2]->getPosition().x, -90.0f);
    for (std::size_t i = 1; i < tiles.size(); ++i)
        EXPECT_NEAR(distance(tiles[i - 1]->getPosition(), tiles[i]->getPosition()),
                    (tiles[i - 1]->getSize().x + tiles[i]->getSize().x) * 0.5f, 0.001f);
    EXPECT_FLOAT_EQ(bridge.getFarEnd().x, -90.0f);
    EXPECT_FLOAT_EQ(bridge.getBridgeBase()->getSize().x, 90.0f);
    EXPECT_FLOAT_EQ(bridge.getCaravan()->getPosition().x, 0.0f) << "the caravan waits on the gate";
}

// The base picture spans the bridge from the entrance to the far end,
// centred between them and turned along the way from one to the other;
// every tile takes the base's angle.
TEST_F(BridgeTest, TheBasePictureSpansTheBridgeFromTheEntranceToTheFarEnd)
{
    cBridge& bridge = buildBridge("");
    cTips<cTileButton>& base = *bridge.getBridgeBase();
    const Vector2 farEnd = bridge.getFarEnd();
    EXPECT_FLOAT_EQ(base.getPosition().x, (0.0f + farEnd.x) * 0.5f);
    EXPECT_FLOAT_EQ(base.getAngle(), Engine::getAngleDegrees(-1.0f, 0.0f)) << "the bridge leaves westwards";
    for (const auto* tile : bridge.getBridgeTiles())
        EXPECT_FLOAT_EQ(tile->getAngle(), base.getAngle());

    // From an entrance 50 away along (-0.6, 0.8) to the far end.
    const Vector2 entrance{farEnd.x + 30.0f, farEnd.y - 40.0f};
    bridge.placeBridgeBase(entrance);
    EXPECT_NEAR(base.getPosition().x, farEnd.x + 15.0f, 1e-3f);
    EXPECT_NEAR(base.getPosition().y, farEnd.y - 20.0f, 1e-3f);
    EXPECT_NEAR(base.getSize().x, 50.0f, 1e-3f);
    EXPECT_FLOAT_EQ(base.getAngle(), Engine::getAngleDegrees(-0.6f, 0.8f));
}

// Each frame the bridge asks for its tutorial steps: the three arrows on
// the left piece, pointing at the bridge's middle, until one shows; then
// the loading step, the second load's while the caravan can take it, and
// the sending step.
TEST_F(BridgeTest, EachFrameTheBridgeAsksForItsStepsInTurnUntilOneShows)
{
    cBridge& bridge = buildBridge(R"(GoldTime="100" SilverTime="50")");
    const auto& tiles = bridge.getBridgeTiles();
    const Vector2 middle{(tiles.front()->getPosition().x + tiles.back()->getPosition().x) * 0.5f,
                         (tiles.front()->getPosition().y + tiles.back()->getPosition().y) * 0.5f};
    rwtest::RecordingTutorial tutorial;
    const auto stepsAsked = [&] {
        std::vector<int32_t> steps;
        for (const rwtest::sStepRequest& request : tutorial.requests)
            steps.push_back(request.step);
        return steps;
    };
    bridge.getCaravan()->setFlag(false);
    bridge.requestTutorialSteps();
    EXPECT_EQ(stepsAsked(), (std::vector<int32_t>{0, 1, 2, 4, 6}));
    ASSERT_EQ(tutorial.requests.size(), 5u);
    EXPECT_EQ(tutorial.requests[0],
              (rwtest::sStepRequest{0, eTipKind::Arrow, tiles.front(), true, middle, false}));
    EXPECT_EQ(tutorial.requests[3].target, &bridge);
    EXPECT_EQ(tutorial.requests[3].kind, eTipKind::Action);

    tutorial.forget();
    bridge.getCaravan()->setFlag(true);
    bridge.requestTutorialSteps();
    EXPECT_EQ(stepsAsked(), (std::vector<int32_t>{0, 1, 2, 4, 5, 6}));

    // A tip that shows ends the asking.
    tutorial.forget();
    tutorial.tipTarget = tiles.front();
    bridge.requestTutorialSteps();
    EXPECT_EQ(stepsAsked(), (std::vector<int32_t>{0}));
}

// The flag grade set from outside is the flag the bridge reports, once
// the bridge is captured also when only a captured flag is asked for.
TEST_F(BridgeTest, TheFlagGradeSetIsTheFlagTheBridgeReports)
{
    cBridge& bridge = buildBridge(R"(GoldTime="100" SilverTime="50")");
    for (int32_t grade : {0, 1, 2, 3}) {
        SCOPED_TRACE(grade);
        bridge.setCaptured(false);
        bridge.setFlagGrade(grade);
        EXPECT_EQ(bridge.getFlag(false), grade);
        EXPECT_EQ(bridge.getFlag(true), 0);
        bridge.setCaptured(true);
        EXPECT_EQ(bridge.getFlag(true), grade);
    }
}

// The number the level file gives ("BridgeNumber"), and the one set.
TEST_F(BridgeTest, TheBridgeNumberIsTheLevelFilesOrTheOneSet)
{
    cBridge& bridge = buildBridge(R"(GoldTime="100" SilverTime="50" BridgeNumber="2")");
    EXPECT_EQ(bridge.getBridgeNumber(), 2);
    bridge.setBridgeNumber(5);
    EXPECT_EQ(bridge.getBridgeNumber(), 5);
}

// ---- The steps ----

TEST_F(BridgeTest, StepsWithoutDeliveriesCompleteOnTheClick)
{
    cBridge& bridge = buildBridge(R"(GoldTime="100" SilverTime="50" Money="10" Wood="4")");
    EXPECT_EQ(bridge.getLevel(), 0);
    // The bridge's own goods are at hand: no goal is needed.
    EXPECT_TRUE(bridge.startUpgrade());
    EXPECT_EQ(bridge.getLevel(), 1) << "the own goods covered the loading";
    EXPECT_TRUE(bridge.isIdle());
    EXPECT_EQ(queued(), std::vector<std::string>{});
    EXPECT_FALSE(bridge.isCaptured());
    EXPECT_TRUE(bridge.startUpgrade());
    EXPECT_EQ(bridge.getLevel(), 2);
    EXPECT_TRUE(bridge.isCaptured());
    EXPECT_EQ(bridge.getFlag(true), 2) << "loaded in the gold phase";
    EXPECT_TRUE(bridge.isSending());
    EXPECT_EQ(bridge.getCometsLeft(), 3);
}

TEST_F(BridgeTest, StepsWithDeliveriesCompleteWhenTheLastGoodsArrive)
{
    cBridge& bridge = buildBridge(R"(GoldTime="100" SilverTime="50")");
    m_start->place(1, true, goods(10, 0, 4, 0, 0));
    level().updateGlobalResources(true);
    bridge.onClickToLoad();
    EXPECT_EQ(bridge.getLevel(), 0);
    EXPECT_TRUE(bridge.isDelivering());
    EXPECT_EQ(queued(), (std::vector<std::string>{"d1 1>0 kind 0 x10"}));
    // The man unloads the coins.
    bridge.addDelivered(0, 10);
    bridge.setUpgrading();
    EXPECT_EQ(bridge.getLevel(), 1);
    EXPECT_TRUE(bridge.isIdle());

    // The caravan closes even without a closing look of its own: a click
    // in the same frame does nothing, and the next frame ends the closing.
    EXPECT_TRUE(bridge.isClosing());
    bridge.onClickToSend();
    EXPECT_TRUE(bridge.isIdle());
    EXPECT_EQ(queued(), (std::vector<std::string>{"d1 1>0 kind 0 x10"}));
    bridge.update();
    EXPECT_FALSE(bridge.isClosing());

    bridge.onClickToSend();
    EXPECT_TRUE(bridge.isDelivering());
    for (int i = 0; i < 4; ++i)
        bridge.addDelivered(2, 1);
    EXPECT_EQ(bridge.getLevel(), 1);
    bridge.setUpgrading();
    EXPECT_EQ(bridge.getLevel(), 2);
    EXPECT_TRUE(bridge.isCaptured());
}

// Only the caravan tells that a step can start: the bridge itself never
// sparkles, and its upgrade button stays out of sight at every level.
TEST_F(BridgeTest, OnlyTheCaravanSparklesWhenAStepCanStartAndTheUpgradeButtonNeverShows)
{
    cBridge& bridge = buildBridge(R"(GoldTime="100" SilverTime="50")");
    cTips<cBuyButton>* button = bridge.getUpgradeButton();
    ASSERT_NE(button, nullptr);
    bridge.updateView(false);
    EXPECT_EQ(sparkles(bridge.getCaravan()), 0) << "nothing to load with yet";

    m_start->place(1, true, goods(10, 0, 4, 0, 0));
    level().updateGlobalResources(true);
    bridge.updateView(false);
    EXPECT_EQ(sparkles(bridge.getCaravan()), 1) << "the loading can start";
    EXPECT_EQ(sparkles(&bridge), 0);
    EXPECT_FALSE(button->isVisible());

    bridge.onClickToLoad();
    bridge.addDelivered(0, 10);
    bridge.setUpgrading();
    ASSERT_EQ(bridge.getLevel(), 1);
    bridge.update();
    level().updateGlobalResources(true);
    bridge.updateView(false);
    EXPECT_TRUE(bridge.getCaravan()->getFlag()) << "the sending can start";
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(sparkles(button), 0);
    EXPECT_EQ(sparkles(&bridge), 0);
}

// The trace of a delivery ordered for the bridge names the goal it made:
// no line of the diagnostic log ends in a colon with nothing after it.
TEST_F(BridgeTest, TheDiagnosticLineOfANewDeliveryGoalEndsInTheGoal)
{
    cBridge& bridge = buildBridge(R"(GoldTime="100" SilverTime="50")");
    m_start->place(1, true, goods(10, 0, 4, 0, 0));
    level().updateGlobalResources(true);
    bridge.onClickToLoad();
    ASSERT_TRUE(bridge.isDelivering());
    const std::string log = readFile(commonDir() / "Roadwright/diagnostic.log");
    EXPECT_NE(log.find("cBridge::getNewDeliveryGoal(): new delivery goal was created: goal type = 2, goal transaction id = "),
              std::string::npos)
        << log;
    size_t lines = 0;
    for (size_t start = 0, end = 0; start < log.size(); start = end + 1, ++lines) {
        end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(start, end - start);
        EXPECT_FALSE(!line.empty() && line.back() == ':') << line;
    }
    EXPECT_GT(lines, 0u);
}

TEST_F(BridgeTest, ABridgeWithoutBothStepsIsRefusedWhenTheLevelLoads)
{
    const std::string text = rwtest::thrownText([&] {
        buildBridge("", R"(<Upgrades><Upgrade Money="1"/><Upgrade/></Upgrades>)");
    });
    EXPECT_NE(text.find("cBridge::loadLevelNode(): an exit bridge needs three upgrade records"), std::string::npos)
        << text;
}

struct PileCase {
    int32_t delivered;
    int32_t picture;  // -1 hidden
};

TEST_F(BridgeTest, ThePileShowsOnePictureForEachQuarterOfThePrice)
{
    const PileCase cases[] = {{0, -1}, {1, 0}, {24, 0}, {25, 1}, {49, 1}, {50, 2}, {74, 2}, {75, 3}, {99, 3},
                              {100, 3}};
    for (const PileCase& c : cases) {
        SCOPED_TRACE(c.delivered);
        cBridge& bridge =
            buildBridge("", R"(<Upgrades><Upgrade Money="100"/><Upgrade Wood="4"/><Upgrade/></Upgrades>)");
        bridge.show();
        bridge.getCaravan()->show();
        if (c.delivered == 100)
            bridge.addDelivered(0, 99);
        bridge.getDeliveredStorage().clearCargo();
        bridge.addDelivered(0, c.delivered);
        Engine::cPicture* pile = bridge.getGoods();
        if (c.picture < 0) {
            EXPECT_FALSE(pile->isVisible());
        } else {
            EXPECT_TRUE(pile->isVisible());
            const float expected = c.delivered == 100 ? 4.0f : static_cast<float>(c.picture + 1);
            EXPECT_FLOAT_EQ(pile->getAnimLength(), expected);
        }
        screen().clearLevel();
        m_bridge = nullptr;
    }
}

// ---- Leaving ----

class PlanOrder final : public iMarketTask {
public:
    int32_t getProductId() const override { return 5; }
    const sResources& getPrice() const override { return m_price; }
    bool isCompleted() const override { return false; }
    void setCompleted(bool) override {}

private:
    sResources m_price;
};

struct BlockCase {
    const char* what;
    bool shopPlans;
    int32_t levelNumber;
    // What the player's profile names while the level plays: never the
    // level's own number here, so that only the level can decide.
    int32_t profileLevel;
    int32_t nextLevel;
    int32_t plan32;
    bool blocked;
};

TEST_F(BridgeTest, TheExitStaysShutWhileTheShopSellsPlansOrTheWayFromLevel11To12LacksPlan32)
{
    const BlockCase cases[] = {
        {"nothing keeps it shut", false, 3, 11, 4, 0, false},
        {"the shop still sells a plan", true, 3, 11, 4, 0, true},
        {"level 11 to 12 without plan 32", false, 11, 3, 12, 0, true},
        {"level 11 to 12 with plan 32", false, 11, 3, 12, 1, false},
        {"level 11 to another level", false, 11, 3, 13, 0, false},
        {"another level to 12 without plan 32", false, 10, 11, 12, 0, false},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.what);
        cBridge& bridge = buildBridge(R"(NextLevel=")" + std::to_string(c.nextLevel) + "\"");
        // A file of one level builds level 0: the level is told which it is.
        level().setNumber(c.levelNumber);
        Engine::cProfileManager::setInt(profileKey::currentLevel, c.profileLevel);
        level().setProductCount(32, c.plan32);
        PlanOrder order;
        if (c.shopPlans)
            level().registerMarketTasks({&order});
        EXPECT_EQ(bridge.isExitBlocked(), c.blocked);
        if (c.blocked) {
            EXPECT_EQ(rwtest::thrownText([&] { bridge.goNextLevel(); }), cBridge::kPlansInShop);
            // The player's ways out refuse quietly.
            bridge.tryGoNextLevel();
            EXPECT_FALSE(level().isLevelCompleted());
        } else {
            bridge.goNextLevel();
            EXPECT_TRUE(level().isLevelCompleted());
            EXPECT_EQ(screen().getPendingLevel(), c.nextLevel);
        }
        level().unregisterMarketTask(5);
        screen().clearLevel();
        m_bridge = nullptr;
        level().setLevelCompleted(false);
    }
}

TEST_F(BridgeTest, ALeaveClickOnATileOfAShutBridgeIsRefusedWithoutEndingTheGame)
{
    cBridge& bridge = buildBridge(R"(Money="10" Wood="4")");
    PlanOrder order;
    level().registerMarketTasks({&order});
    auto* tile = bridge.getBridgeTiles()[1];
    ASSERT_EQ(tile->getOnClick(), &cBridge::onLeaveClick);
    EXPECT_EQ(bridge.getBridgeTiles()[0]->getOnClick(), &cBridge::onLeaveClick) << "the left piece";
    EXPECT_NO_THROW(tile->getOnClick()(tile));
    EXPECT_FALSE(level().isLevelCompleted());
    level().unregisterMarketTask(5);
}

// The pointer on one piece lights the whole bridge, and leaving it darkens
// the whole bridge; while the exit is shut every piece stays dark.
TEST_F(BridgeTest, APieceUnderThePointerLightsEveryPieceUnlessTheExitIsShut)
{
    cBridge& bridge = buildBridge("");
    bridge.updateView(false);
    bridge.showBridge(true);
    const auto& tiles = bridge.getBridgeTiles();
    ASSERT_GE(tiles.size(), 3u);
    auto lit = [&] {
        std::vector<bool> shown;
        for (const auto* tile : tiles)
            shown.push_back(tile->getOverlay()->isVisible());
        return shown;
    };
    ASSERT_TRUE(tiles[1]->isVisible());
    tiles[1]->setButtonState(Engine::eButtonState::Hover);
    cBridge::onBridgeTileEnter(tiles[1]);
    EXPECT_EQ(lit(), std::vector<bool>(tiles.size(), true));
    tiles[1]->setButtonState(Engine::eButtonState::Normal);
    cBridge::onBridgeTileLeave(tiles[1]);
    EXPECT_EQ(lit(), std::vector<bool>(tiles.size(), false));

    PlanOrder order;
    level().registerMarketTasks({&order});
    tiles[2]->setButtonState(Engine::eButtonState::Hover);
    cBridge::onBridgeTileEnter(tiles[2]);
    EXPECT_EQ(lit(), std::vector<bool>(tiles.size(), false)) << "a shut exit stays dark";
    level().unregisterMarketTask(5);
}

// A leave click goes through the tutorial's gate: under a tip pointing
// elsewhere the ready bridge stays, silently, as anything of the map does.
TEST_F(BridgeTest, UnderATipOnlyTheTipsTargetLeavesTheLevel)
{
    cBridge& bridge = buildBridge(R"(GoldTime="20" SilverTime="20" Money="10" Wood="4")");
    bridge.startUpgrade();
    bridge.startUpgrade();
    ASSERT_EQ(bridge.getLevel(), 2);
    EXPECT_EQ(bridge.getCaravan()->getOnClick(), &cBridge::onLeaveClick) << "the riding caravan leaves too";
    auto* tile = bridge.getBridgeTiles().at(1);
    rwtest::RecordingTutorial tutorial;
    tutorial.tipTarget = &bridge;
    tile->getOnClick()(tile);
    EXPECT_FALSE(level().isLevelCompleted());
    tutorial.tipTarget = tile;
    tile->getOnClick()(tile);
    EXPECT_TRUE(level().isLevelCompleted());
    tick();
    tick();
}

// What the player hears from the bridge, by what he sees it do: the
// goods arriving for the loading, the caravan loaded, the clock's phases
// running out, the caravan sent under a gold or silver flag, and a leave
// click the shut exit refuses.
TEST_F(BridgeTest, ThePlayerHearsTheLoadingTheRunOutPhasesTheFanfareAndAShutExit)
{
    const std::vector<std::string> names = {"new_resource", "caravan_load", "gold_missed", "silver_missed",
                                            "gold_fanfar",  "silver_fanfar", "wrong_action"};
    for (const auto& [path, bytes] : rwtest::soundTableFiles(names))
        writeFile(dataDir() / path, bytes);
    m_stackOptions.soundDevice = rwtest::recordSoundsInto(m_soundCalls);
    std::unique_ptr<cGameSounds> sounds;
    PlanOrder order;

    struct Case {
        const char* what;
        const char* attributes;
        // What comes before, unheard.
        std::function<void(cBridge&)> prepare;
        std::function<void(cBridge&)> act;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"the coins arrive, then the caravan is loaded", R"(GoldTime="100" SilverTime="50")",
         [this](cBridge& bridge) {
             m_start->place(1, true, goods(10, 0, 0, 0, 0));
             level().updateGlobalResources(true);
             bridge.onClickToLoad();
         },
         [](cBridge& bridge) {
             bridge.addDelivered(0, 10);
             bridge.setUpgrading();
         },
         {"new_resource", "caravan_load"}},
        {"the gold time runs out, then the silver time", R"(GoldTime="2" SilverTime="2")",
         nullptr,
         [](cBridge& bridge) {
             bridge.runClock(2.5f);
             bridge.runClock(2.0f);
         },
         {"gold_missed", "silver_missed"}},
        {"sent under the gold flag", R"(GoldTime="100" SilverTime="50" Money="10" Wood="4")",
         nullptr,
         [](cBridge& bridge) {
             bridge.startUpgrade();
             bridge.startUpgrade();
         },
         {"new_resource", "caravan_load", "gold_fanfar"}},
        {"sent under the silver flag", R"(GoldTime="2" SilverTime="50" Money="10" Wood="4")",
         nullptr,
         [](cBridge& bridge) {
             bridge.runClock(2.5f);
             bridge.startUpgrade();
             bridge.startUpgrade();
         },
         {"gold_missed", "new_resource", "caravan_load", "silver_fanfar"}},
        {"a leave click while the shop sells plans", R"(GoldTime="100" SilverTime="50")",
         nullptr,
         [this, &order](cBridge& bridge) {
             level().registerMarketTasks({&order});
             bridge.tryGoNextLevel();
             level().unregisterMarketTask(5);
         },
         {"wrong_action"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cBridge& bridge = buildBridge(c.attributes);
        if (c.prepare)
            c.prepare(bridge);
        if (!sounds)
            sounds = std::make_unique<cGameSounds>();
        rwtest::takeHeard(m_soundCalls, *sounds, names);
        c.act(bridge);
        EXPECT_EQ(rwtest::takeHeard(m_soundCalls, *sounds, names), c.heard);
        // The caravan's ride and its celebrations end themselves.
        tick();
        tick();
        clearLevel();
        m_bridge = nullptr;
        endTick();
    }
}

// ---- The ride ----

TEST_F(BridgeTest, TheCaravanRidesToTheFarEndAndAGoldFlagSendsACometInEachOfTheFirstThreeQuarters)
{
    cBridge& bridge = buildBridge(R"(GoldTime="100" SilverTime="50" Money="10" Wood="4")");
    bridge.startUpgrade();
    bridge.startUpgrade();
    ASSERT_TRUE(bridge.isSending());
    // 90 units at 50 a second.
    EXPECT_FLOAT_EQ(bridge.getRideTime(), 1.8f);
    std::vector<int32_t> shownAfter;
    while (bridge.isSending()) {
        bridge.ride(0.1f);
        shownAfter.push_back(bridge.getCometsShown());
    }
    EXPECT_EQ(shownAfter.front(), 1) << "the first comet in the first frame";
    EXPECT_EQ(bridge.getCometsShown(), 3);
    EXPECT_EQ(bridge.getCometsLeft(), 0);
    EXPECT_NEAR(bridge.getCaravan()->getPosition().x, -90.0f, 0.01f);
    // The comets' celebrations end themselves.
    tick();
    tick();
}

TEST_F(BridgeTest, ACaravanWithNoSpeedArrivesInTheNextFrameInsteadOfFlyingOff)
{
    std::string settings = kSettings;
    settings.replace(settings.find(R"(speed="50")"), 10, R"(speed="0")");
    cBridge& bridge = buildBridge(R"(GoldTime="100" SilverTime="50" Money="10" Wood="4")", kRecords, settings);
    bridge.startUpgrade();
    bridge.startUpgrade();
    ASSERT_TRUE(bridge.isSending());
    bridge.ride(0.02f);
    EXPECT_FALSE(bridge.isSending());
    const Vector2 at = bridge.getCaravan()->getPosition();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));
}

// ---- The saved record ----

TEST_F(BridgeTest, TheSavedRecordAfterTheUpgradablePartIs30BytesAnd36ForEachRecord)
{
    cBridge& bridge = buildBridge(R"(GoldTime="100" SilverTime="50" BridgeNumber="2" NextLevel="3")");
    bridge.setElapsed(42.5f);
    std::vector<uint8_t> whole;
    {
        cBufferWriter writer(whole);
        bridge.save(writer);
    }
    std::vector<uint8_t> building;
    {
        cBufferWriter writer(building);
        bridge.cUpgradableBuilding::save(writer);
    }
    EXPECT_EQ(whole.size() - building.size(), 30u + 36u * 3u);
}

} // namespace
