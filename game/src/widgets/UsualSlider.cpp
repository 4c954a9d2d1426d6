#include "widgets/UsualSlider.h"

#include "core/math/MathFunctions.h"
#include "core/xml/XmlReaders.h"
#include "gui/WidgetTextures.h"
#include "render/Texture.h"
#include "widgets/UsualButton.h"

#include <algorithm>

UsualSlider::UsualSlider(const rapidxml::xml_node<char>* element)
    : name(Xml::ReadString(element, "name")), track(GUI::FetchTexture(Xml::ReadString(element, "bottomTextureId"))),
      position(element), leftShift(Xml::ReadFloat(element, "leftShift")),
      rightShift(Xml::ReadFloat(element, "rightShift")),
      value(Xml::ReadFloat(element, "value"), Xml::ReadFloat(element, "easeDuration"),
            Xml::ReadFloat(element, "easeA"), Xml::ReadFloat(element, "easeB"),
            Xml::ReadBool(element, "assuredDuration"))
{
    const int trackHeight = track ? track->GetImageRect().height : 0;
    const IPoint knobPosition(math::Round(position.x + leftShift),
                              Xml::ReadInt(element, "buttonShiftY") + trackHeight / 2 + static_cast<int>(position.y));
    knob = std::make_shared<UsualButton>(name + "Button", knobPosition, 3.0f,
                                         Xml::ReadString(element, "buttonTextureIdBase"), false, -1);
}

UsualSlider::~UsualSlider() = default;

float UsualSlider::GetTravel() const
{
    const float width = track ? static_cast<float>(track->GetImageRect().width) : 0.0f;
    return width - leftShift - rightShift;
}

void UsualSlider::SetOffset(const FPoint& value_)
{
    offset = value_;
    const float t = GetValue();
    const float travel = std::max(0.0f, GetTravel());
    const float k = t <= 0.0f ? 0.0f : (t >= 1.0f ? travel : t * travel);
    knob->SetOffset(FPoint(offset.x + k, offset.y));
}

// No travel leaves nothing to map a value onto: it reads 0.
float UsualSlider::GetValue() const
{
    if (GetTravel() <= 0.0f)
        return 0.0f;
    return std::clamp(value.GetValue(), 0.0f, 1.0f);
}

void UsualSlider::SetValue(float v)
{
    value.SetTarget(std::clamp(v, 0.0f, 1.0f));
}

void UsualSlider::SetValueNow(float v)
{
    value.SetValue(std::clamp(v, 0.0f, 1.0f));
    SetOffset(offset);
}

bool UsualSlider::IsDragging() const
{
    return knob->IsPressed();
}

void UsualSlider::Update(float dt)
{
    knob->Update(dt);
    SetOffset(offset);
    value.Update(dt);
}

void UsualSlider::Draw()
{
    if (track)
        track->DrawF(position + offset);
    knob->Draw();
}

void UsualSlider::AcceptMessage(const Message& message)
{
    knob->AcceptMessage(message);
}

bool UsualSlider::TrackOpaqueAt(const IPoint& point) const
{
    if (!track)
        return false;
    const IPoint corner = (position + offset).ToIPoint();
    return !track->IsPixelTransparent(point.x - corner.x, point.y - corner.y);
}

bool UsualSlider::ContainsPoint(const IPoint& point)
{
    return knob->HitTest(point) || TrackOpaqueAt(point);
}

int UsualSlider::GetCursorState(const IPoint& point)
{
    return std::max(knob->GetCursorState(point), TrackOpaqueAt(point) ? 1 : 0);
}

bool UsualSlider::MouseDown(const IPoint& point)
{
    if (Blocked())
        return false;
    if (knob->MouseDown(point))
        return true;
    if (!TrackOpaqueAt(point))
        return false;
    // The knob jumps under the click and the drag goes on from there. No
    // travel: the value stays at 0 instead of dividing by it.
    const float travel = GetTravel();
    const float clicked = travel > 0.0f ? (float(point.x) - position.x - offset.x - leftShift) / travel : 0.0f;
    value.SetValue(std::clamp(clicked, 0.0f, 1.0f));
    SetOffset(offset);
    // The knob has just come under the point: a fresh frame for it, so that
    // a hover change earlier in this frame does not hold its press back.
    knob->Update(0.0f);
    knob->MouseDown(point);
    return true;
}

void UsualSlider::MouseMove(const IPoint& point)
{
    knob->MouseMove(point);
    if (!Blocked() && knob->IsPressed()) {
        // Not clamped: past an end the knob waits until the mouse comes back
        // to where the value re-enters [0, 1].
        const float travel = GetTravel();
        if (travel > 0.0f)
            value.SetValue(value.GetValue() + float(point.x - lastMousePoint.x) / travel);
        else
            value.SetValue(0.0f);
        SetOffset(offset);
    }
    lastMousePoint = point;
}

void UsualSlider::MouseUp(const IPoint& point)
{
    if (Blocked())
        return;
    if (knob->IsPressed())
        value.SetValue(GetValue());
    knob->MouseUp(point);
}
