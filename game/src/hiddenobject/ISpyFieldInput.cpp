// The field's mouse: the start popup, the editor's picking and the play
// click that finds an item or misses.
#include "hiddenobject/ISpyField.h"

#include "core/messages/Message.h"
#include "gui/InputSystemImpl.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyEditor.h"
#include "hiddenobject/ISpyEditorCells.h"
#include "hiddenobject/ISpyEditorWindows.h"
#include "hiddenobject/ISpyHintButton.h"
#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/ISpyMissClick.h"
#include "hiddenobject/ISpySprite.h"
#include "hiddenobject/ISpyStartPopup.h"
#include "hiddenobject/ISpyTutorialRequests.h"

#include <algorithm>

namespace {

// Routes mouse events to one receiver at a time: the start popup comes first, then the editor if
// it is on, then play. A play press goes from PlayMouseDown through FindClickedItem to
// TakeClickedItem, and ends either in FindItem or in Miss. Miss and TakeClickedItem share
// missWindow and missCount, which decide when missLocked shuts play presses out. On the editor
// side selectedObject ties the parts together, as an index into both objects and editorHandles.
constexpr int kShiftKey = 16;  // the Windows virtual-key code
constexpr float kMissWindow = 2.5f;  // seconds of a run of misses
constexpr int kMissesBeforeLock = 4;
// In a silhouette level only the first nine silhouettes are shown, so only
// they can be found.
constexpr int kSilhouettesShown = 9;

}  // namespace

bool ISpyField::MouseDown(const IPoint& point)
{
    if (startPopupShown) {
        // Nothing but the popup takes a press while it is up.
        if (!startPopup || !startPopup->MouseDown(point))
            return false;
        // The timer resumes when the popup accepts the press; a press it refuses changes nothing
        // here.
        SendToISpyWidget(Message("ResumeTimer"));
        return true;
    }
    if (editor->on)
        return EditorMouseDown(point);
    return PlayMouseDown(point);
}

bool ISpyField::EditorMouseDown(const IPoint& point)
{
    // The right button drags the shown object: its press grabs it rather
    // than picking the item under it or none (a piece of scenery chosen with
    // Page Down is no item).
    if (Core::inputSystem.IsRightButtonDown() && !Core::inputSystem.IsLeftButtonDown())
        return editor->GrabShown(point);
    if (EditorControlsMouseDown(point))
        return true;
    return PickInEditor(point);
}

// The arrow keys move the selection only after a press that went to the
// scene rather than to the editor's controls.
bool ISpyField::EditorControlsMouseDown(const IPoint& point)
{
    // The flag is lowered before each group of controls is asked and raised again once the group
    // has declined, so every early return of true leaves the arrow keys off.
    editor->arrowsEnabled = false;
    if (levelSelectList->MouseDown(point))
        return true;
    for (const auto& cell : topCells)
        if (cell->MouseDown(point))
            return true;
    editor->arrowsEnabled = true;
    // The controls below act on the selected object, so without a valid selection the press goes
    // straight on to the scene.
    if (selectedObject < 0 || std::size_t(selectedObject) >= objects.size())
        return false;
    editor->arrowsEnabled = false;
    if (questionBox->MouseDown(point))
        return true;
    for (const auto& cell : otherCells)
        if (cell->MouseDown(point))
            return true;
    // With Control held the window is passed over, because PickInEditor uses that press to set the
    // shown object's edit point.
    if (FieldObjectWindow* window = SelectedWindow();
        window && !Core::inputSystem.IsControlDown() &&
        (ISpyEditorSettings::showGeneralWindow || ISpyEditorSettings::moveObject) && window->MouseDown(point))
        return true;
    editor->arrowsEnabled = true;
    if (!ISpyEditorSettings::showGeneralWindow)
        return false;
    // The selector's click may move selectedObject. Comparing it with the old value avoids
    // selecting the same object again.
    const int before = selectedObject;
    if (!objectSelector->Click(point))
        return false;
    editor->arrowsEnabled = false;
    if (selectedObject != before && selectedObject >= 0 && std::size_t(selectedObject) < objects.size())
        SelectInEditor(objects[std::size_t(selectedObject)]);
    return true;
}

