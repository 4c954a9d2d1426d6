// A native function taking two numbers, called from a Lua loop: once bound
// through the project's binding layer, once as a hand-written lua_CFunction
// doing the same work. The binding's cost is the difference per call.
#include "core/script/LuaBinding.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

namespace {

constexpr int kCallsPerLoop = 1000;

double Add(double a, double b)
{
    return a + b;
}

int AddByHand(lua_State* L)
{
    lua_pushnumber(L, luaL_checknumber(L, 1) + luaL_checknumber(L, 2));
    return 1;
}

// Makes a loop that calls the global `name` kCallsPerLoop times and leaves it on the stack.
void PushLoop(lua_State* L, const char* name)
{
    luaL_loadstring(L,
                    "local f = ...\n"
                    "return function(n) local s = 0 for i = 1, n do s = f(i, 2) end return s end");
    lua_getglobal(L, name);
    lua_call(L, 1, 1);
}

void CallFromLua(benchmark::State& state, const char* name)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    Script::Open(L);
    Script::Module(L).Function("Add", &Add).Function("AddByHand", &AddByHand);
    PushLoop(L, name);
    for (auto _ : state) {
        lua_pushvalue(L, -1);
        lua_pushinteger(L, kCallsPerLoop);
        lua_call(L, 1, 1);
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kCallsPerLoop,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    lua_close(L);
}

BENCHMARK_CAPTURE(CallFromLua, Bound, "Add");
BENCHMARK_CAPTURE(CallFromLua, ByHand, "AddByHand");

}  // namespace

QUILLAR_BENCHMARK_MAIN()
