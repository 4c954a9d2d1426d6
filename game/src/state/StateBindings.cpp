/*
 * Registers the classes GameInfo and PlayerInfo with the script module, giving each a flat table
 * of method names. A call from a script lands directly on the C++ member named beside it, or on a
 * small lambda where the result has to be converted or fetched in two steps. Operations that a
 * base class declares pass through AsMemberOf first, which turns them into members of the bound
 * class. The tables keep no state of their own.
 */
#include "state/StateBindings.h"

#include "core/script/LuaBinding.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"

#include <memory>
#include <type_traits>

namespace {

using Script::Module;

// An operation of a base class as an operation of the bound class, so that
// the script class reaches it without a base of its own.
template <class Derived, class Base, class R, class... A>
auto AsMemberOf(R (Base::*member)(A...) const)
{
    // Without this check a wrong pairing of classes would fail inside the cast below, with a far
    // less readable message.
    static_assert(std::is_base_of_v<Base, Derived>, "not a base of the class");
    // A pointer to a base member converts to one of the derived class without a wrapper function,
    // and a virtual member still dispatches to its override when called through it.
    return static_cast<R (Derived::*)(A...) const>(member);
}

// The twin for members that are not const: a const member function has a different pointer type,
// so one template cannot match both getters and setters. Only Derived is spelled out at the call;
// Base, the result and the arguments are deduced from the pointer, which also means that an
// overloaded member could not be passed without a cast.
template <class Derived, class Base, class R, class... A>
auto AsMemberOf(R (Base::*member)(A...))
{
    static_assert(std::is_base_of_v<Base, Derived>, "not a base of the class");
    return static_cast<R (Derived::*)(A...)>(member);
}

// Names here are what scripts call, so changing a string breaks the scripts that use it, while a
// C++ member can be renamed freely if its string stays. GetGameMode goes through a lambda because
// scripts receive the mode as a plain int, and Save through one that calls it with no arguments.
void BindGameInfo(Module& module)
{
    module.Class<GameInfo>("GameInfo")
        // The global scope of the variable store.
        .Method("getGlobalInt", AsMemberOf<GameInfo>(&IGameInfo::getGlobalInt))
        .Method("getGlobalBool", AsMemberOf<GameInfo>(&IGameInfo::getGlobalBool))
        .Method("getGlobalFloat", AsMemberOf<GameInfo>(&IGameInfo::getGlobalFloat))
        .Method("getGlobalString", AsMemberOf<GameInfo>(&IGameInfo::getGlobalString))
        .Method("setGlobalInt", AsMemberOf<GameInfo>(&IGameInfo::setGlobalInt))
        .Method("setGlobalBool", AsMemberOf<GameInfo>(&IGameInfo::setGlobalBool))
        .Method("setGlobalFloat", AsMemberOf<GameInfo>(&IGameInfo::setGlobalFloat))
        .Method("setGlobalString", AsMemberOf<GameInfo>(&IGameInfo::setGlobalString))
        // The active player's scope, the start-up flags and small services.
        .Method("getLocalInt", &GameInfo::getLocalInt)
        .Method("setLocalInt", &GameInfo::setLocalInt)
        .Method("getLocalBool", &GameInfo::getLocalBool)
        .Method("setLocalBool", &GameInfo::setLocalBool)
        .Method("getLocalString", &GameInfo::getLocalString)
        .Method("setLocalString", &GameInfo::setLocalString)
        .Method("getLocalFloat", &GameInfo::getLocalFloat)
        .Method("setLocalFloat", &GameInfo::setLocalFloat)
        .Method("GetMode", &GameInfo::GetMode)
        .Method("GetGameMode", [](const GameInfo& info) { return int(info.GetGameMode()); })
        .Method("IsScreensaver", &GameInfo::IsScreensaver)
        .Method("TakeSavedGameNotice", &GameInfo::TakeSavedGameNotice)
        .Method("TakeFailedSaveNotice", &GameInfo::TakeFailedSaveNotice)
        .Method("GetISpyPrefix", &GameInfo::GetISpyPrefix)
        .Method("SpeedUpLoading", &GameInfo::SpeedUpLoading)
        .Method("AssertWithLogging", &GameInfo::AssertWithLogging)
        .Method("ApplyOptions", &GameInfo::ApplyOptions)
        .Method("AfterLoadTexts", &GameInfo::AfterLoadTexts)
        .Method("TutorialWasShow", &GameInfo::TutorialWasShow)
        .Method("TutorialSetShow", &GameInfo::TutorialSetShow)
        .Method("SaveTankInfo", &GameInfo::SaveTankInfo)
        .Method("ContinueSavedGame", &GameInfo::ContinueSavedGame)
        .Method("getGameTime", &GameInfo::getGameTime)
        // The player list.
        .Method("AddNewPlayer", &GameInfo::AddNewPlayer)
        .Method("DeletePlayer", &GameInfo::DeletePlayer)
        .Method("setActivePlayer", &GameInfo::setActivePlayer)
        .Method("RenamePlayer", &GameInfo::RenamePlayer)
        .Method("NoPlayers", &GameInfo::NoPlayers)
        .Method("getName", &GameInfo::getName)
        .Method("getPlayerName", &GameInfo::getPlayerName)
        .Method("getNumberOfPlayers", &GameInfo::getNumberOfPlayers)
        .Method("isPlayerExist", &GameInfo::isPlayerExist)
        .Method("Save", [](GameInfo& info) { return info.Save(); })
        // The script shares the profile, so a profile deleted while a script
        // still holds it stays valid for that script.
        .Method("CurrentPlayerInfo",
                [](GameInfo& info) -> std::shared_ptr<PlayerInfo> {
                    // Called for its effect alone, and before the next line: its result is
                    // dropped, and the pointer handed to the script is the shared one fetched
                    // afterwards.
                    info.CurrentPlayerInfo();
                    return info.GetActivePlayerInfo();
                })
        // The tank tables.
        .Method("GetFishSpecificAnimation", &GameInfo::GetFishSpecificAnimation)
        .Method("GetRandomNameNewDecoration", &GameInfo::GetRandomNameNewDecoration)
        // Economy and counters.
        .Method("Random", &GameInfo::Random)
        .Method("GetCostLevel", &GameInfo::GetCostLevel)
        .Method("GetCurrentTankPolution", &GameInfo::GetCurrentTankPolution)
        .Method("GetCurrentFishesCount", &GameInfo::GetCurrentFishesCount)
        .Method("IncreaseStat", &GameInfo::IncreaseStat)
        // The match-3 and level tables.
        .Method("LoadDescriptionInfo", &GameInfo::LoadDescriptionInfo)
        .Method("ClearDescriptionInfo", &GameInfo::ClearDescriptionInfo)
        .Method("GetViewLevelNumber", &GameInfo::GetViewLevelNumber);
}

// The variable accessors are declared in DataStore and therefore need AsMemberOf; the last two are
// PlayerInfo's own and are passed as they are.
void BindPlayerInfo(Module& module)
{
    module.Class<PlayerInfo>("PlayerInfo")
        .Method("getInt", AsMemberOf<PlayerInfo>(&DataStore::getInt))
        .Method("getBool", AsMemberOf<PlayerInfo>(&DataStore::getBool))
        .Method("getString", AsMemberOf<PlayerInfo>(&DataStore::getString))
        .Method("getFloat", AsMemberOf<PlayerInfo>(&DataStore::getFloat))
        .Method("setString", AsMemberOf<PlayerInfo>(&DataStore::setString))
        .Method("setInt", AsMemberOf<PlayerInfo>(&DataStore::setInt))
        .Method("setBool", AsMemberOf<PlayerInfo>(&DataStore::setBool))
        .Method("setFloat", AsMemberOf<PlayerInfo>(&DataStore::setFloat))
        .Method("GetCurrentTankId", &PlayerInfo::GetCurrentTankId)
        .Method("IsAllAchievmensMaxStage", &PlayerInfo::IsAllAchievmensMaxStage);
}

}  // namespace

// Both classes have to be registered before a script runs, since CurrentPlayerInfo of the first
// hands out objects of the second.
void RegisterStateBindings(Module& module)
{
    BindGameInfo(module);
    BindPlayerInfo(module);
}
