/*
 * Exposes SplinePath<float> to scripts as a class with which they add keys, calculate gradients
 * and evaluate.
 */
#include "core/curves/CurveBindings.h"

#include "core/curves/SplinePath.h"
#include "core/script/LuaBinding.h"

namespace Core {

void RegisterCurveBindings(Script::Module& module)
{
    using Spline = SplinePath<float>;
    // The lambda drops CalculateGradient's return value; scripts get the sector count from
    // getSectors.
    module.Class<Spline>("Spline")
        .Constructor<>()
        .Method("addKey", &Spline::addKey)
        .Method("getFrame", &Spline::getFrame)
        .Method("getGlobalFrame", &Spline::getGlobalFrame)
        .Method("getGradient", &Spline::getGradient)
        .Method("getSectors", &Spline::getSectors)
        .Method("Clear", &Spline::Clear)
        .Method("CalculateGradient", [](Spline& spline, bool closed) { spline.CalculateGradient(closed); });
}

}  // namespace Core
