// The screen's developer keys and the designer walk-through, which loads
// every level of the level list in turn (kind 6) to be looked at or edited.
#include "hiddenobject/ISpyWidget.h"

#include "core/Log.h"
#include "core/messages/MessageManagerImpl.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpyTimer.h"
#include "hiddenobject/ISpyTutorialRequests.h"
#include "state/GameInfo.h"
#include "widgets/Panel.h"

namespace {

// KeyPress parses its text as a decimal number and hands it to OnDevKey; text that is not wholly a
// number arrives as 0, which matches no key below. Function keys are negative so that they stay
// apart from character codes: F1 is -112, while 112 is the character 'p'.
constexpr int kDevKeyF1 = -112, kDevKeyF2 = -113, kDevKeyF3 = -114, kDevKeyF4 = -115;
constexpr int kDevKeyF8 = -119, kDevKeyF9 = -120;
constexpr int kDevKeySkip = '*', kDevKeyFindNext = '+', kDevKeyPrevious = '/';
constexpr int kDesignerTimeLimit = 300;  // seconds of the timer reset when the walk-through starts

// "DebugLevelMode" after F9 in a level of the kind: silhouette, dark, diver,
// gold rush, then normal again; -1 keeps it (kind 1).
int NextDebugLevelMode(int kind)
{
    switch (kind) {
    case ISpyLevelKind::Normal: return ISpyLevelKind::Silhouette;
    case ISpyLevelKind::Silhouette: return ISpyLevelKind::Dark;
    case ISpyLevelKind::Dark: return ISpyLevelKind::Diver;
    case ISpyLevelKind::Diver: return ISpyLevelKind::GoldRush;
    case ISpyLevelKind::GoldRush: return ISpyLevelKind::Normal;
    default: return -1;
    }
}

}  // namespace

// KeyPress calls this first and only then reads the field pointer to pass the key on, so a key
// that renews the field here is delivered to the new field.
void ISpyWidget::OnDevKey(int key)
{
    if (!gameInfo.getGlobalBool("devMode", false))
        return;
    const bool editorOn = field->IsEditorOn();
    if (key == kDevKeyF1) {
        Core::messageManager.putMessage(Message("ISpyHelpLayerInit"));
    } else if (key == kDevKeyF2) {
        SwitchEditor();
    } else if (key == kDevKeyF3) {
        RestartOrRepeat();
    } else if (key == kDevKeyF4) {
        // Like the skip key this ends the level as won, but it leaves reloadAfterEnd alone, which
        // is what decides between the statistics screen and the next level.
        if (!timeOutHandled)
            FinishLevel(true);
    } else if (key == kDevKeyF8) {
        DesignerKey();
    } else if (key == kDevKeyF9) {
        StepDebugLevelMode();
    } else if (key == kDevKeySkip) {
        SkipLevel();
    } else if (key == kDevKeyFindNext) {
        if (!editorOn)
            field->FindNextListedItem();
    } else if (key == kDevKeyPrevious) {
        if (!editorOn && ISpyPlayState == ISpyPlayStates::Playing && levelKind == ISpyLevelKind::Designer) {
            // NextDesignerLevel adds one again, so two are taken off to land one level back: from
            // index 5 to 3, then 4. From index 0 it gives -2, then -1, which wraps to the last
            // level.
            designerIndex -= 2;
            AcceptMessage(Message("StartDesignerMode"));
        }
    } else if (key >= '0' && key <= '9') {
        TutorialKey(key - '0');
    }
}

void ISpyWidget::SwitchEditor()
{
    restartRequested = true;
    if (field->IsEditorOn()) {
        field->SetEditorOn(false);
        AcceptMessage(Message("RestartScene"));
        return;
    }
    field->SetEditorOn(true);
    ClearTutorialHelpers();
    // The kind and the stored debug mode are both reset, so a kind chosen with F9 does not carry
    // over into the editor.
    levelKind = ISpyLevelKind::Normal;
    gameInfo.setLocalInt("DebugLevelMode", 0);
    // The loop runs over a copy because messages are handled at once: a panel's reaction may lead
    // back here and reread the panel list, which would invalidate iterators into it.
    const std::vector<std::shared_ptr<Panel>> current = panels;
    for (const auto& panel : current)
        panel->AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
    bottomPanel->Hide();
    // The local pointer keeps the field alive through the call even if handling the message
    // replaces the member.
    std::shared_ptr<ISpyField> receiver = field;
    receiver->AcceptMessage(Message("EnableEditorMode"));
}

// F3: the same level again (the same walk-through level in kind 6).
void ISpyWidget::RestartOrRepeat()
{
    if (field->IsEditorOn()) {
        // Testing the editor first means that F3 in the editor restarts the named level and never
        // takes the walk-through's step.
        levelKind = ISpyLevelKind::Normal;
    } else if (levelKind == ISpyLevelKind::Designer) {
        // Cancels the step NextDesignerLevel is about to add: index 4 becomes 3, then 4 again.
        --designerIndex;
        AcceptMessage(Message("StartDesignerMode"));
        return;
    }
    restartRequested = true;
    AcceptMessage(Message("RestartScene"));
}

