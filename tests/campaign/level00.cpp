// The river: the caravan brings the men to the camp; the road from the
// mill's crossing to the exit bridge is the player's one piece of work.
#include "tests/campaign/campaignPlayer.h"

namespace rwtest::level00 {
namespace {

int32_t playRiver(CampaignPlayer& player)
{
    player.waitForMen();
    auto* exit = dynamic_cast<cBridge*>(CampaignPlayer::level().findBridge());
    if (!exit)
        return -1;
    player.dragRoad({2, exit->getPoint()});
    return player.crossExitBridge();
}

const bool registered = registerLevelScript(0, &playRiver);

} // namespace
} // namespace rwtest::level00
