#include "tank/Tank.h"

#include "aquarium/BaseTankItem.h"
#include "core/Log.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "core/script/LuaRuntime.h"
#include "fish/Bubble3D.h"
#include "gui/ScreenImpl.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "widgets/MessageVariables.h"

#include <cstdlib>

namespace {

constexpr const char* kTankStates[] = {"panelOnScreen", "inventar", "background", "mainMenu", "normal"};

void SendToTankWidget(const char* name, const std::string& data = "")
{
    Message message(name, data);
    gameInfo.SendToWidget("TankLayer", "TankWidget", message);
}

bool ReadVector(const VariableSet& variables, const std::string& prefix, math::Vector3& out)
{
    return TryGetFloat(variables, prefix + "X", out.x) && TryGetFloat(variables, prefix + "Y", out.y) &&
           TryGetFloat(variables, prefix + "Z", out.z);
}

// The bubble the "AddBubble" variables describe; false when one is missing
// or of another kind.
bool ReadBubble(const VariableSet& variables, Bubble3D::Record& record)
{
    return TryGetInt(variables, "type", record.type) && TryGetInt(variables, "textureType", record.textureType) &&
           TryGetInt(variables, "shiftType", record.shiftType) && TryGetInt(variables, "size", record.size) &&
           TryGetFloat(variables, "appearanceAngle", record.appearanceAngle) &&
           TryGetFloat(variables, "disappearanceHeightShift", record.disappearanceHeightShift) &&
           TryGetFloat(variables, "shiftAppearanceDuration", record.shiftAppearanceDuration) &&
           TryGetFloat(variables, "sizeMultiplier", record.sizeMultiplier) && ReadVector(variables, "pos", record.pos) &&
           ReadVector(variables, "v", record.v);
}

}  // namespace

void Tank::AcceptMessage(const Message& message)
{
    if (message.is("RunAnimations"))
        RunAnimations(message.getIntegerParam());
    if (AcceptOwnMessage(message))
        return;
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i]->AcceptMessage(message);
    AcceptLastMessage(message);
}

bool Tank::AcceptOwnMessage(const Message& message)
{
    if (message.is("SaveTankInfo")) {
        SaveTankMessage(message.getData());
        return false;
    }
    if (message.is("InitTankWithItems")) {
        if (auto player = gameInfo.GetActivePlayerInfo())
            SetBackground(player->GetCurrentTankInfo().background);
        return false;
    }
    if (message.is("TurnFood")) {
        TurnFood();
        return false;
    }
    if (message.is("AddBubble")) {
        AddBubble(message.getVariables());
        return true;
    }
    if (message.is("AddFood")) {
        AddFood(message.getVariables());
        return true;
    }
    // "ReleaseResource" passes on: the saved decorations are records that
    // hold no resources of their own yet.
    return false;
}

void Tank::AcceptLastMessage(const Message& message)
{
    if (message.is("LoadTank")) {
        LoadTankMessage();
    } else if (message.is("SetTankBackground")) {
        SetBackground(message.getData());
    } else if (message.is("StartGame")) {
        RefreshScriptView();
        if (auto player = gameInfo.GetActivePlayerInfo())
            player->GetCurrentTankInfo().firstTimeInTank = false;
        gameInfo.setLocalString("CurTankState", kTankStates[3]);
    } else if (message.is("FromGameToTank")) {
        // a read-only tank has no player's tank to return to; the rest comes with the tank screen
    } else if (message.is("StarFallen") || message.is("StarExploded") || message.is("NewFishAppeared")) {
        RefreshScriptView();
        CallLuaFunctionWithMessage(message.getPublisher(), message);
    } else if (message.is("FinishFishDialog")) {
        const Message finish("FinishDialog");
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->GetType() == "fish")
                items[i]->AcceptMessage(finish);
    } else if (message.is("KeyPress")) {
        DeveloperKey(std::atoi(message.getData().c_str()));
    }
}

void Tank::SaveTankMessage(const std::string& data)
{
    SaveTankInfo(readOnly);
    if (data != "no_turn") {
        for (const char* name : {"CheckMoney", "TurnFood", "TurnStar"})
            AcceptMessage(Message(name));
        return;
    }
    if (!gameInfo.TutorialWasShow("ThisIsStar") && Core::screen.GetMainLayerName().empty())
        AcceptMessage(Message("TurnStar", "tutorial"));
    SendToTankWidget("CalculateParameters");
}

void Tank::LoadTankMessage()
{
    if (!readOnly) {
        LoadTank(false);
        Update(0.0f);
        if (auto player = gameInfo.GetActivePlayerInfo()) {
            TankInfo& record = player->GetCurrentTankInfo();
            VariableSet variables;
            variables.setBool("FirstTimeInTank", record.firstTimeInTank);
            variables.setString("TankState", kTankStates[tankMode]);
            RefreshScriptView();
            CallLuaFunctionWithVariables("FishOpenTank", variables);
            record.firstTimeInTank = false;
        }
    }
    fishes.clear();
    SendToTankWidget("InitPlayer");
    AcceptMessage(Message("SaveTankInfo"));
    for (auto& item : waitingItems)
        items.push_back(std::move(item));
    waitingItems.clear();
}

void Tank::AddBubble(const VariableSet& variables)
{
    Bubble3D::Record record;
    if (!ReadBubble(variables, record)) {
        Core::LogError("Tank: \"AddBubble\" lacks a variable or has one of another kind; no bubble");
        return;
    }
    AddItem(std::make_shared<Bubble3D>(record));
}

void Tank::DeveloperKey(int code)
{
    constexpr int kF9 = -120;
    if (!gameInfo.getGlobalBool("devMode", false))
        return;
    if (code == kF9) {
        Core::htmlLog.WriteColored("Fish behaviours reloaded", "red");
        Core::LuaDoFile("LoadBehaviours.lua");
    }
}
