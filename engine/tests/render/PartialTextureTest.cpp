// Atlas pieces: trimming, coordinate mapping, rescaling and hit tests.
#include "fixtures/RecordingDevice.h"
#include "render/PartialTexture.h"

#include <gtest/gtest.h>

namespace {

// An atlas picture of the given size, never decoded.
struct AtlasPicture : Render::Texture {
    // Surface and image size are equal, so atlas coordinates are simply pixels divided by 256 or
    // 128 in the fixture.
    AtlasPicture(int width, int height)
    {
        imageWidth = surfaceWidth = width;
        imageHeight = surfaceHeight = height;
    }
    // Notes the question and answers "opaque", so a "transparent" from a piece can only have been
    // decided by the piece itself.
    bool IsPixelTransparent(int x, int y) override
    {
        asked.push_back({x, y});
        return false;
    }
    std::vector<std::pair<int, int>> asked;
};

// The atlas is declared before the piece because the piece is built with its address.
class PartialTextureTest : public ::testing::Test {
protected:
    RecordingDevice device;
    AtlasPicture atlas{256, 128};
    // A 100 x 80 frame stored as 60 x 40 at (10, 5) of the atlas, placed at
    // (20, 10) of the frame.
    Render::PartialTexture piece{&atlas, 10, 5, 60, 40, 20, 10, 100, 80, 0, 0};
};

TEST_F(PartialTextureTest, DrawingATrimmedFrameDrawsOnlyTheStoredRectangle)
{
    piece.Draw(IPoint(0, 0));
    ASSERT_EQ(device.quads.size(), 1u);
    const RecordingDevice::Quad& quad = device.quads[0];
    // The inner offset of 10 counts from the top of the frame and drawing from the bottom, so the
    // stored part starts at 80 - 10 - 40 = 30 and ends at 70.
    EXPECT_EQ(quad.corners[0], math::Vector3(20, 30, 0)) << "the stored rows are 30..69 counted from the bottom";
    EXPECT_EQ(quad.corners[3], math::Vector3(80, 70, 0));
    EXPECT_FLOAT_EQ(quad.uv[0], 10.0f / 256.0f);
    // The same flip in the atlas: v runs from 128 - 5 - 40 = 83 to 123.
    EXPECT_FLOAT_EQ(quad.uv[1], (128.0f - 40.0f - 5.0f) / 128.0f);
    EXPECT_FLOAT_EQ(quad.uv[6], 70.0f / 256.0f);
    EXPECT_FLOAT_EQ(quad.uv[7], 123.0f / 128.0f);
    ASSERT_FALSE(device.binds.empty());
    EXPECT_EQ(device.binds[0].texture, &atlas) << "the atlas picture is bound";
}

TEST_F(PartialTextureTest, StretchedAndPartlyCoveredRectanglesAreTrimmedInProportion)
{
    // Twice the frame's size: the margins double too.
    piece.DrawRectUV(IRect(100, 100, 200, 160), 0.0f, 1.0f, 0.0f, 1.0f);
    // Only the right half of the frame (u 0.5..1): the left cut falls away.
    piece.DrawRectUV(IRect(0, 0, 50, 80), 0.5f, 1.0f, 0.0f, 1.0f);
    ASSERT_EQ(device.quads.size(), 2u);
    // Doubled margins: 100 + 2 x 20 = 140 and 100 + 2 x 30 = 160, up to 100 + 2 x 80 = 260 and 100
    // + 2 x 70 = 240.
    EXPECT_EQ(device.quads[0].corners[0], math::Vector3(140, 160, 0));
    EXPECT_EQ(device.quads[0].corners[3], math::Vector3(260, 240, 0));
    EXPECT_EQ(device.quads[1].corners[0], math::Vector3(0, 30, 0));
    // Frame columns 50 to 100 fill this rectangle, and the stored part ends at column 80, so
    // drawing stops at 80 - 50 = 30.
    EXPECT_EQ(device.quads[1].corners[3], math::Vector3(30, 70, 0));
    EXPECT_FLOAT_EQ(device.quads[1].uv[0], 40.0f / 256.0f) << "frame u 0.5 is atlas column 10 + 50 - 20";
}

TEST_F(PartialTextureTest, CoordinatesInTheEmptyMarginDrawNothing)
{
    FRect position(0, 10, 0, 80);
    FRect uv(0.0f, 0.1f, 0.0f, 1.0f);  // left of the stored part (which starts at 0.2)
    // Both arguments are changed in place. When no stored part is left the position shrinks to no
    // size, which is how the caller learns that there is nothing to draw.
    piece.ScaleUVRect(position, uv);
    EXPECT_EQ(position.xEnd, position.xStart);
    EXPECT_EQ(position.yEnd, position.yStart);

    FRect empty(0, 10, 0, 80), flat(0.5f, 0.5f, 0.0f, 1.0f);
    piece.ScaleUVRect(empty, flat);
    EXPECT_EQ(empty.xEnd, empty.xStart) << "a span of zero is not divided by";
}

TEST_F(PartialTextureTest, QuadCornersAreTrimmedLikeTheRectangle)
{
    math::Vector3 p0(0, 0, 0), p1(100, 0, 0), p2(0, 80, 0), p3(100, 80, 0);
    FRect uv(0.0f, 1.0f, 0.0f, 1.0f);
    // Moves the corners inwards and turns the coordinates from fractions of the frame into
    // fractions of the atlas, all in place.
    piece.ScaleUVRectAt(p0, p1, p2, p3, uv);
    EXPECT_EQ(p0, math::Vector3(20, 30, 0));
    EXPECT_EQ(p1, math::Vector3(80, 30, 0));
    EXPECT_EQ(p2, math::Vector3(20, 70, 0));
    EXPECT_EQ(p3, math::Vector3(80, 70, 0));
    EXPECT_FLOAT_EQ(uv.xStart, 10.0f / 256.0f);
    EXPECT_FLOAT_EQ(uv.yEnd, 123.0f / 128.0f);
}

TEST_F(PartialTextureTest, HitTestsAskTheAtlasOnlyInsideTheStoredPart)
{
    // Points count from the bottom left of the frame, where the stored part covers columns 20 to
    // 79 and rows 30 to 69.
    EXPECT_TRUE(piece.IsPixelTransparent(10, 50)) << "left of the stored rectangle";
    EXPECT_TRUE(piece.IsPixelTransparent(30, 75)) << "above it";
    EXPECT_TRUE(atlas.asked.empty());
    EXPECT_FALSE(piece.IsPixelTransparent(30, 40));
    ASSERT_EQ(atlas.asked.size(), 1u);
    // Column 10 + 30 - 20 = 20 and row 93, which is the stored part's lowest row 83 plus 40 - 30.
    EXPECT_EQ(atlas.asked[0], std::make_pair(20, 128 - 5 - 80 + 10 + 40));
}

TEST_F(PartialTextureTest, AnAtlasLoadedAtHalfTheDescribedSizeHalvesThePiece)
{
    AtlasPicture half(512, 128);
    // The last two numbers are the atlas size the piece was described for. 512 loaded against 1024
    // described halves the horizontal numbers, such as x from 100 to 50; a described height of 0
    // means no vertical scaling.
    Render::PartialTexture scaled(&half, 100, 5, 60, 40, 20, 10, 100, 80, 1024, 0);
    EXPECT_EQ(scaled.x, 50);
    EXPECT_EQ(scaled.width, 30);
    EXPECT_EQ(scaled.innerX, 10);
    EXPECT_EQ(scaled.frameWidth, 50);
    EXPECT_EQ(scaled.imageWidth, 50);
    EXPECT_EQ(scaled.atlasWidth, 512);
    EXPECT_EQ(scaled.height, 40) << "no described height: the vertical numbers stay";
    EXPECT_TRUE(scaled.IsUVScaled());
}

}  // namespace
