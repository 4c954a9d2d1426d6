// The field's editor block: keys offered to the editor's cells, the cells'
// commands, the property windows and the selection keys.
#include "hiddenobject/ISpyField.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "gui/InputSystemImpl.h"
#include "hiddenobject/ISpyEditor.h"
#include "hiddenobject/ISpyEditorCells.h"
#include "hiddenobject/ISpyEditorWindows.h"
#include "hiddenobject/ISpyEditorXml.h"
#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/ISpyLevelXml.h"
#include "hiddenobject/LevelDescription.h"
#include "hiddenobject/ISpySprite.h"
#include "sprites/DisplayObject2D.h"
#include "state/GameInfo.h"
#include "widgets/MessageVariables.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// Turns messages and keys into edits of the scene's objects. A key press is offered to the cells,
// and a cell's "Command" answer goes back through AcceptMessage; RunEditorCommand then sets a view
// switch, opens a question or edits the objects. The lists objects and editorHandles run in
// parallel, with selectedObject indexing both, so inserting, deleting and swapping must keep them
// in step. Inserting and applying a change both build a new object from a temporary copy of the
// selected one's XML.
constexpr int kKeyF6 = -117, kKeyF7 = -118;
constexpr int kKeyPageUp = -33, kKeyPageDown = -34, kKeyEnd = -35, kKeyHome = -36;

bool PressOf(const Message& message)
{
    // Starts as false, so that the answer is defined even if the variable is not found; a view
    // command then counts as switched off.
    bool press = false;
    TryGetBool(message.getVariables(), "press", press);
    return press;
}

}  // namespace

void ISpyField::AcceptEditorMessage(const Message& message)
{
    if (message.is("KeyPress")) {
        // Text that is not a number gives 0, which matches neither function key, so the press goes
        // on to the cells.
        const int key = std::atoi(message.getData().c_str());
        if (key == kKeyF6)
            Core::messageManager.putMessage(Message("PushLayerEditGroup"));
        else if (key == kKeyF7)
            Core::messageManager.putMessage(Message("PushLayerLocalization"));
        else
            OfferKeyToCells(message);
    }
    gameInfo.setGlobalBool("DevMode", true);
    // Worked out only after the key was offered, because a cell's command can insert or delete
    // objects and move the selection.
    const bool selected = selectedObject >= 0 && std::size_t(selectedObject) < objects.size();
    if (selected && std::size_t(selectedObject) < editorHandles.size())
        editorHandles[std::size_t(selectedObject)]->AcceptMessage(message);
    // Comes after the window has had the same message, so the position is written once the window
    // has dealt with it.
    if (selected && message.is("SetEValue") && message.getData() == "only_general")
        objects[std::size_t(selectedObject)]->WritePositionToXml();
    if (message.is("Command")) {
        Core::htmlLog.WriteTitledColored("ISpy Editor command: ", "BLUE", message.getData());
        RunEditorCommand(message.getData(), PressOf(message));
    } else if (message.is("InitEditWindow")) {
        // A negative parameter keeps the current selection, and its window is simply given its
        // object again. The index is checked against both lists below, since the parameter may
        // exceed either.
        if (message.getIntegerParam() >= 0)
            selectedObject = message.getIntegerParam();
        if (selectedObject >= 0 && std::size_t(selectedObject) < editorHandles.size() &&
            std::size_t(selectedObject) < objects.size())
            editorHandles[std::size_t(selectedObject)]->SetObject(objects[std::size_t(selectedObject)], "");
    } else if (message.is("ApplyChange") && selected) {
        ApplySelectedChange();
    }
}

void ISpyField::OfferKeyToCells(const Message& keyPress)
{
    // Copies: a command may change the cell lists.
    for (const auto& cells : {topCells, otherCells}) {
        // The break leaves only the inner loop: each list runs at most one command per key, and
        // otherCells is offered the key even when a cell of topCells has answered.
        for (const auto& cell : cells) {
            const Message answer = cell->HandleMessage(keyPress);
            if (answer.is("Command")) {
                AcceptMessage(answer);
                break;
            }
        }
    }
}

