// Across the strait: the road to the shore, the bridge road over the water
// ordered by a click once the road reaches it, and the road on the isle to
// the exit; the stone mill's plans bought at the shop behind the headland
// meanwhile (the caravan waits for them). The raiders' own bridge and
// catapult are left to a player who wants them; the careful one is away
// before they matter, once the quarry is raised to its top with the camp's
// goods after the flag is earned.
#include "tests/campaign/campaignPlayer.h"

#include "game/buildings/mills.h"
#include "game/buildings/shop.h"

namespace rwtest::level08 {
namespace {

// The points of the level file.
constexpr int32_t kCrossroads = 1;
constexpr int32_t kWestHead = 4;
constexpr int32_t kEastHead = 5;
constexpr int32_t kHeadland = 3;
constexpr int32_t kShop = 12;
constexpr int32_t kQuarry = 2;

int32_t playStrait(CampaignPlayer& player)
{
    player.waitForMen();
    // More hands carry more at once: the bridge road and the exit leave coins for three.
    player.buyMen(3);
    auto* exit = dynamic_cast<cBridge*>(CampaignPlayer::level().findBridge());
    if (!exit)
        return -1;
    player.dragRoad({kCrossroads, kWestHead});
    player.dragRoad({kHeadland, kShop});
    if (!player.buyPlans(CampaignPlayer::find<cShop>(kShop)))
        return -1;
    if (!player.waitForRoadTo(kWestHead))
        return -1;
    player.clickArc(kWestHead, kEastHead);
    if (!player.waitForRoadTo(kEastHead))
        return -1;
    player.dragRoad({kEastHead, exit->getPoint()});
    return player.crossExitBridge([&player] { return player.raiseToTop(CampaignPlayer::find<cStoneMill>(kQuarry)); });
}

const bool registered = registerLevelScript(8, &playStrait);

} // namespace
} // namespace rwtest::level08
