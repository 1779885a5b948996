// The mill valley: the shop's plans raise a food mill and a warehouse, the
// wood mill on the hill stands already; their food and wood send the
// caravan on.
#include "tests/campaign/campaignPlayer.h"

#include "game/buildings/mills.h"
#include "game/buildings/shop.h"
#include "game/buildings/warehouse.h"

namespace rwtest::level02 {
namespace {

constexpr int32_t kJunction = 1;
constexpr int32_t kShopPoint = 2;
constexpr int32_t kFoodMillPoint = 3;
constexpr int32_t kWarehousePoint = 4;
constexpr int32_t kWoodMillPoint = 5;
constexpr int32_t kSouthBend = 6;
// What the caravan's second step asks.
constexpr int32_t kFood = 2;
constexpr int32_t kWood = 4;

// A building at level 0 raised by a click, once its plan is held and the
// level can pay it; until it stands.
bool raise(CampaignPlayer& player, cUpgradableBuilding* building, const std::string& what)
{
    if (!player.waitUntil([building] { return building->isPlayerConnected() && building->canUpgrade(); }, 2000,
                          "the " + what + " to be buildable"))
        return false;
    player.clickView(building);
    // A tip that comes up with the click stops the level, and the click
    // with it: once the tip is seen to, the building is clicked again.
    return player.waitUntil(
        [&player, building] {
            if (building->getLevel() >= 1 && building->isIdle())
                return true;
            if (building->getLevel() == 0 && building->isIdle() && building->canUpgrade()
                && CampaignPlayer::levelInPlay() && !CampaignPlayer::level().isPaused())
                player.clickView(building);
            return false;
        },
        2000, "the " + what + " to stand");
}

int32_t playMillValley(CampaignPlayer& player)
{
    player.waitForMen();
    auto* exit = dynamic_cast<cBridge*>(CampaignPlayer::level().findBridge());
    auto* shop = CampaignPlayer::find<cShop>(kShopPoint);
    auto* foodMill = CampaignPlayer::find<cFoodMill>(kFoodMillPoint);
    auto* woodMill = CampaignPlayer::find<cWoodMill>(kWoodMillPoint);
    auto* warehouse = CampaignPlayer::find<cWarehouse>(kWarehousePoint);
    if (!exit || !shop || !foodMill || !woodMill || !warehouse)
        return -1;

    if (!player.buildRoadAlong({kJunction, kShopPoint}) || !player.buildRoadAlong({kJunction, kFoodMillPoint}))
        return -1;
    if (!player.tradeAt(shop, "foodMillPlan") || !raise(player, foodMill, "food mill"))
        return -1;
    player.tendMill(foodMill, kFood);
    if (!player.tradeAt(shop, "warehousePlan"))
        return -1;
    player.tendMill(foodMill, kFood);
    if (!player.buildRoadAlong({kFoodMillPoint, kWarehousePoint, kSouthBend, exit->getPoint()}))
        return -1;
    player.tendMill(foodMill, kFood);
    if (!raise(player, warehouse, "warehouse") || !player.buildRoadAlong({kWarehousePoint, kWoodMillPoint}))
        return -1;
    // The caravan is loaded with the camp's coins while the mills work.
    if (!player.waitUntil([exit] { return exit->isPlayerConnected() && exit->canUpgrade(); }, 2000,
                          "the road to the exit bridge"))
        return -1;
    player.clickView(exit);
    // The mills work until the storages hold the caravan's goods.
    auto enough = [] {
        const sResources held = CampaignPlayer::stock();
        return held.get(eCargoType::Food) >= kFood && held.get(eCargoType::Wood) >= kWood;
    };
    if (!player.waitUntil(
            [&] {
                if (enough())
                    return true;
                const sResources held = CampaignPlayer::stock();
                if (held.get(eCargoType::Food) < kFood)
                    player.tendMill(foodMill, kFood - held.get(eCargoType::Food));
                if (held.get(eCargoType::Wood) < kWood)
                    player.tendMill(woodMill, kWood - held.get(eCargoType::Wood));
                return false;
            },
            3000, "the mills' food and wood"))
        return -1;
    return player.crossExitBridge();
}

const bool registered = registerLevelScript(2, &playMillValley);

} // namespace
} // namespace rwtest::level02
