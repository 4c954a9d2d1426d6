#pragma once

#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "editors/EditPropertyDesc.h"
#include "editors/ExEditBox.h"

#include <memory>

class Message;

// One editable text of the editors: a one-line box over a property
// description that holds the committed value, its kind and check state.
// Typed text stays in the box until a commit ("Commit" or Enter) stores it;
// Escape and "ResetValue" drop it. A value type: a copy has its own box.
class EditRow {
public:
    // A row of a name list: an empty string property "group".
    EditRow();
    // A row of an object's edit window: the property's name shown on the
    // left of o, its value area from (o.x + 100, o.y); the value is checked.
    EditRow(const EditPropertyDesc& description, const IPoint& origin);
    EditRow(const EditRow& other);
    EditRow& operator=(const EditRow& other);
    EditRow(EditRow&&) = default;
    EditRow& operator=(EditRow&&) = default;
    ~EditRow();

    void SetWidth(int rowWidth);
    void SetPosition(const IPoint& point);
    // Stores the value and shows it in the box, unchecked.
    void SetValue(const std::string& text);
    void SetEditing(bool value) { editing = value; }

    // At (rect.x, rect.y): the check colour, the name, the box or the value
    // (clipped to the value area while not edited).
    void Draw();
    // Points in the owner's coordinates. The hit box is the value area,
    // widened to the whole value text.
    bool MouseDown(const IPoint& point);
    bool HitOnRelease(const IPoint& point);
    void MouseMove(const IPoint& point);
    void MouseDoubleClick(const IPoint& point);
    void Update(float dt);
    // "Commit", "ResetValue", "PasteObjectId", "SetEValue", "CheckValue";
    // while editing also keys: Ctrl+C and Ctrl+V copy and paste the value
    // through the clipboard; Escape drops the typed text, Enter commits it;
    // the rest go to the box.
    void AcceptMessage(const Message& message);

    int width = 100;
    bool showName = false;
    bool editing = false;
    std::unique_ptr<ExEditBox> box;
    IRect rect;
    EditPropertyDesc desc;

private:
    IRect HitBox() const;
    void Commit();
    void ResetBox();
    void ControlKey(int code);
};
