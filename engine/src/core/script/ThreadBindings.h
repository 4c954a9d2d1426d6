#pragma once

namespace Script {
class Module;
}

namespace Core {

// Script classes LuaThreadManager and LuaThread, and the functions
// RunLuaThread, SpawnLuaThread, Thread and Include.
void RegisterThreadBindings(Script::Module& module);

}  // namespace Core
