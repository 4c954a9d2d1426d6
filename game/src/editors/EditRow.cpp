/*
 * Edits one property text through a box while the description keeps the committed value. Typing
 * changes only the box; Commit copies the box's text to the description and checks it, and
 * ResetBox copies the value the other way. The editing flag, set by presses, releases or the
 * owner, decides whether mouse moves and keys reach the box. Mouse points come in the owner's
 * coordinates and are shifted by the rectangle's corner before the box gets them.
 */
#include "editors/EditRow.h"

#include "core/messages/Message.h"
#include "core/text/Utf8.h"
#include "editors/EditorDrawing.h"
#include "gui/InputSystemImpl.h"
#include "hiddenobject/ISpyField.h"
#include "platform/Clipboard.h"
#include "render/RenderDeviceInterface.h"
#include "render/text/Font.h"
#include "widgets/MessageVariables.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kEditRowHeight = 20;
constexpr int kEditRowNameWidth = 100;
constexpr int kShownNameLength = 13;
constexpr int kRowCopyKey = -67;
constexpr int kRowPasteKey = -86;
constexpr int kRowEscape = -27;
constexpr int kRowEnter = -13;
const char* const kRowNameFont = "EditorFont";
const char* const kRowValueFont = "EditorFont2";

std::unique_ptr<ExEditBox> MakeRowBox()
{
    // The template is dereferenced here, so it must be set before the first row is made, including
    // rows that a list adds by resizing.
    return std::make_unique<ExEditBox>("default", *ISpyField::editorCellTemplate);
}

}  // namespace

EditRow::EditRow() : box(MakeRowBox()), rect(-100, -100, 100, kEditRowHeight), desc("group", "string", "")
{
    box->AcceptMessage(Message("Set", ""));
}

EditRow::EditRow(const EditPropertyDesc& description, const IPoint& origin)
    : showName(true), box(MakeRowBox()), rect(origin.x + kEditRowNameWidth, origin.y, 100, kEditRowHeight), desc(description)
{
    ResetBox();
    desc.Check();
}

// The box is held by a unique pointer, so it cannot be copied member by member; cloning gives each
// row its own.
EditRow::EditRow(const EditRow& other)
    : width(other.width),
      showName(other.showName),
      editing(other.editing),
      box(other.box->Clone()),
      rect(other.rect),
      desc(other.desc)
{
}

EditRow& EditRow::operator=(const EditRow& other)
{
    // The temporary copy is an rvalue, so the inner assignment uses the move operator and does not
    // call this one again.
    if (this != &other)
        *this = EditRow(other);
    return *this;
}

EditRow::~EditRow() = default;

void EditRow::SetWidth(int rowWidth)
{
    width = rowWidth;
    rect.width = rowWidth;
}

void EditRow::SetPosition(const IPoint& point)
{
    rect.x = point.x;
    rect.y = point.y;
}

void EditRow::SetValue(const std::string& text)
{
    // The check state stays as it was until "CheckValue" or a commit.
    desc.value = text;
    ResetBox();
}

void EditRow::Draw()
{
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(float(rect.x), float(rect.y), 0.0f));
    // The tint starts at the name column, 100 left of the value area, and is as wide as the row:
    // with the default width of 100 it ends where the value begins.
    if (desc.state == 0)
        FillEditorRect(IRect(-kEditRowNameWidth, 0, width, kEditRowHeight), Color::FromRGBA(255, 30, 30, 180));
    else if (desc.state == 1)
        FillEditorRect(IRect(-kEditRowNameWidth, 0, width, kEditRowHeight), Color::FromRGBA(255, 150, 60, 180));
    if (showName) {
        Render::BindFont(kRowNameFont);
        Render::PrintString(-kEditRowNameWidth, 0, Core::Utf8Substr(desc.name, 0, kShownNameLength), 1.0f,
                            Render::AlignLeft, false);
    }
    // Only a value or box wider than the area needs the clip (the clip is the
    // slow part of drawing a long list).
    const bool clipped = !editing && (Render::GetStringWidth(desc.value, kRowValueFont) > width ||
                                      box->frameRect.x + box->frameRect.width > width);
    if (clipped)
        Render::device->PushClipRect(IRect(0, 0, width, kEditRowHeight), true, true, true, true);
    const bool selectable = desc.type == "selectable";
    if (selectable)
        FillEditorRect(IRect(0, 0, width, kEditRowHeight), Color::FromRGB(100, 255, 100));
    else
        box->DrawInRow(editing);
    // A selectable row draws no box, so its value is printed whatever the editing flag says.
    if (!editing || selectable) {
        Render::BindFont(kRowValueFont);
        Render::PrintString(0, 0, desc.value, 1.0f, Render::AlignLeft, false);
    }
    if (clipped)
        Render::device->PopClipRect();
    Render::device->PopMatrix();
}

