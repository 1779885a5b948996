// The harbour town's shop, every plan it sells bought in a row, each from
// the menu as soon as the one before is ordered, before the men have
// brought any of their coins: the men bring every price, each plan is the
// player's, the coins taken are the plans' prices and no more, and the
// trade that waits for one of the plans comes on offer.
#include "game/buildings/shop.h"
#include "game/units/marketTask.h"
#include "tests/campaign/campaignPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rwtest::shopPlansInARow {
namespace {

constexpr int32_t kHarbour = 6;

class ShopPlansInARow : public CampaignPlayer {};

TEST_F(ShopPlansInARow, EveryPlanBoughtInARowComesAndTheTradeThatWaitsForOneComesOnOffer)
{
    cShop* shop = nullptr;
    ASSERT_NO_FATAL_FAILURE(startWithRoadToTheShop(kHarbour, shop));

    // The plans, and the trade that one of them opens.
    std::vector<cMarketTask*> plans;
    cMarketTask* waiting = nullptr;
    for (cMarketTask* task : shop->getOrder()) {
        if (task->hasValidProduct())
            plans.push_back(task);
        else if (!task->getDepends().empty() && task->getDepends() != "no")
            waiting = task;
    }
    ASSERT_GE(plans.size(), 2u);
    ASSERT_NE(waiting, nullptr) << "a trade of the shop waits for a plan";
    const auto allOnSale = [&plans] {
        for (const cMarketTask* plan : plans)
            if (!plan->isActive())
                return false;
        return true;
    };
    ASSERT_TRUE(waitUntil(allOnSale, 3000, "every plan on sale"));
    // The men meanwhile build the road on to the exit, as a player has
    // them do: the coins are what the plans take, and nothing else.
    auto* exit = dynamic_cast<cBridge*>(level().findBridge());
    ASSERT_NE(exit, nullptr);
    dragRoad({shop->getPoint(), exit->getPoint()});
    const int32_t coins = stock().get(eCargoType::Money);
    int32_t prices = 0;
    for (const cMarketTask* plan : plans)
        prices += plan->getPrice().get(eCargoType::Money);
    ASSERT_GE(coins, prices) << "the level pays every plan";

    for (const cMarketTask* plan : plans)
        ASSERT_TRUE(orderTrade(shop, plan->getId()));
    for (const cMarketTask* plan : plans) {
        SCOPED_TRACE(plan->getId());
        EXPECT_TRUE(waitForPlan(plan->getProductId()));
        EXPECT_TRUE(plan->isCompleted());
        EXPECT_TRUE(plan->getPendingOrders().empty());
    }
    EXPECT_EQ(stock().get(eCargoType::Money), coins - prices) << "the plans took their prices and no more";

    // The trade stands in the shop's menu, and the player orders it there.
    ASSERT_TRUE(waitUntil([waiting] { return waiting->isActive() && waiting->canStart(); }, 3000,
                          "the trade " + waiting->getId() + " on offer"));
    EXPECT_TRUE(orderTrade(shop, waiting->getId()));
    EXPECT_EQ(waiting->getPendingOrders().size(), 1u);
    EXPECT_TRUE(messageBoxes().empty()) << messageBoxes().front().text;
}

} // namespace
} // namespace rwtest::shopPlansInARow
