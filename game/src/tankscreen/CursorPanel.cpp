/*
 * Runs the plain-cursor button of the tank screen as a switch held in isCurrentTool. While the
 * flag is set, presses, releases and hit tests are refused, so the mouse is left to whatever else
 * is on the screen. A "SetCursorMode" naming another tool clears the flag and enables the button;
 * SelectPlainCursor sets it again, disables the button and announces the change.
 */
#include "tankscreen/CursorPanel.h"

#include "MM/Manager.h"
#include "core/messages/Message.h"
#include "gui/InputSystemImpl.h"
#include "state/GameInfo.h"
#include "state/TankScreenLink.h"
#include "widgets/Button.h"

namespace {

// A "SetCursorMode" with a name outside this list leaves the plain cursor current. "CursorPanel"
// is absent because this panel sends that name itself.
const char* const kCursorPanelOtherTools[] = {"SpongePanel", "FoodPanel", "MoveDecorationPanel", "LandingNetPanel"};

}  // namespace

CursorPanel::CursorPanel(int id) : UsualButtonPanel("CursorPanel", id, true), drawPriority(id)
{
    resetWhenHidden = false;
}

void CursorPanel::Load(const rapidxml::xml_node<char>* element)
{
    UsualButtonPanel::Load(element);
    isCurrentTool = true;
    if (GetButton())
        GetButton()->Disable();
}

bool CursorPanel::MouseDown(const IPoint& point)
{
    if (isCurrentTool || IsHiding())
        return false;
    if (!Core::inputSystem.IsRightButtonDown())
        return UsualButtonPanel::MouseDown(point);
    MM::manager.PlaySample("CancelCursor", false);
    // This runs AcceptMessage directly, and isCurrentTool is false here, so SelectPlainCursor
    // sends "SetCursorMode" before "DeleteInsertingDecoration" goes out below.
    AcceptMessage(Message("ActivateCursorMode"));
    gameInfo.TutorialSetShow("ExitRegim");
    SendToTankScreen("DeleteInsertingDecoration");
    return true;
}

void CursorPanel::MouseUp(const IPoint& point)
{
    if (!isCurrentTool)
        UsualButtonPanel::MouseUp(point);
}

void CursorPanel::Update(float dt)
{
    UsualButtonPanel::Update(dt);
    ShowTooltipOverButton(GetButton(), "TankCursor", "TankCursorTooltip", 0.2f);
}

bool CursorPanel::HitTest(const IPoint& point)
{
    return !isCurrentTool && UsualButtonPanel::HitTest(point);
}

int CursorPanel::GetCursorState(const IPoint& point)
{
    return isCurrentTool ? 0 : UsualButtonPanel::GetCursorState(point);
}

void CursorPanel::AcceptMessage(const Message& message)
{
    Panel::AcceptMessage(message);
    const std::shared_ptr<Button>& button = GetButton();
    const bool clicked = button && button->IsUpMessage(message);
    if (!isCurrentTool && (clicked || message.is("ActivateCursorMode") || message.is("CursorPanelRestore"))) {
        SelectPlainCursor(message);
        return;
    }
    if (!isCurrentTool || !message.is("SetCursorMode"))
        return;
    for (const char* tool : kCursorPanelOtherTools)
        if (message.getData() == tool) {
            isCurrentTool = false;
            if (button)
                button->Enable(Core::inputSystem.GetMousePos());
            return;
        }
}

void CursorPanel::SelectPlainCursor(const Message& message)
{
    isCurrentTool = true;
    if (GetButton())
        GetButton()->Disable();
    // Only a click on the button needs this call; for a right-button press MouseDown makes it,
    // since its message is "ActivateCursorMode".
    if (message.is("cursor", "up"))
        gameInfo.TutorialSetShow("ExitRegim");
    Message select("SetCursorMode", "CursorPanel");
    select.getVariables().setInt("drawPriority", drawPriority);
    SendToTankScreen(select);
}
