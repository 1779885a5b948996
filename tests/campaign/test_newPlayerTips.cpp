// What the sample campaign tells a player who knows only the screen, before
// the goods are spent: the first tip at each of the first exit bridges names
// what both of its steps take, so the goods for the second are kept; on the
// harbour level the port's tip says where the iron the caravan needs comes
// from. Each level is started fresh with the tutorial, and the tips before
// the one looked for are read and closed as a player does.
#include "tests/campaign/campaignPlayer.h"

#include "engine/ui/multiText.h"
#include "engine/ui/textAnimButton.h"
#include "game/buildings/mills.h"
#include "game/buildings/port.h"
#include "game/buildings/shop.h"
#include "game/interface/actionTip.h"
#include "game/interface/commonHelpTip.h"
#include "game/interface/tutorialManager.h"
#include "game/level/buildingsSeam.h"
#include "game/level/tutorialGate.h"
#include "game/units/playerFence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The goal type of a road being laid.
constexpr int32_t kBuildRoadGoal = 1;

class NewPlayerTips : public rwtest::CampaignPlayer {
protected:
    // Plays on until the tutorial shows the step's tip, reading and closing
    // the tips that come before it; the tip's text, empty when it never came.
    std::wstring waitForTip(int32_t step, int32_t viewPoint, int most = 3000)
    {
        for (int i = 0; i < most; ++i) {
            const cTutorialManager* tutorial = cTutorialManager::getInstance();
            const cCommonHelpTip* tip = tutorial ? tutorial->getCurrentTip() : nullptr;
            if (tip && tip->getStep() == step && !tip->isClosing())
                return tip->getText()->getString();
            if (tip && dynamic_cast<const cActionTip*>(tip)) {
                // A waiting tip for something else: read and closed.
                if (!tip->isClosing() && tip->getFadeState() == Engine::eFadeState::None) {
                    // Held here: the tip goes during the click.
                    const Vector2 ok = tip->getOkButton()->getPosition();
                    clickScreen(ok);
                }
            } else if (tip) {
                attend();
            } else if (i % 60 == 0) {
                // The tip's object must stand on the screen for it to come.
                bringIntoView(viewPoint);
            }
            tick();
        }
        return {};
    }

    static cBridge& exitBridge()
    {
        auto* bridge = dynamic_cast<cBridge*>(level().findBridge());
        EXPECT_NE(bridge, nullptr);
        return *bridge;
    }

    // The record's goods as a tip names them: "20 coins", "4 wood".
    static std::vector<std::wstring> named(const sResources& price)
    {
        static const wchar_t* const kWords[kCargoTypeCount] = {L"coins", L"food", L"wood", L"stone", L"iron"};
        std::vector<std::wstring> names;
        for (int32_t kind = 0; kind < kCargoTypeCount; ++kind)
            if (const int32_t amount = price.amounts[static_cast<std::size_t>(kind)]; amount > 0)
                names.push_back(std::to_wstring(amount) + L" " + kWords[kind]);
        return names;
    }
};

class FirstExitBridges : public NewPlayerTips, public ::testing::WithParamInterface<int32_t> {};

// The first three levels each have the bridge's own first tip (the step of
// the level's index); it names the goods that load the caravan and the
// goods that send it on, as the level asks them.
TEST_P(FirstExitBridges, TheBridgesFirstTipNamesWhatBothStepsTake)
{
    const int32_t index = GetParam();
    startOnLevel(index, true, {RW_GAME_DATA, {}});
    ASSERT_TRUE(tickUntil(levelInPlay, 3000)) << "the level never shows itself";
    cBridge& bridge = exitBridge();
    ASSERT_GE(bridge.getLevels().size(), 2u);
    const std::wstring text = waitForTip(index, bridge.getPoint());
    ASSERT_FALSE(text.empty()) << "the bridge's tip of level " << index << " never came";
    ASSERT_EQ(bridge.getLevel(), 0) << "the tip comes before the caravan is loaded";
    for (size_t step = 0; step < 2; ++step)
        for (const std::wstring& goods : named(bridge.getLevels()[step]->getPrice()))
            EXPECT_NE(text.find(goods), std::wstring::npos)
                << "step " << step + 1 << " asks for " << std::string(goods.begin(), goods.end())
                << "; the tip says: " << std::string(text.begin(), text.end());
}

