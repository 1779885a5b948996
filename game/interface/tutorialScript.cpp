/*
 * Holds the table that gives each tutorial step its level, the steps it waits for, the condition
 * under which it is due and the exclusion that makes it pointless, together with the small tests
 * the table points to. The tutorial manager copies the rows and calls the tests with the view that
 * the tip would point at; each test casts that view to the type it needs or ignores it. The tests
 * keep no state of their own and read the level, the screen and the target afresh at each call.
 * Row order and prerequisites are checked while compiling, so a misplaced row stops the build.
 */
#include "game/interface/tutorialScript.h"

#include "engine/media/renderDevice.h"
#include "engine/ui/control.h"
#include "game/buildings/bridge.h"
#include "game/buildings/building.h"
#include "game/buildings/market.h"
#include "game/buildings/mill.h"
#include "game/buildings/playerCatapult.h"
#include "game/buildings/wayPoint.h"
#include "game/level/storage.h"
#include "game/level/upgradableUnit.h"
#include "game/screen/tacticMap.h"
#include "game/units/bridgeRoad.h"
#include "game/units/marketTask.h"

namespace {

// Goal types the steps look for.
constexpr int32_t kBuildRoadGoal = 1;
constexpr int32_t kLoadGoal = 9;
constexpr int32_t kMineGoal = 11;

// Plan ids of the shop's plans.
constexpr int32_t kFoodMillPlan = 16;
constexpr int32_t kWarehousePlan = 21;
constexpr int32_t kIdolPlan = 26;

// The player catapult's states (its building int property).
constexpr int32_t kCatapultCharged = 1;
constexpr int32_t kCatapultLoading = 2;
constexpr int32_t kCatapultLoaded = 3;
constexpr int32_t kCatapultAiming = 4;

// Null both for a null target and for one that cannot be upgraded by type.
cUpgradableUnit* unitOf(Engine::cView* target)
{
    return dynamic_cast<cUpgradableUnit*>(target);
}

// The catapult is used at once, so callers must have checked their cast before.
int32_t catapultState(cPlayerCatapult* catapult)
{
    return catapult->getIntProperty();
}

cWayPoint* wayPointOn(int32_t point)
{
    // Returns the first way point with this number, or null when none has it, which callers have
    // to expect.
    for (const auto& [serial, wayPoint] : Engine::cStorage<cWayPoint, 0>::getInstances())
        if (wayPoint->getPointIndex() == point)
            return wayPoint;
    return nullptr;
}

// ---- Exit bridge and roads ----

bool canUpgradeToFirst(Engine::cView* target)
{
    return tutorialCanUpgradeTo(target, 1);
}

bool upgradeToFirstBegun(Engine::cView* target)
{
    return tutorialUpgradeBegun(target, 1);
}

bool canUpgradeToSecond(Engine::cView* target)
{
    return tutorialCanUpgradeTo(target, 2);
}

bool upgradeToSecondBegun(Engine::cView* target)
{
    return tutorialUpgradeBegun(target, 2);
}

// A road is on its way to the bridge, or one reaches it. The road test
// needs the level, so it is made only while a level is played.
bool roadReachesBridge(Engine::cView* target)
{
    const cLevel* level = activeLevel();
    if (!level)
        return false;
    if (level->hasGoalOfType(kBuildRoadGoal))
        return true;
    // Without a building as target only the goal test above can make this true.
    const auto* bridge = dynamic_cast<cBuilding*>(target);
    return bridge && level->isRoadBetween(-1, bridge->getPoint(), true);
}

bool bridgeReadyToLeave(Engine::cView* target)
{
    const cLevel* level = activeLevel();
    auto* bridge = dynamic_cast<cBridge*>(target);
    // Level 1 is not enough: the bridge must have its second upgrade, and the shop must have no
    // plans left by the level's own count.
    return level && !level->hasShopPlans() && bridge && bridge->getLevel() > 1;
}

bool pastBridgeLevels(Engine::cView*)
{
    const cLevel* level = activeLevel();
    // No level counts as past, so the step would be finished rather than asked for. On levels 0
    // and 1 the step stays open until the level is completed.
    return !level || level->getNumber() > 1 || level->isLevelCompleted();
}

// ---- Mills ----

bool millIdleWithoutMining(Engine::cView* target)
{
    auto* mill = dynamic_cast<cMill*>(target);
    // A mill at level 0 fails, so the step waits until the first upgrade is done; a mill that is
    // busy or has mining ticks fails too.
    return mill && mill->getLevel() >= 1 && mill->getMiningTicks() == 0 && mill->isIdle();
}

bool millMiningOrdered(Engine::cView* target)
{
    const auto* mill = dynamic_cast<cMill*>(target);
    const cLevel* level = activeLevel();
    // Either sign is enough, the mill's own ticks or a goal waiting in the level. The goal is
    // looked up by type alone, so one meant for another mill counts as well.
    return mill && level && (mill->getMiningTicks() != 0 || level->hasGoalOfType(kMineGoal));
}

// The unload button's owner.
cMill* millOfButton(Engine::cView* target)
{
    // The mill must be the button's direct parent; a button nested deeper gives null, and both
    // unload tests then answer false.
    return target ? dynamic_cast<cMill*>(target->getParent()) : nullptr;
}

bool millCanUnload(Engine::cView* target)
{
    cMill* mill = millOfButton(target);
    return mill && mill->canUnload();
}

bool millUnloadOrdered(Engine::cView* target)
{
    const cMill* mill = millOfButton(target);
    const cLevel* level = activeLevel();
    // The same pair of signs as for mining: ticks on this mill, or any goal of the loading type in
    // the level.
    return mill && level && (mill->getUnloadTicks() != 0 || level->hasGoalOfType(kLoadGoal));
}

// ---- Shop and trade ----

bool shopOffersFoodMill(Engine::cView* target)
{
    return tutorialShopOffersPlan(target, kFoodMillPlan);
}

bool hasFoodMillPlan(Engine::cView*)
{
    return tutorialHasPlan(kFoodMillPlan);
}

bool shopOffersWarehouse(Engine::cView* target)
{
    return tutorialShopOffersPlan(target, kWarehousePlan);
}

bool hasWarehousePlan(Engine::cView*)
{
    return tutorialHasPlan(kWarehousePlan);
}

bool shopOffersIdol(Engine::cView* target)
{
    return tutorialShopOffersPlan(target, kIdolPlan);
}

bool hasIdolPlan(Engine::cView*)
{
    return tutorialHasPlan(kIdolPlan);
}

bool marketCanTrade(Engine::cView* target)
{
    return tutorialMarketCanTrade(target);
}

bool marketCannotTrade(Engine::cView* target)
{
    // Also true when the target is no market, because the helper answers false there. For
    // PortTrade the condition is the exact opposite, so requestStep never gets to finish the step
    // through this; it matters as the exclusion that showActionTip hands to the tip.
    return !tutorialMarketCanTrade(target);
}

// ---- Purchases, idol and men ----

bool someWayPointTakesIdol(Engine::cView*)
{
    // One way point that can take the idol is enough, and the target plays no part.
    for (const auto& [serial, wayPoint] : Engine::cStorage<cWayPoint, 0>::getInstances())
        if (wayPoint->canPlaceIdol())
            return true;
    return false;
}

bool someWayPointTakesCatapult(Engine::cView*)
{
    for (const auto& [serial, wayPoint] : Engine::cStorage<cWayPoint, 0>::getInstances())
        if (wayPoint->canPlaceCatapult())
            return true;
    return false;
}

bool levelCanBuyMan(Engine::cView*)
{
    const cTacticMap* screen = getTacticMap();
    return screen && screen->getLevelModel().canBuyMan();
}

bool levelCannotBuyMan(Engine::cView* target)
{
    // Opposite of the condition in the same row, like marketCannotTrade, so it serves the tip
    // already shown. It is true without a screen.
    return !levelCanBuyMan(target);
}

// The level is wider than the screen and shows its start.
bool levelShowsItsStart(Engine::cView*)
{
    const cTacticMap* screen = getTacticMap();
    const Engine::iRenderDevice* device = Engine::getRenderDevice();
    // Strictly wider, since a level that just fits has nothing to scroll: a map of 1024 on a
    // screen of 1024 fails, one of 2048 passes while its offset is exactly 0.
    return screen && device && screen->getMapWidth() > static_cast<float>(device->getWidth()) &&
           screen->getScrollOffset() == 0.0f;
}

// ---- Player catapult ----

bool catapultCanLoad(Engine::cView* target)
{
    auto* catapult = dynamic_cast<cPlayerCatapult*>(target);
    // All four must hold; a catapult at level 0 fails before its connection or its load is looked
    // at.
    return catapult && catapult->getLevel() >= 1 && catapult->isPlayerConnected() && catapult->canLoad();
}

bool catapultLoadedOrLoading(Engine::cView* target)
{
    auto* catapult = dynamic_cast<cPlayerCatapult*>(target);
    if (!catapult)
        return false;
    const int32_t state = catapultState(catapult);
    // States 1 to 3 count by themselves. State 4, aiming, is not in the list and counts only if
    // isCharged says so.
    return catapult->isCharged() || state == kCatapultCharged || state == kCatapultLoading ||
           state == kCatapultLoaded;
}

bool catapultCharged(Engine::cView* target)
{
    auto* catapult = dynamic_cast<cPlayerCatapult*>(target);
    return catapult && catapultState(catapult) == kCatapultCharged;
}

bool catapultAiming(Engine::cView* target)
{
    auto* catapult = dynamic_cast<cPlayerCatapult*>(target);
    return catapult && catapultState(catapult) == kCatapultAiming;
}

// A target mark shows while the player's catapult aims.
bool targetMarkWhileAiming(Engine::cView* target)
{
    const auto* mark = dynamic_cast<Engine::cControl*>(target);
    const cTacticMap* screen = getTacticMap();
    if (!mark || !screen || !mark->isEnabled() || !mark->isVisible())
        return false;
    // A zero on either axis is enough to refuse the mark, unlike the manager's test for a missing
    // point, which needs both to be zero.
    if (mark->getPosition().x == 0.0f || mark->getPosition().y == 0.0f)
        return false;
    auto* catapult = dynamic_cast<cPlayerCatapult*>(screen->getAimingCatapult());
    // The catapult's state and the screen's mode must agree, so the step does not show while only
    // one of them has changed over.
    return catapult && catapultState(catapult) == kCatapultAiming && screen->isCatapultAiming();
}

// ---- Fences, way points and bridge roads ----

// The road to the fence's way point: it is the next road the player can
// afford from one of the way points already reached.
bool roadToFenceAffordable(Engine::cView* target)
{
    constexpr int32_t kFencePoint = 18;
    struct sReach {
        int32_t point;
        int32_t roads;
    };
    // Pairs of a starting way point and the number of roads from it to the fence: one from point
    // 11, two from point 5 or 4.
    constexpr sReach kReaches[] = {{11, 1}, {5, 2}, {4, 2}};

    const auto* wayPoint = dynamic_cast<cWayPoint*>(target);
    const cTacticMap* screen = getTacticMap();
    if (!wayPoint || !screen || wayPoint->getPointIndex() != kFencePoint)
        return false;
    const sResources totals = screen->getLevelModel().getGlobalResources();
    for (const sReach& reach : kReaches) {
        const cWayPoint* from = wayPointOn(reach.point);
        // A start that is missing or not yet connected is passed over, and the next pair gets its
        // turn.
        if (!from || !from->isPlayerConnected())
            continue;
        // A fresh copy for each pair, so the multiplication does not build up. With a road cost of
        // 10 of some resource, point 11 asks for 10 and points 5 and 4 for 20.
        sResources price = screen->getLevelModel().getRoadCost();
        for (int32_t& amount : price.amounts)
            amount *= reach.roads;
        // The first pair that can be paid for decides; one that is too dear does not rule out the
        // rest.
        if (totals >= price)
            return true;
    }
    return false;
}

bool bridgeRoadCanBuild(Engine::cView* target)
{
    auto* road = dynamic_cast<cBridgeRoad*>(target);
    // Besides level, upgrade and connection the road needs a point: with -1 it has none and the
    // step waits.
    return road && road->getLevel() == 0 && road->canUpgrade() && road->getPoint() != -1 &&
           road->isPlayerConnected();
}

using enum eTutorialStep;

// The steps that must be done first, by name; the row keeps their ids.
template <typename... tSteps>
constexpr std::array<int32_t, 4> after(tSteps... steps)
{
    static_assert(sizeof...(steps) <= 4, "a step waits for four steps at most");
    // Unused places stay kNoStep: after(FoodMillArrow) gives 8 followed by three kNoStep. The
    // comma fold below runs from left to right, so the ids keep the order in which they were
    // written.
    std::array<int32_t, 4> ids{kNoStep, kNoStep, kNoStep, kNoStep};
    std::size_t i = 0;
    ((ids[i++] = stepId(steps)), ...);
    return ids;
}

// For rows that wait for nothing; the same value as after() without arguments.
constexpr std::array<int32_t, 4> kFirst = {kNoStep, kNoStep, kNoStep, kNoStep};

// Rows in step order; the static_assert below holds them to the enum.
constexpr std::array<sStepScript, kTutorialStepTotal> kScript{{
    {BridgeArrowFirstLevel, 0, kFirst, nullptr, nullptr},
    {BridgeArrowSecondLevel, 1, kFirst, nullptr, nullptr},
    {BridgeArrowThirdLevel, 2, kFirst, nullptr, nullptr},
    {RoadToBridge, 0, after(BridgeArrowFirstLevel), nullptr, roadReachesBridge},
    {BridgeFirstUpgrade, kAnyLevel, kFirst, canUpgradeToFirst, upgradeToFirstBegun},
    {BridgeSecondUpgrade, kAnyLevel, after(BridgeFirstUpgrade), canUpgradeToSecond, upgradeToSecondBegun},
    {BridgeSendCaravan, kAnyLevel, kFirst, bridgeReadyToLeave, pastBridgeLevels},
    {UpgradeLacks, kAnyLevel, kFirst, nullptr, nullptr},
    {FoodMillArrow, kAnyLevel, kFirst, nullptr, nullptr},
    {ShopFoodMillPlan, kAnyLevel, after(FoodMillArrow), shopOffersFoodMill, hasFoodMillPlan},
    {ShopMenuFoodMillPlan, kAnyLevel, after(ShopFoodMillPlan), nullptr, nullptr},
    {FoodMillBuild, kAnyLevel, kFirst, canUpgradeToFirst, upgradeToFirstBegun},
    {FoodMillMine, kAnyLevel, after(FoodMillBuild), millIdleWithoutMining, millMiningOrdered},
    {MillUnload, kAnyLevel, after(FoodMillMine), millCanUnload, millUnloadOrdered},
    {UnloadNoRoom, kAnyLevel, kFirst, nullptr, nullptr},
    {WarehouseArrow, kAnyLevel, after(UnloadNoRoom), nullptr, nullptr},
    {ShopWarehousePlan, kAnyLevel, after(FoodMillBuild, WarehouseArrow), shopOffersWarehouse, hasWarehousePlan},
    {ShopMenuWarehousePlan, kAnyLevel, after(FoodMillBuild, ShopWarehousePlan), nullptr, nullptr},
    {WarehouseBuild, kAnyLevel, after(FoodMillBuild), canUpgradeToFirst, upgradeToFirstBegun},
    {BridgeNotConnected, 1, kFirst, nullptr, nullptr},
    {ShopArrow, kAnyLevel, after(BridgeNotConnected), nullptr, marketCanTrade},
    {ShopTrade, kAnyLevel, after(ShopArrow), marketCanTrade, nullptr},
    {ShopMenuGoods, 1, after(ShopTrade), nullptr, nullptr},
    {PlanLacks, kAnyLevel, kFirst, nullptr, nullptr},
    {NeverAsked, kAnyLevel, kFirst, nullptr, nullptr},
    {ShopIdolPlan, kAnyLevel, kFirst, shopOffersIdol, hasIdolPlan},
    {ShopMenuIdolPlan, kAnyLevel, after(ShopIdolPlan), nullptr, nullptr},
    {IdolButton, kAnyLevel, kFirst, someWayPointTakesIdol, nullptr},
    {IdolBuild, kAnyLevel, kFirst, nullptr, upgradeToFirstBegun},
    {BuyMan, kAnyLevel, kFirst, levelCanBuyMan, levelCannotBuyMan},
    {BackButton, kAnyLevel, kFirst, nullptr, nullptr},
    {BridgeNotConnectedLate, 8, kFirst, nullptr, nullptr},
    {CatapultButtonLacks, 8, after(BridgeNotConnectedLate), nullptr, nullptr},
    {CatapultButton, kAnyLevel, after(BridgeNotConnectedLate), someWayPointTakesCatapult, nullptr},
    {CatapultBuild, kAnyLevel, kFirst, nullptr, upgradeToFirstBegun},
    {CatapultLoad, kAnyLevel, kFirst, catapultCanLoad, catapultLoadedOrLoading},
    {CatapultCharged, kAnyLevel, after(CatapultLoad), catapultCharged, catapultAiming},
    {CatapultTarget, kAnyLevel, kFirst, targetMarkWhileAiming, nullptr},
    {ShipButton, kAnyLevel, kFirst, nullptr, nullptr},
    {PortArrow, kAnyLevel, kFirst, nullptr, nullptr},
    {PortTrade, kAnyLevel, after(PortArrow, ShipButton), marketCanTrade, marketCannotTrade},
    {PortMenuRow, kAnyLevel, after(PortTrade), nullptr, nullptr},
    {FenceArrow, kAnyLevel, kFirst, nullptr, nullptr},
    {RoadToWayPoint, 3, after(FenceArrow), roadToFenceAffordable, nullptr},
    {FenceBuild, kAnyLevel, after(FenceArrow), canUpgradeToFirst, upgradeToFirstBegun},
    {BridgeRoadBuild, kAnyLevel, kFirst, bridgeRoadCanBuild, upgradeToFirstBegun},
    {AttackIcon, kAnyLevel, kFirst, nullptr, nullptr},
    {EnemySteals, kAnyLevel, kFirst, nullptr, nullptr},
    {EnemyDestroysRoad, kAnyLevel, kFirst, nullptr, nullptr},
    {EnemyDestroysBuilding, kAnyLevel, kFirst, nullptr, nullptr},
    {EnemyFence, kAnyLevel, kFirst, nullptr, nullptr},
    {EnemyBunker, kAnyLevel, kFirst, nullptr, nullptr},
    {IdolCarriedAway, kAnyLevel, kFirst, nullptr, nullptr},
    {Summary, kAnyLevel, after(IdolCarriedAway, FenceBuild, CatapultTarget, IdolBuild), nullptr, nullptr},
    {StrategicMapNode, kAnyLevel, kFirst, nullptr, nullptr},
    {ScrollLevel, kAnyLevel, kFirst, levelShowsItsStart, nullptr},
    {RoadLacks, kAnyLevel, kFirst, nullptr, nullptr},
    {MillUpgradeButton, kAnyLevel, kFirst, nullptr, nullptr},
    {IdolUpgradeButton, kAnyLevel, kFirst, nullptr, nullptr},
    {CatapultUpgradeButton, kAnyLevel, kFirst, nullptr, nullptr},
    {WarehouseUpgradeButton, kAnyLevel, kFirst, nullptr, nullptr},
    {Unrecorded, kAnyLevel, kFirst, nullptr, nullptr},
    {CatapultReminder, kAnyLevel, kFirst, nullptr, nullptr},
}};

constexpr bool rowsInStepOrder()
{
    // The manager takes row i for step i, so two swapped rows would give each step the level and
    // tests of the other.
    for (int32_t i = 0; i < kTutorialStepTotal; ++i)
        if (stepId(kScript[static_cast<std::size_t>(i)].step) != i)
            return false;
    return true;
}

// A prerequisite is an earlier-numbered or later-numbered step, never the
// step itself, and always one that exists.
constexpr bool prerequisitesExist()
{
    // The upper bound is the count of saved steps, not of all steps: the states of 61 and 62 are
    // not in the save file, so a step waiting for one of them could be blocked again after
    // loading.
    for (int32_t i = 0; i < kTutorialStepTotal; ++i)
        for (int32_t before : kScript[static_cast<std::size_t>(i)].after)
            if (before != kNoStep && (before < 0 || before >= kTutorialSavedSteps || before == i))
                return false;
    return true;
}

static_assert(rowsInStepOrder(), "every row of the script must stand at its step's id");
static_assert(prerequisitesExist(), "a prerequisite must be another saved step");

} // namespace

