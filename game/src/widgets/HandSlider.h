#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

class ProgressBarEx;
class UsualButton;

// A volume-style slider: a ProgressBarEx as groove and fill and a knob
// button riding on the end of the fill. The player drags the knob or clicks
// anywhere on the bar to set the value there. Named after its element's tag
// (the knob is name + "Button"). Not a widget: its owner updates, draws and
// feeds it.
class HandSlider {
public:
    // The children "progressBar" (the bar) and "slider" ("textureBase": the
    // knob's pictures; "x", "y": the knob's offset from the fill's end).
    HandSlider(const rapidxml::xml_node<char>* element, float progress);
    ~HandSlider();
    HandSlider(const HandSlider&) = delete;
    HandSlider& operator=(const HandSlider&) = delete;

    // While the knob is pressed the value follows the mouse along the fill.
    void Update(float dt);
    void Draw(const FPoint& offset);
    // The knob takes the press, or a click on the bar sets the value there.
    bool MouseDown(const IPoint& point);
    void MouseMove(const IPoint& point);
    void MouseUp(const IPoint& point);
    float GetProgress() const;
    void SetProgress(float v);
    FPoint GetPosition() const;
    void SetPosition(float x, float y);
    int GetCursorState(const IPoint& point);

    const std::string& GetName() const { return name; }
    const FPoint& GetKnobPosition() const { return knobPosition; }
    ProgressBarEx& GetBar() const { return *bar; }
    UsualButton& GetKnob() const { return *knob; }

private:
    std::string name;
    std::shared_ptr<ProgressBarEx> bar;
    std::shared_ptr<UsualButton> knob;
    FPoint knobOffset;
    FPoint knobPosition;
};
