// The hover panels of the sample data set's field pieces as a player meets
// them on a level: the pointer rests on the gates of a fence line or on the
// exit bridge's flag, and after the wait the panel stands beside it and
// says what it is.
#include "engine/media/soundResource.h"
#include "engine/ui/multiText.h"
#include "game/buildings/bridge.h"
#include "game/buildings/enemyCatapult.h"
#include "game/buildings/playerCatapult.h"
#include "game/level/tutorialTargetUI.h"
#include "game/buildings/idol.h"
#include "game/buildings/mills.h"
#include "game/buildings/buildingMakers.h"
#include "game/buildings/shop.h"
#include "game/buildings/startPoint.h"
#include "game/buildings/upgradableBuilding.h"
#include "game/buildings/warehouse.h"
#include "game/buildings/wayPoint.h"
#include "game/common/vector2.h"
#include "game/common/gameSounds.h"
#include "game/common/gameStrings.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/storage.h"
#include "game/units/marketTask.h"
#include "game/tips/tips.h"
#include "game/widgets/iconText.h"
#include "game/widgets/priceList.h"
#include "game/widgets/buyButton.h"
#include "game/units/damagedRoad.h"
#include "game/units/enemyFence.h"
#include "game/units/playerBridgeRoad.h"
#include "game/units/playerFence.h"
#include "game/units/unitMakers.h"
#include "game/widgets/upgradePrice.h"
#include "tests/buildings/sampleDataLevel.h"
#include "tests/support/frameBounds.h"
#include "tests/support/levelFixture.h"
#include "tests/support/recordingSoundDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace rwtest;

// The pieces of the levels the cases play, as a level file writes them.

// The player's camp at way point 0 (100,300): the goods it holds, and what
// a man costs where it hires.
std::string camp(const std::string& goods = R"(Money="60" Wood="24" Stone="8")", bool hires = true,
                 const std::string& men = "4")
{
    return R"(<Building Type="8" Position="100,300" Capacity="300" MenAmount=")" + men + R"(" MaxAmount="8" )" + goods
        + R"(><Points><Point index="0"/></Points>)" + (hires ? R"(<ManCost Money="10"/>)" : "") + "</Building>";
}

constexpr const char* kShortTimes = R"(GoldTime="60" SilverTime="30")";
constexpr const char* kLongTimes = R"(GoldTime="600" SilverTime="300")";

// The exit bridge at a way point: its gold and silver times, and the loads
// of the caravan's first two steps (the third is the ride).
std::string exitBridge(const std::string& position, int32_t point, const std::string& times = kLongTimes,
                       const std::string& first = R"(Money="10")", const std::string& second = R"(Wood="4")")
{
    const auto step = [](const std::string& load) { return load.empty() ? "<Upgrade/>" : "<Upgrade " + load + "/>"; };
    return R"(<Building Type="14" Position=")" + position + R"(" Angle="0" )" + times + R"(><Points><Point index=")"
        + std::to_string(point) + R"("/></Points><Upgrades>)" + step(first) + step(second)
        + "<Upgrade/></Upgrades></Building>";
}

// A plan on sale: the task's place in the shop, its id, the plan's product
// id and its price.
std::string planTask(int32_t index, const std::string& id, int32_t product, const std::string& price)
{
    return R"(<Task index=")" + std::to_string(index) + R"(" id=")" + id
        + R"(" start_time="0" length="0" repeat="0" product_id=")" + std::to_string(product) + R"("><src_cargo )"
        + price + "/><dst_cargo/></Task>";
}

// A shop at a way point that sells those plans.
std::string shopSelling(const std::string& position, int32_t point, const std::string& tasks)
{
    return R"(<Building Type="17" Position=")" + position + R"(" Ordered="0"><Points><Point index=")"
        + std::to_string(point) + R"("/></Points><Tasks>)" + tasks + "</Tasks></Building>";
}

// Way points 0 (100,300) and 1 (at `second`), an arc of that type between
// them, and the buildings.
std::string twoPoints(const std::string& second, int32_t arcType, const std::string& buildings)
{
    return R"(<Points><Point Pos="100,300"/><Point Pos=")" + second + R"("/></Points><Arcs><Arc p1="0" p2="1" Type=")"
        + std::to_string(arcType) + R"("/></Arcs><Buildings>)" + buildings + "</Buildings>";
}

// Way points 0 (100,300), 1 (300,300) and 2 (at `third`), a road from 0 to
// 1, an arc of that type from 1 to 2, and the buildings.
std::string threePoints(const std::string& third, int32_t arcType, const std::string& buildings)
{
    return R"(<Points><Point Pos="100,300"/><Point Pos="300,300"/><Point Pos=")" + third
        + R"("/></Points><Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type=")" + std::to_string(arcType)
        + R"("/></Arcs><Buildings>)" + buildings + "</Buildings>";
}

// A shop at way point 1 (400,300) that sells nothing.
constexpr const char* kPlainShop =
    R"(<Building Type="17" Position="400,300"><Points><Point index="1"/></Points></Building>)";

// The shop's idol plan, the one plan most cases sell.
const std::string kIdolPlan = planTask(0, "idolPlan", 26, R"(Money="15")");

// A building of that kind and level at a way point, with the goods it holds.
std::string building(eLevelObjectType type, int32_t level, const std::string& goods = "",
                     const std::string& position = "400,300", int32_t point = 1)
{
    return R"(<Building Type=")" + std::to_string(static_cast<int32_t>(type)) + R"(" Position=")" + position
        + R"(" Level=")" + std::to_string(level) + "\"" + (goods.empty() ? "" : " " + goods)
        + R"(><Points><Point index=")" + std::to_string(point) + R"("/></Points></Building>)";
}

// The panel of the object made as cTips<T> for one of the kinds.
template <class... tKinds>
const cTipPanel* panelOf(cLevelObject& object)
{
    const cTipPanel* panel = nullptr;
    ((panel = panel ? panel : [&]() -> const cTipPanel* {
          auto* withTip = dynamic_cast<cTips<tKinds>*>(&object);
          return withTip ? &withTip->tipPanel() : nullptr;
      }()),
     ...);
    return panel;
}

// The panel of any piece that carries one; null for none.
const cTipPanel* tipPanelOf(cLevelObject* object)
{
    if (!object)
        return nullptr;
    return panelOf<cBridge, cShop, cStartPoint, cIdol, cEnemyCatapult, cPlayerCatapult, cFoodMill, cWoodMill, cStoneMill, cIronMill,
                   Engine::cStorage<cWarehouse, 0>, Engine::cStorage<cPlayerFence, 0>,
                   Engine::cStorage<cPlayerBridgeRoad, 0>, Engine::cStorage<cEnemyFence, 0>,
                   Engine::cStorage<cDamagedRoad, 0>>(*object);
}

class SamplePanelsTest : public SampleDataLevelTest {
protected:
    // The level built, shown and taking the player's hand.
    void play(const std::string& level, const std::string& size = "800,600")
    {
        buildLevel(levelFile(level, size));
        screen().show();
        screen().startPlay();
        tick();
    }

    // The pointer off every panel, so that the next rest brings one up anew.
    void pointAway()
    {
        moveMouse(10, 10);
        tick();
    }

    // The pointer away and the case's level gone before the next case's.
    void endCase()
    {
        pointAway();
        screen().clearLevel();
        endTick();
    }

