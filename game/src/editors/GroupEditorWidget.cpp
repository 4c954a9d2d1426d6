/*
 * Edits the hidden-object field's named groups of items and the names of its objects. The vectors
 * groupNames and groupItems run in parallel, and selectedGroup is the index into both; the items
 * list is bound straight to one inner vector of groupItems, so each change of the outer vector
 * must be followed by BindItemsList. A panel of records mirrors the current field's objects, and
 * the record picked there decides which object the names dialog edits. Messages pass through the
 * lists first, then this widget's own handler, then go on the global queue, and SaveGroups copies
 * the groups back to the field.
 */
#include "editors/GroupEditorWidget.h"

#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "editors/EditorDrawing.h"
#include "gui/InputSystemImpl.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpySprite.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/Font.h"
#include "sprites/DisplayObject2D.h"
#include "widgets/MessageVariables.h"

#include <algorithm>
#include <cstdlib>

namespace {

const char* const kGroupEditorSettings = "ISpySettings.xml";
const Color kGroupListColour = Color::FromRGB(130, 130, 130);
constexpr int kPairCount = 8;
constexpr int kRecordHeight = 20;
constexpr int kRecordHitWidth = 200;  // the box is drawn 250 wide
constexpr int kRecordDrawWidth = 250;
// Key codes are negated, Enter included: it is -13 here, while ExEditBox reacts to 13.
constexpr int kGroupKeyEscape = -27, kGroupKeyEnter = -13, kGroupKeyUp = -38, kGroupKeyDown = -40;
const IPoint kPreviewCentre(380, 460);
constexpr int kPreviewSide = 160;

void ToField(const Message& message)
{
    if (ISpyField::currentField)
        ISpyField::currentField->AcceptMessage(message);
}

}  // namespace

const IPoint GroupEditorWidget::panelOrigin(2, 500);

GroupEditorWidget::GroupEditorWidget(const std::string& widgetName, const Xml::TiXmlElement& element)
    : GUI::Widget(widgetName, element),
      pairListA("Pair", IPoint(502, 545), kGroupListColour, this, kPairCount, 100, false),
      pairListB("", IPoint(602, 545), kGroupListColour, this, kPairCount, 100, false),
      groupList("Group", IPoint(302, 310), kGroupListColour, this, 10, 200, true),
      itemsList("Items", IPoint(505, 310), kGroupListColour, this, 10, 200, true)
{
    // Must come before the lists are bound: an editable list copies the shared item-editor cells
    // on binding, and this call fills them. The items list stays unbound until a group is chosen.
    ReadCells();
    groupList.BindNames(&groupNames);
    pairListA.BindNames(&pairNamesA);
    pairListB.BindNames(&pairNamesB);
}

GroupEditorWidget::~GroupEditorWidget() = default;

GUI::Widget* GroupEditorWidget::Create(const Xml::TiXmlElement& element)
{
    return new GroupEditorWidget(Xml::TiReadString(&element, "name"), element);
}

void GroupEditorWidget::ReadCells()
{
    const std::shared_ptr<XmlFile> file = XmlFile::Open(kGroupEditorSettings);
    const rapidxml::xml_node<char>* root = file ? file->GetRoot() : nullptr;
    if (!root) {
        // Without settings the widget still works, but with no buttons of its own.
        Core::LogError(std::string(kGroupEditorSettings) + ": no settings; the group editor has no buttons");
        return;
    }
    cells = ReadEditCells(root->first_node("GroupEditor"));
    EditRowList::AddSharedItemEditorCells(ReadEditCells(root->first_node("EditList")));
}

// The list keeps a pointer into groupItems, and inserting or erasing a group can move the inner
// vectors, so the pointer is renewed here after such changes. With no valid group the list is
// unbound.
void GroupEditorWidget::BindItemsList()
{
    if (selectedGroup >= 0 && std::size_t(selectedGroup) < groupItems.size())
        itemsList.BindNames(&groupItems[std::size_t(selectedGroup)]);
    else
        itemsList.BindNames(nullptr);
}

// The pointer is into records, so it holds only until CalculateObjects refills them. Null when
// nothing is selected.
GroupEditorWidget::ItemRecord* GroupEditorWidget::SelectedRecord()
{
    if (selectedItemIndex < 0 || std::size_t(selectedItemIndex) >= records.size())
        return nullptr;
    return &records[std::size_t(selectedItemIndex)];
}

