#pragma once

#include "core/math/Color.h"
#include "core/math/IRect.h"
#include "editors/EditCell.h"
#include "hiddenobject/ISpyEditorWindows.h"

#include <string>
#include <vector>

// The hidden-object editor's modal question with the buttons "Yes" and
// "Cancel": "Yes" sends its command to the screen widget ("Command", bool
// "press" true), which hands it to the field; either button closes it.
// While open it takes every press.
class ConfirmDialog : public FieldConfirmBox {
public:
    // The box keeps its size and moves to the corner; it is as wide as the
    // question and 10 more.
    void Open(const std::string& answerCommand, const std::string& text, const Color& background,
              const IPoint& corner) override;
    void Draw() override;
    bool MouseDown(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;

    Color colour = Color::FromRGBA(255, 255, 255, 255);
    IRect rect = IRect(10, 10, 200, 100);
    std::vector<EditCell> buttons;
};
