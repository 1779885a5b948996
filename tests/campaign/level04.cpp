// The two isles: the road down to the west shore, the bridge road over the
// strait (the men bring its money and planks and build it), then the road
// on the east isle by the store to the exit bridge.
#include "tests/campaign/campaignPlayer.h"

namespace rwtest::level04 {
namespace {

int32_t playTwoIsles(CampaignPlayer& player)
{
    player.waitForMen();
    auto* exit = dynamic_cast<cBridge*>(CampaignPlayer::level().findBridge());
    if (!exit)
        return -1;
    // The west shore's landing, where the bridge road begins.
    player.dragRoad({2, 3});
    if (!player.waitUntil([] { return CampaignPlayer::level().getPoint(3).playerConnected; }, 3000,
                          "the road to the west shore"))
        return -1;
    if (!player.buildBridgeRoad(3, 4))
        return -1;
    // On by the far isle's store, whose goods send the caravan.
    player.dragRoad({4, 5});
    if (!player.waitUntil([] { return CampaignPlayer::level().getPoint(5).playerConnected; }, 3000,
                          "the road to the store"))
        return -1;
    player.dragRoad({5, exit->getPoint()});
    return player.crossExitBridge();
}

const bool registered = registerLevelScript(4, &playTwoIsles);

} // namespace
} // namespace rwtest::level04
