#pragma once

#include "core/script/Objects.h"
#include "core/script/Ref.h"

#include <lua.hpp>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>

namespace Script {

// Stack<T> moves values of type T (decayed) between C++ and the Lua stack:
//   Is(L, i)    the value at i can be passed as a T (types are not coerced:
//               a number is not a string, nil is not false)
//   Get(L, i)   the value, after Is has answered true
//   Push(L, v)  pushes one value
//   Expected()  the type's name for error messages
//   kSlots      stack slots the argument uses (0 for the calling state)
// Bound classes go by the primary template: Get gives a reference to the
// object in the box, Push pushes a copy owned by the script.
template <class T, class Enable = void>
struct Stack {
    static_assert(std::is_class_v<T>, "this type cannot cross to scripts");
    static constexpr int kSlots = 1;
    static bool Is(lua_State* L, int i) { return ToObject<T>(L, i) != nullptr; }
    static T& Get(lua_State* L, int i) { return *ToObject<T>(L, i); }
    static void Push(lua_State* L, const T& value)
    {
        auto copy = std::make_shared<T>(value);
        PushObject(L, copy.get(), copy);
    }
    static const char* Expected() { return InfoOf<T>().name.c_str(); }
};

// Numbers convert to integer types truncated toward zero and clamped to the
// type's range (NaN gives 0).
template <class T>
struct Stack<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr int kSlots = 1;
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T Get(lua_State* L, int i)
    {
        lua_Number n = lua_tonumber(L, i);
        if constexpr (std::is_integral_v<T>) {
            if (std::isnan(n))
                return 0;
            if (n <= static_cast<lua_Number>(std::numeric_limits<T>::min()))
                return std::numeric_limits<T>::min();
            if (n >= static_cast<lua_Number>(std::numeric_limits<T>::max()))
                return std::numeric_limits<T>::max();
        }
        return static_cast<T>(n);
    }
    static void Push(lua_State* L, T value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
    static const char* Expected() { return "number"; }
};

template <>
struct Stack<bool> {
    static constexpr int kSlots = 1;
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
    static bool Get(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
    static void Push(lua_State* L, bool value) { lua_pushboolean(L, value); }
    static const char* Expected() { return "boolean"; }
};

template <>
struct Stack<std::string> {
    static constexpr int kSlots = 1;
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static std::string Get(lua_State* L, int i)
    {
        size_t length = 0;
        const char* text = lua_tolstring(L, i, &length);
        return std::string(text, length);
    }
    static void Push(lua_State* L, const std::string& value) { lua_pushlstring(L, value.data(), value.size()); }
    static const char* Expected() { return "string"; }
};

// A pointer to a bound class: nil is the null pointer; a pushed pointer is a
// reference that the script does not own.
template <class T>
struct Stack<T*, std::enable_if_t<std::is_class_v<T>>> {
    static constexpr int kSlots = 1;
    static bool Is(lua_State* L, int i) { return lua_isnil(L, i) || ToObject<T>(L, i); }
    static T* Get(lua_State* L, int i) { return ToObject<T>(L, i); }
    static void Push(lua_State* L, T* value)
    {
        if (value)
            PushObject(L, value);
        else
            lua_pushnil(L);
    }
    static const char* Expected() { return InfoOf<std::remove_cv_t<T>>().name.c_str(); }
};

// A shared object: the script's value shares the ownership.
template <class T>
struct Stack<std::shared_ptr<T>> {
    static constexpr int kSlots = 1;
    static bool Is(lua_State* L, int i) { return lua_isnil(L, i) || ToShared<T>(L, i); }
    static std::shared_ptr<T> Get(lua_State* L, int i) { return ToShared<T>(L, i); }
    static void Push(lua_State* L, const std::shared_ptr<T>& value)
    {
        if (value)
            PushObject(L, value.get(), value);
        else
            lua_pushnil(L);
    }
    static const char* Expected() { return InfoOf<std::remove_cv_t<T>>().name.c_str(); }
};

// Any script value, held by reference; a missing argument gives nil.
template <>
struct Stack<Ref> {
    static constexpr int kSlots = 1;
    static bool Is(lua_State*, int) { return true; }
    static Ref Get(lua_State* L, int i) { return Ref(L, i); }
    static void Push(lua_State* L, const Ref& value) { value.Push(L); }
    static const char* Expected() { return "value"; }
};

// The state that called: takes no argument from the stack.
template <>
struct Stack<lua_State*> {
    static constexpr int kSlots = 0;
    static bool Is(lua_State*, int) { return true; }
    static lua_State* Get(lua_State* L, int) { return L; }
    static const char* Expected() { return "state"; }
};

template <class T>
using StackOf = Stack<std::decay_t<T>>;

template <class T>
struct IsSharedPointer : std::false_type {};
template <class T>
struct IsSharedPointer<std::shared_ptr<T>> : std::true_type {};

// Classes that cross as boxes (every class without a Stack of its own).
template <class T>
constexpr bool kIsBoundClass = std::is_class_v<T> && !std::is_same_v<T, std::string> &&
                               !std::is_same_v<T, Ref> && !IsSharedPointer<T>::value;

// Pushes the result of a native call. A non-constant reference to a bound
// class is pushed as a reference to that object (the same script value as the
// object's other references), kept alive with the object at argument 1 when
// that is a script object (a member returned by a method); everything else is
// pushed as Stack<T> pushes it.
template <class R>
void PushResult(lua_State* L, R&& value)
{
    using T = std::remove_reference_t<R>;
    if constexpr (std::is_lvalue_reference_v<R> && !std::is_const_v<T> && kIsBoundClass<T>) {
        if (PushObject(L, &value) && ToBox(L, 1))
            KeepAlive(L, -1, 1);
    } else {
        StackOf<R>::Push(L, value);
    }
}

}  // namespace Script
