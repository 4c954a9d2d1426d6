/*
 * Checks the drawing helpers and the colour stack by what reaches a RecordingDevice, which keeps
 * quads, lines, binds and blend modes as lists to compare. The helpers take no device argument, so
 * each test creates its device before the first call. Quad corners are listed as start, end along
 * x for the first y, then the same for the second y, and coordinates and colours follow that
 * order. Pushes are paired with pops so that a finished test leaves no colour scope open.
 */
#include "fixtures/RecordingDevice.h"
#include "render/DrawHelpers.h"
#include "render/Texture.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

using Quad = RecordingDevice::Quad;

namespace {

Color CurrentColour(RecordingDevice& device)
{
    return Color::FromARGB(device.currentColour);
}

void ExpectColour(const Color& c, int red, int green, int blue, int alpha)
{
    EXPECT_EQ(c.red, red);
    EXPECT_EQ(c.green, green);
    EXPECT_EQ(c.blue, blue);
    EXPECT_EQ(c.alpha, alpha);
}

// Flattens the corners to x, y pairs in corner order, so that one comparison covers a whole quad.
// The z values are dropped.
std::array<float, 8> Corners(const Quad& quad)
{
    std::array<float, 8> xy{};
    for (int i = 0; i < 4; ++i) {
        xy[i * 2] = quad.corners[i].x;
        xy[i * 2 + 1] = quad.corners[i].y;
    }
    return xy;
}

// A texture of the given image size without a picture, for the drawing forms.
struct SizedTexture : Render::Texture {
    // Image and surface get the same size, so texture coordinate 1 falls exactly on the edge of
    // the image with no padding to allow for.
    SizedTexture(int width, int height)
    {
        imageWidth = surfaceWidth = width;
        imageHeight = surfaceHeight = height;
    }
};

}  // namespace

TEST(ColourStack, PushMultipliesWithTheEnclosingScope)
{
    RecordingDevice device;
    Render::PushColor(Color::FromRGBA(128, 128, 128, 255));
    Render::PushColor(Color::FromRGBA(255, 0, 0, 128));
    // Each channel is multiplied and divided by 255: red 128 x 255 / 255 = 128, green 128 x 0 = 0,
    // alpha 255 x 128 / 255 = 128. The pop below must bring back the outer product, not white.
    ExpectColour(CurrentColour(device), 128, 0, 0, 128);
    Render::PopColor();
    ExpectColour(CurrentColour(device), 128, 128, 128, 255);
    Render::PopColor();
    ExpectColour(CurrentColour(device), 255, 255, 255, 255);
}

TEST(ColourStack, NestedHalfAlphasGiveSixtyFour)
{
    RecordingDevice device;
    Render::PushAlpha(0.5f);
    EXPECT_EQ(CurrentColour(device).alpha, 128);  // 127.5 rounds up
    Render::PushAlpha(0.5f);
    // 128 x 128 / 255 = 64.25, which rounds to 64.
    EXPECT_EQ(CurrentColour(device).alpha, 64);
    Render::PopAlpha();
    Render::PopAlpha();
}

TEST(ColourStack, AlphaOutsideTheRangeKeepsTheLowByte)
{
    RecordingDevice device;
    Render::PushAlpha(2.0f);  // 510 = 0x1FE
    EXPECT_EQ(CurrentColour(device).alpha, 0xFE);
    Render::PopAlpha();
}

TEST(ColourStack, PopOnAnEmptyStackSetsWhite)
{
    RecordingDevice device;
    // Set on the device directly, past the stack, so that the white after the pop can only come
    // from the pop itself.
    device.currentColour = 0x10203040u;
    Render::PopColor();
    ExpectColour(CurrentColour(device), 255, 255, 255, 255);
    Render::PushColor(Color::FromRGBA(10, 20, 30, 40));  // still empty: nothing to multiply with
    ExpectColour(CurrentColour(device), 10, 20, 30, 40);
    Render::PopColor();
}

