/*
 * Converts window input into calls on the screen. Mouse moves are mapped from the fitted picture's
 * rectangle to logical coordinates and stored, and button events reuse that stored position. Event
 * handlers other than the wheel first ask the paused query, which all instances share.
 */
#include "gui/InputSystemImpl.h"

#include "core/math/FRect.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "gui/ScreenImpl.h"
#include "platform/EventTranslation.h"
#include "render/RenderDeviceInterface.h"

namespace Core {

InputSystemImpl inputSystem(Core::screen);

namespace {

std::function<bool()>& PausedQuery()
{
    // A function-local static is built on first use, so a query can be installed whatever the
    // order of static initialisation.
    static std::function<bool()> query;
    return query;
}

bool Paused()
{
    const std::function<bool()>& query = PausedQuery();
    return query && query();
}

}  // namespace

void InputSystemImpl::SetPausedQuery(std::function<bool()> query)
{
    PausedQuery() = std::move(query);
}

InputSystemImpl::InputSystemImpl(ScreenImpl& target) : screen(target) {}

bool InputSystemImpl::IsKeyDown(int virtualKey) const
{
    return Platform::IsVirtualKeyDown(virtualKey);
}

bool InputSystemImpl::IsShiftDown() const
{
    return IsKeyDown(Platform::VK_SHIFT);
}

bool InputSystemImpl::IsControlDown() const
{
    return IsKeyDown(Platform::VK_CONTROL);
}

void InputSystemImpl::OnMouseMove(int x, int y)
{
    if (Paused())
        return;
    FRect fitted = Render::device->GetFittedScreenRect();
    int x1 = x - static_cast<int>(fitted.xStart);
    // Window y grows downwards and logical y upwards, hence the flip; the -1 makes the bottom row
    // 0. With a fitted rectangle of 800 x 600 from (100, 0) and a logical size of 1024 x 768,
    // window point (500, 599) gives x1 = 400 and y1 = 0, and so (512, 0).
    int y1 = static_cast<int>((fitted.yEnd - fitted.yStart - 1.0f) - (static_cast<float>(y) - fitted.yStart));
    float width = fitted.xEnd - fitted.xStart;
    float height = fitted.yEnd - fitted.yStart;
    // An empty rectangle would divide by zero; the last position is kept and still sent.
    if (width > 0.0f && height > 0.0f) {
        mouseX = static_cast<int>(static_cast<float>(Render::device->GetWidth() * x1) / width);
        mouseY = static_cast<int>(static_cast<float>(Render::device->GetHeight() * y1) / height);
    }
    screen.MouseMove(GetMousePos());
}

// A press or release that does not change the button's state is dropped.
void InputSystemImpl::SetButton(bool& down, bool pressed)
{
    if (Paused() || down == pressed)
        return;
    down = pressed;
    if (pressed)
        screen.MouseDown(GetMousePos());
    else
        screen.MouseUp(GetMousePos());
}

void InputSystemImpl::OnLeftButtonDown()
{
    SetButton(leftDown, true);
}

void InputSystemImpl::OnLeftButtonUp()
{
    SetButton(leftDown, false);
}

void InputSystemImpl::OnRightButtonDown()
{
    SetButton(rightDown, true);
}

void InputSystemImpl::OnRightButtonUp()
{
    SetButton(rightDown, false);
}

void InputSystemImpl::OnDoubleClick()
{
    if (Paused())
        return;
    screen.MouseDoubleClick(GetMousePos());
}

void InputSystemImpl::OnWheel(int delta)
{
    // Partial turns add up across calls: with a kWheelDelta of 120, three deltas of 50 give one
    // notch and leave 30.
    wheelRemainder += delta;
    while (wheelRemainder >= Platform::kWheelDelta) {
        screen.MouseWheel(1);
        wheelRemainder -= Platform::kWheelDelta;
    }
    while (wheelRemainder <= -Platform::kWheelDelta) {
        screen.MouseWheel(-1);
        wheelRemainder += Platform::kWheelDelta;
    }
}

void InputSystemImpl::OnKey(int code)
{
    if (Paused())
        return;
    screen.KeyPress(code);
    // Typed characters are positive, so the key-down of the same key, a negative code, queues no
    // second message.
    if (code == 27)
        messageManager.putMessage(Message("Escape"));
    if (code == 13)
        messageManager.putMessage(Message("Enter"));
}

}  // namespace Core
