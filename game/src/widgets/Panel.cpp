/*
 * Plays a panel's show and hide animation. Load fills two sets of curves from the element's
 * children, Update moves the time of the running set and turns appearing into shown, and Draw
 * wraps DrawContent in the values the curves have at that time. AcceptMessage switches the state,
 * which RunningSet maps to a set for Draw, GetCurrentPosition and GetTransform. Hiding has no end
 * state of its own, so the owner learns of the end from IsDisappeared. DrawAnimated and
 * GetTransform build the same transform in opposite orders of calls, so a change in one needs its
 * match in the other.
 */
#include "widgets/Panel.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "core/math/Easing.h"
#include "core/math/MathFunctions.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"

#include <algorithm>

namespace {

using Element = rapidxml::xml_node<char>;


// An attribute the data files must carry; a missing one is logged with the
// element that lacks it and reads 0.
float RequiredFloat(const Element* element, const char* attribute)
{
    if (Xml::HasAttribute(element, attribute))
        return Xml::ReadFloat(element, attribute);
    // An element without a parent is logged with an empty parent name.
    const Element* parent = element->parent();
    Core::LogError(std::string("Panel element \"") + (parent ? parent->name() : "") + "\": \"" + element->name() +
                   "\" has no attribute \"" + attribute + "\"; 0 is used");
    return 0.0f;
}

// A sector count of 0 still counts as having keys; a negative count marks an empty spline. Code
// that evaluates a spline or uses its description asks this first.
bool HasKeys(const SplinePath<float>& spline)
{
    return spline.getSectors() >= 0;
}

bool HasKeys(const SplinePath<FPoint>& spline)
{
    return spline.getSectors() >= 0;
}

template <class T>
void Finish(SplinePath<T>& spline)
{
    // The gradient needs the complete list of keys, so this runs after the last addKey and leaves
    // an empty spline alone.
    if (HasKeys(spline))
        spline.CalculateGradient(false);
}

// The curve element of the name: its description, and each of its "point"
// children handed to addPoint in document order.
template <class AddPoint>
std::shared_ptr<Panel::SplineDescription> ReadCurve(const Element* panel, const std::string& elementName,
                                                    AddPoint addPoint)
{
    const Element* curve = panel->first_node(elementName.c_str());
    // Null means the curve is absent. A curve element without points still returns a description,
    // so a description can exist while its spline has no keys.
    if (!curve)
        return nullptr;
    auto description = std::make_shared<Panel::SplineDescription>();
    description->Load(curve);
    for (const Element* point = curve->first_node("point"); point; point = point->next_sibling("point"))
        addPoint(point);
    return description;
}

// Every present description of a set, in the order position, angle, size, alpha.
template <class Visit>
void ForEachDescription(const Panel::SplineSet& set, Visit visit)
{
    for (const auto* description : {&set.positionDescription, &set.angleDescription, &set.sizeDescription,
                                    &set.alphaDescription})
        if (*description)
            visit(**description);
}

// Whether every present description of a set passes the test; a curve
// without keys counts as passing when keylessPasses is set.
template <class Test>
bool AllDescriptions(const Panel::SplineSet& set, bool keylessPasses, Test test)
{
    // sizeX stands for both size splines, because ReadSplines adds their keys in pairs.
    const std::pair<const std::shared_ptr<Panel::SplineDescription>*, bool> curves[] = {
        {&set.positionDescription, HasKeys(set.position)},
        {&set.angleDescription, HasKeys(set.angle)},
        {&set.sizeDescription, HasKeys(set.sizeX)},
        {&set.alphaDescription, HasKeys(set.alpha)},
    };
    for (const auto& [description, hasKeys] : curves) {
        // Absent curves are passed over, so a set without descriptions passes as a whole.
        if (!*description || (keylessPasses && !hasKeys))
            continue;
        if (!test(**description))
            return false;
    }
    return true;
}

}  // namespace

