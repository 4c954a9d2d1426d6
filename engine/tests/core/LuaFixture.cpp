/*
 * Starts a script runtime for each test and checks at the end that the test left it balanced.
 * SetUp records the number of registry references; TearDown ends the threads, collects garbage and
 * compares stack, current state and count before it destroys the runtime.
 */
#include "LuaFixture.h"

#include "core/EngineBindings.h"
#include "core/Log.h"
#include "core/LuaThreadManager.h"

#include <set>

// Freed slots stay in the registry as a chain of integers that starts at slot 0 and ends at 0 or
// nil. With slot 0 holding 3, slot 3 holding 1 and slot 1 holding 0, slots 3 and 1 are free and
// not counted.
int CountReferences(lua_State* L)
{
    std::set<lua_Integer> freeSlots;
    lua_rawgeti(L, LUA_REGISTRYINDEX, 0);  // head of the free list
    while (lua_Integer slot = lua_tointeger(L, -1)) {
        freeSlots.insert(slot);
        lua_pop(L, 1);
        lua_rawgeti(L, LUA_REGISTRYINDEX, static_cast<int>(slot));
    }
    lua_pop(L, 1);
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX)) {
        if (lua_type(L, -2) == LUA_TNUMBER && lua_tointeger(L, -2) > 0 && !freeSlots.count(lua_tointeger(L, -2)))
            ++count;
        lua_pop(L, 1);
    }
    return count;
}

void LuaTest::SetUp()
{
    Core::htmlLog.Open(dir.File("log.htm"), true);
    Core::CreateLuaRuntime();
    L = Core::GetMainLuaState();
    references = CountReferences(L);
}

void LuaTest::TearDown()
{
    Core::LuaThreadManager::Global().TerminateAll();
    Core::LuaThreadManager::Global().DetachAll();
    lua_gc(L, LUA_GCCOLLECT, 0);  // script values nothing reaches any more release their threads
    EXPECT_EQ(lua_gettop(L), 0) << "values left on the main stack";
    EXPECT_EQ(Core::GetCurrentLuaState(), L) << "the current state was not restored";
    EXPECT_EQ(CountReferences(L), references) << "registry references leaked or lost";
    Core::DestroyLuaRuntime();
}

void EngineLuaTest::SetUp()
{
    LuaTest::SetUp();
    // Runs after the base class took its reference count, so references the bindings still hold at
    // TearDown show up as a difference.
    Core::RegisterEngineBindings(L);
}

std::string LuaTest::Run(const std::string& code)
{
    // A failed load skips the call; either failure leaves one error value on the stack, popped
    // below.
    if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        const char* message = lua_tostring(L, -1);
        std::string error = message ? message : "(error value that is not a string)";
        lua_pop(L, 1);
        return error;
    }
    return {};
}

double LuaTest::Number(const char* global)
{
    lua_getglobal(L, global);
    double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

std::string LuaTest::String(const char* global)
{
    lua_getglobal(L, "tostring");
    lua_getglobal(L, global);
    lua_call(L, 1, 1);
    std::string value = lua_tostring(L, -1);
    lua_pop(L, 1);
    return value;
}

std::string LuaTest::Logged() const
{
    return TestSupport::ReadWholeFile(dir.File("log.htm"));
}
