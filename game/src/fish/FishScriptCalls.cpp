/*
 * Carries fish to the Lua scripts and script answers back. Fish are published as Lua globals on
 * the main state, while predicates run on the current state and reduce whatever the script returns
 * to a bool. The functions that touch Lua take the script lock before fetching a state. A
 * published fish has to be withdrawn with ForgetInScripts before it goes away, because the globals
 * refer to the object itself.
 */
#include "FishScriptCalls.h"

#include "Fish.h"
#include "state/GameInfo.h"

#include "core/Log.h"
#include "core/script/Call.h"
#include "core/script/LuaRuntime.h"
#include "core/script/Objects.h"

namespace {

const char* const kFishGlobals[] = {"fish", "tutorialFish", "fish_for_sell"};

void SetGlobal(lua_State* L, const char* name, Fish& fish)
{
    Script::PushObject(L, &fish);
    lua_setglobal(L, name);
}

template <class... A>
bool Predicate(const std::string& name, const A&... args)
{
    Core::ScriptLock lock;
    lua_State* L = Core::GetCurrentLuaState();
    if (!L)
        return false;
    // Either way one value is left on top of the stack, the error or the result, so both branches
    // pop exactly one to keep the stack balanced.
    if (!Script::CallGlobalForResult(L, name, args...)) {
        Core::LogError("LUA: Error in call " + name + ": " + Script::ErrorDescription(L, -1));
        lua_pop(L, 1);
        return false;
    }
    // Lua counts only nil and false as false, so a script that returns 0 or an empty string
    // answers true here.
    const bool result = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return result;
}

// The main state when the script class "Fish" is registered there.
lua_State* FishScriptState()
{
    lua_State* L = Core::GetMainLuaState();
    if (!L)
        return nullptr;
    if (!Script::IsRegistered(L, &Script::InfoOf<Fish>())) {
        static bool logged = false;
        if (!logged)
            Core::LogError("Fish: the script class \"Fish\" is not registered; the global \"fish\" stays as it is");
        logged = true;
        return nullptr;
    }
    return L;
}

}  // namespace

void PublishToScripts(Fish& fish)
{
    Core::ScriptLock lock;
    lua_State* L = FishScriptState();
    if (!L)
        return;
    if (fish.IsTutorialFish())
        SetGlobal(L, "tutorialFish", fish);
    SetGlobal(L, "fish", fish);
}

void PublishForSale(Fish& fish)
{
    Core::ScriptLock lock;
    if (lua_State* L = FishScriptState())
        SetGlobal(L, "fish_for_sell", fish);
}

void ForgetInScripts(Fish& fish)
{
    Core::ScriptLock lock;
    lua_State* L = Core::GetMainLuaState();
    if (!L)
        return;
    for (const char* name : kFishGlobals) {
        lua_getglobal(L, name);
        // Globals that name another fish must survive, so the object is compared before anything
        // is cleared.
        const bool namesFish = Script::ToObject<Fish>(L, -1) == &fish;
        lua_pop(L, 1);
        if (namesFish) {
            lua_pushnil(L);
            lua_setglobal(L, name);
        }
    }
    // The cast to void yields the address of the complete object, which can differ from the Fish
    // address when there are several bases.
    Script::Forget(L, dynamic_cast<const void*>(&fish));
}

bool CallLuaPredicate(const std::string& name)
{
    return Predicate(name);
}

bool CallLuaPredicate(const std::string& name, const std::string& argument)
{
    return Predicate(name, argument);
}

bool CallLuaPredicate(const std::string& name, const IPoint& argument)
{
    return Predicate(name, argument);
}

float TalkTextDuration(TText& text)
{
    return gameInfo.GetReadingTimeForText(text);
}
