/*
 * Checks a strip trailing behind a head that moves along a parabola y = a x^2 + b x + c, and the
 * curve arithmetic it rests on. The curve is tested alone first; strips are then built from small
 * XML elements and moved with SetHead, which rebuilds the vertices and places the tail. Results
 * are read from the tail, the length and the vertices, and for drawing from rendered pixels and a
 * recorded list of device calls.
 */
#include "widgets/StripEffect.h"

#include "fixtures/WidgetPictures.h"
#include "WidgetTestSupport.h"

#include "fixtures/RenderTestSupport.h"
#include "render/RecordingRenderDevice.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using RenderTest::ColourNear;

// The two pictures differ in width because the width limits the strip. With the head at 50 the
// full arc is 57.39, so the 256 wide one leaves it alone and the 32 wide one cuts it.
class StripEffectTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        wide = WidgetTest::FreshId("StripWide");
        WidgetTest::DeclareTexture(wide, WidgetTest::Picture(256, 8, [](int, int) { return 0xFFFFFFFFu; }));
        narrow = WidgetTest::FreshId("StripNarrow");
        WidgetTest::DeclareTexture(narrow, WidgetTest::Picture(32, 8, [](int, int) { return 0xFF40A0FFu; }));
    }
    // The default key height of 4 is the distance the vertex check finds on either side of the
    // curve.
    std::string Element(const std::string& id, const std::string& extra = "",
                        const std::string& keys = "<key height='4'/>") const
    {
        return "<strip textureId='" + id + "' textureStartOffset='0' textureEndOffset='1' textureScale='1' "
               "stripLength='100' nSectors='8' " + extra + ">" + keys + "</strip>";
    }

    std::string wide, narrow;
};

TEST(Parabola, ValueSlopeAndArcLength)
{
    const mathematics::Parabola curve(-0.01f, 0.0f, 300.0f);
    EXPECT_FLOAT_EQ(curve.GetValue(50.0f), 275.0f);
    EXPECT_FLOAT_EQ(curve.GetSlope(50.0f), -1.0f);
    // With u = 0.02 * 50 = 1 the arc is 25 * (u * sqrt(1 + u^2) + asinh(u)) = 25 * (1.41421 +
    // 0.88137) = 57.3897.
    EXPECT_NEAR(curve.ArcLength(0.0f, 50.0f), 57.3897f, 1e-3f);
    // Swapping the ends must not flip the sign: the tail may lie at a smaller or a larger x than
    // the head, depending on the step.
    EXPECT_FLOAT_EQ(curve.ArcLength(0.0f, 50.0f), curve.ArcLength(50.0f, 0.0f));
    // Steep parts far from the vertex keep a finite, growing length.
    const mathematics::Parabola steep(0.5f, 0.0f, 0.0f);
    // At such slopes the arc is nearly the drop in height: 0.5 * (5000^2 - 4999^2) = 4999.5.
    EXPECT_NEAR(steep.ArcLength(-5000.0f, -4999.0f), 4999.5f, 1.0f);
}

// a = -0.01, c = 300, start 0, step -1: the head at 50 wants the arc from
// 0 to 50 (57.39); the tail stops at 0. With scale 0.5 it wants 28.69 and
// stops at 27, the first step whose arc (29.13) is no longer shorter.
TEST_F(StripEffectTest, TheTailStepsBackUntilTheArcReachesTheWantedLength)
{
    WidgetTest::XmlDocument document(Element(wide));
    // After the element come a, b, c, the starting x, the tail's step and the length scale.
    StripEffect strip(document.Root(), -0.01f, 0.0f, 300.0f, 0.0f, -1.0f, 1.0f);
    EXPECT_FLOAT_EQ(strip.GetTailX(), 0.0f);  // on the head: nothing flown yet
    // 8 sectors need 9 cross-sections of 2 vertices, 18 in all, and a triangle strip of 18
    // vertices holds 16 triangles.
    ASSERT_EQ(strip.GetVertices().vertices.size(), 18u);
    EXPECT_EQ(strip.GetVertices().primitiveCount, 16);
    for (const Render::Vertex& vertex : strip.GetVertices().vertices) {
        EXPECT_NEAR(vertex.x, 0.0f, 1e-4f);
        EXPECT_NEAR(std::fabs(vertex.y - 300.0f), 4.0f, 1e-4f);  // the thickness across a level curve
    }
    strip.SetHead(50.0f);
    EXPECT_NEAR(strip.GetLength(), 57.39f, 0.01f);
    EXPECT_FLOAT_EQ(strip.GetTailX(), 0.0f);
    // u runs along the strip between the two texture offsets, v across it within each vertex pair.
    EXPECT_FLOAT_EQ(strip.GetVertices().vertices.front().u, 0.0f);
    EXPECT_FLOAT_EQ(strip.GetVertices().vertices.back().u, 1.0f);
    EXPECT_FLOAT_EQ(strip.GetVertices().vertices[1].v, 1.0f);

    StripEffect half(document.Root(), -0.01f, 0.0f, 300.0f, 0.0f, -1.0f, 0.5f);
    half.SetHead(50.0f);
    EXPECT_NEAR(half.GetLength(), 28.69f, 0.01f);
    EXPECT_FLOAT_EQ(half.GetTailX(), 27.0f);
}

