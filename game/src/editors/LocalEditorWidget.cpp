/*
 * Edits names in two languages through parallel vectors with one entry per row, shown by four
 * lists bound to them. Init fills the vectors from the current field: the left half from objects
 * without a group, the right half from the group tables. The row number is what ties a name to its
 * translation, its object and its group, so the fills push to every vector of a half together.
 * Edited names go back only on "cell_save_exit", in row order, while inserting and deleting change
 * the object at once and run Init again. Drawing adds each half's scroll and the mouse handlers
 * subtract it.
 */
#include "editors/LocalEditorWidget.h"

#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "editors/EditorDrawing.h"
#include "gui/InputSystemImpl.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpySprite.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/text/Font.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>

namespace {

const char* const kLocalEditorSettings = "ISpySettings.xml";
const Color kLocalListColour = Color::FromRGB(130, 130, 130);
constexpr int kLocalListRows = 1000;
constexpr int kLocalListWidth = 150;
constexpr int kLocalRowHeight = 20;
constexpr int kLocalWheelStep = 30;
constexpr int kLocalHalvesBorder = 399;  // x of the last point of the left half
constexpr int kLocalKeyEscape = -27, kLocalKeyInsert = -45, kLocalKeyDelete = -46;
const IPoint kLocalPreviewCentre(408, 665);
constexpr int kLocalPreviewSide = 200;
const IPoint kLocalBracketOrigin(402, 543);
const IRect kLocalRightClip(0, 0, 800, 563);

// The group an object belongs to: the editor's element holds it while the
// level is edited, the object's own value otherwise.
std::string LocalEditorGroupOf(const ISpySprite& object)
{
    // An element without a "group" attribute means no group, even if the object's own value is
    // set. The left rows and the save both take an empty result as "no group".
    if (object.element) {
        const char* group = object.element->Attribute("group");
        return group ? group : "";
    }
    return object.hasGroup ? object.group : "";
}

// Gives an empty name past the end, so two lists of unequal length can be walked with one index.
// The empty string is static because a reference is returned, and a local string would be gone by
// then.
const std::string& LocalEditorNameAt(const std::vector<std::string>& names, std::size_t k)
{
    static const std::string none;
    return k < names.size() ? names[k] : none;
}

int LocalEditorScrolled(int scroll, int delta, int rows)
{
    // The largest scroll brings the last row to where the first one stood. With 5 rows that is 20
    // * 5 - 20 = 80: a delta of -1 takes 0 to 30, and takes 70 to min(100, 80) = 80. With no rows
    // the limit is -20, so the max with 0 has to come last.
    return std::max(std::min(scroll - kLocalWheelStep * delta, kLocalRowHeight * rows - kLocalRowHeight), 0);
}

}  // namespace

LocalEditorWidget::LocalEditorWidget(const std::string& widgetName, const Xml::TiXmlElement& element)
    : GUI::Widget(widgetName, element),
      leftRussianList("Russian", IPoint(153, 748), kLocalListColour, this, kLocalListRows, kLocalListWidth, false),
      leftEnglishList("English", IPoint(2, 748), kLocalListColour, this, kLocalListRows, kLocalListWidth, false),
      rightRussianList("Russian", IPoint(553, 543), kLocalListColour, this, kLocalListRows, kLocalListWidth, false),
      rightEnglishList("English", IPoint(402, 543), kLocalListColour, this, kLocalListRows, kLocalListWidth, false)
{
    ReadCells();
    // The lists get the addresses of the vectors once, here. The fills therefore clear and refill
    // these same vectors, and a Rebuild is enough afterwards.
    leftRussianList.BindNames(&leftRussian);
    leftEnglishList.BindNames(&leftEnglish);
    rightRussianList.BindNames(&rightRussian);
    rightEnglishList.BindNames(&rightEnglish);
}

LocalEditorWidget::~LocalEditorWidget()
{
    selectedItem.reset();
    leftItems.clear();
    rightItems.clear();
}

GUI::Widget* LocalEditorWidget::Create(const Xml::TiXmlElement& element)
{
    return new LocalEditorWidget(Xml::TiReadString(&element, "name"), element);
}

