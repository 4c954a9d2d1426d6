#pragma once

#include "core/math/Color.h"
#include "core/math/IPoint.h"
#include "editors/EditCell.h"
#include "editors/EditRow.h"

#include <string>
#include <vector>

class Message;
namespace GUI {
class Widget;
}

// The editors' list box: a titled, scrollable column of edit rows, one per
// string of a vector its owner keeps, with a selected row that takes the
// keyboard (each keystroke is committed to the owner's string at once) and,
// when editable, item-editor cells that insert and delete rows. Rows are 20
// units high and hang downward from the position.
//
// The owner receives "Activate" (data the list's activation name),
// "OnInsertItem" and "OnDeleteItem" (data the title, integer the row). Every
// message the list handles is also put on the global message queue.
class EditRowList {
public:
    EditRowList(const std::string& listTitle, const IPoint& topLeft, const Color& background, GUI::Widget* listOwner,
                int shownRows, int rowWidth, bool withItemEditor);

    // Binds the owner's strings (not owned) and rebuilds; an editable list
    // takes a copy of the shared item-editor cells, another drops its cells.
    void BindNames(std::vector<std::string>* boundNames);
    void SetItemEditorCells(const std::vector<EditCell>& itemCells);
    // One row per name, existing rows keeping their state.
    void Rebuild();
    void SetPosition(const IPoint& topLeft);
    // The selected row while the list has the keyboard, else -1.
    int ActiveRow() const;

    void Draw();
    bool MouseDown(const IPoint& point);
    // The first item-editor cell's "Command" (handled by the list), else "No".
    Message MouseUp(const IPoint& point);
    void MouseMove(const IPoint& point);
    void MouseDoubleClick(const IPoint& point);
    void MouseWheel(int delta);
    void Update(float dt);
    // "KeyPress", "Activate", "Command" ("cell_insert", "cell_delete"),
    // "SetActive"; always false.
    bool AcceptMessage(const Message& message);

    // The item-editor cells every editable list starts with (the settings'
    // "EditList" cells, appended by the editors that read them).
    static std::vector<EditCell>& SharedItemEditorCells();
    // Appends the cells whose command is not among the shared ones yet (the
    // same cell twice would run its key twice).
    static void AddSharedItemEditorCells(const std::vector<EditCell>& itemCells);

    int width;
    bool active = false;
    int scroll = 0;
    int visibleRows;
    GUI::Widget* owner;
    std::string title;
    std::string activationName;
    IPoint position;
    std::vector<std::string>* names = nullptr;
    std::vector<EditRow> rows;
    Color colour;
    int count = 0;
    int selected = -1;
    std::vector<EditCell> cells;
    bool editable;

private:
    int ClampRow(int row) const;
    IPoint ListPoint(const IPoint& point) const;
    void SendToOwner(const Message& message);
    bool KeyPress(const Message& message);
    void InsertRow();
    void DeleteRow();
    void KeepSelectionShown();
};
