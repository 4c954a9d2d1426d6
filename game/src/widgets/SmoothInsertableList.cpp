/*
 * Keeps a row of slots in list coordinates and turns mouse, wheel, slider and button input into
 * changes of their targets. Update then carries each slot's current position towards its target,
 * so limits are mostly tested on targets while drawing and button states follow the current
 * positions. A drag starts in MouseDown or CloseInsertGap(true, ...), opens and moves a gap
 * through MouseMove when there is no source slot, stores the object in MouseUp and ends in
 * CloseInsertGap(false, ...). Centring and the slider drag are separate offsets added on top, not
 * written into the slots until the slider is let go.
 */
#include "widgets/SmoothInsertableList.h"

#include "core/Log.h"
#include "core/math/Easing.h"
#include "core/math/Interpolation.h"
#include "core/math/MathFunctions.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "gui/InputSystemImpl.h"
#include "sprites/VisualObject.h"
#include "widgets/PeriodicEvent.h"
#include "widgets/ScrollListParts.h"
#include "widgets/UsualButton.h"
#include "widgets/UsualSlider.h"

#include <algorithm>

namespace {

using Element = rapidxml::xml_node<char>;
using namespace ScrollListParts;

const float kInsertRepeatPeriod = 0.2f;  // also the wait before the first repeat
const float kInsertRepeatAfter = 0.1f;

// "activeStatesNumber": slots shown at once. The slot read when the strip
// scrolls is (slots - visible count), which must be a slot: a missing, zero or
// negative count is logged and read as 1.
int VisibleCount(const Element* element)
{
    const int count = Xml::ReadIntOr(element, "activeStatesNumber", 0);
    if (count >= 1)
        return count;
    Core::LogError("SmoothInsertableList \"" + Xml::ReadString(element, "name") +
                   "\": \"activeStatesNumber\" is missing or below 1; 1 is used");
    return 1;
}

}  // namespace

SmoothInsertableList::SmoothInsertableList(const FPoint& ownerOffset_, const Element* element,
                                           const std::vector<std::shared_ptr<VisualObject>>& objects)
    : easeA(Xml::ReadFloat(element, "easeA")), easeB(Xml::ReadFloat(element, "easeB")),
      duration(Xml::ReadFloat(element, "easeDuration")), ownerOffset(ownerOffset_),
      name(Xml::ReadString(element, "name")), visibleCount(VisibleCount(element)),
      firstItemPosition(ChildPoint(element, "firstScrollingObjectPos")), shift(ChildPoint(element, "shift")),
      clippingRect(ChildRect(element, "clippingRect")), scrollLeftRect(ChildRect(element, "scrollingLeftRect")),
      scrollRightRect(ChildRect(element, "scrollingRightRect")),
      repeatTimer(std::make_shared<PeriodicEvent>(kInsertRepeatPeriod))
{
    // The button names must begin with the list's name and "Scroll", because AcceptMessage
    // recognises presses by that publisher prefix.
    scrollLeftButton = ScrollButton(name + "ScrollLeftButton", element, "scrollLeftButton");
    scrollLeftButton->Disable();
    scrollRightButton = ScrollButton(name + "ScrollRightButton", element, "scrollRightButton");
    for (const std::shared_ptr<VisualObject>& object : objects) {
        // Count() is read before the slot is added, so it is the new slot's index: the first lands
        // on firstItemPosition, the third two shifts further on.
        items.emplace_back(firstItemPosition + shift * float(Count()));
        items.back().objects.push_back(object);
    }
    ResetCentring();
    if (const Element* sliderNode = element ? element->first_node("Slider") : nullptr)
        slider = std::make_shared<UsualSlider>(sliderNode);
}

SmoothInsertableList::~SmoothInsertableList() = default;

void SmoothInsertableList::AddObject(const std::shared_ptr<VisualObject>& object, bool startNewItem)
{
    if (startNewItem || items.empty())
        items.emplace_back(firstItemPosition + shift * float(Count()));
    items.back().objects.push_back(object);
    ResetCentring();
}

void SmoothInsertableList::Clear()
{
    items.clear();
    gapIndex = kNone;
    ResetCentring();
}

void SmoothInsertableList::ResetCentring()
{
    // Half the free room goes in front of the strip: with 5 visible slots, 3 filled and a shift of
    // 100, k is 2 and the offset 100. A full strip gives k = 0. Start and target are equal
    // afterwards, so the centring progress needs no reset.
    const float k = float(std::max(0, visibleCount - Count()));
    centringOffset = centringStart = centringTarget = FPoint(k * shift.x / 2.0f, k * shift.y / 2.0f);
    centredCount = Count();
}

