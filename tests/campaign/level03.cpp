// The raiders' pass: the road east to the pass's way point, the fence line
// across the pass with its gates there, which keeps the bunker's men out;
// then the road through the gates to the exit bridge beyond.
#include "tests/campaign/campaignPlayer.h"

#include "game/level/storage.h"
#include "game/units/playerFence.h"

namespace rwtest::level03 {
namespace {

constexpr int32_t kWarehousePoint = 3;
constexpr int32_t kNorthBend = 4;
constexpr int32_t kBeforePass = 11;
constexpr int32_t kPassNorth = 12;
constexpr int32_t kBridgeBend = 7;
constexpr int32_t kGates = 18;

cPlayerFence* fenceThroughGates()
{
    for (const auto& [serial, fence] : Engine::cStorage<cPlayerFence, 0>::getInstances())
        if (fence->getPoint1() == kGates || fence->getPoint2() == kGates)
            return fence;
    return nullptr;
}

int32_t playRaidersPass(CampaignPlayer& player)
{
    player.waitForMen();
    auto* exit = dynamic_cast<cBridge*>(CampaignPlayer::level().findBridge());
    cPlayerFence* fence = fenceThroughGates();
    if (!exit || !fence)
        return -1;
    if (!player.buildRoadAlong({kWarehousePoint, kNorthBend, kBeforePass, kGates}))
        return -1;
    if (!player.waitUntil([fence] { return fence->canBuild(); }, 2000, "the fence to be buildable")) {
        player.keepShot("level3-fence");
        return -1;
    }
    player.clickView(fence->getTiles()[fence->getTiles().size() / 2]);
    // A tip that comes up with the click stops the level, and the click
    // with it: once the tip is seen to, the fence is clicked again.
    if (!player.waitUntil(
            [&player, fence] {
                if (!fence->canBuild())
                    return true;
                if (CampaignPlayer::levelInPlay() && !CampaignPlayer::screen().isPaused())
                    player.clickView(fence->getTiles()[fence->getTiles().size() / 2]);
                return false;
            },
            300, "the fence to be ordered"))
        return -1;
    if (!player.buildRoadAlong({kGates, kPassNorth, kBridgeBend, exit->getPoint()}))
        return -1;
    // The caravan is loaded as soon as the road reaches the bridge.
    if (!player.waitUntil([exit] { return exit->isPlayerConnected() && exit->canUpgrade(); }, 2000,
                          "the road to the exit bridge"))
        return -1;
    player.clickView(exit);
    return player.crossExitBridge();
}

const bool registered = registerLevelScript(3, &playRaidersPass);

} // namespace
} // namespace rwtest::level03
