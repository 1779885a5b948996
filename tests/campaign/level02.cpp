// The mill valley: the shop's plans raise a food mill and a warehouse, the
// sawmill on the hill stands already; their food and wood send the caravan
// on. The shop's other plans, the sawmill's, are bought too (the caravan
// waits for them), and once the flag is earned the sawmill is raised to its
// top with the camp's stone and iron and its own wood.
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
    if (!player.tradeAt(shop, "foodMillPlan") || !player.build(foodMill, "food mill"))
        return -1;
    player.tendMill(foodMill, kFood);
    if (!player.tradeAt(shop, "warehousePlan"))
        return -1;
    player.tendMill(foodMill, kFood);
    if (!player.buildRoadAlong({kFoodMillPoint, kWarehousePoint, kSouthBend, exit->getPoint()}))
        return -1;
    player.tendMill(foodMill, kFood);
    if (!player.build(warehouse, "warehouse") || !player.buildRoadAlong({kWarehousePoint, kWoodMillPoint}))
        return -1;
    // The sawmill's plans.
    if (!player.buyPlans(shop))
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
    return player.crossExitBridge([&player, woodMill] { return player.raiseToTop(woodMill, {woodMill}); });
}

const bool registered = registerLevelScript(2, &playMillValley);

} // namespace
} // namespace rwtest::level02