TEST(DrawHelpers, RectanglesGoOutCornerByCornerInTheCurrentColour)
{
    RecordingDevice device;
    device.currentColour = 0x80FF0000u;
    // An IRect is x, y, width, height, so the far corner is (10 + 30, 20 + 40) = (40, 60).
    Render::DrawRect(IRect(10, 20, 30, 40));
    // An FRect holds start and end along x, then start and end along y: u runs from 0.1 to 0.2 and
    // v from 0.3 to 0.4.
    Render::DrawRectFUV(1.5f, 2.5f, 3.0f, 4.0f, FRect(0.1f, 0.2f, 0.3f, 0.4f));
    // The last two numbers are repeats of an 8 x 4 tile. One quad of 16 x 12 is drawn with
    // coordinates up to 2 and 3, so the repeating is left to texture wrapping.
    Render::DrawRectFTiled(0.0f, 0.0f, 8.0f, 4.0f, 2.0f, 3.0f);
    ASSERT_EQ(device.quads.size(), 3u);
    EXPECT_EQ(Corners(device.quads[0]), (std::array<float, 8>{10, 20, 40, 20, 10, 60, 40, 60}));
    EXPECT_EQ(device.quads[0].uv, (std::array<float, 8>{0, 0, 1, 0, 0, 1, 1, 1}));
    EXPECT_EQ(device.quads[0].colours, (std::array<uint32_t, 4>{0x80FF0000u, 0x80FF0000u, 0x80FF0000u, 0x80FF0000u}));
    EXPECT_EQ(Corners(device.quads[1]), (std::array<float, 8>{1.5f, 2.5f, 4.5f, 2.5f, 1.5f, 6.5f, 4.5f, 6.5f}));
    EXPECT_EQ(device.quads[1].uv, (std::array<float, 8>{0.1f, 0.3f, 0.2f, 0.3f, 0.1f, 0.4f, 0.2f, 0.4f}));
    EXPECT_EQ(Corners(device.quads[2]), (std::array<float, 8>{0, 0, 16, 0, 0, 12, 16, 12}));
    EXPECT_EQ(device.quads[2].uv, (std::array<float, 8>{0, 0, 2, 0, 0, 3, 2, 3}));
}

TEST(DrawHelpers, TransparentCurrentColourSkipsTexturedQuadsButNotCornerColours)
{
    RecordingDevice device;
    Render::PushAlpha(0.0f);
    Render::DrawRect(IRect(0, 0, 4, 4));
    Render::DrawRectTurned(IRect(0, 0, 4, 4), 1);
    Render::DrawQuad(math::Vector3(), math::Vector3(), math::Vector3(), math::Vector3(), 0, 1, 0, 1);
    Render::DrawRectTwoTextures(0, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1);
    EXPECT_TRUE(device.quads.empty());
    EXPECT_TRUE(device.twoTextureQuads.empty());
    const Color red = Color::FromRGBA(255, 0, 0, 200);
    // Corner colours are not tested for transparency first: the quad still goes out, with alpha
    // 200 x 0 / 255 = 0 and its red intact, because an alpha scope leaves the other channels
    // alone.
    Render::DrawQuadColors(math::Vector3(), math::Vector3(), math::Vector3(), math::Vector3(), red, red, red, red,
                           0, 1, 0, 1);
    ASSERT_EQ(device.quads.size(), 1u);
    EXPECT_EQ(device.quads[0].colours[0], 0x00FF0000u);  // multiplied by the scope's alpha 0
    Render::PopAlpha();
}

// One turn and the coordinates expected for it, as u, v pairs in corner order.
struct TurnCase {
    int turn;
    std::array<float, 8> uv;
};

// Googletest finds this by the namespace of its argument, so it has to stay beside TurnCase.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const TurnCase& c, std::ostream* out)
{
    *out << "turn " << c.turn;
}

class TurnedRect : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnedRect, TurnsTheTextureCorners)
{
    RecordingDevice device;
    // The four corners of this coordinate rectangle all differ, so no two turns can give the same
    // answer. With turn 1 the first corner takes (0.75, 0), which the second corner has at turn 0;
    // the positions are not turned.
    Render::DrawFRectTurned(FRect(0, 2, 0, 1), FRect(0.25f, 0.75f, 0.0f, 0.5f), GetParam().turn);
    ASSERT_EQ(device.quads.size(), 1u);
    EXPECT_EQ(device.quads[0].uv, GetParam().uv);
}

