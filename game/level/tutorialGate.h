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

// How a tip points at its target.
enum class eTutorialTipKind : int32_t {
    Common = 0,
    Arrow = 1,
    Action = 2,
};

class iTutorialManager : public Engine::cServiceHook<iTutorialManager> {
public:
    // Requests a step of the tutorial with its tip at the target.
    virtual void tryStep(int32_t stepId, eTutorialTipKind kind, Engine::cView* target, bool flag,
                         const Vector2& offset, bool secondFlag) = 0;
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
    virtual void finishStep(int32_t /*stepId*/) {}

    // ---- What the catapult's reminder asks ----
    // The step's waiting time in seconds (the reminder's period).
    virtual float getStepDelay(int32_t /*stepId*/) const { return 0.0f; }
    // Shows the step's arrow tip at once, whatever the step's progress.
    virtual void showArrowTip(int32_t /*stepId*/, Engine::cView* /*target*/, const Vector2& /*point*/,
                              bool /*follow*/)
    {
    }
    virtual bool hasCurrentTip() const { return false; }

protected:
    virtual ~iTutorialManager() = default;
};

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

// Closes the tutorial's tip when it points at the view.
inline void closeTutorialTipOn(const Engine::cView* view)
{
    if (iTutorialManager* tutorial = getTutorialManager(); tutorial && tutorial->isCurrentTipTarget(view))
        tutorial->closeCurrentTip();
}
