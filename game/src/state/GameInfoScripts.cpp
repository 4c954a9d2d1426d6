// The parameters of the current hidden-object level, computed by a script.
#include "state/GameInfo.h"

#include "core/Log.h"
#include "core/script/LuaRuntime.h"
#include "core/script/Stack.h"

#include <cmath>

namespace {

const char* const kParametersFunction = "GetISpyParameters";

// A script table of named numbers, flags and texts as a variable set.
VariableSet FromTable(lua_State* L, int index)
{
    VariableSet set;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING) {
            std::string name = lua_tostring(L, -2);
            switch (lua_type(L, -1)) {
            case LUA_TBOOLEAN:
                set.setBool(name, lua_toboolean(L, -1) != 0);
                break;
            case LUA_TNUMBER: {
                lua_Number number = lua_tonumber(L, -1);
                if (number == std::floor(number) && std::fabs(number) < 2147483648.0)
                    set.setInt(name, int(number));
                else
                    set.setFloat(name, float(number));
                break;
            }
            case LUA_TSTRING:
                set.setString(name, lua_tostring(L, -1));
                break;
            default:
                break;
            }
        }
        lua_pop(L, 1);
    }
    return set;
}

}  // namespace

// A failing call or a result that is no set of parameters is logged and
// keeps the previous set, so the next level is played with it.
void GameInfo::UpdateISpyParameters()
{
    const int level = getLocalInt("AbsoluteLevelNumber", 0);
    Core::ScriptLock lock;
    lua_State* L = Core::GetMainLuaState();
    if (!L) {
        Core::LogError(std::string("LUA: Error in call ") + kParametersFunction + ": no script state");
        return;
    }
    const int top = lua_gettop(L);
    lua_getglobal(L, kParametersFunction);
    lua_pushinteger(L, level);
    if (lua_pcall(L, 1, 1, 0) != 0) {
        const char* error = lua_tostring(L, -1);
        Core::LogError(std::string("LUA: Error in call ") + kParametersFunction + ": " + (error ? error : "?"));
    } else if (Script::Stack<VariableSet>::Is(L, -1)) {
        iSpyParameters = Script::Stack<VariableSet>::Get(L, -1);
    } else if (lua_istable(L, -1)) {
        iSpyParameters = FromTable(L, lua_gettop(L));
    } else {
        Core::LogError(std::string("LUA: Error in call ") + kParametersFunction + ": the result is no VariableSet");
    }
    lua_settop(L, top);
}

VariableSet GameInfo::CopyISpyParameters() const
{
    return iSpyParameters;
}
