#pragma once

#include "core/IPoint.h"

class Message;

namespace Core {

// The screen with its stack of layers. So far the stack is always empty:
// the screen takes the engine's per-frame calls and input events and has
// nothing to hand them to; layers arrive with the GUI subsystem.
class ScreenImpl {
public:
    // Hands every ready message of the message manager to ProcessMessage.
    void DispatchQueuedMessages();
    // Routes one message: to its target layer, else to its "lua:" function,
    // else to the top layer.
    void ProcessMessage(const Message& message);
    void Update(float dt);
    void Draw();

    void MouseDown(const IPoint& position);
    void MouseUp(const IPoint& position);
    void MouseMove(const IPoint& position);
    void MouseDoubleClick(const IPoint& position);
    void KeyPress(int code);  // -virtual key for a key-down, +character
    void MouseWheel(int notches);  // +1 or -1
};

extern ScreenImpl screen;

}  // namespace Core
