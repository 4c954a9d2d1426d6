/*
 * Exposes the math value types and a few free functions to scripts. RegisterMathBindings passes
 * one module through a helper for each group of types and then adds the functions itself. Fields
 * are bound by member pointer, while operators go through small lambdas that give each metamethod
 * one definite signature. A type offers scripts just the constructors and operators listed here,
 * so a new C++ overload stays invisible until it is added.
 */
#include "core/math/MathBindings.h"

#include "core/math/Color.h"
#include "core/math/Easing.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "core/math/Interpolation.h"
#include "core/math/Vector3.h"
#include "core/script/LuaBinding.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace Core {

namespace {

using Script::Module;
using math::Vector3;

// The remainder of a by b, with the sign of a: a - b * trunc(a / b).
float GetPeriod(float a, float b)
{
    // getPeriod(7, 3) is 7 - 3 * 2 = 1 and getPeriod(-7, 3) is -7 + 3 * 2 = -1. A b of 0 gives
    // NaN.
    return a - b * std::trunc(a / b);
}

void BindPointsAndRects(Module& module)
{
    module.Class<IRect>("IRect")
        .Constructor<>()
        .Constructor<int, int, int, int>()
        .Factory([](const IPoint& corner, int width, int height) {
            // IRect has no constructor taking a corner point, so this form is assembled by a
            // factory that hands over a shared object.
            return std::make_shared<IRect>(corner.x, corner.y, width, height);
        })
        .Property("x", &IRect::x)
        .Property("y", &IRect::y)
        .Property("width", &IRect::width)
        .Property("height", &IRect::height);
    module.Class<FPoint>("FPoint")
        .Constructor<>()
        .Constructor<FPoint>()
        .Constructor<IPoint>()
        .Constructor<float, float>()
        .Metamethod("__add", [](const FPoint& a, const FPoint& b) { return a + b; })
        .Metamethod("__sub", [](const FPoint& a, const FPoint& b) { return a - b; })
        .Metamethod("__mul", [](const FPoint& p, float s) { return p * s; })
        .Metamethod("__div", [](const FPoint& p, float s) { return p / s; })
        .Property("x", &FPoint::x)
        .Property("y", &FPoint::y);
    // Add changes the point it is called on, whereas the + metamethod leaves both operands alone
    // and returns a new point. Multiplication takes a whole number here, unlike FPoint, which
    // scales by a float.
    module.Class<IPoint>("IPoint")
        .Constructor<int, int>()
        .Method("Add", &IPoint::Add)
        .Metamethod("__add", [](const IPoint& a, const IPoint& b) { return a + b; })
        .Metamethod("__sub", [](const IPoint& a, const IPoint& b) { return a - b; })
        .Metamethod("__mul", [](const IPoint& p, int n) { return p * n; })
        .Property("x", &IPoint::x)
        .Property("y", &IPoint::y);
}

void BindColor(Module& module)
{
    module.Class<Color>("Color")
        .Factory([](std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
            // Channels arrive as 8-bit values in the order red, green, blue, alpha.
            return std::make_shared<Color>(Color::FromRGBA(r, g, b, a));
        })
        .Factory([](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
            return std::make_shared<Color>(Color::FromRGB(r, g, b));
        })
        .Property("red", &Color::red)
        .Property("green", &Color::green)
        .Property("blue", &Color::blue)
        .Property("alpha", &Color::alpha);
}

void BindVector3(Module& module)
{
    module.Class<Vector3>("Vector3")
        .Constructor<>()
        .Constructor<Vector3>()
        .Constructor<float, float, float>()
        .Metamethod("__add", [](const Vector3& a, const Vector3& b) { return a + b; })
        .Metamethod("__sub", [](const Vector3& a, const Vector3& b) { return a - b; })
        .Metamethod("__mul", [](const Vector3& v, float s) { return v * s; })
        .Metamethod("__div", [](const Vector3& v, float s) { return v / s; })
        .Property("x", &Vector3::x)
        .Property("y", &Vector3::y)
        .Property("z", &Vector3::z)
        .Method("Normalize", &Vector3::Normalize)
        .Method("Distance", &Vector3::Distance)
        .Method("Length", &Vector3::Length);
}

}  // namespace

void RegisterMathBindings(Script::Module& module)
{
    BindPointsAndRects(module);
    BindColor(module);
    BindVector3(module);
    // The script's lerp is the clamped LerpFloat, so a t outside 0 to 1 returns an end value.
    module.Function("getPeriod", &GetPeriod).Function("ease", &ease).Function("lerp", &LerpFloat);
}

}  // namespace Core
