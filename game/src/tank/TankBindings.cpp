#include "tank/TankBindings.h"

#include "aquarium/BaseTankItem.h"
#include "common/ListBindings.h"
#include "core/Log.h"
#include "core/script/LuaRuntime.h"
#include "fish/Fish.h"
#include "state/GameInfo.h"
#include "tank/Tank.h"

#include <exception>

namespace {

// The tank whose views the script globals name (null: none).
const Tank* publishedTank = nullptr;

constexpr const char* kViewGlobals[] = {"fishes", "foodPieces", "decorations", "xpStars", "tankCoins"};

// The first fish of that dialog index; else a logged assertion and the first
// fish, or null on an empty view.
Fish* FishByDialogIndex(const Tank::Fishes& fishes, int n)
{
    for (Fish* fish : fishes)
        if (fish->GetDialogNumber() == n)
            return fish;
    gameInfo.AssertWithLoggingAt(false, "No fish with index = " + std::to_string(n), "src\\Tank", 58);
    return fishes.empty() ? nullptr : fishes.front();
}

}  // namespace

void RegisterTankBindings(Script::Module& module)
{
    BindReferenceList<Tank::Fishes>(module, "Fishes").Method("getByDialogIndex", &FishByDialogIndex);
    BindReferenceList<Tank::FoodPieces>(module, "FoodPieces");
    BindReferenceList<Tank::Decorations>(module, "Decorations");
    BindReferenceList<Tank::XpStars>(module, "XpStars");
    BindReferenceList<Tank::TankCoins>(module, "TankCoins");
}

void Tank::RefreshScriptView()
{
    Core::ScriptLock lock;
    lua_State* L = Core::GetMainLuaState();
    if (!L)
        return;
    const int top = lua_gettop(L);
    try {
        Script::Module(L)
            .Global("fishes", &fishes)
            .Global("foodPieces", &foodPieces)
            .Global("decorations", &decorations)
            .Global("xpStars", &xpStars)
            .Global("tankCoins", &tankCoins);
        publishedTank = this;
    } catch (const std::exception& error) {  // the view classes are not bound in this state
        lua_settop(L, top);  // the global's name is still pushed
        Core::LogError(std::string("Tank: the script views cannot be published: ") + error.what());
    }
}

void Tank::WithdrawScriptView()
{
    if (publishedTank != this)
        return;
    publishedTank = nullptr;
    Core::ScriptLock lock;
    lua_State* L = Core::GetMainLuaState();
    if (!L)
        return;
    for (const char* name : kViewGlobals) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
}
