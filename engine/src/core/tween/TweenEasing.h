#pragma once

#include "core/curves/TimeSpline.h"
#include "core/tween/Tween.h"

#include <string>

namespace rapidxml {
template <class Ch> class xml_node;
}

// Easing curves for tweens by the names data files use: the engine's table
// of named curves (math::Easings: "linear", the i/o/io/oi forms of quad,
// cubic, quart, quint, sine, expo and circ, "icurve", "ocurve", "scurve",
// "ccurve"), matched without regard to letter case, and two curves with
// parameters read from the element, whose names must be written in lower
// case: "oscillation" and "spline".
namespace Tween::Easing {

// amplitude x sin(w1 x + phase1) x sin(w2 x + phase2).
struct Oscillation {
    // Attributes "amplitude" (1), "freq1" (1), "phase1" (0), "freq2" (1),
    // "phase2" (0); frequencies in turns, phases in radians. A null element
    // gives the defaults: sin^2(2 pi x).
    explicit Oscillation(const rapidxml::xml_node<char>* element);
    float operator()(float x) const;

    float amplitude, w1, phase1, w2, phase2;
};

// A curve through keys at times: the value at time x.
struct Spline {
    // One key per "key" child with "time" and "value"; a key without either
    // is logged and left out; tangents of an open curve.
    explicit Spline(const rapidxml::xml_node<char>* element);
    float operator()(float x) const { return curve.GetValue(x); }

    math::TimeSpline curve;
};

// The curve of the name; an unknown name is logged and gives "linear".
EaseFunction ByName(const std::string& name, const rapidxml::xml_node<char>* element);

}  // namespace Tween::Easing
