/*
 * A slider whose value is held by its bar, as the target progress; the knob's place is derived
 * from it. A press on the knob starts a drag that Update carries on by reading the mouse, while a
 * click on the bar sets the value at once. Either way the knob moves at the next Update, so that
 * should run before Draw.
 */
#include "widgets/HandSlider.h"

#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "gui/InputSystemImpl.h"
#include "widgets/ProgressBarEx.h"
#include "widgets/UsualButton.h"

#include <algorithm>

namespace {

using Element = rapidxml::xml_node<char>;

// Logs a missing child and returns null, which the caller has to handle. The name is built with
// its size because rapidxml strings need not end in a zero.
const Element* Child(const Element* element, const char* name)
{
    const Element* child = element ? element->first_node(name) : nullptr;
    if (!child)
        Core::LogError(std::string("HandSlider: no \"") + name + "\" element in \"" +
                       (element ? std::string(element->name(), element->name_size()) : std::string()) + "\"");
    return child;
}

}  // namespace

HandSlider::HandSlider(const Element* element, float progress)
    : name(element ? std::string(element->name(), element->name_size()) : std::string())
{
    bar = std::make_shared<ProgressBarEx>(Child(element, "progressBar"), progress, false, 0.2f, 0.8f, 0.3f);
    const Element* knobNode = Child(element, "slider");
    knob = std::make_shared<UsualButton>(name + "Button", IPoint(0, 0), 3.0f,
                                         knobNode ? Xml::ReadString(knobNode, "textureBase") : std::string(), false,
                                         -1);
    knobOffset = knobNode ? FPoint(knobNode) : FPoint();
    // The bar must exist by now: the knob starts at the end of its fill.
    const FPoint fillStart = bar->GetFillStart();
    knobPosition = FPoint(fillStart.x + bar->GetFillWidth() * bar->GetTargetProgress(), fillStart.y);
}

HandSlider::~HandSlider() = default;

void HandSlider::Update(float dt)
{
    knob->Update(dt);
    const float x0 = bar->GetFillStart().x;
    const float x1 = x0 + bar->GetFillWidth();
    // The mouse is read every frame, so the drag goes on when the pointer leaves the knob, until
    // the knob is no longer pressed. With a fill from 100 to 300, a mouse at 150 gives 0.25.
    if (knob->IsPressed()) {
        // A fill without width has no place to map the mouse onto: 0.
        const float mouseX = float(Core::inputSystem.GetMousePos().x);
        bar->SetProgress(x1 > x0 ? (mouseX - x0) / (x1 - x0) : 0.0f, false);
    }
    const float t = bar->GetTargetProgress();
    // Targets outside 0..1 pin the knob to an end of the fill.
    knobPosition.x = t <= 0.0f ? x0 : (t >= 1.0f ? x1 : x0 + t * (x1 - x0));
}

void HandSlider::Draw(const FPoint& offset)
{
    bar->Draw(offset, Color(), 0.0f);
    // The knob was created at (0, 0), so this sum is its whole placement and has to be set before
    // it draws.
    knob->SetOffset(offset + knobPosition + knobOffset);
    knob->Draw();
}

bool HandSlider::MouseDown(const IPoint& point)
{
    // The knob is asked first because it lies over the bar; otherwise grabbing it could also make
    // the value jump.
    if (knob->MouseDown(point))
        return true;
    const float v = bar->ValueAtPoint(point, FPoint());
    // A negative value means the click missed the bar; 0 is a valid hit at its start.
    if (v < 0.0f)
        return false;
    bar->SetProgress(v, false);
    return true;
}

void HandSlider::MouseMove(const IPoint& point)
{
    knob->MouseMove(point);
}

void HandSlider::MouseUp(const IPoint& point)
{
    knob->MouseUp(point);
}

float HandSlider::GetProgress() const
{
    return bar->GetTargetProgress();
}

void HandSlider::SetProgress(float v)
{
    bar->SetProgress(v, false);
}

FPoint HandSlider::GetPosition() const
{
    return bar->GetPosition();
}

void HandSlider::SetPosition(float x, float y)
{
    bar->SetPosition(x, y);
    // The x coordinate follows in the next Update, which works it out from the moved bar.
    knobPosition.y = y;
}

int HandSlider::GetCursorState(const IPoint& point)
{
    // The larger of the two states wins, so the knob's own state shows through over the bar's
    // plain 1.
    return std::max(bar->HitTest(point, FPoint()) ? 1 : 0, knob->GetCursorState(point));
}
