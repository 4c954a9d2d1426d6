/*
 * Pins the easing curves to known values: the table of keyed functions with its lookup, the bounce
 * and elastic curves, the ease function with its shares of acceleration and deceleration, and the
 * rounding to a power of two. Tests over the whole table check the ends and the middle of the
 * curves, and sample tables check points between them. The curves are compared with a tolerance,
 * apart from the ends of the elastic curve, which must be exact.
 */
#include "core/math/Easing.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <string>

namespace {

constexpr float kTolerance = 1e-5f;

// An unknown key is reported and gives 0, so a null function is not called and the remaining cases
// of the table still run.
float Eased(const char* key, float t)
{
    math::EasingFunction function = math::FindEasing(key);
    EXPECT_NE(function, nullptr) << key;
    return function ? function(t) : 0.0f;
}

}  // namespace

TEST(Easing, EveryKeyRunsFromZeroToOneExceptTheTwoWaves)
{
    std::set<std::string> keys;
    for (const math::EasingEntry& entry : math::Easings()) {
        SCOPED_TRACE(entry.key);
        keys.insert(entry.key);
        std::string key = entry.key;
        // The two waves don't run from 0 to 1: "ccurve" starts and ends at 0.5, and "scurve"
        // returns to 0.
        float start = key == "ccurve" ? 0.5f : 0.0f;
        float end = key == "scurve" ? 0.0f : key == "ccurve" ? 0.5f : 1.0f;
        EXPECT_NEAR(entry.function(0.0f), start, kTolerance);
        EXPECT_NEAR(entry.function(1.0f), end, kTolerance);
    }
    // The set drops repeated keys, so equal sizes prove that no key occurs twice. Adding an easing
    // means changing the 33.
    EXPECT_EQ(keys.size(), 33u);
    EXPECT_EQ(keys.size(), math::Easings().size());
}

TEST(Easing, BranchesMeetAtTheMiddle)
{
    // The in-out and out-in keys switch formula at t = 0.5; a wrong branch
    // shows as a jump. Only "ioexpo" has a small step there (0.4995 to 0.50025).
    const float justBelow = std::nextafter(0.5f, 0.0f);
    for (const math::EasingEntry& entry : math::Easings()) {
        SCOPED_TRACE(entry.key);
        // The tolerance leaves room for the step of "ioexpo", 0.50025 - 0.4995 = 0.00075, and is
        // still far below the jump of a wrong branch.
        EXPECT_NEAR(entry.function(justBelow), entry.function(0.5f), 1e-3f);
    }
}