INSTANTIATE_TEST_SUITE_P(Sample, FirstExitBridges, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return "Level" + std::to_string(info.param);
                         });

// On the first level the tip that asks for the road to the bridge says
// what the road's own panel says and what the game does: a click on the
// pale road from the end of the player's road lays it, and the tip's plate
// leaves that road in sight. The player reads the tip, closes it and
// clicks the pale road: the men are sent to lay it.
TEST_F(NewPlayerTips, TheFirstRoadsTipSaysAClickOnThePaleRoadLaysIt)
{
    constexpr int32_t kEndOfTheRoad = 2;
    startOnLevel(0, true, {RW_GAME_DATA, {}});
    ASSERT_TRUE(tickUntil(levelInPlay, 3000)) << "the level never shows itself";
    cBridge& bridge = exitBridge();
    ASSERT_TRUE(level().getPoint(kEndOfTheRoad).playerConnected);
    ASSERT_NE(level().getDamagedRoadBetween(kEndOfTheRoad, bridge.getPoint()), nullptr)
        << "no pale road runs from the end of the player's road to the bridge";
    const std::wstring text = waitForTip(static_cast<int32_t>(eTutorialStep::RoadToBridge), bridge.getPoint());
    ASSERT_FALSE(text.empty()) << "the tip asking for the road never came";
    EXPECT_NE(text.find(L"click the pale road"), std::wstring::npos) << std::string(text.begin(), text.end());

    const cCommonHelpTip* tip = cTutorialManager::getInstance()->getCurrentTip();
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(tickUntil([tip] { return tip->getFadeState() == Engine::eFadeState::None; }, 200));
    // The plate stands beside the bridge and leaves the pale road in sight,
    // from the end of the player's road to the bridge.
    const Vector2 plate = tip->getPanel()->getPosition();
    const Vector2 half{tip->getPanel()->getSize().x / 2.0f, tip->getPanel()->getSize().y / 2.0f};
    const Vector2 from = screen().levelToScreen(level().getPoint(kEndOfTheRoad).position);
    const Vector2 to = screen().levelToScreen(level().getPoint(bridge.getPoint()).position);
    for (int i = 0; i <= 10; ++i) {
        const float share = static_cast<float>(i) / 10.0f;
        const Vector2 on{from.x + (to.x - from.x) * share, from.y + (to.y - from.y) * share};
        EXPECT_FALSE(std::fabs(on.x - plate.x) <= half.x && std::fabs(on.y - plate.y) <= half.y)
            << "the tip's plate, " << plate.x - half.x << "," << plate.y - half.y << " to " << plate.x + half.x
            << "," << plate.y + half.y << ", hides the pale road at " << on.x << "," << on.y;
    }
    // A copy: the button goes with the tip during the click's ticks.
    const Vector2 ok = tip->getOkButton()->getPosition();
    clickScreen(ok);
    ASSERT_FALSE(level().hasGoalOfType(kBuildRoadGoal));
    clickArc(kEndOfTheRoad, bridge.getPoint());
    EXPECT_TRUE(level().hasGoalOfType(kBuildRoadGoal)) << "the click on the pale road sent nobody to lay it";
    EXPECT_TRUE(waitForRoadTo(bridge.getPoint()));
}

class DragTheGroundTip : public NewPlayerTips, public ::testing::WithParamInterface<int32_t> {};

// The tip that teaches dragging the ground waits for a valley wider than
// the screen: the first valley shows whole and never shows it, while the
// first wider one, the mill valley, shows it at its start.
TEST_P(DragTheGroundTip, ComesWhereTheValleyIsWiderThanTheScreen)
{
    const int32_t index = GetParam();
    startOnLevel(index, true, {RW_GAME_DATA, {}});
    ASSERT_TRUE(tickUntil(levelInPlay, 3000)) << "the level never shows itself";
    const bool wider = screen().getMapWidth() > static_cast<float>(renderDevice()->getWidth());
    EXPECT_EQ(wider, index != 0) << "the first valley is wider than the screen";
    auto* camp = dynamic_cast<iBuilding*>(level().getStartPoint());
    ASSERT_NE(camp, nullptr);
    const std::wstring text = waitForTip(static_cast<int32_t>(eTutorialStep::ScrollLevel), camp->getPoint(), 1500);
    if (wider)
        EXPECT_NE(text.find(L"wider than the screen"), std::wstring::npos) << "the tip never came";
    else
        EXPECT_TRUE(text.empty()) << "the valley fits the screen, and the tip says: "
                                  << std::string(text.begin(), text.end());
}

