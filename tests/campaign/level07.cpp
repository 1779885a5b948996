// The raiders' pass: the low way east is fenced off by the raiders, and
// their bunker reaches the valley through one arc. The careful player lays
// the road to that arc's end and the road over the pass at once, closes
// the arc with a fence as soon as the road reaches it, before the raiders
// come for the road and the warehouse, then lays the road to the exit. The
// food mill's plans are bought at the shop north of the camp on the way (the
// caravan waits for them). Once the flag is earned, the road to the food
// mill, which is raised to its top with the camp's goods.
#include "tests/campaign/campaignPlayer.h"

#include "game/buildings/mills.h"
#include "game/buildings/shop.h"
#include "game/units/playerFence.h"

namespace rwtest::level07 {
namespace {

// The points of the level file.
constexpr int32_t kCrossroads = 1;
constexpr int32_t kFenceEnd = 3;
constexpr int32_t kOverThePass = 6;
constexpr int32_t kRaidersGate = 8;
constexpr int32_t kShop = 14;
constexpr int32_t kSouthBend = 4;
constexpr int32_t kFoodMill = 12;

int32_t playRaidersPass(CampaignPlayer& player)
{
    player.waitForMen();
    // More hands carry more at once: the fence and the exit leave coins for three.
    player.buyMen(3);
    auto* exit = dynamic_cast<cBridge*>(CampaignPlayer::level().findBridge());
    if (!exit || !CampaignPlayer::find<cPlayerFence>())
        return -1;
    // Both roads from the crossroads at once: to the raiders' arc and over
    // the pass (the low way is fenced off by the raiders).
    player.dragRoad({kCrossroads, kFenceEnd});
    player.dragRoad({kCrossroads, kOverThePass});
    // The fence as soon as the road reaches the arc, before the raiders
    // come for the road over the pass and the warehouse.
    if (!player.waitForRoadTo(kFenceEnd))
        return -1;
    player.clickArc(kFenceEnd, kRaidersGate);
    player.dragRoad({kCrossroads, kShop});
    if (!player.buyPlans(CampaignPlayer::find<cShop>(kShop)))
        return -1;
    if (!player.waitForRoadTo(kOverThePass))
        return -1;
    player.dragRoad({kOverThePass, exit->getPoint()});
    return player.crossExitBridge([&player] {
        return player.buildRoadAlong({kCrossroads, kSouthBend, kFoodMill}) && player.waitForRoadTo(kFoodMill)
            && player.raiseToTop(CampaignPlayer::find<cFoodMill>(kFoodMill));
    });
}

const bool registered = registerLevelScript(7, &playRaidersPass);

} // namespace
} // namespace rwtest::level07
