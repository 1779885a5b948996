// The mill valley played as a new player plays it, in the order the screen
// suggests rather than the script's: both roads ordered at once, the food
// mill's plan bought while the mill's road is still being built, the site
// clicked before its road reaches it; then quick clicks, pressed and
// released between two frames, raise the mill and set it to work.
#include "tests/campaign/campaignPlayer.h"

#include "game/buildings/mills.h"
#include "game/units/marketTask.h"
#include "game/buildings/shop.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

constexpr int32_t kMillValley = 2;
constexpr int32_t kJunction = 1;
constexpr int32_t kShopPoint = 2;
constexpr int32_t kFoodMillPoint = 3;
constexpr int32_t kFoodMillPlan = 16;

using MillValleyByHand = rwtest::CampaignPlayer;

TEST_F(MillValleyByHand, QuickClicksRaiseTheFoodMillAndSetItToWork)
{
    startOnLevel(kMillValley, false, {RW_GAME_DATA, {}});
    ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the level to show itself"));
    waitForMen();
    auto* shop = find<cShop>(kShopPoint);
    auto* mill = find<cFoodMill>(kFoodMillPoint);
    ASSERT_TRUE(shop && mill);
    dragRoad({kJunction, kShopPoint});
    dragRoad({kJunction, kFoodMillPoint});
    ASSERT_TRUE(tradeAt(shop, "foodMillPlan"));
    // Clicked while the road to it is still being built.
    if (!mill->isPlayerConnected())
        clickView(mill);
    ASSERT_TRUE(waitForPlan(kFoodMillPlan));
    ASSERT_TRUE(waitForRoadTo(kFoodMillPoint));
    ASSERT_TRUE(waitUntil([mill] { return mill->canUpgrade() && mill->isIdle(); }, 2000, "the site to be buildable"));
    // A quick click, pressed and released between two frames, as a hand
    // clicks when frames are slow.
    auto quickClick = [this](const Vector2& at) {
        pointerTo(at);
        tick();
        mouseDown();
        mouseUp();
        tick();
        tick();
    };
    quickClick(mill->getPosition());
    ASSERT_TRUE(waitUntil([mill] { return mill->getLevel() >= 1 && mill->isIdle(); }, 3000, "the food mill to stand"));
    attend();
    // The mill at work: its click calls its men in.
    ASSERT_TRUE(mill->isMillIdle());
    quickClick(mill->getPosition());
    EXPECT_FALSE(mill->isMillIdle()) << "the click on the standing mill called no men";
}

// A plan is bought once: after the men have brought it, the shop no longer
// offers it, and a second click on the shop cannot spend the money again.
TEST_F(MillValleyByHand, APlanBoughtIsNoLongerOnSale)
{
    startOnLevel(kMillValley, false, {RW_GAME_DATA, {}});
    ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the level to show itself"));
    waitForMen();
    auto* shop = find<cShop>(kShopPoint);
    ASSERT_TRUE(shop);
    dragRoad({kJunction, kShopPoint});
    const int32_t money = stock().amounts[0];
    ASSERT_TRUE(tradeAt(shop, "foodMillPlan"));
    ASSERT_TRUE(waitForPlan(kFoodMillPlan));
    play(100);
    const auto active = shop->getActiveTasks();
    EXPECT_TRUE(std::none_of(active.begin(), active.end(),
                             [](const cMarketTask* task) { return task->getId() == "foodMillPlan"; }))
        << "the plan the player holds is still on sale";
    EXPECT_EQ(stock().amounts[0], money - 30);
    EXPECT_EQ(level().getProductCount(kFoodMillPlan), 1);
}

} // namespace
