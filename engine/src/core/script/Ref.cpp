/*
 * Keeps a Lua value reachable through a registry slot for as long as the Ref lives; a null main
 * state marks a Ref that has no slot to release.
 */
#include "core/script/Ref.h"

#include "core/script/Objects.h"

#include <utility>

namespace Script {

Ref::Ref(lua_State* L, int index)
{
    type = lua_type(L, index);
    if (type == LUA_TNONE || type == LUA_TNIL) {
        type = LUA_TNIL;
        return;
    }
    // L may be a coroutine that is collected before this Ref, so the later release goes through
    // the main state.
    main = MainState(L);
    lua_pushvalue(L, index);
    // luaL_ref pops the copy pushed above, which leaves the caller's stack as it was.
    ref = luaL_ref(L, LUA_REGISTRYINDEX);
}

Ref::Ref(Ref&& other) noexcept
    : main(std::exchange(other.main, nullptr)),
      ref(std::exchange(other.ref, LUA_REFNIL)),
      type(std::exchange(other.type, LUA_TNIL))
{
}

Ref& Ref::operator=(Ref&& other) noexcept
{
    // Moving a Ref into itself must skip Release, which would drop the value's slot.
    if (this != &other) {
        Release();
        main = std::exchange(other.main, nullptr);
        ref = std::exchange(other.ref, LUA_REFNIL);
        type = std::exchange(other.type, LUA_TNIL);
    }
    return *this;
}

Ref::~Ref()
{
    Release();
}

void Ref::Release()
{
    if (main)
        luaL_unref(main, LUA_REGISTRYINDEX, ref);
    main = nullptr;
    ref = LUA_REFNIL;
    type = LUA_TNIL;
}

void Ref::Push(lua_State* L) const
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
}

}  // namespace Script
