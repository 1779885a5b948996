// The valley joined: the last exit wants iron, which the valley has only by
// trade. The careful player lays the roads to the shop and east at once,
// trades stone for iron at the shop, fences the raiders' arc that ends
// there, and lays the road on to the exit while the iron comes. Once the
// flag is earned: the road to the iron mine, which is raised to its top,
// then an idol on its place and the warehouse raised to their top, with
// the camp's goods and the iron the mine gives meanwhile.
#include "tests/campaign/campaignPlayer.h"

#include "game/buildings/idol.h"
#include "game/buildings/mills.h"
#include "game/buildings/shop.h"
#include "game/buildings/warehouse.h"

namespace rwtest::level09 {
namespace {

// The points of the level file.
constexpr int32_t kShop = 3;
constexpr int32_t kMiddle = 5;
constexpr int32_t kRaidersGate = 10;
constexpr int32_t kCrossroads = 1;
constexpr int32_t kWarehousePoint = 2;
constexpr int32_t kIdolPlace = 4;
constexpr int32_t kIronMine = 6;
// What the exit bridge's second step asks.
constexpr int32_t kIronToSend = 4;

int32_t playValleyJoined(CampaignPlayer& player)
{
    player.waitForMen();
    // More hands carry more at once: the fence and the exit leave coins for four.
    player.buyMen(4);
    auto* exit = dynamic_cast<cBridge*>(CampaignPlayer::level().findBridge());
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
            [] { return CampaignPlayer::level().getGlobalResources().get(eCargoType::Iron) >= kIronToSend; }, 6000,
            "the iron of the trade"))
        return -1;
    return player.crossExitBridge([&player] {
        auto* mine = CampaignPlayer::find<cIronMill>(kIronMine);
        player.dragRoad({kMiddle, kIronMine});
        if (!mine || !player.waitForRoadTo(kIronMine) || !player.raiseToTop(mine, {mine}))
            return false;
        // The idol's place on the roads (the road east may have gone by
        // the shop instead), then the idol on it.
        if (!CampaignPlayer::level().getPoint(kIdolPlace).playerConnected)
            player.dragRoad({kCrossroads, kIdolPlace});
        if (!player.waitForRoadTo(kIdolPlace))
            return false;
        player.placeFromPanel(true, kIdolPlace);
        cIdol* idol = nullptr;
        if (!player.waitUntil(
                [&] {
                    idol = dynamic_cast<cIdol*>(CampaignPlayer::placedOn(kIdolPlace, true));
                    if (!idol || idol->getLevel() < 1 || !idol->isIdle()) {
                        player.tendMill(mine, 4);
                        return false;
                    }
                    return true;
                },
                3000, "the idol to stand"))
            return false;
        return player.raiseToTop(idol, {mine}) && player.raiseToTop(CampaignPlayer::find<cWarehouse>(kWarehousePoint), {mine});
    });
}

const bool registered = registerLevelScript(9, &playValleyJoined);

} // namespace
} // namespace rwtest::level09
