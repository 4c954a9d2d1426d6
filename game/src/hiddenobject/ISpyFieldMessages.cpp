// The field's named messages: the chain of play messages that the screen
// forwards, and the switch into the editor.
#include "hiddenobject/ISpyField.h"

#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyEditor.h"
#include "hiddenobject/ISpyEditorCells.h"
#include "hiddenobject/ISpyEditorWindows.h"
#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/ISpySprite.h"
#include "resources/ResourceManager.h"
#include "scene/particles/ParticleEffect.h"
#include "state/GameInfo.h"
#include "widgets/MessageVariables.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// Messages the field knows and lets pass without effect.
bool IsIgnoredMessage(const Message& message)
{
    // A listed message ends the chain in AcceptMessage at an empty branch, so a new name here has
    // no effect on branches tested earlier.
    static const char* const kNames[] = {"OnFindISpyItem", "HideShadow", "RunEffect", "OnEndFlyItem", "Hint",
                                         "TermoHint",      "StartCustomers", "PhotoHint", "CreateBonus"};
    return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* name) { return message.is(name); });
}

}  // namespace

// At most one branch of the chain runs for a message, and one that matches no branch is dropped
// silently. With the editor on, the message goes to the editor first and then still passes through
// the chain.
void ISpyField::AcceptMessage(const Message& message)
{
    if (editor->on)
        AcceptEditorMessage(message);
    if (message.is("ItemSetNextShellPos")) {
        // The message names no item, so the whole list gets it and each item stores the position
        // as its own flight target.
        for (std::size_t i = 0; i < items.size(); ++i)
            items[i]->AcceptMessage(message);
    } else if (message.is("OnSelectInCombobox")) {
        SelectGroupInWindow(message);
    } else if (message.is("OnClickSelectRect")) {
        // The list is filled before "PushCombobox" is posted. Other data than "group" skips the
        // filling but still posts the push.
        if (message.getData() == "group")
            FillGroupCombobox();
        Core::messageManager.putMessage(Message("PushCombobox"));
    } else if (message.is("InitGroupEditor")) {
        FillGroupEditor();
    } else if (IsIgnoredMessage(message)) {
    } else if (message.is("SaveGroups")) {
        SaveGroups();
    } else if (message.is("LoadLevelTextures")) {
        LoadLevelTextures();
    } else if (message.is("EnableEditorMode")) {
        EnableEditorMode(message);
    } else if (message.is("TimeIsUp")) {
        // The container may return no effect, in which case the time-up signal is left out.
        if (ParticleEffect* effect = findEffects.AddEffect("TimeIsUp")) {
            effect->SetPos(FPoint(512.0f, 384.0f));
            effect->Reset();
        }
    } else if (message.is("ShowHint")) {
        ShowHint(message);
    } else if (message.is("RemoveStartPopup")) {
        startPopupShown = false;
        startPopup.reset();
    } else if (message.is("GlowTutItem")) {
        // Only an item still to be found may glow; the pointer is null when SetupTutorialItem
        // found no candidate.
        if (tutorialPointedItem && tutorialPointedItem->state == ISpyItem::ToFind)
            tutorialPointedItem->glowing = true;
    } else if (message.is("KeyPress")) {
        // Text that is not a number becomes key 0.
        SelectionKey(std::atoi(message.getData().c_str()));
    }
}

// The screen reloads the level for editing; every object shows, also those
// hidden for play, and the selection is kept within the scene. A scene
// without objects makes the screen restart it, which replaces this field.
void ISpyField::EnableEditorMode(const Message& message)
{
    SendToISpyWidget(Message("EditorInitLevel", message.getData()));
    Core::resourceManager.UploadGroup("Editor");
    for (const auto& object : objects)
        object->visible = true;
    // This test must come before the clamp, whose upper bound would be -1 for an empty list, below
    // its lower bound of 0. The return leaves at once because the restart replaces this field.
    if (objects.empty()) {
        selectedObject = -1;
        SendToISpyWidget(Message("RestartScene"));
        return;
    }
    // With five objects, a selection of -1 becomes 0 and one of 9 becomes 4.
    selectedObject = std::clamp(selectedObject, 0, int(objects.size()) - 1);
    MakeEditorWindows();
    SelectInEditor(objects[std::size_t(selectedObject)]);
}

void ISpyField::SelectGroupInWindow(const Message& message)
{
    FieldObjectWindow* window = SelectedWindow();
    // Choices from other comboboxes are ignored, as is a choice made while no object window is
    // selected.
    if (message.getData() != "group" || !window)
        return;
    std::string chosen;
    TryGetString(message.getVariables(), "value", chosen);
    Message setGroup("SetEValue", "only_general");
    setGroup.getVariables().setString("name", "group");
    // The chosen name may be empty, since FillGroupCombobox offers a blank entry.
    setGroup.getVariables().setString("value", chosen);
    window->AcceptMessage(setGroup);
}

void ISpyField::FillGroupCombobox() const
{
    // "Init" goes out before the entries and tells the combobox its command, "group", which
    // SelectGroupInWindow later checks for, and its parent widget.
    Message init("Init");
    init.getVariables().setString("command", "group");
    init.getVariables().setWidget("parent", FindLayerWidget(kISpyLayerName, kISpyWidgetName));
    SendToLayerWidget("Combobox1", "Combobox1", init);
    // The blank entry comes first, so the list has one line even without groups.
    SendToLayerWidget("Combobox1", "Combobox1", Message("AddItem", ""));
    for (const auto& group : groupNames[0])
        SendToLayerWidget("Combobox1", "Combobox1", Message("AddItem", group.first));
}

void ISpyField::FillGroupEditor() const
{
    // Clearing first keeps a repeated fill from listing the entries twice.
    SendToLayerWidget("EditGroup", "EditGroup", Message("Clear"));
    // One message goes out per name, so a group of three names sends three with the same
    // "group_name", and a group without names sends nothing.
    for (const auto& group : groupNames[0]) {
        for (const std::string& name : group.second) {
            Message add("AddItem");
            add.getVariables().setString("group_name", group.first);
            add.getVariables().setString("item_name", name);
            SendToLayerWidget("EditGroup", "EditGroup", add);
        }
    }
}

void ISpyField::SelectInEditor(const std::shared_ptr<ISpySprite>& object)
{
    // Items are sprites too, so the item case is tried first; the cast gives null for a plain
    // sprite.
    if (auto item = std::dynamic_pointer_cast<ISpyItem>(object))
        editor->SelectItem(item);
    else
        editor->SelectSprite(object);
}
