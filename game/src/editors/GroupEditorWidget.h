#pragma once

#include "core/math/IPoint.h"
#include "editors/EditCell.h"
#include "editors/EditRowList.h"
#include "gui/Widget.h"

#include <memory>
#include <string>
#include <vector>

class ISpySprite;
class Message;

// Layer type "GroupEditorWidget" ("EditGroup" on the layer "EditGroup"): the
// hidden-object editor's screen of the level's item groups. The group list
// and the items of the chosen group are two editable lists; a panel lists
// every scene object with its names and previews the chosen one, whose
// names open in the editable combobox ("Combobox2") on a double-click or
// Enter; "cell_save_exit" writes the groups into the field's two group
// tables and has the field save them. Two pair lists stand beside them and
// keep one row selected together.
//
// The field fills it with "Clear" and one "AddItem" ("group_name",
// "item_name") per group member. Escape puts "PopLayer" on the queue. Every
// message it handles is also put on the global queue.
class GroupEditorWidget : public GUI::Widget {
public:
    // One scene object in the panel.
    struct ItemRecord {
        bool selected = false;
        IPoint position;  // in the panel
        std::string label;
        std::shared_ptr<ISpySprite> object;
    };

    GroupEditorWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~GroupEditorWidget() override;
    GroupEditorWidget(const GroupEditorWidget&) = delete;
    GroupEditorWidget& operator=(const GroupEditorWidget&) = delete;

    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& point) override;
    bool MouseDoubleClick(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    bool MouseWheel(int delta) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    static const IPoint panelOrigin;

    std::vector<std::string> pairNamesA, pairNamesB;
    EditRowList pairListA, pairListB;
    int selectedItemIndex = -1;  // the record chosen in the panel, -1 for none
    int itemScroll = 0;
    int itemCount = 0;
    int focus = 1;  // 0 the group list, 1 the items list, 3 neither
    int selectedGroup = -1;
    EditRowList groupList, itemsList;
    std::vector<EditCell> cells;
    std::vector<std::string> groupNames;
    std::vector<std::vector<std::string>> groupItems;
    std::vector<ItemRecord> records;

private:
    void ReadCells();
    // The items list shows groupItems[selectedGroup] (bound anew after every
    // change of groupItems, which may move its entries), or nothing.
    void BindItemsList();
    ItemRecord* SelectedRecord();
    void CalculateObjects();
    static std::string LabelOf(const ISpySprite& object);
    void SelectRecordAt(const IPoint& point);
    void DrawPanel();
    // Both pair lists keep the row selected in either.
    void KeepPairsInStep();
    void ToChosenList(const Message& message);
    // True when the key was the widget's alone.
    bool KeyPress(const Message& message);
    void OpenNames();
    void AddItem(const Message& message);
    void ClearGroups();
    void InsertGroup(int index);
    void DeleteGroup(int index);
    void SaveGroups();
    void ChangePairs(const char* listCommand);
    void NamesMessage(const Message& message);
    // A "Command" of the widget's own; false when it is none of them.
    bool RunCommand(const std::string& command);
};
