/*
 * Turns the messages, clicks and developer keys a fish receives into changes of its own state and
 * into messages for the tank screen. A click in the landing-net cursor mode publishes the fish as
 * the one for sale and opens the sale popup with its price, while a "Remove" message marks the
 * fish removed and pays out that same price as coins. Dialog messages only move the dialog number
 * and the waiting flag. The developer keys work in development mode alone, and apart from the
 * toggle key they need inspection mode switched on first.
 */
#include "Fish.h"

#include "Face.h"
#include "Fins.h"
#include "FishPanelsManager.h"
#include "FishScriptCalls.h"
#include "Tail.h"
#include "aquarium/ThreeD.h"
#include "state/GameInfo.h"
#include "state/GameTables.h"

#include "core/Log.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "gui/InputSystemImpl.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kDeleteKey = 0x2E;  // the virtual-key code of Delete
// A tenth of pi, so twenty steps in one direction add up to two pi.
constexpr float kInspectStep = 0.31415927f;

bool DevMode()
{
    return gameInfo.getGlobalBool("devMode", false);
}

}  // namespace

// The tank screen may be missing (a popup fish, a showcase): the message is
// then dropped, logged once a run.
void Fish::SendToTankWidget(Message& message) const
{
    if (gameInfo.SendToWidget("TankLayer", "TankWidget", message))
        return;
    static bool logged = false;
    if (!logged)
        Core::LogError("Fish: there is no widget \"TankWidget\" on the layer \"TankLayer\"; \"" +
                       message.getPublisher() + "\" and later fish messages to it are dropped");
    logged = true;
}

// Half the kind's price, halves rounded away from zero.
int Fish::SellPrice() const
{
    // A price of 25 gives 12.5 and so 13 coins; a price of 24 gives exactly 12.
    return int(std::lround(double(kind->price) * 0.5));
}

void Fish::AcceptMessage(const Message& message)
{
    const std::string& name = message.getPublisher();
    if (name == "Remove") {
        ClearAllActions();
        removed = true;
        // The popup's price comes from SellPrice too, so the coins match it as long as the kind's
        // price stays the same. The coins start from the fish's place in the tank, projected to
        // the screen.
        Message coins("AddTankCoins", SellPrice());
        coins.getVariables().setFPoint("Position", TankView().Get2DScreenPosFrom3DSpacePos(GetPosition()));
        SendToTankWidget(coins);
    } else if (name == "EndWaitTurtle" || name == "NotHidePanels") {
        // SendToTankWidget takes a non-const reference, so the const message is copied before it
        // is passed on.
        Message forwarded = message;
        SendToTankWidget(forwarded);
    } else if (name == "AddNextClick") {
        panels->AcceptMessage(message);
    } else if (name == "KeyPress") {
        // The key code arrives as text; atoi turns text without a number into 0, which no key case
        // matches.
        if (DevMode())
            DeveloperKey(std::atoi(message.getData().c_str()));
    } else if (name == "StartFirstDialog") {
        dialogNumber = 1;
    } else if (name == "StartSecondDialog") {
        dialogNumber = 2;
    } else if (name == "FinishDialog") {
        // Actions are cleared only when a dialog was running, so a stray or repeated
        // "FinishDialog" does not interrupt what the fish is doing.
        if (dialogNumber > 0) {
            dialogNumber = 0;
            ClearAllActions();
        }
    } else if (name == "WaitDialog") {
        waitingInDialog = true;
    } else if (name == "StartActiveDialog") {
        waitingInDialog = false;
    }
}

