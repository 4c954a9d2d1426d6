/*
 * Applies a cursor shape and a show/hide count through SDL, keeping both in file-level variables
 * so that the getters answer even before video is started.
 */
#include "platform/SystemCursor.h"

#include <SDL.h>

namespace Platform {

namespace {

int displayCount = 0;
CursorShape lastShape = CursorShape::Arrow;

SDL_Cursor* CursorFor(CursorShape shape)
{
    // Made once and kept for the process, as the system's cursors are.
    static SDL_Cursor* cursors[3] = {};
    int index = static_cast<int>(shape);
    if (!cursors[index]) {
        // In the order of CursorShape, whose value indexes both this list and the cursors made
        // from it.
        const SDL_SystemCursor ids[] = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_HAND, SDL_SYSTEM_CURSOR_NO};
        cursors[index] = SDL_CreateSystemCursor(ids[index]);
    }
    return cursors[index];
}

}  // namespace

void SetSystemCursor(CursorShape shape)
{
    lastShape = shape;
    // Without video the shape is only remembered.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    if (SDL_Cursor* cursor = CursorFor(shape); cursor && SDL_GetCursor() != cursor)
        SDL_SetCursor(cursor);
}

CursorShape GetSystemCursor()
{
    return lastShape;
}

int ShowCursor(bool show)
{
    bool wasVisible = displayCount >= 0;
    displayCount += show ? 1 : -1;
    bool visible = displayCount >= 0;
    // SDL is told only when the count crosses between 0 and -1: two hides from 0 call it once.
    if (visible != wasVisible && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    return displayCount;
}

int GetCursorDisplayCount()
{
    return displayCount;
}

}  // namespace Platform
