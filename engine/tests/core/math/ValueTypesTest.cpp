/*
 * Checks the small value types for points, rectangles and colours: their arithmetic, their
 * conversions into each other and their readers for XML and text. Two wrappers turn a string into
 * a parsed element, one for each XML library, because the types have separate readers whose number
 * parsing differs. Many expectations pin edge behaviour that callers could come to depend on, such
 * as the direction of rounding, wrapping of byte values and what a missing or malformed attribute
 * leaves behind.
 */
#include "core/math/Color.h"
#include "core/math/FPoint.h"
#include "core/math/FRect.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "core/Xml.h"

#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Parses one element with rapidxml; the text lives as long as the fixture.
class RapidXmlElement {
public:
    // The string is copied because rapidxml parses in place: it modifies the buffer, and the nodes
    // point into it.
    explicit RapidXmlElement(const std::string& xml) : text(xml.begin(), xml.end())
    {
        // rapidxml needs a zero-terminated buffer, and the vector built from the string's range
        // has no terminator yet.
        text.push_back('\0');
        document.parse<0>(text.data());
    }
    // The node belongs to the document, so it is valid only while this wrapper lives.
    const rapidxml::xml_node<char>* Node() const { return document.first_node(); }

private:
    // Must outlive the nodes in document. Being declared first, it is destroyed last.
    std::vector<char> text;
    rapidxml::xml_document<char> document;
};

class TinyXmlElement {
public:
    explicit TinyXmlElement(const std::string& xml) { document.Parse(xml.c_str()); }
    const Xml::TiXmlElement* Element() const { return document.RootElement(); }

private:
    Xml::TiXmlDocument document;
};

void ExpectColor(const Color& c, int r, int g, int b, int a, const std::string& context)
{
    EXPECT_EQ(c.red, r) << context;
    EXPECT_EQ(c.green, g) << context;
    EXPECT_EQ(c.blue, b) << context;
    EXPECT_EQ(c.alpha, a) << context;
}

void ExpectRect(const IRect& r, int x, int y, int width, int height)
{
    EXPECT_EQ(r, IRect(x, y, width, height)) << r.x << "," << r.y << "," << r.width << "," << r.height;
}

}  // namespace

TEST(IPoint, ArithmeticAndInPlaceOperations)
{
    IPoint a(3, -4);
    IPoint b(1, 2);
    // The comparisons are written as a negated != so that this operator is the one exercised.
    EXPECT_FALSE(a + b != IPoint(4, -2));
    EXPECT_FALSE(a - b != IPoint(2, -6));
    EXPECT_FALSE(a.Negated() != IPoint(-3, 4));
    EXPECT_FALSE(a * 3 != IPoint(9, -12));
    EXPECT_TRUE(a != IPoint(3, 4));
    IPoint c = a;
    // Add changes c itself and can be chained: (3, -4) plus (1, 2) twice is (5, 0). The next step
    // starts from that value.
    EXPECT_FALSE(c.Add(b).Add(b) != IPoint(5, 0));
    c -= IPoint(5, 5);
    EXPECT_FALSE(c != IPoint(0, -5));
    math::Vector3 v = a.ToVector3();
    EXPECT_EQ(v.x, 3.0f);
    EXPECT_EQ(v.y, -4.0f);
    EXPECT_EQ(v.z, 0.0f);
}

TEST(IPoint, XmlReadersLeaveMissingOrBadAttributesAtZero)
{
    TinyXmlElement element("<P x=\"12\" y=\"abc\"/>");
    IPoint p = IPoint::FromXmlElement(element.Element());
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(p.y, 0);

    RapidXmlElement node("<P y=\"-7\"/>");
    p = IPoint::FromXmlNode(node.Node());
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, -7);

    // Leading blanks are skipped and parsing stops at the first character that is not a digit, so
    // " 42z" gives 42. Text that starts with a letter gives 0.
    RapidXmlElement notNumber("<P x=\"q5\" y=\" 42z\"/>");
    p = IPoint::FromXmlNode(notNumber.Node());
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 42);

    // A null element is accepted and yields the default point.
    EXPECT_FALSE(IPoint::FromXmlNode(nullptr) != IPoint());
    EXPECT_FALSE(IPoint::FromXmlElement(nullptr) != IPoint());
}

