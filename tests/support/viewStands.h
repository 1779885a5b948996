// Whether a screen stands as a player meets it: shown, enabled and no
// longer fading, so that input reaches it.
#pragma once

#include "engine/ui/view.h"

namespace rwtest {

inline bool stands(const Engine::cView* view)
{
    return view && view->isVisible() && view->isEnabled() && view->getFadeState() == Engine::eFadeState::None;
}

} // namespace rwtest