// An object "lamp" named "Lamp" and "Light" reads "lamp(Lamp;Light;)", one without names "lamp()".
std::string GroupEditorWidget::LabelOf(const ISpySprite& object)
{
    std::string label = object.id + "(";
    for (const std::string& name : object.GetNameList(0))
        label += name + ";";
    return label + ")";
}

// Takes a new snapshot of the field's objects in the field's order, which makes a record's index
// usable as the object's index. Without a field the panel is left empty. The selection is dropped,
// as the old index may now mean another object.
void GroupEditorWidget::CalculateObjects()
{
    records.clear();
    if (ISpyField::currentField) {
        for (const auto& object : ISpyField::currentField->objects) {
            ItemRecord record;
            // The size is read before the record is added, so the first one lies at -20, the next
            // at -40, hanging down from the panel origin.
            record.position = IPoint(0, -kRecordHeight * int(records.size() + 1));
            record.label = LabelOf(*object);
            record.object = object;
            records.push_back(record);
        }
    }
    itemCount = int(records.size());
    selectedItemIndex = -1;
    // Refills the same vectors, so the pair lists' pointers to them stay good and a rebuild is
    // enough.
    pairNamesA.assign(kPairCount, std::string());
    pairNamesB.assign(kPairCount, std::string());
    pairListA.Rebuild();
    pairListB.Rebuild();
}

void GroupEditorWidget::SelectRecordAt(const IPoint& point)
{
    // Undoes the shift that DrawPanel applies. With no scroll, the point (50, 470) becomes (48,
    // -30), which lies in the second record, from -40 to -20.
    const IPoint q = point - panelOrigin - IPoint(0, itemScroll);
    for (std::size_t k = 0; k < records.size(); ++k) {
        ItemRecord& record = records[k];
        // The loop does not stop at a hit, because it also has to clear the mark of the record
        // chosen before.
        record.selected = IRect(record.position.x, record.position.y, kRecordHitWidth, kRecordHeight).Contains(q);
        if (record.selected)
            selectedItemIndex = int(k);
    }
}

// Buttons come first and end the press. The focus value then says which list gets messages in
// ToChosenList: 0 the group list, 1 the items list, 3 neither.
bool GroupEditorWidget::MouseDown(const IPoint& point)
{
    selectedItemIndex = -1;
    for (EditCell& cell : cells)
        if (cell.MouseDown(point))
            return true;
    focus = 3;
    SelectRecordAt(point);
    if (groupList.MouseDown(point))
        focus = 0;
    const int active = groupList.ActiveRow();
    // The new group must be bound before the items list is drawn or edited, or it would still show
    // the old group's strings.
    if (active != -1 && active != selectedGroup) {
        selectedGroup = active;
        BindItemsList();
    }
    // With a group selected, a press that the group list does not take gives the focus to the
    // items list, even when it lands elsewhere.
    if (focus == 3 && selectedGroup != -1) {
        focus = 1;
        itemsList.MouseDown(point);
    }
    pairListA.MouseDown(point);
    pairListB.MouseDown(point);
    return false;
}

bool GroupEditorWidget::MouseDoubleClick(const IPoint& point)
{
    groupList.MouseDoubleClick(point);
    if (selectedGroup != -1)
        itemsList.MouseDoubleClick(point);
    const IPoint q = point - panelOrigin - IPoint(0, itemScroll);
    for (std::size_t k = 0; k < records.size(); ++k) {
        const ItemRecord& record = records[k];
        if (IRect(record.position.x, record.position.y, kRecordHitWidth, kRecordHeight).Contains(q)) {
            selectedItemIndex = int(k);
            // Sent through AcceptMessage rather than calling OpenNames directly, so the selection
            // also reaches the global queue.
            AcceptMessage(Message("OnSelectItem"));
            break;
        }
    }
    pairListA.MouseDoubleClick(point);
    pairListB.MouseDoubleClick(point);
    return false;
}

void GroupEditorWidget::MouseUp(const IPoint& point)
{
    pairListB.MouseUp(point);
    pairListA.MouseUp(point);
    groupList.MouseUp(point);
    if (selectedGroup != -1)
        itemsList.MouseUp(point);
    for (EditCell& cell : cells) {
        const Message answer = cell.MouseUp(point);
        // The first button to answer ends the search, so one release runs one command at most.
        if (answer.is("Command")) {
            AcceptMessage(answer);
            return;
        }
    }
}

