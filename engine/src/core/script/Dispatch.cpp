#include "core/script/Dispatch.h"

#include <exception>
#include <new>

namespace Script {

namespace {

// The overloads of one script name, kept in a userdata that is the upvalue of
// the name's closure.
struct OverloadSet {
    std::string name;
    SetKind kind;
    const void* owner;
    std::vector<std::shared_ptr<const Callable>> overloads;
};

constexpr int kRaise = -1;
constexpr int kYield = 1 << 20;  // added to the result count of a yielding call
constexpr int kRun = 1 << 21;    // added to the result count of a call whose result is run

// The text of the error being raised. It lives outside the dispatcher's frame
// because lua_error does not return.
std::string& ErrorText()
{
    thread_local std::string text;
    return text;
}

// "source:line: " of the script code that made the call (property accesses
// pass through the C functions of __index and __newindex on the way).
std::string Where(lua_State* L)
{
    lua_Debug level;
    for (int depth = 1; lua_getstack(L, depth, &level); ++depth) {
        lua_getinfo(L, "Sl", &level);
        if (level.currentline > 0)
            return std::string(level.short_src) + ":" + std::to_string(level.currentline) + ": ";
    }
    return {};
}

std::string ArgumentMessage(lua_State* L, const OverloadSet& set, const ArgumentError& error)
{
    std::string detail = std::string("(") + error.expected + " expected, got " + TypeName(L, error.index) + ")";
    bool method = set.kind == SetKind::Method;
    if (method && error.index == 1)
        return Where(L) + "calling '" + set.name + "' on bad self " + detail;
    int shown = method ? error.index - 1 : error.index;
    return Where(L) + "bad argument #" + std::to_string(shown) + " to '" + set.name + "' " + detail;
}

std::string NoOverloadMessage(lua_State* L, const OverloadSet& set)
{
    std::string types;
    for (int i = 1; i <= lua_gettop(L); ++i)
        types += std::string(i > 1 ? ", " : "") + TypeName(L, i);
    return Where(L) + "no overload of '" + set.name + "' takes (" + types + ")";
}

const Callable* Select(lua_State* L, const OverloadSet& set)
{
    if (set.overloads.size() == 1)
        return set.overloads.front().get();
    for (const auto& callable : set.overloads) {
        if (callable->Matches(L))
            return callable.get();
    }
    return nullptr;
}

// Runs the call with every C++ object confined to this frame: returns the
// result count, kYield plus it, or kRaise with ErrorText() filled.
int Invoke(lua_State* L, const OverloadSet& set)
{
    try {
        const Callable* callable = Select(L, set);
        if (!callable) {
            ErrorText() = NoOverloadMessage(L, set);
            return kRaise;
        }
        int results = callable->Call(L);
        if (callable->runsResult)
            return kRun + results;
        return callable->yields ? kYield + results : results;
    } catch (const ArgumentError& error) {
        ErrorText() = ArgumentMessage(L, set, error);
    } catch (const std::exception& error) {
        ErrorText() = error.what();
    } catch (...) {
        ErrorText() = "unknown native error in '" + set.name + "'";
    }
    return kRaise;
}

// The one entry of every bound function. Holds no C++ object, so the
// longjmp of lua_error skips no destructor.
int Dispatch(lua_State* L)
{
    const auto* set = static_cast<const OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (set->kind == SetKind::Constructor)
        lua_remove(L, 1);
    int results = Invoke(L, *set);
    if (results == kRaise) {
        const std::string& text = ErrorText();
        lua_pushlstring(L, text.data(), text.size());
        return lua_error(L);
    }
    if (results >= kRun) {
        if (results > kRun && lua_isfunction(L, -1))
            lua_call(L, 0, 0);
        return 0;
    }
    if (results >= kYield)
        return lua_yield(L, results - kYield);
    return results;
}

int CollectSet(lua_State* L)
{
    static_cast<OverloadSet*>(lua_touserdata(L, 1))->~OverloadSet();
    return 0;
}

OverloadSet* ToOverloadSet(lua_State* L, int index)
{
    if (lua_tocfunction(L, index) != Dispatch || !lua_getupvalue(L, index, 1))
        return nullptr;
    auto* set = static_cast<OverloadSet*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return set;
}

}  // namespace

void AddFunction(lua_State* L, int tableIndex, const char* name, const std::string& displayName,
                 std::shared_ptr<const Callable> callable, const void* owner, SetKind kind)
{
    tableIndex = AbsoluteIndex(L, tableIndex);
    lua_pushstring(L, name);
    lua_rawget(L, tableIndex);
    OverloadSet* set = ToOverloadSet(L, -1);
    lua_pop(L, 1);
    if (set && set->owner == owner) {
        set->overloads.push_back(std::move(callable));
        return;
    }
    lua_pushstring(L, name);
    new (lua_newuserdata(L, sizeof(OverloadSet))) OverloadSet{displayName, kind, owner, {std::move(callable)}};
    if (luaL_newmetatable(L, "Script.OverloadSet")) {
        lua_pushcfunction(L, CollectSet);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    lua_pushcclosure(L, Dispatch, 1);
    lua_rawset(L, tableIndex);
}

}  // namespace Script
