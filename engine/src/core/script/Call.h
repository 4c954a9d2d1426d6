#pragma once

#include "core/script/Stack.h"

#include <string>

namespace Script {

// The function that protected calls from native code run at the failing
// point, before the stack unwinds (it reports the error and the stack trace).
// Like a message handler of lua_pcall, it returns the error value to keep.
void SetErrorHandler(lua_State* L, lua_CFunction handler);

namespace Detail {
// Pushes the error handler when one is set (returning its index, else 0), then
// the function that looks the name up inside the protected call, and the name.
int PrepareNamedCall(lua_State* L, const std::string& name);
bool FinishCall(lua_State* L, int handler, int arguments, int results);

template <class... A>
bool CallGlobalKeeping(lua_State* L, int results, const std::string& name, const A&... args)
{
    int top = lua_gettop(L);
    int handler = PrepareNamedCall(L, name);
    try {
        (StackOf<A>::Push(L, args), ...);
    } catch (...) {
        lua_settop(L, top);
        throw;
    }
    return FinishCall(L, handler, 1 + static_cast<int>(sizeof...(A)), results);
}
}  // namespace Detail

// Calls the global function `name` of L with the arguments, protected and
// without results. Returns true with the stack as it was; on failure returns
// false with the error value pushed (the caller reports and pops it). An
// argument that cannot be pushed throws, leaving the stack as it was.
template <class... A>
bool CallGlobal(lua_State* L, const std::string& name, const A&... args)
{
    return Detail::CallGlobalKeeping(L, 0, name, args...);
}

// As CallGlobal, but a successful call leaves the function's first result
// (nil when it returned none) pushed; the caller pops it.
template <class... A>
bool CallGlobalForResult(lua_State* L, const std::string& name, const A&... args)
{
    return Detail::CallGlobalKeeping(L, 1, name, args...);
}

// The text of an error value: a string or a number, else empty.
std::string ErrorDescription(lua_State* L, int index);

}  // namespace Script