// (uStart, uEnd, vStart, vEnd) = (0.25, 0.75, 0, 0.5); corners bottom-left,
// bottom-right, top-left, top-right.
INSTANTIATE_TEST_SUITE_P(DrawHelpers, TurnedRect,
                         ::testing::Values(TurnCase{0, {0.25f, 0, 0.75f, 0, 0.25f, 0.5f, 0.75f, 0.5f}},
                                           TurnCase{1, {0.75f, 0, 0.75f, 0.5f, 0.25f, 0, 0.25f, 0.5f}},
                                           TurnCase{2, {0.75f, 0.5f, 0.25f, 0.5f, 0.75f, 0, 0.25f, 0}},
                                           TurnCase{3, {0.25f, 0.5f, 0.25f, 0, 0.75f, 0.5f, 0.75f, 0}}),
                         [](const ::testing::TestParamInfo<TurnCase>& info) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores, hence the plain number as a suffix.
                             return "turn" + std::to_string(info.param.turn);
                         });

TEST(DrawHelpers, TurnsOutsideZeroToThreeDrawNothing)
{
    RecordingDevice device;
    // The nearest values on both sides of the valid range, 4 and -1, one through each form of the
    // call.
    Render::DrawRectTurned(IRect(0, 0, 4, 4), 4);
    Render::DrawRectFTurned(0, 0, 4, 4, -1);
    EXPECT_TRUE(device.quads.empty());
}