INSTANTIATE_TEST_SUITE_P(Sample, DragTheGroundTip, ::testing::Values(0, 2),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return "Level" + std::to_string(info.param);
                         });

// On the harbour level the caravan goes on with iron, which the ships bring
// and the shop trades for stone once the warehouse's second plan is bought
// there: the port's first tip says so at the start, before the gold is
// spent.
TEST_F(NewPlayerTips, ThePortsTipSaysTheCaravanNeedsTheIronTheShipsBring)
{
    constexpr int32_t kHarbour = 6;
    constexpr size_t kIron = 4;
    startOnLevel(kHarbour, true, {RW_GAME_DATA, {}});
    ASSERT_TRUE(tickUntil(levelInPlay, 3000)) << "the level never shows itself";
    cBridge& bridge = exitBridge();
    ASSERT_GE(bridge.getLevels().size(), 2u);
    ASSERT_GT(bridge.getLevels()[1]->getPrice().amounts[kIron], 0) << "the harbour's caravan goes on without iron";
    auto* port = find<cPort>();
    ASSERT_NE(port, nullptr);
    const std::wstring text = waitForTip(static_cast<int32_t>(eTutorialStep::PortArrow), port->getPoint());
    ASSERT_FALSE(text.empty()) << "the port's tip never came";
    EXPECT_EQ(bridge.getLevel(), 0);
    EXPECT_NE(text.find(L"iron"), std::wstring::npos) << std::string(text.begin(), text.end());
    EXPECT_NE(text.find(L"caravan"), std::wstring::npos) << std::string(text.begin(), text.end());
    // The shop's stone-for-iron trade waits for the warehouse's second plan,
    // which nothing on the shop itself shows.
    EXPECT_NE(text.find(L"stone for iron"), std::wstring::npos) << std::string(text.begin(), text.end());
    EXPECT_NE(text.find(L"warehouse's second plan"), std::wstring::npos) << std::string(text.begin(), text.end());
    // Said of the port, "it trades" was read as the port's trade: the shop
    // is named as the one that trades.
    EXPECT_NE(text.find(L"The shop trades stone for iron"), std::wstring::npos) << std::string(text.begin(), text.end());
}

// On the first level with a fence a player who drags roads learns that a
// fence is bought with a click, and that the click needs the roads at one
// of its ends: a click on a fence they do not reach does nothing.
TEST_F(NewPlayerTips, TheFirstFencesTipsSayItIsClickedOnceTheRoadsReachIt)
{
    constexpr int32_t kFirstFenceLevel = 3;
    startOnLevel(kFirstFenceLevel, true, {RW_GAME_DATA, {}});
    ASSERT_TRUE(tickUntil(levelInPlay, 3000)) << "the level never shows itself";
    auto* fence = find<cPlayerFence>();
    ASSERT_NE(fence, nullptr) << "the level has no fence of the player's";
    ASSERT_EQ(fence->getLevel(), 0);
    const std::wstring text = waitForTip(static_cast<int32_t>(eTutorialStep::FenceArrow), fence->getPoint1());
    ASSERT_FALSE(text.empty()) << "the fence's tip never came";
    EXPECT_NE(text.find(L"roads must reach"), std::wstring::npos) << std::string(text.begin(), text.end());
    EXPECT_NE(text.find(L"click"), std::wstring::npos) << std::string(text.begin(), text.end());
}

