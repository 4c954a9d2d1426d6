#pragma once

namespace Script {
class Module;
}

// Registers the game application's script functions (the small game
// functions, the log and time functions, "checkBool", "assert" and
// "LuaDoFile") and the class "InputSystemImpl" with "GetMousePos". The
// global "mainInput" is set by the game's registration.
void RegisterAppBindings(Script::Module& module);