void GroupEditorWidget::MouseMove(const IPoint& point)
{
    groupList.MouseMove(point);
}

bool GroupEditorWidget::MouseWheel(int delta)
{
    const int x = Core::inputSystem.GetMousePos().x;
    // The limit keeps the last record at the top: 12 records allow 12 * 20 - 20 = 220. With no
    // records it is -20, which the next line lifts back to 0.
    if (x >= 1 && x <= 249)
        itemScroll = std::min(std::max(itemScroll - 30 * delta, 0), itemCount * kRecordHeight - kRecordHeight);
    itemScroll = std::max(itemScroll, 0);
    groupList.MouseWheel(delta);
    itemsList.MouseWheel(delta);
    return false;
}

void GroupEditorWidget::Update(float dt)
{
    pairListA.Update(dt);
    pairListB.Update(dt);
    groupList.Update(dt);
    if (selectedGroup != -1)
        itemsList.Update(dt);
}

void GroupEditorWidget::Draw()
{
    // Painted first, since it covers the whole logical screen.
    FillEditorRect(IRect(0, 0, 1024, 768), Color::FromRGBA(0, 0, 0, 255));
    if (const ItemRecord* record = SelectedRecord(); record && record->object)
        DrawEditorPreview(*record->object, kPreviewCentre, kPreviewSide);
    pairListA.Draw();
    pairListB.Draw();
    for (EditCell& cell : cells)
        cell.Draw();
    groupList.Draw();
    if (selectedGroup != -1)
        itemsList.Draw();
    DrawPanel();
    const IPoint mouse = Core::inputSystem.GetMousePos();
    Render::PrintString(760, 55, "x:" + std::to_string(mouse.x), 1.0f, Render::AlignLeft, false);
    Render::PrintString(760, 40, "y:" + std::to_string(mouse.y), 1.0f, Render::AlignLeft, false);
}

void GroupEditorWidget::DrawPanel()
{
    Render::device->PushMatrix();
    // SelectRecordAt and MouseDoubleClick subtract this same offset; a change here has to be made
    // there too.
    Render::device->Translate(math::Vector3(float(panelOrigin.x), float(panelOrigin.y + itemScroll), 0.0f));
    for (const ItemRecord& record : records) {
        Render::device->PushMatrix();
        Render::device->Translate(math::Vector3(float(record.position.x), float(record.position.y), 0.0f));
        const IRect box(0, 0, kRecordDrawWidth, kRecordHeight);
        // Cuts long labels off at the edge of the box.
        Render::device->PushClipRect(box, true, true, true, true);
        FillEditorRect(box, record.selected ? Color::FromRGB(255, 125, 125) : Color::FromRGB(255, 255, 255));
        // The white captions' font, tinted dark on the light boxes.
        Render::BindFont("plainsans");
        Render::PushColor(Color::FromRGB(20, 20, 20));
        Render::PrintString(1, 1, record.label, 1.0f, Render::AlignLeft, false);
        Render::PopColor();
        Render::device->PopClipRect();
        Render::device->PopMatrix();
    }
    Render::device->PopMatrix();
}

// Gives both pair lists the same active row, as one pair is spread over the two. The first list
// leads: if its row 3 is active the second is set to 3, and only when it has none does it follow
// the second.
void GroupEditorWidget::KeepPairsInStep()
{
    if (const int row = pairListA.ActiveRow(); row != -1)
        pairListB.AcceptMessage(Message("SetActive", "", row));
    else if (const int other = pairListB.ActiveRow(); other != -1)
        pairListA.AcceptMessage(Message("SetActive", "", other));
}

// With focus 1 but no active row in the items list, the message goes to neither list. Without a
// selected group even the group list gets nothing.
void GroupEditorWidget::ToChosenList(const Message& message)
{
    if (selectedGroup == -1)
        return;
    if (itemsList.ActiveRow() != -1 && focus == 1)
        itemsList.AcceptMessage(message);
    else if (focus == 0)
        groupList.AcceptMessage(message);
}

