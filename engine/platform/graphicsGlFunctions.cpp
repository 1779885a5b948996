// The OpenGL functions, looked up once a context is current (see the header).
#include "engine/platform/graphicsGlFunctions.h"

#include <SDL.h>

namespace Engine::platform {

// Fills the table by expanding the header's two lists, one lookup through SDL for each entry: a
// required function that is not found ends the loading at once, an optional one is just left null.
bool loadGlFunctions(sGlFunctions& gl, std::string& missing)
{
// For Flush this looks up glFlush; a null result returns from the function, so the entries after
// it stay unset.
#define RW_GL_LOAD(type, name)                                                                                        \
    gl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                                              \
    if (!gl.name) {                                                                                                   \
        missing = "gl" #name;                                                                                         \
        return false;                                                                                                 \
    }
    RW_GL_FUNCTIONS(RW_GL_LOAD)
#undef RW_GL_LOAD
#define RW_GL_LOAD_OPTIONAL(type, name) gl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));
    RW_GL_OPTIONAL_FUNCTIONS(RW_GL_LOAD_OPTIONAL)
#undef RW_GL_LOAD_OPTIONAL
    return true;
}

} // namespace Engine::platform