bool Fish::MouseDown(const IPoint&)
{
    if (!IsPicked())
        return false;
    // The developer's shortcut sets the flag alone: no coins are paid, the actions stay, and the
    // click counts as not handled.
    if (DevMode() && Core::inputSystem.IsKeyDown(kDeleteKey)) {
        removed = true;
        return false;
    }
    // In every other cursor mode a click on the fish is claimed but starts no sale.
    if (gameInfo.getGlobalString("CursorMode", "") != "LandingNetPanel")
        return true;
    // The fish and its name are published before any popup message goes out, so handlers of those
    // messages can already find what is being sold.
    fishForSell = this;
    PublishForSale(*this);
    PublishToScripts(*this);
    gameInfo.setScopedString("temp:SellItemName", name);
    Message activate("ActivateCursorMode");
    SendToTankWidget(activate);
    Message popup("SellFishPopup", "up");
    SendToTankWidget(popup);
    Message init("SellFishPopupLayer", "Init");
    VariableSet& variables = init.getVariables();
    variables.setString("is", "fish");
    variables.setString("name", "SellFishPopup");
    variables.setString("callingLayerName", "TankLayer");
    variables.setString("callingWidgetName", "TankWidget");
    variables.setInt("price", SellPrice());
    PublishToScripts(*this);
    CallLuaFunctionWithMessage("TankWidgetFunc", init);
    return true;
}

void Fish::DeveloperKey(int key)
{
    // The toggle is tested before the inspection check, as it must also work while inspection is
    // off.
    if (key == 'a') {
        inspectionMode = !inspectionMode;
        return;
    }
    if (!inspectionMode)
        return;
    switch (key) {
    case '0': fins->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f); break;
    case '1':
        face->Set_STATE_ANGER(1.0f, 0.0f, 2.0f, -1.0f);
        face->Add_STATE_BIG_SMILE(1.0f, 0.0f, 0.0f, -1.0f);
        face->Add_STATE_SAD(1.0f, 0.0f, 0.0f, -1.0f);
        break;
    case '2':
        face->Set_STATE_TAKE_FOOD(1.0f, 0.1f);
        for (int i = 0; i < 3; ++i)
            face->Add_STATE_CHEW_FOOD(1.0f, 0.0f);
        face->Add_STATE_BIG_SMILE(1.0f, 2.0f, 0.0f, -1.0f);
        break;
    case '3':
        face->Set_STATE_SCARE(1.0f, 1.0f, 0.0f, 0.0f);
        face->Add_STATE_SMILE(1.0f, 1.0f, 0.0f, 0.0f);
        face->Add_STATE_BIG_SMILE(1.0f, 1.0f, 0.0f, 0.0f);
        face->Add_STATE_SURPRISE(1.0f, 1.0f, 0.0f, 0.0f);
        face->Add_STATE_SAD(1.0f, 1.0f, 0.0f, 0.0f);
        face->Add_STATE_ANGER(1.0f, 1.0f, 0.0f, -1.0f);
        break;
    case '4':
        fins->Set_STATE_NORMAL_MOVE(false, 1.0f, 0.0f);
        // With the Set call before it, this loop makes four requests of the first stroke; the next
        // loop adds four of the second.
        for (int i = 0; i < 3; ++i)
            fins->Add_STATE_NORMAL_MOVE(false, 1.0f, 0.0f);
        for (int i = 0; i < 4; ++i)
            fins->Add_STATE_NORMAL_MOVE2(false, 1.0f, 0.0f);
        break;
    case '5': fins->Set_STATE_WAIT_POSE(true, 1.0f, 0.0f); break;
    case '6':
        tail->Set_STATE_NORMAL_MOVE(false, 1.0f, 0.0f);
        for (int i = 0; i < 3; ++i)
            tail->Add_STATE_NORMAL_MOVE(false, 1.0f, 0.0f);
        for (int i = 0; i < 4; ++i)
            tail->Add_STATE_WAIT_POSE(false, 1.0f, 0.0f);
        break;
    case '7': tail->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f); break;
    case '8': tail->Set_STATE_WAIT_POSE(true, 1.0f, 0.0f); break;
    case '9':
        face->Set_STATE_BLINK(1.0f, 0.0f);
        // Six more blinks follow the first, speeding up to 2.0 and slowing down again to 1.0.
        for (float speed : {1.2f, 1.5f, 2.0f, 1.5f, 1.2f, 1.0f})
            face->Add_STATE_BLINK(speed, 0.0f);
        break;
    // Each axis has two keys with equal and opposite steps, so one press of each restores the
    // angle. The angles are neither limited nor wrapped here.
    case -37: inspectYaw -= kInspectStep; break;
    case -38: inspectPitch += kInspectStep; break;
    case -39: inspectYaw += kInspectStep; break;
    case -40: inspectPitch -= kInspectStep; break;
    default: break;
    }
}