TEST(FPoint, RoundingLengthAndRotation)
{
    FPoint p(2.5f, -2.5f);
    // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3. A cast would give 2 and -2.
    EXPECT_FALSE(p.ToIPoint() != IPoint(3, -3));
    EXPECT_FALSE(FPoint(-2.4f, 0.49f).ToIPoint() != IPoint(-2, 0));

    EXPECT_FLOAT_EQ(FPoint(3, 4).Length(), 5.0f);
    EXPECT_FLOAT_EQ(FPoint(1, 1).Distance(FPoint(4, 5)), 5.0f);
    FPoint n = FPoint(3, 4).Normalized();
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);

    // A positive angle turns the x axis towards positive y.
    FPoint r = FPoint(1, 0).Rotated(float(M_PI / 2));
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);

    FPoint q = FPoint(IPoint(2, 6)) / 2.0f;
    EXPECT_FLOAT_EQ(q.x, 1.0f);
    EXPECT_FLOAT_EQ(q.y, 3.0f);
    FPoint s = 2.0f * FPoint(1, -1);
    float sx = 0, sy = 0;
    s.GetXY(sx, sy);
    EXPECT_EQ(sx, 2.0f);
    EXPECT_EQ(sy, -2.0f);
}

TEST(FPoint, AngleToIsAlwaysInZeroToTwoPi)
{
    // The angle runs from the first vector to the second in the positive sense, so (1, 0) to (0,
    // -1) is 3π/2 and not -π/2. The last case has vectors of different length in the same
    // direction, which must give 0 and not a full turn.
    const struct {
        FPoint from;
        FPoint to;
        float expected;
    } cases[] = {
        {FPoint(1, 0), FPoint(0, -1), float(3 * M_PI / 2)},
        {FPoint(1, 0), FPoint(0, 1), float(M_PI / 2)},
        {FPoint(0, -1), FPoint(1, 0), float(M_PI / 2)},
        {FPoint(1, 0), FPoint(2, 0), 0.0f},
    };
    for (const auto& c : cases) {
        float angle = c.from.AngleTo(c.to);
        EXPECT_NEAR(angle, c.expected, 1e-5f) << c.to.x << "," << c.to.y;
        EXPECT_GE(angle, 0.0f);
        // The upper bound is exclusive: a full turn has to come out as 0.
        EXPECT_LT(angle, math::kTwoPi);
    }
    EXPECT_NEAR(FPoint(-1, 1).GetAngle(), float(3 * M_PI / 4), 1e-6f);
}

TEST(FPoint, ReadsFloatsFromRapidXml)
{
    RapidXmlElement node("<P x=\"1.5\" y=\"nope\"/>");
    FPoint p(node.Node());
    EXPECT_EQ(p.x, 1.5f);
    EXPECT_EQ(p.y, 0.0f);
    RapidXmlElement onlyY("<P y=\"-0.25\"/>");
    FPoint q(onlyY.Node());
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, -0.25f);
}

TEST(FPoint, HermiteWorksPerCoordinate)
{
    // At t = 1 the curve is at its second point whatever the tangents are, so each coordinate can
    // be checked without evaluating the polynomial.
    FPoint h = math::HermiteFPoint(FPoint(0, 10), FPoint(4, 20), FPoint(1, 1), FPoint(1, 1), 1.0f);
    EXPECT_FLOAT_EQ(h.x, 4.0f);
    EXPECT_FLOAT_EQ(h.y, 20.0f);
}

TEST(FPoint, DiffersOnEitherCoordinateAndOnNotANumber)
{
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    const FPoint p(2.0f, -3.0f);
    EXPECT_FALSE(p.Differs(2.0f, -3.0f));
    EXPECT_TRUE(p.Differs(2.5f, -3.0f));
    EXPECT_TRUE(p.Differs(2.0f, 3.0f));
    EXPECT_TRUE(p.Differs(notANumber, -3.0f));
    // NaN is unequal even to itself, so a point holding one differs from the very same values.
    EXPECT_TRUE(FPoint(notANumber, 0.0f).Differs(notANumber, 0.0f));
}

