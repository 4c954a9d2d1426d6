#pragma once

#include "gui/Widget.h"

namespace GUI {

// A one-line text field (layer type "EditBox"): typed characters up to a
// limit, drawn in a named font with a blinking caret; Enter sends "Ok" /
// "press". "Set" and "Clear" change the text, the query "Text" reads it.
class EditBox : public Widget {
public:
    EditBox(const std::string& name, const Xml::TiXmlElement& element);

    static Widget* Create(const Xml::TiXmlElement& element);

    void Draw() override;
    void Update(float dt) override;
    // "KeyPress" (data: the typed code in decimal, a byte of the locale's
    // code page), "Set", "Clear".
    void AcceptMessage(const Message& message) override;
    Message QueryState(const Message& message) override;

    const std::string& GetText() const { return editedText; }

    std::string font;
    int limit = 20;  // characters (code points)
    float caretPhase = 0.0f;  // negative right after typing: the caret stays solid

private:
    void KeyPress(int code);

    std::string editedText;  // UTF-8
};

}  // namespace GUI
