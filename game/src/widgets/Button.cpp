/*
 * Turns pointer moves, presses, releases and one key into state changes, messages and sounds. The
 * mouse handlers, Reset, Disable and Enable all change the state through the virtual SetState,
 * which posts "over" and "not_over"; clicks and presses are posted by the handlers themselves. The
 * flag pressed outlives leaving the button, so dragging back onto it shows it down again. A
 * release must reach MouseUp before an Update that finds the mouse button up, since that Update
 * clears pressed and the click would be lost.
 */
#include "widgets/Button.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "gui/InputSystemImpl.h"

Button::Button(const std::string& name_, int x_, int y_, bool canBeInactive_, int keyCode_)
    : name(name_), x(x_), y(y_), canBeInactive(canBeInactive_), keyCode(keyCode_)
{
}

Button::~Button() = default;

void Button::Post(const std::string& event) const
{
    if (sendMessages)
        Core::messageManager.putMessage(Message(name, event));
}

void Button::PlaySound(const std::string& id)
{
    if (!id.empty())
        MM::manager.PlaySample(id, false);
}

bool Button::SetState(int newState)
{
    // The exceptions let a move onto the button and a press on it both take effect within one
    // frame.
    if (changedThisFrame && !(state == kOver && (newState == kDown || newState == kInactive)))
        return false;
    // Set even when the state stays the same, so asking for the current state also uses up the
    // frame's change.
    changedThisFrame = true;
    if (newState == state)
        return false;
    // Over and down both count as hovered: going between them posts nothing, and "not_over" is
    // posted only on leaving the pair.
    const bool wasHovered = state == kOver || state == kDown;
    switch (newState) {
    case kNormal:
        // pressed is kept on purpose here: MouseMove needs it when the pointer comes back with the
        // button still down.
        held = false;
        if (wasHovered)
            Post("not_over");
        break;
    case kOver:
        pressed = held = false;
        if (state != kDown)
            Post("over");
        break;
    case kDown:
        pressed = held = true;
        // Reached from normal by dragging back or by a press without a move before it, so the
        // hover has to be announced first.
        if (state != kOver)
            Post("over");
        break;
    case kInactive:
        pressed = held = false;
        if (wasHovered)
            Post("not_over");
        break;
    default:
        break;
    }
    state = newState;
    return true;
}

void Button::UpdateWithOffset(float dt, FPoint newOffset)
{
    offset = newOffset;
    Update(dt);
}

void Button::Update(float)
{
    changedThisFrame = false;
    if (!Core::inputSystem.IsLeftButtonDown())
        pressed = false;
}

void Button::MouseMove(const IPoint& point)
{
    if (state == kInactive)
        return;
    const bool over = HitTest(point);
    if (over && pressed) {
        SetState(kDown);
    } else if (over) {
        // The flag keeps the sound to one per hover: if SetState refuses the change, the state is
        // still normal at the next move and the sound would repeat.
        if (state == kNormal && !moveSound.empty() && !moveSoundPlayed) {
            moveSoundPlayed = true;
            PlaySound(moveSound);
        }
        SetState(kOver);
    } else {
        moveSoundPlayed = false;
        SetState(kNormal);
    }
    held = over && pressed;
}

bool Button::MouseDown(const IPoint& point)
{
    // Tested before the inactive check, as an inactive button still reports presses that hit it.
    const bool over = HitTest(point);
    if (state == kInactive) {
        if (over)
            Post("inactive_down");
        return false;
    }
    if (!over)
        return false;
    SetState(kDown);
    Post("down");
    PlaySound(downSound);
    return true;
}

bool Button::MouseUp(const IPoint& point)
{
    if (state == kInactive)
        return false;
    bool clicked = false;
    // A click needs both the press and the release on the button; a release elsewhere only clears
    // the flags below.
    if (pressed && HitTest(point)) {
        SetState(kOver);
        if (sendMessages) {
            Post("press");
            Post("up");
            clicked = true;
        }
    }
    pressed = held = false;
    return clicked;
}

void Button::AcceptMessage(const Message& message)
{
    if (!message.is(name, "SetShift"))
        return;
    VariableSet variables = message.getVariables();
    try {
        // When the kind is wrong the call throws before the assignment, so the old offset stays.
        offset = variables.getFPoint("shift");
    } catch (const VariableSet::KindMismatch&) {
        Core::LogError("Button \"" + name + "\": \"SetShift\" carries \"shift\" of another kind than a float point");
    }
}

void Button::KeyPress(int code)
{
    if (code != keyCode)
        return;
    Post("press");
    Post("up");
}

void Button::Reset()
{
    if (state != kInactive)
        SetState(kNormal);
}

int Button::GetCursorState(const IPoint&)
{
    if (state == kOver)
        return 1;
    return state == kDown ? 2 : 0;
}

FPoint Button::GetPosition() const
{
    return FPoint(float(x) + offset.x, float(y) + offset.y);
}

void Button::Disable()
{
    if (state != kInactive && canBeInactive)
        SetState(kInactive);
}

void Button::Enable(const IPoint& mouse)
{
    if (state != kInactive || !canBeInactive)
        return;
    // The once-a-frame rule holds here too: in the same frame as a successful Disable, the button
    // stays inactive.
    SetState(HitTest(mouse) ? kOver : kNormal);
}

bool Button::IsUpMessage(const Message& message) const
{
    return message.is(name, "up");
}

bool Button::IsDownMessage(const Message& message) const
{
    return message.is(name, "down");
}

bool Button::IsOverMessage(const Message& message) const
{
    return message.is(name, "over");
}

bool Button::IsNotOverMessage(const Message& message) const
{
    return message.is(name, "not_over");
}
