#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Platform {

namespace {

bool IsNamedDriver(const char* driver, const char* name)
{
    return driver && std::strcmp(driver, name) == 0;
}

}  // namespace

bool IsHeadless()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver)
        driver = std::getenv("SDL_VIDEODRIVER");
    if (IsNamedDriver(driver, "offscreen") || IsNamedDriver(driver, "dummy"))
        return true;
    return !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
}

void ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxKind kind)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    if (IsHeadless())
        return;
    const Uint32 flags = kind == MessageBoxKind::Information ? SDL_MESSAGEBOX_INFORMATION : SDL_MESSAGEBOX_ERROR;
    SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr);
}

}  // namespace Platform
