/*
 * Checks KeyFrameSpline, which interpolates floats, points and vectors with cubic Hermite sectors
 * between timed keys. Keys are added first, in any order; CalculateGradient then sorts them by
 * time, appends the first key's value at time 1 when the curve is closed, and derives the tangents
 * that getGlobalFrame reads. The XML constructor can run the same steps, taking its settings from
 * the element's attributes or else from its arguments.
 */
#include "core/curves/KeyFrameSpline.h"

#include "core/math/FPoint.h"
#include "core/math/Vector3.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float kSplineTolerance = 1e-5f;

using TimedValues = std::vector<std::pair<float, float>>;

// Returns a curve ready to evaluate. The gradient step is included, so keys may be passed
// unsorted, and a closed result holds one key more than was passed.
KeyFrameSpline<float> Curve(const TimedValues& keys, bool closed = false)
{
    KeyFrameSpline<float> curve;
    for (const auto& key : keys)
        curve.addKey(key.first, key.second);
    curve.CalculateGradient(closed);
    return curve;
}

std::vector<float> Times(const KeyFrameSpline<float>& curve)
{
    std::vector<float> times;
    for (const auto& key : curve.getKeys())
        times.push_back(key.time);
    return times;
}

// rapidxml parses in place: it writes into the buffer, and its nodes point into it. The struct
// therefore owns the text, declared before the document so that it is destroyed after it. Element
// dereferences the first node, so the text needs a root element.
struct ParsedCurve {
    explicit ParsedCurve(std::string xml) : text(std::move(xml)) { document.parse<0>(&text[0]); }
    const rapidxml::xml_node<>& Element() const { return *document.first_node(); }

    std::string text;
    rapidxml::xml_document<> document;
};

}  // namespace

TEST(KeyFrameSpline, EvaluatesTheCurveAtTimes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        TimedValues keys;
        float time;
        float expected;
    };
    // The expected values follow from the Hermite weights at s, the position within a sector. For
    // values 0 and 1 at times 0 and 1 both tangents are 0.5. At s = 2 the tangent weights are 2
    // and 4 and the end value's is -4, so 1 + 2 - 4 = -1. At s = -1 they are -4, -2 and 5, so -2 -
    // 1 + 5 = 2.
    const Case cases[] = {
        // Added out of order: sorted, so read y, z, x in time order.
        {"sorted start", {{1.0f, 10.0f}, {0.0f, 20.0f}, {0.5f, 30.0f}}, 0.0f, 20.0f},
        {"sorted middle", {{1.0f, 10.0f}, {0.0f, 20.0f}, {0.5f, 30.0f}}, 0.5f, 30.0f},
        {"sorted end", {{1.0f, 10.0f}, {0.0f, 20.0f}, {0.5f, 30.0f}}, 1.0f, 10.0f},
        // Two keys 0 -> 2: end tangents (2 - 0) / 2 x 1; Hermite weights at 0.25.
        {"two keys", {{0.0f, 0.0f}, {1.0f, 2.0f}}, 0.25f, 0.140625f + 2 * 0.15625f - 0.046875f},
        // Not clamped: the last sector's cubic at s = 2 and the first at s = -1.
        {"after the last key", {{0.0f, 0.0f}, {1.0f, 1.0f}}, 2.0f, -1.0f},
        {"before the first key", {{0.0f, 0.0f}, {1.0f, 1.0f}}, -1.0f, 2.0f},
        // Keys of equal time: s would be 0/0, reads 0, so the first key's value.
        {"equal times at their time", {{0.5f, 5.0f}, {0.5f, 7.0f}}, 0.5f, 5.0f},
        {"equal times later", {{0.5f, 5.0f}, {0.5f, 7.0f}}, 0.75f, 5.0f},
        // A NaN time stays in the first sector at s = 0; an infinite one reads
        // the last sector at s = 0.
        {"NaN time", {{0.0f, 1.0f}, {0.5f, 2.0f}, {1.0f, 3.0f}}, nan, 1.0f},
        {"infinite time", {{0.0f, 1.0f}, {0.5f, 2.0f}, {1.0f, 3.0f}}, inf, 2.0f},
        // A key of equal time in the middle of the curve: its spans are 0.
        {"three keys at one time", {{0.5f, 1.0f}, {0.5f, 2.0f}, {0.5f, 3.0f}}, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        float value = Curve(c.keys).getGlobalFrame(c.time);
        EXPECT_FALSE(std::isnan(value)) << c.what;
        EXPECT_NEAR(value, c.expected, kSplineTolerance) << c.what;
    }
}

