// The mill valley played as a new player plays it, in the order the screen
// suggests rather than the script's: both roads ordered at once, the food
// mill's plan bought while the mill's road is still being built, the site
// clicked before its road reaches it; then quick clicks, pressed and
// released between two frames, raise the mill and set it to work.
#include "tests/campaign/campaignPlayer.h"

#include "game/buildings/mills.h"
#include "game/units/marketTask.h"
#include "game/buildings/shop.h"
#include "game/buildings/startPoint.h"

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

// The food the camp holds: what the carriers have brought home.
int32_t foodAtCamp()
{
    const auto* camp = rwtest::CampaignPlayer::find<cStartPoint>();
    return camp ? camp->getCargo().get(eCargoType::Food) : -1;
}

class MillValleyBadge : public rwtest::CampaignPlayer {
protected:
    // The valley up to a standing food mill on the player's roads, its men
    // at rest.
    cFoodMill* standingFoodMill()
    {
        startOnLevel(kMillValley, false, {RW_GAME_DATA, {}});
        if (!waitUntil(levelInPlay, 3000, "the level to show itself"))
            return nullptr;
        waitForMen();
        auto* shop = find<cShop>(kShopPoint);
        auto* mill = find<cFoodMill>(kFoodMillPoint);
        if (!shop || !mill)
            return nullptr;
        dragRoad({kJunction, kShopPoint});
        dragRoad({kJunction, kFoodMillPoint});
        if (!tradeAt(shop, "foodMillPlan") || !waitForPlan(kFoodMillPlan) || !waitForRoadTo(kFoodMillPoint))
            return nullptr;
        if (!waitUntil([mill] { return mill->canUpgrade() && mill->isIdle(); }, 2000, "the site to be buildable"))
            return nullptr;
        clickView(mill);
        if (!waitUntil([mill] { return mill->getLevel() >= 1 && mill->isIdle(); }, 3000, "the food mill to stand"))
            return nullptr;
        return mill;
    }

    // A quick click, pressed and released between two frames, as a hand
    // clicks when frames are slow; the view is in sight already.
    void quickClick(Engine::cControl* view)
    {
        attend();
        pointerTo(view->getPosition());
        tick();
        mouseDown();
        mouseUp();
        tick();
        tick();
    }

    // A round of work: a click on the mill, then until its men are out
    // again with the unit they made.
    bool round(cFoodMill* mill)
    {
        const int32_t before = mill->getProductAmount();
        clickView(mill);
        if (mill->isMillIdle()) {
            ADD_FAILURE() << "the click on the idle mill called no men";
            return false;
        }
        return waitUntil([mill, before] { return mill->isMillIdle() && mill->getProductAmount() > before; }, 1000,
                         "the round to make its food");
    }

    // Until nothing is left in the mill and every unit is at the camp:
    // 40 seconds of play at the most, the time the new player waited.
    bool carriedHome(cFoodMill* mill, int32_t campFood)
    {
        return waitUntil([mill, campFood] { return mill->getProductAmount() == 0 && foodAtCamp() == campFood; },
                         600, "the carriers to bring the mill's food home");
    }
};

// Round, badge, round, badge, as a player keeps his mill busy: every unit
// made reaches the camp, the second round's as well as the first's.
TEST_F(MillValleyBadge, RoundsAndBadgesInTurnBringEveryUnitHome)
{
    cFoodMill* mill = standingFoodMill();
    ASSERT_TRUE(mill);
    const int32_t camp = foodAtCamp();
    for (int32_t made = 1; made <= 3; ++made) {
        ASSERT_TRUE(round(mill)) << "round " << made;
        clickView(mill->getUnloadButton());
        EXPECT_TRUE(carriedHome(mill, camp + made)) << "after round " << made;
    }
}

// Clicks while a round runs: the badge clicked while the men are called
// and while they mine, the mill clicked again meanwhile, the last badge
// click a quick one; the unit made before and the one made in the round
// both reach the camp.
TEST_F(MillValleyBadge, ClicksWhileARoundRunsLoseNoUnit)
{
    cFoodMill* mill = standingFoodMill();
    ASSERT_TRUE(mill);
    const int32_t camp = foodAtCamp();
    ASSERT_TRUE(round(mill));
    // The next round called, and the badge clicked at once.
    clickView(mill);
    ASSERT_FALSE(mill->isMillIdle());
    clickView(mill->getUnloadButton());
    clickView(mill->getUnloadButton());
    ASSERT_TRUE(waitUntil([mill] { return mill->isMining(); }, 600, "the men to start mining"));
    clickView(mill);
    clickView(mill->getUnloadButton());
    ASSERT_TRUE(waitUntil([mill] { return mill->isMillIdle(); }, 600, "the round to end"));
    quickClick(mill->getUnloadButton());
    EXPECT_TRUE(carriedHome(mill, camp + 2));
}

} // namespace