// The pair lists see each message before the handlers below, and their rows are matched up again
// at once. Handled messages still go on to the queue, except key presses that KeyPress reports as
// used up.
void GroupEditorWidget::AcceptMessage(const Message& message)
{
    pairListA.AcceptMessage(message);
    pairListB.AcceptMessage(message);
    KeepPairsInStep();
    ToChosenList(message);
    if (message.is("KeyPress")) {
        if (KeyPress(message))
            return;
    } else if (message.is("OnSelectItem")) {
        OpenNames();
    } else if (message.is("AddItem")) {
        AddItem(message);
    } else if (message.is("Clear")) {
        ClearGroups();
    } else if (message.is("CalculateObjects")) {
        CalculateObjects();
    } else if (message.is("OnInsertItem", "Group")) {
        // The list edits groupNames itself through its binding, so only groupItems has to follow
        // here.
        InsertGroup(message.getIntegerParam());
    } else if (message.is("OnInsertItem", "Items")) {
        // The items list works directly on the bound vector, so only the focus needs to change.
        focus = 1;
    } else if (message.is("OnDeleteItem", "Group")) {
        DeleteGroup(message.getIntegerParam());
    } else if (message.is("Command")) {
        RunCommand(message.getData());
    } else if (message.is("NamesClear") || message.is("NamesAdd") || message.is("NamesEnd")) {
        NamesMessage(message);
    }
    Core::messageManager.putMessage(message);
}

// Returns true when the key is used up and must not reach the queue. Escape is tested first, so it
// leaves the layer even while a record is selected.
bool GroupEditorWidget::KeyPress(const Message& message)
{
    const int key = std::atoi(message.getData().c_str());
    if (key == kGroupKeyEscape) {
        Core::messageManager.putMessage(Message("PopLayer"));
        return true;
    }
    // A selected record holds the keyboard: the buttons' keys are not tried, and keys other than
    // these three are swallowed. The arrows stop at the first and last record.
    if (SelectedRecord()) {
        if (key == kGroupKeyDown)
            selectedItemIndex = std::min(selectedItemIndex + 1, int(records.size()) - 1);
        else if (key == kGroupKeyUp)
            selectedItemIndex = std::max(selectedItemIndex - 1, 0);
        else if (key == kGroupKeyEnter)
            OpenNames();
        // The marks are set anew so that the highlight follows the index.
        for (std::size_t k = 0; k < records.size(); ++k)
            records[k].selected = int(k) == selectedItemIndex;
        return true;
    }
    for (EditCell& cell : cells) {
        const Message answer = cell.HandleMessage(message);
        if (answer.is("Command")) {
            AcceptMessage(answer);
            // One key runs one command at most; the key itself still goes on to the queue.
            break;
        }
    }
    return false;
}

// Fills the dialog before showing it: "Init" passes this widget as the parent, the names follow
// one by one, and the layer is pushed last. NamesMessage later takes the edited names.
void GroupEditorWidget::OpenNames()
{
    const ItemRecord* record = SelectedRecord();
    if (!record || !record->object)
        return;
    Message init("Init");
    init.getVariables().setWidget("parent", this);
    SendToLayerWidget("Combobox2", "Combobox2", init);
    const std::vector<std::string>& names = record->object->GetNameList(0);
    // An object without names gets one empty entry, so the dialog has a row to start from.
    if (names.empty())
        SendToLayerWidget("Combobox2", "Combobox2", Message("AddItem", ""));
    for (const std::string& name : names)
        SendToLayerWidget("Combobox2", "Combobox2", Message("AddItem", name));
    Core::messageManager.putMessage(Message("PushCombobox2"));
}

void GroupEditorWidget::AddItem(const Message& message)
{
    std::string group, item;
    TryGetString(message.getVariables(), "group_name", group);
    TryGetString(message.getVariables(), "item_name", item);
    auto found = std::find(groupNames.begin(), groupNames.end(), group);
    // Taken before push_back makes the iterator useless. For a new name it equals the old size,
    // which is the place the group gets: with two groups, a third has index 2.
    const std::size_t index = std::size_t(found - groupNames.begin());
    if (found == groupNames.end()) {
        groupNames.push_back(group);
        groupItems.emplace_back();
        // Growing groupItems may move the inner vectors, so the items list needs its pointer
        // renewed.
        BindItemsList();
    }
    groupList.Rebuild();
    groupItems[index].push_back(item);
    if (int(index) == selectedGroup)
        itemsList.Rebuild();
}

