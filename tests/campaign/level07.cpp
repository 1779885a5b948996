// The raiders' pass: the short way east is fenced off by the raiders, and
// their bunker reaches the valley through one arc. The careful player lays
// the road to that arc's end, closes the arc with a fence before the
// raiders come for the road and the warehouse, then lays the road over the
// pass.
#include "tests/campaign/campaignPlayer.h"

#include "game/units/playerFence.h"

namespace rwtest {
namespace {

// The points of the level file.
constexpr int32_t kCrossroads = 1;
constexpr int32_t kFenceEnd = 3;
constexpr int32_t kOverThePass = 6;
constexpr int32_t kRaidersGate = 8;

int32_t playRaidersPass(CampaignPlayer& player)
{
    player.waitForMen();
    auto* exit = dynamic_cast<cBridge*>(CampaignPlayer::level().findBridge());
    if (!exit || !CampaignPlayer::find<cPlayerFence>())
        return -1;
    player.dragRoad({kCrossroads, kFenceEnd});
    if (!player.waitForRoadTo(kFenceEnd))
        return -1;
    // The fence before the road goes on: its builders are at hand. A road
    // is not dragged from a fence's end, nor to the raiders' fence at the
    // pass: it goes on from the crossroads over the pass to its far side.
    player.clickArc(kFenceEnd, kRaidersGate);
    player.dragRoad({kCrossroads, kOverThePass});
    if (!player.waitForRoadTo(kOverThePass))
        return -1;
    player.dragRoad({kOverThePass, exit->getPoint()});
    return player.crossExitBridge();
}

const bool registered = registerLevelScript(7, &playRaidersPass);

} // namespace
} // namespace rwtest
