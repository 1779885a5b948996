// What the sample campaign tells a player who knows only the screen, before
// the goods are spent: the first tip at each of the first exit bridges names
// what both of its steps take, so the goods for the second are kept; on the
// harbour level the port's tip says where the iron the caravan needs comes
// from. Each level is started fresh with the tutorial, and the tips before
// the one looked for are read and closed as a player does.
#include "tests/campaign/campaignPlayer.h"

#include "engine/ui/multiText.h"
#include "engine/ui/textAnimButton.h"
#include "game/buildings/port.h"
#include "game/interface/actionTip.h"
#include "game/interface/commonHelpTip.h"
#include "game/interface/tutorialManager.h"
#include "game/level/buildingsSeam.h"
#include "game/level/tutorialGate.h"
#include "game/units/playerFence.h"

#include <gtest/gtest.h>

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
// pale road from the end of the player's road lays it. The player reads
// the tip, closes it and clicks the pale road: the men are sent to lay it.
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
    clickScreen(tip->getOkButton()->getPosition());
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
    const bool wider = level().getMapWidth() > static_cast<float>(renderDevice()->getWidth());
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
// and the shop trades for stone once its warehouse plan is bought: the
// port's first tip says so at the start, before the gold is spent.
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
    // The shop's stone-for-iron trade waits for the warehouse's plan, which
    // nothing on the shop itself shows.
    EXPECT_NE(text.find(L"stone for iron"), std::wstring::npos) << std::string(text.begin(), text.end());
    EXPECT_NE(text.find(L"warehouse's plan"), std::wstring::npos) << std::string(text.begin(), text.end());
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

} // namespace
