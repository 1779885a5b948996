// The strait played as a new player plays it, the tutorial on: the quarry
// by the camp stands at its first level, and the shop behind the headland
// sells its plans. Once the plan of its next level is held, its upgrade arrow shows
// over it at once, without a click on the quarry first. A tutorial plate
// leaves the panel of what the player points at where it opens.
#include "tests/campaign/campaignPlayer.h"

#include "engine/media/renderDevice.h"
#include "game/buildings/bridge.h"
#include "game/buildings/mills.h"
#include "game/buildings/shop.h"
#include "game/common/vector2.h"
#include "game/interface/commonHelpTip.h"
#include "game/interface/tutorialManager.h"
#include "game/screen/tacticMap.h"
#include "game/tips/tips.h"

#include <gtest/gtest.h>

// The test files compile in one batch: the names stay in a namespace of
// their own.
namespace straitByHand {
namespace {

constexpr int32_t kStrait = 8;
constexpr int32_t kHeadland = 3;
constexpr int32_t kShopPoint = 12;
constexpr int32_t kQuarryPoint = 2;
constexpr int32_t kQuarrySecondPlan = 2;

using StraitByHand = rwtest::CampaignPlayer;

TEST_F(StraitByHand, TheQuarrysArrowShowsOnceItsNextPlanIsHeldWithoutAClickOnIt)
{
    startOnLevel(kStrait, true, {RW_GAME_DATA, {}});
    ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the level to show itself"));
    waitForMen();
    auto* shop = find<cShop>(kShopPoint);
    auto* quarry = find<cStoneMill>(kQuarryPoint);
    ASSERT_TRUE(shop && quarry);
    ASSERT_EQ(quarry->getLevel(), 1);
    cTips<cBuyButton>* arrow = quarry->getUpgradeButton();
    ASSERT_NE(arrow, nullptr);
    EXPECT_FALSE(arrow->isVisible()) << "no arrow before its plan is held";
    dragRoad({kHeadland, kShopPoint});
    ASSERT_TRUE(tradeAt(shop, "stoneMillPlan2"));
    ASSERT_TRUE(waitForPlan(kQuarrySecondPlan));
    play(2);
    EXPECT_TRUE(arrow->isVisible()) << "the arrow over the quarry with its next plan held";
    bringIntoView(kQuarryPoint);
    play(2);
    EXPECT_TRUE(arrow->isVisible()) << "the arrow over the quarry in view";
}

// The tutorial's plate over the control panel's buy-a-man button waits
// for the player, the level running under it. The quarry by the camp,
// pointed at meanwhile, opens its panel toward the screen's centre at its
// offset, as it does with no plate, wherever the plate stands.
TEST_F(StraitByHand, TheQuarrysPanelOpensTowardTheScreensCentreWhileTheTipWaits)
{
    startOnLevel(kStrait, true, {RW_GAME_DATA, {}});
    ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the level to show itself"));
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    ASSERT_NE(tutorial, nullptr);
    const auto tipStands = [tutorial] {
        return tutorial->getCurrentStep() == stepId(eTutorialStep::BuyMan) &&
               tutorial->getCurrentTip()->getFadeState() != Engine::eFadeState::FadingIn;
    };
    ASSERT_TRUE(tickUntil(tipStands, 3000)) << "the plate at the buy-a-man button";
    auto* quarry = find<cStoneMill>(kQuarryPoint);
    ASSERT_NE(quarry, nullptr);
    const cTipPanel* panel = &dynamic_cast<cTips<cStoneMill>&>(*quarry).tipPanel();
    ASSERT_TRUE(restOn(quarry->getPosition(), *panel));
    const Engine::iRenderDevice* device = Engine::getRenderDevice();
    ASSERT_NE(device, nullptr);
    const Vector2 centre{static_cast<float>(device->getWidth()) * 0.5f, static_cast<float>(device->getHeight()) * 0.5f};
    for (int frame = 0; frame < 10; ++frame) {
        tick();
        ASSERT_TRUE(tipStands()) << "the plate still waits";
        ASSERT_TRUE(panel->getBackground()->isVisible()) << "the quarry's panel still shows";
        const Vector2 anchor = quarry->getPosition() + panel->getTipPosition();
        const bool right = anchor.x > centre.x;
        const bool below = anchor.y > centre.y;
        const int32_t corner = right ? (below ? cTipPanel::UpLeft : cTipPanel::DownLeft)
                                     : (below ? cTipPanel::UpRight : cTipPanel::DownRight);
        EXPECT_EQ(panel->getCorner(), corner);
        const float x = anchor.x + (right ? -panel->getTipOffset().x : panel->getTipOffset().x);
        EXPECT_FLOAT_EQ(panel->getBackground()->getPosition().x, x) << "the frame's middle";
    }
    keepShot("straitQuarryPanelTowardTheCentre");
}

} // namespace
} // namespace straitByHand
