/*
 * Keeps a caret, counted in characters, beside the text held by the engine's edit box, and edits
 * the text at that caret. Key presses are handled here and do not reach the engine box; text
 * changes go to it as "Set" through ReplaceText, which then measures the rectangles again. Both
 * rectangles are relative to the box's position, so hit tests subtract it and drawing adds it.
 */
#include "editors/ExEditBox.h"

#include "core/messages/MessageManagerImpl.h"
#include "core/text/Locale.h"
#include "core/text/Utf8.h"
#include "editors/EditorDrawing.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/text/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kBoxBackspace = 8;
constexpr int kBoxEnter = 13;
constexpr int kBoxSpace = 32;
// The minus sign keeps these keys apart from typed characters: 46 is a full stop, -46 is Delete.
constexpr int kBoxDelete = -46;
constexpr int kBoxRight = -39;
constexpr int kBoxLeft = -37;
constexpr int kBoxHome = -36;
constexpr int kBoxEnd = -35;

}  // namespace

ExEditBox::ExEditBox(const std::string& boxName, const Xml::TiXmlElement& element)
    : GUI::EditBox(boxName, element), madeFrom(&element)
{
    UpdateRects();
}

std::unique_ptr<ExEditBox> ExEditBox::Clone() const
{
    // The template element is only pointed to, so it must outlive each box that may still be
    // cloned.
    auto copy = std::make_unique<ExEditBox>(name, *madeFrom);
    copy->ReplaceText(GetText());
    copy->caret = caret;
    copy->caretPhase = caretPhase;
    copy->setPosition(position);
    return copy;
}

bool ExEditBox::MouseDown(const IPoint&)
{
    return false;
}

bool ExEditBox::MouseDoubleClick(const IPoint& point)
{
    const IPoint local = point - position;
    const int length = Core::Utf8Length(GetText());
    if (!frameRect.Contains(local)) {
        caret = length;
        return false;
    }
    caret = 0;
    // Tries the longest prefix first and stops at the first one narrower than the point. With
    // prefix widths 8, 16 and 24 and x = 20, the caret lands at 2; if none is narrower it stays at
    // 0.
    for (int n = length; n > 0; --n) {
        if (Render::GetStringWidth(Core::Utf8Substr(GetText(), 0, n), font) < local.x) {
            caret = n;
            break;
        }
    }
    return true;
}

void ExEditBox::Update(float dt)
{
    GUI::EditBox::Update(dt);
}

void ExEditBox::AcceptMessage(const Message& message)
{
    if (message.is("KeyPress")) {
        KeyPress(message);
        return;
    }
    if (message.is("EndInsertion")) {
        caret = Core::Utf8Length(GetText());
        return;
    }
    GUI::EditBox::AcceptMessage(message);
    // The engine box may have shortened the text, and a caret past its end would break the later
    // edits at the caret.
    caret = std::clamp(caret, 0, Core::Utf8Length(GetText()));
    UpdateRects();
}

void ExEditBox::KeyPress(const Message& message)
{
    // While the phase is negative, DrawInRow uses 0 instead, and 0.5 * cos 0 + 0.5 = 1 shows the
    // caret at full strength.
    caretPhase = -3.0f;
    const int code = std::atoi(message.getData().c_str());
    const std::string& text = GetText();
    const int length = Core::Utf8Length(text);
    switch (code) {
    case kBoxDelete:
        if (caret < length)
            ReplaceText(Core::Utf8Erase(text, caret, 1));
        return;
    case kBoxRight: caret = std::min(caret + 1, length); return;
    case kBoxLeft: caret = std::max(caret - 1, 0); return;
    case kBoxHome: caret = 0; return;
    case kBoxEnd: caret = length; return;
    default: break;
    }
    // Other negative codes do nothing, and a space is refused while the text is empty.
    if (code < 0 || (text.empty() && code == kBoxSpace))
        return;
    if (code == kBoxBackspace) {
        if (caret >= 1) {
            ReplaceText(Core::Utf8Erase(text, caret - 1, 1));
            --caret;
        }
    } else if (code == kBoxEnter) {
        Core::messageManager.putMessage(Message("Ok", "press"));
    } else if (code > 31 && length < limit) {
        // Only the low byte is taken, read in the locale's code page. The limit above counts
        // characters, not the UTF-8 bytes they become.
        const std::string typed =
            Core::ConvertToUtf8(std::string(1, static_cast<char>(code & 0xFF)), Core::locale.GetCodePage());
        if (typed.empty())
            return;
        ReplaceText(Core::Utf8Insert(text, caret, typed));
        ++caret;
    }
}

void ExEditBox::ReplaceText(const std::string& text)
{
    // Calls the engine box directly, past this class's AcceptMessage. The caret is left as it was,
    // so callers move it themselves.
    GUI::EditBox::AcceptMessage(Message("Set", text));
    UpdateRects();
}

void ExEditBox::UpdateRects()
{
    textRect = IRect(0, 0, Render::GetStringWidth(GetText(), font), Render::GetFontHeight(font));
    // Ten units wider than the text, starting one to its left, so a caret after the last character
    // still lies inside the frame.
    frameRect = IRect(textRect.x - 1, textRect.y - 1, textRect.width + 10, textRect.height + 2);
}

void ExEditBox::DrawInRow(bool focused)
{
    const IRect frame = frameRect.MovedBy(position.x, position.y);
    if (!focused) {
        FillEditorRect(frame, Color::FromRGB(230, 230, 230));
        return;
    }
    Render::device->SetBlendMode(2);
    FillEditorRect(frame, Color::FromRGBA(255, 255, 255, 200));
    Render::device->SetBlendMode(0);
    OutlineEditorRect(frame, Color::FromRGB(0, 0, 255));
    Render::PushColor(color);
    Render::BindFont(font);
    Render::PrintStringIPoint(position, GetText(), 1.0f, Render::AlignLeft, false);
    Render::PushAlpha(0.5f * std::cos(std::max(caretPhase, 0.0f)) + 0.5f);
    const int caretX = Render::GetStringWidth(Core::Utf8Substr(GetText(), 0, caret), font) - 1;
    Render::PrintStringIPoint(position + IPoint(caretX, 0), "|", 1.0f, Render::AlignLeft, false);
    Render::PopAlpha();
    Render::PopColor();
}