void ISpyField::RunEditorCommand(const std::string& command, bool press)
{
    const bool selected = selectedObject >= 0 && std::size_t(selectedObject) < objects.size();
    // The view switches take their new state from press; the commands from "cell_delete" on ignore
    // it.
    if (command == "strelki_down") {
        showObjectsBelow = press;
    } else if (command == "strelki_up") {
        showObjectsAbove = press;
    } else if (command == "show_blick") {
        ISpyEditorSettings::highlightSelected = press;
    } else if (command == "show_general_window") {
        ISpyEditorSettings::showGeneralWindow = press;
    } else if (command == "move_object") {
        ISpyEditorSettings::moveObject = press;
    } else if (command == "cell_effect_center") {
        ISpyEditorSettings::showEffectCenter = press;
    } else if (command == "cell_delete") {
        // The question opens only when at least two objects exist. It carries the name
        // "DeleteObject", the command whose branch below does the deletion.
        if (selected && objects.size() >= 2)
            questionBox->Open("DeleteObject", "Do you want delete object?", Color::FromRGB(255, 200, 200),
                              Core::inputSystem.GetMousePos());
    } else if (command == "DeleteObject") {
        // Tested afresh, since the selection may have changed between the question and this
        // command.
        if (selected)
            DeleteSelectedObject();
    } else if (command == "cell_insert") {
        questionBox->Open("InsertObject", "Do you want create new object?", Color::FromRGB(200, 200, 255),
                          Core::inputSystem.GetMousePos());
    } else if (command == "InsertObject") {
        if (selected)
            InsertSelectedObject();
    } else if (command == "cell_textures") {
        AcceptMessage(Message("LoadLevelTextures"));
    } else if (command == "SaveLevel") {
        SaveLevel();
    } else if (command == "ReloadLevel") {
        if (level)
            LoadLevel(*level, 0, false);
    }
}

void ISpyField::DeleteSelectedObject()
{
    // The caller must have checked that selectedObject is a valid index. The window goes first,
    // while the index still fits both lists.
    const std::size_t index = std::size_t(selectedObject);
    if (index < editorHandles.size()) {
        editorHandles[index]->Clear();
        editorHandles.erase(editorHandles.begin() + std::ptrdiff_t(index));
    }
    // This shared pointer keeps the object alive while RemoveObject works on it.
    const std::shared_ptr<ISpySprite> object = objects[index];
    RemoveObject(object);
    // Needed when the last object went: deleting index 2 of three leaves a size of 2, so the
    // selection becomes 1. Deleting index 0 of three keeps 0, now the next object. Deleting the
    // sole object gives -1, no selection.
    if (selectedObject == int(objects.size()))
        --selectedObject;
}

void ISpyField::SelectionKey(int key)
{
    if (!gameInfo.getGlobalBool("DevMode", false) || !editor->on || !ISpyEditorSettings::showGeneralWindow ||
        objects.empty())
        return;
    const int count = int(objects.size());
    const int before = selectedObject;
    if (key == kKeyPageDown) {
        // Wraps around: with five objects, 4 goes to 0. From no selection, -1, it goes to the
        // first object, while Page Up goes to the last.
        selectedObject = selectedObject + 1 >= count ? 0 : selectedObject + 1;
    } else if (key == kKeyPageUp) {
        selectedObject = selectedObject - 1 < 0 ? count - 1 : selectedObject - 1;
    } else if (key == kKeyHome && selectedObject > 0 && selectedObject < count) {
        // Home moves the object one place earlier in the list, so it is drawn further back; End
        // moves it the other way. The selection follows the moved object.
        SwapObjects(std::size_t(selectedObject), std::size_t(selectedObject - 1));
        --selectedObject;
    } else if (key == kKeyEnd && selectedObject >= 0 && selectedObject + 1 < count) {
        SwapObjects(std::size_t(selectedObject), std::size_t(selectedObject + 1));
        ++selectedObject;
    }
    // With a single object the paging keys wrap onto the same index, so nothing is selected anew.
    if (selectedObject != before && selectedObject >= 0 && selectedObject < count)
        SelectInEditor(objects[std::size_t(selectedObject)]);
}