// Restarts the glide from where the slot stands but adds the move to the old target. Calls made in
// mid-glide therefore add up to whole slots: two moves of 100 from a target of 50 end at 250,
// however far the slot has got. The range is cut to the existing slots, and an empty range does
// nothing.
void SmoothInsertableList::MoveTargets(int first, int last, const FPoint& move)
{
    for (int i = std::max(0, first); i <= last && i < Count(); ++i) {
        Item& item = items[std::size_t(i)];
        item.start = item.current;
        item.target = item.target + move;
        item.progress = 0.0f;
    }
}

void SmoothInsertableList::Update(float dt, const FPoint& ownerOffset_)
{
    ownerOffset = ownerOffset_;
    // This comes before the glide step, because letting go of the slider rewrites the start,
    // current position and progress that the step below reads.
    UpdateSliderGrab(dt);
    for (Item& item : items) {
        // A zero duration ends every glide in its step.
        item.progress = duration > 0.0f ? item.progress + dt / duration : 1.0f;
        item.current = LerpFPoint(item.start, item.target, ease(std::clamp(item.progress, 0.0f, 1.0f), easeA, easeB));
    }
    // A whole free slot at the left edge: the strip closes up.
    if (!items.empty() && float(clippingRect.x) < items.front().target.x - shift.x)
        MoveTargets(0, Count() - 1, FPoint() - shift);
    UpdateCentring(dt);
    if (Scrolls()) {
        for (UsualButton* button : {scrollLeftButton.get(), scrollRightButton.get()}) {
            button->Update(dt);
            Message move(button->GetName(), "SetShift");
            move.getVariables().setFPoint("shift", ownerOffset);
            button->AcceptMessage(move);
        }
    }
    AutoRepeat(dt);
    UpdateButtonStates();
    // Gliding slots pass under a mouse that may be standing still, so the last known position is
    // sent again to refresh the hover states and the gap.
    const bool gliding = std::any_of(items.begin(), items.end(), [](const Item& item) { return item.progress < 1.0f; });
    if (gliding)
        MouseMove(MousePosition());
}

// The slider moves every slot while it is dragged; let go, the slots go on
// from where it showed them and glide to the nearest whole-slot places.
void SmoothInsertableList::UpdateSliderGrab(float dt)
{
    if (!slider)
        return;
    slider->Update(dt);
    slider->SetOffset(ownerOffset);
    // sliderGrabbed still holds the state of the press or the last update, so this branch runs
    // once, in the first update after the drag ends.
    if (sliderGrabbed && !slider->IsDragging()) {
        const float slots = shift.x != 0.0f ? sliderOffset.x / shift.x : 0.0f;
        // The cast truncates toward zero, so half a slot is added in the direction of the offset
        // first: -160 with a shift of 100 gives -1.6, then -2.1, and k is -2.
        const int k = static_cast<int>(slots + 0.5f * math::Sign(sliderOffset.x));
        for (Item& item : items) {
            item.start = item.current + sliderOffset;
            item.target = item.target + shift * float(k);
            item.progress = 0.0f;
            // The drag offset moves into the slot itself before sliderOffset is cleared below;
            // without this the strip would jump back on release.
            item.current = item.current + sliderOffset;
        }
        sliderOffset = FPoint();
        UpdateSlider();
    }
    if (Scrolls() && slider->IsDragging()) {
        // The span is the full scroll distance: 8 slots, 5 of them visible and 100 apart, give
        // 300. Dragging the slider from 0 to 0.5 then shifts the strip by -150. Scrolls()
        // guarantees that the index is a valid slot.
        const float span = items[std::size_t(Count() - visibleCount)].current.x - items.front().current.x;
        sliderOffset = FPoint((valueAtGrab - slider->GetValue()) * span, 0.0f);
    }
    sliderGrabbed = slider->IsDragging();
}

void SmoothInsertableList::UpdateCentring(float dt)
{
    centringProgress = duration > 0.0f ? centringProgress + dt / duration : 1.0f;
    centringOffset =
        LerpFPoint(centringStart, centringTarget, ease(std::clamp(centringProgress, 0.0f, 1.0f), easeA, easeB));
    // An open gap counts as a slot, so opening or closing one also recentres a short strip. The
    // new glide starts from the offset just computed, which keeps the strip from jumping, and
    // takes its first step in the next update.
    if (Count() != centredCount) {
        centredCount = Count();
        const float k = float(std::max(0, visibleCount - Count()));
        centringTarget = FPoint(k * shift.x / 2.0f, k * shift.y / 2.0f);
        centringProgress = 0.0f;
        centringStart = centringOffset;
    }
}

