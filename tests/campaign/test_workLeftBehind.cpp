// Work the player paid for and left while it was under way: a road, a
// fence, a bridge road, an idol or a catapult being built, a building
// being raised, the caravan being loaded, a catapult being charged, a
// trade or a plan whose price is on its way to the shop. Whichever way the
// valley is left (the map button, the main menu, the window closed or the
// program ended, the exit bridge) and then taken back, nothing taken for
// the work is lost: the stores hold what they held before the order, and
// nothing is locked, carried or delivered any more.
#include "engine/platform/inputKeys.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/userScreen.h"
#include "game/common/profileVariables.h"
#include "game/buildings/idol.h"
#include "game/buildings/mills.h"
#include "game/buildings/playerCatapult.h"
#include "game/buildings/shop.h"
#include "game/buildings/warehouse.h"
#include "game/interface/controlPanel.h"
#include "game/level/storage.h"
#include "game/shell/entry.h"
#include "game/shell/game.h"
#include "game/shell/gameMenu.h"
#include "game/shell/mainMenu.h"
#include "game/shell/saveFile.h"
#include "game/shell/strategicMap.h"
#include "game/shell/yesNoExt.h"
#include "game/units/marketTask.h"
#include "game/units/playerFence.h"
#include "tests/campaign/campaignPlayer.h"
#include "tests/support/viewStands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

// A namespace of its own: the campaign's tests compile in one batch, where
// file-local names would meet.
namespace rwtest::workLeftBehind {
namespace {

namespace keys = Engine::platform;
using rwtest::CampaignPlayer;
using rwtest::kCatapultPlan;
using rwtest::kIdolPlan;
using rwtest::kIdolsPlain;
using rwtest::stands;

sResources sum(const sResources& a, const sResources& b)
{
    sResources total;
    for (std::size_t kind = 0; kind < total.amounts.size(); ++kind)
        total.amounts[kind] = a.amounts[kind] + b.amounts[kind];
    return total;
}

// Where a level's goods are, beside the stock the panel shows.
struct GoodsAside {
    sResources locked;
    sResources carried;
    sResources delivered;
};

// The ways out of a valley, each as the player takes it.
enum class Way { Map, MainMenu, WindowClosed, ExitBridge };

const char* wayName(Way way)
{
    switch (way) {
    case Way::Map:
        return "Map";
    case Way::MainMenu:
        return "MainMenu";
    case Way::WindowClosed:
        return "WindowClosed";
    case Way::ExitBridge:
        return "ExitBridge";
    }
    return "?";
}

class WorkLeftBehind;
// A step of a case: false where the player could not take it.
using tStep = bool (*)(WorkLeftBehind&);

// How far the work has come when the valley is left: some of its goods
// delivered, or, where the work takes them in at once (the caravan's load
// is done the moment its coins are in), carried to it.
enum class Stage { Delivered, Carried };

struct LeftWork {
    const char* kind;
    int32_t level;
    // The valley made ready for the order (roads, plans, what the work
    // stands on), as a player does it.
    tStep prepare;
    // The order itself, as the player gives it.
    tStep order;
    Way way;
    Stage stage = Stage::Delivered;
};

void PrintTo(const LeftWork& work, std::ostream* out)
{
    *out << work.kind << " left by " << wayName(work.way);
}

class WorkLeftBehind : public CampaignPlayer, public ::testing::WithParamInterface<LeftWork> {
public:
    static sResources locked()
    {
        sResources held;
        for (cLevelObject* object : level().getLevelObjects())
            if (auto* storage = dynamic_cast<cCargoStorage*>(object))
                held = sum(held, storage->getLocked());
        return held;
    }

    static GoodsAside aside()
    {
        GoodsAside goods;
        goods.locked = locked();
        for (iMan* man : level().getLevelMen(true))
            goods.carried = sum(goods.carried, man->getCargo());
        for (cLevelObject* object : level().getLevelObjects()) {
            if (auto* unit = dynamic_cast<cUpgradableUnit*>(object))
                goods.delivered = sum(goods.delivered, unit->getDeliveredCargo());
            if (auto* building = dynamic_cast<iBuilding*>(object))
                goods.delivered = sum(goods.delivered, building->getGoodsDeliveredForOrders());
            if (auto* catapult = dynamic_cast<cPlayerCatapult*>(object))
                goods.delivered = sum(goods.delivered, catapult->getChargeHeld());
        }
        return goods;
    }