IRect EditRow::HitBox() const
{
    IRect hit = rect;
    // A value 140 wide in an area of 100 can be hit over all 140, though it is clipped to 100
    // while not edited.
    hit.width = std::max(hit.width, Render::GetStringWidth(desc.value, kRowValueFont));
    return hit;
}

bool EditRow::MouseDown(const IPoint& point)
{
    // A press outside ends editing but leaves typed text in the box, uncommitted.
    editing = HitBox().Contains(point);
    if (!editing)
        return false;
    if (desc.type == "selectable") {
        // The row stays out of editing and asks the current field for the named choice set; the
        // press is taken even when there is no field.
        editing = false;
        if (ISpyField::currentField)
            ISpyField::currentField->AcceptMessage(Message("OnClickSelectRect", desc.selectable));
        return true;
    }
    box->MouseDown(point - IPoint(rect.x, rect.y));
    return true;
}

bool EditRow::HitOnRelease(const IPoint& point)
{
    editing = HitBox().Contains(point);
    return editing;
}

void EditRow::MouseMove(const IPoint& point)
{
    if (editing)
        box->MouseMove(point - IPoint(rect.x, rect.y));
}

void EditRow::MouseDoubleClick(const IPoint& point)
{
    if (editing)
        box->MouseDoubleClick(point - IPoint(rect.x, rect.y));
}

void EditRow::Update(float dt)
{
    box->Update(dt);
}

void EditRow::AcceptMessage(const Message& message)
{
    // The branches down to "CheckValue" work without editing, apart from "PasteObjectId", which
    // tests the flag itself; the later ones need it.
    if (message.is("Commit")) {
        Commit();
    } else if (message.is("ResetValue")) {
        ResetBox();
    } else if (message.is("PasteObjectId")) {
        if (editing && desc.type == "string") {
            desc.value = message.getData();
            ResetBox();
        }
    } else if (message.is("SetEValue")) {
        std::string propertyName, newValue;
        if (TryGetString(message.getVariables(), "name", propertyName) && propertyName == desc.name) {
            TryGetString(message.getVariables(), "value", newValue);
            desc.value = newValue;
            ResetBox();
        }
    } else if (message.is("CheckValue")) {
        desc.Check();
    } else if (!editing) {
        return;
    } else if (message.is("KeyPress") && Core::inputSystem.IsControlDown()) {
        ControlKey(std::atoi(message.getData().c_str()));
    } else {
        // The box sees the key first, so Enter commits what the box holds afterwards and the reset
        // on Escape has the last word.
        box->AcceptMessage(message);
        if (!message.is("KeyPress"))
            return;
        const int code = std::atoi(message.getData().c_str());
        if (code == kRowEscape)
            ResetBox();
        else if (code == kRowEnter)
            Commit();
    }
}

void EditRow::ControlKey(int code)
{
    if (code == kRowCopyKey) {
        Platform::SetClipboardText(desc.value);
    } else if (code == kRowPasteKey) {
        if (std::optional<std::string> pasted = Platform::GetClipboardText()) {
            // Pasting replaces the whole committed value and drops typed text; nothing is checked
            // here.
            desc.value = *pasted;
            ResetBox();
        }
    }
}

void EditRow::Commit()
{
    desc.SetValue(box->QueryState(Message("Text")).getData());
}

void EditRow::ResetBox()
{
    box->AcceptMessage(Message("Set", desc.value));
}
