// The tutorial's steps by the names of what they show, for the objects and
// menus that ask for them (tutorialGate.h) and the tutorial that runs
// them. The numbers are fixed: the save file keeps each step's state by
// its number.
//
// A trade menu asks for its rows' steps through its row buttons
// (game/interface/tradeRowButtons.h), every frame, with
// requestTradeRowStep below, while a row is enabled and the player can
// afford it.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/media/renderDevice.h"
#include "engine/ui/control.h"
#include "game/level/graph/resources.h"
#include "game/level/tutorialGate.h"

#include <cstdint>

namespace tutorialStep {

// The exit bridge: the arrow at the bridge on the first three levels, the
// road to it, its two upgrades, the way on.
constexpr int32_t kBridgeArrowFirst = 0;
constexpr int32_t kBridgeArrowSecond = 1;
constexpr int32_t kBridgeArrowThird = 2;
constexpr int32_t kRoadToBridge = 3;
constexpr int32_t kBridgeFirstUpgrade = 4;
constexpr int32_t kBridgeSecondUpgrade = 5;
constexpr int32_t kBridgeOnward = 6;
constexpr int32_t kBridgeNotReached = 19;
constexpr int32_t kBridgeNotReachedLate = 31;
constexpr int32_t kRoadLack = 56;

// Mills, warehouse and building sites.
constexpr int32_t kUpgradeLack = 7;
constexpr int32_t kFoodMill = 8;
constexpr int32_t kFoodMillUpgrade = 11;
constexpr int32_t kMillWork = 12;
constexpr int32_t kMillUnload = 13;
constexpr int32_t kMillFullNoRoom = 14;
constexpr int32_t kWarehouse = 15;
constexpr int32_t kWarehouseUpgrade = 18;
constexpr int32_t kPlanLack = 23;
constexpr int32_t kMillUpgradeButton = 57;
constexpr int32_t kIdolUpgradeButton = 58;
constexpr int32_t kCatapultUpgradeButton = 59;
constexpr int32_t kWarehouseUpgradeButton = 60;

// The shop and its menu.
constexpr int32_t kShopFoodMillPlan = 9;
constexpr int32_t kShopRowFoodMillPlan = 10;
constexpr int32_t kShopWarehousePlan = 16;
constexpr int32_t kShopRowWarehousePlan = 17;
constexpr int32_t kShop = 20;
constexpr int32_t kShopTrade = 21;
constexpr int32_t kShopRowGoods = 22;
constexpr int32_t kShopIdolPlan = 25;
constexpr int32_t kShopRowIdolPlan = 26;

// The control panel, the idol, the men and the start point.
constexpr int32_t kIdolButton = 27;
constexpr int32_t kIdol = 28;
constexpr int32_t kBuyManButton = 29;
constexpr int32_t kBackTile = 30;
constexpr int32_t kIdolCarriedAway = 52;
constexpr int32_t kAllLearnt = 53;
constexpr int32_t kScrollLevel = 55;

// The player catapult.
constexpr int32_t kCatapultButtonLack = 32;
constexpr int32_t kCatapultButton = 33;
constexpr int32_t kCatapult = 34;
constexpr int32_t kCatapultLoad = 35;
constexpr int32_t kCatapultAim = 36;
constexpr int32_t kCatapultTarget = 37;
constexpr int32_t kCatapultReminder = 62;

// The port and its ships, fences, bridge roads, enemies.
constexpr int32_t kShipButton = 38;
constexpr int32_t kPort = 39;
constexpr int32_t kPortTrade = 40;
constexpr int32_t kPortRow = 41;
constexpr int32_t kFence = 42;
constexpr int32_t kWayPointRoad = 43;
constexpr int32_t kFenceUpgrade = 44;
constexpr int32_t kBridgeRoadUpgrade = 45;
constexpr int32_t kAttackIcon = 46;
constexpr int32_t kEnemyThief = 47;
constexpr int32_t kEnemyRoadBreaker = 48;
constexpr int32_t kEnemyDestroyer = 49;
constexpr int32_t kEnemyFence = 50;
constexpr int32_t kEnemyBunker = 51;

// The strategic map's start node.
constexpr int32_t kStrategicNode = 54;

// The catapult's reminder: on this level, while the player holds no plan
// of the catapult's second level.
constexpr int32_t kReminderLevel = 12;
constexpr int32_t kCatapultSecondPlan = 32;

// Plans whose shop rows have steps of their own: the first levels of the
// food mill, the warehouse and the idol.
constexpr int32_t kFoodMillPlan = 16;
constexpr int32_t kWarehousePlan = 21;
constexpr int32_t kIdolPlan = 26;

// The step of a shop-menu row that sells the product and yields the cargo:
// the plans above have one each; any other trade one when it yields goods
// (money alone does not count); else -1, none.
inline int32_t shopRowStep(int32_t productId, const sResources& yield)
{
    switch (productId) {
    case kFoodMillPlan:
        return kShopRowFoodMillPlan;
    case kWarehousePlan:
        return kShopRowWarehousePlan;
    case kIdolPlan:
        return kShopRowIdolPlan;
    default:
        return yield.getTotal(false) != 0 ? kShopRowGoods : -1;
    }
}

} // namespace tutorialStep

// A trade menu's row button asks for its step: the action tip on the
// button, asked outside the level (a menu shows over a paused level, so
// the level's own checks do not apply). A step of -1, or no tutorial, asks
// for nothing.
inline void requestTradeRowStep(Engine::cView* button, int32_t stepId)
{
    if (stepId < 0)
        return;
    if (iTutorialManager* tutorial = getTutorialManager())
        tutorial->tryStep(stepId, eTutorialTipKind::Action, button, false, Vector2{0.0f, 0.0f}, false);
}

// The tutorial points only at what the player sees whole: the target, its
// position its centre, strictly inside the screen. Without a screen
// nothing is.
inline bool isTutorialTargetOnScreen(const Engine::cControl& target)
{
    const Engine::iRenderDevice* device = Engine::getRenderDevice();
    if (!device)
        return false;
    const Vector2 at = target.getPosition();
    const Vector2 half{target.getSize().x * 0.5f, target.getSize().y * 0.5f};
    return half.x < at.x && at.x < float(device->getWidth()) - half.x && half.y < at.y
           && at.y < float(device->getHeight()) - half.y;
}
