// The market meadow: the camp's wood pays the roads to the shop and on to
// the exit bridge; the bridge's planks are bought at the shop with coins.
#include "tests/campaign/campaignPlayer.h"

#include "game/buildings/shop.h"

namespace rwtest::level01 {
namespace {

constexpr int32_t kJunction = 1;
constexpr int32_t kShopPoint = 2;
constexpr int32_t kPlanks = 8;

int32_t playMarketMeadow(CampaignPlayer& player)
{
    player.waitForMen();
    auto* exit = dynamic_cast<cBridge*>(CampaignPlayer::level().findBridge());
    auto* shop = CampaignPlayer::find<cShop>(kShopPoint);
    if (!exit || !shop)
        return -1;
    if (!player.buildRoadAlong({kJunction, kShopPoint, exit->getPoint()}))
        return -1;
    if (!player.tradeAt(shop, "woodForMoney"))
        return -1;
    if (!player.waitUntil(
            [exit] { return exit->isPlayerConnected() && CampaignPlayer::stock().get(eCargoType::Wood) >= kPlanks; },
            2000, "the planks from the shop"))
        return -1;
    return player.crossExitBridge();
}

const bool registered = registerLevelScript(1, &playMarketMeadow);

} // namespace
} // namespace rwtest::level01
