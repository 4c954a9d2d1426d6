/*
 * Edits one scene object's XML element through a table of rows. SetObject fills the rows from the
 * element, the mouse and key handlers change them, and releasing the apply button writes them back
 * and tells the field to rebuild the object. The general rows come first in the list and
 * generalCount marks where the type rows begin, so reading and writing both depend on that order.
 * Mouse presses, moves and releases share dragState and lastMouse; row and button coordinates are
 * relative to the window's position.
 */
#include "editors/ObjectEditWindow.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "editors/EditPropertyDesc.h"
#include "editors/EditorDrawing.h"
#include "gui/InputSystemImpl.h"
#include "hiddenobject/ISpyEditor.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpySprite.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/Font.h"
#include "resources/ResourceManager.h"
#include "sprites/DisplayObject2D.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kEditWindowRowHeight = 20;
constexpr int kEditWindowKeyUp = -38, kEditWindowKeyDown = -40;
const Color kEditWindowBlue = Color::FromRGB(0, 0, 255);

bool InMoveObjectMode()
{
    return ISpyEditorSettings::moveObject;
}

// Whole-number position text, as the level file keeps it.
std::string EditWindowCoordinate(float value)
{
    // Rounds to the nearest whole number with halves away from zero: 12.5 gives "13" and -12.5
    // gives "-13".
    return std::to_string(int(std::lround(value)));
}

}  // namespace

// Its rows hang below the position: it starts high on the screen, under the
// editor's buttons, so that its longest table fits above the bottom edge.
IPoint ObjectEditWindow::position(200, 655);
const IRect ObjectEditWindow::bounds(0, 0, 1024, 768);

IRect ImageButton::HitBox() const
{
    // Without its normal picture the button keeps its place but has no size.
    if (!normal)
        return IRect(position.x, position.y, 0, 0);
    const IRect surface = normal->GetSurfaceRect();
    return IRect(position.x, position.y, surface.width, surface.height);
}

void ImageButton::Draw() const
{
    if (Render::Texture* shown = pressed ? pressedTexture : normal)
        shown->Draw(position);
}

// The class declares width before typeChooser, so its default of 100 is already set here and the
// chooser starts at x 179. Moving the declaration would break this.
ObjectEditWindow::ObjectEditWindow(ISpyField& owner)
    : field(owner), typeChooser("T", IRect(width + 79, 4, 20, 15), 80)
{
    applyButton.normal = Core::resourceManager.GetTexture("Apply_normal");
    applyButton.pressedTexture = Core::resourceManager.GetTexture("Apply_press");
}

// Rebuilds the whole table, dropping typing that was not applied. It also runs when another type
// is chosen, with that type as the override.
void ObjectEditWindow::SetObject(std::shared_ptr<ISpySprite> shown, const std::string& typeOverride)
{
    object = std::move(shown);
    nextRowY = -kEditWindowRowHeight;
    rows.clear();
    // Without an object or its XML the rows stay empty, yet the layout below is still computed so
    // that the window can be drawn.
    Xml::TiXmlElement* element = object ? object->GetNormalizedXml() : nullptr;
    if (!element) {
        Core::LogError("Object edit window: object " + (object ? object->id : std::string("?")) +
                       " has no XML (not in developer mode); the window is empty");
        generalCount = 0;
    } else {
        // Comes first because AddRows loads the type definitions if there are none yet, and the
        // type check below looks in them.
        AddRows("General", *element);
        generalCount = int(rows.size());
        Xml::TiXmlElement* attributes = element->FirstChildElement("attributes");
        if (attributes) {
            const char* own = attributes->Attribute("type");
            // An override wins over the element's own type; a type that is absent or not defined
            // becomes "Empty".
            if (!typeOverride.empty())
                type = typeOverride;
            else if (own && EditorTypes().count(own))
                type = own;
            else
                type = "Empty";
        } else {
            // The new child goes into the object's own element, and the current type is kept.
            attributes = element->InsertEndChild(Xml::TiXmlElement("attributes"))->ToElement();
        }
        AddRows(type, *attributes);
    }
    std::vector<std::string> typeNames;
    // "General" is no choice, since its rows are shown for each type.
    for (const auto& entry : EditorTypes())
        if (entry.first != "General")
            typeNames.push_back(entry.first);
    typeChooser.SetChoices(type, typeNames);

    // With 10 rows the content is 200 high and the button's y is -222. The 24 added afterwards
    // make room for the button, so windowRect runs from y -221 to 23, and its part above the panel
    // shows as a title bar.
    contentHeight = float(rows.size() * kEditWindowRowHeight);
    const int buttonWidth = applyButton.normal ? applyButton.normal->GetSurfaceRect().width : 0;
    applyButton.position = IPoint(100 - buttonWidth / 2, int(-22 - contentHeight));
    selectedRow = -1;
    contentHeight += 24;
    windowRect = IRect(-3, int(3 - contentHeight), width + 106, int(contentHeight) + 20);
    mouseOverWindow = false;
    lastMouse = Core::inputSystem.GetMousePos();
    // Idle again, and mouseOverWindow is false, so a window drag can start only after a MouseMove
    // has found the mouse over the window.
    dragState = 2;
}

