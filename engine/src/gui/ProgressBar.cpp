/*
 * Keeps a target fraction and a shown fraction, moves the second towards the first in Update and
 * draws the fill and its end cap from the shown one. Messages change the target; with speed 0 both
 * change together and Update has nothing to do.
 */
#include "gui/ProgressBar.h"

#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "gui/WidgetTextures.h"
#include "render/DrawHelpers.h"
#include "render/Texture.h"

#include <algorithm>
#include <cstdlib>

namespace GUI {

ProgressBar::ProgressBar(const std::string& widgetName, const Xml::TiXmlElement& element)
    : Widget(widgetName, element)
{
    if (const Xml::TiXmlElement* pictures = element.FirstChildElement("texture")) {
        if (const char* id = pictures->Attribute("back"))
            back = FetchTexture(id);
        if (const char* id = pictures->Attribute("front"))
            front = FetchTexture(id);
    }
    if (!front)
        Core::LogError("ProgressBar \"" + widgetName + "\" has no \"front\" picture; it draws no bar");
    if (const Xml::TiXmlElement* scale = element.FirstChildElement("scale")) {
        from = std::atoi(Xml::TiReadStringOr(scale, "from", "0").c_str());
        to = std::atoi(Xml::TiReadStringOr(scale, "to", "0").c_str());
        // Both values are set, so the bar starts at its position without moving there.
        if (const char* percent = scale->Attribute("position"))
            shown = target = std::atoi(percent) / 100.0f;
        speed = Xml::TiReadFloatOr(scale, "speed", speed);
    }
}

Widget* ProgressBar::Create(const Xml::TiXmlElement& element)
{
    return new ProgressBar(Xml::TiReadString(&element, "name"), element);
}

void ProgressBar::AcceptMessage(const Message& message)
{
    if (!message.is("SetProgress"))
        return;
    shown = target;  // a running change is completed first
    // Only the upper end is limited here; Draw clamps a negative value to 0.
    target = std::min(std::atoi(message.getData().c_str()) / 100.0f, 1.0f);
    if (speed == 0.0f)
        shown = target;
}

void ProgressBar::Update(float dt)
{
    if (speed == 0.0f || shown == target)
        return;
    // The speed is in fractions of the bar: 0.5 with a step of 0.1 s moves it by 0.05. The limits
    // below make it land exactly on the target, which the equality test above relies on.
    const float stepSize = speed * dt;
    if (shown < target)
        shown = std::min(shown + stepSize, target);
    else
        shown = std::max(shown - stepSize, target);
}

void ProgressBar::Draw()
{
    if (back) {
        back->Bind(0, 0);
        back->Draw(position);
    }
    if (!front || front->imageWidth <= 0)
        return;
    const float f = std::clamp(shown, 0.0f, 1.0f);
    const float W = static_cast<float>(front->imageWidth);
    const FPoint at(static_cast<float>(position.x), static_cast<float>(position.y));
    // With from 10, to 110, a width of 120 and f = 0.5, the fill takes (50 + 10) / 120, half the
    // picture.
    Render::DrawProgressTexture(*front, at, ((to - from) * f + from) / W, 2.0f);
    // The bar's end cap follows the fill edge.
    const int shift = static_cast<int>((to - from) * (1.0f - f));
    // In the same example the cap is the last 10 columns, moved left by 50, so it starts at column
    // 60, where the fill ends.
    Render::DrawProgressTextureFromRight(*front, FPoint(at.x - shift, at.y), (W - to) / W, 2.0f);
}

}  // namespace GUI