const std::array<sStepScript, kTutorialStepTotal>& getTutorialScript()
{
    // Example of a row: ShopTrade may show on any level once ShopArrow is done, while
    // marketCanTrade holds for its target, and has no exclusion.
    return kScript;
}

bool tutorialCanUpgradeTo(Engine::cView* target, int32_t level)
{
    cUpgradableUnit* unit = unitOf(target);
    const auto* connectable = dynamic_cast<cConnectable*>(target);
    // level is the one the upgrade leads to: for 1 the unit must stand at 0, for 2 at 1. The
    // target must also be connectable and joined to the player, so a unit that is no cConnectable
    // never passes.
    return unit && connectable && unit->getLevel() == level - 1 && unit->canUpgrade() &&
           connectable->isPlayerConnected();
}

bool tutorialUpgradeBegun(Engine::cView* target, int32_t level)
{
    cUpgradableUnit* unit = unitOf(target);
    if (!unit)
        return false;
    // Any one sign will do, and a unit that cannot be upgraded counts as begun. This weighs most
    // for IdolBuild and CatapultBuild, which have no condition: such a unit finishes their step
    // without a tip. For level 2, a unit at level 1 with goods on the way is begun.
    return unit->getLevel() >= level || unit->isDelivering() || unit->isUpgrading() || !unit->canUpgrade();
}

bool tutorialShopOffersPlan(Engine::cView* target, int32_t plan)
{
    const auto* market = dynamic_cast<cMarket*>(target);
    if (!market)
        return false;
    // The plan must be on offer and its task able to start now; an offer that cannot start yet
    // leaves the step waiting.
    for (cMarketTask* task : market->getActiveTasks())
        if (task->getProductId() == plan && task->canStart())
            return true;
    return false;
}

bool tutorialHasPlan(int32_t plan)
{
    const cTacticMap* screen = getTacticMap();
    // Without a screen the plan counts as owned, so as an exclusion this ends a step rather than
    // asking for the plan.
    return !screen || screen->getLevelModel().getProductCount(plan) > 0;
}

bool tutorialMarketCanTrade(Engine::cView* target)
{
    const auto* market = dynamic_cast<cMarket*>(target);
    if (!market)
        return false;
    // A task whose yield adds up to 0 is passed over even if it can start, so a market with only
    // such tasks does not count as able to trade.
    for (cMarketTask* task : market->getActiveTasks())
        if (task->canStart() && task->getDstCargo().getTotal(true) != 0)
            return true;
    return false;
}