void LocalEditorWidget::ReadCells()
{
    const std::shared_ptr<XmlFile> file = XmlFile::Open(kLocalEditorSettings);
    const rapidxml::xml_node<char>* root = file ? file->GetRoot() : nullptr;
    // Without a root neither this screen's cells nor the shared ones below are read.
    if (!root) {
        Core::LogError(std::string(kLocalEditorSettings) + ": no settings; the localisation editor has no buttons");
        return;
    }
    const rapidxml::xml_node<char>* own = root->first_node("LocalizationEditor");
    if (!own)
        Core::LogError(std::string(kLocalEditorSettings) +
                       ": no \"LocalizationEditor\"; the localisation editor has no buttons");
    cells = ReadEditCells(own);
    // These cells are handed to EditRowList as a class, not to one of the four lists, and come
    // from the root's "EditList" rather than from this screen's own element.
    EditRowList::AddSharedItemEditorCells(ReadEditCells(root->first_node("EditList")));
}

void LocalEditorWidget::Init()
{
    // Whatever the vectors held is replaced by the state of the objects and the field. The fills
    // must come before RebuildLists, which has the lists follow the new contents. Without a
    // current field both halves end up empty.
    selectedItem.reset();
    leftScroll = 0;
    rightScroll = 0;
    FillLeftRows();
    FillRightRows();
    RebuildLists();
}

// Leading positions where both lists are empty give no row; from the first
// name on every position gives one.
void LocalEditorWidget::FillLeftRows()
{
    leftRussian.clear();
    leftEnglish.clear();
    leftItems.clear();
    if (ISpyField::currentField) {
        for (const auto& object : ISpyField::currentField->objects) {
            if (!LocalEditorGroupOf(*object).empty())
                continue;
            const std::vector<std::string>& russian = object->names[0];
            const std::vector<std::string>& english = object->names[1];
            bool named = false;
            for (std::size_t k = 0; k < std::max(russian.size(), english.size()); ++k) {
                const std::string& a0 = LocalEditorNameAt(russian, k);
                const std::string& a1 = LocalEditorNameAt(english, k);
                // Once set, the flag stays set for this object, so gaps after the first name
                // survive. Russian "", "A", "" with English "", "", "B" skips position 0 and gives
                // the rows ("A", "") and ("", "B").
                named = named || !a0.empty() || !a1.empty();
                if (!named)
                    continue;
                leftRussian.push_back(a0);
                leftEnglish.push_back(a1);
                // An object with three rows stands here three times, which keeps the row number
                // usable as an index into all three vectors.
                leftItems.push_back(object);
            }
        }
    }
    leftRows = int(leftItems.size());
}

// The names of a group meet its scene objects in scene order: the search
// for each name goes on from the object after the last one found.
void LocalEditorWidget::FillRightRows()
{
    rightRussian.clear();
    rightEnglish.clear();
    rightItems.clear();
    rowGroups.clear();
    if (ISpyField::currentField) {
        const ISpyField& field = *ISpyField::currentField;
        for (const auto& [group, russianNames] : field.groupNames[0]) {
            const auto english = field.groupNames[1].find(group);
            std::size_t searchFrom = 0;
            for (std::size_t j = 0; j < russianNames.size(); ++j) {
                rightRussian.push_back(russianNames[j]);
                rightEnglish.push_back(english == field.groupNames[1].end() ? std::string()
                                                                             : LocalEditorNameAt(english->second, j));
                rowGroups.push_back(group);
                std::shared_ptr<ISpySprite> item;
                // The increment also runs after a hit, so the next name starts behind the object
                // just found. With members at 2 and 5, the first name gets object 2 and goes on
                // from 3, the second gets object 5, and a third finds nothing.
                for (; searchFrom < field.objects.size() && !item; ++searchFrom)
                    if (LocalEditorGroupOf(*field.objects[searchFrom]) == group)
                        item = field.objects[searchFrom];
                // Pushed even when null, or the later rows would be paired with the wrong objects.
                rightItems.push_back(item);
            }
        }
    }
    // The closing entry gives DrawGroupBrackets a change of group after the last row, without
    // which the last group's name would not be drawn.
    rowGroups.emplace_back();
    rightRows = int(rightRussian.size());
}

