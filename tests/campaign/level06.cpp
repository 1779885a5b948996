// The harbour town: the roads to the shop and on to the exit, the
// warehouse's second plan bought with the shop's others (the caravan waits
// for them), then the stone traded for the iron that sends the caravan;
// the warehouse by the camp built with the plan of the mill valley and
// raised to its second level meanwhile.
#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "game/buildings/shop.h"
#include "game/buildings/warehouse.h"
#include "game/units/marketTask.h"
#include "tests/campaign/campaignPlayer.h"

namespace rwtest::level06 {
namespace {

constexpr int32_t kWarehouseSecondPlan = 22;
constexpr int32_t kWarehousePoint = 7;

bool levelExists(int32_t level)
{
    Engine::cXmlNode* levels = Engine::getResourceManager()->getXml("LevelMap.lvl");
    const bool exists = level >= 0 && static_cast<uint32_t>(level) < levels->getChildCount();
    levels->release();
    return exists;
}

int32_t playHarbour(CampaignPlayer& player)
{
    player.waitForMen();
    auto* exit = dynamic_cast<cBridge*>(CampaignPlayer::level().findBridge());
    auto* shop = CampaignPlayer::find<cShop>();
    if (!exit || !shop)
        return -1;
    player.dragRoad({1, shop->getPoint()});
    if (!player.waitUntil([shop] { return shop->isPlayerConnected(); }, 3000, "the road to the shop"))
        return -1;
    player.dragRoad({shop->getPoint(), exit->getPoint()});
    auto onSale = [shop](const char* id) {
        return [shop, id] {
            const auto found = shop->getTasks().find(id);
            return shop->isPlayerConnected() && found != shop->getTasks().end() && found->second->isActive();
        };
    };
    if (!player.waitUntil(onSale("warehousePlan2"), 3000, "the warehouse's second plan on sale"))
        return -1;
    if (!player.orderTrade(shop, "warehousePlan2") || !player.waitForPlan(kWarehouseSecondPlan))
        return -1;
    // The warehouse by the camp: its road, then built with the first plan,
    // bought in the mill valley.
    auto* warehouse = CampaignPlayer::find<cWarehouse>(kWarehousePoint);
    if (!warehouse)
        return -1;
    player.dragRoad({0, kWarehousePoint});
    if (!player.build(warehouse, "warehouse", 3000))
        return -1;
    if (!player.waitUntil(onSale("stoneForIron"), 3000, "the iron on sale"))
        return -1;
    if (!player.orderTrade(shop, "stoneForIron"))
        return -1;
    // The rest of the plans while the iron comes, then the warehouse's
    // second level.
    if (!player.buyPlans(shop))
        return -1;
    if (!player.upgradeTo(warehouse, 2))
        return -1;
    EXPECT_EQ(warehouse->getLevel(), 2) << "the warehouse stands at its second level";
    if (!player.waitUntil([] { return CampaignPlayer::level().getGlobalResources().get(eCargoType::Iron) >= 2; },
                          3000, "the traded iron"))
        return -1;
    // The way on leads to the next level; while the level file ends here
    // the caravan is loaded and sent but not followed.
    if (!levelExists(exit->getNextLevel()))
        return player.loadExitBridge();
    return player.crossExitBridge();
}

const bool registered = registerLevelScript(6, &playHarbour);

} // namespace
} // namespace rwtest::level06
