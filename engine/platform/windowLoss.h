// A window taken away by another program: on X11, a client may destroy any
// window of the display (a task manager's "close by force", xdotool's
// windowclose). Every later request on it ends in BadWindow or BadDrawable,
// and Xlib's own handler of those ends the process at once, before the
// player's level is saved. While a window is watched, such a loss is taken
// as the desktop's close of it instead, once, so that the game ends through
// its exit save as after Alt+F4.
#pragma once

#include <SDL.h>

namespace Engine::platform {

// Watches the window while it lives; nothing on a display that is not X11.
void watchWindowLoss(SDL_Window* window);
// Before the window is destroyed: a window that was never lost is no longer
// watched (one that was stays so, for the answers to requests already sent
// and to its own destruction).
void forgetWindowLoss(SDL_Window* window);

} // namespace Engine::platform
