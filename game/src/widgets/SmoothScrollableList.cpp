/*
 * Turns presses, drags, the wheel, a slider and two buttons into one scroll position counted in
 * items, fractional while something moves. Wheel and button steps hand a whole index to the base's
 * ScrollTo; the slider and the strip drag write position directly, measured from the shared
 * dragStartPosition, between a Hold and a Release. The mouse handlers mostly record what began,
 * and Update, given the owner's offset, carries it on: slider first, then the strip drag, then
 * auto-repeat and button states.
 */
#include "widgets/SmoothScrollableList.h"

#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "gui/InputSystemImpl.h"
#include "render/DrawHelpers.h"
#include "widgets/PeriodicEvent.h"
#include "widgets/ScrollListParts.h"
#include "widgets/UsualButton.h"
#include "widgets/UsualSlider.h"

#include <algorithm>
#include <cmath>

namespace {

using Element = rapidxml::xml_node<char>;
using namespace ScrollListParts;

const float kRepeatPeriod = 0.2f;   // the repeat timer's own period
const float kRepeatAfter = 0.1f;    // between repeats of a held button
const float kFirstRepeat = 0.35f;   // from a press to its first repeat
const float kSpeedSample = 0.1f;    // seconds per drag speed sample
const float kStartSpeed = 100.0f;   // counts as a flick until the first sample
const float kFlickSpeed = 20.0f;    // pixels per sample: one item further
const float kSlowSpeed = 10.0f;     // pixels per sample: the nearest item
const float kFadeSpeed = 4.0f;      // controls alpha per second

}  // namespace

SmoothScrollableList::SmoothScrollableList(int itemCount_, int index, const FPoint& ownerOffset_,
                                           const Element* element)
    : SmoothScrollable(index, element), ownerOffset(ownerOffset_), name(Xml::ReadString(element, "name")),
      itemCount(itemCount_), visibleCount(Xml::ReadInt(element, "activeStatesNumber")),
      firstItemPosition(ChildPoint(element, "firstScrollingObjectPos")), shift(ChildPoint(element, "shift")),
      repeatTimer(std::make_shared<PeriodicEvent>(kRepeatPeriod))
{
    const Element* clip = element ? element->first_node("clippingRect") : nullptr;
    clippingRect = clip ? IRect::FromXmlNode(clip) : IRect();
    // AcceptMessage compares message publishers with these same strings, so both places have to
    // change together.
    scrollLeftButton = ScrollButton(name + "ScrollLeftButton", element, "scrollLeftButton");
    scrollLeftButton->Disable();
    scrollRightButton = ScrollButton(name + "ScrollRightButton", element, "scrollRightButton");
    if (const Element* sliderNode = element ? element->first_node("Slider") : nullptr) {
        slider = std::make_shared<UsualSlider>(sliderNode);
        slider->SetBlockWhileChanging(false);
    }
}

SmoothScrollableList::~SmoothScrollableList() = default;

int SmoothScrollableList::LastIndex() const
{
    return std::max(0, itemCount - visibleCount);
}

// Scrolls() also guards the division, as equal counts would divide by zero. With 10 items and 4
// visible, position 3 gives 3 / 6 = 0.5.
float SmoothScrollableList::SliderValueOf(float i) const
{
    return Scrolls() ? i / float(itemCount - visibleCount) : 0.0f;
}

bool SmoothScrollableList::ScrollTo(int index)
{
    const bool started = SmoothScrollable::ScrollTo(index);
    // One step as long as the whole glide finishes it at once. The timers and the fade of the
    // controls advance by the same amount.
    Update(duration, ownerOffset);
    UpdateSlider();
    return started;
}

void SmoothScrollableList::Update(float dt, const FPoint& ownerOffset_)
{
    ownerOffset = ownerOffset_;
    SmoothScrollable::Update(dt);
    UpdateSliderGrab(dt);
    if (dragState == kArmed)
        BeginDragIfMoved();
    if (dragState == kDragging)
        UpdateDrag(dt);
    if (Scrolls()) {
        for (UsualButton* button : {scrollLeftButton.get(), scrollRightButton.get()}) {
            button->Update(dt);
            button->SetOffset(ownerOffset);
        }
    }
    AutoRepeat(dt);
    UpdateButtonStates();
    if (hideControls)
        controlsAlpha = std::max(0.0f, controlsAlpha - kFadeSpeed * dt);
    else
        controlsAlpha = std::min(1.0f, controlsAlpha + kFadeSpeed * dt);
}

