#pragma once

struct lua_State;

namespace Core {

// Registers the engine's script interface in a state: its classes, its free
// functions and the globals that refer to the engine's single objects without
// owning them (Screen, Sound, controlFactory, kernel, messageManager,
// timeMachine, luaThreadManager, set in that order). Called once on the main
// state, by the application's RegisterScriptBindings.
void RegisterEngineBindings(lua_State* L);

}  // namespace Core
