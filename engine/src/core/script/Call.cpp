/*
 * Calls a global function by name inside lua_pcall. PrepareNamedCall pushes the optional error
 * handler, CallNamed and the name; the arguments follow, and FinishCall runs the call and removes
 * the handler.
 */
#include "core/script/Call.h"

namespace Script {

namespace {

// Only its address matters, as a unique registry key.
char errorHandlerKey;

// Runs inside the protected call, so a failing lookup (a metamethod of the
// globals) is caught like any other error. Stack: name, arguments.
int CallNamed(lua_State* L)
{
    lua_pushvalue(L, 1);
    lua_gettable(L, LUA_GLOBALSINDEX);
    if (lua_isnil(L, -1))
        return luaL_error(L, "attempt to call global '%s' (a nil value)", lua_tostring(L, 1));
    // The function takes the name's slot, directly below its arguments, as lua_call requires.
    lua_replace(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

}  // namespace

void SetErrorHandler(lua_State* L, lua_CFunction handler)
{
    lua_pushlightuserdata(L, &errorHandlerKey);
    lua_pushcfunction(L, handler);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

namespace Detail {

int PrepareNamedCall(lua_State* L, const std::string& name)
{
    int handler = 0;
    lua_pushlightuserdata(L, &errorHandlerKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isfunction(L, -1))
        handler = lua_gettop(L);
    else
        lua_pop(L, 1);
    lua_pushcfunction(L, CallNamed);
    lua_pushlstring(L, name.data(), name.size());
    return handler;
}

bool FinishCall(lua_State* L, int handler, int arguments, int results)
{
    int status = lua_pcall(L, arguments, results, handler);
    // The handler lies below the results or the error value, so removing it leaves just those
    // above the caller's stack.
    if (handler)
        lua_remove(L, handler);
    return status == 0;
}

}  // namespace Detail

std::string ErrorDescription(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TSTRING && lua_type(L, index) != LUA_TNUMBER)
        return {};
    size_t length = 0;
    // This converts a number on the stack to a string in place; the explicit length keeps embedded
    // zeros.
    const char* text = lua_tolstring(L, index, &length);
    return std::string(text, length);
}

}  // namespace Script