TEST_F(StripEffectTest, ThePictureWidthCapsTheStripAndAlphaShortensIt)
{
    WidgetTest::XmlDocument document(Element(narrow));
    StripEffect strip(document.Root(), -0.01f, 0.0f, 300.0f, 0.0f, -1.0f, 1.0f);
    strip.SetHead(50.0f);
    const mathematics::Parabola& curve = strip.GetParabola();
    const float arc = curve.ArcLength(50.0f, strip.GetTailX());
    // The tail moves in whole steps, so it overshoots the 32 wanted; one step nearer the head must
    // still be too short.
    EXPECT_GE(arc, 32.0f);
    EXPECT_LT(curve.ArcLength(50.0f, strip.GetTailX() + 1.0f), 32.0f);

    WidgetTest::XmlDocument wideDocument(Element(wide));
    StripEffect faded(wideDocument.Root(), -0.01f, 0.0f, 300.0f, 0.0f, -1.0f, 1.0f);
    faded.SetHead(50.0f);
    faded.SetAlpha(0.5f);
    // 0.5 * 255 = 127.5 is cut to 127, or 0x7F, in the alpha byte.
    for (const Render::Vertex& vertex : faded.GetVertices().vertices)
        EXPECT_EQ(vertex.color, 0x7FFFFFFFu);
    EXPECT_FLOAT_EQ(faded.GetTailX(), 0.0f);  // shortened only at the next rebuild
    faded.SetHead(50.0f);
    // Alpha multiplies the wanted length just as the scale does: 57.39 * 0.5 = 28.69.
    EXPECT_NEAR(faded.GetLength(), 28.69f, 0.01f);
    EXPECT_EQ(faded.GetVertices().vertices.front().color, 0xFFFFFFFFu);  // a rebuild makes them opaque
    // At alpha 0 the wanted length is 0, so the tail takes no step from the head.
    faded.SetAlpha(0.0f);
    faded.SetHead(50.0f);
    EXPECT_FLOAT_EQ(faded.GetTailX(), 50.0f);
    // Alpha above 1 has to be held at 1, as 2 * 255 = 510 would not fit the byte.
    faded.SetAlpha(2.0f);
    EXPECT_EQ(faded.GetVertices().vertices.front().color, 0xFFFFFFFFu);
}

// The curve y = -x^2 + 4: 0 at x = 2, below it beyond.
TEST_F(StripEffectTest, FinishedOnceTheCurveIsBelowZeroAtTheTail)
{
    WidgetTest::XmlDocument document(Element(wide));
    StripEffect strip(document.Root(), -1.0f, 0.0f, 4.0f, 2.0f, 1.0f, 1.0f);
    EXPECT_FALSE(strip.IsFinished());  // exactly 0
    // The curve at 2.001 is already 4 - 4.004 = -0.004, and a step of +1 only leads further down.
    strip.SetHead(2.001f);
    EXPECT_TRUE(strip.IsFinished());
}

