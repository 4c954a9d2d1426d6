/*
 * Wraps SDL's video subsystem and copies the modes of display 0 into the engine's own struct, so
 * that callers need no SDL types.
 */
#include "platform/Display.h"

#include <SDL.h>

namespace Platform {

namespace {

DisplayModeInfo FromSdl(const SDL_DisplayMode& mode)
{
    DisplayModeInfo info;
    info.width = mode.w;
    info.height = mode.h;
    info.refreshRate = mode.refresh_rate;
    info.bitsPerPixel = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
    return info;
}

}  // namespace

VideoSystem::VideoSystem() : ready(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}

VideoSystem::~VideoSystem()
{
    // Only a successful start is undone; after a failed one, this would take away another holder's
    // count.
    if (ready)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GetDesktopDisplayMode(DisplayModeInfo& mode)
{
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0)
        return false;
    mode = FromSdl(desktop);
    return true;
}

std::vector<DisplayModeInfo> GetDisplayModes()
{
    std::vector<DisplayModeInfo> modes;
    const int count = SDL_GetNumDisplayModes(0);
    // SDL reports an error as a negative count, which skips the loop and leaves the list empty.
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0)
            modes.push_back(FromSdl(mode));
    }
    return modes;
}

}  // namespace Platform
