#pragma once

namespace Script {
class Module;
}

namespace Core {

// Script class Spline (a float spline path).
void RegisterCurveBindings(Script::Module& module);

}  // namespace Core
