#pragma once

#include "editors/Combobox.h"
#include "editors/EditCell.h"
#include "editors/EditRowList.h"
#include "gui/Widget.h"

#include <memory>
#include <string>
#include <vector>

// Layer type "ComboboxEditable": a list of names to edit on a screen of its
// own, with its own cells and the list's item-editor cells from the
// settings' "ComboboxEditable" element. "Save" sends the non-empty names
// back to the opener: "NamesClear", one "NamesAdd" per name, "NamesEnd".
// Every message it receives is also put on the global queue.
//
// In: "Init" (widget "parent": empties the names, moves the list to the
// mouse), "AddItem" (data a name), "Save" (also as the "Command" of its
// "Save" cell).
class ComboboxEditable : public GUI::Widget {
public:
    ComboboxEditable(const std::string& name, const Xml::TiXmlElement& element);
    ~ComboboxEditable() override;

    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& point) override;
    bool MouseDoubleClick(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    const std::vector<std::string>& GetNames() const { return names; }
    EditRowList& GetList() { return list; }
    const std::vector<EditCell>& GetCells() const { return ownCells; }

private:
    void ReadCells();
    void SendNames();

    ComboboxOpener parent;
    std::vector<std::string> names;
    EditRowList list;
    std::vector<EditCell> ownCells;
};