    // Rests the pointer on the level point until the panel has faded in.
    bool restOn(const Vector2& level, const cTipPanel& panel)
    {
        const Vector2 at = screen().levelToScreen(level);
        return tickUntil(
            [&] {
                moveMouse(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
                return panel.getTipState() == cTipPanel::eTipState::Wanted && panel.getAlpha() >= 1.0f;
            },
            300);
    }

    // The level's last object of that kind; null when it has none.
    template <class tObject>
    tObject* find()
    {
        tObject* last = nullptr;
        for (cLevelObject* object : level().getLevelObjects())
            if (auto* found = dynamic_cast<tObject*>(object))
                last = found;
        return last;
    }

    // The same, shown and taking the pointer, as the level's opening shows
    // it.
    template <class tObject>
    tObject* shown()
    {
        tObject* object = find<tObject>();
        if (object) {
            object->show();
            object->enable();
        }
        return object;
    }

    static std::wstring captionOf(const cTipPanel& panel)
    {
        auto* caption = dynamic_cast<Engine::cMultiText*>(panel.getTipWidget(0));
        return caption && caption->isVisible() ? caption->getString() : L"(no caption shown)";
    }
};

// Gates stand where two arcs of one fence line meet; each side's gates
// name themselves and say whose men pass through them. A way point in a built enemy line takes no pointer, so
// the enemy's gates are met while the enemy builds its line.
TEST_F(SamplePanelsTest, RestingOnTheGatesOfAFenceLineShowsTheirPanel)
{
    struct Case {
        const char* what;
        int32_t fenceType;
        bool enemy;
        const wchar_t* caption;
        const wchar_t* passing;
    } const cases[] = {{"the player's fence", 3, false, L"Gates", L"Your men pass"},
                       {"the enemy's fence being built", 6, true, L"Enemy gates", L"The raiders' men pass"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string type = std::to_string(c.fenceType);
        play(R"(<Points><Point Pos="200,300"/><Point Pos="400,300"/><Point Pos="600,300"/></Points>)"
             R"(<Arcs><Arc p1="0" p2="1" Type=")" +
             type + R"("/><Arc p1="1" p2="2" Type=")" + type + R"("/></Arcs>)");
        auto* point = dynamic_cast<cWayPoint*>(level().getWayPointObject(1));
        ASSERT_NE(point, nullptr);
        point->setFenced(c.enemy);
        point->updateView(false);
        auto* gates = dynamic_cast<cWayPoint::tGates*>(point->getGatesView(c.enemy));
        ASSERT_NE(gates, nullptr) << "the gates carry a panel";
        ASSERT_TRUE(gates->isVisible());
        const cTipPanel& panel = gates->tipPanel();
        ASSERT_GT(panel.getTipWidgetCount(), 0) << "the sample gates have a panel to show";
        EXPECT_FALSE(panel.getWidget(0)->isVisible()) << "hidden until the pointer rests on them";
        ASSERT_TRUE(restOn(gates->getPosition() - Vector2{0.0f, gates->getHeightOffset()}, panel));
        EXPECT_TRUE(panel.getWidget(0)->isVisible());
        EXPECT_EQ(captionOf(panel), c.caption);
        std::wstring said;
        for (int32_t i = 0; i < panel.getTipWidgetCount(); ++i)
            if (auto* text = dynamic_cast<Engine::cMultiText*>(panel.getWidget(i)); text && text->isVisible())
                said += text->getString() + L"|";
        EXPECT_NE(said.find(c.passing), std::wstring::npos) << std::string(said.begin(), said.end());
        expectInsideItsFrames(*gates);
        endCase();
    }
}

// The flag the level would earn now, named on the flag over the exit bridge.
TEST_F(SamplePanelsTest, RestingOnTheExitBridgesFlagNamesTheFlagTheLevelWouldEarn)
{
    const auto strings = std::make_unique<cGameStrings>();
    play(twoPoints("300,300", 1, exitBridge("300,300", 1, kShortTimes)), "1600,600");
    cBridge* bridge = find<cBridge>();
    ASSERT_NE(bridge, nullptr);
    bridge->updateView(false);
    auto* flag = bridge->getFlagView();
    ASSERT_TRUE(flag->isVisible());
    EXPECT_TRUE(flag->isEnabled()) << "a flag the player sees takes the pointer";
    const cTipPanel& panel = flag->tipPanel();
    ASSERT_TRUE(restOn(flag->getPosition(), panel));
    const std::wstring golden = strings->getString("golden_flag").c_str();
    EXPECT_FALSE(golden.empty());
    EXPECT_EQ(captionOf(panel), golden);
}

// Once the caravan is sent, the exit bridge's panel says "caravan_ready",
// whichever flag the level earned: the flag by the bridge shows that.
TEST_F(SamplePanelsTest, AFinishedExitBridgeSaysACaravanReadyWhicheverFlagItEarned)
{
    const auto strings = std::make_unique<cGameStrings>();
    struct Case {
        float seconds;
        eFlagKind flag;
        const char* what;
    } const cases[] = {{10.0f, eFlagKind::Gold, "a golden flag"}, {70.0f, eFlagKind::Silver, "a silver flag"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(twoPoints("300,300", 1, exitBridge("300,300", 1, kShortTimes)), "1600,600");
        cBridge* bridge = shown<cBridge>();
        ASSERT_NE(bridge, nullptr);
        bridge->setPlayerConnected(true);
        bridge->updateView(false);
        for (float run = 0.0f; run < c.seconds; run += 1.0f)
            bridge->runClock(1.0f);
        ASSERT_EQ(bridge->getFlagKind(), c.flag);
        bridge->finishUpgradeNow();
        bridge->finishUpgradeNow();
        ASSERT_EQ(bridge->getLevel(), 2);
        const cTipPanel& panel = *tipPanelOf(bridge);
        ASSERT_TRUE(restOn(level().getPoint(1).position, panel));
        EXPECT_EQ(panel.getCargoText()->getString(), strings->getString("caravan_ready"));
        moveMouse(10, 10);
        // A golden flag's comets go out as the caravan rides; their glows
        // end by themselves.
        EXPECT_TRUE(tickUntil([&] { return bridge->getCometsLeft() == 0; }));
        for (int frame = 0; frame < 120; ++frame)
            tick();
        screen().clearLevel();
        endTick();
    }
}

// The caravan closes over its first load for a moment. A click to send it
// then does nothing, then or once it is closed; a click after that sends it.
TEST_F(SamplePanelsTest, AClickToSendWhileTheCaravanClosesDoesNothing)
{
    play(twoPoints("300,300", 1, camp(R"(Money="60" Wood="24")") + exitBridge("300,300", 1, kShortTimes, "", "")));
    cBridge* bridge = shown<cBridge>();
    ASSERT_NE(bridge, nullptr);
    bridge->setPlayerConnected(true);
    ASSERT_TRUE(tickUntil([&] { return level().getMenCount() > 0; }, 300));
    registerGameMakers();
    bridge->finishUpgradeNow();
    ASSERT_EQ(bridge->getLevel(), 1);
    ASSERT_TRUE(bridge->isClosing());
    bridge->onClickToSend();
    EXPECT_TRUE(bridge->isIdle()) << "nothing sets off while the caravan closes";
    ASSERT_TRUE(tickUntil([bridge] { return !bridge->isClosing(); }, 300));
    tick();
    EXPECT_TRUE(bridge->isIdle() && bridge->getLevel() == 1) << "the click made while it closed is not kept";
    bridge->onClickToSend();
    EXPECT_TRUE(!bridge->isIdle() || bridge->getLevel() == 2) << "a click once it is closed sends it";
    // The comets of the ride end themselves.
    for (int i = 0; i < 200; ++i)
        tick();
    screen().clearLevel();
    endTick();
}

// An exit bridge held shut by the plans its level's shop still sells: its
// panel shows each plan once, in the look of the shop's plan button, under
// the building's blank price text; a click on it answers by making the
// shop pulse, which shows where the plans are.
TEST_F(SamplePanelsTest, AnExitBridgeHeldByTheShopsPlansShowsThemAndAClickPointsAtTheShop)
{
    const auto strings = std::make_unique<cGameStrings>();
    play(R"(<Points><Point Pos="100,300"/><Point Pos="300,300"/><Point Pos="300,450"/></Points>)"
         R"(<Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="0" p2="2" Type="1"/></Arcs><Buildings>)"
             + exitBridge("300,300", 1, kShortTimes, "", "") + shopSelling("300,450", 2, kIdolPlan) + "</Buildings>",
         "1600,600");
    cBridge* bridge = shown<cBridge>();
    cShop* shop = shown<cShop>();
    ASSERT_TRUE(bridge && shop);
    bridge->setPlayerConnected(true);
    bridge->finishUpgradeNow();
    ASSERT_EQ(bridge->getLevel(), 1);
    ASSERT_TRUE(tickUntil([bridge] { return !bridge->isClosing(); }, 300));
    ASSERT_TRUE(bridge->isExitBlocked());

    const cTipPanel* withTip = tipPanelOf(bridge);
    ASSERT_NE(withTip, nullptr);
    const cTipPanel& panel = *withTip;
    ASSERT_TRUE(restOn(level().getPoint(1).position, panel));
    ASSERT_NE(panel.getPriceText(), nullptr);
    EXPECT_EQ(panel.getPriceText()->getString().find_first_not_of(L' '), std::wstring::npos)
        << "the plans' pictures come with the building's blank text";
    const cPriceList* plans = panel.getPriceListExt();
    ASSERT_NE(plans, nullptr);
    EXPECT_EQ(plans->countVisible(), 1) << "the idol's plan, and nothing else";
    const cIconText* idolPlan = plans->getEntry(26);
    ASSERT_TRUE(idolPlan && idolPlan->isVisible() && idolPlan->getIcon());
    // The plan's picture holds the plan button's four looks: one is shown.
    EXPECT_EQ(idolPlan->getIcon()->getColumns() * idolPlan->getIcon()->getRows(), 4u);

    ASSERT_FALSE(shop->isOscillating());
    bridge->onClickToSend();
    EXPECT_EQ(bridge->getLevel(), 1) << "the caravan waits for the plans";
    EXPECT_TRUE(shop->isOscillating()) << "the shop is not shown to the player";
    pointAway();
}

// A piece the player's roads do not reach, the exit bridge or a shop: its
// panel gives the road that would join it, with its price under "road";
// where no road can be planned to it (the water between still lacks its
// bridge road), its price text is the building's blank, with no price;
// once the road to it is ordered, "road" with nothing left to pay.
TEST_F(SamplePanelsTest, AnExitBridgeOrShopOutOfTheRoadsReachGivesTheRoadsPriceOrABlank)
{
    const auto strings = std::make_unique<cGameStrings>();
    struct Piece {
        std::string text;
        std::function<cLevelObject*()> shown;
    };
    const Piece bridge{exitBridge("300,300", 1, kShortTimes), [this] { return shown<cBridge>(); }};
    const Piece shop{shopSelling("300,300", 1, kIdolPlan), [this] { return shown<cShop>(); }};
    struct Case {
        const char* what;
        const Piece& piece;
        int32_t arcType;
        bool priced;
        const char* saying;
    } const cases[] = {{"the exit bridge, a road bed to the player's roads", bridge, 0, true, "road"},
                       {"the exit bridge, water without its bridge road", bridge, 10, false, nullptr},
                       {"the exit bridge, the player's road to it being built", bridge, 8, false, "road"},
                       {"a shop, a road bed to the player's roads", shop, 0, true, "road"},
                       {"a shop, the player's road to it being built", shop, 8, false, "road"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(twoPoints("300,300", c.arcType, c.piece.text), "1600,600");
        level().getPoint(0).isPlayerConnected() = true;
        cLevelObject* piece = c.piece.shown();
        ASSERT_NE(piece, nullptr);
        const cTipPanel& panel = *tipPanelOf(piece);
        ASSERT_TRUE(restOn(level().getPoint(1).position, panel));
        ASSERT_NE(panel.getPriceText(), nullptr);
        const std::wstring said = panel.getPriceText()->getString();
        if (c.saying)
            EXPECT_EQ(said, strings->getString(c.saying));
        else
            EXPECT_EQ(said.find_first_not_of(L' '), std::wstring::npos) << "the building's blank";
        EXPECT_EQ(panel.getPriceList()->countVisible() > 0, c.priced);
        endCase();
    }
}

// Raiders break a road far from the exit bridge and cut it off: its panel
// gives the price of mending the way, and once the mend is ordered, with
// nothing left to pay, still the road's word over no price.
TEST_F(SamplePanelsTest, AnExitBridgeCutOffByABrokenRoadSaysWhatItsMendCostsThenNothing)
{
    const auto strings = std::make_unique<cGameStrings>();
    play(threePoints("500,300", 1, camp(R"(Wood="16" Stone="6")", false) + exitBridge("500,300", 2, kShortTimes)),
         "1600,600");
    cBridge* bridge = shown<cBridge>();
    ASSERT_NE(bridge, nullptr);
    level().generateConnectionMap();
    ASSERT_TRUE(bridge->isPlayerConnected());
    const cTipPanel& panel = *tipPanelOf(bridge);
    auto look = [&](const char* saying, bool priced) {
        ASSERT_TRUE(restOn(level().getPoint(2).position, panel));
        const std::wstring said = panel.getPriceText()->getString();
        if (saying)
            EXPECT_EQ(said, strings->getString(saying));
        else
            EXPECT_EQ(said.find_first_not_of(L' '), std::wstring::npos) << "the building's blank";
        EXPECT_EQ(panel.getPriceList()->countVisible() > 0, priced);
        pointAway();
    };

    level().destroyRoad(0, 1, false, true);
    ASSERT_FALSE(bridge->isPlayerConnected());
    look("road", true);
    // The mend ordered, as a click on the broken road orders it.
    const int32_t inConstruction = static_cast<int32_t>(eArcType::RoadInConstruction);
    level().getPoint(0).setArcType(1, inConstruction);
    level().getPoint(1).setArcType(0, inConstruction);
    level().generateConnectionMap();
    look("road", false);
}

// The pointer resting on a way point the player's roads do not reach yet
// brings up the price of the road that would join it: a way point has no
// panel of its own, so the words above the numbers are the box's title and
// name what the price reaches (the point itself), and everything stays
// inside the box whichever way the box opens from the pointer.
TEST_F(SamplePanelsTest, AWayPointsRoadPriceSaysWhatItIsForInsideItsBox)
{
    const auto strings = std::make_unique<cGameStrings>();
    play(R"(<Points><Point Pos="100,300"/><Point Pos="400,300"/><Point Pos="160,110"/><Point Pos="700,500"/></Points>)"
         R"(<Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type="0"/><Arc p1="1" p2="3" Type="0"/></Arcs>)"
         R"(<Buildings>)" + camp() + "</Buildings>");
    level().updateConnections(false);
    tick();
    struct Case {
        const char* what;
        int32_t point;
    } const cases[] = {{"a way point above and left of the middle", 2}, {"one below and right of it", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* wayPoint = dynamic_cast<cWayPoint*>(level().getWayPointObject(c.point));
        auto* price = dynamic_cast<cUpgradePrice*>(screen().getRoadGesture().getPriceCursor());
        ASSERT_TRUE(wayPoint && price);
        ASSERT_FALSE(wayPoint->isPlayerConnected());
        const Vector2 at = screen().levelToScreen(level().getPoint(c.point).position);
        ASSERT_TRUE(tickUntil(
            [&] {
                moveMouse(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
                return price->isVisible() && price->countVisible() > 0;
            },
            300))
            << "no road price beside the pointer";
        Engine::cTextLine* words = price->getText();
        ASSERT_NE(words, nullptr) << "the road's price stands without words";
        EXPECT_TRUE(words->isVisible());
        const std::wstring said = words->getString();
        EXPECT_NE(said.find(L"Roads to reach this point"), std::wstring::npos) << std::string(said.begin(), said.end());
        expectInsideItsFrames(*price);
        pointAway();
    }
}

// Level objects lie over each other: a way point at a bridge road's end, a
// building's upgrade badge on the building. Where they overlap the pointer
// brings up one panel, not two piled on each other; on the part that only
// the other one covers, the other's panel comes.
TEST_F(SamplePanelsTest, OverlappingObjectsShowOnePanelAtATime)
{
    // What the pointer can bring up over an object, and whether it shows.
    struct Shown {
        const char* what;
        std::function<bool()> showing;
    };
    struct Scene {
        Vector2 overlap;
        Shown top;
        Vector2 ownPart;
        Shown beneath;
    };
    auto panelShown = [](const cTipPanel& panel) {
        return panel.getTipState() == cTipPanel::eTipState::Wanted && panel.getAlpha() >= 1.0f
            && panel.getWidget(0)->isVisible();
    };
    struct Case {
        const char* what;
        std::string level;
        std::function<Scene()> scene;
    } const cases[] = {
        {"the way point at a bridge road's end, and the bridge road",
         R"(<Points><Point Pos="100,300"/><Point Pos="300,300"/><Point Pos="620,300"/></Points>)"
         R"(<Arcs><Arc p1="0" p2="1" Type="0"/><Arc p1="1" p2="2" Type="10" Money="20" Wood="6"/></Arcs><Buildings>)"
             + camp() + "</Buildings>",
         [&]() -> Scene {
             auto* wayPoint = dynamic_cast<cWayPoint*>(level().getWayPointObject(1));
             auto* bridgeRoad =
                 dynamic_cast<cTips<Engine::cStorage<cPlayerBridgeRoad, 0>>*>(cBridgeRoad::find(1, 2, false));
             const auto* cursor = dynamic_cast<const cUpgradePrice*>(screen().getRoadGesture().getPriceCursor());
             if (!wayPoint || !bridgeRoad || !cursor)
                 return {};
             const cTipPanel* panel = &bridgeRoad->tipPanel();
             return {level().getPoint(1).position,
                     {"the way point's road price", [cursor] { return cursor->isVisible(); }},
                     Vector2{460.0f, 300.0f},
                     {"the bridge road's panel", [=] { return panelShown(*panel); }}};
         }},
        {"a warehouse's upgrade badge, and the warehouse",
         twoPoints("400,300", 1, camp() + building(eLevelObjectType::Warehouse, 1)),
         [&]() -> Scene {
             // The badge shows while the plan for the next level is held.
             level().addProduct(22, 1);
             level().updateConnections(false);
             tick();
             cWarehouse* warehouse = find<cWarehouse>();
             if (!warehouse || !warehouse->getUpgradeButton())
                 return {};
             const cTipPanel* body = tipPanelOf(warehouse);
             cTips<cBuyButton>* badge = warehouse->getUpgradeButton();
             if (!body || !badge->isVisible())
                 return {};
             const cTipPanel* badgePanel = &badge->tipPanel();
             return {badge->getPosition(), {"the badge's panel", [=] { return panelShown(*badgePanel); }},
                     warehouse->getPosition() + Vector2{0.0f, 20.0f},
                     {"the warehouse's panel", [=] { return panelShown(*body); }}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(c.level, "1600,600");
        level().updateConnections(false);
        tick();
        const Scene scene = c.scene();
        ASSERT_TRUE(scene.top.showing && scene.beneath.showing) << "the level has both objects, shown";
        const auto restAt = [&](const Vector2& level, const Shown& wanted) {
            const Vector2 at = screen().levelToScreen(level);
            return tickUntil(
                [&] {
                    moveMouse(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
                    return wanted.showing();
                },
                300);
        };
        ASSERT_TRUE(restAt(scene.overlap, scene.top)) << scene.top.what;
        for (int i = 0; i < 30; ++i) {
            tick();
            ASSERT_TRUE(scene.top.showing()) << scene.top.what;
            ASSERT_FALSE(scene.beneath.showing()) << scene.beneath.what << " shows over it";
        }
        ASSERT_TRUE(restAt(scene.ownPart, scene.beneath)) << scene.beneath.what;
        EXPECT_FALSE(scene.top.showing()) << scene.top.what;
        endCase();
    }
}

// The pointer rests on an exit bridge that no road reaches yet: its panel
// gives the price of the roads still to lay. The panel is filled when the
// pointer enters: laid while the pointer rests, the last road leaves it as
// it was; the next entry fills it with what the caravan needs now.
TEST_F(SamplePanelsTest, AnExitBridgesPanelIsFilledWhenThePointerEnters)
{
    const auto strings = std::make_unique<cGameStrings>();
    play(threePoints("500,300", 0, camp() + exitBridge("500,300", 2)), "1600,600");
    level().updateConnections(false);
    cBridge* bridge = shown<cBridge>();
    ASSERT_NE(bridge, nullptr);
    ASSERT_FALSE(bridge->isPlayerConnected());
    const cTipPanel& panel = *tipPanelOf(bridge);
    ASSERT_TRUE(restOn(level().getPoint(2).position, panel));
    ASSERT_NE(panel.getPriceText(), nullptr);
    EXPECT_EQ(panel.getPriceText()->getString(), strings->getString("road"));
    EXPECT_GT(panel.getPriceList()->countVisible(), 0) << "the road's price";

    // The last road is laid while the pointer stays where it is.
    level().getPoint(1).setArcType(2, static_cast<int32_t>(eArcType::PlayerRoad));
    level().getPoint(2).setArcType(1, static_cast<int32_t>(eArcType::PlayerRoad));
    level().updateConnections(false);
    ASSERT_TRUE(bridge->isPlayerConnected());
    for (int frame = 0; frame < 30; ++frame)
        tick();
    EXPECT_TRUE(panel.getTipState() == cTipPanel::eTipState::Wanted && panel.getAlpha() >= 1.0f);
    EXPECT_EQ(panel.getPriceText()->getString(), strings->getString("road")) << "filled on the entry only";

    // A new entry fills it anew: the road's price goes, the load stays.
    pointAway();
    ASSERT_TRUE(restOn(level().getPoint(2).position, panel));
    EXPECT_NE(panel.getPriceText()->getString(), strings->getString("road"));
    EXPECT_EQ(panel.getPriceList()->countVisible(), 0);
    EXPECT_EQ(panel.getCargoText()->getString(), strings->getString("load_caravan"));
    EXPECT_EQ(panel.getCargoList()->getRequired(0), 10) << "the first load's coins";
    pointAway();
}

// What a panel draws of a control and its children, as one box; false when
// nothing of it is drawn.
bool drawnExtent(Engine::cControl& control, sBox& extent)
{
    bool any = false;
    eachDrawnControl(control, [&](Engine::cControl& part) {
        sBox box{};
        if (!drawnBox(part, box))
            return;
        extent = any ? sBox{std::min(extent.left, box.left), std::min(extent.top, box.top),
                            std::max(extent.right, box.right), std::max(extent.bottom, box.bottom)}
                     : box;
        any = true;
    });
    return any;
}

// The words the panel draws for `entry`, as a player reads them: the
// nearest line of words left of it on its row, else the line of words
// right above it (a line's gap away at most). A line of a text of the
// panel, not of its lists, as it wraps.
std::wstring labelOf(const cTipPanel& panel, cIconText& entry)
{
    sBox at{};
    if (!drawnExtent(entry, at))
        return L"(the entry is not drawn)";
    const Engine::cTextLine* beside = nullptr;
    const Engine::cTextLine* above = nullptr;
    sBox besideBox{}, aboveBox{};
    for (int32_t i = 0; i < panel.getTipWidgetCount(); ++i) {
        Engine::cControl* widget = panel.getWidget(i);
        if (!widget || !widget->isVisible())
            continue;
        std::vector<const Engine::cTextLine*> lines;
        if (auto* text = dynamic_cast<Engine::cTextLine*>(widget))
            lines.push_back(text);
        else if (auto* multi = dynamic_cast<Engine::cMultiText*>(widget))
            lines.assign(multi->getLines().begin(), multi->getLines().end());
        for (const Engine::cTextLine* line : lines) {
            sBox box{};
            if (!line->isVisible() || line->getString().find_first_not_of(L' ') == std::wstring::npos
                || !drawnExtent(const_cast<Engine::cTextLine&>(*line), box))
                continue;
            const bool sameRow = box.top < at.bottom && at.top < box.bottom;
            if (sameRow && box.right <= at.left && (!beside || box.right > besideBox.right)) {
                beside = line;
                besideBox = box;
            } else if (box.bottom <= at.top && at.top - box.bottom <= 26.0f && (!above || box.bottom > aboveBox.bottom)) {
                above = line;
                aboveBox = box;
            }
        }
    }
    return beside ? beside->getString() : above ? above->getString() : L"";
}

// Whether `view` is `ancestor` or lies beneath it.
bool within(const Engine::cView* view, const Engine::cView* ancestor)
{
    for (; view; view = view->getParent())
        if (view == ancestor)
            return true;
    return false;
}

// The words a panel shows now, each followed by "|".
std::wstring wordsOf(const cTipPanel& panel)
{
    std::wstring said;
    for (int32_t i = 0; i < panel.getTipWidgetCount(); ++i) {
        Engine::cControl* widget = panel.getWidget(i);
        if (!widget || !widget->isVisible())
            continue;
        std::wstring text;
        if (auto* line = dynamic_cast<Engine::cTextLine*>(widget))
            text = line->getString();
        if (auto* multi = dynamic_cast<Engine::cMultiText*>(widget))
            text = multi->getString();
        if (text.find_first_not_of(L' ') != std::wstring::npos)
            said += text + L"|";
    }
    return said;
}

// Every line and icon a panel of the object draws stands clear of every
// other and inside the frame's line.
void expectPanelsTidy(Engine::cView& owner)
{
    std::vector<std::pair<Engine::cControl*, sBox>> frames;
    eachDrawnControl(owner, [&](Engine::cControl& control) {
        if (const sFrameArt* art = frameArt(control))
            frames.emplace_back(&control, insideOf(control, *art));
    });
    ASSERT_FALSE(frames.empty()) << "no frame found";
    for (const auto& framed : frames) {
        Engine::cControl* const frame = framed.first;
        const sBox inside = framed.second;
        std::vector<std::pair<Engine::cControl*, sBox>> parts;
        eachDrawnControl(owner, [&](Engine::cControl& control) {
            sBox box{};
            if (frameArt(control) || control.getDeep() <= frame->getDeep() || !drawnBox(control, box))
                return;
            const Vector2 size = frame->getSize();
            const Vector2 at = frame->getPosition();
            if (std::abs((box.left + box.right) / 2 - at.x) > size.x / 2
                || std::abs((box.top + box.bottom) / 2 - at.y) > size.y / 2)
                return;
            parts.emplace_back(&control, box);
        });
        ASSERT_FALSE(parts.empty()) << "an empty frame";
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const auto& [part, box] = parts[i];
            EXPECT_TRUE(box.left >= inside.left && box.right <= inside.right && box.top >= inside.top
                        && box.bottom <= inside.bottom)
                << describe(*part) << " spans " << box.left << "," << box.top << " to " << box.right << ","
                << box.bottom << " across the frame's line, inside " << inside.left << "," << inside.top << " to "
                << inside.right << "," << inside.bottom;
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                const auto& [other, otherBox] = parts[j];
                if (within(part, other) || within(other, part))
                    continue;
                EXPECT_TRUE(apart(box, otherBox))
                    << describe(*part) << " (" << box.left << "," << box.top << " to " << box.right << ","
                    << box.bottom << ") lies on " << describe(*other) << " (" << otherBox.left << ","
                    << otherBox.top << " to " << otherBox.right << "," << otherBox.bottom << ")";
            }
        }
    }
}

// A mill's panel says what its numbers count: beside what it makes each
// round, and beside what it needs (to build it, men included), words that
// say so, inside the panel's frame.
TEST_F(SamplePanelsTest, EveryNumberOnAMillsPanelHasWordsBesideIt)
{
    struct Case {
        const char* what;
        eLevelObjectType type;
        int32_t level;
        // The plan for level 1, held; -1 for none.
        int32_t plan;
        const wchar_t* made;
    } const cases[] = {
        {"a sawmill at work", eLevelObjectType::WoodMill, 1, -1, L"1"},
        {"a quarry at work", eLevelObjectType::StoneMill, 1, -1, L"1"},
        {"an iron mine at work", eLevelObjectType::IronMill, 1, -1, L"1"},
        {"a food mill at work", eLevelObjectType::FoodMill, 1, -1, L"1"},
        {"a food mill's site with its plan held", eLevelObjectType::FoodMill, 0, 16, L"+1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(twoPoints("400,300", 1, camp() + building(c.type, c.level)), "1600,600");
        if (c.plan >= 0)
            level().addProduct(c.plan, 1);
        level().updateConnections(false);
        cMill* mill = find<cMill>();
        ASSERT_NE(mill, nullptr);
        ASSERT_TRUE(mill->isPlayerConnected());
        const cTipPanel* found = tipPanelOf(mill);
        ASSERT_NE(found, nullptr);
        const cTipPanel& panel = *found;
        ASSERT_TRUE(restOn(mill->getPosition() + Vector2{0.0f, 10.0f}, panel));
        tick();

        int32_t numbers = 0;
        for (const cPriceList* list : {panel.getCargoList(), panel.getPriceList()}) {
            for (int32_t i = 0; i < list->getCount(); ++i) {
                cIconText* entry = list->getEntry(i);
                if (!entry || !entry->isVisible())
                    continue;
                ++numbers;
                if (list == panel.getCargoList()) {
                    EXPECT_EQ(entry->getString(), c.made);
                }
                EXPECT_NE(labelOf(panel, *entry), L"") << "the number \"" << std::string(entry->getString().begin(),
                                                                                           entry->getString().end())
                                                       << "\" stands alone";
            }
        }
        EXPECT_GE(numbers, 1);
        expectInsideItsFrames(*mill);
        endCase();
    }
}

// The words of a mill's panel: the layout's own word for what a round
// makes says something true whether its row is filled or empty (one of its
// goods per level: a site, at level 0, makes none). The level's figure
// stands beside it; the price's figures beside the record's words where
// the mill gives any (the roads still to lay), else under the line that
// says what builds it, goods and workers; a mill at work shows no word
// for a price it does not ask.
TEST_F(SamplePanelsTest, AMillsPanelPutsEachRowBesideItsOwnWords)
{
    const auto strings = std::make_unique<cGameStrings>();
    struct Case {
        const char* what;
        int32_t level;
        bool connected;
        // The plan for level 1, held; -1 for none.
        int32_t plan;
        bool made;
        bool priced;
        std::wstring priceText;
    } const cases[] = {
        {"a site out of reach makes nothing yet", 0, false, -1, false, true, strings->getString("road")},
        {"a mill at work makes its round and asks for nothing", 1, true, -1, true, false, L" "},
        {"a site in reach with its plan needs its price", 0, true, 16, true, true, L" "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(twoPoints("400,300", c.connected ? 1 : 0, camp() + building(eLevelObjectType::FoodMill, c.level)),
             "1600,600");
        if (c.plan >= 0)
            level().addProduct(c.plan, 1);
        level().updateConnections(false);
        cMill* mill = find<cMill>();
        ASSERT_NE(mill, nullptr);
        ASSERT_EQ(mill->isPlayerConnected(), c.connected);
        const cTipPanel* found = tipPanelOf(mill);
        ASSERT_NE(found, nullptr);
        const cTipPanel& panel = *found;
        ASSERT_TRUE(restOn(mill->getPosition() + Vector2{0.0f, 10.0f}, panel));
        tick();

        // The row words of the layout's own, and no other.
        std::vector<std::wstring> seen;
        for (int32_t i = 0; i < panel.getTipWidgetCount(); ++i)
            if (auto* text = dynamic_cast<Engine::cTextLine*>(panel.getWidget(i)); text && text->isVisible())
                seen.push_back(text->getString());
        const std::wstring name = L"One food each round per level";
        const std::wstring needed = L"Built with roads, its plan, goods and workers";
        EXPECT_EQ(seen, (std::vector<std::wstring>{name}));
        const std::wstring priceWords = c.priceText == L" " ? needed : c.priceText;
        EXPECT_EQ(panel.getCargoList()->countVisible() > 0, c.made);
        EXPECT_EQ(panel.getPriceList()->countVisible() > 0, c.priced);
        EXPECT_EQ(panel.getPriceText()->getString(), c.priceText);
        for (const cPriceList* list : {panel.getCargoList(), panel.getPriceList()})
            for (int32_t i = 0; i < list->getCount(); ++i)
                if (cIconText* entry = list->getEntry(i); entry && entry->isVisible()) {
                    EXPECT_EQ(labelOf(panel, *entry), list == panel.getCargoList() ? name : priceWords);
                }
        endCase();
    }
}

// A site out of the roads' reach gives the roads' price under their words;
// reached and being built, it asks for nothing more, and the roads' words
// do not stay on its panel over no price.
TEST_F(SamplePanelsTest, AMillBeingBuiltKeepsNoRoadsWordsFromBeforeItWasReached)
{
    const auto strings = std::make_unique<cGameStrings>();
    play(twoPoints("400,300", 0,
                   camp(R"(Money="200" Food="50" Wood="50" Stone="50" Iron="20")")
                       + building(eLevelObjectType::WoodMill, 0)),
         "1600,600");
    auto* mill = find<cMill>();
    ASSERT_NE(mill, nullptr);
    level().addProduct(mill->getUpgradePlanId(1), 1);
    level().updateConnections(false);
    ASSERT_FALSE(mill->isPlayerConnected());
    const cTipPanel* found = tipPanelOf(mill);
    ASSERT_NE(found, nullptr);
    const cTipPanel& panel = *found;
    ASSERT_TRUE(restOn(mill->getPosition() + Vector2{0.0f, 10.0f}, panel));
    tick();
    ASSERT_NE(panel.getPriceText(), nullptr);
    ASSERT_EQ(panel.getPriceText()->getString(), strings->getString("road")) << "out of reach: the roads' price";
    pointAway();

    level().getPoint(0).setArcType(1, static_cast<int32_t>(eArcType::PlayerRoad));
    level().getPoint(1).setArcType(0, static_cast<int32_t>(eArcType::PlayerRoad));
    level().updateConnections(false);
    ASSERT_TRUE(mill->isPlayerConnected());
    // The men carry its price: the goals are the game's own.
    registerGameMakers();
    ASSERT_TRUE(mill->startUpgrade());
    ASSERT_FALSE(mill->isIdle());
    ASSERT_TRUE(restOn(mill->getPosition() + Vector2{0.0f, 10.0f}, panel));
    tick();
    const Engine::cMultiText* price = panel.getPriceText();
    const bool wordsShown =
        price && price->isVisible() && price->getString().find_first_not_of(L' ') != std::wstring::npos;
    int32_t numbers = 0;
    for (int32_t i = 0; i < panel.getPriceList()->getCount(); ++i)
        if (cIconText* entry = panel.getPriceList()->getEntry(i); entry && entry->isVisible())
            ++numbers;
    EXPECT_FALSE(wordsShown && numbers == 0)
        << "\"" << std::string(price->getString().begin(), price->getString().end()) << "\" over no price";
    endCase();
}

// The warehouse's panel says under its caption how its figures read, in
// words that stand without them: out of the roads' reach its price line
// gives the roads' words over their price, and only once built and reached
// does that line give its stored goods against its room.
TEST_F(SamplePanelsTest, TheWarehousesPanelSaysHowItsFiguresReadAndShowsThemOnceBuiltAndReached)
{
    const auto strings = std::make_unique<cGameStrings>();
    struct Case {
        const char* what;
        int32_t level;
        bool connected;
        std::wstring priceText;
        bool priced;
    } const cases[] = {
        {"a site out of reach", 0, false, strings->getString("road"), true},
        {"a built warehouse in reach", 1, true, L"7/40", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string goods = c.level > 0 ? R"(Wood="4" Stone="3")" : "";
        play(twoPoints("400,300", c.connected ? 1 : 0, camp() + building(eLevelObjectType::Warehouse, c.level, goods)),
             "1600,600");
        level().updateConnections(false);
        cWarehouse* warehouse = find<cWarehouse>();
        ASSERT_NE(warehouse, nullptr);
        ASSERT_EQ(warehouse->isPlayerConnected(), c.connected);
        const cTipPanel* found = tipPanelOf(warehouse);
        ASSERT_NE(found, nullptr);
        const cTipPanel& panel = *found;
        ASSERT_TRUE(restOn(warehouse->getPosition() + Vector2{0.0f, 10.0f}, panel));
        tick();

        const std::wstring said = wordsOf(panel);
        const std::string shown(said.begin(), said.end());
        EXPECT_NE(said.find(L"Goods stored / room, or what it needs: roads, plan, workers|"), std::wstring::npos)
            << shown;
        EXPECT_EQ(panel.getPriceText()->getString(), c.priceText) << shown;
        EXPECT_EQ(panel.getPriceList()->countVisible() > 0, c.priced) << shown;
        expectPanelsTidy(*warehouse);
        endCase();
    }
}

// A built warehouse out of reach shows the goods in it under a blank line,
// and below them the road's price where a road can be priced, else
// nothing: no capacity figure while the roads do not reach it.
TEST_F(SamplePanelsTest, AWarehouseOutOfReachShowsItsGoodsAndBelowThemOnlyTheRoadsPrice)
{
    const auto strings = std::make_unique<cGameStrings>();
    struct Case {
        const char* what;
        int32_t arcType;
        std::wstring below;
    } const cases[] = {{"a road bed to it", 0, strings->getString("road")},
                       {"water without its bridge road", 10, L" "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(twoPoints("400,300", c.arcType,
                       camp() + building(eLevelObjectType::Warehouse, 1, R"(Wood="4" Stone="3")")),
             "1600,600");
        level().updateConnections(false);
        cWarehouse* warehouse = find<cWarehouse>();
        ASSERT_NE(warehouse, nullptr);
        ASSERT_FALSE(warehouse->isPlayerConnected());
        const cTipPanel* panel = tipPanelOf(warehouse);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(restOn(warehouse->getPosition() + Vector2{0.0f, 10.0f}, *panel));
        tick();
        EXPECT_EQ(panel->getCargoText()->getString(), L" ");
        EXPECT_EQ(panel->getCargoList()->countVisible(), 2) << "its wood and stone";
        EXPECT_EQ(panel->getPriceText()->getString(), c.below);
        endCase();
    }
}

// The exit bridge answers the pointer wherever its gate is drawn: on the
// lintel at its top as on its posts, and not on the grass below it.
TEST_F(SamplePanelsTest, TheExitBridgeAnswersThePointerOnItsWholeGate)
{
    play(twoPoints("300,300", 1, camp() + exitBridge("300,300", 1)), "1600,600");
    level().updateConnections(false);
    cBridge* bridge = shown<cBridge>();
    ASSERT_NE(bridge, nullptr);
    tick();
    // The gate's picture, where it is drawn: its frame on the screen.
    const Vector2 size = bridge->getSize();
    ASSERT_GT(size.y, 0.0f);
    sBox drawn{};
    ASSERT_TRUE(drawnBox(*bridge, drawn));
    const float middle = (drawn.left + drawn.right) / 2.0f;
    struct Case {
        const char* what;
        Vector2 at;
        bool answers;
    } const cases[] = {
        // The lintel lies across the picture's top, a tenth to a quarter
        // down; the posts stand below it at either side.
        {"the lintel", {middle, drawn.top + (drawn.bottom - drawn.top) * 0.18f}, true},
        {"a post", {drawn.left + (drawn.right - drawn.left) * 0.16f, drawn.top + (drawn.bottom - drawn.top) * 0.6f}, true},
        {"the grass below", {middle, drawn.bottom + 12.0f}, false},
    };
    const cTipPanel& panel = *tipPanelOf(bridge);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string where = "at " + std::to_string(c.at.x) + "," + std::to_string(c.at.y) + " of the picture "
                                + std::to_string(drawn.left) + "," + std::to_string(drawn.top) + " - "
                                + std::to_string(drawn.right) + "," + std::to_string(drawn.bottom);
        EXPECT_EQ(bridge->hitTest(c.at), c.answers) << where;
        // The pointer resting there brings up the bridge's panel, or not.
        const bool shown = tickUntil(
            [&] {
                moveMouse(static_cast<int>(std::lround(c.at.x)), static_cast<int>(std::lround(c.at.y)));
                return panel.getTipState() == cTipPanel::eTipState::Wanted && panel.getAlpha() >= 1.0f;
            },
            c.answers ? 300 : 60);
        EXPECT_EQ(shown, c.answers) << where;
        moveMouse(10, 10);
        tickUntil([&] { return panel.getAlpha() <= 0.0f; }, 60);
    }
    screen().clearLevel();
    endTick();
}

// The player buys the warehouse's plan at the shop: men carry its price
// there, and the plan is the player's once it has arrived. The site's panel
// asks for the plan as long as none is held, its price on the way or not;
// once it is held, the panel asks for the plan no more.
TEST_F(SamplePanelsTest, ASitesPanelAsksForItsPlanUntilThePlanIsHeld)
{
    const auto strings = std::make_unique<cGameStrings>();
    play(threePoints("560,300", 1,
                     camp() + shopSelling("300,300", 1, planTask(0, "warehousePlan", 21, R"(Money="15")"))
                         + building(eLevelObjectType::Warehouse, 0, "", "560,300", 2)),
         "1600,600");
    level().updateConnections(false);
    cShop* shop = find<cShop>();
    cWarehouse* site = find<cWarehouse>();
    ASSERT_TRUE(shop && site);
    ASSERT_TRUE(site->isPlayerConnected());
    cMarketTask* plan = shop->getTasks().count("warehousePlan") ? shop->getTasks().at("warehousePlan") : nullptr;
    ASSERT_NE(plan, nullptr);
    ASSERT_TRUE(tickUntil([plan] { return plan->canStart(); }, 300));
    const cTipPanel* panel = tipPanelOf(site);
    ASSERT_NE(panel, nullptr);
    const auto sayingOnEntry = [&] {
        pointAway();
        if (!restOn(site->getPosition() + Vector2{0.0f, 10.0f}, *panel))
            return std::wstring(L"(no panel)");
        return panel->getCargoText()->getString();
    };
    EXPECT_EQ(sayingOnEntry(), strings->getString("buy_plan"));

    // Bought: the price is on its way to the shop.
    ASSERT_TRUE(plan->createUpgradeGoals());
    ASSERT_EQ(level().getProductCount(21), 0) << "a plan counts once its price has reached the shop";
    ASSERT_EQ(plan->getPendingOrders().size(), 1u);
    EXPECT_EQ(sayingOnEntry(), strings->getString("buy_plan"));

    ASSERT_TRUE(tickUntil([&] { return level().getProductCount(21) > 0; }, 6000));
    const std::wstring held = sayingOnEntry();
    EXPECT_NE(held, strings->getString("buy_plan"));
    pointAway();
}

// A built idol's panel counts the raiders praying against those it needs,
// and says how many of them join the player. The raiders' catapult knocks a
// building down a level at each stone, a new warehouse back to its site:
// its panel says so, and that an upgraded catapult of the player's can
// break it. Every line of either inside the panel's frame, none under its
// bottom edge.
TEST_F(SamplePanelsTest, AnIdolsOrTheRaidersCatapultsPanelSaysWhatItDoesInsideItsFrame)
{
    struct Case {
        const char* what;
        std::string level;
        // The piece, its look brought up to date.
        std::function<cLevelObject*()> piece;
        Vector2 restAt;
        // Null where the case reads no caption.
        const wchar_t* caption;
        std::vector<std::wstring> wanted;
    } const cases[] = {
        {"a built idol shows its prayers and what they bring",
         R"(<Points><Point Pos="200,300"/><Point Pos="400,300" Opt="2"/><Point Pos="600,300"/></Points>)"
         R"(<Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type="1"/></Arcs><Buildings>)"
         R"(<Building Type="5" Position="400,300" Level="1"><Points><Point index="1"/></Points></Building>)"
         R"(</Buildings>)",
         [this]() -> cLevelObject* {
             cIdol* idol = find<cIdol>();
             if (idol) {
                 idol->setPlayerConnected(true);
                 idol->updateView(false);
             }
             return idol;
         },
         Vector2{400.0f, 300.0f},
         nullptr,
         {}},
        {"the raiders' catapult says what it does and what breaks it",
         R"(<Points><Point Pos="200,300"/><Point Pos="400,300"/><Point Pos="600,300"/></Points>)"
         R"(<Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type="2"/></Arcs><Buildings>)"
         R"(<Building Type="7" Position="600,300" start_time="150" delay="60" repeat="1" is_arc="0" )"
         R"(src_point="1" dst_point="-1"><Points><Point index="2"/></Points></Building>)"
         R"(</Buildings>)",
         [this]() -> cLevelObject* {
             cEnemyCatapult* catapult = find<cEnemyCatapult>();
             if (catapult)
                 catapult->updateView(false);
             return catapult;
         },
         Vector2{600.0f, 300.0f},
         L"Raiders' catapult",
         {L"loses a level", L"site", L"catapult of yours", L"upgraded", L"break it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(c.level);
        cLevelObject* piece = c.piece();
        ASSERT_NE(piece, nullptr);
        const cTipPanel* panel = tipPanelOf(piece);
        ASSERT_NE(panel, nullptr) << "the piece carries a panel";
        ASSERT_TRUE(restOn(c.restAt, *panel));
        if (c.caption) {
            EXPECT_EQ(captionOf(*panel), c.caption);
        }
        std::wstring words;
        for (int32_t i = 1; i < panel->getTipWidgetCount(); ++i)
            if (auto* text = dynamic_cast<Engine::cMultiText*>(panel->getTipWidget(i)); text && text->isVisible())
                words += text->getString() + L" ";
        const std::string said(words.begin(), words.end());
        for (const std::wstring& wanted : c.wanted)
            EXPECT_NE(words.find(wanted), std::wstring::npos)
                << "wants \"" << std::string(wanted.begin(), wanted.end()) << "\"; the panel says: " << said;
        expectInsideItsFrames(*piece);
        endCase();
    }
}

// Pieces whose name alone tells a newcomer little: the shop, the raiders'
// fence, and a fence place between two way points. The pointer resting on
// one brings up its panel the first time, and below the name, words say
// what the piece is for or what it asks.
TEST_F(SamplePanelsTest, APanelSaysMoreThanItsPiecesNameOnTheFirstRest)
{
    const auto strings = std::make_unique<cGameStrings>();
    struct Case {
        const char* what;
        std::string level;
        const wchar_t* caption;
        Vector2 restAt;
        // The piece, and its panel.
        std::function<std::pair<Engine::cView*, const cTipPanel*>()> find;
    } const cases[] = {
        {"the shop on the player's roads",
         twoPoints("400,300", 1, camp() + kPlainShop),
         L"Shop", Vector2{400.0f, 310.0f},
         [this]() -> std::pair<Engine::cView*, const cTipPanel*> {
             cShop* shop = find<cShop>();
             return {shop, tipPanelOf(shop)};
         }},
        {"the raiders' built fence",
         R"(<Points><Point Pos="100,300"/><Point Pos="300,300"/><Point Pos="600,300"/></Points>)"
         R"(<Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type="4"/></Arcs><Buildings>)" + camp()
             + "</Buildings>",
         L"Raiders' fence", Vector2{450.0f, 300.0f},
         [this]() -> std::pair<Engine::cView*, const cTipPanel*> {
             cLevelObject* fence = level().getFenceBetween(1, 2, true);
             return {fence, tipPanelOf(fence)};
         }},
        {"a fence place between two way points",
         R"(<Points><Point Pos="100,300"/><Point Pos="300,300"/><Point Pos="600,300"/></Points>)"
         R"(<Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type="5" Money="10" Wood="2"/></Arcs><Buildings>)"
             + camp() + "</Buildings>",
         L"Fence", Vector2{450.0f, 300.0f},
         [this]() -> std::pair<Engine::cView*, const cTipPanel*> {
             cLevelObject* fence = level().getFenceBetween(1, 2, false);
             return {fence, tipPanelOf(fence)};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(c.level);
        level().updateConnections(false);
        tick();
        const auto [piece, panel] = c.find();
        ASSERT_TRUE(piece && panel);
        ASSERT_TRUE(restOn(c.restAt, *panel)) << "no panel on the first rest";
        tick();
        EXPECT_EQ(captionOf(*panel), c.caption);
        std::wstring words;
        for (int32_t i = 1; i < panel->getTipWidgetCount(); ++i) {
            Engine::cControl* widget = panel->getTipWidget(i);
            std::wstring text;
            if (auto* multi = dynamic_cast<Engine::cMultiText*>(widget))
                text = multi->getString();
            else if (auto* line = dynamic_cast<Engine::cTextLine*>(widget))
                text = line->getString();
            if (widget && widget->isVisible() && std::any_of(text.begin(), text.end(), ::iswalpha))
                words += text + L" / ";
        }
        EXPECT_NE(words, L"") << "the panel names the piece and says nothing more";
        expectInsideItsFrames(*piece);
        endCase();
    }
}

// What a panel draws as the player reads it: each line of words as it
// wraps, each entry of a row (icon and figure), each picture; and the
// inside of its frame's line.
struct sDrawnPanel {
    enum class eKind { Words, Entry, Picture };
    struct sPart {
        eKind kind;
        const Engine::cControl* widget;
        sBox box;
        std::wstring words;
        // A line of the layout's own "Texts": a word that stands beside a row.
        bool label = false;
        // A line of the words the owner gives its cargo or its price.
        bool record = false;
    };
    std::vector<sPart> parts;
    sBox inside{};
    sBox frame{};
};

sDrawnPanel drawnPanel(const cTipPanel& panel)
{
    sDrawnPanel drawn;
    Engine::cPicture* frame = panel.getBackground();
    const sFrameArt* art = frame ? frameArt(*frame) : nullptr;
    if (art) {
        drawn.inside = insideOf(*frame, *art);
        const Vector2 size = frame->getSize();
        const Vector2 at = frame->getPosition();
        drawn.frame = {at.x - std::abs(size.x) / 2, at.y - std::abs(size.y) / 2, at.x + std::abs(size.x) / 2,
                       at.y + std::abs(size.y) / 2};
    }
    const auto blank = [](const std::wstring& text) { return text.find_first_not_of(L' ') == std::wstring::npos; };
    for (int32_t i = 1; i < panel.getTipWidgetCount(); ++i) {
        Engine::cControl* widget = panel.getWidget(i);
        if (!widget || !widget->isVisible())
            continue;
        sBox box{};
        if (auto* multi = dynamic_cast<Engine::cMultiText*>(widget)) {
            const bool record = multi == panel.getCargoText() || multi == panel.getPriceText();
            for (Engine::cTextLine* line : multi->getLines())
                if (line->isVisible() && !blank(line->getString()) && drawnBox(*line, box))
                    drawn.parts.push_back({sDrawnPanel::eKind::Words, widget, box, line->getString(), false, record});
        } else if (auto* text = dynamic_cast<Engine::cTextLine*>(widget)) {
            if (!blank(text->getString()) && drawnBox(*text, box))
                drawn.parts.push_back({sDrawnPanel::eKind::Words, widget, box, text->getString(), true});
        } else if (auto* list = dynamic_cast<cPriceList*>(widget)) {
            for (int32_t e = 0; e < list->getCount(); ++e)
                if (cIconText* entry = list->getEntry(e); entry && entry->isVisible() && drawnExtent(*entry, box))
                    drawn.parts.push_back({sDrawnPanel::eKind::Entry, widget, box, entry->getString()});
        } else if (drawnExtent(*widget, box)) {
            drawn.parts.push_back({sDrawnPanel::eKind::Picture, widget, box, L""});
        }
    }
    return drawn;
}

std::string asciiOf(const std::wstring& words)
{
    std::string out;
    for (wchar_t c : words)
        out += static_cast<char>(c < 128 ? c : '?');
    return out;
}

std::string spanOf(const sBox& box)
{
    std::ostringstream out;
    out << "(" << box.left << "," << box.top << " to " << box.right << "," << box.bottom << ")";
    return out.str();
}

// The whole panel drawn as a player reads it: no line of words within
// 4 px of another line, a row or the frame's line, nothing on anything
// else, every row on the line of one word that is its own (`rowWords`:
// words its word holds, by the row's list), no word of the layout's own
// beside a row left empty unless it still says something true
// (`trueWords`; with `recordWordsNeedRows`, the owner's own words for its
// cargo and price too), the frame on the 800 x 600 window, and, in the
// state a player sees first, no empty band taller than a line of words.
void expectPanelFinished(const cTipPanel& panel, bool first, const std::vector<std::wstring>& trueWords,
                         const std::vector<std::pair<const cPriceList*, std::wstring>>& rowWords,
                         bool rowsNeedWords = true, bool recordWordsNeedRows = false)
{
    constexpr float kClear = 4.0f;
    constexpr float kLine = 24.0f;
    using eKind = sDrawnPanel::eKind;
    const sDrawnPanel drawn = drawnPanel(panel);
    ASSERT_FALSE(drawn.parts.empty()) << "the panel draws nothing";
    const sBox inside = drawn.inside;
    ASSERT_LT(inside.left, inside.right) << "a panel without a frame the tests know";
    EXPECT_TRUE(drawn.frame.left >= 0.0f && drawn.frame.top >= 0.0f && drawn.frame.right <= 800.0f
                && drawn.frame.bottom <= 600.0f)
        << "the frame " << spanOf(drawn.frame) << " runs past the window";
    const auto grown = [](const sBox& b, float by) { return sBox{b.left - by, b.top - by, b.right + by, b.bottom + by}; };
    for (std::size_t i = 0; i < drawn.parts.size(); ++i) {
        const auto& part = drawn.parts[i];
        const float margin = part.kind == eKind::Words ? kClear : 0.0f;
        EXPECT_TRUE(part.box.left >= inside.left + margin && part.box.right <= inside.right - margin
                    && part.box.top >= inside.top + margin && part.box.bottom <= inside.bottom - margin)
            << "\"" << asciiOf(part.words) << "\" " << spanOf(part.box) << " within " << margin
            << " px of the frame's line " << spanOf(inside);
        for (std::size_t j = i + 1; j < drawn.parts.size(); ++j) {
            const auto& other = drawn.parts[j];
            if (part.widget == other.widget && part.kind == eKind::Entry)
                continue;
            const bool words = part.kind == eKind::Words || other.kind == eKind::Words;
            const float gap = words && part.widget != other.widget ? kClear : 0.0f;
            EXPECT_TRUE(apart(grown(part.box, gap), other.box))
                << "\"" << asciiOf(part.words) << "\" " << spanOf(part.box) << " within " << gap << " px of \""
                << asciiOf(other.words) << "\" " << spanOf(other.box);
        }
    }

    // The title, the top line of the panel's own texts (not a row's
    // label), reads apart from any other words on its line: a word a
    // little way after it reads as part of it ("Shop Roads to reach it:").
    constexpr float kApart = 40.0f;
    auto title = drawn.parts.end();
    for (auto part = drawn.parts.begin(); part != drawn.parts.end(); ++part)
        if (part->kind == eKind::Words && !part->label && (title == drawn.parts.end() || part->box.top < title->box.top))
            title = part;
    for (const auto& part : drawn.parts) {
        if (title == drawn.parts.end() || &part == &*title || part.kind != eKind::Words)
            continue;
        const float middle = (part.box.top + part.box.bottom) / 2;
        if (!(title->box.top < middle && middle < title->box.bottom))
            continue;
        const float gap = std::max(part.box.left - title->box.right, title->box.left - part.box.right);
        EXPECT_GE(gap, kApart) << "\"" << asciiOf(part.words) << "\" " << spanOf(part.box) << " reads on with the title \""
                               << asciiOf(title->words) << "\" " << spanOf(title->box);
    }

    // The rows, each as one box, and the word of each: the words on its
    // line left of it, else the line of words right above it.
    std::vector<std::pair<const Engine::cControl*, sBox>> rows;
    for (const auto& part : drawn.parts) {
        if (part.kind != eKind::Entry)
            continue;
        auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.first == part.widget; });
        if (row == rows.end())
            rows.emplace_back(part.widget, part.box);
        else
            row->second = {std::min(row->second.left, part.box.left), std::min(row->second.top, part.box.top),
                           std::max(row->second.right, part.box.right),
                           std::max(row->second.bottom, part.box.bottom)};
    }
    // The words a row or a figure reads by: the nearest words left of it
    // on its line; without any, the line of words right above it, a
    // line's gap away at most.
    const auto ownWords = [&](const sBox& box, const sDrawnPanel::sPart* self) -> const sDrawnPanel::sPart* {
        const float middle = (box.top + box.bottom) / 2;
        const sDrawnPanel::sPart* beside = nullptr;
        const sDrawnPanel::sPart* above = nullptr;
        for (const auto& part : drawn.parts) {
            if (part.kind != eKind::Words || &part == self)
                continue;
            if (part.box.top < middle && middle < part.box.bottom && part.box.right <= box.left) {
                if (!beside || part.box.right > beside->box.right)
                    beside = &part;
            } else if (part.box.bottom <= box.top && box.top - part.box.bottom <= kLine + 2
                       && (!above || part.box.bottom > above->box.bottom)) {
                above = &part;
            }
        }
        return beside ? beside : above;
    };
    // The title names the piece, not a figure: a figure beside the title
    // alone ("Sawmill [wood] 1", "Your camp 8/300") reads as nothing.
    const auto isTitle = [&](const sDrawnPanel::sPart* part) {
        return title != drawn.parts.end() && part == &*title;
    };
    std::vector<const sDrawnPanel::sPart*> claiming;
    for (const auto& [list, row] : rows) {
        const sDrawnPanel::sPart* own = ownWords(row, nullptr);
        if (rowsNeedWords) {
            EXPECT_NE(own, nullptr) << "the row " << spanOf(row) << " stands under no word";
            EXPECT_FALSE(isTitle(own)) << "the row " << spanOf(row) << " stands by the title \""
                                       << asciiOf(own->words) << "\" alone";
        }
        if (own)
            claiming.push_back(own);
        for (const auto& [wanted, word] : rowWords)
            if (wanted == list) {
                EXPECT_NE(own ? own->words.find(word) : std::wstring::npos, std::wstring::npos)
                    << "the row " << spanOf(row) << " is not under its words \"" << asciiOf(word) << "\"";
            }
    }
    // Figures given as words (a count against a room) read by words too.
    for (const auto& part : drawn.parts) {
        if (part.kind != eKind::Words || part.words.find_first_not_of(L"0123456789/+- ") != std::wstring::npos)
            continue;
        const sDrawnPanel::sPart* own = ownWords(part.box, &part);
        EXPECT_TRUE(own && !isTitle(own)) << "the figure \"" << asciiOf(part.words) << "\" " << spanOf(part.box)
                                          << " stands by no words of its own, "
                                          << (own ? "by \"" + asciiOf(own->words) + "\" alone" : "by none");
        if (own)
            claiming.push_back(own);
    }
    // Words that name a row (the layout's own lines, and any line that ends
    // in a colon, whoever wrote it) stand by a row or a figure in this
    // state, unless they still say something true without one ("In the
    // mill:" over a mill that holds nothing says nothing).
    const auto namesARow = [](const std::wstring& words) {
        const std::size_t end = words.find_last_not_of(L' ');
        return end != std::wstring::npos && words[end] == L':';
    };
    for (const auto& part : drawn.parts)
        if (part.kind == eKind::Words
            && (part.label || namesARow(part.words) || (recordWordsNeedRows && part.record))
            && std::find(claiming.begin(), claiming.end(), &part) == claiming.end()
            && std::find(trueWords.begin(), trueWords.end(), part.words) == trueWords.end())
            ADD_FAILURE() << "\"" << asciiOf(part.words) << "\" stands beside no row";

    if (!first)
        return;
    std::vector<sBox> boxes;
    for (const auto& part : drawn.parts)
        boxes.push_back(part.box);
    std::sort(boxes.begin(), boxes.end(), [](const sBox& a, const sBox& b) { return a.top < b.top; });
    float reached = inside.top;
    for (const sBox& box : boxes) {
        EXPECT_LE(box.top - reached, kLine) << "an empty band from " << reached << " to " << box.top;
        reached = std::max(reached, box.bottom);
    }
    EXPECT_LE(inside.bottom - reached, kLine) << "an empty band from " << reached << " to " << inside.bottom;
}

// The panels of the sample valleys' pieces, in each state their owners
// show there (out of the roads' reach, in reach without or with a plan, a
// price lacking and clicked, being built, built, a raise offered on the
// badge and under way), each widget at its loaded place and every text
// wrapped as it is drawn: whatever a panel says, its lines and icons never
// lie on each other and stay inside its frame, and the panel reads whole
// (expectPanelFinished). Words above the roads' price say it is the roads'.
TEST_F(SamplePanelsTest, EveryLineOfAPanelStandsClearOfTheOthersInsideItsFrame)
{
    const auto strings = std::make_unique<cGameStrings>();
    const std::wstring roads = strings->getString("road");
    // The pieces at way point 1, past a road bed or a road of the player's.
    const auto bed = [](const std::string& buildings) { return twoPoints("400,300", 0, camp() + buildings); };
    const auto road = [](const std::string& buildings) { return twoPoints("400,300", 1, camp() + buildings); };
    const std::string bridge = exitBridge("400,300", 1, kLongTimes, R"(Money="20")");
    struct Scene {
        Engine::cView* owner = nullptr;
        const cTipPanel* panel = nullptr;
        Vector2 restAt{0.0f, 0.0f};
    };
    // The unload badge of the level's mill, once the mill shows it.
    const auto unloadBadge = [this]() -> Scene {
        cMill* mill = find<cMill>();
        cMill::tUnloadButton* badge = mill ? mill->getUnloadButton() : nullptr;
        if (!badge || !badge->isVisible())
            return {};
        return {badge, &badge->tipPanel(), badge->getPosition()};
    };
    // A row of the panel: 'c' the cargo row, 'p' the price row.
    using tRowWord = std::pair<char, std::wstring>;
    struct Case {
        std::string what;
        std::string level;
        std::function<Scene()> scene;
        std::vector<std::wstring> said;
        std::vector<std::wstring> unsaid;
        // The state a player meets the piece in first on the valleys.
        bool first = false;
        std::vector<tRowWord> rows = {};
        // A click on the panel once it is shown: the price lacks.
        bool click = false;
        // The owner gives a row no words in this state, and a word of the
        // layout would stand by the roads' price or by an empty row in its
        // other states: the row stands under no word of its own.
        bool wordless = false;
        // Words of the layout that stand by a row left empty in this state
        // and still say something true there.
        std::vector<std::wstring> trueWords = {};
        // The owner's own words stand by a row too, or say something true
        // (`trueWords`), and the panel shows no empty band in this state
        // either.
        bool wholeWithItsWords = false;
    };
    std::vector<Case> cases = {
        {"the shop before the roads reach it",
         bed(kPlainShop),
         [this]() -> Scene {
             cShop* shop = find<cShop>();
             return {shop, tipPanelOf(shop), Vector2{400.0f, 310.0f}};
         },
         {L"Shop", roads, L"Your roads must reach it"},
         {},
         true,
         {{'p', roads}}},
        {"a road bed",
         bed(""),
         [this]() -> Scene {
             auto* bedOf = level().getDamagedRoadBetween(0, 1);
             return {bedOf, tipPanelOf(bedOf), Vector2{250.0f, 300.0f}};
         },
         {L"Road", L"Laid with a click"},
         {},
         true},
        {"the exit bridge waiting for its load",
         road(bridge),
         [this]() -> Scene {
             cBridge* exit = find<cBridge>();
             return {exit, tipPanelOf(exit), Vector2{400.0f, 300.0f}};
         },
         {strings->getString("load_caravan")},
         {}},
        {"the exit bridge while the caravan is loaded",
         road(bridge),
         [this]() -> Scene {
             cBridge* exit = find<cBridge>();
             if (!exit || !tickUntil([this] { return level().getMenCount() > 0; }, 300))
                 return {};
             // The men carry the load: the goals are the game's own.
             registerGameMakers();
             exit->onClickToLoad();
             if (!exit->isDelivering())
                 return {};
             return {exit, tipPanelOf(exit), Vector2{400.0f, 300.0f}};
         },
         {strings->getString("loading")},
         {strings->getString("load_caravan")}},
        {"the exit bridge once the caravan is sent, the level's flag earned",
         road(bridge),
         [this]() -> Scene {
             cBridge* exit = find<cBridge>();
             if (!exit)
                 return {};
             // Past the gold time: a silver flag sends no comets.
             for (int second = 0; second < 610; ++second)
                 exit->runClock(1.0f);
             exit->finishUpgradeNow();
             exit->finishUpgradeNow();
             return {exit, tipPanelOf(exit), Vector2{400.0f, 300.0f}};
         },
         {strings->getString("caravan_ready")},
         {}},
        {"a sawmill out of the roads' reach",
         bed(building(eLevelObjectType::WoodMill, 1)),
         [this]() -> Scene {
             cMill* mill = find<cMill>();
             return {mill, tipPanelOf(mill), Vector2{400.0f, 310.0f}};
         },
         {L"Sawmill", roads},
         {},
         true,
         {{'p', roads}, {'c', L"One wood each round per level"}}},
        {"the unload badge over a sawmill at work",
         road(building(eLevelObjectType::WoodMill, 1)),
         unloadBadge,
         // What the badge is for, and what the mill holds against its room
         // beside its words, with nothing in it yet.
         {L"Carry the goods to your storage", L"A full mill stops: this makes room", L"In it / room:", L"0/4"},
         {},
         false},
        {"the unload badge over a sawmill holding wood",
         road(building(eLevelObjectType::WoodMill, 1, R"(Wood="3")")),
         unloadBadge,
         // The wood after the figure that counts it against the room.
         {L"In it / room:", L"3/4"},
         {},
         false,
         {{'c', L"3/4"}}},
        {"a food mill's site whose road is ordered",
         bed(building(eLevelObjectType::FoodMill, 0)),
         [this]() -> Scene {
             // As the player orders it: the pointer on the site plans the
             // road, a click orders it, and the men are on their way.
             registerGameMakers();
             cMill* mill = find<cMill>();
             auto* wayPoint = mill ? dynamic_cast<iWayPoint*>(mill->getWayPoint()) : nullptr;
             const cTipPanel* panel = tipPanelOf(mill);
             if (!wayPoint || !panel || !tickUntil([this] { return level().getMenCount() > 0; }, 300)
                 || !restOn(Vector2{400.0f, 310.0f}, *panel))
                 return {};
             sResources price;
             if (!dynamic_cast<const iRoadPlanner*>(mill->getWayPoint())->getRoadPlanPrice(price)
                 || price.getTotal(true) == 0)
                 return {};
             wayPoint->buildRoadPlan();
             pointAway();
             return {mill, panel, Vector2{400.0f, 310.0f}};
         },
         {L"Food mill", roads},
         {},
         false,
         {},
         false,
         false,
         // The roads are ordered: nothing is left to pay for them.
         {L"One food each round per level", roads}},
        {"a warehouse's site whose road is ordered",
         bed(building(eLevelObjectType::Warehouse, 0)),
         [this]() -> Scene {
             // The pointer on the site plans the road, a click orders it:
             // the panel still names the road, with nothing left to pay.
             registerGameMakers();
             level().setProductCount(21, 1);
             level().updateGlobalResources(true);
             cWarehouse* warehouse = find<cWarehouse>();
             auto* wayPoint = warehouse ? dynamic_cast<iWayPoint*>(warehouse->getWayPoint()) : nullptr;
             const cTipPanel* panel = tipPanelOf(warehouse);
             if (!wayPoint || !panel || !tickUntil([this] { return level().getMenCount() > 0; }, 300)
                 || !restOn(Vector2{400.0f, 310.0f}, *panel))
                 return {};
             wayPoint->buildRoadPlan();
             pointAway();
             return {warehouse, panel, Vector2{400.0f, 310.0f}};
         },
         {L"Warehouse", roads},
         {},
         false,
         {},
         false,
         false,
         // The roads are ordered: nothing is left to pay for them.
         {L"Goods, if any:", roads}},
        {"a built warehouse with no plan for its next level",
         road(building(eLevelObjectType::Warehouse, 1)),
         [this]() -> Scene {
             // Plans held carry over from valley to valley: none here.
             level().setProductCount(22, 0);
             level().updateGlobalResources(true);
             cWarehouse* warehouse = find<cWarehouse>();
             return {warehouse, tipPanelOf(warehouse), Vector2{400.0f, 310.0f}};
         },
         {L"Warehouse", L"Goods stored / room", L"0/"},
         {L"once built"},
         false,
         {},
         false,
         false,
         {L"Goods, if any:"}},
        {"a catapult at its highest level",
         road(building(eLevelObjectType::PlayerCatapult, 3)),
         [this]() -> Scene {
             auto* catapult = find<cPlayerCatapult>();
             return {catapult, tipPanelOf(catapult), Vector2{400.0f, 310.0f}};
         },
         {L"Catapult"},
         {L"Level 3"},
         false,
         {},
         false,
         true},
        {"an idol built to its second level",
         R"(<Points><Point Pos="100,300"/><Point Pos="400,300" Opt="2"/></Points>)"
         R"(<Arcs><Arc p1="0" p2="1" Type="1"/></Arcs><Buildings>)" + camp() + building(eLevelObjectType::Idol, 2)
             + "</Buildings>",
         [this]() -> Scene {
             cIdol* idol = find<cIdol>();
             return {idol, tipPanelOf(idol), Vector2{400.0f, 300.0f}};
         },
         {L"Idol"},
         {L"Level 2"}},
        {"a catapult built to its first level",
         road(building(eLevelObjectType::PlayerCatapult, 1)),
         [this]() -> Scene {
             auto* catapult = find<cPlayerCatapult>();
             return {catapult, tipPanelOf(catapult), Vector2{400.0f, 310.0f}};
         },
         {L"Catapult"},
         {L"Level 1", L"Level 2", L"Level 3"},
         false,
         {},
         false,
         true},
        {"a fence's place the roads reach",
         R"(<Points><Point Pos="100,300"/><Point Pos="300,300"/><Point Pos="600,300"/></Points>)"
         R"(<Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type="5" Money="10" Wood="2"/></Arcs><Buildings>)"
             + camp() + "</Buildings>",
         [this]() -> Scene {
             cLevelObject* fence = level().getFenceBetween(1, 2, false);
             return {fence, tipPanelOf(fence), Vector2{450.0f, 300.0f}};
         },
         {L"Fence", L"Keeps raiders off", strings->getString("build")},
         {},
         true,
         {{'c', strings->getString("build")}}},
        {"a built fence the roads reach",
         R"(<Points><Point Pos="100,300"/><Point Pos="300,300"/><Point Pos="600,300"/></Points>)"
         R"(<Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type="3"/></Arcs><Buildings>)" + camp()
             + "</Buildings>",
         [this]() -> Scene {
             cLevelObject* fence = level().getFenceBetween(1, 2, false);
             return {fence, tipPanelOf(fence), Vector2{450.0f, 300.0f}};
         },
         // What it does, with no band under it taller than a line.
         {L"Fence", L"Keeps raiders off"},
         {strings->getString("build")},
         true},
        {"a bridge road's place over the water",
         R"(<Points><Point Pos="100,300"/><Point Pos="300,300"/><Point Pos="620,300"/></Points>)"
         R"(<Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type="10" Money="20" Wood="6"/></Arcs><Buildings>)"
             + camp() + "</Buildings>",
         []() -> Scene {
             auto* bridgeRoad =
                 dynamic_cast<cTips<Engine::cStorage<cPlayerBridgeRoad, 0>>*>(cBridgeRoad::find(1, 2, false));
             if (!bridgeRoad)
                 return {};
             return {bridgeRoad, &bridgeRoad->tipPanel(), Vector2{460.0f, 300.0f}};
         },
         {strings->getString("build")},
         {},
         true,
         {{'c', strings->getString("build")}}},
        {"the camp",
         road(""),
         [this]() -> Scene {
             auto* camp = find<cStartPoint>();
             return {camp, tipPanelOf(camp), Vector2{100.0f, 300.0f}};
         },
         {L"Your camp", L"stored / room:"},
         {},
         true,
         {{'c', L"Goods in it:"}}},
    };

    // The exit bridge and the shop through every state a player meets them
    // in: each says only what holds there, beside its own row, with no
    // empty band, inside the window.
    {
        const std::wstring toPay = L"Roads to pay for:";
        const std::wstring loading = strings->getString("loading");
        const std::wstring sending = strings->getString("sending");
        const std::wstring ready = strings->getString("caravan_ready");
        const std::wstring load = strings->getString("load_caravan");
        const std::wstring send = strings->getString("send_caravan");
        // Way point 1 at 400,300: the road to it a road bed (0), being
        // built (8) or the player's (1).
        const auto at = [](int32_t arcType, const std::string& buildings) {
            return twoPoints("400,300", arcType, camp() + buildings);
        };
        const auto bridgeAt = [this]() -> Scene {
            cBridge* exit = find<cBridge>();
            return {exit, tipPanelOf(exit), Vector2{400.0f, 300.0f}};
        };
        // Loaded once and closed: the caravan waits for its second click.
        const auto loaded = [this, bridgeAt]() -> Scene {
            cBridge* exit = find<cBridge>();
            if (!exit)
                return {};
            exit->finishUpgradeNow();
            if (exit->getLevel() != 1 || !tickUntil([exit] { return !exit->isClosing(); }, 300))
                return {};
            return bridgeAt();
        };
        // The shop at way point 1 sells every plan the campaign's shops
        // sell at once at most: six.
        std::string sixPlans;
        for (int32_t plan = 0; plan < 6; ++plan)
            sixPlans += planTask(plan, "plan" + std::to_string(plan), 11 + plan, R"(Money="5")");
        const std::string withShop = threePoints("560,300", 1, camp() + shopSelling("300,300", 1, sixPlans)
                                                                    + exitBridge("560,300", 2, kLongTimes, R"(Money="20")"));
        const auto shopAt = [this]() -> Scene {
            cShop* shop = find<cShop>();
            return {shop, tipPanelOf(shop), Vector2{400.0f, 310.0f}};
        };
        const std::vector<Case> states = {
            {"the exit bridge before the roads reach it", at(0, bridge), bridgeAt, {load, toPay}, {}, true,
             {{'c', load}, {'p', toPay}}, false, false, {}, true},
            {"the exit bridge, its roads ordered", at(8, bridge), bridgeAt, {load, toPay}, {}, false,
             {{'c', load}}, false, false, {toPay}, true},
            {"the exit bridge in reach", at(1, bridge), bridgeAt, {load}, {toPay}, false, {{'c', load}}, false,
             false, {}, true},
            {"the exit bridge, its coins lacking, clicked",
             twoPoints("400,300", 1, camp(R"(Money="0" Wood="0" Stone="0")") + bridge), bridgeAt,
             {strings->getString("not_enough")}, {}, false, {}, true, false, {}, true},
            {"the exit bridge while the caravan is loaded", at(1, bridge),
             [this, bridgeAt]() -> Scene {
                 cBridge* exit = find<cBridge>();
                 if (!exit || !tickUntil([this] { return level().getMenCount() > 0; }, 300))
                     return {};
                 registerGameMakers();
                 exit->onClickToLoad();
                 return exit->isDelivering() ? bridgeAt() : Scene{};
             },
             {loading}, {load}, false, {}, false, false, {loading}, true},
            {"the exit bridge loaded, the caravan to be sent", at(1, bridge), loaded, {send}, {}, false,
             {{'c', send}}, false, false, {}, true},
            {"the exit bridge loaded, the shop's six plans still to buy", withShop,
             [this, loaded]() -> Scene {
                 level().updateConnections(false);
                 Scene scene = loaded();
                 cBridge* exit = find<cBridge>();
                 if (!exit || !exit->isExitBlocked())
                     return {};
                 scene.restAt = level().getPoint(2).position;
                 return scene;
             },
             {send}, {}, false, {{'c', send}}, false, false, {}, true},
            {"the exit bridge while the caravan is sent", at(1, bridge),
             [this, loaded]() -> Scene {
                 const Scene scene = loaded();
                 cBridge* exit = find<cBridge>();
                 if (!scene.owner || !exit || !tickUntil([this] { return level().getMenCount() > 0; }, 300))
                     return {};
                 registerGameMakers();
                 exit->onClickToSend();
                 return exit->isDelivering() ? scene : Scene{};
             },
             {sending}, {send}, false, {}, false, false, {sending}, true},
            {"the exit bridge once the caravan is gone", at(1, bridge),
             [this, bridgeAt]() -> Scene {
                 cBridge* exit = find<cBridge>();
                 if (!exit)
                     return {};
                 exit->finishUpgradeNow();
                 exit->finishUpgradeNow();
                 return bridgeAt();
             },
             {ready}, {}, false, {}, false, false, {ready}, true},
            {"the shop, its roads ordered", at(8, kPlainShop), shopAt, {L"Shop", toPay}, {}, false, {}, false,
             false, {toPay}, true},
            {"the shop in reach", at(1, kPlainShop), shopAt, {L"Shop"}, {toPay}, false, {}, false, false, {}, true},
        };
        cases.insert(cases.end(), states.begin(), states.end());
    }

    // Every site the valleys hold, through the states it goes through.
    const std::string rich = camp(R"(Money="200" Food="40" Wood="60" Stone="60" Iron="30")");
    const std::string poor = camp(R"(Money="0" Wood="0" Stone="0")", true, "0");
    const auto onBed = [](const std::string& home, const std::string& buildings) {
        return twoPoints("400,300", 0, home + buildings);
    };
    const auto onRoad = [](const std::string& home, const std::string& buildings) {
        return twoPoints("400,300", 1, home + buildings);
    };
    // The plan for the next level held; the men on the level.
    const auto planned = [this](int32_t next) -> cUpgradableBuilding* {
        auto* site = find<cUpgradableBuilding>();
        if (!site)
            return nullptr;
        level().addProduct(site->getUpgradePlanId(next), 1);
        level().updateGlobalResources(true);
        site->updateView(false);
        return site;
    };
    const auto atWork = [this]() {
        registerGameMakers();
        return tickUntil([this] { return level().getMenCount() > 0; }, 300);
    };
    const auto whole = [](cUpgradableBuilding* site) -> Scene {
        return {site, tipPanelOf(site), Vector2{400.0f, 310.0f}};
    };
    // A mill names what a round makes on a line of its own, one of its goods
    // per level: a site makes none, and while it is raised it makes none
    // either. Its price stands under the line that says what builds it. A
    // warehouse's goods stand beside words that hold when it has none.
    const struct {
        const char* what;
        eLevelObjectType type;
        const wchar_t* makes;
    } sites[] = {{"a food mill", eLevelObjectType::FoodMill, L"One food each round per level"},
                 {"a sawmill", eLevelObjectType::WoodMill, L"One wood each round per level"},
                 {"a quarry", eLevelObjectType::StoneMill, L"One stone each round per level"},
                 {"an iron mine", eLevelObjectType::IronMill, L"One iron each round per level"},
                 {"a warehouse", eLevelObjectType::Warehouse, nullptr}};
    for (const auto& site : sites) {
        const std::string what = site.what;
        const eLevelObjectType type = site.type;
        const auto name = [&](const char* state) { return what + ", " + state; };
        const bool warehouse = type == eLevelObjectType::Warehouse;
        // A warehouse is met built with the goods the valley gives it.
        const std::string stored = warehouse ? R"(Wood="4" Stone="3")" : "";
        // The words of the rows a state leaves empty: what a mill's round
        // makes (`makes`), the goods in a warehouse (`goods`).
        const auto idle = [&](bool makes, bool goods) {
            std::vector<std::wstring> words;
            if (site.makes && makes)
                words.emplace_back(site.makes);
            if (!site.makes && goods)
                words.emplace_back(L"Goods, if any:");
            return words;
        };
        // A mill's rows stand by their words; the build price of a mill or
        // a warehouse (goods, its workers) under the line that names them.
        const auto rowsOf = [&](bool made, bool price) {
            std::vector<tRowWord> rows;
            if (site.makes && made)
                rows.emplace_back('c', site.makes);
            if (price)
                rows.emplace_back('p', L"workers");
            return rows;
        };
        cases.push_back({name("out of the roads' reach"), onBed(rich, building(type, 0)),
                         [this, whole] { return whole(find<cUpgradableBuilding>()); }, {roads}, {}, true,
                         {{'p', roads}}, false, false, idle(true, true)});
        cases.push_back({name("in reach without its plan"), onRoad(rich, building(type, 0)),
                         [this, whole] {
                             // Plans held carry over from valley to valley: none here.
                             auto* site = find<cUpgradableBuilding>();
                             if (site) {
                                 level().setProductCount(site->getUpgradePlanId(1), 0);
                                 level().updateGlobalResources(true);
                             }
                             return whole(site);
                         },
                         {strings->getString("buy_plan")}, {roads}, false, {}, false, false, idle(true, true)});
        cases.push_back({name("in reach with its plan"), onRoad(rich, building(type, 0)),
                         [planned, whole] { return whole(planned(1)); }, {}, {roads}, false, rowsOf(true, true),
                         false, false, idle(false, true)});
        cases.push_back({name("its price lacking, clicked"), onRoad(poor, building(type, 0)),
                         [planned, whole] { return whole(planned(1)); }, {strings->getString("not_enough")}, {},
                         false, {}, true, false, idle(true, true)});
        cases.push_back({name("being built"), onRoad(rich, building(type, 0)),
                         [planned, atWork, whole]() -> Scene {
                             cUpgradableBuilding* built = planned(1);
                             if (!built || !atWork() || !built->startUpgrade())
                                 return {};
                             return whole(built);
                         },
                         {strings->getString("in_progress_of_building")}, {roads}, false, {}, false, false,
                         idle(true, true)});
        cases.push_back({name("built, out of the roads' reach"), onBed(rich, building(type, 1, stored)),
                         [this, whole] { return whole(find<cUpgradableBuilding>()); }, {roads}, {}, true,
                         [&] {
                             std::vector<tRowWord> rows = rowsOf(true, false);
                             rows.emplace_back('p', roads);
                             return rows;
                         }(),
                         false, false});
        cases.push_back({name("built"), onRoad(rich, building(type, 1, stored)),
                         [this, whole] { return whole(find<cUpgradableBuilding>()); }, {}, {roads}, warehouse,
                         rowsOf(true, false)});
        cases.push_back({name("its raise offered on its badge"), onRoad(rich, building(type, 1)),
                         [planned]() -> Scene {
                             cUpgradableBuilding* built = planned(2);
                             auto* badge = built ? built->getUpgradeButton() : nullptr;
                             if (!badge || !badge->isVisible())
                                 return {};
                             return {badge, &badge->tipPanel(), badge->getPosition()};
                         },
                         {L"Upgrade", L"Next level: goods, workers"}, {}, true, {{'p', L"workers"}}});
        cases.push_back({name("its raise under way"), onRoad(rich, building(type, 1)),
                         [planned, atWork, whole]() -> Scene {
                             cUpgradableBuilding* built = planned(2);
                             if (!built || !atWork())
                                 return {};
                             built->upgradeButtonClickAction();
                             if (built->isIdle())
                                 return {};
                             return whole(built);
                         },
                         // A warehouse under way shows its goods as ever.
                         warehouse ? std::vector<std::wstring>{} :
                                     std::vector<std::wstring>{strings->getString("in_progress_of_improvement")},
                         {}, false, {}, false, false, idle(true, true)});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(c.level, "1600,600");
        level().updateConnections(false);
        level().updateDamagedRoadViews();
        tick();
        const Scene scene = c.scene();
        ASSERT_TRUE(scene.owner && scene.panel) << "the level has the piece, with its panel";
        ASSERT_TRUE(restOn(scene.restAt, *scene.panel)) << "no panel";
        tick();
        if (c.click) {
            std::ostringstream asked;
            for (int32_t i = 0; i < scene.panel->getPriceList()->getCount(); ++i)
                asked << " " << scene.panel->getPriceList()->getRequired(i) << "/"
                      << scene.panel->getPriceList()->getAvailable(i);
            ASSERT_FALSE(scene.panel->areRequirementsMet()) << "the price lacks: asked/held" << asked.str();
            const_cast<cTipPanel*>(scene.panel)->onClick();
            tick();
        }
        const std::wstring said = wordsOf(*scene.panel);
        const std::string shown(said.begin(), said.end());
        for (const std::wstring& words : c.said)
            EXPECT_NE(said.find(words), std::wstring::npos)
                << "missing \"" << std::string(words.begin(), words.end()) << "\" in " << shown;
        for (const std::wstring& words : c.unsaid)
            EXPECT_EQ(said.find(words), std::wstring::npos)
                << "\"" << std::string(words.begin(), words.end()) << "\" in " << shown;
        expectPanelsTidy(*scene.owner);
        std::vector<std::pair<const cPriceList*, std::wstring>> rowWords;
        for (const auto& [row, word] : c.rows)
            rowWords.emplace_back(row == 'c' ? scene.panel->getCargoList() : scene.panel->getPriceList(), word);
        expectPanelFinished(*scene.panel, c.first || c.wholeWithItsWords, c.trueWords, rowWords, !c.wordless,
                            c.wholeWithItsWords);
        endCase();
    }
}

// The tutorial's first tips on the first three valleys point at the exit
// bridge's first piece from the middle of the bridge's two end pieces: as
// each valley lays its bridge out, that middle lies on the first piece, so
// that the arrow ends on what it names rather than on the planks beyond.
TEST_F(SamplePanelsTest, TheFirstValleysBridgeArrowEndsOnTheBridgesFirstPiece)
{
    std::ifstream in(std::filesystem::path(RW_GAME_DATA) / "LevelMap.lvl", std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(file.empty());
    for (int32_t valley = 0; valley < 3; ++valley) {
        SCOPED_TRACE("valley " + std::to_string(valley + 1));
        buildLevel(file, valley);
        screen().show();
        screen().startPlay();
        tick();
        cBridge* bridge = find<cBridge>();
        ASSERT_NE(bridge, nullptr);
        const auto& pieces = bridge->getBridgeTiles();
        // A plank between the end pieces takes the click that follows the
        // caravan over the edge.
        ASSERT_GE(pieces.size(), 3u);
        const Vector2 first = pieces.front()->getPosition();
        const Vector2 last = pieces.back()->getPosition();
        const Vector2 middle{(first.x + last.x) * 0.5f, (first.y + last.y) * 0.5f};
        sBox piece{};
        ASSERT_TRUE(drawnBox(*pieces.front(), piece)) << "the first piece is drawn";
        // A piece laid toward the top of the screen is drawn flat: a pixel
        // round its line is on it.
        EXPECT_TRUE(piece.left - 1 <= middle.x && middle.x <= piece.right + 1 && piece.top - 1 <= middle.y
                    && middle.y <= piece.bottom + 1)
            << "the arrow ends at " << middle.x << "," << middle.y << ", the first piece spans " << piece.left << ","
            << piece.top << " to " << piece.right << "," << piece.bottom;
        // The gate within a plank of the edge still shows its clock whole.
        bridge->runClock(1.0f);
        tick();
        sBox clock{};
        ASSERT_TRUE(drawnBox(*bridge->getClock(), clock)) << "the clock is drawn";
        const Vector2 edge = screen().levelToScreen(level().getSize());
        EXPECT_TRUE(clock.right <= edge.x && clock.top >= screen().levelToScreen(Vector2{0.0f, 0.0f}).y)
            << "the clock spans " << clock.left << " to " << clock.right << ", the valley ends at " << edge.x;
        endCase();
    }
}

// The sample data with the game's sounds, recorded as they are played.
class SampleClicksTest : public SamplePanelsTest {
protected:
    bool recordsSounds() const override { return true; }
};

// A fence line or a water bridge no road of the player's reaches cannot be
// ordered: the second line of its panel stays blank and a click on it does
// nothing, without a sound. Reached, the same click orders it.
TEST_F(SampleClicksTest, AFenceOrWaterBridgeNoRoadReachesIsOrderedOnlyOnceARoadReachesIt)
{
    const auto strings = std::make_unique<cGameStrings>();
    struct Case {
        const char* what;
        int32_t barrier;  // the arc type of the piece between points 2 and 3
        int32_t road;     // the arc type between the player's roads and it
        bool reached;
    } const cases[] = {
        {"a fence past a road bed", 5, 0, false},
        {"a fence the player's road is being built to", 5, 8, false},
        {"a water bridge past a road bed", 10, 0, false},
        {"a water bridge the player's road is being built to", 10, 8, false},
        {"a fence the player's roads reach", 5, 1, true},
        {"a water bridge the player's roads reach", 10, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(R"(<Points><Point Pos="100,300"/><Point Pos="300,300"/><Point Pos="500,300"/><Point Pos="700,300"/>)"
             R"(</Points><Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type="0"/>)"
             R"(<Arc p1="2" p2="3" Type=")" + std::to_string(c.barrier) + R"(" Money="10" Wood="6"/></Arcs><Buildings>)"
                 + camp() + "</Buildings>",
             "1600,600");
        level().getPoint(1).setArcType(2, c.road);
        level().getPoint(2).setArcType(1, c.road);
        level().updateConnections(false);
        ASSERT_TRUE(tickUntil([&] { return level().getMenCount() >= 2; }, 3000)) << "the builders arrive";
        level().updateGlobalResources(true);
        cLevelObject* piece = c.barrier == 5 ? static_cast<cLevelObject*>(find<cPlayerFence>())
                                             : static_cast<cLevelObject*>(find<cPlayerBridgeRoad>());
        ASSERT_NE(piece, nullptr);
        auto* unit = dynamic_cast<cUpgradableUnit*>(piece);
        ASSERT_NE(unit, nullptr);
        ASSERT_TRUE(unit->cUpgradableUnit::canUpgrade()) << "affordable, with men enough";
        const cTipPanel* panel = tipPanelOf(piece);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(restOn(Vector2{600.0f, 300.0f}, *panel));
        ASSERT_NE(panel->getPriceText(), nullptr);
        EXPECT_EQ(panel->getPriceText()->getString().find_first_not_of(L' '), std::wstring::npos)
            << "nothing said below the price";
        refusedAloud();
        piece->onMouseDown();
        EXPECT_FALSE(refusedAloud());
        EXPECT_EQ(unit->isIdle(), !c.reached) << "ordered only when a road reaches it";
        if (c.reached) {
            // Ordered, a fence's panel says it is being built; a water
            // bridge's first line goes blank.
            piece->onMouseUp();
            pointAway();
            ASSERT_TRUE(restOn(Vector2{600.0f, 300.0f}, *panel));
            ASSERT_NE(panel->getCargoText(), nullptr);
            if (c.barrier == 5)
                EXPECT_EQ(panel->getCargoText()->getString(), strings->getString("in_progress_of_building"));
            else
                EXPECT_EQ(panel->getCargoText()->getString().find_first_not_of(L' '), std::wstring::npos);
        }
        endCase();
    }
}

// A pale road neither of whose ends a road of the player's reaches is
// disabled: it shows no panel and a click on it does nothing, not even a
// refusal. Once a road reaches one end, its panel offers to build it and
// the same click lays it.
TEST_F(SampleClicksTest, APaleRoadNoRoadReachesTakesNoPointerUntilARoadReachesIt)
{
    const auto strings = std::make_unique<cGameStrings>();
    struct Case {
        const char* what;
        int32_t road;  // the arc type between the camp's road and the bed
        bool reached;
    } const cases[] = {
        {"past another pale road", 0, false},
        {"past a road being built", 8, false},
        {"at the end of a road", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(R"(<Points><Point Pos="100,300"/><Point Pos="300,300"/><Point Pos="500,300"/><Point Pos="700,300"/>)"
             R"(</Points><Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type="0"/>)"
             R"(<Arc p1="2" p2="3" Type="0"/></Arcs><Buildings>)" + camp() + "</Buildings>",
             "1600,600");
        level().getPoint(1).setArcType(2, c.road);
        level().getPoint(2).setArcType(1, c.road);
        level().updateConnections(false);
        level().updateDamagedRoadViews();
        ASSERT_TRUE(tickUntil([&] { return level().getMenCount() >= 2; }, 3000)) << "the builders arrive";
        level().updateGlobalResources(true);
        auto* bed = dynamic_cast<cTips<Engine::cStorage<cDamagedRoad, 0>>*>(level().getDamagedRoadBetween(2, 3));
        ASSERT_NE(bed, nullptr);
        EXPECT_EQ(bed->isEnabled(), c.reached) << "a bed no road reaches takes the pointer";
        // The men carry the road's price: the goals are the game's own.
        registerGameMakers();
        const cTipPanel& panel = bed->tipPanel();
        EXPECT_EQ(restOn(Vector2{600.0f, 300.0f}, panel), c.reached) << "the panel comes up only once reached";
        if (c.reached) {
            ASSERT_NE(panel.getPriceText(), nullptr);
            EXPECT_EQ(panel.getPriceText()->getString(), strings->getString("build"));
        } else {
            EXPECT_EQ(bed->getRepairPlan(), nullptr) << "a road is offered that cannot be ordered";
        }
        refusedAloud();
        mouseDown();
        tick();
        mouseUp();
        tick();
        EXPECT_FALSE(refusedAloud()) << "a click on a pale road is refused: it is no failure";
        EXPECT_EQ(bed->isRepairStarted(), c.reached) << "laid only when a road reaches it";
        endCase();
    }
}

// The time left stands at its place beside the exit bridge's flag, the
// layout's offset from the bridge, wherever the bridge stands on the
// screen, at its right edge too.
TEST_F(SamplePanelsTest, TheExitBridgesClockStandsAtItsPlaceBesideTheBridge)
{
    std::optional<Vector2> offset;
    for (const float x : {400.0f, 770.0f, 795.0f}) {
        SCOPED_TRACE("bridge at " + std::to_string(x));
        const std::string at = std::to_string(x) + ",300";
        play(twoPoints(at, 1, camp(R"(Money="60" Wood="24")") + exitBridge(at, 1)));
        cBridge* bridge = find<cBridge>();
        ASSERT_NE(bridge, nullptr);
        bridge->updateView(false);
        bridge->runClock(1.0f);
        ASSERT_TRUE(bridge->getClock()->isVisible()) << "the clock shows";
        tick();
        const Vector2 now = bridge->getClock()->getPosition() - bridge->getPosition();
        if (!offset)
            offset = now;
        EXPECT_FLOAT_EQ(now.x, offset->x);
        EXPECT_FLOAT_EQ(now.y, offset->y);
        EXPECT_GT(now.x, 0.0f) << "right of the bridge";
        screen().clearLevel();
        endTick();
    }
}

// Waiting for its first load, the exit bridge's panel asks for that load
// alone, with "load_caravan": the second load and the shop's plans are not
// in it, on a level with a shop selling plans or without. Before a road
// reaches the exit the panel asks for the roads still to lay beside it.
TEST_F(SamplePanelsTest, AnExitBridgeWaitingForItsFirstLoadAsksForThatLoadAlone)
{
    const auto strings = std::make_unique<cGameStrings>();
    const std::string shop = R"(<Building Type="17" Position="300,300" Ordered="0"><Points><Point index="1"/></Points>)"
                             R"(<Tasks><Task index="0" id="idolPlan" start_time="0" length="0" repeat="0" )"
                             R"(product_id="26"><src_cargo Money="15"/><dst_cargo/></Task></Tasks></Building>)";
    struct Case {
        const char* what;
        // The arc from the shop's way point to the exit's.
        int32_t arcType;
        const char* campStone;
        // The second load's goods, and the kind of it that is not wood.
        const char* secondLoad;
        int32_t secondKind;
    } const cases[] = {
        {"a road reaches it", 1, "0", R"(Wood="4" Stone="4")", 3},
        {"no road reaches it yet", 0, "8", R"(Wood="4" Iron="2")", 4},
    };
    for (const Case& c : cases) {
        const bool connected = c.arcType == 1;
        for (const bool withShop : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (withShop ? ", a shop sells a plan" : ", no shop"));
            play(std::string(R"(<Points><Point Pos="100,300"/><Point Pos="300,300"/><Point Pos="560,300"/></Points>)"
                             R"(<Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type=")")
                     + std::to_string(c.arcType) + R"("/></Arcs><Buildings>)"
                     + R"(<Building Type="8" Position="100,300" Capacity="300" MenAmount="4" MaxAmount="8" )"
                       R"(Money="60" Wood="24" Stone=")"
                     + c.campStone + R"("><Points><Point index="0"/></Points><ManCost Money="10"/></Building>)"
                     + (withShop ? shop : std::string())
                     + R"(<Building Type="14" Position="560,300" Angle="0" GoldTime="600" SilverTime="300">)"
                       R"(<Points><Point index="2"/></Points><Upgrades><Upgrade Money="10"/><Upgrade )"
                     + c.secondLoad + R"(/><Upgrade/></Upgrades></Building></Buildings>)",
                 "1600,600");
            level().updateConnections(false);
            if (connected)
                level().updateGlobalResources(true);
            cBridge* bridge = find<cBridge>();
            ASSERT_NE(bridge, nullptr);
            bridge->show();
            bridge->enable();
            ASSERT_EQ(bridge->isPlayerConnected(), connected);
            const cTipPanel& panel = dynamic_cast<cTips<cBridge>*>(bridge)->tipPanel();
            ASSERT_TRUE(restOn(level().getPoint(2).position, panel));
            EXPECT_EQ(panel.getCargoText()->getString(), strings->getString("load_caravan"));
            const cPriceList* load = panel.getCargoList();
            ASSERT_NE(load, nullptr);
            EXPECT_EQ(load->getRequired(0), 10) << "the first load's coins alone";
            EXPECT_EQ(load->getRequired(2), 0) << "no wood of the second load";
            EXPECT_EQ(load->getRequired(c.secondKind), 0) << "no other goods of the second load";
            if (connected) {
                EXPECT_EQ(panel.getPriceList()->countVisible(), 0) << "no later load beside it";
                EXPECT_EQ(panel.getPriceListExt()->countVisible(), 0) << "no plan beside it";
                EXPECT_TRUE(panel.areRequirementsMet()) << "the level holds the coins";
            } else {
                EXPECT_EQ(panel.getPriceText()->getString(), strings->getString("road")) << "the roads still to lay";
            }
            endCase();
        }
    }
}

// Loaded, the exit bridge lists every plan the level's shop still holds:
// one paid for whose price is still on its way to the shop is held there
// until it arrives, and stays in the list, under the same blank text.
TEST_F(SamplePanelsTest, ALoadedExitBridgeListsEveryPlanTheShopStillHoldsPaidForOrNot)
{
    const auto strings = std::make_unique<cGameStrings>();
    play(threePoints("560,300", 1, camp() + shopSelling("300,300", 1, kIdolPlan) + exitBridge("560,300", 2)),
         "1600,600");
    level().updateConnections(false);
    cBridge* bridge = shown<cBridge>();
    cShop* shop = find<cShop>();
    ASSERT_TRUE(bridge && shop);
    ASSERT_TRUE(bridge->isPlayerConnected());
    const cTipPanel& panel = *tipPanelOf(bridge);
    const auto rest = [&] {
        pointAway();
        return restOn(level().getPoint(2).position, panel);
    };

    ASSERT_TRUE(rest());
    EXPECT_EQ(panel.getCargoText()->getString(), strings->getString("load_caravan"));
    const cPriceList* plans = panel.getPriceListExt();
    ASSERT_TRUE(plans);
    EXPECT_EQ(plans->countVisible(), 0) << "the plans are asked once the caravan is loaded";

    // Loaded, the caravan waits for the plan.
    bridge->finishUpgradeNow();
    ASSERT_EQ(bridge->getLevel(), 1);
    ASSERT_TRUE(tickUntil([bridge] { return !bridge->isClosing(); }, 300));
    const auto blank = [&panel] {
        return panel.getPriceText()->getString().find_first_not_of(L' ') == std::wstring::npos;
    };
    ASSERT_TRUE(rest());
    EXPECT_TRUE(blank());
    EXPECT_EQ(plans->countVisible(), 1) << "the plan the shop sells";

    // Paid for: the coins walk to the shop.
    cMarketTask* plan = shop->getTasks().count("idolPlan") ? shop->getTasks().at("idolPlan") : nullptr;
    ASSERT_NE(plan, nullptr);
    ASSERT_TRUE(tickUntil([plan] { return plan->canStart(); }, 300));
    ASSERT_TRUE(plan->createUpgradeGoals());
    ASSERT_EQ(level().getProductCount(26), 0) << "a plan counts once its price has reached the shop";
    ASSERT_TRUE(level().getMarketTaskByProduct(26)) << "the shop holds the plan until it arrives";
    ASSERT_TRUE(rest());
    EXPECT_TRUE(blank());
    EXPECT_EQ(plans->countVisible(), 1) << "the plan paid for, still the shop's";
    EXPECT_TRUE(plans->getEntry(26)->isVisible());
    pointAway();
}

// A built warehouse grows only through its upgrade badge and does not
// react as a button: its panel shows its goods under a blank line, and a
// click on the building raises nothing, makes no sound and leaves the shop
// that sells its plan still.
TEST_F(SampleClicksTest, ABuiltWarehouseTakesNoClickAndShowsItsGoodsUnderABlankLine)
{
    struct Case {
        const char* what;
        int32_t level;
        bool planHeld;
        bool shopSellsPlan;
    } const cases[] = {
        {"no plan for its next level in the valley", 1, false, false},
        {"its next plan sold at the shop", 1, false, true},
        {"at its highest level", 5, false, false},
        {"its next plan held: the badge raises it", 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string shop =
            c.shopSellsPlan ? shopSelling("100,450", 2, planTask(0, "warehousePlan2", 22, R"(Money="20")")) : "";
        play(R"(<Points><Point Pos="100,300"/><Point Pos="400,300"/><Point Pos="100,450"/></Points>)"
             R"(<Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="0" p2="2" Type="1"/></Arcs><Buildings>)" + camp()
                 + building(eLevelObjectType::Warehouse, c.level, R"(Wood="4" Stone="3")") + shop + "</Buildings>",
             "1600,600");
        // Plans held carry over from valley to valley: this case holds its own.
        level().setProductCount(22, c.planHeld ? 1 : 0);
        level().updateConnections(false);
        level().updateGlobalResources(true);
        cWarehouse* warehouse = find<cWarehouse>();
        ASSERT_NE(warehouse, nullptr);
        ASSERT_TRUE(warehouse->isPlayerConnected());
        ASSERT_EQ(warehouse->getLevel(), c.level);
        cShop* theShop = find<cShop>();
        if (theShop) {
            theShop->show();
            theShop->enable();
        }
        EXPECT_EQ(warehouse->getUpgradeButton()->isVisible(), c.planHeld) << "the badge shows with the plan only";

        const cTipPanel* found = tipPanelOf(warehouse);
        ASSERT_NE(found, nullptr);
        ASSERT_TRUE(restOn(warehouse->getPosition() + Vector2{0.0f, 10.0f}, *found));
        tick();
        ASSERT_NE(found->getCargoText(), nullptr);
        EXPECT_EQ(found->getCargoText()->getString(), L" ");
        EXPECT_EQ(found->getCargoList()->countVisible(), 2) << "its wood and stone";
        EXPECT_FALSE(warehouse->isClickable());

        refusedAloud();
        mouseDown();
        tick();
        mouseUp();
        tick();
        EXPECT_FALSE(refusedAloud());
        EXPECT_EQ(warehouse->getLevel(), c.level);
        EXPECT_TRUE(warehouse->isIdle());
        if (theShop) {
            EXPECT_FALSE(theShop->isOscillating());
        }
        pointAway();
        level().setProductCount(22, 0);
        screen().clearLevel();
        endTick();
    }
}

// A charged catapult's panel shows one destroy icon per level under a
// blank text, and nothing in its cargo line. While it aims, only a marked target
// takes the shot; a press elsewhere, on the raiders' catapult that a
// catapult at level 1 cannot hit, ends the aim without a sound.
TEST_F(SampleClicksTest, ACatapultSaysWhatItCanHitAndAPressOffTheMarksEndsTheAimInSilence)
{
    const auto strings = std::make_unique<cGameStrings>();
    struct Case {
        const char* what;
        bool onTheMark;
    } const cases[] = {
        {"a press on the raiders' catapult", false},
        {"a press on the marked raiders' road", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(R"(<Points><Point Pos="100,300"/><Point Pos="400,300"/><Point Pos="560,180"/><Point Pos="560,420"/>)"
             R"(</Points><Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="2" p2="3" Type="2"/></Arcs><Buildings>)" + camp()
                 + building(eLevelObjectType::PlayerCatapult, 1)
                 + R"(<Building Type="7" Position="560,180" start_time="900" delay="60" repeat="0" is_arc="1" )"
                   R"(src_point="2" dst_point="3"><Points><Point index="2"/></Points></Building>)"
                   R"(</Buildings>)",
             "1600,600");
        level().updateConnections(false);
        level().updateGlobalResources(true);
        auto* catapult = find<cPlayerCatapult>();
        auto* raiders = find<cEnemyCatapult>();
        ASSERT_TRUE(catapult && raiders);
        ASSERT_TRUE(catapult->isPlayerConnected());
        ASSERT_EQ(catapult->getLevel(), 1);
        catapult->setCharge(1);
        catapult->setCharged();
        catapult->updateView(false);
        ASSERT_TRUE(catapult->isCharged());

        const cTipPanel* panel = tipPanelOf(catapult);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(restOn(catapult->getLevelPosition(), *panel));
        tick();
        ASSERT_NE(panel->getPriceText(), nullptr);
        EXPECT_TRUE(panel->getPriceText()->isVisible());
        EXPECT_EQ(panel->getPriceText()->getString().find_first_not_of(L' '), std::wstring::npos);
        EXPECT_EQ(panel->getPriceList()->countVisible(), 1) << "one destroy icon at level 1";

        // Its click aims it: the raiders' road in its reach is marked.
        mouseDown();
        tick();
        mouseUp();
        tick();
        ASSERT_TRUE(screen().isCatapultAiming());
        aTarget* road = nullptr;
        for (cLevelObject* object : level().getObjectsOfType(eLevelObjectType::RoadEnemy))
            if (auto* target = dynamic_cast<aTarget*>(object); target && target->getTargetButton()->isVisible())
                road = target;
        ASSERT_NE(road, nullptr) << "the raiders' road is marked";
        EXPECT_FALSE(raiders->getTargetButton()->isVisible()) << "a catapult at level 1 cannot hit a building";

        refusedAloud();
        const Vector2 at = c.onTheMark ? road->getTargetButton()->getPosition()
                                       : screen().levelToScreen(raiders->getLevelPosition());
        moveMouse(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
        tick();
        mouseDown();
        tick();
        mouseUp();
        tick();
        EXPECT_FALSE(screen().isCatapultAiming());
        EXPECT_FALSE(refusedAloud());
        EXPECT_EQ(catapult->getTarget() != nullptr, c.onTheMark);
        endCase();
    }
}

// A pale road or a planned fence line takes the pointer where it is drawn:
// a click on the slanting line orders it, and one beside its drawn band
// (the sample tiles are narrower than 20 pixels) falls to the ground.
TEST_F(SampleClicksTest, AClickOnAPaleRoadOrAFenceLineOrdersItAndOneBesideItsDrawnBandDoesNot)
{
    struct Case {
        const char* what;
        int32_t arc;     // the arc type between points 2 and 3
        float beside;    // pixels across the line, either side
        bool ordered;
    } const cases[] = {
        {"on a pale road", 0, 0.0f, true},
        {"beside a pale road", 0, 10.0f, false},
        {"beside a pale road, below", 0, -10.0f, false},
        {"on a fence line", 5, 0.0f, true},
        {"beside a fence line", 5, 10.0f, false},
        {"beside a fence line, below", 5, -10.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A slanting line, so that the band must turn with it.
        play(R"(<Points><Point Pos="100,300"/><Point Pos="300,300"/><Point Pos="500,300"/><Point Pos="660,204"/>)"
             R"(</Points><Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type="1"/>)"
             R"(<Arc p1="2" p2="3" Type=")" + std::to_string(c.arc) + R"(" Money="10" Wood="2"/></Arcs><Buildings>)"
                 + camp() + "</Buildings>",
             "1600,600");
        level().updateConnections(false);
        level().updateDamagedRoadViews();
        ASSERT_TRUE(tickUntil([&] { return level().getMenCount() >= 2; }, 3000)) << "the builders arrive";
        level().updateGlobalResources(true);
        registerGameMakers();
        // Across the line from its middle: the line runs (160, -96).
        const float across = std::hypot(160.0f, 96.0f);
        const Vector2 at = screen().levelToScreen(
            Vector2{580.0f + 96.0f / across * c.beside, 252.0f + 160.0f / across * c.beside});
        moveMouse(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
        mouseDown();
        mouseUp();
        tick();
        tick();
        if (c.arc == 0) {
            auto* bed = dynamic_cast<cDamagedRoad*>(level().getDamagedRoadBetween(2, 3));
            ASSERT_NE(bed, nullptr);
            EXPECT_EQ(bed->isRepairStarted(), c.ordered);
        } else {
            cPlayerFence* fence = find<cPlayerFence>();
            ASSERT_NE(fence, nullptr);
            EXPECT_EQ(!fence->isIdle(), c.ordered) << "the fence is ordered";
        }
        endCase();
    }
}

// While an upgrade that the arrow started runs, the arrow's panel says so
// under its caption: its price is on its way or spent, and a panel of the
// caption alone would read as if the arrow offered nothing.
TEST_F(SamplePanelsTest, AnArrowsPanelSaysTheUpgradeIsUnderWayWhileItRuns)
{
    const auto strings = std::make_unique<cGameStrings>();
    struct Case {
        const char* what;
        eLevelObjectType type;
        int32_t plan;
    } const cases[] = {
        {"a warehouse", eLevelObjectType::Warehouse, 22},
        {"an iron mill", eLevelObjectType::IronMill, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(twoPoints("400,300", 1, camp() + building(c.type, 1)));
        // The men carry the price: the goals are the game's own.
        registerGameMakers();
        level().addProduct(c.plan, 1);
        level().updateConnections(false);
        level().updateGlobalResources(true);
        ASSERT_TRUE(tickUntil([this] { return level().getMenCount() >= 2; }, 3000)) << "the builders arrive";
        cUpgradableBuilding* building = nullptr;
        for (cLevelObject* object : level().getLevelObjects())
            if (auto* found = dynamic_cast<cUpgradableBuilding*>(object);
                found && found->getTypeId() == c.type)
                building = found;
        ASSERT_NE(building, nullptr);
        building->updateView(false);
        cTips<cBuyButton>* arrow = building->getUpgradeButton();
        ASSERT_TRUE(arrow && arrow->isVisible()) << "the plan is held: the arrow shows";
        const cTipPanel& panel = arrow->tipPanel();
        ASSERT_TRUE(restOn(arrow->getPosition(), panel));
        EXPECT_EQ(wordsOf(panel).find(strings->getString("in_progress")), std::wstring::npos)
            << "an idle arrow's panel says the upgrade runs";

        building->upgradeButtonClickAction();
        ASSERT_TRUE(building->isDelivering() || building->isUpgrading()) << "the upgrade starts";
        pointAway();
        ASSERT_TRUE(restOn(arrow->getPosition(), panel)) << "no panel while the upgrade runs";
        tick();
        const std::wstring said = wordsOf(panel);
        EXPECT_NE(said.find(strings->getString("in_progress")), std::wstring::npos)
            << "the panel says only: " << std::string(said.begin(), said.end());
        endCase();
    }
}

} // namespace