// A step of 0 would never reach the length and a = 0 divides by zero:
// both are refused with a log line and the strip stays on its head.
// nSectors below 1 reads 1.
TEST_F(StripEffectTest, ArgumentsThatCannotPlaceATailAreRefused)
{
    LogCapture log;
    WidgetTest::XmlDocument document(Element(wide));
    const struct {
        float a, step;
    } kCases[] = {{-0.01f, 0.0f}, {0.0f, -1.0f}};
    for (const auto& entry : kCases) {
        StripEffect strip(document.Root(), entry.a, 1.0f, 300.0f, 0.0f, entry.step, 1.0f);
        strip.SetHead(50.0f);
        EXPECT_FALSE(strip.CanMove());
        EXPECT_FLOAT_EQ(strip.GetTailX(), 50.0f);
        EXPECT_FLOAT_EQ(strip.GetLength(), 0.0f);
        for (const Render::Vertex& vertex : strip.GetVertices().vertices)
            EXPECT_TRUE(std::isfinite(vertex.x) && std::isfinite(vertex.y));
    }
    EXPECT_NE(log.Text().find("StripEffect: cannot trail a strip with a = -0.010000, step = 0.000000"),
              std::string::npos)
        << log.Text();
    EXPECT_NE(log.Text().find("a = 0.000000, step = -1.000000"), std::string::npos);

    // Written out because Element supplies 8 sectors and a key. One sector has two cross-sections,
    // hence 4 vertices.
    WidgetTest::XmlDocument zeroSectors(
        "<strip textureId='" + wide + "' textureStartOffset='0' textureEndOffset='1' textureScale='1' "
        "stripLength='1' nSectors='0'/>");
    StripEffect strip(zeroSectors.Root(), -0.01f, 0.0f, 300.0f, 0.0f, -1.0f, 1.0f);
    EXPECT_EQ(strip.GetSectors(), 1);
    EXPECT_EQ(strip.GetVertices().vertices.size(), 4u);
    EXPECT_NE(log.Text().find("nSectors 0 read as 1"), std::string::npos);
    EXPECT_NE(log.Text().find("has no \"key\""), std::string::npos);
}

TEST_F(StripEffectTest, DrawingUsesTheBlendModeAndLeavesTheTextureMatrixIdentity)
{
    WidgetTest::XmlDocument added(Element(wide, "blendMode='ADD'"));
    StripEffect strip(added.Root(), -0.01f, 0.0f, 300.0f, 0.0f, -1.0f, 1.0f);
    // The arc from 0 to 200 is 464.7, cut to the picture's 256. That puts the tail at 124, so x =
    // 150 lies on the strip.
    strip.SetHead(200.0f);
    EXPECT_EQ(strip.GetBlendMode(), 2);
    WidgetTest::XmlDocument plain(Element(wide));
    EXPECT_EQ(StripEffect(plain.Root(), -0.01f, 0.0f, 300.0f, 0.0f, -1.0f, 1.0f).GetBlendMode(), 0);

    BeginFrame();
    strip.Draw();
    EndFrame();
    // y(150) = 75: the strip's middle there is white.
    EXPECT_TRUE(ColourNear(Pixel(150, 75), 0xFFFFFF, 8));
    // 20 from the curve. Even measured square to the slope of -3, a height of 4 reaches only 12.6
    // vertically.
    EXPECT_TRUE(ColourNear(Pixel(150, 95), 0x000000, 0));

    Render::RecordingRenderDevice recorder;
    Render::RenderDeviceInterface* previous = Render::device;
    Render::device = &recorder;
    // Mode 1 differs from the strip's own 2, so finding it afterwards shows that Draw restored it.
    // The log is cleared to leave this call out.
    recorder.SetBlendMode(1);
    recorder.ClearCalls();
    strip.Draw();
    // Restored before the assertions: a failing ASSERT_NE returns at once and would leave the
    // global pointing at a destroyed local.
    Render::device = previous;
    const std::vector<std::string> calls = recorder.calls;
    const auto drawn = std::find_if(calls.begin(), calls.end(),
                                    [](const std::string& call) { return call.rfind("DrawTriangleStrip", 0) == 0; });
    ASSERT_NE(drawn, calls.end());
    EXPECT_EQ(recorder.GetBlendMode(), 1);
    // The search stops at the draw call, so getting drawn back means the mode was not set before
    // it.
    EXPECT_NE(std::find(calls.begin(), drawn, "SetBlendMode(2)"), drawn);
    const std::vector<std::string> tail(drawn + 1, calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"SetBlendMode(1)", "SetMatrixMode(3)", "LoadIdentity()",
                                              "SetMatrixMode(1)"}));
}

}  // namespace
