#pragma once

struct lua_State;

// Registers the game's whole script interface in a state, in this order:
// the game's functions and classes, one registration per subsystem; the
// engine's binding (Core::RegisterEngineBindings); then the game's globals:
// "gameInfo" (the one GameInfo), "_3D" (its tank view), "mainInput" (the
// engine's input system), references the scripts do not own, and the game modes "MODE_MATCH3"
// (0) and "MODE_ISPY" (1). Called once on the main state, by the game's
// application when it registers its script bindings.
void RegisterGameBindings(lua_State* L);