// On the mill valley the food mill's tip says that each click on the mill
// sends its men in for one round. A tip that follows hard on another one
// is closed with it unread: when another tip was up as the mill rose, the
// mill's tip waits until the player has seen the mill stand a while with
// no tip over the level, and then comes alone, pointing at the mill.
TEST_F(NewPlayerTips, TheMillsRoundsTipComesOnItsOwnOnceTheMillStands)
{
    constexpr int32_t kMillValley = 2;
    constexpr int32_t kJunction = 1;
    constexpr int32_t kShopPoint = 2;
    constexpr int32_t kFoodMillPoint = 3;
    constexpr int32_t kFoodMillPlan = 16;
    constexpr int32_t kScrollTip = static_cast<int32_t>(eTutorialStep::ScrollLevel);
    constexpr int32_t kRoundsTip = static_cast<int32_t>(eTutorialStep::FoodMillMine);
    // A second of play at the waiting pace: long enough to see the mill
    // stand before the next tip comes over it.
    constexpr int kQuietTicks = 1000 / static_cast<int>(kWaitFrameMs);
    const auto currentStep = [] {
        const cTutorialManager* tutorial = cTutorialManager::getInstance();
        return tutorial ? tutorial->getCurrentStep() : -1;
    };
    // The ground dragged sideways by a hand, in a few quick steps.
    const auto dragGround = [&](float by) {
        const auto width = static_cast<float>(renderDevice()->getWidth());
        const Vector2 from = openGround(by > 0 ? 120.0f : width - 120.0f);
        dragPointer(from, {from.x + by, from.y}, 4);
    };

    startOnLevel(kMillValley, true, {RW_GAME_DATA, {}});
    ASSERT_TRUE(tickUntil(levelInPlay, 3000)) << "the level never shows itself";
    cTutorialManager* tutorial = cTutorialManager::getInstance();
    ASSERT_NE(tutorial, nullptr);
    // The player looks along the valley at once, before the tip that asks
    // for it comes: that tip waits until the valley shows its start again.
    ASSERT_TRUE(waitUntil(
        [&] {
            if (screen().getScrollOffset() == 0.0f)
                dragGround(-120.0f);
            return screen().getScrollOffset() != 0.0f;
        },
        100, "the valley to be looked along"));

    // The food mill raised as the script raises it.
    waitForMen();
    auto* shop = find<cShop>(kShopPoint);
    auto* mill = find<cFoodMill>(kFoodMillPoint);
    ASSERT_TRUE(shop && mill);
    ASSERT_TRUE(buildRoadAlong({kJunction, kShopPoint}) && buildRoadAlong({kJunction, kFoodMillPoint}));
    ASSERT_TRUE(tradeAt(shop, "foodMillPlan") && waitForPlan(kFoodMillPlan) && waitForRoadTo(kFoodMillPoint));
    ASSERT_TRUE(waitUntil(
        [&] {
            if (mill->getLevel() == 0 && mill->isIdle() && mill->canUpgrade() && !screen().isPaused())
                clickView(mill);
            return mill->getLevel() == 0 && !mill->isIdle();
        },
        2000, "the food mill's building to begin"));
    ASSERT_EQ(tutorial->getStepState(kScrollTip), 0) << "the scrolling tip came early";

    // Back at the valley's start while the mill goes up: the scrolling tip
    // comes and waits for the player, who waits for the mill.
    ASSERT_TRUE(waitUntil(
        [&] {
            if (screen().getScrollOffset() != 0.0f && currentStep() == -1)
                dragGround(300.0f);
            return currentStep() == kScrollTip;
        },
        600, "the scrolling tip"));
    ASSERT_TRUE(waitUntil([&] { return mill->getLevel() >= 1 && mill->isIdle(); }, 3000, "the food mill to stand"));
    ASSERT_EQ(currentStep(), kScrollTip) << "the scrolling tip went by itself";

    // The player does what the scrolling tip asks, and the tip goes; the
    // mill stands there with no tip over the level, then its own comes.
    dragGround(-60.0f);
    ASSERT_NE(currentStep(), kScrollTip);
    int quiet = 0;
    while (quiet < 600 && currentStep() == -1) {
        play();
        ++quiet;
    }
    ASSERT_EQ(currentStep(), kRoundsTip) << "the mill's rounds tip did not come next";
    EXPECT_GE(quiet, kQuietTicks) << "the mill's rounds tip came hard on the scrolling tip";
    const cCommonHelpTip* tip = tutorial->getCurrentTip();
    EXPECT_EQ(tip->getTarget(), static_cast<Engine::cView*>(mill));
    const std::wstring text = tip->getText()->getString();
    EXPECT_NE(text.find(L"one round"), std::wstring::npos) << std::string(text.begin(), text.end());
}

} // namespace
