// The strait played as a new player plays it, the tutorial on: the quarry
// by the camp stands at its first level, and the shop behind the headland
// sells its plans. Once the plan of its next level is held, its upgrade arrow shows
// over it at once, without a click on the quarry first.
#include "tests/campaign/campaignPlayer.h"

#include "game/buildings/mills.h"
#include "game/buildings/shop.h"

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

} // namespace
} // namespace straitByHand