void ISpyField::SwapObjects(std::size_t first, std::size_t second)
{
    std::swap(objects[first], objects[second]);
    // The windows move with their objects, or an index would pair an object with another's window.
    // The check covers a window list shorter than the object list.
    if (first < editorHandles.size() && second < editorHandles.size())
        std::swap(editorHandles[first], editorHandles[second]);
}

void ISpyField::MakeEditorWindows()
{
    // Old windows are cleared before being dropped; the new ones are made in object order, so that
    // equal indices belong together.
    for (const auto& window : editorHandles)
        window->Clear();
    editorHandles.clear();
    for (const auto& object : objects) {
        editorHandles.push_back(FieldObjectWindow::make(*this));
        editorHandles.back()->SetObject(object, "");
    }
}

void ISpyField::InsertSelectedObject()
{
    const std::shared_ptr<ISpySprite> selected = objects[std::size_t(selectedObject)];
    // An object without an XML element cannot be copied, so the command does nothing.
    if (!selected->element)
        return;
    TmpObjectDocument copy(*selected->GetNormalizedXml());
    rapidxml::xml_node<char>* element = copy.GetElement();
    std::shared_ptr<ISpySprite> built = element ? BuildObject(selected, *element, false) : nullptr;
    if (!built)
        return;
    auto window = FieldObjectWindow::make(*this);
    window->SetObject(built, "");
    // The new window takes the selected index and pushes the original's window one place on; the
    // increment below follows it. The minimum keeps the iterator in range: with index 7 and five
    // windows, the new one goes to the end.
    editorHandles.insert(editorHandles.begin() + std::ptrdiff_t(std::min(std::size_t(selectedObject), editorHandles.size())),
                         window);
    ++selectedObject;
}

void ISpyField::ApplySelectedChange()
{
    const std::shared_ptr<ISpySprite> selected = objects[std::size_t(selectedObject)];
    Core::htmlLog.WriteTitledColored("ISpy Editor command: ", "BLUE",
                                     "ApplyChange " + selected->id + "(" + selected->type + ")");
    if (!selected->element)
        return;
    TmpObjectDocument copy(*selected->GetNormalizedXml());
    rapidxml::xml_node<char>* element = copy.GetElement();
    std::shared_ptr<ISpySprite> built = element ? BuildObject(selected, *element, true) : nullptr;
    // A failed build leaves the old object, its window and the selection untouched; the old object
    // is removed only after its replacement exists.
    if (!built)
        return;
    // The window is kept and pointed at the replacement instead of being made anew.
    if (std::size_t(selectedObject) < editorHandles.size())
        editorHandles[std::size_t(selectedObject)]->SetObject(built, "");
    RemoveObject(selected);
}

void ISpyField::FillLevelSelector(rapidxml::xml_node<char>* firstElement)
{
    std::vector<std::string> ids;
    rapidxml::xml_node<char>* map = FindTopLevel(firstElement, "LevelMap");
    if (!map)
        Core::LogError("ISpyLevels.xml: no \"LevelMap\"; the editor's level selector is empty");
    for (rapidxml::xml_node<char>* entry = map ? map->first_node("level") : nullptr; entry;
         entry = entry->next_sibling("level"))
        ids.push_back(Xml::ReadString(entry, "id"));
    // The current level is preselected, else the first id, else an empty string. Without a map the
    // selector still gets an empty list.
    const std::string selected = level ? level->id : ids.empty() ? std::string() : ids.front();
    levelSelectList->SetChoices(selected, ids);
}
