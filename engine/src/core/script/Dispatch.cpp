#include "core/script/Dispatch.h"

#include <exception>
#include <new>

namespace Script {

namespace {

using Detail::kRaise;
const char* const kSetMetatable = "Script.OverloadSet";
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
    } catch (...) {
        return Detail::NoteFailure(L, set);
    }
}

}  // namespace

// The general entry of bound functions. Holds no C++ object, so the longjmp
// of lua_error skips no destructor.
int Detail::Dispatch(lua_State* L)
{
    const auto* set = static_cast<const OverloadSet*>(lua_touserdata(L, lua_upvalueindex(Detail::kSetUpvalue)));
    if (set->kind == SetKind::Constructor)
        lua_remove(L, 1);
    int results = Invoke(L, *set);
    if (results == kRaise)
        return Detail::RaiseNoted(L);
    if (results >= kRun) {
        if (results > kRun && lua_isfunction(L, -1))
            lua_call(L, 0, 0);
        return 0;
    }
    if (results >= kYield)
        return lua_yield(L, results - kYield);
    return results;
}

namespace {

int CollectSet(lua_State* L)
{
    static_cast<OverloadSet*>(lua_touserdata(L, 1))->~OverloadSet();
    return 0;
}

// The set behind a bound function (either entry): its closure's upvalue is a
// userdata with the sets' metatable.
OverloadSet* ToOverloadSet(lua_State* L, int index)
{
    if (!lua_iscfunction(L, index) || !lua_getupvalue(L, index, Detail::kSetUpvalue))
        return nullptr;
    OverloadSet* set = nullptr;
    if (lua_getmetatable(L, -1)) {
        luaL_getmetatable(L, kSetMetatable);
        if (lua_rawequal(L, -1, -2))
            set = static_cast<OverloadSet*>(lua_touserdata(L, -3));
        lua_pop(L, 2);
    }
    lua_pop(L, 1);
    return set;
}

// The closure of the set in the userdata on top of the stack (popped).
void PushSetClosure(lua_State* L, const OverloadSet& set)
{
    if (set.overloads.size() == 1 && set.kind != SetKind::Constructor) {
        if (lua_CFunction single = set.overloads.front()->SingleEntry()) {
            lua_pushlightuserdata(L, const_cast<Callable*>(set.overloads.front().get()));
            lua_pushcclosure(L, single, Detail::kSingleUpvalue);
            return;
        }
    }
    lua_pushcclosure(L, Detail::Dispatch, Detail::kSetUpvalue);
}

// A closure of the set's single signature, which may be held elsewhere
// already, turns to the general entry once the set has a second overload.
void LeaveSingleEntry(lua_State* L, int closureIndex)
{
    lua_pushnil(L);
    if (!lua_setupvalue(L, closureIndex - 1, Detail::kSingleUpvalue))
        lua_pop(L, 1);
}

}  // namespace

namespace Detail {

int NoteFailure(lua_State* L, const OverloadSet& set)
{
    try {
        throw;
    } catch (const ArgumentError& error) {
        ErrorText() = ArgumentMessage(L, set, error);
    } catch (const std::exception& error) {
        ErrorText() = error.what();
    } catch (...) {
        ErrorText() = "unknown native error in '" + set.name + "'";
    }
    return kRaise;
}

int RaiseNoted(lua_State* L)
{
    const std::string& text = ErrorText();
    lua_pushlstring(L, text.data(), text.size());
    return lua_error(L);
}

}  // namespace Detail

void AddFunction(lua_State* L, int tableIndex, const char* name, const std::string& displayName,
                 std::shared_ptr<const Callable> callable, const void* owner, SetKind kind)
{
    tableIndex = AbsoluteIndex(L, tableIndex);
    lua_pushstring(L, name);
    lua_rawget(L, tableIndex);
    OverloadSet* set = ToOverloadSet(L, -1);
    if (set && set->owner == owner) {
        set->overloads.push_back(std::move(callable));
        LeaveSingleEntry(L, -1);
        // A second overload needs the general entry: the closure is made anew
        // over the same set.
        lua_pushstring(L, name);
        lua_getupvalue(L, -2, Detail::kSetUpvalue);
        PushSetClosure(L, *set);
        lua_rawset(L, tableIndex);
        lua_pop(L, 1);
        return;
    }
    lua_pop(L, 1);
    lua_pushstring(L, name);
    set = new (lua_newuserdata(L, sizeof(OverloadSet))) OverloadSet{displayName, kind, owner, {std::move(callable)}};
    if (luaL_newmetatable(L, kSetMetatable)) {
        lua_pushcfunction(L, CollectSet);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    PushSetClosure(L, *set);
    lua_rawset(L, tableIndex);
}

}  // namespace Script
