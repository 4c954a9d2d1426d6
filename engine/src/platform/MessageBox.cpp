/*
 * Writes every message to stderr and then, where a display is present, shows it in an SDL box.
 * Callers on several threads wait their turn at one mutex.
 */
#include "platform/MessageBox.h"

#include "platform/DialogProcess.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Platform {

namespace {

bool IsNamedDriver(const char* driver, const char* name)
{
    return driver && std::strcmp(driver, name) == 0;
}

}  // namespace

bool IsHeadless()
{
    // SDL names no driver until its video system is up; until then the environment's choice is
    // used.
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
    // One box at a time; none once the program has been asked to end.
    static std::mutex oneBox;
    std::lock_guard<std::mutex> hold(oneBox);
    // Asked only once the mutex is held, because the request may have come while this call waited
    // for an earlier box.
    if (DialogProcessGuard::TerminationRequested())
        return;
    const Uint32 flags = kind == MessageBoxKind::Information ? SDL_MESSAGEBOX_INFORMATION : SDL_MESSAGEBOX_ERROR;
    DialogProcessGuard boxProcess;
    SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr);
}

}  // namespace Platform
