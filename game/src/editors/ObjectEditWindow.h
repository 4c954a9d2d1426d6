#pragma once

#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "editors/EditCellList.h"
#include "editors/EditRow.h"
#include "hiddenobject/ISpyEditorWindows.h"

#include <memory>
#include <string>
#include <vector>

class ISpyField;
class Message;
namespace Render {
class Texture;
}

// A button of two pictures, the pressed one shown while it is held; its hit
// box is the normal picture's surface at the position.
struct ImageButton {
    Render::Texture* normal = nullptr;
    Render::Texture* pressedTexture = nullptr;
    bool pressed = false;
    IPoint position;

    IRect HitBox() const;
    void Draw() const;
};

// The hidden-object editor's property window of one scene object: the rows
// of the type "General" (attributes of the object's element), then those of
// the object's type (attributes of its child "attributes"), a drop-down of
// the known types (title "T") and an apply button that writes the rows back
// into the element and has the field rebuild the object ("ApplyChange").
// Every window stands at one shared screen position, which a drag on the
// window moves; in move-object mode a drag moves the object instead, and the
// rows "x" and "y" follow it.
class ObjectEditWindow : public FieldObjectWindow {
public:
    explicit ObjectEditWindow(ISpyField& owner);

    void SetObject(std::shared_ptr<ISpySprite> shown, const std::string& typeOverride) override;
    void Draw() override;
    bool MouseDown(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void MouseDoubleClick(const IPoint& point) override;
    void Update(float dt) override;
    // "SetEValue" with data "only_general" goes to the general rows, anything
    // else to every row; then Up and Down move the selected row.
    void AcceptMessage(const Message& message) override;
    void Clear() override;

    // The rows into the element: the general rows as its attributes (and the
    // object's first name), the type rows as a fresh child "attributes".
    // Other children of the element stay.
    void WriteToXml(Xml::TiXmlElement& element);
    // No row's value is invalid (a doubtful one passes).
    bool AllRowsValid();

    // The windows' screen position, shared by all of them.
    static IPoint position;
    static const IRect bounds;  // the mouse moves the window only inside it

    int width = 100;
    int generalCount = 0;
    ISpyField& field;
    ImageButton applyButton;
    std::string type = "Empty";
    int nextRowY = -20;
    EditCellList typeChooser;
    std::vector<EditRow> rows;
    int dragState = 2;  // 0 the object is moved, 1 the window is dragged, 2 idle
    IPoint lastMouse;
    bool mouseOverWindow = false;
    IRect windowRect;
    int selectedRow = -1;
    float contentHeight = 0.0f;

private:
    void AddRows(const std::string& typeName, const Xml::TiXmlElement& element);
    void MoveObject(const IPoint& point);
    void WriteGeneralRow(const EditRow& row, Xml::TiXmlElement& element);
    IRect PanelRect() const;
};
