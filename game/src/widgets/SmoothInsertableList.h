#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

class Message;
class PeriodicEvent;
class UsualButton;
class UsualSlider;
class VisualObject;

// A horizontal strip of slots, each holding a stack of game objects of one
// kind (the tank's design inventory). Objects are dragged out of the strip
// and into it: while one is dragged over it, an empty slot, the insertion
// gap, opens where it would land and follows the mouse while the other
// slots glide aside. Every slot glides on its own eased curve; the strip
// scrolls by moving the slots' targets one shift at a time, through two
// scroll buttons, two hover rectangles (during a drag), an optional slider,
// the wheel and the auto-repeat of held buttons. A strip shorter than its
// window is centred in it.
//
// The list keeps the slots but does not draw the objects: the owner draws
// each visible slot's objects at GetItemScreenPosition(i) inside
// GetClippingRect(), then calls DrawControls(). The owner carries the
// dragged object: MouseDown hands it the object taken out; for an object
// brought in from outside it calls CloseInsertGap(true, slot of the same
// kind or kNone); a drop on the strip is MouseUp(point, object) and a drop
// elsewhere MouseUp(point, nullptr), each followed by CloseInsertGap(false, kNone).
class SmoothInsertableList {
public:
    static constexpr int kNone = -5;  // no gap open; no source slot

    struct Item {
        explicit Item(const FPoint& position) : start(position), current(position), target(position) {}

        FPoint start;    // where the current glide began
        FPoint current;  // list coordinates
        FPoint target;
        float progress = 1.0f;  // 1: at rest
        // The first one stands for the slot; the last one is taken out.
        std::vector<std::shared_ptr<VisualObject>> objects;
    };

    // "name", "easeA", "easeB", "easeDuration", "activeStatesNumber" and the
    // children "firstScrollingObjectPos", "shift", "clippingRect",
    // "scrollingLeftRect", "scrollingRightRect", "scrollLeftButton",
    // "scrollRightButton" and the optional "Slider"; one slot per object.
    SmoothInsertableList(const FPoint& ownerOffset, const rapidxml::xml_node<char>* element,
                         const std::vector<std::shared_ptr<VisualObject>>& objects);
    ~SmoothInsertableList();
    SmoothInsertableList(const SmoothInsertableList&) = delete;
    SmoothInsertableList& operator=(const SmoothInsertableList&) = delete;

    // Onto the last slot, or a new slot at the end when asked or when there is none.
    void AddObject(const std::shared_ptr<VisualObject>& object, bool startNewItem);
    void Clear();
    // Centres a strip shorter than the window at once.
    void ResetCentring();

    void Update(float dt, const FPoint& ownerOffset);
    // True when a control or a slot's object took the press; taken receives
    // the object taken out of a slot under the point.
    bool MouseDown(const IPoint& point, std::shared_ptr<VisualObject>& taken);
    void MouseMove(const IPoint& point);
    // Drops the object (when not null) into the gap or onto its source slot.
    void MouseUp(const IPoint& point, const std::shared_ptr<VisualObject>& object);
    void CloseInsertGap(bool dragging, int index);
    void ScrollBy(bool back);
    bool CanScrollForward() const;
    void MouseWheel(int steps);
    void AcceptMessage(const Message& message);
    void DrawControls();
    int GetCursorState(const IPoint& point);
    void UpdateObjects(float dt);
    void ShowObjects();

    const std::vector<Item>& GetItems() const { return items; }
    IRect GetClippingRect() const { return clippingRect; }
    FPoint GetItemScreenPosition(int i) const;
    bool IsItemVisible(const Item& item) const;
    bool IsOverScrollLeftRect() const;
    bool IsOverScrollRightRect() const;
    void UpdateSlider();

    int GetGapIndex() const { return gapIndex; }
    int GetSourceIndex() const { return sourceIndex; }
    bool IsInDragMode() const { return dragMode; }
    const FPoint& GetCentringOffset() const { return centringOffset; }
    FPoint GetShift() const { return shift; }
    int GetVisibleCount() const { return visibleCount; }
    const std::string& GetName() const { return name; }
    UsualButton& GetScrollLeftButton() const { return *scrollLeftButton; }
    UsualButton& GetScrollRightButton() const { return *scrollRightButton; }
    const std::shared_ptr<UsualSlider>& GetSlider() const { return slider; }

private:
    int Count() const { return static_cast<int>(items.size()); }
    bool Scrolls() const { return Count() > visibleCount; }
    bool HasGap() const { return gapIndex >= 0 && gapIndex < Count(); }
    // Every slot from first on glides by the move from where it stands.
    void MoveTargets(int first, int last, const FPoint& move);
    // One scroll step; false when the strip cannot move that way.
    bool Scroll(bool back);
    void UpdateSliderGrab(float dt);
    void UpdateCentring(float dt);
    void AutoRepeat(float dt);
    void UpdateButtonStates();
    void MoveGap(const IPoint& point);
    bool OverRect(const IRect& rect) const;

    float easeA, easeB;
    float duration;  // seconds per glide
    FPoint centringOffset, centringTarget, centringStart;
    float centringProgress = 1.0f;
    int centredCount = 0;
    std::vector<Item> items;
    int gapIndex = kNone;
    FPoint ownerOffset;
    std::string name;
    int visibleCount;
    FPoint firstItemPosition;
    FPoint shift;
    IRect clippingRect;
    IRect scrollLeftRect, scrollRightRect;
    bool overLeft = false, overRight = false;
    std::shared_ptr<UsualButton> scrollLeftButton;
    std::shared_ptr<UsualButton> scrollRightButton;
    std::shared_ptr<PeriodicEvent> repeatTimer;
    bool dragMode = false;
    int sourceIndex = kNone;
    std::shared_ptr<UsualSlider> slider;
    FPoint sliderOffset;  // moves every slot while the slider is dragged
    bool sliderGrabbed = false;
    float valueAtGrab = 0.0f;
};