void SmoothInsertableList::AutoRepeat(float dt)
{
    // While the button is up the timer is refilled in each update, so a press has the full 0.2 s
    // before its first repeat. After that the repeats come 0.1 s apart.
    if (!Core::inputSystem.IsLeftButtonDown())
        repeatTimer->SetTimeLeft(kInsertRepeatPeriod);
    if (repeatTimer->Update(dt) <= 0)
        return;
    repeatTimer->SetTimeLeft(kInsertRepeatAfter);
    if (scrollLeftButton->IsHeld() || IsOverScrollLeftRect())
        ScrollBy(true);
    else if (scrollRightButton->IsHeld() || IsOverScrollRightRect())
        ScrollBy(false);
}

void SmoothInsertableList::UpdateButtonStates()
{
    const IPoint mouse = MousePosition();
    // Current positions plus the slider offset are used here, unlike in Scroll, so a button
    // changes state when the end slot is seen to cross the window's edge, not when the glide is
    // ordered.
    if (!items.empty() && float(clippingRect.x) < items.front().current.x + sliderOffset.x)
        scrollLeftButton->Disable();
    else
        scrollLeftButton->Enable(mouse);
    if (!items.empty() && float(clippingRect.x + clippingRect.width) > items.back().current.x + sliderOffset.x)
        scrollRightButton->Disable();
    else
        scrollRightButton->Enable(mouse);
}

bool SmoothInsertableList::MouseDown(const IPoint& point, std::shared_ptr<VisualObject>& taken)
{
    bool result = false;
    if (Scrolls()) {
        const bool left = scrollLeftButton->MouseDown(point);
        const bool right = scrollRightButton->MouseDown(point);
        result = left || right;
        if (slider) {
            // Read before the press reaches the slider, so the drag is measured from the old value
            // even if the press itself changes it.
            const float v = slider->GetValue();
            if (slider->MouseDown(point)) {
                result = true;
                sliderGrabbed = true;
                valueAtGrab = v;
            }
        }
    }
    for (int n = 0; n < Count(); ++n) {
        Item& item = items[std::size_t(n)];
        // Slots whose target lies outside the window take no press, and neither does the empty
        // gap.
        if (item.objects.empty() || !clippingRect.Contains(item.target.ToIPoint()))
            continue;
        VisualObject& first = *item.objects.front();
        result = first.MouseDown(point) || result;
        if (dragMode || !first.ContainsPoint(point))
            continue;
        // The front object decides whether the slot is hit, but the last one is taken. A stack of
        // three in slot 2 keeps two objects and becomes the source; a single object leaves slot 2
        // empty, and that slot turns into the gap with no source. Copying to taken before pop_back
        // keeps the object alive.
        taken = item.objects.back();
        item.objects.pop_back();
        int source = n;
        if (item.objects.empty()) {
            gapIndex = n;
            source = kNone;
        }
        CloseInsertGap(true, source);
        return result;
    }
    return result;
}

bool SmoothInsertableList::OverRect(const IRect& rect) const
{
    if (!dragMode)
        return false;
    const IPoint offset = ownerOffset.ToIPoint();
    const IPoint mouse = MousePosition();
    return rect.Contains(IPoint(mouse.x - offset.x, mouse.y - offset.y));
}

bool SmoothInsertableList::IsOverScrollLeftRect() const
{
    return OverRect(scrollLeftRect);
}

bool SmoothInsertableList::IsOverScrollRightRect() const
{
    return OverRect(scrollRightRect);
}

void SmoothInsertableList::MouseMove(const IPoint& point)
{
    const bool l = IsOverScrollLeftRect(), r = IsOverScrollRightRect();
    // Only entering a rectangle restarts the wait, so moving about inside it does not hold up the
    // repeated scrolling.
    if ((l && !overLeft) || (r && !overRight))
        repeatTimer->SetTimeLeft(kInsertRepeatPeriod);
    overLeft = l;
    overRight = r;
    // An object that has a source slot goes back onto that stack, so no gap is opened for it.
    if (dragMode && sourceIndex == kNone)
        MoveGap(point);
    if (Scrolls()) {
        scrollLeftButton->MouseMove(point);
        scrollRightButton->MouseMove(point);
        if (slider)
            slider->MouseMove(point);
    }
    for (Item& item : items)
        for (const std::shared_ptr<VisualObject>& object : item.objects)
            object->MouseMove(point);
}