    // Nothing under way: what the stores hold now is what they hold.
    static bool quiet()
    {
        const GoodsAside goods = aside();
        const sResources nothing;
        return level().getTransactionManager()->getGoals().empty() && goods.locked == nothing
            && goods.carried == nothing && goods.delivered == nothing;
    }

    // Some of what the order took is delivered to the work (or carried to
    // it).
    static bool underWay(Stage stage)
    {
        const GoodsAside goods = aside();
        return goods.delivered != sResources{} || (stage == Stage::Carried && goods.carried != sResources{});
    }

    // ---- What the cases stand on.
    static constexpr int32_t kCrossing = 3;
    static constexpr int32_t kCatapultPlace = 4;

    template <class T>
    T* placed(bool idol)
    {
        return dynamic_cast<T*>(placedOn(idol ? kCrossing : kCatapultPlace, idol));
    }

    bool plan(const char* id, int32_t product)
    {
        auto* shop = find<cShop>();
        return shop && tradeAt(shop, id) && waitForPlan(product);
    }

    bool catapultPlace()
    {
        dragRoad({kCrossing, kCatapultPlace});
        return waitUntil([] { return level().getPoint(kCatapultPlace).playerConnected; }, 3000,
                         "the road to the catapult's place");
    }

    // The idol or the catapult placed and built at its first level.
    bool standing(bool idol)
    {
        const bool held = level().getProductCount(idol ? kIdolPlan : kCatapultPlan) >= 1;
        if (!held && !(idol ? plan("idolPlan", kIdolPlan) : plan("catapultPlan", kCatapultPlan)))
            return false;
        if (!idol && !catapultPlace())
            return false;
        placeFromPanel(idol, idol ? kCrossing : kCatapultPlace);
        return waitUntil(
            [this, idol] {
                auto* building = placed<cUpgradableBuilding>(idol);
                return building && building->getLevel() >= 1 && building->isIdle();
            },
            3000, idol ? "the idol to stand" : "the catapult to stand");
    }

    // The upgrade button of an idle building, once the level can pay it.
    bool raise(cUpgradableBuilding* building)
    {
        if (!building)
            return false;
        const auto ready = [building] {
            cTips<cBuyButton>* button = building->getUpgradeButton();
            return building->isIdle() && building->canUpgrade() && button && button->isVisible() && levelInPlay()
                && !screen().isPaused();
        };
        if (!waitUntil(ready, 3000, "the raise to be affordable"))
            return false;
        const int32_t from = building->getLevel();
        clickView(building->getUpgradeButton());
        // A tip that comes up with the click stops the level, and the click
        // with it: once the tip is seen to, the button is clicked again.
        return waitUntil(
            [&] {
                if (!building->isIdle() || building->getLevel() > from)
                    return true;
                if (ready())
                    clickView(building->getUpgradeButton());
                return false;
            },
            300, "the raise to be ordered");
    }

    // ---- The ways out, and back.
    void pauseMenu()
    {
        key(keys::keyEscape);
        ASSERT_TRUE(waitUntil([] { return stands(getGameMenu()); }, 200, "the pause menu"));
    }

    void answerYes()
    {
        ASSERT_TRUE(waitUntil([] { return stands(getGameMenuQuestion()); }, 200, "the question before leaving"));
        key(keys::keySpace);
    }

