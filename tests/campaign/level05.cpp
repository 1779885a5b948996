// The idol's plain: the roads to the catapult's place and to the exit, the
// plans bought at the trader's shop (the caravan waits for them), the
// catapult built and raised to its second level, charged and fired at the
// raiders' catapult, which breaks; the idol set up on the crossing and
// raised to its second level; then the exit, and once the flag is earned
// the catapult raised to its top with the camp's iron and wood.
#include "game/buildings/enemyCatapult.h"
#include "game/buildings/idol.h"
#include "game/buildings/playerCatapult.h"
#include "game/buildings/shop.h"
#include "tests/campaign/campaignPlayer.h"

namespace rwtest::level05 {
namespace {

constexpr int32_t kCrossing = 3;
constexpr int32_t kCatapultPlace = 4;

int32_t playIdolsPlain(CampaignPlayer& player)
{
    player.waitForMen();
    auto* exit = dynamic_cast<cBridge*>(CampaignPlayer::level().findBridge());
    auto* shop = CampaignPlayer::find<cShop>();
    if (!exit || !shop || !CampaignPlayer::find<cEnemyCatapult>())
        return -1;
    player.dragRoad({kCrossing, kCatapultPlace});
    player.dragRoad({kCrossing, exit->getPoint()});
    if (!player.buyPlans(shop))
        return -1;
    if (!player.waitUntil([] { return CampaignPlayer::level().getPoint(kCatapultPlace).playerConnected; }, 3000,
                          "the road to the catapult's place"))
        return -1;
    player.placeFromPanel(false, kCatapultPlace);
    player.placeFromPanel(true, kCrossing);
    cPlayerCatapult* catapult = nullptr;
    if (!player.waitUntil(
            [&catapult] {
                catapult = dynamic_cast<cPlayerCatapult*>(CampaignPlayer::placedOn(kCatapultPlace, false));
                return catapult && catapult->getLevel() >= 1 && catapult->isIdle();
            },
            3000, "the catapult to stand"))
        return -1;
    // Raised, it reaches the raiders' catapult and can break a building.
    if (!player.upgradeTo(catapult, 2))
        return -1;
    auto* raiders = dynamic_cast<aTarget*>(CampaignPlayer::find<cEnemyCatapult>());
    if (!raiders || !player.fireCatapult(kCatapultPlace, raiders))
        return -1;
    if (!player.waitUntil([] { return CampaignPlayer::find<cEnemyCatapult>() == nullptr; }, 600,
                          "the raiders' catapult to break"))
        return -1;
    cIdol* idol = nullptr;
    if (!player.waitUntil(
            [&idol] {
                idol = dynamic_cast<cIdol*>(CampaignPlayer::placedOn(kCrossing, true));
                return idol && idol->getLevel() >= 1 && idol->isIdle();
            },
            3000, "the idol to stand"))
        return -1;
    if (!player.upgradeTo(idol, 2))
        return -1;
    EXPECT_EQ(catapult->getLevel(), 2) << "the catapult stands at its second level";
    EXPECT_EQ(idol->getLevel(), 2) << "the idol stands at its second level";
    // The caravan's loading is ordered once it shows it has begun: a click
    // while the idol's men still come home may go unanswered.
    for (int attempt = 0; attempt < 5 && exit->isIdle() && exit->getLevel() == 0; ++attempt) {
        player.clickView(exit);
        player.play(30);
    }
    return player.crossExitBridge([&player, catapult] { return player.raiseToTop(catapult); });
}

const bool registered = registerLevelScript(5, &playIdolsPlain);

} // namespace
} // namespace rwtest::level05
