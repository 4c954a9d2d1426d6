#pragma once

// The project's binding of native functions and classes to Lua 5.1.
//
//   Script::Module module(L);
//   module.Function("getPeriod", &GetPeriod);
//   module.Class<Vector3>("Vector3")
//       .Constructor<float, float, float>()
//       .Property("x", &Vector3::x)
//       .Method("Length", &Vector3::Length)
//       .Metamethod("__add", [](const Vector3& a, const Vector3& b) { return a + b; });
//   module.Global("luaThreadManager", &manager);
//
// Several functions under one name are overloads, chosen by argument count
// and types. Values cross as Stack<T> says (core/script/Stack.h): classes by
// value are copies owned by the script, pointers and non-constant references
// are references the script does not own, std::shared_ptr shares ownership.
// A wrong argument, or a C++ exception thrown by the native code, becomes a
// Lua error once the native frame has unwound.

#include "core/script/Dispatch.h"
#include "core/script/Objects.h"
#include "core/script/Stack.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace Script {

enum class Member { Method, Getter, Setter, Constructor, Metamethod };

// Makes the class's metatable, its constructor table (the global `name`) and
// copies the members of its bases, which must be registered already. Does
// nothing for a class already registered in this state.
void DefineClass(lua_State* L, const ClassInfo& info);
void AddMember(lua_State* L, const ClassInfo& info, Member kind, const char* name,
               std::shared_ptr<const Callable> callable);

template <class T>
class ClassBuilder {
public:
    ClassBuilder(lua_State* L, const ClassInfo& info) : L(L), info(info) {}

    // Each constructor makes an object owned by the script.
    template <class... A>
    ClassBuilder& Constructor()
    {
        return Add(Member::Constructor, "__call",
                   MakeCallable([](A... args) { return std::make_shared<T>(std::forward<A>(args)...); }));
    }

    // A constructor the class itself lacks: a function of the script's
    // arguments that returns the new object as a std::shared_ptr<T>.
    template <class F>
    ClassBuilder& Factory(F f)
    {
        return Add(Member::Constructor, "__call", MakeCallable(std::move(f)));
    }

    template <class F>
    ClassBuilder& Method(const char* name, F f)
    {
        return Add(Member::Method, name, MakeCallable(std::move(f)));
    }

    template <class F>
    ClassBuilder& Method(const char* name, F f, YieldTag)
    {
        return Add(Member::Method, name, MakeCallable(std::move(f), true));
    }

    // A read-write property on a data member; reading gives a copy.
    template <class C, class M>
    ClassBuilder& Property(const char* name, M C::*member)
    {
        static_assert(std::is_base_of_v<C, T>, "the member belongs to another class");
        Add(Member::Getter, name, MakeCallable([member](const T& self) -> const M& { return self.*member; }));
        return Add(Member::Setter, name, MakeCallable([member](T& self, const M& value) { self.*member = value; }));
    }

    // A read-only property: a function of the object gives its value.
    template <class F>
    ClassBuilder& Getter(const char* name, F f)
    {
        return Add(Member::Getter, name, MakeCallable(std::move(f)));
    }

    // "__tostring", "__add", "__sub", "__mul", "__div", ...
    template <class F>
    ClassBuilder& Metamethod(const char* name, F f)
    {
        return Add(Member::Metamethod, name, MakeCallable(std::move(f)));
    }

private:
    ClassBuilder& Add(Member kind, const char* name, std::shared_ptr<const Callable> callable)
    {
        AddMember(L, info, kind, name, std::move(callable));
        return *this;
    }

    lua_State* L;
    const ClassInfo& info;
};

// Registers into the global table of a state.
class Module {
public:
    explicit Module(lua_State* L) : L(L) {}

    // A lua_CFunction is registered as it is; anything else goes through the dispatcher.
    template <class F>
    Module& Function(const char* name, F f)
    {
        if constexpr (std::is_convertible_v<F, lua_CFunction>) {
            lua_pushstring(L, name);
            lua_pushcfunction(L, static_cast<lua_CFunction>(f));
            lua_rawset(L, LUA_GLOBALSINDEX);
        } else {
            AddFunction(L, LUA_GLOBALSINDEX, name, name, MakeCallable(std::move(f)), nullptr, SetKind::Function);
        }
        return *this;
    }

    template <class F>
    Module& Function(const char* name, F f, YieldTag)
    {
        AddFunction(L, LUA_GLOBALSINDEX, name, name, MakeCallable(std::move(f), true), nullptr, SetKind::Function);
        return *this;
    }

    template <class F>
    Module& Function(const char* name, F f, RunResultTag)
    {
        AddFunction(L, LUA_GLOBALSINDEX, name, name, MakeCallable(std::move(f), false, true), nullptr,
                    SetKind::Function);
        return *this;
    }

    // A global value: a number, string or copy; a pointer gives a reference.
    template <class T>
    Module& Global(const char* name, const T& value)
    {
        lua_pushstring(L, name);
        StackOf<T>::Push(L, value);
        lua_rawset(L, LUA_GLOBALSINDEX);
        return *this;
    }

    template <class T, class... Bases>
    ClassBuilder<T> Class(const char* name)
    {
        static_assert((std::is_base_of_v<Bases, T> && ...), "not a base of the class");
        ClassInfo& info = InfoOf<T>();
        if (info.name.empty()) {
            info.name = name;
            info.bases = {ClassInfo::Base{&InfoOf<Bases>(), &Upcast<Bases, T>}...};
            if constexpr (std::is_polymorphic_v<T>)
                RecordClass(typeid(T), &info);
        }
        DefineClass(L, info);
        return ClassBuilder<T>(L, info);
    }

private:
    template <class Base, class T>
    static void* Upcast(void* object)
    {
        return static_cast<Base*>(static_cast<T*>(object));
    }

    lua_State* L;
};

}  // namespace Script