void Panel::SplineDescription::Load(const Element* element)
{
    duration = RequiredFloat(element, "duration");
    time = 0.0f;
    shiftX = Xml::ReadFloatOr(element, "shiftX", 0.0f);
    shiftY = Xml::ReadFloatOr(element, "shiftY", 0.0f);
    useEasing = Xml::ReadBoolOr(element, "useEasing", false);
    delay = Xml::ReadFloatOr(element, "delay", 0.0f);
    easeA = easeB = 0.0f;
    if (useEasing) {
        easeA = std::clamp(RequiredFloat(element, "easeA"), 0.0f, 1.0f);
        easeB = std::clamp(RequiredFloat(element, "easeB"), 0.0f, 1.0f);
    }
}

float Panel::SplineDescription::GetProgress() const
{
    float progress = 0.0f;
    // With duration 0.5 and delay 0.2, a time of 0.45 gives (0.45 - 0.2) / 0.5 = 0.5. The separate
    // branch keeps a duration of 0 from dividing.
    if (duration > 0.0f)
        progress = std::clamp((time - delay) / duration, 0.0f, 1.0f);
    else
        progress = time >= delay ? 1.0f : 0.0f;
    return useEasing ? ease(progress, easeA, easeB) : progress;
}

Panel::Panel(int id_) : id(id_) {}

Panel::~Panel() = default;

void Panel::Load(const Element* element)
{
    state = kAppearing;
    const bool placed = Xml::HasAttribute(element, "x") && Xml::HasAttribute(element, "y");
    position = placed ? IPoint(Xml::ReadInt(element, "x"), Xml::ReadInt(element, "y")) : IPoint(0, 0);
    if (const Element* area = element->first_node("rect")) {
        rect = IRect::FromXmlNode(area);
        // From centre to top left corner, in whole pixels: x 100 with width 40 becomes 80, and an
        // odd width of 41 also moves by 20.
        rect.x -= rect.width / 2;
        rect.y -= rect.height / 2;
    }
    // ReadSplines appends keys, so without fresh sets a second Load would add its points after
    // those of the first.
    appearance = SplineSet();
    disappearance = SplineSet();
    ReadSplines(element, "appearance", appearance);
    ReadSplines(element, "disappearance", disappearance);
}

void Panel::ReadSplines(const Element* element, const std::string& prefix, SplineSet& set)
{
    set.positionDescription =
        ReadCurve(element, prefix + "PosSpline", [&](const Element* point) { set.position.addKey(FPoint(point)); });
    Finish(set.position);

    set.angleDescription = ReadCurve(element, prefix + "AngleSpline",
                                     [&](const Element* point) { set.angle.addKey(RequiredFloat(point, "angle")); });
    Finish(set.angle);

    set.sizeDescription = ReadCurve(element, prefix + "SizeSpline", [&](const Element* point) {
        // One "size" scales both axes alike; otherwise the point must give "sizeX" and "sizeY".
        // Both branches add one key to both splines, which keeps them in step.
        if (Xml::HasAttribute(point, "size")) {
            const float size = Xml::ReadFloat(point, "size");
            set.sizeX.addKey(size);
            set.sizeY.addKey(size);
        } else {
            set.sizeX.addKey(RequiredFloat(point, "sizeX"));
            set.sizeY.addKey(RequiredFloat(point, "sizeY"));
        }
    });
    Finish(set.sizeX);
    Finish(set.sizeY);

    set.alphaDescription = ReadCurve(element, prefix + "AlphaSpline", [&](const Element* point) {
        set.alpha.addKey(std::clamp(RequiredFloat(point, "alpha"), 0.0f, 1.0f));
    });
    Finish(set.alpha);
}

void Panel::Update(float dt)
{
    switch (state) {
    case kAppearing:
        ForEachDescription(appearance, [dt](SplineDescription& d) { d.time += dt; });
        // The longest described curve decides, even one without keys, so a description alone can
        // hold the panel in this state. With no description the panel is shown after the first
        // Update.
        if (AllDescriptions(appearance, false, [](const SplineDescription& d) { return d.duration < d.time; }))
            state = kShown;
        break;
    case kDisappearing:
        ForEachDescription(disappearance, [dt](SplineDescription& d) { d.time += dt; });
        break;
    case kGoingBack:
        // The appearance runs backwards from the time it had reached: stopped at 0.3 s, it needs
        // about 0.3 s to return. Times may fall below 0, where GetProgress clamps to the start.
        ForEachDescription(appearance, [dt](SplineDescription& d) { d.time -= dt; });
        break;
    default:
        break;
    }
}

