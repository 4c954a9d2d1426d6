#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "widgets/SmoothScrollable.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

class Message;
class PeriodicEvent;
class UsualButton;
class UsualSlider;

// The controller of a horizontal strip of items showing a fixed number at
// once. It owns two scroll buttons, an optional slider, the dragging of the
// strip with the mouse (with a snap that depends on the direction and speed
// of the drag), the wheel, the auto-repeat of a held scroll button and a
// fade of the controls. It does not own the items: the owner draws item i
// at GetItemPosition(i) - GetPosition() x GetShift() (plus its own offset),
// clipped to GetClippingRect(), then calls DrawControls(), and forwards its
// mouse events and messages. A list whose items all fit is inert.
class SmoothScrollableList : public SmoothScrollable {
public:
    enum DragState { kIdle = 0, kArmed = 1, kDragging = 2 };

    // "name", "easeA", "easeB", "easeDuration", "activeStatesNumber" and the
    // children "firstScrollingObjectPos", "shift", "clippingRect",
    // "scrollLeftButton" and "scrollRightButton" ("x", "y", "textureIdBase"),
    // and the optional "Slider".
    SmoothScrollableList(int itemCount, int index, const FPoint& ownerOffset, const rapidxml::xml_node<char>* element);
    ~SmoothScrollableList() override;

    // Jumps: the glide ends at once and the slider shows the index.
    bool ScrollTo(int index) override;
    void Update(float dt, const FPoint& ownerOffset);
    void DrawControls();

    bool MouseDown(const IPoint& point);
    void MouseMove(const IPoint& point);
    void MouseUp(const IPoint& point);
    // +1 for each notch turned away from the user.
    void MouseWheel(int steps);
    void AcceptMessage(const Message& message);

    int GetCursorState(const IPoint& point);
    bool IsMouseOverControls();
    FPoint GetItemPosition(int i) const;
    FPoint GetShift() const { return shift; }
    IRect GetClippingRect() const { return clippingRect; }
    int GetItemCount() const { return itemCount; }
    int GetVisibleCount() const { return visibleCount; }
    bool IsDragging() const { return dragState == kDragging; }
    int GetDragState() const { return dragState; }
    bool IsInClippingRect(const IPoint& point) const;
    void MoveFirstItemPos(const FPoint& delta) { firstItemPosition = firstItemPosition + delta; }
    void SetItemCount(int n);
    void UpdateSlider();
    void SetHideControls(bool value) { hideControls = value; }
    float GetControlsAlpha() const { return controlsAlpha; }
    const std::string& GetName() const { return name; }

    UsualButton& GetScrollLeftButton() const { return *scrollLeftButton; }
    UsualButton& GetScrollRightButton() const { return *scrollRightButton; }
    // Null without a "Slider" child.
    const std::shared_ptr<UsualSlider>& GetSlider() const { return slider; }

private:
    bool Scrolls() const { return itemCount > visibleCount; }
    // The last position the strip can take: item count - visible count, 0 and above.
    int LastIndex() const;
    // i / LastIndex(); 0 when nothing scrolls.
    float SliderValueOf(float i) const;
    void BeginDragIfMoved();
    void UpdateDrag(float dt);
    void SnapAfterDrag();
    void ScrollStep(bool back);
    void UpdateSliderGrab(float dt);
    void AutoRepeat(float dt);
    void UpdateButtonStates();

    FPoint ownerOffset;
    std::string name;
    int itemCount;
    int visibleCount;
    FPoint firstItemPosition;
    FPoint shift;
    IRect clippingRect;
    std::shared_ptr<UsualButton> scrollLeftButton;
    std::shared_ptr<UsualButton> scrollRightButton;
    std::shared_ptr<PeriodicEvent> repeatTimer;
    int dragState = kIdle;
    float dragThreshold = 10.0f;  // pixels across that turn an armed press into a drag
    float dragStartPosition = 0.0f;
    IPoint pressPoint;
    std::shared_ptr<PeriodicEvent> speedTimer;  // 0.1 s samples of the drag speed
    float dragSpeed = 0.0f;  // pixels in the last sample
    int sampleX = 0;
    IPoint lastMousePoint;
    bool movingRight = false;
    std::shared_ptr<UsualSlider> slider;
    bool sliderGrabbed = false;
    float valueAtGrab = 0.0f;
    float controlsAlpha = 1.0f;
    bool hideControls = false;
};
