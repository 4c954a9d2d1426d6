/*
 * Keeps a list of rectangles with labels and actions that serves both drawing and hit testing. The
 * owner feeds it pointer moves, presses and frame times: a press sets a button's light and runs
 * its action, Update burns the light down, and Draw picks the fill from the light and the last
 * pointer place.
 */
#include "TextButtons.h"

#include "core/math/Color.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/text/Font.h"

#include <algorithm>
#include <utility>

namespace {

constexpr float kPressLight = 0.3f;  // seconds
constexpr float kLabelScale = 0.8f;

}  // namespace

void TextButtons::Add(const std::string& label, const IRect& area, std::function<void()> action)
{
    buttons.push_back(Button{label, area, std::move(action), 0.0f});
}

void TextButtons::AddColumn(const IPoint& topLeft, const IPoint& size, int gap,
                            const std::vector<std::pair<std::string, std::function<void()>>>& column)
{
    int top = topLeft.y;
    for (const auto& [label, action] : column) {
        // y grows upwards, so the area starts one height below the top: from y 700 with height 40
        // and gap 10 the buttons lie at 660, 610 and so on.
        Add(label, IRect(topLeft.x, top - size.y, size.x, size.y), action);
        top -= size.y + gap;
    }
}

void TextButtons::Update(float dt)
{
    for (Button& button : buttons)
        button.lit = std::max(0.0f, button.lit - dt);
}

void TextButtons::Draw() const
{
    Render::device->SetTexturing(false);
    for (const Button& button : buttons) {
        const bool over = button.area.Contains(pointer);
        // The press light wins over the hover colour.
        const Color fill = button.lit > 0.0f ? Color::FromRGB(230, 190, 60)
                           : over            ? Color::FromRGB(70, 110, 150)
                                             : Color::FromRGB(30, 55, 85);
        Render::PushColor(Color::FromRGB(200, 220, 235));
        Render::DrawRect(button.area);
        Render::PopColor();
        Render::PushColor(fill);
        // Inset by one unit, which leaves the pale rectangle beneath as a border.
        Render::DrawRect(IRect(button.area.x + 1, button.area.y + 1, button.area.width - 2, button.area.height - 2));
        Render::PopColor();
    }
    Render::device->SetTexturing(true);
    Render::BindFont("default");
    for (const Button& button : buttons)
        Render::PrintString(button.area.x + button.area.width / 2, button.area.y + button.area.height / 2,
                            button.label, kLabelScale, Render::AlignCenter, true);
}

bool TextButtons::MouseDown(const IPoint& point)
{
    // Where areas overlap, the button added first takes the press; one without an action still
    // takes it.
    for (Button& button : buttons)
        if (button.area.Contains(point)) {
            button.lit = kPressLight;
            if (button.action)
                button.action();
            return true;
        }
    return false;
}

IPoint TextButtons::CentreOf(const std::string& label) const
{
    for (const Button& button : buttons)
        if (button.label == label)
            return IPoint(button.area.x + button.area.width / 2, button.area.y + button.area.height / 2);
    return IPoint(-1, -1);
}