TEST(Easing, SampleValues)
{
    struct Case {
        const char* key;
        float t;
        float expected;
        float tolerance = kTolerance;
    };
    // The values can be worked out by hand: "ioquad" at 0.75 is 1 - 2 * 0.25 * 0.25 = 0.875,
    // "oiquad" at 0.25 is half of "oquad" at 0.5, so 0.375, and "icirc" at 0.6 is 1 - sqrt(1 -
    // 0.36) = 0.2.
    const Case cases[] = {
        {"linear", 0.3f, 0.3f},
        {"iquad", 0.5f, 0.25f},
        {"oquad", 0.5f, 0.75f},
        {"ioquad", 0.25f, 0.125f},
        {"ioquad", 0.75f, 0.875f},
        {"oiquad", 0.25f, 0.375f},
        {"oiquad", 0.75f, 0.625f},
        {"icubic", 0.5f, 0.125f},
        {"ocubic", 0.5f, 0.875f},
        {"iocubic", 0.75f, 0.9375f},
        {"oicubic", 0.75f, 0.5625f},
        {"iquart", 0.5f, 0.0625f},
        {"oquart", 0.5f, 0.9375f},
        {"ioquart", 0.75f, 0.96875f},
        {"iquint", 0.5f, 0.03125f},
        {"oquint", 0.5f, 0.96875f},
        {"ioquint", 0.25f, 0.015625f},
        {"isine", 0.5f, 0.29289322f},
        {"osine", 0.5f, 0.70710678f},
        {"iosine", 0.25f, 0.14644661f},
        {"iexpo", 0.5f, 0.03025f},
        {"oexpo", 0.5f, 0.96971875f},
        {"ioexpo", 0.5f, 0.50025f},
        {"ioexpo", 0.49999f, 0.4995f, 1e-4f},  // the lower branch's limit
        {"icirc", 0.6f, 0.2f},
        {"ocirc", 0.4f, 0.8f},
        {"iocirc", 0.3f, 0.1f},
        {"scurve", 0.5f, 1.0f},
        {"ccurve", 0.25f, 1.0f},
        {"ccurve", 0.75f, 0.0f},
        {"icurve", 0.1f, 0.02447174f},  // pure sine step below 0.15
        {"icurve", 0.8f, 0.8f},         // pure t from 0.65
        {"ocurve", 0.2f, 0.2f},
        {"ocurve", 0.9f, 0.97552826f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Eased(c.key, c.t), c.expected, c.tolerance) << c.key << " at " << c.t;
}

TEST(Easing, KeysAreCaseSensitive)
{
    EXPECT_NE(math::FindEasing("ioquad"), nullptr);
    // A key in the wrong case isn't matched, and the answer is null, which a caller has to check
    // before calling.
    EXPECT_EQ(math::FindEasing("IOQUAD"), nullptr);
    EXPECT_EQ(math::FindEasing("oscillation"), nullptr);
    EXPECT_EQ(math::FindEasing(""), nullptr);
}

TEST(Easing, BlendHelpers)
{
    EXPECT_NEAR(math::SineStep(0.0f), 0.0f, kTolerance);
    EXPECT_NEAR(math::SineStep(0.5f), 0.5f, kTolerance);
    EXPECT_NEAR(math::SineStep(1.0f), 1.0f, kTolerance);
    EXPECT_FLOAT_EQ(math::CurveBlendWeight(0.1f), 1.0f);
    // 0.4 lies midway between 0.15 and 0.65, the bounds noted for "icurve" above, so both parts
    // weigh the same there.
    EXPECT_FLOAT_EQ(math::CurveBlendWeight(0.4f), 0.5f);
    EXPECT_FLOAT_EQ(math::CurveBlendWeight(0.7f), 0.0f);
}

TEST(Bounce, SampleValues)
{
    struct Case {
        const char* name;
        float (*function)(float, float);
        float t;
        float amplitude;
        float expected;
    };
    // The amplitude scales the distance below 1: at 0.5 that is 0.234375, and 1 - 1.1 * 0.234375 =
    // 0.7421875. BounceIn mirrors BounceOut, 1 - 0.765625 = 0.234375, and BounceInOut at 0.25 is
    // half of that, 0.1171875.
    const Case cases[] = {
        {"BounceOut", math::BounceOut, 0.0f, 1.0f, 0.0f},
        {"BounceOut", math::BounceOut, 0.2f, 1.0f, 0.3025f},
        {"BounceOut", math::BounceOut, 0.5f, 1.0f, 0.765625f},
        {"BounceOut", math::BounceOut, 0.5f, 1.1f, 0.7421875f},  // drop 10 % deeper
        {"BounceOut", math::BounceOut, 0.8f, 1.0f, 0.94f},
        {"BounceOut", math::BounceOut, 0.95f, 1.0f, 0.98453125f},
        {"BounceOut", math::BounceOut, 1.0f, 1.1f, 1.0f},
        {"BounceIn", math::BounceIn, 0.0f, 1.0f, 0.0f},
        {"BounceIn", math::BounceIn, 0.5f, 1.0f, 0.234375f},
        {"BounceIn", math::BounceIn, 1.0f, 1.0f, 1.0f},
        {"BounceInOut", math::BounceInOut, 0.0f, 1.1f, 0.0f},
        {"BounceInOut", math::BounceInOut, 0.25f, 1.0f, 0.1171875f},
        {"BounceInOut", math::BounceInOut, 0.75f, 1.0f, 0.8828125f},
        {"BounceInOut", math::BounceInOut, 1.0f, 1.1f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.function(c.t, c.amplitude), c.expected, kTolerance) << c.name << " at " << c.t;
    // The dip is again 0.234375, now taken from 2.
    EXPECT_NEAR(math::BounceCurve(0.5f, 2.0f, 1.0f), 1.765625f, kTolerance);
}

TEST(Elastic, EndsMiddleAndASample)
{
    for (float amplitude : {0.5f, 1.0f, 1.1f}) {
        SCOPED_TRACE(amplitude);
        // Compared exactly: the ends must not depend on the amplitude, even one below 1.
        EXPECT_EQ(math::ElasticInOut(0.0f, amplitude, 0.3f), 0.0f);
        EXPECT_EQ(math::ElasticInOut(1.0f, amplitude, 0.3f), 1.0f);
        EXPECT_NEAR(math::ElasticInOut(0.5f, amplitude, 0.3f), 0.5f, kTolerance);
    }
    // The curve leaves the range 0 to 1 here, so callers must cope with such values. The two
    // samples mirror each other around 0.5 and add up to 1.
    EXPECT_NEAR(math::ElasticInOut(0.25f, 1.0f, 0.3f), -0.0078125f, kTolerance);
    EXPECT_NEAR(math::ElasticInOut(0.75f, 1.0f, 0.3f), 1.0078125f, kTolerance);
}

TEST(Ease, SharesOfAccelerationAndDeceleration)
{
    struct Case {
        float t, a, b, expected;
    };
    // With shares 0.2 and 0.3 the top speed is 2 / (2 - 0.5) = 4/3. At t = 0.1, still
    // accelerating, the position is 4/3 * 0.01 / 0.4 = 0.1 / 3. The rows with one share of 0 check
    // that the end is reached without dividing by it.
    const Case cases[] = {
        {0.5f, 0.0f, 0.0f, 0.5f},
        {0.3f, 0.0f, 0.0f, 0.3f},
        {0.25f, 1.0f, 1.0f, 0.125f},  // shares taken as 0.5 and 0.5
        {0.75f, 1.0f, 1.0f, 0.875f},
        {0.1f, 0.2f, 0.3f, 0.1f / 3.0f},
        {0.5f, 0.2f, 0.2f, 0.5f},
        {1.0f, 0.2f, 0.3f, 1.0f},
        {1.0f, 0.0f, 0.4f, 1.0f},
        {1.0f, 0.4f, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ease(c.t, c.a, c.b), c.expected, kTolerance) << c.t << ", " << c.a << ", " << c.b;
}

TEST(Ease, ZeroShareContinuesStraightOutsideTheRange)
{
    // Without a deceleration share, t past 1 stays on the constant-speed line
    // rather than dividing by the empty share.
    EXPECT_NEAR(ease(1.5f, 0.5f, 0.0f), (3.0f - 0.5f) / 1.5f, kTolerance);
    // The same before the start: without an acceleration share the line has slope 1 / 0.75, so
    // -0.5 gives -2/3.
    EXPECT_NEAR(ease(-0.5f, 0.0f, 0.5f), -1.0f / 1.5f, kTolerance);
}

TEST(RoundUpPowerOfTwo, Values)
{
    EXPECT_EQ(math::RoundUpPowerOfTwo(-5), 1);
    EXPECT_EQ(math::RoundUpPowerOfTwo(0), 1);
    EXPECT_EQ(math::RoundUpPowerOfTwo(1), 1);
    EXPECT_EQ(math::RoundUpPowerOfTwo(100), 128);
    EXPECT_EQ(math::RoundUpPowerOfTwo(128), 128);
    // The largest power of two that an int holds. Above it the result is smaller than the
    // argument, the one range where the function doesn't round up.
    EXPECT_EQ(math::RoundUpPowerOfTwo(INT_MAX), 1 << 30);
}
