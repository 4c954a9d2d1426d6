/*
 * Gives a cut-scene its own script state, runs its script once for set-up and lets each object
 * call the script function it names. Such a call passes the object's script values and the
 * progress, and what the script writes there stays in the object for drawing. Failures end as a
 * false result or a flag on the object.
 */
#include "gui/movie/MovieBindings.h"

#include "core/script/Call.h"
#include "core/script/LuaBinding.h"
#include "core/script/LuaRuntime.h"
#include "gui/movie/MovieObjects.h"

namespace GUI {

void RegisterMovieBindings(Script::Module& module)
{
    module.Class<MoviePlayerLuaObject>("Object")
        .Property("x", &MoviePlayerLuaObject::x)
        .Property("y", &MoviePlayerLuaObject::y)
        .Property("xZoom", &MoviePlayerLuaObject::xZoom)
        .Property("yZoom", &MoviePlayerLuaObject::yZoom)
        .Property("angle", &MoviePlayerLuaObject::angle)
        .Getter("id", [](const MoviePlayerLuaObject& object) { return object.id; });
}

lua_State* CreateMovieScriptState()
{
    lua_State* L = luaL_newstate();
    if (!L)
        return nullptr;
    luaL_openlibs(L);
    Script::Open(L);
    Script::Module module(L);
    RegisterMovieBindings(module);
    return L;
}

bool RunMovieScript(lua_State* L, const std::string& path)
{
    if (!L)
        return false;
    const int top = lua_gettop(L);
    if (Core::LoadScriptChunk(L, path) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
        lua_settop(L, top);
        return false;
    }
    lua_settop(L, top);
    // The chunk has to run first, since running it is what defines its globals.
    const bool ready = Script::CallGlobal(L, "Init");
    lua_settop(L, top);
    return ready;
}

}  // namespace GUI

void MoviePlayerObject::CallScript(lua_State* L, float progress)
{
    if (!L || scriptError || luaFunction.empty())
        return;
    // Each call starts from default values, so changes made in the previous call do not add up.
    script = MoviePlayerLuaObject();
    script.id = id;
    const int top = lua_gettop(L);
    bool called = false;
    try {
        called = Script::CallGlobal(L, luaFunction, &script, progress);
    } catch (...) {
        called = false;
    }
    lua_settop(L, top);
    // One failure silences the object's script until Reset clears the flag.
    if (!called)
        scriptError = true;
}
