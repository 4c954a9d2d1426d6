/*
 * Sends the tank screen's mouse input to its receivers. For presses, releases and moves the order
 * is fixed: the tank first while its tutorial runs, then the open store alone, and otherwise the
 * panels and the tank as the active widget state decides. Input that gets past these two can also
 * be reported to the widget itself as "InputDetected", which may bring hidden panels back.
 * Releases and moves that get that far end by refreshing the cursor's look.
 */
#include "tankscreen/TankWidget.h"

#include "core/messages/Message.h"
#include "gui/Cursor.h"
#include "gui/InputSystemImpl.h"
#include "state/AchievementPopups.h"
#include "state/GameInfo.h"
#include "store/StoreWidget.h"
#include "tank/Tank.h"
#include "widgets/Panel.h"

#include <algorithm>
#include <memory>

namespace {

const IPoint kDisallowedPoint(-1, -1);

}  // namespace

// While the tank's tutorial runs, the tank hears the input first; a step
// that does not pass input on keeps it. A point the tutorial does not allow
// reaches the panels as (-1, -1), so that they drop their hover.
bool TankWidget::TutorialKeepsInput() const
{
    return tank->IsTutorialActive() && !tank->IsInputPassedByTutorial();
}

IPoint TankWidget::PanelPoint(const IPoint& p) const
{
    return tank->IsClickAllowedByTutorial(p) ? p : kDisallowedPoint;
}

bool TankWidget::MouseDown(const IPoint& p)
{
    // Read once, before the tank hears the press: its answer may end the tutorial, and the later
    // checks must still know that the tank has had this press, or it would get it twice.
    const bool tutorialRuns = tank->IsTutorialActive();
    if (tutorialRuns) {
        tank->MouseDown(p);
        if (!tank->IsInputPassedByTutorial())
            return true;
    }
    // With the store open only the store hears the mouse.
    if (storeOpened) {
        store->MouseDown(PanelPoint(p));
        return false;
    }
    const IPoint panelPoint = PanelPoint(p);
    SendToSelf("InputDetected");
    bool handled = false;
    if (IsStateActive("Tank")) {
        bool taken = achievementPopups.MouseDown(p);
        for (const PanelEntry& entry : panels)
            if (entry.panel->stateNames.count("Tank") && entry.panel->GetName() != cursorMode &&
                entry.panel->HitTest(p))
                taken = true;
        const bool rightHeld = Core::inputSystem.IsRightButtonDown();
        for (const PanelEntry& entry : panels) {
            Panel& panel = *entry.panel;
            if (!panel.stateNames.count("Tank"))
                continue;
            const bool isTool = panel.GetName() == cursorMode;
            // With "FoodPanel" as the tool, a press on open water leaves taken false and only the
            // tool is offered it; a press on another Tank panel sets taken, so the others are
            // offered it and the tool is not. The plain cursor or a held right button offers it to
            // all Tank panels.
            const bool offered = cursorMode == "CursorPanel" || (isTool && !taken) || (!isTool && taken) || rightHeld;
            if (offered && panel.MouseDown(panelPoint))
                handled = true;
        }
        // A running tutorial has had the press already.
        if (!tutorialRuns && !taken &&
            (cursorMode == "CursorPanel" || cursorMode == "LandingNetPanel" || cursorMode == "MoveDecorationPanel"))
            handled = tank->MouseDown(p) || handled;
    } else if (IsStateActive("Design")) {
        // Outside the design inventory the press is the tank's.
        const std::shared_ptr<Panel> design = GetPanelHandle("designPanel");
        if (!tutorialRuns && (!design || !design->HitTest(p)))
            tank->MouseDown(p);
    }
    // Tank panels had their turn in the loop above and are skipped while that state is active;
    // with only Design active, a panel that belongs to both states is reached here.
    const bool tankActive = IsStateActive("Tank");
    for (const PanelEntry& entry : panels) {
        const bool holdsTank = entry.panel->stateNames.count("Tank") != 0;
        if (InActiveState(*entry.panel) && (!holdsTank || !tankActive) && entry.panel->MouseDown(panelPoint))
            handled = true;
    }
    return handled;
}

