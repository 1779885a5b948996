// The valley joined: the last exit wants iron, which the valley has only by
// trade. The careful player lays the roads to the shop and east at once,
// trades stone for iron at the shop, fences the raiders' arc that ends
// there, and lays the road on to the exit while the iron comes.
#include "tests/campaign/campaignPlayer.h"

#include "game/buildings/shop.h"

namespace rwtest::level09 {
namespace {

// The points of the level file.
constexpr int32_t kShop = 3;
constexpr int32_t kMiddle = 5;
constexpr int32_t kRaidersGate = 10;
constexpr int32_t kCrossroads = 1;
// What the exit bridge's second step asks.
constexpr int32_t kIronToSend = 4;

int32_t playValleyJoined(CampaignPlayer& player)
{
    player.waitForMen();
    // More hands carry more at once: the fence and the exit leave coins for four.
    player.buyMen(4);
    auto* exit = dynamic_cast<cBridge*>(CampaignPlayer::level().getLevelModel().findBridge());
    auto* shop = CampaignPlayer::find<cShop>(kShop);
    if (!exit || !shop)
        return -1;
    // Both roads from the crossroads at once: to the shop and on east.
    player.dragRoad({kCrossroads, kShop});
    player.dragRoad({kCrossroads, kMiddle});
    if (!player.waitForRoadTo(kShop))
        return -1;
    if (!player.tradeAt(shop, "stoneForIron"))
        return -1;
    // The campaign's last plans (the caravan waits for them).
    if (!player.buyPlans(shop))
        return -1;
    // The raiders' arc ends at the shop: it can be fenced once the road is
    // there.
    player.clickArc(kRaidersGate, kShop);
    if (!player.waitForRoadTo(kMiddle))
        return -1;
    // The exit first into view: the stretch to it is then on the screen.
    player.bringIntoView(exit->getPoint());
    player.dragRoad({kMiddle, exit->getPoint()});
    // The caravan is sent with the iron: the trade is done before.
    if (!player.waitUntil(
            [] { return CampaignPlayer::level().getLevelModel().getGlobalResources().get(eCargoType::Iron) >= kIronToSend; }, 6000,
            "the iron of the trade"))
        return -1;
    return player.crossExitBridge();
}

const bool registered = registerLevelScript(9, &playValleyJoined);

} // namespace
} // namespace rwtest::level09
