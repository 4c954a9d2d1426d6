#pragma once

#include "editors/EditRowList.h"
#include "gui/Widget.h"

#include <memory>
#include <string>
#include <vector>

// The widget that opened a combobox: the widget "parent" of its "Init",
// never handed back once it is gone.
class ComboboxOpener {
public:
    void Take(const Message& init);
    GUI::Widget* Get() const { return widget && !life.expired() ? widget : nullptr; }

private:
    GUI::Widget* widget = nullptr;
    std::weak_ptr<const void> life;  // expires with the widget
};

// The list's names emptied and the list moved to the mouse, as an "Init" does.
void RestartComboboxList(std::vector<std::string>& names, EditRowList& list);

// Layer type "Combobox": a list of names on a screen of its own; a click on
// a name sends it to the widget that opened the combobox
// ("OnSelectInCombobox", data the opener's command, string "value" the
// name) and puts "PopLayer" on the queue.
//
// In: "Init" (widget "parent", string "command": empties the names and moves
// the list to the mouse), "AddItem" (data a name).
class Combobox : public GUI::Widget {
public:
    Combobox(const std::string& name, const Xml::TiXmlElement& element);
    ~Combobox() override;

    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& point) override;
    bool MouseDoubleClick(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    const std::vector<std::string>& GetNames() const { return names; }
    const EditRowList& GetList() const { return list; }

private:
    // The name row under the point, or -1.
    int NameAt(const IPoint& point) const;

    ComboboxOpener parent;
    std::string command;
    std::vector<std::string> names;
    EditRowList list;
};

// The veil the editor's screens draw over everything below them.
void DrawEditorVeil();
