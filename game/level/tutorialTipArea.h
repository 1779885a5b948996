// Where the tutorial's tip now stands on the screen, for what must keep
// clear of it: a hover panel opened under the tip would lose its words.
// The tutorial manager registers while it lives; without one no tip stands.
#pragma once

#include "engine/core/serviceHooks.h"
#include "engine/ui/rect.h"

class iTutorialTipArea : public Engine::cServiceHook<iTutorialTipArea> {
public:
    // The part of the screen the tip now showing covers, its plate and its
    // arrow; false while none shows.
    virtual bool getCurrentTipBox(Engine::sRect& box) const = 0;

protected:
    virtual ~iTutorialTipArea() = default;
};
