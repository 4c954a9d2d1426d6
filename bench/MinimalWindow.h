#pragma once

// The minimal SDL and OpenGL program's window, the yardstick of the start-up
// and resting benchmarks: the game's window size, a 3.3 core context with
// depth and stencil, shown and current. Ends the process (status 4) when
// any of it fails.

#include <SDL.h>

#include <unistd.h>

inline constexpr int kMinimalWindowWidth = 1024, kMinimalWindowHeight = 768;

inline SDL_Window* OpenMinimalWindow()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        _exit(4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("Quillar 3", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kMinimalWindowWidth, kMinimalWindowHeight,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window)
        _exit(4);
    SDL_ShowWindow(window);
    if (!SDL_GL_CreateContext(window))
        _exit(4);
    return window;
}