void TankWidget::MouseUp(const IPoint& p)
{
    const bool tutorialRuns = tank->IsTutorialActive();
    if (tutorialRuns) {
        tank->MouseUp(p);
        if (!tank->IsInputPassedByTutorial())
            return;
    }
    if (storeOpened) {
        store->MouseUp(PanelPoint(p));
        return;
    }
    const IPoint panelPoint = PanelPoint(p);
    achievementPopups.MouseUp(p);
    SendToSelf("InputDetected");
    // Unlike a press, a release goes to the tank and the active panels alike with no hit test, so
    // a receiver pressed earlier hears it even if the pointer has left it.
    if (!tutorialRuns && (IsStateActive("Tank") || IsStateActive("Design")))
        tank->MouseUp(p);
    for (const PanelEntry& entry : panels)
        if (InActiveState(*entry.panel))
            entry.panel->MouseUp(panelPoint);
    UpdateCursor(p);
}

void TankWidget::MouseMove(const IPoint& p)
{
    if (p.x < 0 && p.y < 0) {
        // The flag lets the message out once per departure; a point with a non-negative coordinate
        // arms it again.
        if (!mouseOutside) {
            mouseOutside = true;
            SendToSelf("OnMoveOutDetected");
        }
    } else {
        mouseOutside = false;
    }
    const bool tutorialRuns = tank->IsTutorialActive();
    if (tutorialRuns) {
        tank->MouseMove(p);
        if (!tank->IsInputPassedByTutorial())
            return;
    }
    if (storeOpened) {
        store->MouseMove(PanelPoint(p));
        return;
    }
    // A "TankMouseMove" message repeats this call with the current position; without the test a
    // resting pointer would count as input and reset the idle timer.
    if (p != lastMousePos)
        SendToSelf("InputDetected", "move");
    if (!tutorialRuns && (IsStateActive("Tank") || IsStateActive("Design") || IsStateActive("Backgrounds") ||
                          gameInfo.getGlobalString("CursorMode", "") == "MoveDecorationPanel"))
        tank->MouseMove(p);
    const bool allowed = tank->IsClickAllowedByTutorial(p);
    for (const PanelEntry& entry : panels)
        if (!allowed)
            entry.panel->MouseMove(kDisallowedPoint);
        else if (InActiveState(*entry.panel))
            entry.panel->MouseMove(p);
    lastMousePos = p;
    UpdateCursor(p);
}

bool TankWidget::MouseDoubleClick(const IPoint& p)
{
    if (TutorialKeepsInput())
        return false;
    if (storeOpened)
        return store->MouseDoubleClick(p);
    SendToSelf("InputDetected");
    Core::inputSystem.OnLeftButtonDown();
    doubleClickPending = true;
    return true;
}

bool TankWidget::MouseWheel(int steps)
{
    if (storeOpened) {
        if (!tank->IsTutorialActive())
            store->MouseWheel(steps);
        return true;
    }
    gameInfo.ChangeTimeSpeed(steps);
    SendToSelf("InputDetected");
    const IPoint mouse = Core::inputSystem.GetMousePos();
    bool overPanel = false;
    for (const PanelEntry& entry : panels) {
        if (!InActiveState(*entry.panel))
            continue;
        entry.panel->MouseWheel(steps);
        overPanel = overPanel || entry.panel->HitTest(mouse);
    }
    // The active panels have all heard the wheel by now, but the tank hears it only when the
    // pointer is over none of them.
    if (!overPanel && (IsStateActive("Tank") || IsStateActive("Design")))
        tank->MouseWheel(steps);
    return true;
}

// The hover and pressed looks of the cursor follow the panels and, in the
// water states, the tank's items.
void TankWidget::UpdateCursor(const IPoint& p)
{
    // 0 leaves the cursor as it is, 1 makes it active, more makes it pressed; the highest answer
    // wins, so a panel's 1 and the tank's 2 give pressed.
    int kind = 0;
    const IPoint panelPoint = tank->IsHoverAllowedByTutorial(p) ? p : kDisallowedPoint;
    for (const PanelEntry& entry : panels)
        if (InActiveState(*entry.panel))
            kind = std::max(kind, entry.panel->GetCursorState(panelPoint));
    if (IsStateActive("Tank") || IsStateActive("Design"))
        kind = std::max(kind, tank->GetCursorState(p));
    if (!Core::cursor || kind == 0)
        return;
    if (kind == 1)
        Core::cursor->SetActive();
    else
        Core::cursor->SetPressed();
}