void GroupEditorWidget::ClearGroups()
{
    for (auto& items : groupItems)
        items.clear();
    groupNames.clear();
    groupItems.clear();
    // Reset before the binding, so that BindItemsList detaches the list from the vector just
    // destroyed.
    selectedGroup = -1;
    BindItemsList();
    groupList.Rebuild();
    selectedItemIndex = -1;
    CalculateObjects();
}

void GroupEditorWidget::InsertGroup(int index)
{
    // An index out of range is pulled to the nearest end: 7 among 3 groups appends at 3.
    const std::size_t at = std::size_t(std::clamp(index, 0, int(groupItems.size())));
    groupItems.insert(groupItems.begin() + std::ptrdiff_t(at), std::vector<std::string>());
    // The group list's active row decides the selection; the inserted group is taken only when
    // that list has no keyboard.
    selectedGroup = groupList.ActiveRow();
    if (selectedGroup == -1)
        selectedGroup = int(at);
    focus = 0;
    BindItemsList();
}

// The items list keeps the group it showed when another goes, and shows
// none when its own goes.
void GroupEditorWidget::DeleteGroup(int index)
{
    if (index < 0 || std::size_t(index) >= groupItems.size())
        return;
    groupItems.erase(groupItems.begin() + index);
    // Later groups move down by one, so the index follows: selected 4 becomes 3 when group 2 goes.
    // Binding again is needed even then, as the erase shifted the vectors.
    if (selectedGroup == index)
        selectedGroup = -1;
    else if (selectedGroup > index)
        --selectedGroup;
    BindItemsList();
    // Neither list gets keys after this until a press or an insertion sets the focus again.
    focus = 3;
}

// Returns false for commands it does not know, such as the lists' own "cell_insert"; AcceptMessage
// ignores the result.
bool GroupEditorWidget::RunCommand(const std::string& command)
{
    if (command == "cell_save_exit")
        SaveGroups();
    else if (command == "cell_delete_pair")
        ChangePairs("cell_delete");
    else if (command == "cell_insert_pair")
        ChangePairs("cell_insert");
    else
        return false;
    return true;
}

// The first map is rebuilt from the editor, while the second keeps its strings and is only fitted
// to it. Of two groups with the same name, the later one's items remain in the first map.
void GroupEditorWidget::SaveGroups()
{
    ISpyField* field = ISpyField::currentField;
    if (!field)
        return;
    auto& first = field->groupNames[0];
    auto& second = field->groupNames[1];
    first.clear();
    for (std::size_t i = 0; i < groupNames.size() && i < groupItems.size(); ++i) {
        first[groupNames[i]] = groupItems[i];
        // Keeps the lists equally long: 2 strings beside 3 items gain an empty third, and extra
        // ones at the end are cut.
        second[groupNames[i]].resize(groupItems[i].size());
    }
    // Drops groups that were deleted or renamed. The iterator comes from erase, because the erased
    // one can no longer be advanced.
    for (auto group = second.begin(); group != second.end();)
        group = first.count(group->first) ? std::next(group) : second.erase(group);
    field->AcceptMessage(Message("SaveGroups"));
}

// Applies the command to both lists at their last rows, so that they grow and shrink together.
// Nothing happens when the first list is empty.
void GroupEditorWidget::ChangePairs(const char* listCommand)
{
    if (pairListA.rows.empty())
        return;
    for (EditRowList* list : {&pairListA, &pairListB}) {
        list->AcceptMessage(Message("SetActive", "", list->count - 1));
        list->AcceptMessage(Message("Command", listCommand));
    }
}

// Names arrive as "NamesClear", one "NamesAdd" each, then "NamesEnd". The record is looked up for
// each message, so the selection must not change in between.
void GroupEditorWidget::NamesMessage(const Message& message)
{
    ItemRecord* record = SelectedRecord();
    if (!record || !record->object)
        return;
    ISpySprite& object = *record->object;
    if (message.is("NamesClear")) {
        object.names[0].clear();
    } else if (message.is("NamesAdd")) {
        object.names[0].push_back(message.getData());
    } else {
        // Only at the end is the list complete, so the label, the XML and the field's edit window
        // are brought up to date here, once.
        record->label = LabelOf(object);
        object.WriteNamesToXml();
        ToField(Message("InitEditWindow", "", selectedItemIndex));
    }
}