void LocalEditorWidget::RebuildLists()
{
    for (EditRowList* list : {&leftRussianList, &leftEnglishList, &rightRussianList, &rightEnglishList})
        list->Rebuild();
}

void LocalEditorWidget::SaveAndExit()
{
    // All items are emptied before the first name is put back. An item with several rows gets one
    // name per row below, so clearing it inside that loop would lose the names of its earlier
    // rows.
    for (const auto& item : leftItems)
        for (auto& names : item->names)
            names.clear();
    for (std::size_t i = 0; i < leftItems.size(); ++i) {
        ISpySprite& item = *leftItems[i];
        if (!LocalEditorGroupOf(item).empty())
            continue;
        // Each row adds an entry to both languages, so lists that had unequal lengths come out
        // equally long, with empty names in the gaps.
        item.names[0].push_back(leftRussian[i]);
        item.names[1].push_back(leftEnglish[i]);
    }
    // The editor's elements are what the level file is written from.
    for (const auto& item : std::set<std::shared_ptr<ISpySprite>>(leftItems.begin(), leftItems.end()))
        item->WriteNamesToXml();
    // The items' names are already written at this point; without a field only the group tables
    // and the saving are left out.
    ISpyField* field = ISpyField::currentField;
    if (!field)
        return;
    for (auto& table : field->groupNames)
        table.clear();
    // The closing empty entry of rowGroups has no name beside it and is left out.
    for (std::size_t i = 0; i + 1 < rowGroups.size() && i < rightRussian.size(); ++i) {
        field->groupNames[0][rowGroups[i]].push_back(rightRussian[i]);
        field->groupNames[1][rowGroups[i]].push_back(rightEnglish[i]);
    }
    // Both messages go straight to the field instead of the queue, so the groups are dealt with
    // before the level is saved.
    field->AcceptMessage(Message("SaveGroups"));
    field->AcceptMessage(Message("Command", "SaveLevel"));
}

std::shared_ptr<ISpySprite> LocalEditorWidget::ChosenLeftItem() const
{
    // ActiveRow is -1 when the list has no active row; the upper bound keeps a row beyond the
    // items from being used as an index.
    for (const EditRowList* list : {&leftEnglishList, &leftRussianList})
        if (const int row = list->ActiveRow(); row >= 0 && std::size_t(row) < leftItems.size())
            return leftItems[std::size_t(row)];
    return nullptr;
}

std::shared_ptr<ISpySprite> LocalEditorWidget::ChosenItem() const
{
    if (std::shared_ptr<ISpySprite> left = ChosenLeftItem())
        return left;
    // The first list with a valid row decides. If its group has no object for that row, the result
    // is null and the other list is not asked.
    for (const EditRowList* list : {&rightEnglishList, &rightRussianList})
        if (const int row = list->ActiveRow(); row >= 0 && std::size_t(row) < rightItems.size())
            return rightItems[std::size_t(row)];
    return nullptr;
}

void LocalEditorWidget::InsertName()
{
    const std::shared_ptr<ISpySprite> item = ChosenLeftItem();
    if (!item)
        return;
    // The new entry goes to the end of both languages and starts as a copy of the first name, or
    // empty if there is none. It becomes a row only when Init refills the vectors.
    for (auto& names : item->names)
        names.push_back(names.empty() ? std::string() : names.front());
    Init();
}

void LocalEditorWidget::DeleteName()
{
    const std::shared_ptr<ISpySprite> item = ChosenLeftItem();
    // The Russian list decides whether a name may go, so its last one stays. What is removed is
    // the final entry of each language, whichever of the item's rows is active.
    if (!item || item->names[0].size() <= 1)
        return;
    for (auto& names : item->names)
        if (!names.empty())
            names.pop_back();
    Init();
}

