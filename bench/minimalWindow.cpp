// The least a program with a window and OpenGL costs: SDL's video, an
// 800x600 OpenGL 3.3 core window as the game makes it, and a frame cleared
// and presented at the game's pace (the sample constants' MaxFps, 200, the
// swap interval 0 as the game sets it), until it is ended. The reference
// of scripts/bench-running: the game's resident memory on its menu and the
// processor time a static menu takes are printed as ratios of this
// program's, measured in the same run.
//
//   minimalWindow [fps]
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    const int fps = argc > 1 ? std::atoi(argv[1]) : 200;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("Minimal window", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window)
        return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context)
        return 1;
    SDL_GL_SetSwapInterval(0);
    const Uint32 frameMs = fps > 0 ? static_cast<Uint32>(1000 / fps) : 0;
    for (bool running = true; running;) {
        const Uint32 start = SDL_GetTicks();
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT)
                running = false;
        glClearColor(0.12f, 0.23f, 0.37f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        const Uint32 spent = SDL_GetTicks() - start;
        if (spent < frameMs)
            SDL_Delay(frameMs - spent);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
