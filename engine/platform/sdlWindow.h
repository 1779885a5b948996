// For the graphics layer only: the SDL window behind an engine window
// handle.
//
// The main window is created with SDL_WINDOW_OPENGL after asking for a
// 24-bit depth buffer, an 8-bit stencil buffer and double buffering, because
// on X11 the pixel format is fixed when the window is created; the graphics
// layer chooses the context version itself before creating its context.
#pragma once

#include "engine/platform/window.h"

#include <SDL.h>

namespace Engine::platform {

// Null when the handle names no window.
SDL_Window* sdlWindowFromHandle(tWindowHandle window);

} // namespace Engine::platform