// Appends one row per property of the type, each 20 lower than the one before. A type without a
// definition adds nothing.
void ObjectEditWindow::AddRows(const std::string& typeName, const Xml::TiXmlElement& element)
{
    if (EditorTypes().empty())
        field.LoadEditorDefinitions();
    const auto found = EditorTypes().find(typeName);
    if (found == EditorTypes().end())
        return;
    // Taken by value, so that SetValue fills a copy and the shared definitions keep their
    // defaults. A property missing from the element shows that default.
    for (EditPropertyDesc description : found->second) {
        if (const char* value = element.Attribute(description.name.c_str()))
            description.SetValue(value);
        rows.emplace_back(description, IPoint(0, nextRowY));
        nextRowY -= kEditWindowRowHeight;
    }
}

// Follows contentHeight after SetObject has added the button's space: 224 gives a panel from y
// -227 to 3.
IRect ObjectEditWindow::PanelRect() const
{
    return IRect(-3, int(3 - (contentHeight + 6)), width + 106, int(contentHeight + 6));
}

void ObjectEditWindow::Draw()
{
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(float(position.x), float(position.y), 0.0f));
    FillEditorRect(windowRect, kEditWindowBlue);
    FillEditorRect(PanelRect(), Color::FromRGB(230, 230, 230));
    OutlineEditorRect(PanelRect(), kEditWindowBlue);
    for (EditRow& row : rows)
        row.Draw();
    // Drawn after the rows so that the chooser lies over them.
    typeChooser.Draw();
    applyButton.Draw();
    Render::BindFont("plainsans");
    Render::PrintString(2, 5, type, 1.0f, Render::AlignLeft, false);
    Render::device->PopMatrix();
}

// True tells the caller that the press was taken. The chooser is asked before the button and the
// rows, and a window drag is tried last, so a press on a control does not drag the window.
bool ObjectEditWindow::MouseDown(const IPoint& point)
{
    if (InMoveObjectMode()) {
        lastMouse = point;
        dragState = 0;
        return true;
    }
    const IPoint local = point - position;
    if (typeChooser.MouseDown(local))
        return true;
    applyButton.pressed = applyButton.HitBox().Contains(local);
    if (applyButton.pressed)
        return true;
    int hit = -1;
    // MouseDown stands before the test of hit so that each row gets the press, even after one has
    // taken it; the first taker becomes the selected row.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].MouseDown(local) && hit < 0)
            hit = int(i);
    if (hit >= 0) {
        // The row chosen before drops its uncommitted typing.
        if (selectedRow >= 0 && std::size_t(selectedRow) < rows.size())
            rows[std::size_t(selectedRow)].AcceptMessage(Message("ResetValue"));
        selectedRow = hit;
        return true;
    }
    if (mouseOverWindow && dragState == 2) {
        dragState = 1;
        return true;
    }
    // A press on the panel counts as taken even when nothing reacted to it.
    return PanelRect().Contains(local);
}

