#pragma once

#include "core/math/IPoint.h"

#include <functional>

namespace Core {

class ScreenImpl;

// Turns the window's mouse and keyboard messages into engine events: keeps
// the mouse position in logical screen coordinates (origin bottom left, y
// up) and the two buttons' state, and hands every event to the screen.
class InputSystemImpl {
public:
    // The events go to the given screen; the process-wide input system feeds
    // Core::screen.
    explicit InputSystemImpl(ScreenImpl& target);

    // How every input system learns whether the application is paused: the
    // application, which sits above the input system, installs its answer
    // while it lives. With none installed nothing is paused.
    static void SetPausedQuery(std::function<bool()> query);

    IPoint GetMousePos() const { return IPoint(mouseX, mouseY); }
    bool IsLeftButtonDown() const { return leftDown; }
    bool IsRightButtonDown() const { return rightDown; }

    // The system's live key state, not the window messages.
    bool IsKeyDown(int virtualKey) const;
    bool IsShiftDown() const;
    bool IsControlDown() const;

    // Event entries; all but OnWheel do nothing while the application is paused.
    void OnMouseMove(int windowX, int windowY);
    void OnLeftButtonDown();
    void OnLeftButtonUp();
    void OnRightButtonDown();
    void OnRightButtonUp();
    void OnDoubleClick();
    void OnWheel(int delta);
    void OnKey(int code);  // -virtual key for a key-down, +character for a typed character

private:
    void SetButton(bool& down, bool pressed);

    ScreenImpl& screen;
    int mouseX = 0, mouseY = 0;
    bool leftDown = false, rightDown = false;
    int wheelRemainder = 0;
};

extern InputSystemImpl inputSystem;

}  // namespace Core