bool ISpyField::PickInEditor(const IPoint& point)
{
    // An object missing from the list leaves selectedObject as it was.
    auto indexOf = [this](const std::shared_ptr<ISpySprite>& object) {
        auto found = std::find(objects.begin(), objects.end(), object);
        if (found != objects.end())
            selectedObject = int(found - objects.begin());
    };
    if (Core::inputSystem.IsKeyDown(kShiftKey)) {
        // The lists are searched from the back, so where pictures overlap the later entry wins.
        for (auto sprite = sprites.rbegin(); sprite != sprites.rend(); ++sprite) {
            if ((*sprite)->MouseDown(point) && (*sprite)->mouseEnabled) {
                indexOf(*sprite);
                editor->SelectSprite(*sprite);
                return true;
            }
        }
        editor->ClearSprite();
        selectedObject = -1;
        return false;
    }
    if (Core::inputSystem.IsControlDown()) {
        // With nothing shown, a Control press falls through and picks an item like a plain one.
        if (std::shared_ptr<ISpySprite> shown = editor->GetShown()) {
            shown->SetEditPoint(FPoint(point));
            return true;
        }
    }
    for (auto item = allItems.rbegin(); item != allItems.rend(); ++item) {
        if ((*item)->HitTest(point, true) && (*item)->mouseEnabled) {
            indexOf(*item);
            editor->SelectItem(*item);
            return true;
        }
    }
    editor->ClearSprite();
    editor->ClearItem();
    selectedObject = -1;
    return false;
}

bool ISpyField::PlayMouseDown(const IPoint& point)
{
    // Comes before the lock test, so even a press that is otherwise ignored stops the tutorial's
    // focus.
    StopTutorialFocus();
    if (missLocked)
        return false;
    if (hintButton->OnMouseDown(point))
        return true;
    std::shared_ptr<ISpyItem> item = FindClickedItem(point);
    if (!item) {
        Miss(point, true);
        return false;
    }
    return TakeClickedItem(item, point);
}

std::shared_ptr<ISpyItem> ISpyField::FindClickedItem(const IPoint& point)
{
    // Walking from the back, this many ungrouped items are skipped. With 14 ungrouped items and no
    // shells it is 5, which leaves the first nine clickable. As UpdateSilhouettes erases finished
    // items from items, the number falls and the next one opens up. Zero or less skips none.
    const int silhouettesHidden = int(items.size()) - shellsOnLevel - kSilhouettesShown;
    int withoutGroup = 0;
    for (auto item = listItems.rbegin(); item != listItems.rend(); ++item) {
        if (levelKind == ISpyLevelKind::Silhouette && !(*item)->hasGroup && withoutGroup++ < silhouettesHidden)
            continue;
        if ((*item)->HitTest(point, false) && (*item)->state == ISpyItem::ToFind)
            return *item;
    }
    return nullptr;
}

bool ISpyField::TakeClickedItem(const std::shared_ptr<ISpyItem>& item, const IPoint& point)
{
    // During the pause the ungrouped items of the old set are still listed, so a click on one
    // counts as a miss.
    if (IsDiverPaused(*item)) {
        Miss(point, true);
        return false;
    }
    // While the tutorial waits for its own item, another item is refused with the sound and mark
    // of a miss, but the click does not count towards the lock.
    if (tutorialAwaitsItem && item != tutorialItem) {
        Miss(point, false);
        return false;
    }
    if (tutorialAwaitsItem) {
        ClearTutorialItem();
        HideTutorialHelper();
    }
    FindItem(item);
    // A find explains the game: the timed helpers that have not fired yet are stopped.
    if (tutorial.itemHelperTimer.elapsed < tutorial.itemHelperTimer.delay)
        tutorial.ResetItemHelper(true);
    if (tutorial.helper4Timer.elapsed < tutorial.helper4Timer.delay)
        tutorial.ResetHelper4(true);
    // A find leaves the window open with a count of zero, so a miss that follows at once is
    // already counted as the first.
    missWindow = kMissWindow;
    missCount = 0;
    if (!IsTutorialHelperSwitchedOff(1) || !IsTutorialHelperSwitchedOff(12))
        SwitchOffTutorialHelper(1, true);
    return true;
}

