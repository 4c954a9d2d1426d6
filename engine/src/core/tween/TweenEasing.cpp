/*
 * Turns an easing name, plus an XML element for the curves that take parameters, into a callable
 * curve for a tween. ByName tries the engine's table first, then the two curves built here, then
 * falls back to Linear. The element is read only while a curve is built, so the returned function
 * keeps numbers and not the node.
 */
#include "core/tween/TweenEasing.h"

#include "core/Log.h"
#include "core/math/Easing.h"
#include "core/text/Utf8.h"
#include "core/xml/XmlReaders.h"
#include "core/math/MathFunctions.h"

#include <cmath>

namespace Tween::Easing {

namespace {

using math::kPi;

float Linear(float x)
{
    return x;
}

}  // namespace

// Frequencies become angular speeds: "freq1" of 2 gives w1 = 4 pi, two whole sine waves while x
// runs from 0 to 1.
Oscillation::Oscillation(const rapidxml::xml_node<char>* element)
    : amplitude(Xml::ReadFloatOr(element, "amplitude", 1.0f)),
      w1(Xml::ReadFloatOr(element, "freq1", 1.0f) * 2.0f * kPi),
      phase1(Xml::ReadFloatOr(element, "phase1", 0.0f)),
      w2(Xml::ReadFloatOr(element, "freq2", 1.0f) * 2.0f * kPi),
      phase2(Xml::ReadFloatOr(element, "phase2", 0.0f))
{
}

float Oscillation::operator()(float x) const
{
    return amplitude * std::sin(w1 * x + phase1) * std::sin(w2 * x + phase2);
}

Spline::Spline(const rapidxml::xml_node<char>* element)
{
    for (const rapidxml::xml_node<char>* key = element ? element->first_node("key") : nullptr; key;
         key = key->next_sibling("key")) {
        if (Xml::HasAttribute(key, "time") && Xml::HasAttribute(key, "value"))
            curve.AddKey(Xml::ReadFloat(key, "time"), Xml::ReadFloat(key, "value"));
        else
            Core::LogError("A \"spline\" easing key needs \"time\" and \"value\"; the key is left out");
    }
    // Tangents are worked out once, after the last key is in, and only when two keys span a
    // segment.
    if (curve.keys.size() >= 2)
        curve.CalculateTangents(false);
}

EaseFunction ByName(const std::string& name, const rapidxml::xml_node<char>* element)
{
    // The lower-cased copy serves this lookup only; the comparisons below see the name as written.
    if (math::EasingFunction curve = math::FindEasing(Core::Utf8ToLower(name)))
        return curve;
    if (name == "oscillation")
        return Oscillation(element);
    if (name == "spline")
        return Spline(element);
    Core::LogError("Unknown easing \"" + name + "\": \"linear\" is used");
    return Linear;
}

}  // namespace Tween::Easing
