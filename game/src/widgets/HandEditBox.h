#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

class Message;
class TextPrinter;

// The game's one-line text entry (a new player's or fish's name). Not a
// widget: its owner updates, draws and feeds it and gives the focus to one
// box at a time. Typed characters arrive as ("KeyPress", decimal code) in
// the game's code page and are kept as UTF-8 while the text stays within
// "limit" characters and narrower than "limitWidth" pixels. The owner fills,
// clears and moves it with (name, "SetText"), (name, "ClearText") and
// (name, "SetPos"). The cursor "|" follows the text and pulses while the box
// has the focus.
class HandEditBox {
public:
    // "name", "textId" (the style's text block), "defaultText", the position
    // "x", "y", "limit" and "limitWidth" (200 when absent; 0: no width limit).
    explicit HandEditBox(const rapidxml::xml_node<char>* element);
    ~HandEditBox();
    HandEditBox(const HandEditBox&) = delete;
    HandEditBox& operator=(const HandEditBox&) = delete;

    void Update(float dt);
    void Draw();
    // Within the current text's width centred on the position, from the
    // position's y up one line.
    bool HitTest(const IPoint& point) const;
    void AcceptMessage(const Message& message);

    std::string GetText() const;
    std::string GetName() const { return name; }
    FPoint GetPosition() const;
    void SetFocus(bool value) { focused = value; }
    bool IsFocused() const { return focused; }
    // The cursor's opacity 0..255 at the current blink time while focused.
    int GetCursorAlpha() const;

private:
    void Type(int code);

    std::string name;
    std::shared_ptr<TextPrinter> textPrinter;
    std::shared_ptr<TextPrinter> cursorPrinter;
    int limit;       // code points reachable by typing
    int limitWidth;  // pixels; 0: none
    float blinkTime = 0.0f;  // since the last key
    bool focused = false;
};