void ObjectEditWindow::MouseMove(const IPoint& point)
{
    if (InMoveObjectMode() && dragState == 0) {
        MoveObject(point);
        return;
    }
    IPoint local = point - position;
    mouseOverWindow = windowRect.Contains(local);
    if (dragState == 1) {
        // Outside the screen the window waits; coming back it catches up,
        // keeping its offset to the mouse.
        if (!bounds.Contains(point))
            return;
        position = position + (point - lastMouse);
        // The window has just moved, so the mouse's place within it is computed again before the
        // rows use it.
        local = point - position;
    }
    for (EditRow& row : rows)
        if (row.editing)
            row.MouseMove(local);
    lastMouse = point;
}

// Shifts the object's display with its shadows and overlays, then updates the rows "x" and "y".
// The XML element itself is not written here; that waits for the apply button.
void ObjectEditWindow::MoveObject(const IPoint& point)
{
    if ((point.x == lastMouse.x && point.y == lastMouse.y) || !object || !object->display)
        return;
    const IPoint offset = point - lastMouse;
    const FPoint old = object->display->position;
    // The old position is rounded before the offset is added, so the object lands on the whole
    // numbers the rows show: x 10.4 moved by 3 becomes 13.
    object->display->position = FPoint(float(std::lround(old.x) + offset.x), float(std::lround(old.y) + offset.y));
    for (const auto* parts : {object->GetShadows(), object->GetOverlays()}) {
        if (!parts)
            continue;
        // The parts get the plain offset without rounding, which keeps any fraction in their own
        // positions.
        for (const auto& part : *parts)
            if (part->display)
                part->display->position = part->display->position + FPoint(offset);
    }
    for (const char* axis : {"x", "y"}) {
        // Limited to the general rows so that a type property that happens to be called "x" or "y"
        // is left alone.
        Message follow("SetEValue", "only_general");
        follow.getVariables().setString("name", axis);
        const float value = axis[0] == 'x' ? object->display->position.x : object->display->position.y;
        follow.getVariables().setString("value", EditWindowCoordinate(value));
        AcceptMessage(follow);
    }
    lastMouse = point;
}

void ObjectEditWindow::MouseUp(const IPoint& point)
{
    if (InMoveObjectMode()) {
        // Ends the move first, so that the test for dragState 0 further down does not return in
        // this mode.
        dragState = 2;
        lastMouse = point;
    }
    const IPoint local = point - position;
    for (EditRow& row : rows)
        row.HitOnRelease(local);
    // Both the press and the release must be on the button; sliding off it before letting go
    // cancels.
    const bool applied = applyButton.pressed && applyButton.HitBox().Contains(local);
    applyButton.pressed = false;
    // A single invalid row blocks the whole write, leaving the element as it was.
    if (applied && object && AllRowsValid()) {
        if (Xml::TiXmlElement* element = object->GetNormalizedXml()) {
            WriteToXml(*element);
            // Sent after the write because the field rebuilds the object from the element.
            field.AcceptMessage(Message("ApplyChange"));
        }
    }
    if (dragState == 0)
        return;
    dragState = 2;
    const Message chosen = typeChooser.MouseUp(local);
    // Choosing the type already shown changes nothing, so uncommitted typing survives.
    if (chosen.is("Command") && chosen.getData() != type) {
        const std::string chosenType = chosen.getData();
        SetObject(object, chosenType);
        type = chosenType;
    }
}

void ObjectEditWindow::MouseDoubleClick(const IPoint& point)
{
    for (EditRow& row : rows)
        if (row.editing)
            row.MouseDoubleClick(point - position);
}

