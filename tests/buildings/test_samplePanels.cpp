// The hover panels of the sample data set's field pieces as a player meets
// them on a level: the pointer rests on the gates of a fence line or on the
// exit bridge's flag, and after the wait the panel stands beside it and
// says what it is.
#include "engine/ui/multiText.h"
#include "game/buildings/bridge.h"
#include "game/buildings/idol.h"
#include "game/buildings/buildingMakers.h"
#include "game/buildings/shop.h"
#include "game/buildings/wayPoint.h"
#include "game/common/vector2.h"
#include "game/common/gameStrings.h"
#include "game/level/levelObjectFactory.h"
#include "game/tips/tips.h"
#include "game/widgets/iconText.h"
#include "game/widgets/priceList.h"
#include "game/widgets/buyButton.h"
#include "game/units/unitMakers.h"
#include "tests/buildings/sampleDataLevel.h"
#include "tests/support/frameBounds.h"
#include "tests/support/levelFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace rwtest;

class SamplePanelsTest : public SampleDataLevelTest {
protected:
    // The level built, shown and taking the player's hand.
    void play(const std::string& level, const std::string& size = "800,600")
    {
        buildLevel(levelFile(level, size));
        map().show();
        map().startPlay();
        tick();
    }

    // Rests the pointer on the level point until the panel has faded in.
    bool restOn(const Vector2& level, const cTipPanel& panel)
    {
        const Vector2 at = map().levelToScreen(level);
        return tickUntil(
            [&] {
                moveMouse(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
                return panel.getTipState() == cTipPanel::eTipState::Wanted && panel.getAlpha() >= 1.0f;
            },
            300);
    }

    static std::wstring captionOf(const cTipPanel& panel)
    {
        auto* caption = dynamic_cast<Engine::cMultiText*>(panel.getTipWidget(0));
        return caption && caption->isVisible() ? caption->getString() : L"(no caption shown)";
    }
};

// Gates stand where two arcs of one fence line meet; each side's gates
// name themselves. A way point in a built enemy line takes no pointer, so
// the enemy's gates are met while the enemy builds its line.
TEST_F(SamplePanelsTest, RestingOnTheGatesOfAFenceLineShowsTheirPanel)
{
    struct Case {
        const char* what;
        int32_t fenceType;
        bool enemy;
        const wchar_t* caption;
    } const cases[] = {{"the player's fence", 3, false, L"Gates"},
                       {"the enemy's fence being built", 6, true, L"Enemy gates"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string type = std::to_string(c.fenceType);
        play(R"(<Points><Point Pos="200,300"/><Point Pos="400,300"/><Point Pos="600,300"/></Points>)"
             R"(<Arcs><Arc p1="0" p2="1" Type=")" +
             type + R"("/><Arc p1="1" p2="2" Type=")" + type + R"("/></Arcs>)");
        auto* point = dynamic_cast<cWayPoint*>(map().getWayPointObject(1));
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
        moveMouse(10, 10);
        tick();
        map().clearLevel();
        endTick();
    }
}

// The flag the level would earn now, named on the flag over the exit bridge.
TEST_F(SamplePanelsTest, RestingOnTheExitBridgesFlagNamesTheFlagTheLevelWouldEarn)
{
    const auto strings = std::make_unique<cGameStrings>();
    play(R"(<Points><Point Pos="100,300"/><Point Pos="300,300"/></Points>)"
         R"(<Arcs><Arc p1="0" p2="1" Type="1"/></Arcs><Buildings>)"
         R"(<Building Type="14" Position="300,300" Angle="0" GoldTime="60" SilverTime="30">)"
         R"(<Points><Point index="1"/></Points>)"
         R"(<Upgrades><Upgrade Money="10"/><Upgrade Wood="4"/><Upgrade/></Upgrades></Building>)"
         R"(</Buildings>)",
         "1600,600");
    cBridge* bridge = nullptr;
    for (cLevelObject* object : map().getLevelObjects())
        if (auto* found = dynamic_cast<cBridge*>(object))
            bridge = found;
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

// An exit bridge held shut by the plans its level's shop still sells: its
// panel says what its pictures ask for and shows each plan once, in the
// look of the shop's plan button; a click on it answers by making the shop
// pulse, which shows where the plans are.
TEST_F(SamplePanelsTest, AnExitBridgeHeldByTheShopsPlansNamesThemAndAClickPointsAtTheShop)
{
    const auto strings = std::make_unique<cGameStrings>();
    play(R"(<Points><Point Pos="100,300"/><Point Pos="300,300"/><Point Pos="300,450"/></Points>)"
         R"(<Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="0" p2="2" Type="1"/></Arcs><Buildings>)"
         R"(<Building Type="14" Position="300,300" Angle="0" GoldTime="60" SilverTime="30">)"
         R"(<Points><Point index="1"/></Points>)"
         R"(<Upgrades><Upgrade/><Upgrade/><Upgrade/></Upgrades></Building>)"
         R"(<Building Type="17" Position="300,450" Ordered="0"><Points><Point index="2"/></Points><Tasks>)"
         R"(<Task index="0" id="idolPlan" start_time="0" length="0" repeat="0" product_id="26">)"
         R"(<src_cargo Money="15"/><dst_cargo/></Task></Tasks></Building>)"
         R"(</Buildings>)",
         "1600,600");
    cBridge* bridge = nullptr;
    cShop* shop = nullptr;
    for (cLevelObject* object : map().getLevelObjects()) {
        if (auto* found = dynamic_cast<cBridge*>(object))
            bridge = found;
        if (auto* found = dynamic_cast<cShop*>(object))
            shop = found;
    }
    ASSERT_TRUE(bridge && shop);
    // As the level's opening shows them.
    for (cLevelObject* object : {static_cast<cLevelObject*>(bridge), static_cast<cLevelObject*>(shop)}) {
        object->show();
        object->enable();
    }
    bridge->setPlayerConnected(true);
    bridge->finishUpgradeNow();
    ASSERT_EQ(bridge->getLevel(), 1);
    ASSERT_TRUE(tickUntil([bridge] { return !bridge->isClosing(); }, 300));
    ASSERT_TRUE(bridge->isExitBlocked());

    auto* withTip = dynamic_cast<cTips<cBridge>*>(bridge);
    ASSERT_NE(withTip, nullptr);
    const cTipPanel& panel = withTip->tipPanel();
    ASSERT_TRUE(restOn(map().getPoint(1).position, panel));
    ASSERT_NE(panel.getPriceText(), nullptr);
    EXPECT_TRUE(panel.getPriceText()->isVisible());
    EXPECT_EQ(panel.getPriceText()->getString(), strings->getString("plans_in_shop"));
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
    moveMouse(10, 10);
    tick();
}

// An exit bridge the player's roads do not reach: its panel gives the road
// that would join it, with its price; where no road can be planned to it
// (the water between still lacks its bridge road) it says so instead of
// seeming to ask for nothing more than the caravan's load.
TEST_F(SamplePanelsTest, AnExitBridgeOutOfTheRoadsReachGivesTheRoadsPriceOrSaysNoRoadCanReachIt)
{
    const auto strings = std::make_unique<cGameStrings>();
    struct Case {
        const char* what;
        int32_t arcType;
        bool priced;
    } const cases[] = {{"a road bed to the player's roads", 0, true},
                       {"water without its bridge road", 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(R"(<Points><Point Pos="100,300"/><Point Pos="300,300"/></Points>)"
             R"(<Arcs><Arc p1="0" p2="1" Type=")" + std::to_string(c.arcType) + R"("/></Arcs><Buildings>)"
             R"(<Building Type="14" Position="300,300" Angle="0" GoldTime="60" SilverTime="30">)"
             R"(<Points><Point index="1"/></Points>)"
             R"(<Upgrades><Upgrade Money="10"/><Upgrade Wood="4"/><Upgrade/></Upgrades></Building>)"
             R"(</Buildings>)",
             "1600,600");
        map().getPoint(0).isPlayerConnected() = true;
        cBridge* bridge = nullptr;
        for (cLevelObject* object : map().getLevelObjects())
            if (auto* found = dynamic_cast<cBridge*>(object))
                bridge = found;
        ASSERT_NE(bridge, nullptr);
        bridge->show();
        bridge->enable();
        const cTipPanel& panel = dynamic_cast<cTips<cBridge>*>(bridge)->tipPanel();
        ASSERT_TRUE(restOn(map().getPoint(1).position, panel));
        ASSERT_NE(panel.getPriceText(), nullptr);
        EXPECT_EQ(panel.getPriceText()->getString(),
                  strings->getString(c.priced ? "road" : "bridge_not_reached"));
        EXPECT_EQ(panel.getPriceList()->countVisible() > 0, c.priced);
        moveMouse(10, 10);
        tick();
        map().clearLevel();
        endTick();
    }
}

// A built idol's panel counts the raiders praying against those it needs,
// and says how many of them join the player: every line of it inside the
// panel's frame, none under its bottom edge.
TEST_F(SamplePanelsTest, ABuiltIdolsPanelShowsItsPrayersAndWhatTheyBringInsideItsFrame)
{
    play(R"(<Points><Point Pos="200,300"/><Point Pos="400,300" Opt="2"/><Point Pos="600,300"/></Points>)"
         R"(<Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type="1"/></Arcs><Buildings>)"
         R"(<Building Type="5" Position="400,300" Level="1"><Points><Point index="1"/></Points></Building>)"
         R"(</Buildings>)");
    cIdol* idol = nullptr;
    for (cLevelObject* object : map().getLevelObjects())
        if (auto* found = dynamic_cast<cIdol*>(object))
            idol = found;
    ASSERT_NE(idol, nullptr);
    idol->setPlayerConnected(true);
    idol->updateView(false);
    auto* tips = dynamic_cast<cTips<cIdol>*>(idol);
    ASSERT_NE(tips, nullptr) << "the idol carries a panel";
    const cTipPanel& panel = tips->tipPanel();
    ASSERT_TRUE(restOn(Vector2{400.0f, 300.0f}, panel));
    expectInsideItsFrames(*idol);
    moveMouse(10, 10);
    tick();
}

} // namespace