TEST(KeyFrameSpline, TangentsAreWeightedByTheKeySpacing)
{
    // Times 0, 0.25, 1 and values 0, 1, 3: g = (3 - 0) / 2 at the inner key.
    KeyFrameSpline<float> curve = Curve({{0.0f, 0.0f}, {0.25f, 1.0f}, {1.0f, 3.0f}});
    const auto& keys = curve.getKeys();
    ASSERT_EQ(keys.size(), 3u);
    // The slope g = 1.5 is shared out by the spans on either side, 0.25 and 0.75: it gives 0.75
    // going in and 2.25 going out, a ratio of 1 to 3.
    EXPECT_NEAR(keys[1].inGradient, 0.25f * 1.5f * 2.0f, kSplineTolerance);
    EXPECT_NEAR(keys[1].outGradient, 0.75f * 1.5f * 2.0f, kSplineTolerance);
    // An end key has one neighbour, so half the difference to it is scaled by the span between
    // them: 1 x 0.5 x 0.25 = 0.125 here and 2 x 0.5 x 0.75 = 0.75 at the other end.
    EXPECT_NEAR(keys[0].outGradient, (1.0f - 0.0f) * 0.5f * 0.25f, kSplineTolerance);
    EXPECT_NEAR(keys[2].inGradient, (3.0f - 1.0f) * 0.5f * 0.75f, kSplineTolerance);
    // The tangents evaluation never reads keep what addKey gave them.
    EXPECT_EQ(keys[0].inGradient, 0.0f);
    // 3 is the key's own value, which addKey also stored as its gradient.
    EXPECT_EQ(keys[2].outGradient, 3.0f);
}

TEST(KeyFrameSpline, SortKeepsTheOrderOfKeysWithEqualTimes)
{
    KeyFrameSpline<float> curve;
    // More keys than a sort handles by insertion, many sharing a time.
    for (int i = 0; i < 40; ++i)
        curve.addKey(static_cast<float>((i * 7) % 4) / 4.0f, static_cast<float>(i));
    curve.CalculateGradient(false);
    const auto& keys = curve.getKeys();
    // The times cycle through 0, 0.75, 0.5 and 0.25, so ten keys share each. Values count up in
    // the order of adding, so they rise within a group only if the sort is stable.
    for (std::size_t i = 1; i < keys.size(); ++i) {
        ASSERT_LE(keys[i - 1].time, keys[i].time);
        if (keys[i - 1].time == keys[i].time) {
            EXPECT_LT(keys[i - 1].value, keys[i].value) << i;
        }
    }
    // Inside a group both neighbours have the key's own time, so the spans add up to 0 and
    // dividing by them would give NaN or infinity.
    for (const auto& key : keys) {
        EXPECT_FALSE(std::isnan(key.inGradient));
        EXPECT_FALSE(std::isnan(key.outGradient));
    }
}

