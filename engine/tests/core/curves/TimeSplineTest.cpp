/*
 * Checks math::TimeSpline, a float curve whose keys carry their own times and separate incoming
 * and outgoing tangents. Keys come from AddKey or from XML. CalculateTangents then sorts them by
 * time, appends a closing key if asked, and fills the tangents that GetValue and GetDerivative
 * use. The expected values are worked out from the cubic Hermite form.
 */
#include "core/curves/TimeSpline.h"

#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include <cmath>
#include <string>

namespace {

constexpr float kTimeTolerance = 1e-5f;

math::TimeSpline TwoKeys()
{
    math::TimeSpline spline;
    spline.AddKey(0, 0);
    spline.AddKey(1, 10);
    spline.CalculateTangents(false);
    return spline;
}

}  // namespace

TEST(TimeSpline, TwoKeysInterpolateAndExtrapolateTheOnlySegment)
{
    math::TimeSpline spline = TwoKeys();
    // A tangent at the end of the curve is half the value difference times the time span: (10 - 0)
    // / 2 * 1 = 5.
    EXPECT_EQ(spline.keys[0].tangentOut, 5.0f);
    EXPECT_EQ(spline.keys[1].tangentIn, 5.0f);
    EXPECT_NEAR(spline.GetValue(0.5f), 5.0f, kTimeTolerance);
    EXPECT_NEAR(spline.GetValue(1.0f), 10.0f, kTimeTolerance);
    EXPECT_NEAR(spline.GetValue(0.0f), 0.0f, kTimeTolerance);
    // At s = 2 the end value has weight -4 and the tangents have weights 2 and 4: -40 + 10 + 20 =
    // -10.
    EXPECT_NEAR(spline.GetValue(2.0f), -10.0f, kTimeTolerance);  // the cubic continued to s = 2
    // At s = 0.5 the slope is 1.5 * 10 - 0.25 * 5 - 0.25 * 5 = 12.5.
    EXPECT_NEAR(spline.GetDerivative(0.5f), 12.5f, kTimeTolerance);
}

TEST(TimeSpline, TangentsFromUnevenlySpacedKeysAfterSorting)
{
    math::TimeSpline spline;
    // The keys are added out of order on purpose; the indices checked below hold after
    // CalculateTangents has sorted them.
    spline.AddKey(1, 4);
    spline.AddKey(0, 0);
    spline.AddKey(0.25f, 1);
    spline.CalculateTangents(false);
    ASSERT_EQ(spline.keys.size(), 3u);
    EXPECT_EQ(spline.keys[1].time, 0.25f);
    EXPECT_FLOAT_EQ(spline.keys[0].tangentOut, 0.125f);  // (1 - 0) / 2 * 0.25
    // The middle key's m is (4 - 0) / 2 = 2. Its tangents add up to 2 * m = 4, split in the ratio
    // of the spans 0.25 and 0.75.
    EXPECT_FLOAT_EQ(spline.keys[1].tangentIn, 1.0f);     // m = 2, shared 1 : 3
    EXPECT_FLOAT_EQ(spline.keys[1].tangentOut, 3.0f);
    EXPECT_FLOAT_EQ(spline.keys[2].tangentIn, 1.125f);   // (4 - 1) / 2 * 0.75
    EXPECT_EQ(spline.keys[0].tangentIn, 0.0f);           // outer tangents untouched
    EXPECT_EQ(spline.keys[2].tangentOut, 0.0f);
    EXPECT_NEAR(spline.GetValue(0.25f), 1.0f, kTimeTolerance);
    EXPECT_NEAR(spline.GetValue(1.0f), 4.0f, kTimeTolerance);
}

TEST(TimeSpline, ClosedReturnsToTheFirstValueAtTimeOne)
{
    math::TimeSpline spline;
    spline.AddKey(0, 0);
    spline.AddKey(0.5f, 10);
    spline.CalculateTangents(true);
    // Closing appends a real key at time 1 with the first key's value, so the key count grows from
    // two to three.
    ASSERT_EQ(spline.keys.size(), 3u);
    EXPECT_EQ(spline.keys[2].time, 1.0f);
    EXPECT_NEAR(spline.GetValue(1.0f), 0.0f, kTimeTolerance);
    // Half way from 10 to 0, with tangents 0 and (0 - 10) / 2 * 0.5 = -2.5, the value is 5 + 0.125
    // * 2.5 = 5.3125.
    EXPECT_NEAR(spline.GetValue(0.75f), 5.3125f, kTimeTolerance);
}

TEST(TimeSpline, TooFewKeysHoldTheirValue)
{
    math::TimeSpline empty;
    empty.CalculateTangents(false);
    EXPECT_EQ(empty.GetValue(0.5f), 0.0f);
    EXPECT_EQ(empty.GetDerivative(0.5f), 0.0f);

    math::TimeSpline single;
    single.AddKey(0.5f, 7);
    single.CalculateTangents(false);
    EXPECT_EQ(single.GetValue(0.0f), 7.0f);
    EXPECT_EQ(single.GetValue(3.0f), 7.0f);
    EXPECT_EQ(single.GetDerivative(0.5f), 0.0f);
}

TEST(TimeSpline, KeysAtOneTimeGiveNoNaN)
{
    math::TimeSpline spline;
    // Equal times make the spans zero, where an unguarded division would be 0 / 0.
    spline.AddKey(0.5f, 1);
    spline.AddKey(0.5f, 2);
    spline.AddKey(0.5f, 3);
    spline.CalculateTangents(false);
    for (float time : {0.0f, 0.5f, 1.0f}) {
        EXPECT_FALSE(std::isnan(spline.GetValue(time))) << time;
        EXPECT_FALSE(std::isnan(spline.GetDerivative(time))) << time;
    }
    EXPECT_EQ(spline.GetValue(0.0f), 1.0f);
}

TEST(TimeSpline, ReadsKeyElementsInDocumentOrder)
{
    // rapidxml parses in place and its nodes point into this buffer, so the text must be writable
    // and outlive the document.
    std::string text =
        R"(<spline><key time="1" value="10"/><note time="0.5" value="99"/><key time="0" value="0"/>)"
        R"(<key time="0.25" value="oops"/></spline>)";
    rapidxml::xml_document<> document;
    document.parse<0>(&text[0]);
    const rapidxml::xml_node<>& node = *document.first_node();

    // Without calculation the keys stay in document order with zero tangents; the note element
    // adds no key.
    math::TimeSpline raw(node, false, false);
    ASSERT_EQ(raw.keys.size(), 3u);
    EXPECT_EQ(raw.keys[0].time, 1.0f);
    EXPECT_EQ(raw.keys[0].value, 10.0f);
    EXPECT_EQ(raw.keys[2].time, 0.25f);
    EXPECT_EQ(raw.keys[2].value, 0.0f);  // not a number
    EXPECT_EQ(raw.keys[0].tangentIn, 0.0f);

    // With calculation the constructor also sorts, so the key at time 0 moves from index 1 to the
    // front.
    math::TimeSpline calculated(node, true, false);
    EXPECT_EQ(calculated.keys[0].time, 0.0f);
    EXPECT_NEAR(calculated.GetValue(1.0f), 10.0f, kTimeTolerance);
}
