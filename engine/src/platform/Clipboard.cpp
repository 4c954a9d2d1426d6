/*
 * Wraps SDL's text clipboard; both functions first check that SDL's video subsystem is
 * initialised.
 */
#include "platform/Clipboard.h"

#include <SDL.h>

namespace Platform {

namespace {

bool ClipboardOpens()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

}  // namespace

bool SetClipboardText(const std::string& text)
{
    return ClipboardOpens() && SDL_SetClipboardText(text.c_str()) == 0;
}

std::optional<std::string> GetClipboardText()
{
    if (!ClipboardOpens() || !SDL_HasClipboardText())
        return std::nullopt;
    char* text = SDL_GetClipboardText();
    if (!text)
        return std::nullopt;
    // SDL allocates the returned text, so it is copied before SDL_free gives it back.
    std::string copy(text);
    SDL_free(text);
    return copy;
}

}  // namespace Platform
