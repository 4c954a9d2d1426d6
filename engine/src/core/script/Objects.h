#pragma once

#include <lua.hpp>

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Script {

// What the binding knows of a bound class: its script name and its direct
// bases, each with the pointer adjustment from this class to that base.
struct ClassInfo {
    struct Base {
        const ClassInfo* info;
        void* (*upcast)(void*);
    };
    std::string name;
    std::vector<Base> bases;
};

// The same stack slot as a positive index; pseudo-indices stay as they are.
inline int AbsoluteIndex(lua_State* L, int index)
{
    return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
}

template <class T>
ClassInfo& InfoOf()
{
    static ClassInfo info;
    return info;
}

// The script value of a native object: a userdata holding this record. Every
// object has at most one box per state (a weak table maps the object's
// address to it), so `==` and table keys work on native objects. Two related
// classes at one address share the box (it shows the more derived one); an
// unrelated object at the same address (a bound first member of a bound
// object) takes the address's entry over.
struct Box {
    void* object;                 // an object of class `info`; null once forgotten
    const ClassInfo* info;
    std::shared_ptr<void> owner;  // keeps the object alive; empty for references
};

// Prepares a main state for the binding (the identity table and the record of
// the main state). Call once, on the main state, before anything is bound.
void Open(lua_State* L);
lua_State* MainState(lua_State* L);  // the main state of any thread of L

// Records the process-wide lookup from a polymorphic type to its class, so an
// object pushed through a base pointer shows the most derived bound class.
void RecordClass(const std::type_info& type, const ClassInfo* info);
const ClassInfo* FindClass(const std::type_info& type);
bool IsRegistered(lua_State* L, const ClassInfo* info);

// Pushes the metatable of the class in this state, made (with the class
// record and the finaliser of boxes) when missing. Returns true when made.
bool PushClassMetatable(lua_State* L, const ClassInfo* info);

// `object` of class `from` seen as class `to`; null when `from` is not `to` or derived from it.
void* Cast(void* object, const ClassInfo* from, const ClassInfo* to);

Box* ToBox(lua_State* L, int index);  // null for anything but a box
const char* TypeName(lua_State* L, int index);  // class name of a box, else the Lua type name

// Pushes the box of the object (found by `identity`, its most derived address)
// or a new one. A shared owner given for an object whose box has none is kept
// from then on. Returns true when a new box was made. Throws std::logic_error
// when the class is not registered in this state.
bool PushBox(lua_State* L, void* object, const ClassInfo* info, const void* identity,
             std::shared_ptr<void> owner);

// Makes the box at `boxIndex` keep the value at `ownerIndex` alive (a reference
// into an object that the script owns, such as a member returned by reference).
void KeepAlive(lua_State* L, int boxIndex, int ownerIndex);

// Detaches the script value from a native object that is being destroyed:
// later use from scripts raises an error instead of touching freed memory.
void Forget(lua_State* L, const void* identity);

template <class T>
T* ToObject(lua_State* L, int index)
{
    using Plain = std::remove_cv_t<T>;
    Box* box = ToBox(L, index);
    if (!box || !box->object)
        return nullptr;
    return static_cast<T*>(Cast(box->object, box->info, &InfoOf<Plain>()));
}

// The object at `index` as a shared pointer; empty unless its box owns it.
template <class T>
std::shared_ptr<T> ToShared(lua_State* L, int index)
{
    Box* box = ToBox(L, index);
    T* object = ToObject<T>(L, index);
    if (!object || !box->owner)
        return {};
    return std::shared_ptr<T>(box->owner, object);
}

// Pushes the object's box (see PushBox); a polymorphic object shows its most
// derived class registered in this state.
template <class T>
bool PushObject(lua_State* L, T* object, std::shared_ptr<void> owner = {})
{
    using Plain = std::remove_cv_t<T>;
    void* pointer = const_cast<Plain*>(object);
    const ClassInfo* info = &InfoOf<Plain>();
    const void* identity = pointer;
    if constexpr (std::is_polymorphic_v<Plain>) {
        identity = dynamic_cast<const void*>(object);
        const ClassInfo* dynamic = FindClass(typeid(*object));
        void* full = const_cast<void*>(identity);
        if (dynamic && dynamic != info && IsRegistered(L, dynamic) && Cast(full, dynamic, info) == pointer) {
            pointer = full;
            info = dynamic;
        }
    }
    return PushBox(L, pointer, info, identity, std::move(owner));
}

}  // namespace Script