// While the slider is dragged it drives the position; let go, the strip
// settles on the nearest item.
void SmoothScrollableList::UpdateSliderGrab(float dt)
{
    if (!slider)
        return;
    slider->Update(dt);
    slider->SetOffset(ownerOffset);
    // A grab seen in the last call, or begun by MouseDown since, has ended. Position 2.6 settles
    // on 3, and the slider is moved to match.
    if (sliderGrabbed && !slider->IsDragging()) {
        const int r = static_cast<int>(position + 0.5f);
        slider->SetValue(SliderValueOf(float(r)));
        Release(std::clamp(r, 0, LastIndex()));
    }
    // Start position plus the slider's movement, not its absolute value, so taking hold of it
    // causes no jump. With 10 items and 4 visible, a grab at position 3 and value 0.5 dragged to
    // 0.75 gives 0.25 x 6 + 3 = 4.5.
    if (Scrolls() && slider->IsDragging())
        position = (slider->GetValue() - valueAtGrab) * float(itemCount - visibleCount) + dragStartPosition;
    sliderGrabbed = slider->IsDragging();
}

void SmoothScrollableList::BeginDragIfMoved()
{
    const IPoint mouse = MousePosition();
    if (std::abs(float(mouse.x - pressPoint.x)) <= dragThreshold)
        return;
    dragSpeed = kStartSpeed;
    dragState = kDragging;
    speedTimer = std::make_shared<PeriodicEvent>(kSpeedSample);
    dragStartPosition = position;
    // The anchor moves to where the threshold was passed, so the strip does not jump by those
    // first pixels.
    pressPoint = mouse;
    sampleX = mouse.x;
    movingRight = false;
    Hold();
}

void SmoothScrollableList::UpdateDrag(float dt)
{
    const IPoint mouse = MousePosition();
    // A strip without a distance between its items cannot follow the mouse.
    if (shift.x != 0.0f) {
        // With shift.x = 50 and a start at 3, 100 pixels to the right give 3 - 100 / 50 = 1.
        position = dragStartPosition - float(mouse.x - pressPoint.x) / shift.x;
        position = std::clamp(position, 0.0f, float(LastIndex()));
    }
    UpdateSlider();
    if (speedTimer->Update(dt) > 0) {
        dragSpeed = std::abs(float(sampleX - mouse.x));
        sampleX = mouse.x;
    }
    // Polled, so the drag also ends when no MouseUp arrives. Going idle keeps a later MouseUp from
    // snapping a second time.
    if (!Core::inputSystem.IsLeftButtonDown()) {
        dragState = kIdle;
        SnapAfterDrag();
    }
}

// Picks the whole index to settle on. From position 2.3 a drag to the left picks 3 and one to the
// right picks 2; above 20 pixels per sample it goes one further, to 4 or 1; below 10 the direction
// is ignored and the nearest, 2, wins. The clamp comes last because these steps can leave the
// range.
void SmoothScrollableList::SnapAfterDrag()
{
    const int whole = static_cast<int>(position);
    int r = movingRight ? whole : static_cast<int>(position + 1.0f);
    // Moving right from the last position without having left it settles as
    // a movement to the left would.
    if (movingRight && dragStartPosition == float(itemCount - visibleCount) && position == dragStartPosition)
        r = static_cast<int>(position + 1.0f);
    if (dragSpeed > kFlickSpeed)
        r = r == whole ? r - 1 : r + 1;
    if (dragSpeed < kSlowSpeed)
        r = static_cast<int>(position + 0.5f);
    r = std::clamp(r, 0, LastIndex());
    Release(r);
    if (slider)
        slider->SetValue(SliderValueOf(float(r)));
}

// AcceptMessage sets the timer to 0.35 s at a press and each firing here sets it to 0.1 s, so a
// held button steps at the press, again after 0.35 s and then about every 0.1 s. Without a held
// button a firing only sets the timer anew.
void SmoothScrollableList::AutoRepeat(float dt)
{
    if (repeatTimer->Update(dt) <= 0)
        return;
    repeatTimer->SetTimeLeft(kRepeatAfter);
    if (scrollLeftButton->IsHeld() && Scrolls()) {
        const int i = std::max(0, GetCurrentIndex() - 1);
        if (SmoothScrollable::ScrollTo(i) && slider)
            slider->SetValue(SliderValueOf(float(i)));
    } else if (scrollRightButton->IsHeld()) {
        ScrollStep(false);
    }
}

void SmoothScrollableList::UpdateButtonStates()
{
    const IPoint mouse = MousePosition();
    // The 0.2 margin turns a button off just before its end is reached: with 10 items and 4
    // visible, the right one is off above 5.8.
    if (hideControls || position < 0.2f)
        scrollLeftButton->Disable();
    else
        scrollLeftButton->Enable(mouse);
    if (hideControls || position > float(itemCount - visibleCount) - 0.2f)
        scrollRightButton->Disable();
    else
        scrollRightButton->Enable(mouse);
}

void SmoothScrollableList::ScrollStep(bool back)
{
    if (!Scrolls())
        return;
    const int current = GetCurrentIndex();
    const int i = back ? std::max(0, current - 1) : std::min(LastIndex(), current + 1);
    if (SmoothScrollable::ScrollTo(i) && slider)
        slider->SetValue(SliderValueOf(float(i)));
}

