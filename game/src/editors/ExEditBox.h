#pragma once

#include "core/math/IRect.h"
#include "gui/EditBox.h"

#include <memory>
#include <string>

// The editor's one-line text box: the engine's edit box with a caret that
// the arrow keys, Home, End and a double-click place, and insertion and
// deletion at the caret. The caret counts characters of the UTF-8 text.
class ExEditBox : public GUI::EditBox {
public:
    // Built from the editor's "EditBox" template (name, limit, font).
    ExEditBox(const std::string& name, const Xml::TiXmlElement& element);

    // A box of the same template with this one's text and caret.
    std::unique_ptr<ExEditBox> Clone() const;

    // Takes no press.
    bool MouseDown(const IPoint& point) override;
    // Inside the frame: the caret goes before the first character whose
    // left part reaches the point; outside: to the end.
    bool MouseDoubleClick(const IPoint& point) override;
    void Update(float dt) override;
    // "KeyPress": Delete, Right, Left, Home, End (negated key codes);
    // Backspace, Enter ("Ok" / "press" on the queue) and typed code-page
    // bytes inserted at the caret up to the limit (no leading space).
    // "EndInsertion" puts the caret at the end; the rest go to the engine
    // box ("Set", "Clear"), after which the caret stays within the text.
    void AcceptMessage(const Message& message) override;
    // As edit rows show it: a white frame with the text and the blinking
    // caret when focused, a grey frame alone otherwise.
    void DrawInRow(bool focused);

    int caret = 0;    // characters before the caret
    IRect textRect;   // the text in the box's font
    IRect frameRect;  // hit and background box around it

private:
    void KeyPress(const Message& message);
    void ReplaceText(const std::string& text);
    void UpdateRects();

    const Xml::TiXmlElement* madeFrom;
};