// The gap opens, or moves, to the place under the mouse.
void SmoothInsertableList::MoveGap(const IPoint& point)
{
    // One place fewer is searched when a gap exists, since the gap is about to be taken out. This
    // keeps i a valid insertion index after the erase.
    const int n = Count() - (HasGap() ? 1 : 0);
    const float x = float(point.x - math::Round(ownerOffset.x) - math::Round(centringOffset.x));
    int i = 0;
    // Counts the slots whose target plus half a shift lies left of the mouse: with targets 0, 100
    // and 200 and the mouse at 170, i is 2. Targets are compared because the current positions are
    // still moving.
    while (i < n && items[std::size_t(i)].target.x + shift.x / 2.0f < x)
        ++i;
    if (!HasGap()) {
        FPoint place = firstItemPosition;
        if (i < Count())
            place = items[std::size_t(i)].target;
        else if (!items.empty())
            place = items.back().target + shift;
        // The gap takes over the place of the slot it pushes aside, and that slot and the ones
        // after it move on by one shift.
        gapIndex = i;
        items.insert(items.begin() + i, Item(place));
        MoveTargets(i + 1, Count() - 1, shift);
        UpdateSlider();
        return;
    }
    const int g = gapIndex;
    if (g == i)
        return;
    // After the erase, the slots behind the old gap have moved down one index but kept their
    // targets. With A at 0, B at 100, the gap at 200, C at 300 and D at 400, moving the gap from 2
    // to 3 places it at D's 400 minus 100, and C glides to 200. Moving it to 1 puts it on B's 100,
    // and B glides to 200.
    items.erase(items.begin() + g);
    FPoint place = items.empty() ? firstItemPosition : items.back().target;
    if (i < Count())
        place = g < i ? items[std::size_t(i)].target - shift : items[std::size_t(i)].target;
    items.insert(items.begin() + i, Item(place));
    if (g < i)
        MoveTargets(g, i - 1, FPoint() - shift);
    else
        MoveTargets(i + 1, g, shift);
    gapIndex = i;
}

void SmoothInsertableList::MouseUp(const IPoint& point, const std::shared_ptr<VisualObject>& object)
{
    if (dragMode && object) {
        // The source slot comes before the gap, so an object returns to the stack it belongs to.
        if (sourceIndex >= 0 && sourceIndex < Count()) {
            items[std::size_t(sourceIndex)].objects.push_back(object);
        } else if (HasGap()) {
            items[std::size_t(gapIndex)].objects.push_back(object);
            // Forgetting the index turns the gap into an ordinary slot; otherwise the
            // CloseInsertGap(false, ...) that follows would erase it together with the dropped
            // object.
            gapIndex = kNone;
        } else {
            // Dropped before any move opened a gap: a new slot at the end
            // keeps the object rather than losing it.
            items.emplace_back(items.empty() ? firstItemPosition : items.back().target + shift);
            items.back().objects.push_back(object);
        }
    }
    if (Scrolls()) {
        scrollLeftButton->MouseUp(point);
        scrollRightButton->MouseUp(point);
        if (slider)
            slider->MouseUp(point);
    }
    for (Item& item : items)
        if (!item.objects.empty() && clippingRect.Contains(item.target.ToIPoint()))
            item.objects.front()->MouseUp(point);
}

void SmoothInsertableList::CloseInsertGap(bool dragging, int index)
{
    dragMode = dragging;
    sourceIndex = index;
    if (dragging) {
        if (index < 0 || index >= Count())
            return;
        // Scrolls until the source slot shows.
        while (float(clippingRect.x) > items[std::size_t(index)].target.x && Scroll(true)) {
        }
        while (float(clippingRect.x + clippingRect.width) < items[std::size_t(index)].target.x && Scroll(false)) {
        }
        return;
    }
    if (!HasGap())
        return;
    items.erase(items.begin() + gapIndex);
    // After the erase, gapIndex names the slot that followed the gap, so this closes the hole. The
    // index must not be reset before this.
    MoveTargets(gapIndex, Count() - 1, FPoint() - shift);
    // Fills a whole free slot at the right end by moving the strip right. A short strip may end up
    // too far from the left edge this way, and the next Update moves it back.
    if (!items.empty() && float(clippingRect.x + clippingRect.width) > items.back().target.x + shift.x)
        MoveTargets(0, Count() - 1, shift);
    gapIndex = kNone;
    UpdateSlider();
}