// F8: starts the walk-through; in it, switches the editor on for its level;
// once more, leaves it through a restart with no level name.
void ISpyWidget::DesignerKey()
{
    if (levelKind != ISpyLevelKind::Designer) {
        if (field->IsEditorOn()) {
            field->SetEditorOn(false);
            // With the flag cleared, the next F8 in the walk-through takes the branch that opens
            // the editor instead of the one that leaves.
            designerEditorReady = false;
        }
        timer->Start(kDesignerTimeLimit, ISpyLevelKind::Normal);
        // Makes NextDesignerLevel begin at the level named now, or at the first one without a
        // name, instead of advancing.
        designerFirstStep = true;
        AcceptMessage(Message("StartDesignerMode"));
    } else if (!designerEditorReady) {
        field->SetEditorOn(true);
        const std::vector<std::shared_ptr<Panel>> current = panels;
        for (const auto& panel : current)
            panel->AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
        bottomPanel->Hide();
        CreateField();
        // CreateField has put another object in place of the field switched on above, so the
        // switch is set on the new one before StartLevel loads into it.
        field->SetEditorOn(true);
        StartLevel(false);
        std::shared_ptr<ISpyField> receiver = field;
        receiver->AcceptMessage(Message("EnableEditorMode"));
        designerEditorReady = true;
    } else {
        levelName.clear();
        restartRequested = true;
        AcceptMessage(Message("RestartScene"));
    }
}

void ISpyWidget::StepDebugLevelMode()
{
    if (levelKind == ISpyLevelKind::Designer)
        return;
    const int next = NextDebugLevelMode(levelKind);
    if (next >= 0)
        gameInfo.setLocalInt("DebugLevelMode", next);
    // RestartScene keeps the level name, so it is cleared here; otherwise leaving the gold-rush
    // kind would play the same gold-rush level again.
    if (levelKind == ISpyLevelKind::GoldRush) {
        levelKind = ISpyLevelKind::Normal;
        levelName.clear();
    }
    restartRequested = true;
    AcceptMessage(Message("RestartScene"));
}

// Helpers on request without the player's suppression; 1 and 7 switch
// their helpers on again and rearm them.
void ISpyWidget::TutorialKey(int digit)
{
    if (digit == 1) {
        SwitchOffTutorialHelper(1, false);
        SwitchOffTutorialHelper(12, false);
        field->tutorial.ResetItemHelper(false);
    } else if (digit == 7) {
        SwitchOffTutorialHelper(7, false);
        SwitchOffTutorialHelper(13, false);
        field->SetupTutorialShell();
    } else {
        ShowTutorialHelper(digit, {}, false);
    }
}

// The designer walk-through goes on to its next level instead; a level whose
// time-out was acted on ends through its own path.
void ISpyWidget::SkipLevel()
{
    if (field->IsEditorOn() || ISpyPlayState != ISpyPlayStates::Playing)
        return;
    if (levelKind == ISpyLevelKind::Designer) {
        AcceptMessage(Message("StartDesignerMode"));
        return;
    }
    if (timeOutHandled)
        return;
    // Must be set before FinishLevel, which reads it to start the next level directly.
    reloadAfterEnd = true;
    FinishLevel(true);
}

void ISpyWidget::LoadDesignerLevel(const std::string& levelId)
{
    gameInfo.setGlobalString("ISpyLevel", levelName);
    // Set before the lookup, so F3 and F8 still act as walk-through keys when the level has no
    // entry and nothing is loaded.
    levelKind = ISpyLevelKind::Designer;
    // NextDesignerLevel passes levelName itself by reference, so changing levelName before this
    // lookup would change levelId too.
    auto entry = levels.find(levelId);
    if (entry == levels.end()) {
        Core::LogError("ISpyWidget: the walk-through's level \"" + levelId + "\" is not in the level list");
        return;
    }
    // Set before the load: a "SetStateGame" sent during the load is handled at once, and setting
    // Loading afterwards would overwrite its Playing.
    ISpyPlayState = ISpyPlayStates::Loading;
    std::shared_ptr<ISpyField> receiver = field;
    receiver->LoadLevel(entry->second, ISpyLevelKind::Designer, false);
}

void ISpyWidget::NextDesignerLevel()
{
    // Drops a lose popup or level end still counting down from the previous level, which would
    // otherwise strike the new one.
    loseDelay = endDelay = -1.0f;
    timer->Start(timeLimit, levelKind);
    timeOutHandled = false;
    if (levelOrder.empty()) {
        Core::LogError("ISpyWidget: the level list has no level; the walk-through does nothing");
        return;
    }
    const int count = int(levelOrder.size());
    if (designerFirstStep) {
        if (levelName.empty()) {
            designerIndex = 0;
            levelName = levelOrder.begin()->second;
        } else {
            // The map is keyed by place, so finding a name takes a full scan. With a repeated id
            // the last place wins; with no match designerIndex keeps its value and the level is
            // still loaded by name.
            for (const auto& [index, id] : levelOrder)
                if (id == levelName)
                    designerIndex = index;
        }
        designerFirstStep = false;
    } else {
        designerIndex += 1;
        // The two loops wrap in both directions: with 10 levels, 10 becomes 0 and -1 becomes 9.
        // They end only because an empty order, with a count of 0, has returned above.
        while (designerIndex >= count)
            designerIndex -= count;
        while (designerIndex < 0)
            designerIndex += count;
        // A place without an entry plays the first level, but designerIndex is left as it is, so
        // the next step goes on from that place.
        auto entry = levelOrder.find(designerIndex);
        levelName = entry != levelOrder.end() ? entry->second : levelOrder.begin()->second;
    }
    LoadDesignerLevel(levelName);
}
