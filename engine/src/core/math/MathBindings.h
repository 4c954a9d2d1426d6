#pragma once

namespace Script {
class Module;
}

namespace Core {

// Script classes IRect, FPoint, IPoint, Color and Vector3, and the functions
// getPeriod, ease and lerp.
void RegisterMathBindings(Script::Module& module);

}  // namespace Core