bool LocalEditorWidget::RunCommand(const std::string& command)
{
    // Left and right in the "Clear" commands mean the column within a half, not the half: English
    // is the left column and Russian the right one, and "Gr" selects the group half. Clearing
    // empties the strings but keeps the rows, so the indices still match.
    if (command == "cell_save_exit")
        SaveAndExit();
    else if (command == "Insert Name")
        InsertName();
    else if (command == "Delete Name")
        DeleteName();
    else if (command == "Clear Right Gr")
        std::fill(rightRussian.begin(), rightRussian.end(), std::string());
    else if (command == "Clear Left Gr")
        std::fill(rightEnglish.begin(), rightEnglish.end(), std::string());
    else if (command == "Clear Right")
        std::fill(leftRussian.begin(), leftRussian.end(), std::string());
    else if (command == "Clear Left")
        std::fill(leftEnglish.begin(), leftEnglish.end(), std::string());
    else
        return false;
    RebuildLists();
    return true;
}

void LocalEditorWidget::KeyPress(const Message& message)
{
    const int key = std::atoi(message.getData().c_str());
    if (key == kLocalKeyEscape)
        Core::messageManager.putMessage(Message("PopLayer"));
    else if (key == kLocalKeyInsert)
        InsertName();
    else if (key == kLocalKeyDelete)
        DeleteName();
    // Read after the insert and delete above, because their Init resets selectedItem.
    selectedItem = ChosenItem();
    for (EditCell& cell : cells) {
        const Message answer = cell.HandleMessage(message);
        // A cell may turn the key into a command, which then takes the full path through
        // AcceptMessage: lists, RunCommand and global queue.
        if (answer.is("Command"))
            AcceptMessage(answer);
    }
}

void LocalEditorWidget::AcceptMessage(const Message& message)
{
    // The lists see the message first, so KeyPress below reads the active row as it is after they
    // have handled the key.
    for (EditRowList* list : {&leftRussianList, &leftEnglishList, &rightRussianList, &rightEnglishList})
        list->AcceptMessage(message);
    if (message.is("Init"))
        Init();
    else if (message.is("KeyPress"))
        KeyPress(message);
    else if (message.is("Command"))
        RunCommand(message.getData());
    Core::messageManager.putMessage(message);
}

bool LocalEditorWidget::MouseDown(const IPoint& point)
{
    selectedItem.reset();
    for (EditCell& cell : cells)
        if (cell.MouseDown(point))
            return true;
    const bool right = point.x > kLocalHalvesBorder;
    EditRowList& english = right ? rightEnglishList : leftEnglishList;
    EditRowList& russian = right ? rightRussianList : leftRussianList;
    const std::vector<std::shared_ptr<ISpySprite>>& items = right ? rightItems : leftItems;
    // Draw moves the half by its scroll, so the point is moved back by the same amount before the
    // lists test it.
    const IPoint moved = point - IPoint(0, right ? rightScroll : leftScroll);
    // The Russian list is asked only if the English one refuses, so at most one list takes the
    // press.
    EditRowList* taker = english.MouseDown(moved) ? &english : russian.MouseDown(moved) ? &russian : nullptr;
    if (!taker)
        return false;
    if (const int row = taker->ActiveRow(); row >= 0 && std::size_t(row) < items.size())
        selectedItem = items[std::size_t(row)];
    return true;
}

void LocalEditorWidget::OfferToLists(const IPoint& point,
                                     const std::function<void(EditRowList&, const IPoint&)>& offer)
{
    const IPoint left = point - IPoint(0, leftScroll);
    const IPoint right = point - IPoint(0, rightScroll);
    offer(leftRussianList, left);
    offer(leftEnglishList, left);
    offer(rightRussianList, right);
    offer(rightEnglishList, right);
}

void LocalEditorWidget::MouseUp(const IPoint& point)
{
    // Unlike a press, a release reaches all four lists, even if the pointer has moved to the other
    // half since.
    OfferToLists(point, [](EditRowList& list, const IPoint& moved) { list.MouseUp(moved); });
    for (EditCell& cell : cells) {
        const Message answer = cell.MouseUp(point);
        if (answer.is("Command")) {
            AcceptMessage(answer);
            return;
        }
    }
}

bool LocalEditorWidget::MouseDoubleClick(const IPoint& point)
{
    OfferToLists(point, [](EditRowList& list, const IPoint& moved) { list.MouseDoubleClick(moved); });
    return false;
}