    void leaveAndComeBack(Way way, int32_t levelIndex)
    {
        switch (way) {
        case Way::Map:
            ASSERT_NO_FATAL_FAILURE(pauseMenu());
            clickScreen(getGameMenu()->getMapButton()->getPosition());
            ASSERT_NO_FATAL_FAILURE(answerYes());
            break;
        case Way::MainMenu:
            // The player's game, not a start on one level, so that the
            // main menu's start reads back what it saved.
            getGame()->setDirectStart(false);
            ASSERT_NO_FATAL_FAILURE(pauseMenu());
            clickScreen(getGameMenu()->getMainMenuButton()->getPosition());
            ASSERT_NO_FATAL_FAILURE(answerYes());
            ASSERT_TRUE(waitUntil([] { return stands(getMainMenu()) && !getGame(); }, 3000, "the main menu"));
            clickScreen(getMainMenu()->getStartButton()->getPosition());
            break;
        case Way::WindowClosed: {
            // The program's exit save, which the window's close and the
            // desktop's SIGTERM both end in; the next start reads what it
            // wrote.
            getGame()->setDirectStart(false);
            Shell::saveProgressAtExit();
            const sLevelRecord* saved = getGame()->getLevelRecord(levelIndex);
            ASSERT_NE(saved, nullptr) << "the exit save keeps the level in play";
            const std::vector<uint8_t> atExit = saved->bytes;
            ASSERT_NO_FATAL_FAILURE(pauseMenu());
            clickScreen(getGameMenu()->getMapButton()->getPosition());
            ASSERT_NO_FATAL_FAILURE(answerYes());
            getGame()->createLevelRecord(levelIndex)->bytes = atExit;
            break;
        }
        case Way::ExitBridge:
            // The work was ordered as the caravan rode off and the valley
            // left over the bridge: the next valley, and back from it by
            // the map.
            ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the next valley to show itself"));
            ASSERT_NO_FATAL_FAILURE(pauseMenu());
            clickScreen(getGameMenu()->getMapButton()->getPosition());
            ASSERT_NO_FATAL_FAILURE(answerYes());
            break;
        }
        ASSERT_NO_FATAL_FAILURE(comeBack(levelIndex));
    }