TEST(IRect, ContainsIncludesAllEdgesAndHalfOpenExcludesFarOnes)
{
    IRect r(0, 0, 10, 10);
    // For a rectangle of width 10 at 0, Contains accepts x = 10, while the half-open test accepts
    // 9 as the last whole coordinate.
    EXPECT_TRUE(r.Contains(IPoint(10, 10)));
    EXPECT_FALSE(r.ContainsHalfOpen(IPoint(10, 10)));
    EXPECT_TRUE(r.ContainsHalfOpen(IPoint(0, 0)));
    EXPECT_TRUE(r.ContainsHalfOpen(IPoint(9, 9)));
    EXPECT_FALSE(r.Contains(IPoint(-1, 5)));
    EXPECT_FALSE(r.Contains(IPoint(5, 11)));
}

TEST(IRect, MovingInflatingAndTurning)
{
    IRect r(1, 2, 30, 40);
    // MovedTo and MovedBy return new rectangles. r is unchanged until Inflate, which is why both
    // results start from (1, 2, 30, 40).
    ExpectRect(r.MovedTo(-5, 6), -5, 6, 30, 40);
    ExpectRect(r.MovedBy(-5, 6), -4, 8, 30, 40);
    // Each side moves out by 2, so the origin drops by 2 and each size grows by 4: 30 becomes 34
    // and 40 becomes 44.
    r.Inflate(2);
    ExpectRect(r, -1, 0, 34, 44);
    // Only kinds 1 and 3 swap width and height. The values 4 and -1 show that kinds outside 0 to 3
    // leave the size alone and are not wrapped round.
    const struct {
        int kind;
        int width;
    } turns[] = {{0, 34}, {1, 44}, {2, 34}, {3, 44}, {4, 34}, {-1, 34}};
    for (const auto& t : turns) {
        // A fresh copy for each kind keeps one swap from carrying over into the next case.
        IRect turned = r;
        turned.SwapSizeForTurn(t.kind);
        EXPECT_EQ(turned.width, t.width) << t.kind;
    }
    EXPECT_TRUE(IRect(1, 2, 3, 4) != IRect(1, 2, 3, 5));
}

