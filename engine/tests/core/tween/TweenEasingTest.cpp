/*
 * Easing curves looked up by name are compared with formulas written out separately in a table, at
 * sample points that include both ends and the middle. Lookups with other letter case or unknown
 * names are checked for their fallback to the straight line. Two curves take parameters from an
 * XML element, which a small helper parses from text and keeps alive for the duration of the test.
 */
#include "core/tween/TweenEasing.h"

#include <rapidxml/rapidxml.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>

namespace {

using Element = rapidxml::xml_node<char>;

// rapidxml parses in place and its nodes point into the text, so the buffer has to live as long as
// the document and must not be changed after parsing.
struct Document {
    explicit Document(const std::string& text) : buffer(text.begin(), text.end())
    {
        // The parser finds the end of the text by this zero, which the string's iterator range
        // does not include.
        buffer.push_back('\0');
        document.parse<0>(buffer.data());
    }
    Element* Root() { return document.first_node(); }

    std::vector<char> buffer;
    rapidxml::xml_document<char> document;
};

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

// The curves as the data format defines them, written out independently.
float OutIn(const std::function<float(float)>& out, const std::function<float(float)>& in, float x)
{
    // Squeezes the out curve into the lower left quarter and the in curve into the upper right
    // one. With the quadratic pair, x = 0.25 gives out(0.5) / 2 = 0.375 and x = 0.75 gives in(0.5)
    // / 2 + 0.5 = 0.625.
    return x < 0.5f ? out(2 * x) / 2 : in(2 * x - 1) / 2 + 0.5f;
}
float IQuad(float x) { return x * x; }
float OQuad(float x) { return -x * (x - 2); }
float ICubic(float x) { return x * x * x; }
float OCubic(float x) { return std::pow(x - 1, 3.0f) + 1; }
float IQuart(float x) { return std::pow(x, 4.0f); }
float OQuart(float x) { return -(std::pow(x - 1, 4.0f) - 1); }
float IQuint(float x) { return std::pow(x, 5.0f); }
float OQuint(float x) { return std::pow(x - 1, 5.0f) + 1; }
// The end is pinned to exactly 1, free of the rounding in the cosine.
float ISine(float x) { return x == 1 ? 1 : 1 - std::cos(x * kHalfPi); }
float OSine(float x) { return std::sin(x * kHalfPi); }
// Both ends are pinned because the formula misses them: at 0 it gives 1/1024 - 0.001, about
// -0.00002, and at 1 it gives 0.999.
float IExpo(float x) { return x == 0 || x == 1 ? x : std::pow(2.0f, 10 * (x - 1)) - 0.001f; }
// Only the end needs pinning: at 0 the formula is exactly 0, but at 1 it gives about 1.00002.
float OExpo(float x) { return x == 1 ? 1 : (1 - std::pow(2.0f, -10 * x)) * 1.001f; }
float ICirc(float x) { return -(std::sqrt(1 - x * x) - 1); }
float OCirc(float x) { return std::sqrt(1 - (x - 1) * (x - 1)); }
// Half a sine wave shifted to climb from 0 to 1, passing 0.5 in the middle.
float SineStep(float x) { return std::sin(kPi * x - kHalfPi) / 2 + 0.5f; }

struct Named {
    const char* name;
    std::function<float(float)> curve;
};

const Named kCurves[] = {
    {"linear", [](float x) { return x; }},
    {"iquad", IQuad},
    {"oquad", OQuad},
    {"ioquad", [](float x) { float a = 2 * x; float b = a - 1; return a < 1 ? a * a / 2 : -(b * (b - 2) - 1) / 2; }},
    {"oiquad", [](float x) { return OutIn(OQuad, IQuad, x); }},
    {"icubic", ICubic},
    {"ocubic", OCubic},
    {"iocubic", [](float x) { float a = 2 * x; float b = a - 2; return a < 1 ? a * a * a / 2 : (b * b * b + 2) / 2; }},
    {"oicubic", [](float x) { return OutIn(OCubic, ICubic, x); }},
    {"iquart", IQuart},
    {"oquart", OQuart},
    {"ioquart", [](float x) { float a = 2 * x; return a < 1 ? std::pow(a, 4.0f) / 2 : -(std::pow(a - 2, 4.0f) - 2) / 2; }},
    {"oiquart", [](float x) { return OutIn(OQuart, IQuart, x); }},
    {"iquint", IQuint},
    {"oquint", OQuint},
    {"ioquint", [](float x) { float a = 2 * x; return a < 1 ? std::pow(a, 5.0f) / 2 : (std::pow(a - 2, 5.0f) + 2) / 2; }},
    {"oiquint", [](float x) { return OutIn(OQuint, IQuint, x); }},
    {"isine", ISine},
    {"osine", OSine},
    {"iosine", [](float x) { return -(std::cos(kPi * x) - 1) / 2; }},
    {"oisine", [](float x) { return OutIn(OSine, ISine, x); }},
    {"iexpo", IExpo},
    {"oexpo", OExpo},
    {"ioexpo",
     [](float x) {
         if (x == 0 || x == 1)
             return x;
         float a = 2 * x;
         // The halves do not quite meet: the first approaches 0.4995 while the second starts at
         // 0.50025 for x = 0.5, so the middle belongs to the second.
         return a < 1 ? std::pow(2.0f, 10 * (a - 1)) / 2 - 0.0005f : (2 - std::pow(2.0f, -10 * (a - 1))) * 0.50025f;
     }},
    {"oiexpo", [](float x) { return OutIn(OExpo, IExpo, x); }},
    {"icirc", ICirc},
    {"ocirc", OCirc},
    {"iocirc",
     [](float x) {
         float a = 2 * x;
         // In the second half b runs from -1 to 0, which keeps the square root's argument from
         // going negative.
         float b = a - 2;
         return a < 1 ? -(std::sqrt(1 - a * a) - 1) / 2 : (std::sqrt(1 - b * b) + 1) / 2;
     }},
    {"oicirc", [](float x) { return OutIn(OCirc, ICirc, x); }},
    {"icurve", [](float x) { float w = std::clamp(1.3f - 2 * x, 0.0f, 1.0f); return SineStep(x) * w + x * (1 - w); }},
    {"ocurve",
     [](float x) { float w = std::clamp(1.3f - 2 * (1 - x), 0.0f, 1.0f); return SineStep(x) * w + x * (1 - w); }},
    {"scurve", [](float x) { return (std::sin(2 * kPi * x - kHalfPi) + 1) / 2; }},
    {"ccurve", [](float x) { return (std::cos(2 * kPi * x - kHalfPi) + 1) / 2; }},
};

TEST(TweenEasing, EveryNamedCurveFollowsItsFormula)
{
    // The ends test the pinned values and 0.5 tests which branch owns the middle. The tolerance
    // below is tight enough that iexpo at 0 or oexpo at 1 would fail without its pin.
    const float samples[] = {0.0f, 0.05f, 0.2f, 0.35f, 0.5f, 0.65f, 0.8f, 0.95f, 1.0f};
    EXPECT_EQ(std::size(kCurves), 33u);
    for (const Named& named : kCurves) {
        Tween::EaseFunction curve = Tween::Easing::ByName(named.name, nullptr);
        for (float x : samples)
            EXPECT_NEAR(curve(x), named.curve(x), 2e-5f) << named.name << " at " << x;
    }
}

TEST(TweenEasing, NamesMatchWithoutLetterCaseExceptTheTwoWithParameters)
{
    EXPECT_FLOAT_EQ(Tween::Easing::ByName("IQuad", nullptr)(0.5f), 0.25f);
    EXPECT_FLOAT_EQ(Tween::Easing::ByName("OIEXPO", nullptr)(1.0f), 1.0f);
    // With a capital letter these two names are not recognised and give the straight line, just as
    // an unknown name does.
    EXPECT_FLOAT_EQ(Tween::Easing::ByName("Oscillation", nullptr)(0.3f), 0.3f);
    EXPECT_FLOAT_EQ(Tween::Easing::ByName("Spline", nullptr)(0.3f), 0.3f);
    EXPECT_FLOAT_EQ(Tween::Easing::ByName("no such curve", nullptr)(0.7f), 0.7f);
}

TEST(TweenEasing, OscillationWithoutParametersIsASquaredSine)
{
    Document element("<AlphaAnim ease='oscillation'/>");
    Tween::EaseFunction curve = Tween::Easing::ByName("oscillation", element.Root());
    EXPECT_NEAR(curve(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(curve(0.25f), 1.0f, 1e-6f);
    EXPECT_NEAR(curve(0.5f), 0.0f, 1e-6f);
    EXPECT_NEAR(curve(0.75f), 1.0f, 1e-6f);
    EXPECT_NEAR(curve(1.0f), 0.0f, 1e-6f);

    // The element carries no ease attribute: the name passed in selects the curve, and the element
    // only supplies its numbers.
    Document tuned("<AlphaAnim amplitude='2' freq1='0.25' phase1='0' freq2='0' phase2='1.5707964'/>");
    Tween::EaseFunction wave = Tween::Easing::ByName("oscillation", tuned.Root());
    EXPECT_NEAR(wave(1.0f), 2.0f, 1e-5f);  // 2 sin(pi/2) sin(pi/2)
}

TEST(TweenEasing, ASplineRunsThroughItsKeys)
{
    // The last key lies beyond the sampled range and has no value, and the curve must still pass
    // through the three before it.
    Document element("<PositionAnim><key time='0' value='0'/><key time='0.5' value='2'/>"
                     "<key time='1' value='1'/><key time='2'/></PositionAnim>");
    Tween::EaseFunction curve = Tween::Easing::ByName("spline", element.Root());
    EXPECT_NEAR(curve(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(curve(0.5f), 2.0f, 1e-6f);
    EXPECT_NEAR(curve(1.0f), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(Tween::Easing::ByName("spline", nullptr)(0.4f), 0.0f);  // no keys: a flat 0
}

}  // namespace
