// What the level asks of the tutorial, which lives in a higher layer: the
// tutorial manager registers itself while it lives, and every caller skips
// the call when there is none. With no tutorial every click is allowed and
// no tip is showing.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/core/serviceHooks.h"

#include <cstdint>

namespace Engine {
class cView;
}

// The tutorial's steps by what each teaches, in the order of the tutorial
// file's records. The numbers are fixed: the save file keeps each step's
// state by its number.
enum class eTutorialStep : int32_t {
    BridgeArrowFirstLevel = 0,
    BridgeArrowSecondLevel,
    BridgeArrowThirdLevel,
    RoadToBridge,
    BridgeFirstUpgrade,
    BridgeSecondUpgrade,
    BridgeSendCaravan,
    UpgradeLacks,
    FoodMillArrow,
    ShopFoodMillPlan,
    ShopMenuFoodMillPlan,
    FoodMillBuild,
    FoodMillMine,
    MillUnload,
    UnloadNoRoom,
    WarehouseArrow,
    ShopWarehousePlan,
    ShopMenuWarehousePlan,
    WarehouseBuild,
    BridgeNotConnected,
    ShopArrow,
    ShopTrade,
    ShopMenuGoods,
    PlanLacks,
    NeverAsked,
    ShopIdolPlan,
    ShopMenuIdolPlan,
    IdolButton,
    IdolBuild,
    BuyMan,
    BackButton,
    BridgeNotConnectedLate,
    CatapultButtonLacks,
    CatapultButton,
    CatapultBuild,
    CatapultLoad,
    CatapultCharged,
    CatapultTarget,
    ShipButton,
    PortArrow,
    PortTrade,
    PortMenuRow,
    FenceArrow,
    RoadToWayPoint,
    FenceBuild,
    BridgeRoadBuild,
    AttackIcon,
    EnemySteals,
    EnemyDestroysRoad,
    EnemyDestroysBuilding,
    EnemyFence,
    EnemyBunker,
    IdolCarriedAway,
    Summary,
    StrategicMapNode,
    ScrollLevel,
    RoadLacks,
    MillUpgradeButton,
    IdolUpgradeButton,
    CatapultUpgradeButton,
    WarehouseUpgradeButton,
    Unrecorded,
    CatapultReminder,
};

constexpr int32_t stepId(eTutorialStep step)
{
    return static_cast<int32_t>(step);
}

// The steps whose progress the save file keeps: those before the last two,
// which are never saved (one is never asked, the catapult's reminder shows
// again each time it is due).
constexpr int32_t kTutorialSavedSteps = stepId(eTutorialStep::Unrecorded);
static_assert(kTutorialSavedSteps == 61, "the save file's tutorial block holds 61 steps");

// How a tip points at its target.
enum class eTipKind : int32_t {
    Common = 0,
    Arrow = 1,
    Action = 2,
};

// A request for a step, as its owner makes it every frame: the step, how its
// tip points, at what, and where.
struct sTutorialRequest {
    eTutorialStep step = eTutorialStep::BridgeArrowFirstLevel;
    eTipKind kind = eTipKind::Common;
    // Null for a tip that points at nothing.
    Engine::cView* target = nullptr;
    // Asked from the level: the step's level and the level's own checks
    // apply. A menu over the paused level asks with this off.
    bool inLevel = true;
    // Where the tip stands; (0, 0) leaves it to the step's record.
    Vector2 point{0.0f, 0.0f};
    // The tip moves with its target.
    bool follow = false;
};

class iTutorialManager : public Engine::cServiceHook<iTutorialManager> {
public:
    // Requests a step of the tutorial with its tip at the target.
    virtual void tryStep(const sTutorialRequest& request) = 0;
    // True while no tip with a target shows, or the view is that target.
    virtual bool isAllowedTarget(const Engine::cView* view) const = 0;
    virtual bool isCurrentTipTarget(const Engine::cView* view) const = 0;
    // The target of the tip now showing, or null.
    virtual Engine::cView* getCurrentTipTarget() const = 0;
    virtual void closeCurrentTip() = 0;
    // The tutorial's switch.
    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;

    // ---- Steps that the player's action completes ----
    // The step is done (the mill's unload button completes its own); a
    // tutorial that waits for no such step has nothing to do.
    virtual void finishStep(eTutorialStep /*step*/) {}

    // ---- What a requester may ask besides its step ----
    // A step is done once its tip closed or its owner finished it.
    virtual bool isStepDone(eTutorialStep /*step*/) const { return false; }
    // Any tip shows, with a target or without.
    virtual bool hasCurrentTip() const { return false; }
    // The step's delay, seconds: the period of a reminder that shows the
    // step again and again (0: the step has none, so no reminder).
    virtual float getStepDelay(eTutorialStep /*step*/) const { return 0.0f; }
    // Shows the step's arrow tip at once, past every check of tryStep: the
    // reminder that calls it has made its own. The step counts as new
    // while its tip shows, however often it was done before, so that the
    // tip stays until it is closed. True when the tip shows.
    virtual bool showArrowTip(eTutorialStep /*step*/, Engine::cView* /*target*/, const Vector2& /*point*/,
                              bool /*follow*/)
    {
        return false;
    }

protected:
    virtual ~iTutorialManager() = default;
};

// Asks the tutorial for the step when there is one.
inline void requestTutorialStep(const sTutorialRequest& request)
{
    if (iTutorialManager* tutorial = iTutorialManager::get())
        tutorial->tryStep(request);
}

// Null while no tutorial manager lives.
inline iTutorialManager* getTutorialManager()
{
    return iTutorialManager::get();
}

// The tutorial's target gate: allowed when there is no tutorial manager.
inline bool isTutorialTargetAllowed(const Engine::cView* view)
{
    const iTutorialManager* tutorial = getTutorialManager();
    return !tutorial || tutorial->isAllowedTarget(view);
}

// The click of a button that is a part of a level object: the object (the
// button's parent) runs the action once the gate lets the click through; a
// refused click does nothing.
template <class tOwner, void (tOwner::*action)(), bool (*gate)(const Engine::cView*) = isTutorialTargetAllowed,
          class tButton>
void clickForOwner(tButton* button)
{
    if (!gate(button))
        return;
    if (auto* owner = dynamic_cast<tOwner*>(button->getParent()))
        (owner->*action)();
}

// Closes the tutorial's tip when it points at the view.
inline void closeTutorialTipOn(const Engine::cView* view)
{
    if (iTutorialManager* tutorial = getTutorialManager(); tutorial && tutorial->isCurrentTipTarget(view))
        tutorial->closeCurrentTip();
}