    // The work ordered once nothing else is under way, until some of its
    // goods are delivered; what the stores held before the order.
    bool orderUnderWay(const LeftWork& work, sResources& before)
    {
        if (!waitUntil(quiet, 6000, "nothing under way before the order"))
            return false;
        before = stock();
        if (!work.order(*this)) {
            ADD_FAILURE() << "the order";
            return false;
        }
        if (!waitUntil([&work] { return underWay(work.stage); }, 3000, "some of the work's goods on their way"))
            return false;
        EXPECT_NE(stock(), before) << "the order took its price";
        return true;
    }
};

// ---- The cases' steps.

bool nothingMore(WorkLeftBehind&)
{
    return true;
}

bool roadOrdered(WorkLeftBehind& player)
{
    player.dragRoad({1, WorkLeftBehind::kCrossing, 7});
    return true;
}

bool riverRoadOrdered(WorkLeftBehind& player)
{
    player.dragRoad({2, 3, 4});
    return true;
}

bool riverExitReached(WorkLeftBehind& player)
{
    auto* exit = CampaignPlayer::find<cBridge>();
    if (!exit)
        return false;
    player.dragRoad({2, exit->getPoint()});
    return player.waitForRoadTo(exit->getPoint());
}

// The caravan's first step done: its coins are in and it has closed.
bool caravanClosed(WorkLeftBehind& player)
{
    auto* exit = CampaignPlayer::find<cBridge>();
    if (!exit || !riverExitReached(player))
        return false;
    player.clickView(exit);
    // A click to send while the caravan closes over its first load does
    // nothing: the next order waits until it is closed.
    return player.waitUntil([exit] { return exit->getLevel() == 1 && exit->isIdle() && !exit->isClosing(); }, 3000,
                            "the caravan's first step");
}

bool caravanOrdered(WorkLeftBehind& player)
{
    auto* exit = CampaignPlayer::find<cBridge>();
    if (!exit)
        return false;
    player.clickView(exit);
    return true;
}

constexpr int32_t kFenceGates = 18;
// More than the campaign's valleys.
constexpr int32_t kLevels = 100;

cPlayerFence* fenceThroughGates()
{
    for (const auto& [serial, fence] : Engine::cStorage<cPlayerFence, 0>::getInstances())
        if (fence->getPoint1() == kFenceGates || fence->getPoint2() == kFenceGates)
            return fence;
    return nullptr;
}

bool fenceReached(WorkLeftBehind& player)
{
    cPlayerFence* fence = fenceThroughGates();
    return fence && player.buildRoadAlong({3, 4, 11, kFenceGates})
        && player.waitUntil([fence] { return fence->canBuild(); }, 2000, "the fence to be buildable");
}

bool fenceOrdered(WorkLeftBehind& player)
{
    cPlayerFence* fence = fenceThroughGates();
    if (!fence)
        return false;
    const auto click = [&player, fence] { player.clickView(fence->getTiles()[fence->getTiles().size() / 2]); };
    click();
    return player.waitUntil(
        [&] {
            if (!fence->canBuild())
                return true;
            if (CampaignPlayer::levelInPlay() && !CampaignPlayer::screen().isPaused())
                click();
            return false;
        },
        300, "the fence to be ordered");
}

bool shoreReached(WorkLeftBehind& player)
{
    player.dragRoad({2, 3});
    return player.waitUntil([] { return CampaignPlayer::level().getPoint(3).playerConnected; }, 3000,
                            "the road to the west shore");
}

bool bridgeRoadOrdered(WorkLeftBehind& player)
{
    player.clickArc(3, 4);
    return true;
}

bool idolPlanHeld(WorkLeftBehind& player)
{
    return player.plan("idolPlan", kIdolPlan);
}

bool idolPlaced(WorkLeftBehind& player)
{
    player.placeFromPanel(true, WorkLeftBehind::kCrossing);
    return true;
}

bool catapultPlanHeld(WorkLeftBehind& player)
{
    return player.plan("catapultPlan", kCatapultPlan) && player.catapultPlace();
}

// Every plan of the campaign's shops, as a player who came through the
// valleys holds them: a raise needs the plan of its next level.
bool everyPlanHeld(WorkLeftBehind& player)
{
    player.holdPlansSoldBefore(kLevels);
    return true;
}

bool catapultPlaced(WorkLeftBehind& player)
{
    player.placeFromPanel(false, WorkLeftBehind::kCatapultPlace);
    return true;
}

bool catapultStanding(WorkLeftBehind& player)
{
    return everyPlanHeld(player) && player.standing(false);
}

bool catapultLoadable(WorkLeftBehind& player)
{
    if (!player.standing(false))
        return false;
    auto* catapult = player.placed<cPlayerCatapult>(false);
    return catapult && player.waitUntil([catapult] { return catapult->canLoad(); }, 3000, "the catapult loadable");
}

bool catapultCharged(WorkLeftBehind& player)
{
    auto* catapult = player.placed<cPlayerCatapult>(false);
    if (!catapult)
        return false;
    player.clickView(catapult);
    return true;
}

bool catapultRaised(WorkLeftBehind& player)
{
    return player.raise(player.placed<cUpgradableBuilding>(false));
}

bool idolStanding(WorkLeftBehind& player)
{
    return everyPlanHeld(player) && player.standing(true);
}

bool idolRaised(WorkLeftBehind& player)
{
    return player.raise(player.placed<cUpgradableBuilding>(true));
}

bool warehouseRaised(WorkLeftBehind& player)
{
    return player.raise(CampaignPlayer::find<cWarehouse>());
}

constexpr int32_t kIronMine = 8;

bool ironMineReached(WorkLeftBehind& player)
{
    everyPlanHeld(player);
    player.dragRoad({WorkLeftBehind::kCrossing, kIronMine});
    return player.waitForRoadTo(kIronMine);
}

bool ironMineRaised(WorkLeftBehind& player)
{
    return player.raise(CampaignPlayer::find<cIronMill>(kIronMine));
}

bool shopReached(WorkLeftBehind& player)
{
    auto* shop = CampaignPlayer::find<cShop>();
    if (!shop)
        return false;
    player.dragRoad({1, shop->getPoint()});
    return player.waitUntil([shop] { return shop->isPlayerConnected(); }, 3000, "the road to the shop");
}

// The mills of the other kinds, each on a valley where it stands built.
constexpr int32_t kQuarry = 2;       // the stone mill of valley 9
constexpr int32_t kFoodFarm = 12;    // the food mill of valley 8
constexpr int32_t kSawmill = 5;      // the wood mill of valley 3

bool foodMillReached(WorkLeftBehind& player)
{
    return everyPlanHeld(player) && player.buildRoadAlong({1, 4, kFoodFarm}) && player.waitForRoadTo(kFoodFarm);
}

bool sawmillReached(WorkLeftBehind& player)
{
    return everyPlanHeld(player) && player.buildRoadAlong({1, 3, 4, kSawmill}) && player.waitForRoadTo(kSawmill);
}

bool stoneMillRaised(WorkLeftBehind& player)
{
    return player.raise(CampaignPlayer::find<cStoneMill>(kQuarry));
}

bool foodMillRaised(WorkLeftBehind& player)
{
    return player.raise(CampaignPlayer::find<cFoodMill>(kFoodFarm));
}

bool woodMillRaised(WorkLeftBehind& player)
{
    return player.raise(CampaignPlayer::find<cWoodMill>(kSawmill));
}

bool tradeOrdered(WorkLeftBehind& player)
{
    auto* shop = CampaignPlayer::find<cShop>();
    return shop && player.tradeAt(shop, "woodForMoney");
}

bool planOrdered(WorkLeftBehind& player)
{
    auto* shop = CampaignPlayer::find<cShop>();
    if (!shop)
        return false;
    for (cMarketTask* task : shop->getOrder())
        if (task->hasValidProduct())
            return player.tradeAt(shop, task->getId());
    return false;
}

TEST_P(WorkLeftBehind, NothingTakenForItIsLostWhenTheValleyIsTakenBack)
{
    const LeftWork& work = GetParam();
    // A player of his own, as the first screens name one, so that the main
    // menu's start reads back the game the way out saved.
    startProgram(std::to_wstring(work.level), false, {RW_GAME_DATA, {}}, [] { Engine::switchPlayer(L"Tester"); });
    ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the level to show itself"));
    waitForMen();
    ASSERT_TRUE(work.prepare(*this)) << "the valley made ready for the order";
    sResources before;
    if (work.way == Way::ExitBridge) {
        // Ordered once the caravan is sent and the flag decided, as the
        // caravan rides off; then the valley is left over the bridge.
        ASSERT_GE(crossExitBridge([&] { return orderUnderWay(work, before); }), 0);
    } else {
        ASSERT_TRUE(orderUnderWay(work, before));
    }

    // The valley's clock, which its record keeps: taken back, it goes on
    // from there rather than from the valley's start.
    const auto clock = [] {
        const auto* exit = dynamic_cast<const cBridge*>(level().findBridge());
        return exit ? exit->getElapsed() : -1.0f;
    };
    const float leftAt = clock();

    ASSERT_NO_FATAL_FAILURE(leaveAndComeBack(work.way, work.level));
    EXPECT_TRUE(messageBoxes().empty()) << messageBoxes().front().text;
    ASSERT_GE(clock(), leftAt) << "the valley is taken back as it was left";
    const GoodsAside goods = aside();
    EXPECT_EQ(stock(), before) << "the stores hold what they held before the order";
    EXPECT_EQ(goods.locked, sResources{}) << "nothing is locked";
    EXPECT_EQ(goods.carried, sResources{}) << "nothing is carried";
    EXPECT_EQ(goods.delivered, sResources{}) << "nothing is delivered";
}

// Every kind of work left by the map; the losses the players met (the idol
// and the raise) and a sample of the others by every way out.
INSTANTIATE_TEST_SUITE_P(
    Kinds, WorkLeftBehind,
    ::testing::Values(
        LeftWork{"road", kIdolsPlain, nothingMore, roadOrdered, Way::Map},
        LeftWork{"road", 0, riverExitReached, riverRoadOrdered, Way::ExitBridge},
        LeftWork{"fence", 3, fenceReached, fenceOrdered, Way::Map},
        LeftWork{"fence", 3, fenceReached, fenceOrdered, Way::WindowClosed},
        LeftWork{"bridgeRoad", 4, shoreReached, bridgeRoadOrdered, Way::Map},
        LeftWork{"bridgeRoad", 4, shoreReached, bridgeRoadOrdered, Way::MainMenu},
        LeftWork{"idol", kIdolsPlain, idolPlanHeld, idolPlaced, Way::Map},
        LeftWork{"idol", kIdolsPlain, idolPlanHeld, idolPlaced, Way::MainMenu},
        LeftWork{"idol", kIdolsPlain, idolPlanHeld, idolPlaced, Way::WindowClosed},
        LeftWork{"catapult", kIdolsPlain, catapultPlanHeld, catapultPlaced, Way::Map},
        LeftWork{"catapult", kIdolsPlain, catapultPlanHeld, catapultPlaced, Way::WindowClosed},
        LeftWork{"catapultCharge", kIdolsPlain, catapultLoadable, catapultCharged, Way::Map},
        LeftWork{"catapultCharge", kIdolsPlain, catapultLoadable, catapultCharged, Way::MainMenu},
        LeftWork{"catapultRaise", kIdolsPlain, catapultStanding, catapultRaised, Way::Map},
        LeftWork{"idolRaise", kIdolsPlain, idolStanding, idolRaised, Way::Map},
        LeftWork{"warehouseRaise", kIdolsPlain, everyPlanHeld, warehouseRaised, Way::Map},
        LeftWork{"warehouseRaise", kIdolsPlain, everyPlanHeld, warehouseRaised, Way::MainMenu},
        LeftWork{"warehouseRaise", kIdolsPlain, everyPlanHeld, warehouseRaised, Way::WindowClosed},
        LeftWork{"ironMillRaise", kIdolsPlain, ironMineReached, ironMineRaised, Way::Map},
        LeftWork{"stoneMillRaise", 8, everyPlanHeld, stoneMillRaised, Way::Map},
        LeftWork{"foodMillRaise", 7, foodMillReached, foodMillRaised, Way::Map},
        LeftWork{"woodMillRaise", 2, sawmillReached, woodMillRaised, Way::MainMenu},
        LeftWork{"caravanCoins", 0, riverExitReached, caravanOrdered, Way::Map, Stage::Carried},
        LeftWork{"caravanLoad", 0, caravanClosed, caravanOrdered, Way::Map},
        LeftWork{"caravanLoad", 0, caravanClosed, caravanOrdered, Way::WindowClosed},
        LeftWork{"trade", 1, shopReached, tradeOrdered, Way::Map},
        LeftWork{"trade", 1, shopReached, tradeOrdered, Way::MainMenu},
        LeftWork{"plan", 6, shopReached, planOrdered, Way::Map},
        LeftWork{"plan", 6, shopReached, planOrdered, Way::WindowClosed}),
    [](const ::testing::TestParamInfo<LeftWork>& info) {
        return std::string(info.param.kind) + "_" + wayName(info.param.way);
    });

// A save file of a build that kept the goods delivered for a raise under
// way in the building's record and continued the building idle, so that
// its next raise emptied them: read now, the warehouse stands idle at its
// level as then, the goods are back in the stores, and raising it again
// takes its price once.
TEST_F(WorkLeftBehind, AnOlderRecordOfARaiseUnderWayGivesItsDeliveredGoodsBack)
{
    std::ifstream in(RW_KEPT_RECORDS "/raiseUnderWay/00000001.save", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    sProfileSaveFile save;
    std::string why;
    ASSERT_TRUE(decodeSaveFile(bytes, save, why)) << why;

    // Taken as the running game takes the player's file, on another valley
    // first, then the idol's plain from the map.
    startOnLevel(0, false, {RW_GAME_DATA, {}});
    ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the level to show itself"));
    for (std::size_t id = 0; id < save.products.size(); ++id)
        Engine::cProfileManager::setInt(makeIndexedKey(profileKey::product, static_cast<int32_t>(id)),
                                        save.products[id]);
    for (const sLevelRecord& record : save.levels) {
        getGame()->createLevelRecord(record.level)->bytes = record.bytes;
        Engine::cProfileManager::setBool(makeIndexedKey(profileKey::levelOpen, record.level), true);
    }
    ASSERT_NO_FATAL_FAILURE(pauseMenu());
    clickScreen(getGameMenu()->getMapButton()->getPosition());
    ASSERT_NO_FATAL_FAILURE(answerYes());
    ASSERT_NO_FATAL_FAILURE(comeBack(kIdolsPlain));
    EXPECT_TRUE(messageBoxes().empty()) << messageBoxes().front().text;

    auto* warehouse = find<cWarehouse>();
    ASSERT_NE(warehouse, nullptr);
    EXPECT_EQ(warehouse->getLevel(), 2);
    EXPECT_TRUE(warehouse->isIdle());
    EXPECT_EQ(warehouse->getDeliveredCargo(), sResources{});
    const sResources before{{140, 0, 65, 30, 20}};
    EXPECT_EQ(stock(), before) << "the 10 wood and 5 stone delivered are back in the stores";

    ASSERT_TRUE(raise(warehouse));
    ASSERT_TRUE(waitUntil([warehouse] { return warehouse->getLevel() == 3 && warehouse->isIdle(); }, 3000,
                          "the warehouse at its third level"));
    EXPECT_EQ(stock(), (sResources{{140, 0, 55, 25, 20}})) << "the raise took its price once";
}

} // namespace
} // namespace rwtest::workLeftBehind
