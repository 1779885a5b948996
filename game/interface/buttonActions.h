// The button-action registry: game code binds what a button does with
// registerButtonAction instead of setting the button's click callback, and
// every bound button then clicks through one dispatcher. The dispatcher
// first asks the tutorial whether the button may be used now (while a tip
// points at something, only that thing may be clicked; with no tutorial
// manager nothing may), then runs the bound handler.
//
// The registry does not own the buttons. Entries are keyed by the button's
// address and remember its creation serial, so that a new button that took
// a dead one's address never runs the dead one's handler. After every
// click the whole registry is swept: an entry whose button is gone, or is
// queued for destruction (a handler that ends its own button), leaves.
#pragma once

#include <cstddef>

namespace Engine {
class cButtonPrototype;
class cView;
} // namespace Engine

// A handler gets the clicked button.
using tButtonAction = void (*)(Engine::cView* clicked);

// Binds the handler to the button (replacing an earlier one) and makes
// dispatchButtonAction the button's click callback.
void registerButtonAction(tButtonAction handler, Engine::cButtonPrototype* button);
// The click callback: the tutorial's gate, the handler, then the sweep.
void dispatchButtonAction(Engine::cView* clicked);

// The handler bound to a live button, or null.
tButtonAction findButtonAction(const Engine::cButtonPrototype* button);
// Entries held, the stale ones not yet swept included.
std::size_t getButtonActionCount();
