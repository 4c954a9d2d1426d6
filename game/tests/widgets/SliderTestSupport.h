#pragma once

#include "fixtures/WidgetPictures.h"

#include "core/math/IPoint.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "fixtures/RenderTestSupport.h"
#include "gui/InputSystemImpl.h"

#include <cstdint>
#include <string>

namespace WidgetTest {

// A picture of one colour, transparent in its leftmost `clear` columns.
inline std::string Plain(int width, int height, std::uint32_t colour, int clear = 0)
{
    return Picture(width, height, [colour, clear](int x, int) -> std::uint32_t { return x < clear ? 0u : colour; });
}

// The four state pictures base + "Up", "Over", "Down", "Inactive" of a
// button, one colour each, width x height.
inline void DeclareButtonPictures(const std::string& base, int width, int height)
{
    const std::uint32_t colours[] = {0xFFC03030, 0xFF30C030, 0xFF3030C0, 0xFF808080};
    const char* states[] = {"Up", "Over", "Down", "Inactive"};
    for (int i = 0; i < 4; ++i)
        DeclareTexture(base + states[i], Plain(width, height, colours[i]));
}

// Drawing, the pointer and the message queue for the slider and list tests:
// the pointer is placed in logical points (y up) and the left button is
// pressed and released on the process-wide input system.
class PointerTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        Core::inputSystem.OnLeftButtonUp();
        Core::messageManager.ClearAll();
    }
    void TearDown() override
    {
        Core::messageManager.ClearAll();
        Core::inputSystem.OnLeftButtonUp();
        RenderTest::DeviceTest::TearDown();
    }
    // The window reports y from the top of its client area.
    static void Pointer(const IPoint& p) { Core::inputSystem.OnMouseMove(p.x, 767 - p.y); }
    static void ButtonDown() { Core::inputSystem.OnLeftButtonDown(); }
    static void ButtonUp() { Core::inputSystem.OnLeftButtonUp(); }
    // Hands every message waiting in the global queue to the receiver.
    template <class Receiver>
    static void Deliver(Receiver& receiver)
    {
        Message message;
        while (Core::messageManager.TakeMessage(message))
            receiver.AcceptMessage(message);
    }
};

}  // namespace WidgetTest