void Panel::StartAppearance()
{
    state = kAppearing;
    if (!appearSound.empty())
        PlaySound(appearSound);
    ForEachDescription(appearance, [](SplineDescription& d) { d.time = 0.0f; });
}

void Panel::AcceptMessage(const Message& message)
{
    const bool set = message.is("Set_STATE_APPEARANCE");
    if (set || message.is("Reset_STATE_APPEARANCE")) {
        // "Set" leaves a panel alone that is appearing or shown, while "Reset" replays the
        // appearance of a shown one. In both hiding states either message starts the appearance
        // again from time 0 instead of resuming it.
        if (state == kAppearing || (set && state == kShown))
            return;
        StartAppearance();
    } else if (message.is("Set_STATE_DISAPPEARANCE")) {
        if (state == kShown) {
            state = kDisappearing;
            if (!disappearSound.empty())
                PlaySound(disappearSound);
            ForEachDescription(disappearance, [](SplineDescription& d) { d.time = 0.0f; });
        } else if (state == kAppearing) {
            // The times are kept, so the panel retraces its way from where it is instead of
            // jumping to the start of the disappearance. The disappearance sound is not played
            // here.
            state = kGoingBack;
        }
    } else if (message.is("Set_DISAPPEARED")) {
        // With the appearance times at 0 in this state, IsDisappeared answers true at once,
        // without waiting for an Update.
        state = kGoingBack;
        ForEachDescription(appearance, [](SplineDescription& d) { d.time = 0.0f; });
        ForEachDescription(disappearance, [](SplineDescription& d) { d.time = 0.0f; });
    }
}

bool Panel::IsDisappeared()
{
    // Curves without keys move nothing and are not waited for, unlike in Update's test for the end
    // of the appearance.
    if (state == kDisappearing)
        return AllDescriptions(disappearance, true, [](const SplineDescription& d) { return d.duration < d.time; });
    if (state == kGoingBack)
        return AllDescriptions(appearance, true, [](const SplineDescription& d) { return d.time < 0.001f; });
    return false;
}

const Panel::SplineSet* Panel::RunningSet() const
{
    if (state == kAppearing || state == kGoingBack)
        return &appearance;
    if (state == kDisappearing)
        return &disappearance;
    return nullptr;
}

void Panel::Draw(const IPoint& offset, float factor)
{
    // Once shown, no curve applies. An appearance that does not end at offset 0, angle 0, size 1
    // and alpha 1 therefore makes the content jump at the change of state.
    if (const SplineSet* set = RunningSet())
        DrawAnimated(*set, offset, factor);
    else
        DrawContent(offset, factor);
}

