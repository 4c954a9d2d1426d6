/*
 * Holds the text a player types and edits it one message at a time. AcceptMessage turns a
 * "KeyPress" into a call of KeyPress, which changes the UTF-8 string, while Update advances the
 * caret phase and Draw shows both. Lengths are counted in code points, so a Cyrillic letter counts
 * once though it takes two bytes.
 */
#include "gui/EditBox.h"

#include "core/messages/MessageManagerImpl.h"
#include "core/text/Locale.h"
#include "core/text/Utf8.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/text/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace GUI {

namespace {

constexpr int kEnter = 13;
constexpr int kBackspace = 8;
constexpr int kSpace = 32;

}  // namespace

EditBox::EditBox(const std::string& widgetName, const Xml::TiXmlElement& element) : Widget(widgetName, element)
{
    freeze = true;
    limit = Xml::TiReadIntOr(&element, "limit", limit);
    if (const Xml::TiXmlElement* fontElement = element.FirstChildElement("font"))
        font = Xml::TiReadStringOr(fontElement, "name", font);
}

Widget* EditBox::Create(const Xml::TiXmlElement& element)
{
    return new EditBox(Xml::TiReadString(&element, "name"), element);
}

void EditBox::AcceptMessage(const Message& message)
{
    if (message.is("KeyPress"))
        KeyPress(std::atoi(message.getData().c_str()));
    else if (message.is("Set"))
        editedText = message.getData();
    else if (message.is("Clear"))
        editedText.clear();
}

void EditBox::KeyPress(int code)
{
    // Three phase units at 7 per second keep the caret solid for about 0.43 s after a key, since
    // Draw clamps a negative phase to 0 and cos(0) gives full alpha.
    caretPhase = -3.0f;
    // Key-downs arrive as negative codes; only typed characters edit the text.
    if (code < 0)
        return;
    if (editedText.empty() && code == kSpace)
        return;
    // Backspace and Enter are handled before the limit test, so they still work in a full field.
    if (code == kBackspace) {
        const int length = Core::Utf8Length(editedText);
        if (length >= 1)
            editedText = Core::Utf8Substr(editedText, 0, length - 1);
        return;
    }
    if (code == kEnter) {
        Core::messageManager.putMessage(Message("Ok", "press"));
        return;
    }
    if (Core::Utf8Length(editedText) >= limit)
        return;
    // The code is one byte of the code page the player types in.
    const std::string typed = Core::ConvertToUtf8(std::string(1, static_cast<char>(code & 0xFF)),
                                                  Core::locale.GetCodePage());
    const std::string longer = editedText + typed;
    // A character the font cannot draw adds no width and is dropped.
    if (Render::GetStringWidth(longer, font) != Render::GetStringWidth(editedText, font))
        editedText = longer;
}

Message EditBox::QueryState(const Message& message)
{
    if (message.is("Text"))
        return Message(name, editedText);
    return Message();
}

void EditBox::Update(float dt)
{
    caretPhase += 7.0f * dt;
}

void EditBox::Draw()
{
    Render::BindFont(font);
    Render::PrintStringIPoint(position, editedText, 1.0f, Render::AlignLeft, false);
    // Alpha swings between 0 and 1, one blink taking 2 * pi / 7, about 0.9 s.
    Render::PushAlpha(0.5f + 0.5f * std::cos(std::max(0.0f, caretPhase)));
    Render::PrintStringIPoint(position + IPoint(Render::GetStringWidth(editedText, font), 0), "|", 1.0f,
                              Render::AlignLeft, false);
    Render::PopAlpha();
}

}  // namespace GUI
