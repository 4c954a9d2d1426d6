/*
 * Gives each native object one script value, a userdata box holding its address, class record and
 * optional shared owner. Open prepares the state's registry and PushClassMetatable registers a
 * class; both must come before PushBox, which looks the object up in a weak identity table and
 * reuses or creates its box. ToBox recognises boxes again by a mark in their metatable, and Cast
 * turns the stored address into the one for a requested class. Forget cuts a box off from an
 * object that is going away.
 */
#include "core/script/Objects.h"

#include <new>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

namespace Script {

namespace {

// Registry keys: the addresses of these objects, pushed as light userdata.
char identityKey;
char mainStateKey;

void PushIdentityTable(lua_State* L)
{
    lua_pushlightuserdata(L, &identityKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

std::unordered_map<std::type_index, const ClassInfo*>& PolymorphicClasses()
{
    static std::unordered_map<std::type_index, const ClassInfo*> classes;
    return classes;
}

// Reuses a box found in the identity table for an object pushed as `info`,
// when the two classes are related. Leaves the box on the stack.
bool Reuse(lua_State* L, Box* box, void* object, const ClassInfo* info, std::shared_ptr<void>& owner)
{
    if (!Cast(box->object, box->info, info)) {
        // Cast only climbs to bases, so a box made as a base and pushed again as a derived class
        // fails the first test and passes this one; the box then takes the derived address, record
        // and metatable.
        if (!Cast(object, info, box->info))
            return false;
        box->object = object;
        box->info = info;
        lua_pushlightuserdata(L, const_cast<ClassInfo*>(info));
        lua_rawget(L, LUA_REGISTRYINDEX);
        lua_setmetatable(L, -2);
    }
    // A box first pushed without an owner starts sharing ownership here; one that has an owner
    // keeps it.
    if (owner && !box->owner)
        box->owner = std::move(owner);
    return true;
}

// Key of the class record in every class metatable.
char classKey;

// Finaliser of every box. The box stays readable (another finaliser of the
// same collection may still reach it), so it is emptied rather than destroyed.
int CollectBox(lua_State* L)
{
    auto* box = static_cast<Box*>(lua_touserdata(L, 1));
    // This may destroy the object, whose destructor can call back into this module, as LuaThread's
    // does with Forget.
    box->owner.reset();
    box->object = nullptr;
    return 0;
}

}  // namespace

void Open(lua_State* L)
{
    lua_pushlightuserdata(L, &identityKey);
    lua_newtable(L);
    lua_newtable(L);
    // Weak values let an unused box be collected although the table lists it.
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);

    lua_pushlightuserdata(L, &mainStateKey);
    lua_pushlightuserdata(L, L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

lua_State* MainState(lua_State* L)
{
    lua_pushlightuserdata(L, &mainStateKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* main = static_cast<lua_State*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return main ? main : L;
}

void RecordClass(const std::type_info& type, const ClassInfo* info)
{
    PolymorphicClasses()[std::type_index(type)] = info;
}

const ClassInfo* FindClass(const std::type_info& type)
{
    const auto& classes = PolymorphicClasses();
    auto found = classes.find(std::type_index(type));
    return found == classes.end() ? nullptr : found->second;
}

// Leaves the metatable on the stack either way; true means it was just created and still has only
// the class mark and the finaliser.
bool PushClassMetatable(lua_State* L, const ClassInfo* info)
{
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(info));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return false;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushlightuserdata(L, &classKey);
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(info));
    lua_rawset(L, -3);
    lua_pushcfunction(L, CollectBox);
    lua_setfield(L, -2, "__gc");
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(info));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return true;
}

bool IsRegistered(lua_State* L, const ClassInfo* info)
{
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(info));
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool registered = lua_istable(L, -1);
    lua_pop(L, 1);
    return registered;
}

void* Cast(void* object, const ClassInfo* from, const ClassInfo* to)
{
    if (from == to)
        return object;
    for (const ClassInfo::Base& base : from->bases) {
        // Each upcast may shift the address, as with a second base class, so the pointer is
        // converted step by step along the path.
        if (void* cast = Cast(base.upcast(object), base.info, to))
            return cast;
    }
    return nullptr;
}

Box* ToBox(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
        return nullptr;
    lua_pushlightuserdata(L, &classKey);
    lua_rawget(L, -2);
    bool isBox = lua_islightuserdata(L, -1);
    lua_pop(L, 2);
    return isBox ? static_cast<Box*>(lua_touserdata(L, index)) : nullptr;
}

const char* TypeName(lua_State* L, int index)
{
    if (Box* box = ToBox(L, index))
        return box->object ? box->info->name.c_str() : "destroyed object";
    return luaL_typename(L, index);
}

bool PushBox(lua_State* L, void* object, const ClassInfo* info, const void* identity,
             std::shared_ptr<void> owner)
{
    if (!IsRegistered(L, info)) {
        throw std::logic_error((info->name.empty() ? std::string("a class") : "class '" + info->name + "'") +
                               " that is not registered in this script state");
    }
    PushIdentityTable(L);
    lua_pushlightuserdata(L, const_cast<void*>(identity));
    lua_rawget(L, -2);
    Box* found = ToBox(L, -1);
    // A box emptied by Forget or its finaliser is not reused; the new box takes over its identity
    // entry below.
    if (found && found->object && Reuse(L, found, object, info, owner)) {
        lua_remove(L, -2);
        return false;
    }
    lua_pop(L, 1);
    // The box is constructed before it gets its metatable, so the finaliser cannot meet raw
    // memory.
    new (lua_newuserdata(L, sizeof(Box))) Box{object, info, std::move(owner)};
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(info));
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, const_cast<void*>(identity));
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
    return true;
}

void KeepAlive(lua_State* L, int boxIndex, int ownerIndex)
{
    // The pushes below would shift negative indices.
    boxIndex = AbsoluteIndex(L, boxIndex);
    ownerIndex = AbsoluteIndex(L, ownerIndex);
    lua_createtable(L, 1, 0);
    lua_pushvalue(L, ownerIndex);
    lua_rawseti(L, -2, 1);
    // The collector marks a userdata's environment, so the owner lives at least as long as the
    // box; a second call replaces the first owner.
    lua_setfenv(L, boxIndex);
}

void Forget(lua_State* L, const void* identity)
{
    PushIdentityTable(L);
    lua_pushlightuserdata(L, const_cast<void*>(identity));
    lua_rawget(L, -2);
    if (Box* box = ToBox(L, -1)) {
        // Scripts may still hold the box; from here TypeName reports it as a destroyed object.
        box->object = nullptr;
        lua_pushlightuserdata(L, const_cast<void*>(identity));
        lua_pushnil(L);
        lua_rawset(L, -4);
    }
    lua_pop(L, 2);
}

}  // namespace Script
