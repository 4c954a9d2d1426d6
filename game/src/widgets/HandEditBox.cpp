/*
 * A one-line text entry whose text is stored directly in the printer that draws it. AcceptMessage
 * passes key codes to Type only while the box has the focus, and handles the owner's commands when
 * they carry the box's name. Type alone applies the length and width limits. Update just advances
 * the blink clock from which Draw takes the cursor's opacity.
 */
#include "widgets/HandEditBox.h"

#include "core/messages/Message.h"
#include "core/text/Locale.h"
#include "core/text/Utf8.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/text/Font.h"
#include "widgets/MessageVariables.h"
#include "widgets/TextPrinter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int kBackspace = 8;

// Space and the control characters from tab (9) to carriage return (13).
bool IsLeadingBlank(int lowByte)
{
    return lowByte == ' ' || (lowByte >= 9 && lowByte <= 13);
}

}  // namespace

HandEditBox::HandEditBox(const rapidxml::xml_node<char>* element)
    : name(Xml::ReadStringOr(element, "name", "")),
      textPrinter(std::make_shared<TextPrinter>(Xml::ReadStringOr(element, "textId", ""),
                                                Xml::ReadStringOr(element, "defaultText", ""),
                                                FPoint(Xml::ReadFloatOr(element, "x", 0.0f),
                                                       Xml::ReadFloatOr(element, "y", 0.0f)))),
      cursorPrinter(std::make_shared<TextPrinter>(Xml::ReadStringOr(element, "textId", ""), "|", FPoint(0.0f, 0.0f))),
      limit(Xml::ReadIntOr(element, "limit", 0)),
      limitWidth(Xml::ReadIntOr(element, "limitWidth", 200))
{
    cursorPrinter->SetHorizontalAlignment(0);
}

HandEditBox::~HandEditBox() = default;

void HandEditBox::Update(float dt)
{
    blinkTime += dt;
}

int HandEditBox::GetCursorAlpha() const
{
    // The opacity swings between 0 and 255 and peaks about every 0.79 s (pi / 4). At time 0 it is
    // 0, and the first peak comes after about 0.39 s.
    return static_cast<int>(std::lround(255.0f * std::fabs(std::sin(4.0f * blinkTime))));
}

void HandEditBox::Draw()
{
    textPrinter->Draw();
    // Pushed after the text is drawn, so that only the cursor pulses; the pop below must stay
    // under the same condition to keep the colour stack balanced.
    if (focused)
        Render::PushColor(Color::FromAlpha(static_cast<std::uint8_t>(GetCursorAlpha())));
    const FPoint end = textPrinter->GetEndPoint();
    // The end point is rounded to put the cursor on whole pixels.
    cursorPrinter->position = FPoint(std::round(end.x), std::round(end.y));
    cursorPrinter->Draw();
    if (focused)
        Render::PopColor();
}

bool HandEditBox::HitTest(const IPoint& point) const
{
    const FPoint& p = textPrinter->position;
    const int halfWidth = textPrinter->GetTextWidth() / 2;
    const float h = static_cast<float>(textPrinter->GetLineHeight());
    return p.x - halfWidth <= point.x && point.x <= p.x + halfWidth && p.y <= point.y && point.y <= p.y + h;
}

std::string HandEditBox::GetText() const
{
    return textPrinter->text;
}

FPoint HandEditBox::GetPosition() const
{
    return textPrinter->position;
}

void HandEditBox::AcceptMessage(const Message& message)
{
    if (message.is("KeyPress") && focused) {
        blinkTime = 0.0f;
        int code = 0;
        std::sscanf(message.getData().c_str(), "%d", &code);
        Type(code);
        return;
    }
    if (message.is(name, "SetPos")) {
        TryGetFPoint(message.getVariables(), "pos", textPrinter->position);
    } else if (message.is(name, "SetText")) {
        // Text set this way is not measured against the limits. If it is too long, typing is
        // refused but backspace still shortens it.
        TryGetString(message.getVariables(), "text", textPrinter->text);
    } else if (message.is(name, "ClearText")) {
        textPrinter->text.clear();
    }
}

void HandEditBox::Type(int code)
{
    if (code < 0)
        return;
    std::string& text = textPrinter->text;
    const int length = Core::Utf8Length(text);
    if (code == kBackspace) {
        // Cuts a whole code point, not a byte, so a multi-byte character is never left half
        // removed.
        if (length > 0)
            text = Core::Utf8Substr(text, 0, length - 1);
        return;
    }
    // A missing "limit" attribute reads as 0, which refuses every character.
    if (length >= limit)
        return;
    const int lowByte = code & 0xFF;
    if (text.empty() && IsLeadingBlank(lowByte))
        return;
    // The key is one byte in the game's code page and may become several in UTF-8: 0xE9 in code
    // page 1252 turns into C3 A9.
    const std::string character =
        Core::ConvertToUtf8(std::string(1, static_cast<char>(lowByte)), Core::locale.GetCodePage());
    const std::string candidate = text + character;
    const int width = textPrinter->GetTextWidth();
    const int newWidth = Render::GetStringWidthRef(candidate, textPrinter->GetStyle().font);
    // An unchanged width means the character shows nothing in this font, so it is refused. The
    // limit is exclusive: with 200, a new width of 199 is accepted and 200 is not.
    if (newWidth != width && (limitWidth == 0 || newWidth < limitWidth))
        text = candidate;
}