void ISpyField::Miss(const IPoint& point, bool counted)
{
    playSample("ispy_wrong_click");
    missClicks.push_back(std::make_shared<ISpyMissClick>(FPoint(point)));
    if (!counted)
        return;
    // With the window closed and the count at zero it takes six misses to lock: the first opens
    // the window uncounted, the next four bring the count to 4 and the sixth makes it 5. Right
    // after a find the fifth is enough.
    if (!(missWindow > 0.0f)) {
        missWindow = kMissWindow;  // the first miss opens the run
        return;
    }
    if (++missCount > kMissesBeforeLock) {
        // PlayMouseDown turns presses away while this is set, so the fine is not charged again
        // until the lock is lifted.
        missLocked = true;
        SendToISpyWidget(Message("MissClicking"));
        ApplyMissFine(FPoint(point));
    }
}

void ISpyField::EditorMouseUp(const IPoint& point)
{
    if (!editor->on)
        return;
    if (FieldObjectWindow* window = SelectedWindow();
        window && !Core::inputSystem.IsControlDown() &&
        (ISpyEditorSettings::showGeneralWindow || ISpyEditorSettings::moveObject))
        window->MouseUp(point);
    const Message chosen = levelSelectList->MouseUp(point);
    // Choosing a level ends the handling here, before the cells and the question box see the
    // release.
    if (chosen.is("Command")) {
        SendToISpyWidget(Message("EnableEditorMode", chosen.getData()));
        return;
    }
    // Copies: a command may change the cell lists.
    for (const auto& cells : {topCells, otherCells}) {
        // The break leaves this inner loop, so each of the two lists can carry out one command for
        // the same release.
        for (const auto& cell : cells) {
            const Message answer = cell->MouseUp(point);
            if (answer.is("Command")) {
                AcceptMessage(answer);
                break;
            }
        }
    }
    questionBox->MouseUp(point);
}

void ISpyField::MouseMove(const IPoint& point)
{
    // The size is read again on each pass, so a handler that changes the list does not leave the
    // loop with a stale iterator.
    for (std::size_t i = 0; i < objects.size(); ++i)
        objects[i]->MouseMove(point);
    editor->MouseMove(point);
    if (!editor->on) {
        hintButton->MouseMove(point);
        return;
    }
    if (FieldObjectWindow* window = SelectedWindow();
        window && (ISpyEditorSettings::showGeneralWindow || ISpyEditorSettings::moveObject))
        window->MouseMove(point);
    levelSelectList->MouseMove(point);
}

void ISpyField::MouseDoubleClick(const IPoint& point)
{
    if (FieldObjectWindow* window = SelectedWindow(); window && editor->on && ISpyEditorSettings::showGeneralWindow)
        window->MouseDoubleClick(point);
}

FieldObjectWindow* ISpyField::SelectedWindow() const
{
    // The bound is that of editorHandles, not of objects. Callers must expect null, which also
    // stands for no selection.
    if (selectedObject < 0 || std::size_t(selectedObject) >= editorHandles.size())
        return nullptr;
    return editorHandles[std::size_t(selectedObject)].get();
}

void ISpyField::MouseWheel(int delta)
{
    if (!editor->on || !ISpyEditorSettings::showGeneralWindow || selectedObject == -1)
        return;
    objectSelector->Wheel(delta);
    // The wheel may have moved selectedObject, so the index is checked again before the object is
    // selected.
    if (selectedObject >= 0 && std::size_t(selectedObject) < objects.size())
        SelectInEditor(objects[std::size_t(selectedObject)]);
}
