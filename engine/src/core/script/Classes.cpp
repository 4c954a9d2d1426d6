/*
 * Builds the Lua side of bound classes: a metatable with tables of methods, getters and setters,
 * plus a global class table. DefineClass creates these and copies in what the bases have, then
 * AddMember files each callable in the table for its kind. IndexMember and SetMember hold the same
 * tables as upvalues, so members added later are found too. Inheritance is a one-time copy: a
 * member added to a base after a derived class was defined does not reach that class.
 */
#include "core/script/LuaBinding.h"

#include <cstring>
#include <stdexcept>

namespace Script {

namespace {

// Fields of a class metatable that hold the member tables and the constructor table.
const char* const kMethods = "methods";
const char* const kGetters = "getters";
const char* const kSetters = "setters";
const char* const kClassTable = "class";

// __index of boxes: a method, else the value of a property's getter, else nil.
// Upvalues: methods, getters.
int IndexMember(lua_State* L)
{
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    // A method therefore hides a getter of the same name.
    if (!lua_isnil(L, -1))
        return 1;
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(2));
    if (lua_isnil(L, -1))
        return 1;
    // The getter receives the box as its only argument, and its single result becomes the value
    // read.
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    return 1;
}

// __newindex of boxes: only properties can be written. Upvalues: setters, class name.
int SetMember(lua_State* L)
{
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    // Methods and read-only properties end here as well, because only the setters are searched;
    // reading an unknown name gives nil, but writing one raises an error.
    if (lua_isnil(L, -1)) {
        return luaL_error(L, "no writable property '%s' in class %s", lua_tostring(L, 2),
                          lua_tostring(L, lua_upvalueindex(2)));
    }
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 3);
    lua_call(L, 2, 0);
    return 0;
}

// Copies the string-keyed entries of the table at `from` into the table at
// `to`; with `metamethods` only the operators ("__" names the class does not make itself).
void CopyEntries(lua_State* L, int from, int to, bool metamethods)
{
    // Both table indexes must be absolute, since the loop pushes values and relative ones would
    // shift.
    lua_pushnil(L);
    while (lua_next(L, from)) {
        // Only real string keys are converted: lua_tostring would change a number key in place and
        // confuse lua_next.
        const char* key = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : nullptr;
        bool copy = key && (!metamethods || (std::strncmp(key, "__", 2) == 0 && std::strcmp(key, "__index") != 0 &&
                                             std::strcmp(key, "__newindex") != 0 && std::strcmp(key, "__gc") != 0));
        if (copy) {
            // lua_rawset consumes a key and a value, so a second key is put beneath the value and
            // the first stays for lua_next.
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, to);
        } else {
            lua_pop(L, 1);
        }
    }
}

void Inherit(lua_State* L, int metatable, const ClassInfo& info)
{
    // Entries are overwritten, so where two bases share a name the later base in the list wins.
    for (const ClassInfo::Base& base : info.bases) {
        PushClassMetatable(L, base.info);
        int baseTable = lua_gettop(L);
        for (const char* field : {kMethods, kGetters, kSetters}) {
            lua_getfield(L, baseTable, field);
            lua_getfield(L, metatable, field);
            CopyEntries(L, lua_gettop(L) - 1, lua_gettop(L), false);
            lua_pop(L, 2);
        }
        // The filter keeps the base's own member tables and class table from replacing those of
        // this class.
        CopyEntries(L, baseTable, metatable, true);
        lua_pop(L, 1);
    }
}

void MakeAccessors(lua_State* L, int metatable, const ClassInfo& info)
{
    for (const char* field : {kMethods, kGetters, kSetters}) {
        lua_newtable(L);
        lua_setfield(L, metatable, field);
    }
    // The closures capture the tables themselves, so these must be filled in place; putting a new
    // table in the field would not affect lookups.
    lua_getfield(L, metatable, kMethods);
    lua_getfield(L, metatable, kGetters);
    lua_pushcclosure(L, IndexMember, 2);
    lua_setfield(L, metatable, "__index");
    lua_getfield(L, metatable, kSetters);
    lua_pushstring(L, info.name.c_str());
    lua_pushcclosure(L, SetMember, 2);
    lua_setfield(L, metatable, "__newindex");
}

// The global table named after the class; its metatable's __call constructs.
void MakeClassTable(lua_State* L, int metatable, const ClassInfo& info)
{
    lua_newtable(L);
    // This empty metatable is where AddMember later puts the constructors.
    lua_newtable(L);
    lua_setmetatable(L, -2);
    lua_pushstring(L, info.name.c_str());
    lua_pushvalue(L, -2);
    // The raw write bypasses any metamethods of the globals and replaces a global of the same
    // name.
    lua_rawset(L, LUA_GLOBALSINDEX);
    lua_setfield(L, metatable, kClassTable);
}

}  // namespace

void DefineClass(lua_State* L, const ClassInfo& info)
{
    // Checked before anything is created, so a missing base leaves no half-built class behind.
    for (const ClassInfo::Base& base : info.bases) {
        if (!IsRegistered(L, base.info))
            throw std::logic_error("register the bases of class '" + info.name + "' before it");
    }
    // On false the metatable is left as it is, so existing members are not wiped by fresh tables.
    if (!PushClassMetatable(L, &info)) {
        lua_pop(L, 1);
        return;
    }
    int metatable = lua_gettop(L);
    MakeAccessors(L, metatable, info);
    MakeClassTable(L, metatable, info);
    // Comes after MakeAccessors, whose member tables it fills.
    Inherit(L, metatable, info);
    lua_pop(L, 1);
}

void AddMember(lua_State* L, const ClassInfo& info, Member kind, const char* name,
               std::shared_ptr<const Callable> callable)
{
    PushClassMetatable(L, &info);
    int metatable = lua_gettop(L);
    switch (kind) {
    case Member::Method:
        lua_getfield(L, metatable, kMethods);
        // The label for member "is" of class Message is "Message:is"; properties and metamethods
        // use a dot instead.
        AddFunction(L, -1, name, info.name + ":" + name, std::move(callable), &info, SetKind::Method);
        break;
    case Member::Getter:
    case Member::Setter:
        lua_getfield(L, metatable, kind == Member::Getter ? kGetters : kSetters);
        AddFunction(L, -1, name, info.name + "." + name, std::move(callable), &info, SetKind::Method);
        break;
    case Member::Constructor:
        lua_getfield(L, metatable, kClassTable);
        lua_getmetatable(L, -1);
        // Drops the class table from under its metatable, leaving one target above the class
        // metatable as in the other cases.
        lua_replace(L, -2);
        AddFunction(L, -1, name, info.name, std::move(callable), &info, SetKind::Constructor);
        break;
    case Member::Metamethod:
        // The duplicate gives this case two values as well, matching the shared pop at the end.
        lua_pushvalue(L, metatable);
        AddFunction(L, -1, name, info.name + "." + name, std::move(callable), &info, SetKind::Function);
        break;
    }
    lua_pop(L, 2);
}

}  // namespace Script
