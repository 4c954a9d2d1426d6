#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

#include <string>

class Message;

// The base of the game's clickable buttons in panels, popups, lists and
// screens. Not a widget: its owner places, advances, draws and feeds it. It
// keeps a four-state machine (0 normal, 1 over, 2 down, 3 inactive), the
// press and release logic and the hover and press sounds, and posts every
// change that matters to the global message queue as (button name, event),
// the event one of "over", "not_over", "down", "inactive_down", "press",
// "up"; (name, "up") is the click. Subclasses decide the look and the hit
// area. At most one state change per frame passes (over to down or to
// inactive excepted), so a move earlier in the frame holds later changes
// back until the next frame's Update.
class Button {
public:
    enum State { kNormal = 0, kOver = 1, kDown = 2, kInactive = 3 };

    Button(const std::string& name, int x, int y, bool canBeInactive, int keyCode);
    virtual ~Button();
    Button(const Button&) = delete;
    Button& operator=(const Button&) = delete;

    // The state change rules; answers whether the state was set. Subclasses
    // that override it call it at the end.
    virtual bool SetState(int newState);
    virtual void Draw() = 0;
    // Stores the offset, then Update.
    virtual void UpdateWithOffset(float dt, FPoint offset);
    // The per-frame reset: a new frame may change the state again; a press
    // whose button has been let go of anywhere is forgotten.
    virtual void Update(float dt);
    virtual void MouseMove(const IPoint& point);
    // A left press; true when the button took it.
    virtual bool MouseDown(const IPoint& point);
    // A left release; true for a click (with messages on).
    virtual bool MouseUp(const IPoint& point);
    // (name, "SetShift") moves the button by the FPoint variable "shift".
    virtual void AcceptMessage(const Message& message);
    virtual bool HitTest(const IPoint& point) = 0;
    // The button's key posts "press" and "up", in any state, changing nothing.
    virtual void KeyPress(int keyCode);
    // Back to normal unless inactive.
    virtual void Reset();
    // 1 over, 2 down, 0 otherwise: owners take the highest for the cursor.
    virtual int GetCursorState(const IPoint& point);

    const std::string& GetName() const { return name; }
    // The position plus the offset.
    FPoint GetPosition() const;
    void SetOffset(const FPoint& value) { offset = value; }
    const FPoint& GetOffset() const { return offset; }
    void SetSendMessages(bool value) { sendMessages = value; }
    int GetState() const { return state; }
    bool IsInactive() const { return state == kInactive; }
    bool IsPressed() const { return pressed; }
    bool IsHeld() const { return held; }
    bool HasChangedThisFrame() const { return changedThisFrame; }
    bool CanBeInactive() const { return canBeInactive; }
    int GetKeyCode() const { return keyCode; }
    // Inactive, when the button can be.
    void Disable();
    // From inactive to over when the mouse is on the button, else to normal;
    // (-1, -1) forces normal.
    void Enable(const IPoint& mouse);

    // The button's own messages: its name with the data "up", "down", "over", "not_over".
    bool IsUpMessage(const Message& message) const;
    bool IsDownMessage(const Message& message) const;
    bool IsOverMessage(const Message& message) const;
    bool IsNotOverMessage(const Message& message) const;

    std::string moveSound = "ButtonMove";  // when the pointer comes over from normal
    std::string downSound = "ButtonDown";  // when pressed

protected:
    // (name, event) to the global message queue, when messages are on.
    void Post(const std::string& event) const;
    // Plays a sound id once (MM::Manager::PlaySample); an empty id plays nothing.
    virtual void PlaySound(const std::string& id);
    // Forgets a press (pressed and held cleared), for subclasses that judge
    // the release themselves.
    void ForgetPress() { pressed = held = false; }

    std::string name;
    int x, y;  // centre or corner, as the subclass says

private:
    bool moveSoundPlayed = false;  // during the current hover
    bool pressed = false;          // went down on this button, not released yet
    bool held = false;             // pressed and the pointer is over the button
    bool canBeInactive;
    FPoint offset;  // added to the position for drawing and hit tests
    int state = kNormal;
    int keyCode;  // 13 Enter, 27 Escape; -1 none
    bool changedThisFrame = false;
    bool sendMessages = true;
};