// The device's operations compose so that the last one issued acts first on
// the content: scaled about the size pivot, turned about the angle pivot,
// then moved by the position value.
void Panel::DrawAnimated(const SplineSet& set, const IPoint& offset, float factor)
{
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    if (HasKeys(set.position)) {
        // Keys come in through ReadCurve, which returns a description for a curve it found, so a
        // spline with keys has one to dereference here and below.
        const FPoint shift = set.position.getGlobalFrame(set.positionDescription->GetProgress());
        device.Translate(math::Vector3(shift.x, shift.y, 0.0f));
    }
    if (HasKeys(set.angle)) {
        const SplineDescription& d = *set.angleDescription;
        device.Translate(math::Vector3(-d.shiftX, -d.shiftY, 0.0f));
        device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), set.angle.getGlobalFrame(d.GetProgress()));
        device.Translate(math::Vector3(d.shiftX, d.shiftY, 0.0f));
    }
    if (HasKeys(set.sizeX)) {
        const SplineDescription& d = *set.sizeDescription;
        const float progress = d.GetProgress();
        const float sx = set.sizeX.getGlobalFrame(progress), sy = set.sizeY.getGlobalFrame(progress);
        // A zero scale while coming into view or going back means there is nothing to see, so
        // DrawContent is skipped. The matrix must still be popped; alpha has not been pushed yet.
        if ((state == kAppearing || state == kGoingBack) && (sx == 0.0f || sy == 0.0f)) {
            device.PopMatrix();
            return;
        }
        device.Translate(math::Vector3(-d.shiftX, -d.shiftY, 0.0f));
        device.Scale(sx, sy, 1.0f);
        device.Translate(math::Vector3(d.shiftX, d.shiftY, 0.0f));
    }
    if (HasKeys(set.alpha)) {
        Render::PushAlpha(std::clamp(set.alpha.getGlobalFrame(set.alphaDescription->GetProgress()), 0.0f, 1.0f));
        DrawContent(offset, factor);
        Render::PopAlpha();
    } else {
        DrawContent(offset, factor);
    }
    device.PopMatrix();
}

FPoint Panel::GetCurrentPosition()
{
    const SplineSet* set = RunningSet();
    if (!set || !HasKeys(set->position))
        return FPoint();
    return set->position.getGlobalFrame(set->positionDescription->GetProgress());
}

// The same factors as Draw, for row vectors: size, then angle (taken as
// degrees, as Draw takes it), then position.
math::Matrix4 Panel::GetTransform() const
{
    math::Matrix4 transform;
    transform.SetIdentity();
    const SplineSet* set = RunningSet();
    if (!set)
        return transform;
    // Moves the pivot to the origin, applies the factor and moves back. With shiftX -100 and a
    // scale of 2, x = 110 becomes 10, then 20, then 120, while x = 100 stays put.
    auto aboutPivot = [&](const SplineDescription& d, const math::Matrix4& factor) {
        transform *= math::Matrix4::Translation(d.shiftX, d.shiftY, 0.0f);
        transform *= factor;
        transform *= math::Matrix4::Translation(-d.shiftX, -d.shiftY, 0.0f);
    };
    if (HasKeys(set->sizeX)) {
        const float progress = set->sizeDescription->GetProgress();
        aboutPivot(*set->sizeDescription, math::Matrix4::Scaling(set->sizeX.getGlobalFrame(progress),
                                                                 set->sizeY.getGlobalFrame(progress), 1.0f));
    }
    if (HasKeys(set->angle)) {
        const float degrees = set->angle.getGlobalFrame(set->angleDescription->GetProgress());
        // RotationZ takes radians, so 90 degrees go in as about 1.571.
        aboutPivot(*set->angleDescription, math::Matrix4::RotationZ(degrees * math::kPi / 180.0f));
    }
    if (HasKeys(set->position)) {
        const FPoint shift = set->position.getGlobalFrame(set->positionDescription->GetProgress());
        transform *= math::Matrix4::Translation(shift.x, shift.y, 0.0f);
    }
    return transform;
}

FPoint Panel::TransformPoint(const FPoint& p) const
{
    const math::Vector3 moved = math::Vector3(p.x, p.y, 0.0f).Transform(GetTransform());
    return FPoint(moved.x, moved.y);
}

void Panel::PlaySound(const std::string& id)
{
    MM::manager.PlaySample(id, false);
}

// From here on are the defaults for subclasses to override: the base draws nothing, and its
// MouseDown and HitTest answer false.
void Panel::DrawContent(const IPoint&, float) {}

bool Panel::MouseDown(const IPoint&)
{
    return false;
}

void Panel::MouseMove(const IPoint&) {}

void Panel::MouseUp(const IPoint&) {}

void Panel::OnIdle() {}

bool Panel::HitTest(const IPoint&)
{
    return false;
}

void Panel::MouseWheel(int) {}

void Panel::UpdateContent(float) {}

int Panel::GetCursorState(const IPoint&)
{
    return 0;
}
