#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "sprites/VisualObject.h"
#include "widgets/SmoothChangableFloat.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

class UsualButton;
namespace Render {
class Texture;
}

// A horizontal slider: a track picture with a knob button on it. The value
// lies in [0, 1] and maps onto the knob's travel between the track's left
// and right margins; the owner moves it with easing (SetValue) or at once
// (SetValueNow), the player drags the knob or clicks the track, which makes
// the knob jump there and go on dragging. While its value eases, a slider
// that blocks ignores the mouse (the scrolling lists turn that off). A track
// whose margins leave no travel keeps the value at 0.
class UsualSlider : public VisualObject {
public:
    // "name" (the knob is name + "Button"), "bottomTextureId" (the track),
    // "x", "y" (the track's corner), "leftShift", "rightShift", "value",
    // "easeA", "easeB", "easeDuration", "assuredDuration", "buttonShiftY" and
    // "buttonTextureIdBase" (the knob's pictures).
    explicit UsualSlider(const rapidxml::xml_node<char>* element);
    ~UsualSlider() override;

    void SetBlockWhileChanging(bool value) { blockWhileChanging = value; }
    // The owner's drawing offset; the knob is placed along the track from it.
    void SetOffset(const FPoint& value);
    const FPoint& GetOffset() const { return offset; }
    // The value clamped to [0, 1].
    float GetValue() const;
    // Eases to v clamped to [0, 1].
    void SetValue(float v);
    // v clamped to [0, 1] at once, ending any easing.
    void SetValueNow(float v);
    bool IsChanging() const { return value.IsChanging(); }
    bool IsDragging() const;
    // The track's width between its margins; 0 or less: no travel.
    float GetTravel() const;

    void Update(float dt) override;
    void Draw() override;
    void AcceptMessage(const Message& message) override;
    bool MouseDown(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    // The knob, or an opaque pixel of the track.
    bool ContainsPoint(const IPoint& point) override;
    // The knob's cursor state, or 1 over an opaque pixel of the track.
    int GetCursorState(const IPoint& point) override;

    const std::string& GetName() const { return name; }
    UsualButton& GetKnob() const { return *knob; }
    const FPoint& GetPosition() const { return position; }

private:
    bool Blocked() const { return blockWhileChanging && value.IsChanging(); }
    bool TrackOpaqueAt(const IPoint& point) const;

    std::string name;
    Render::Texture* track = nullptr;  // the resource manager's
    std::shared_ptr<UsualButton> knob;
    FPoint position;
    FPoint offset;
    float leftShift = 0.0f, rightShift = 0.0f;
    SmoothChangableFloat value;  // may leave [0, 1] during a drag
    IPoint lastMousePoint;
    bool blockWhileChanging = true;
};