TEST(DrawHelpers, FrameRunsThroughTheBorderPixelCentres)
{
    RecordingDevice device;
    Render::DrawRectFrame(IRect(10, 20, 5, 3));
    ASSERT_EQ(device.lines.size(), 4u);
    // A width of 5 from x 10 covers pixels 10 to 14, whose centres run from 10.5 to 14.5; likewise
    // 20.5 to 22.5 for the height of 3. The first point is repeated at the end so that line i runs
    // from point i to point i + 1 and the last one closes the frame.
    const float expected[5][2] = {{10.5f, 20.5f}, {14.5f, 20.5f}, {14.5f, 22.5f}, {10.5f, 22.5f}, {10.5f, 20.5f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(device.lines[i].from, math::Vector3(expected[i][0], expected[i][1], 0));
        EXPECT_EQ(device.lines[i].to, math::Vector3(expected[i + 1][0], expected[i + 1][1], 0));
    }
}

TEST(DrawHelpers, TwoTextureRectangleCarriesBothCoordinateSets)
{
    RecordingDevice device;
    device.currentColour = 0xFF102030u;
    // After x, y, width and height come start and end of u, then of v, for the first texture and
    // then for the second. Corner 1 therefore has u1 = 2 (an end) and v1 = 3 (a start).
    Render::DrawRectTwoTextures(1, 2, 3, 4, 0.0f, 0.5f, 0.25f, 0.75f, 1.0f, 2.0f, 3.0f, 4.0f);
    ASSERT_EQ(device.twoTextureQuads.size(), 1u);
    const auto& v = device.twoTextureQuads[0];
    EXPECT_EQ(v[1].x, 4.0f);
    EXPECT_EQ(v[1].y, 2.0f);
    EXPECT_EQ(v[2].y, 6.0f);
    EXPECT_EQ(v[3].color, 0xFF102030u);
    EXPECT_EQ(v[2].u0, 0.0f);
    EXPECT_EQ(v[2].v0, 0.75f);
    EXPECT_EQ(v[1].u1, 2.0f);
    EXPECT_EQ(v[1].v1, 3.0f);
}

TEST(DrawHelpers, ShineBandRunsAlongTheDiagonalTheSignsChoose)
{
    RecordingDevice device;
    SizedTexture texture(100, 100);
    // Band centre at size x phase = 1; index 0 corners get f = 1 (sine 0,
    // alpha 0), the far corner f = 1 - 1.5 < 0 (alpha 0), the middle diagonal
    // f = 0.25 (alpha 255 x sin(pi / 4) = 180).
    auto alphaAt = [&](int cellsX, int cellsY, int quad, int corner) {
        // Without this the quad index would count from the first call's quads. The blend modes are
        // kept on purpose and add up over the calls.
        device.quads.clear();
        Render::DrawDiagonalShine(texture, cellsX, cellsY, 3.0f, 1.0f / 3.0f, 255, Color::FromRGB(10, 20, 30), false);
        return int(device.quads.at(std::size_t(quad)).colours[std::size_t(corner)] >> 24);
    };
    // 2 x 2 cells, quads bottom row first; quad 0 corner 0 is grid (0, 0),
    // quad 1 corner 1 is grid (2, 0), quad 2 corner 2 is grid (0, 2).
    EXPECT_EQ(alphaAt(2, 2, 0, 0), 0);
    EXPECT_EQ(alphaAt(2, 2, 1, 1), 180);
    EXPECT_EQ(alphaAt(2, 2, 2, 2), 180);
    // A negative cell count still means two cells but mirrors the band: its starting corner is now
    // grid (2, 0), so (0, 0) and (2, 2) lie on the middle diagonal and (0, 2) is the far corner.
    EXPECT_EQ(alphaAt(-2, 2, 0, 0), 180);
    EXPECT_EQ(alphaAt(-2, 2, 2, 2), 0);
    EXPECT_EQ(alphaAt(-2, 2, 1, 1), 0);
    EXPECT_EQ(device.quads[0].colours[0] & 0xFFFFFFu, 0x0A141Eu);
    EXPECT_EQ(device.binds.back().mode, 514);
    // Six calls of alphaAt, each switching to mode 2 and back to 0.
    EXPECT_EQ(device.blendModes, (std::vector<int>{2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0}));
}

TEST(DrawHelpers, ProgressDrawsTheUncoveredPartAndASoftEdge)
{
    RecordingDevice device;
    SizedTexture texture(100, 50);
    Render::DrawProgressTexture(texture, FPoint(10, 20), 0.5f, 8.0f);
    ASSERT_EQ(device.quads.size(), 2u);
    // Half of the width of 100 is filled, so the solid part ends at 10 + 50 = 60 and the 8 wide
    // strip at 68. The strip goes on through the picture to u = 0.5 + 8 / 100 = 0.58 while its
    // alpha falls to 0.
    EXPECT_EQ(Corners(device.quads[0]), (std::array<float, 8>{10, 20, 60, 20, 10, 70, 60, 70}));
    EXPECT_EQ(device.quads[0].uv, (std::array<float, 8>{0, 0, 0.5f, 0, 0, 1, 0.5f, 1}));
    const Quad& strip = device.quads[1];
    EXPECT_EQ(Corners(strip), (std::array<float, 8>{60, 20, 68, 20, 60, 70, 68, 70}));
    EXPECT_EQ(strip.colours, (std::array<uint32_t, 4>{0xFFFFFFFFu, 0x00FFFFFFu, 0xFFFFFFFFu, 0x00FFFFFFu}));
    EXPECT_FLOAT_EQ(strip.uv[2], 0.58f);

    device.quads.clear();
    Render::DrawProgressTextureFromRight(texture, FPoint(10, 20), 0.25f, 8.0f);
    ASSERT_EQ(device.quads.size(), 2u);
    // Filled from the right, a quarter starts at 10 + 100 - 25 = 85. The strip lies to the left of
    // it, from 77, so the transparent corners are now the first of each pair and u starts at 0.75
    // - 0.08 = 0.67.
    EXPECT_EQ(Corners(device.quads[0]), (std::array<float, 8>{85, 20, 110, 20, 85, 70, 110, 70}));
    EXPECT_EQ(device.quads[0].uv[0], 0.75f);
    EXPECT_EQ(Corners(device.quads[1]), (std::array<float, 8>{77, 20, 85, 20, 77, 70, 85, 70}));
    EXPECT_EQ(device.quads[1].colours[0], 0x00FFFFFFu);
    EXPECT_FLOAT_EQ(device.quads[1].uv[0], 0.67f);
}

TEST(DrawHelpers, ProgressAtTheEndsDrawsNoSoftEdge)
{
    RecordingDevice device;
    SizedTexture texture(100, 50);
    Render::DrawProgressTexture(texture, FPoint(0, 0), 0.0f, 8.0f);
    // At both ends the solid quad is still sent, even with no width; just the strip is left out,
    // as there is no edge inside the picture to soften.
    ASSERT_EQ(device.quads.size(), 1u);
    EXPECT_EQ(device.quads[0].corners[1].x, 0.0f);  // an empty filled part
    device.quads.clear();
    Render::DrawProgressTexture(texture, FPoint(0, 0), 1.0f, 8.0f);
    ASSERT_EQ(device.quads.size(), 1u);
    EXPECT_EQ(device.quads[0].corners[1].x, 100.0f);
}
