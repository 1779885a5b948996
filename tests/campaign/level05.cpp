// The idol's plain: the roads to the catapult's place and to the exit, the
// two plans bought at the trader's shop (the caravan waits for them), the
// catapult built, charged and fired at the road that supplies the raiders'
// catapult, which falls silent; the idol set up on the crossing; then the
// exit.
#include "game/buildings/enemyCatapult.h"
#include "game/buildings/idol.h"
#include "game/buildings/shop.h"
#include "tests/campaign/campaignPlayer.h"

namespace rwtest::level05 {
namespace {

constexpr int32_t kCatapultPlan = 31;
constexpr int32_t kIdolPlan = 26;
constexpr int32_t kCrossing = 3;
constexpr int32_t kCatapultPlace = 4;
constexpr int32_t kSupplyFrom = 5;
constexpr int32_t kSupplyTo = 9;

int32_t playIdolsPlain(CampaignPlayer& player)
{
    player.waitForMen();
    auto* exit = dynamic_cast<cBridge*>(CampaignPlayer::level().findBridge());
    auto* shop = CampaignPlayer::find<cShop>();
    if (!exit || !shop || !CampaignPlayer::find<cEnemyCatapult>())
        return -1;
    player.dragRoad({kCrossing, kCatapultPlace});
    player.dragRoad({kCrossing, exit->getPoint()});
    if (!player.orderTrade(shop, "catapultPlan") || !player.orderTrade(shop, "idolPlan"))
        return -1;
    if (!player.waitForPlan(kCatapultPlan) || !player.waitForPlan(kIdolPlan))
        return -1;
    if (!player.waitUntil([] { return CampaignPlayer::level().getPoint(kCatapultPlace).playerConnected; }, 3000,
                          "the road to the catapult's place"))
        return -1;
    player.placeFromPanel(false, kCatapultPlace);
    player.placeFromPanel(true, kCrossing);
    // The raiders' road that supplies their catapult, in the catapult's reach.
    auto* supply = dynamic_cast<aTarget*>(CampaignPlayer::level().getRoadBetween(kSupplyFrom, kSupplyTo, true));
    if (!supply || !player.fireCatapult(kCatapultPlace, supply))
        return -1;
    if (!player.waitUntil(
            [] { return CampaignPlayer::level().getRoadBetween(kSupplyFrom, kSupplyTo, true) == nullptr; }, 600,
            "the raiders' road to be cut"))
        return -1;
    if (!player.waitUntil(
            [] {
                auto* idol = dynamic_cast<cIdol*>(CampaignPlayer::placedOn(kCrossing, true));
                return idol && idol->getLevel() >= 1;
            },
            3000, "the idol to stand"))
        return -1;
    // The caravan's loading is ordered once it shows it has begun: a click
    // while the idol's men still come home may go unanswered.
    for (int attempt = 0; attempt < 5 && exit->isIdle() && exit->getLevel() == 0; ++attempt) {
        player.clickView(exit);
        player.play(30);
    }
    return player.crossExitBridge();
}

const bool registered = registerLevelScript(5, &playIdolsPlain);

} // namespace
} // namespace rwtest::level05
