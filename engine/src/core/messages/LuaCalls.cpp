/*
 * Runs global script functions for native callers and turns every failure into a report instead of
 * an exception or a Lua error. The public functions are thin fronts for two templates:
 * CallReporting passes arguments and drops results, and CallForResultReporting hands the single
 * result to a reader that checks its type. Both leave the Lua stack as they found it, because each
 * error value or result is popped once it has been used.
 */
#include "core/messages/LuaCalls.h"

#include "core/data/VariableSet.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/messages/Message.h"
#include "core/script/Call.h"
#include "core/script/LuaRuntime.h"

#include <exception>

namespace {

// Reports the error value on top of the stack and pops it.
void ReportFailedCall(lua_State* L, const std::string& name)
{
    Core::LuaReportError(L, "LUA: Error in call " + name + ": " + Script::ErrorDescription(L, -1));
    lua_pop(L, 1);
}

template <class... A>
void CallReporting(const std::string& name, const A&... args)
{
    // Taken before the current state is looked up and held until the return, so the report is made
    // under it too.
    Core::ScriptLock lock;
    lua_State* L = Core::GetCurrentLuaState();
    // Without a current state the call is skipped silently; nothing is reported.
    if (!L)
        return;
    try {
        if (Script::CallGlobal(L, name, args...))
            return;
    } catch (const std::exception& error) {  // the argument's class is not bound in this state
        // The throw left the stack as it was, so the text is pushed to give ReportFailedCall the
        // value it reads and pops.
        lua_pushstring(L, error.what());
    }
    ReportFailedCall(L, name);
}

// Calls the function without arguments; read takes its result from the top
// of the stack and answers whether it was of the kind asked for.
template <class Read>
bool CallForResultReporting(const std::string& name, const char* wrongKind, Read read)
{
    Core::ScriptLock lock;
    lua_State* L = Core::GetCurrentLuaState();
    if (!L)
        return false;
    // Either way one value is now on the stack: the error, popped by the report, or the result,
    // popped below.
    if (!Script::CallGlobalForResult(L, name)) {
        ReportFailedCall(L, name);
        return false;
    }
    if (!read(L)) {
        // The unsuitable result makes room for an error text such as "the function returned no
        // number", which the report then pops.
        lua_pop(L, 1);
        lua_pushstring(L, (std::string("the function returned ") + wrongKind).c_str());
        ReportFailedCall(L, name);
        return false;
    }
    lua_pop(L, 1);
    return true;
}

}  // namespace

void CallLuaFunction(const std::string& name)
{
    CallReporting(name);
}

void CallLuaFunctionWithVariables(const std::string& name, const VariableSet& variables)
{
    CallReporting(name, variables);
}

void CallLuaFunctionWithInt(const std::string& name, int value)
{
    CallReporting(name, value);
}

void CallLuaFunctionWithFloat(const std::string& name, float value)
{
    CallReporting(name, value);
}

void CallLuaFunctionWithMessage(const std::string& name, const Message& message)
{
    CallReporting(name, message);
}

void CallLuaFunctionWithString(const std::string& name, const std::string& text)
{
    CallReporting(name, text);
}

void CallLuaFunctionWithPoint(const std::string& name, const IPoint& point)
{
    CallReporting(name, point);
}

bool CallLuaFunctionForNumber(const std::string& name, double& result)
{
    return CallForResultReporting(name, "no number", [&result](lua_State* L) {
        // Tests the actual type, because lua_tonumber would also accept a numeric string such as
        // "12".
        if (lua_type(L, -1) != LUA_TNUMBER)
            return false;
        result = lua_tonumber(L, -1);
        return true;
    });
}

void CallLuaFunctionWithFPoint(const std::string& name, const FPoint& point)
{
    CallReporting(name, point);
}

bool CallLuaFunctionForPoint(const std::string& name, FPoint& result)
{
    return CallForResultReporting(name, "no point", [&result](lua_State* L) {
        // The coordinates are copied out here, before the caller pops the object; an IPoint (3, 4)
        // becomes (3.0, 4.0).
        if (const FPoint* point = Script::ToObject<FPoint>(L, -1)) {
            result = *point;
        } else if (const IPoint* whole = Script::ToObject<IPoint>(L, -1)) {
            result = FPoint(float(whole->x), float(whole->y));
        } else {
            return false;
        }
        return true;
    });
}
