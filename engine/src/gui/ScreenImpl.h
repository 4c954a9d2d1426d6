#pragma once

#include "core/math/IPoint.h"

class Message;

namespace Core {

// The screen with its stack of layers. So far the stack is always empty:
// the screen takes the engine's per-frame calls and input events and has
// nothing to hand them to; layers arrive with the GUI subsystem.
class ScreenImpl {
public:
    virtual ~ScreenImpl() = default;

    // Hands every ready message of the message manager to ProcessMessage.
    void DispatchQueuedMessages();
    // Routes one message: to its target layer, else to its "lua:" function,
    // else to the top layer.
    void ProcessMessage(const Message& message);
    void Update(float dt);
    void Draw();

    // Input events from Core::InputSystemImpl; positions in logical screen
    // coordinates. Virtual so that a screen standing in for the layers can
    // watch what the input system sends.
    virtual void MouseDown(const IPoint& position);
    virtual void MouseUp(const IPoint& position);
    virtual void MouseMove(const IPoint& position);
    virtual void MouseDoubleClick(const IPoint& position);
    virtual void KeyPress(int code);  // -virtual key for a key-down, +character
    virtual void MouseWheel(int notches);  // +1 or -1
};

extern ScreenImpl screen;

}  // namespace Core