void SmoothScrollableList::DrawControls()
{
    if (!Scrolls())
        return;
    scrollLeftButton->Draw();
    scrollRightButton->Draw();
    // Only the slider fades with controlsAlpha; the buttons are drawn before it is pushed.
    if (slider) {
        Render::PushAlpha(controlsAlpha);
        slider->Draw();
        Render::PopAlpha();
    }
}

bool SmoothScrollableList::MouseDown(const IPoint& point)
{
    if (!Scrolls())
        return false;
    // Both buttons get the press before the results are combined; a direct || would skip the right
    // one when the left took it.
    const bool left = scrollLeftButton->MouseDown(point);
    const bool right = scrollRightButton->MouseDown(point);
    bool result = left || right;
    if (slider) {
        // Read before the press is passed on, so that any change the press makes to the value
        // counts as movement from the grab.
        const float v = slider->GetValue();
        if (slider->MouseDown(point)) {
            result = true;
            dragStartPosition = position;
            // Set at once, so that a press let go before the next Update still reaches the Release
            // in UpdateSliderGrab.
            sliderGrabbed = true;
            valueAtGrab = v;
            Hold();
        }
    }
    // Only arms a drag; the result still speaks for the controls alone.
    if (Core::inputSystem.IsLeftButtonDown() && IsInClippingRect(point)) {
        pressPoint = point;
        dragState = kArmed;
    }
    return result;
}

void SmoothScrollableList::MouseMove(const IPoint& point)
{
    // A purely vertical move keeps the last horizontal direction, which SnapAfterDrag relies on.
    if (point.x != lastMousePoint.x)
        movingRight = point.x > lastMousePoint.x;
    lastMousePoint = point;
    if (!Scrolls())
        return;
    scrollLeftButton->MouseMove(point);
    scrollRightButton->MouseMove(point);
    if (slider)
        slider->MouseMove(point);
}

void SmoothScrollableList::MouseUp(const IPoint& point)
{
    if (dragState == kDragging)
        SnapAfterDrag();
    dragState = kIdle;
    if (!Scrolls())
        return;
    scrollLeftButton->MouseUp(point);
    scrollRightButton->MouseUp(point);
    if (slider)
        slider->MouseUp(point);
}

void SmoothScrollableList::MouseWheel(int steps)
{
    if (!IsInClippingRect(MousePosition()) || !Scrolls())
        return;
    for (int n = 0; n < std::abs(steps); ++n) {
        const int current = GetCurrentIndex();
        const int i = steps > 0 ? std::max(0, current - 1) : std::min(LastIndex(), current + 1);
        if (SmoothScrollable::ScrollTo(i) && slider)
            slider->SetValue(SliderValueOf(float(i)));
    }
}

void SmoothScrollableList::AcceptMessage(const Message& message)
{
    scrollLeftButton->AcceptMessage(message);
    scrollRightButton->AcceptMessage(message);
    if (slider)
        slider->AcceptMessage(message);
    // A publisher with this prefix that is not the left button counts as the right one.
    if (StartsWith(message.getPublisher(), name + "Scroll") && message.getData() == "down") {
        ScrollStep(message.getPublisher() == name + "ScrollLeftButton");
        repeatTimer->SetTimeLeft(kFirstRepeat);
    }
}

int SmoothScrollableList::GetCursorState(const IPoint& point)
{
    if (!Scrolls())
        return 0;
    int state = std::max(scrollLeftButton->GetCursorState(point), scrollRightButton->GetCursorState(point));
    if (slider)
        state = std::max(state, slider->GetCursorState(point));
    return std::max(0, state);
}

bool SmoothScrollableList::IsMouseOverControls()
{
    if (!Scrolls())
        return false;
    const IPoint mouse = MousePosition();
    return scrollLeftButton->HitTest(mouse) || scrollRightButton->HitTest(mouse) ||
           (slider && slider->ContainsPoint(mouse));
}

// The scroll is left out: with the first item at (10, 0) and a shift of (50, 0), item 3 is at
// (160, 0).
FPoint SmoothScrollableList::GetItemPosition(int i) const
{
    return firstItemPosition + shift * float(i);
}

bool SmoothScrollableList::IsInClippingRect(const IPoint& point) const
{
    const IPoint offset = ownerOffset.ToIPoint();
    return clippingRect.MovedBy(offset.x, offset.y).Contains(point);
}

void SmoothScrollableList::SetItemCount(int n)
{
    // A refused count leaves the list and its slider as they were, without a log entry.
    if (n < 0 || n < GetCurrentIndex() || float(n) < position)
        return;
    itemCount = n;
    if (slider)
        slider->SetValue(Scrolls() ? position / float(itemCount - visibleCount) : 0.0f);
}

void SmoothScrollableList::UpdateSlider()
{
    if (slider)
        slider->SetValueNow(SliderValueOf(position));
}
