#pragma once

namespace Platform {

enum class CursorShape { Arrow, Hand, Forbidden };

// The system's mouse cursor over the window.
void SetSystemCursor(CursorShape shape);
// The shape last set (Arrow at first).
CursorShape GetSystemCursor();

// Raises (show) or lowers (hide) the display count and returns it; the
// cursor is visible while the count is 0 or more. Starts at 0.
int ShowCursor(bool show);
int GetCursorDisplayCount();

}  // namespace Platform