bool LocalEditorWidget::MouseWheel(int delta)
{
    // The half under the pointer scrolls, whichever list holds the active row.
    const int x = Core::inputSystem.GetMousePos().x;
    if (x >= 1 && x <= kLocalHalvesBorder)
        leftScroll = LocalEditorScrolled(leftScroll, delta, leftRows);
    else
        rightScroll = LocalEditorScrolled(rightScroll, delta, rightRows);
    return false;
}

void LocalEditorWidget::Update(float dt)
{
    for (EditRowList* list : {&leftRussianList, &leftEnglishList, &rightRussianList, &rightEnglishList})
        list->Update(dt);
}

void LocalEditorWidget::Draw()
{
    FillEditorRect(IRect(0, 0, 1024, 768), Color::FromRGBA(0, 0, 0, 255));
    if (selectedItem)
        DrawEditorPreview(*selectedItem, kLocalPreviewCentre, kLocalPreviewSide);
    for (EditCell& cell : cells)
        cell.Draw();
    DrawListPair(leftRussianList, leftEnglishList, leftScroll);
    // Scrolled right rows are cut off at y 563, which is 20, one row height, above the lists'
    // origin at 543. This keeps them out of the preview's area around y 665.
    Render::device->PushClipRect(kLocalRightClip, true, true, true, true);
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(0.0f, float(rightScroll), 0.0f));
    // Drawn before the right lists, since the boxes reach 20 units into the English column, which
    // starts at the same x as the brackets.
    DrawGroupBrackets();
    Render::device->PopMatrix();
    DrawListPair(rightRussianList, rightEnglishList, rightScroll);
    Render::device->PopClipRect();
}

// The list with the chosen row draws last, over its neighbour.
void LocalEditorWidget::DrawListPair(EditRowList& russian, EditRowList& english, int scroll)
{
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(0.0f, float(scroll), 0.0f));
    // With no active row in the English list the Russian one draws last, also when neither has
    // one.
    const bool englishOnTop = english.ActiveRow() != -1;
    (englishOnTop ? russian : english).Draw();
    (englishOnTop ? english : russian).Draw();
    Render::device->PopMatrix();
}

// Beside the right rows: a white box per row that goes on a group, and the
// name of each group written upwards along its rows.
void LocalEditorWidget::DrawGroupBrackets()
{
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(float(kLocalBracketOrigin.x), float(kLocalBracketOrigin.y), 0.0f));
    Render::BindFont("plainsans");
    int count = 0;
    for (std::size_t i = 1; i < rowGroups.size(); ++i) {
        // The middle of row i - 1, as rows run towards smaller y: row 0 covers 0 to -20 and i = 1
        // gives -10. When the group changes at i, this is the middle of the group's last row,
        // where its name starts.
        const float rowMiddle = -float(kLocalRowHeight) * (float(i) - 0.5f);
        if (rowGroups[i] != rowGroups[i - 1]) {
            Render::device->PushMatrix();
            Render::device->Translate(math::Vector3(-10.0f, rowMiddle, 0.0f));
            Render::device->Rotate(math::Vector3(0.0f, 0.0f, 1.0f), 90.0f);
            // count is the number of steps between the group's rows, so the name gets the length
            // from the last row's middle to the first one's: three rows make 2 steps and 40 units.
            Render::device->PushClipRect(IRect(0, 0, kLocalRowHeight * count, kLocalRowHeight), true, true, true, true);
            Render::PrintString(2, 4, rowGroups[i - 1], 1.0f, Render::AlignLeft, false);
            Render::device->PopClipRect();
            Render::device->PopMatrix();
            count = 0;
        } else {
            // The box joins the middles of rows i - 1 and i. For i = 1 it starts at -30 and is 21
            // high, ending at -9, just past the middle of row 0 at -10.
            OutlineEditorRect(IRect(-10, int(-float(kLocalRowHeight) * (float(i) + 0.5f)), 30, 21),
                              Color::FromRGB(255, 255, 255));
            ++count;
        }
    }
    Render::device->PopMatrix();
}
