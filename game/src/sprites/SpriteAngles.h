#pragma once

#include "core/math/MathFunctions.h"

#include <rapidxml/rapidxml.hpp>

// Angles of sprites and their effects: radians, kept within one turn.
namespace SpriteAngles {

using math::kTwoPi;
constexpr float kRadiansPerDegree = 3.1415927f / 180.0f;

// The angle in [0, 2π), by whole turns added or taken away (0 for an
// infinite or undefined angle).
float InOneTurn(float angle);
// An attribute in whole degrees (fallback when absent), as radians.
float DegreesAttribute(const rapidxml::xml_node<char>* element, const char* name, int fallback);

}  // namespace SpriteAngles