void ObjectEditWindow::Update(float dt)
{
    if (InMoveObjectMode())
        return;
    for (EditRow& row : rows)
        row.Update(dt);
}

void ObjectEditWindow::AcceptMessage(const Message& message)
{
    const bool generalOnly = message.is("SetEValue") && message.getData() == "only_general";
    const std::size_t count = generalOnly ? std::size_t(generalCount) : rows.size();
    for (std::size_t i = 0; i < count && i < rows.size(); ++i)
        rows[i].AcceptMessage(message);
    // The rows have had the key by now. The arrows act only when a row is selected and no object
    // is being moved, and the selection stops at either end of the table.
    if (InMoveObjectMode() || !message.is("KeyPress") || selectedRow < 0)
        return;
    const int key = std::atoi(message.getData().c_str());
    if (key == kEditWindowKeyUp && selectedRow > 0)
        --selectedRow;
    else if (key == kEditWindowKeyDown && selectedRow + 1 < int(rows.size()))
        ++selectedRow;
}

// generalCount and selectedRow keep their old values, so code that uses them as row indexes must
// check them against rows.size().
void ObjectEditWindow::Clear()
{
    rows.clear();
    typeChooser.cells.clear();
    object.reset();
    type.clear();
}

bool ObjectEditWindow::AllRowsValid()
{
    for (EditRow& row : rows)
        if (row.desc.Check() == 0)
            return false;
    return true;
}

void ObjectEditWindow::WriteToXml(Xml::TiXmlElement& element)
{
    // Only what the rows rewrite goes: the element's other children (its
    // effects, its child sprites) stay in the level, and so do the
    // "attributes" of a type without rows.
    const bool typeRows = int(rows.size()) > generalCount;
    std::vector<const char*> rewritten = {"text0", "text1"};
    if (typeRows)
        rewritten.push_back("attributes");
    // Repeated children of one name all go. RemoveChild deletes the node, so each round looks up
    // the first one again, and earlier pointers to these children become invalid.
    for (const char* name : rewritten)
        while (Xml::TiXmlElement* child = element.FirstChildElement(name))
            element.RemoveChild(child);
    for (int i = 0; i < generalCount && std::size_t(i) < rows.size(); ++i)
        WriteGeneralRow(rows[std::size_t(i)], element);
    if (!typeRows)
        return;
    // TinyXML inserts a copy, so the attributes must be set through the returned node.
    Xml::TiXmlElement& attributes = *element.InsertEndChild(Xml::TiXmlElement("attributes"))->ToElement();
    for (std::size_t i = std::size_t(generalCount); i < rows.size(); ++i) {
        const EditPropertyDesc& desc = rows[i].desc;
        // An empty optional property is left out, while an empty required one is written as "".
        if (!desc.value.empty() || !desc.optional)
            attributes.SetAttribute(desc.name.c_str(), desc.value.c_str());
    }
    // Set last, so that a row named "type" cannot override the window's type.
    attributes.SetAttribute("type", type.c_str());
}

void ObjectEditWindow::WriteGeneralRow(const EditRow& row, Xml::TiXmlElement& element)
{
    const EditPropertyDesc& desc = row.desc;
    // The row holds just the first name: other entries of names[0] stay, but an empty value clears
    // both lists.
    if (desc.name == "name" && object) {
        if (desc.value.empty()) {
            object->names[0].clear();
            object->names[1].clear();
        } else {
            if (object->names[0].empty())
                object->names[0].push_back(desc.value);
            else
                object->names[0].front() = desc.value;
            // Looks at the attribute as it was before this row is written; once SetAttribute below
            // has run, the old state is gone.
            const char* named = element.Attribute("name");
            if (named && *named)
                object->WriteNamesToXml();
        }
    }
    // Unlike a required type property, an empty general value removes its attribute.
    if (desc.value.empty())
        element.RemoveAttribute(desc.name.c_str());
    else
        element.SetAttribute(desc.name.c_str(), desc.value.c_str());
}
