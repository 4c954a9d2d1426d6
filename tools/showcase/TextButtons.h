#pragma once

#include "core/math/IPoint.h"
#include "core/math/IRect.h"

#include <functional>
#include <string>
#include <vector>

// Plain labelled buttons for the showcase's pages: a rectangle with its
// label in the font "default", lighter under the pointer and lit for a
// moment after a press, whose action runs when it is pressed.
class TextButtons {
public:
    // Appends a button; the rectangle is in logical screen units (y up).
    void Add(const std::string& label, const IRect& area, std::function<void()> action);
    // A column of buttons of that size, top first, from the top-left corner down.
    void AddColumn(const IPoint& topLeft, const IPoint& size, int gap,
                   const std::vector<std::pair<std::string, std::function<void()>>>& buttons);
    void Clear() { buttons.clear(); }

    void Update(float dt);
    void Draw() const;
    void MouseMove(const IPoint& point) { pointer = point; }
    // True when a button took the press (and ran its action).
    bool MouseDown(const IPoint& point);

    // The centre of the button with that label; (-1, -1) when none has it.
    IPoint CentreOf(const std::string& label) const;

private:
    struct Button {
        std::string label;
        IRect area;
        std::function<void()> action;
        float lit = 0.0f;  // seconds left of the press light
    };

    std::vector<Button> buttons;
    IPoint pointer{-1, -1};
};
