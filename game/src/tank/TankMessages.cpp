#include "tank/Tank.h"

#include "aquarium/BaseTankItem.h"
#include "core/Log.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "core/script/LuaRuntime.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"

#include <cstdlib>

void Tank::AcceptMessage(const Message& message)
{
    if (message.is("RunAnimations"))
        RunAnimations(message.getIntegerParam());
    if (AcceptOwnMessage(message))
        return;
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i]->AcceptMessage(message);
}

bool Tank::AcceptOwnMessage(const Message& message)
{
    if (message.is("SaveTankInfo")) {
        SaveTankInfo(readOnly);
    } else if (message.is("LoadTank")) {
        LoadTankMessage();
    } else if (message.is("InitTankWithItems")) {
        if (auto player = gameInfo.GetActivePlayerInfo())
            SetBackground(player->GetCurrentTankInfo().background);
        return false;
    } else if (message.is("SetTankBackground")) {
        SetBackground(message.getData());
    } else if (message.is("StartGame")) {
        RefreshScriptView();
        if (auto player = gameInfo.GetActivePlayerInfo())
            player->GetCurrentTankInfo().firstTimeInTank = false;
    } else if (message.is("FromGameToTank")) {
        return true;  // a read-only tank has no player's tank to return to; the rest comes with the tank screen
    } else if (message.is("StarFallen") || message.is("StarExploded") || message.is("NewFishAppeared")) {
        CallLuaFunctionWithMessage(message.getPublisher(), message);
    } else if (message.is("KeyPress")) {
        DeveloperKey(std::atoi(message.getData().c_str()));
    } else {
        return false;
    }
    return true;
}

void Tank::LoadTankMessage()
{
    if (!readOnly) {
        LoadTank(false);
        Update(0.0f);
    }
    fishes.clear();
    SaveTankInfo(readOnly);
    for (auto& item : waitingItems)
        items.push_back(std::move(item));
    waitingItems.clear();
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
