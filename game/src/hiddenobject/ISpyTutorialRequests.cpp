/*
 * Turns calls for tutorial helpers into messages that go straight to the hidden-object layer, and
 * reads and writes the per-player switches that keep a helper from being shown again.
 */
#include "hiddenobject/ISpyTutorialRequests.h"

#include "core/messages/Message.h"
#include "gui/ScreenImpl.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "state/GameInfo.h"

namespace {

// Takes the message by value, so the target layer is set on a copy and the caller's message stays
// as it was.
void SendToScreenLayer(Message message)
{
    message.setTargetLayer(kISpyLayerName);
    Core::screen.ProcessMessage(message);
}

}  // namespace

bool IsTutorialHelperSuppressed(int id)
{
    return !gameInfo.getGlobalBool("OptionsShowHints", false) || IsTutorialHelperSwitchedOff(id);
}

bool IsTutorialHelperSwitchedOff(int id)
{
    return gameInfo.IsISpyHelperDisabled(id);
}

void SwitchOffTutorialHelper(int id, bool off)
{
    if (id == 1 || id == 12) {
        gameInfo.SetISpyHelperDisabled(1, off);
        gameInfo.SetISpyHelperDisabled(12, off);
    } else {
        gameInfo.SetISpyHelperDisabled(id, off);
    }
}

void ShowTutorialHelper(int id, const std::map<std::string, IPoint>& points, bool checkSuppressed)
{
    // With checkSuppressed false the request goes out even when hints are off, but the tutorial
    // widget still drops a helper that is switched off.
    if (checkSuppressed && IsTutorialHelperSuppressed(id))
        return;
    Message request("ISpyTutorial", "Helper", id);
    for (const auto& [name, point] : points)
        request.getVariables().setPoint(name, point);
    SendToScreenLayer(request);
    SendToScreenLayer(Message("PauseTimer"));
}

void HideTutorialHelper()
{
    SendToScreenLayer(Message("ISpyTutorial", "Hide"));
    SendToScreenLayer(Message("ResumeTimer"));
}

void ClearTutorialHelpers()
{
    SendToScreenLayer(Message("ISpyTutorial", "Clear"));
}