TEST(IRect, ClippedByClampsEachEdge)
{
    const IRect clip(0, 0, 100, 50);
    // Both edges on an axis are clamped separately and the size is their difference. For (-10, -5,
    // 30, 20) the far edges 20 and 15 stay and the near ones become 0. A rectangle fully outside
    // collapses to size 0 on that axis, lies on the clip's border and keeps its other size.
    const struct {
        IRect rect;
        IRect expected;
    } cases[] = {
        {IRect(10, 10, 20, 20), IRect(10, 10, 20, 20)},    // inside
        {IRect(-10, -5, 30, 20), IRect(0, 0, 20, 15)},     // over the near corner
        {IRect(90, 40, 30, 30), IRect(90, 40, 10, 10)},    // over the far corner
        {IRect(200, 10, 30, 20), IRect(100, 10, 0, 20)},   // wholly to the right
        {IRect(10, -80, 30, 20), IRect(10, 0, 30, 0)},     // wholly below
        {IRect(-50, -50, 300, 300), IRect(0, 0, 100, 50)}, // covering
    };
    for (const auto& c : cases) {
        IRect clipped = c.rect.ClippedBy(clip);
        ExpectRect(clipped, c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
}

TEST(IRect, XmlReaders)
{
    TinyXmlElement element("<R x=\"5\" y=\"-6\" width=\"070\" height=\"20\"/>");
    // The engine's parser reads a leading 0 as 0.
    ExpectRect(IRect::FromXmlElement(element.Element()), 5, -6, 0, 20);
    TinyXmlElement partial("<R x=\"5\"/>");
    ExpectRect(IRect::FromXmlElement(partial.Element()), 5, 0, 0, 0);

    // This reader takes the same "070" as decimal 70, unlike the other parser. Text without a
    // number gives 0.
    RapidXmlElement node("<R x=\"5\" y=\"-6\" width=\"070\" height=\"no\"/>");
    ExpectRect(IRect::FromXmlNode(node.Node()), 5, -6, 70, 0);
    RapidXmlElement missing("<R width=\"9\"/>");
    ExpectRect(IRect::FromXmlNode(missing.Node()), 0, 0, 9, 0);
}

TEST(FRect, ConvertsToAndFromIRectTruncating)
{
    FRect f(IRect(5, 6, 10, 20));
    EXPECT_EQ(f.xStart, 5.0f);
    EXPECT_EQ(f.xEnd, 15.0f);
    EXPECT_EQ(f.yStart, 6.0f);
    EXPECT_EQ(f.yEnd, 26.0f);

    // The arguments are xStart, xEnd, yStart, yEnd. The width is the truncated difference, 4.2 -
    // 1.9 = 2.3 giving 2, and not the difference of the truncated edges, which would be 3. The
    // start -1.5 truncates towards zero to -1.
    FRect g(1.9f, 4.2f, -1.5f, 0.0f);
    ExpectRect(g.ToIRect(), 1, -1, 2, 1);
    ExpectRect(IRect::FromFRect(g), 1, -1, 2, 1);
    FRect zero;
    ExpectRect(zero.ToIRect(), 0, 0, 0, 0);
}

TEST(Color, DefaultIsOpaqueWhiteAndPacksAsArgb)
{
    ExpectColor(Color(), 255, 255, 255, 255, "default");
    Color c = Color::FromARGB(0x80112233u);
    ExpectColor(c, 0x11, 0x22, 0x33, 0x80, "FromARGB");
    EXPECT_EQ(c.ToARGB(), 0x80112233u);
    EXPECT_EQ(Color::FromRGB(1, 2, 3).ToARGB(), 0xFF010203u);
    // Only alpha is set; the colour channels stay at white.
    EXPECT_EQ(Color::FromAlpha(7).ToARGB(), 0x07FFFFFFu);
    EXPECT_TRUE(Color::FromRGBA(1, 2, 3, 4).Equals(Color::FromARGB(0x04010203u)));
    EXPECT_FALSE(Color::FromRGBA(1, 2, 3, 4).Equals(Color::FromRGBA(1, 2, 3, 5)));
}

TEST(Color, ModulationTruncates)
{
    Color c = Color::FromRGBA(255, 128, 10, 200);
    // Each channel works out as the product divided by 255, rounded down: 128 * 128 / 255 is 64.25
    // and gives 64, while 255 leaves the other factor unchanged.
    c *= Color::FromRGBA(128, 128, 255, 0);
    ExpectColor(c, 128, 64, 10, 0, "modulated");
}

TEST(Color, FromStringHexAndDecimalForms)
{
    // In the hex form, channels are read as pairs of digits: a missing pair or a lone last digit
    // leaves 255, and a bad digit counts as 0, so "1G" is 0x10. In the decimal form, a field that
    // is absent leaves 255, but one that is empty or not a number gives 0. Values wrap to a byte,
    // 300 to 44 and -1 to 255, and a fifth field is ignored.
    const struct {
        const char* text;
        int r, g, b, a;
    } cases[] = {
        {"#FF0000", 255, 0, 0, 255},
        {"#00FF0080", 0, 255, 0, 128},
        {"#ff", 255, 255, 255, 255},
        {"#12", 0x12, 255, 255, 255},
        {"#1G", 0x10, 255, 255, 255},
        {"#1", 255, 255, 255, 255},
        {"#", 255, 255, 255, 255},
        {"#aBcDeF0", 0xAB, 0xCD, 0xEF, 255},
        {"255;128;0", 255, 128, 0, 255},
        {"10;20", 10, 20, 255, 255},
        {"1;2;3;4;5", 1, 2, 3, 4},
        {"x;300;-1", 0, 44, 255, 255},
        {"1;;3", 1, 0, 3, 255},
        {"", 255, 255, 255, 255},
    };
    for (const auto& c : cases)
        ExpectColor(Color::FromString(c.text), c.r, c.g, c.b, c.a, c.text);
}

TEST(Color, FromXmlElementKeepsMissingComponentsAt255)
{
    TinyXmlElement element("<C r=\"10\" g=\"258\" a=\"x\"/>");
    // 258 wraps to 2. The unreadable alpha stays at 255 here, whereas a bad decimal field in
    // FromString becomes 0.
    ExpectColor(Color::FromXmlElement(element.Element()), 10, 2, 255, 255, "partial");
    ExpectColor(Color::FromXmlElement(nullptr), 255, 255, 255, 255, "null");
    EXPECT_EQ(Core::ParseByte("300"), 44);
    EXPECT_EQ(Core::ParseByte("abc"), 0);
}
