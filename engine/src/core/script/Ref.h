#pragma once

#include <lua.hpp>

namespace Script {

// A script value held from native code: a reference in the registry of the
// main state, released when the Ref goes. Move-only. A Ref must not outlive
// its state.
class Ref {
public:
    Ref() = default;
    Ref(lua_State* L, int index);  // no value or nil give a nil Ref
    Ref(Ref&& other) noexcept;
    Ref& operator=(Ref&& other) noexcept;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref();

    void Push(lua_State* L) const;  // pushes nil for a nil Ref
    int Type() const { return type; }  // the Lua type of the value; LUA_TNIL for a nil Ref
    bool IsNil() const { return type == LUA_TNIL; }

private:
    void Release();

    lua_State* main = nullptr;
    int ref = LUA_REFNIL;
    int type = LUA_TNIL;
};

}  // namespace Script
