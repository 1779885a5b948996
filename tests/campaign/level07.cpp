// The raiders' pass: the short way east is fenced off by the raiders, and
// the way over the pass lies open to their bunker through one arc. The
// careful player closes that arc with a fence before the raiders come for
// the road and the warehouse, then lays the road over the pass.
#include "tests/campaign/campaignPlayer.h"

#include "game/units/playerFence.h"

namespace rwtest {
namespace {

// The points of the level file.
constexpr int32_t kCrossroads = 1;
constexpr int32_t kPass = 5;
constexpr int32_t kFenceEast = 6;
constexpr int32_t kRaidersGate = 8;

int32_t playRaidersPass(CampaignPlayer& player)
{
    player.waitForMen();
    auto* exit = dynamic_cast<cBridge*>(CampaignPlayer::level().findBridge());
    if (!exit || !CampaignPlayer::find<cPlayerFence>())
        return -1;
    // The fence first: its builders walk the pass while the road is laid.
    player.clickArc(kFenceEast, kRaidersGate);
    player.dragRoad({kCrossroads, kPass});
    if (!player.waitForRoadTo(kPass))
        return -1;
    player.dragRoad({kPass, exit->getPoint()});
    return player.crossExitBridge();
}

const bool registered = registerLevelScript(7, &playRaidersPass);

} // namespace
} // namespace rwtest
