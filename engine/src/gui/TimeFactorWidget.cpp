/*
 * Changes the game speed on Ctrl and the wheel and shows the new factor as text. Each change
 * restarts a cycle that Update moves from Shown through Fading to Hidden, and Draw picks the
 * text's opacity from that state and its timer.
 */
#include "gui/TimeFactorWidget.h"

#include "core/time/Timer.h"
#include "core/xml/XmlReaders.h"
#include "gui/InputSystemImpl.h"
#include "render/DrawHelpers.h"

namespace GUI {

TimeFactorWidget::TimeFactorWidget(const std::string& widgetName, const Xml::TiXmlElement& element)
    : Widget(widgetName)
{
    if (const Xml::TiXmlElement* place = element.FirstChildElement("position"))
        textPosition = IPoint(Xml::TiReadIntOr(place, "x", 0), Xml::TiReadIntOr(place, "y", 0));
    if (const Xml::TiXmlElement* format = element.FirstChildElement("textFormat"))
        textFormat = Xml::TiReadStringOr(format, "value", textFormat);
}

Widget* TimeFactorWidget::Create(const Xml::TiXmlElement& element)
{
    return new TimeFactorWidget(Xml::TiReadString(&element, "name"), element);
}

bool TimeFactorWidget::MouseWheel(int notches)
{
    if (!Core::inputSystem.IsControlDown() || notches == 0)
        return false;
    if (notches < 0)
        Core::timeFactor.Slower();
    else
        Core::timeFactor.Faster();
    text = TText("Speed: " + Core::timeFactor.ToText() + " x", textFormat);
    timer = 0.0f;
    state = Shown;
    // False even after a change, so the result does not tell the caller that the speed was
    // altered.
    return false;
}

void TimeFactorWidget::Update(float dt)
{
    const float factor = Core::timeFactor.GetFactor();
    // At factor 2 a frame time of 0.032 counts as 0.016 s. A factor of 0 cannot be divided by, so
    // the frame time is then taken as it is.
    timer += factor > 0.0f ? dt / factor : dt;
    if (state == Shown && timer > showTime) {
        state = Fading;
        timer = 0.0f;
    } else if (state == Fading && timer > fadeTime) {
        state = Hidden;
        timer = 0.0f;
    }
}

void TimeFactorWidget::Draw()
{
    if (state == Hidden)
        return;
    const bool fading = state == Fading;
    // With a fadeTime of 0.1 and the timer at 0.025 the text is drawn at 0.75.
    if (fading)
        Render::PushAlpha(fadeTime > 0.0f ? 1.0f - timer / fadeTime : 0.0f);
    text.Draw(static_cast<float>(textPosition.x), static_cast<float>(textPosition.y));
    if (fading)
        Render::PopAlpha();
}

}  // namespace GUI