bool SmoothInsertableList::Scroll(bool back)
{
    bool moved = false;
    // The limits are tested on targets, so quick repeated steps cannot run past the end while the
    // slots are still gliding.
    if (back && !items.empty() && items.front().target.x < float(clippingRect.x)) {
        MoveTargets(0, Count() - 1, shift);
        moved = true;
    } else if (!back && CanScrollForward()) {
        MoveTargets(0, Count() - 1, FPoint() - shift);
        moved = true;
    }
    UpdateSlider();
    // A strip without a distance between its slots never gets anywhere.
    return moved && shift.x != 0.0f;
}

void SmoothInsertableList::ScrollBy(bool back)
{
    Scroll(back);
}

bool SmoothInsertableList::CanScrollForward() const
{
    return !items.empty() && float(clippingRect.x + clippingRect.width) < items.back().target.x;
}

void SmoothInsertableList::MouseWheel(int steps)
{
    // Positive steps scroll back towards the first slot, negative ones forward, one slot for each
    // step.
    for (int n = 0; n < std::abs(steps); ++n)
        ScrollBy(steps > 0);
}

void SmoothInsertableList::AcceptMessage(const Message& message)
{
    for (Item& item : items)
        if (!item.objects.empty())
            item.objects.front()->AcceptMessage(message);
    scrollLeftButton->AcceptMessage(message);
    scrollRightButton->AcceptMessage(message);
    if (slider)
        slider->AcceptMessage(message);
    if (StartsWith(message.getPublisher(), name + "Scroll") && message.getData() == "down") {
        ScrollBy(message.getPublisher() == name + "ScrollLeftButton");
        // Starts the wait anew after the press has scrolled once, so that the first repeat does
        // not follow immediately.
        repeatTimer->SetTimeLeft(kInsertRepeatPeriod);
    }
}

void SmoothInsertableList::DrawControls()
{
    if (!Scrolls())
        return;
    scrollLeftButton->Draw();
    scrollRightButton->Draw();
    if (slider)
        slider->Draw();
}

int SmoothInsertableList::GetCursorState(const IPoint& point)
{
    int state = std::max({0, scrollLeftButton->GetCursorState(point), scrollRightButton->GetCursorState(point)});
    if (slider)
        state = std::max(state, slider->GetCursorState(point));
    for (Item& item : items)
        if (!item.objects.empty())
            state = std::max(state, item.objects.front()->GetCursorState(point));
    return state;
}

void SmoothInsertableList::UpdateObjects(float dt)
{
    // Visible slots update their whole stack, not just the front object; objects in hidden slots
    // stand still.
    for (Item& item : items)
        if (!item.objects.empty() && IsItemVisible(item))
            for (const std::shared_ptr<VisualObject>& object : item.objects)
                object->Update(dt);
}

void SmoothInsertableList::ShowObjects()
{
    for (Item& item : items)
        if (!item.objects.empty())
            item.objects.front()->Show();
}

FPoint SmoothInsertableList::GetItemScreenPosition(int i) const
{
    // An index out of range gives a default point instead of reading past the slots.
    if (i < 0 || i >= Count())
        return FPoint();
    return items[std::size_t(i)].current + centringOffset + ownerOffset + sliderOffset;
}

bool SmoothInsertableList::IsItemVisible(const Item& item) const
{
    // Adds half a slot on both sides, so slots partly in view still count: a window from 0 to 500
    // with a shift of 100 accepts -50 to 550. The test is in list coordinates and leaves out the
    // owner and centring offsets.
    const int w = static_cast<int>(shift.x);
    const IRect widened(clippingRect.x - w / 2, clippingRect.y, clippingRect.width + w, clippingRect.height);
    return widened.Contains((item.current + sliderOffset).ToIPoint());
}

void SmoothInsertableList::UpdateSlider()
{
    if (!slider)
        return;
    if (!Scrolls()) {
        slider->SetValueNow(0.0f);
        return;
    }
    // The value is the distance scrolled over the full scroll distance: with firstItemPosition.x
    // at 50, the first target at -50 and a span of 300, it is about 0.33. Targets are used, so the
    // slider is given the end of the glide right away. A zero span gives 0 instead of a division
    // by zero.
    const float first = items.front().target.x;
    const float span = items[std::size_t(Count() - visibleCount)].target.x - first;
    slider->SetValue(span != 0.0f ? (firstItemPosition.x - first) / span : 0.0f);
}