TEST(KeyFrameSpline, ClosingAppendsTheFirstKeyAtTimeOne)
{
    KeyFrameSpline<float> curve = Curve({{0.5f, 10.0f}, {0.0f, 4.0f}}, true);
    EXPECT_EQ(Times(curve), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_NEAR(curve.getGlobalFrame(1.0f), 4.0f, kSplineTolerance);
    EXPECT_NEAR(curve.getGlobalFrame(0.5f), 10.0f, kSplineTolerance);
    EXPECT_NEAR(curve.getKeys()[1].inGradient, 0.0f, kSplineTolerance);  // neighbours both 4

    // One key is enough when closed.
    KeyFrameSpline<float> single = Curve({{0.25f, 3.0f}}, true);
    EXPECT_EQ(Times(single), (std::vector<float>{0.25f, 1.0f}));
    // Both keys hold 3, so the differences and tangents are 0 and the curve is constant between
    // them.
    EXPECT_NEAR(single.getGlobalFrame(0.6f), 3.0f, kSplineTolerance);

    // Too few keys never crash: none reads a default, one its value.
    KeyFrameSpline<float> empty;
    empty.CalculateGradient(false);
    EXPECT_EQ(empty.getGlobalFrame(0.5f), 0.0f);
    EXPECT_EQ(Curve({{0.5f, 9.0f}}).getGlobalFrame(2.0f), 9.0f);
}

TEST(KeyFrameSpline, PointsAndVectorsFollowTheFloatCurvePerComponent)
{
    const TimedValues xs = {{0.0f, 0.0f}, {0.3f, 5.0f}, {1.0f, -2.0f}};
    const TimedValues ys = {{0.0f, 1.0f}, {0.3f, 2.0f}, {1.0f, 8.0f}};
    const TimedValues zs = {{0.0f, -4.0f}, {0.3f, 0.0f}, {1.0f, 4.0f}};
    KeyFrameSpline<FPoint> points;
    KeyFrameSpline<math::Vector3> vectors;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        // One time serves all components, so the three lists must agree in their times.
        points.addKey(xs[i].first, FPoint(xs[i].second, ys[i].second));
        vectors.addKey(xs[i].first, math::Vector3(xs[i].second, ys[i].second, zs[i].second));
    }
    points.CalculateGradient(false);
    vectors.CalculateGradient(false);
    KeyFrameSpline<float> x = Curve(xs), y = Curve(ys), z = Curve(zs);
    // Covers times before, on, between and after the keys, as the extrapolation has to agree too.
    for (float t : {-0.2f, 0.0f, 0.1f, 0.3f, 0.65f, 1.0f, 1.4f}) {
        FPoint p = points.getGlobalFrame(t);
        math::Vector3 v = vectors.getGlobalFrame(t);
        EXPECT_NEAR(p.x, x.getGlobalFrame(t), kSplineTolerance) << t;
        EXPECT_NEAR(p.y, y.getGlobalFrame(t), kSplineTolerance) << t;
        EXPECT_NEAR(v.x, x.getGlobalFrame(t), kSplineTolerance) << t;
        EXPECT_NEAR(v.y, y.getGlobalFrame(t), kSplineTolerance) << t;
        EXPECT_NEAR(v.z, z.getGlobalFrame(t), kSplineTolerance) << t;
    }
}

TEST(KeyFrameSpline, ReadsKeysFromXml)
{
    // Document order, a missing attribute reads 0, sorted by the gradient step.
    ParsedCurve parsed(R"(<alpha><key time="1" x="3"/><key time="0.5"/><key x="1"/></alpha>)");
    KeyFrameSpline<float> curve(parsed.Element(), true, false);
    EXPECT_EQ(Times(curve), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_NEAR(curve.getGlobalFrame(0.0f), 1.0f, kSplineTolerance);
    EXPECT_NEAR(curve.getGlobalFrame(0.5f), 0.0f, kSplineTolerance);
    EXPECT_NEAR(curve.getGlobalFrame(1.0f), 3.0f, kSplineTolerance);

    // The attributes override the caller's defaults.
    ParsedCurve unsorted(R"(<a calculateGradient="false"><key time="1" x="3"/><key time="0" x="1"/></a>)");
    KeyFrameSpline<float> raw(unsorted.Element(), true, true);
    // The attribute wins over the argument true. Without the gradient step the keys are neither
    // sorted nor closed, although the cycled argument is true.
    EXPECT_EQ(Times(raw), (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(raw.getKeys()[0].outGradient, 3.0f);

    ParsedCurve cycled(R"(<a cycled="true"><key time="0" x="1"/><key time="0.5" x="2"/></a>)");
    EXPECT_EQ(Times(KeyFrameSpline<float>(cycled.Element(), true, false)), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    ParsedCurve byDefault(R"(<a><key time="0" x="1"/><key time="0.5" x="2"/></a>)");
    EXPECT_EQ(Times(KeyFrameSpline<float>(byDefault.Element(), true, true)), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    // Closing is part of the gradient step, so the cycled argument has no effect when that step is
    // off.
    EXPECT_EQ(Times(KeyFrameSpline<float>(byDefault.Element(), false, true)), (std::vector<float>{0.0f, 0.5f}));
}

TEST(KeyFrameSpline, TooFewKeysInXmlAreLoggedWithTheElementName)
{
    // Has to exist before the curve is built, because the constructor is what logs the message.
    LogCapture log;
    ParsedCurve parsed(R"(<brightness><key time="0" x="1"/></brightness>)");
    KeyFrameSpline<float> curve(parsed.Element(), true, false);
    EXPECT_NE(log.Text().find("brightness"), std::string::npos);
    EXPECT_EQ(curve.getGlobalFrame(0.5f), 1.0f);
}
