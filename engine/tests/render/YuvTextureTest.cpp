/*
 * Checks the conversion of planar video frames to four-byte pixels and the texture that shows
 * them. The conversion tests call ConvertFrame on plain memory and need no device. The texture
 * tests run on the device fixture: they construct a texture, upload a frame, draw it between
 * BeginFrame and EndFrame, and release the texture at the end. Frames that do not fit are expected
 * to be refused, with the pixels untouched or a line in the log.
 */
#include "render/YuvTexture.h"

#include "fixtures/RenderTestSupport.h"
#include "render/DrawHelpers.h"
#include "render/image/ImageData.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <cstdint>
#include <vector>

namespace {

// A 4:2:0 frame whose every sample is the same.
struct FlatFrame {
    std::vector<unsigned char> y, u, v;
    // Points into the three vectors above, so it is valid only while they live and are not
    // resized.
    Render::YuvFrame frame;

    // Chroma sizes round up, so a width of 5 gets 3 samples. The v plane takes its size from u,
    // which works because members are initialised in the order they are declared, u before v.
    FlatFrame(int width, int height, unsigned char yValue, unsigned char uValue, unsigned char vValue)
        : y(std::size_t(width) * height, yValue),
          u(std::size_t((width + 1) / 2) * ((height + 1) / 2), uValue),
          v(u.size(), vValue)
    {
        frame.yWidth = width;
        frame.yHeight = height;
        frame.yStride = width;
        frame.uvWidth = (width + 1) / 2;
        frame.uvHeight = (height + 1) / 2;
        frame.uvStride = frame.uvWidth;
        frame.y = y.data();
        frame.u = u.data();
        frame.v = v.data();
    }
};

// Blue, green, red of the first converted pixel.
std::array<int, 3> ConvertOne(unsigned char y, unsigned char u, unsigned char v)
{
    FlatFrame flat(2, 2, y, u, v);
    // Filled with a marker value, so that a write to the fourth byte would show.
    std::vector<uint8_t> pixels(2 * 2 * 4, 0xee);
    EXPECT_TRUE(Render::YuvTexture::ConvertFrame(flat.frame, pixels.data(), 2, 2, pixels.size()));
    EXPECT_EQ(pixels[3], 0xee) << "the fourth byte is left alone";
    return {pixels[0], pixels[1], pixels[2]};
}

TEST(YuvConversion, GivesTheFixedPointColours)
{
    struct Case {
        unsigned char y, u, v;
        std::array<int, 3> bgr;
    };
    // Luma is used as it comes, without stretching: with neutral chroma of 128, a y of 16 stays 16
    // in all three colours.
    const Case cases[] = {
        {128, 128, 128, {128, 128, 128}},  // grey
        {255, 128, 255, {255, 166, 255}},  // red clamped to 255; green 255 - 89
        {0, 128, 0, {0, 89, 0}},           // red below 0 clamps to 0
        {100, 255, 128, {255, 57, 100}},   // blue from U: 100 + 220 clamps; green 100 - 43
        {16, 128, 128, {16, 16, 16}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertOne(c.y, c.u, c.v), c.bgr) << int(c.y) << "," << int(c.u) << "," << int(c.v);
}

TEST(YuvConversion, ChromaIsSharedByTwoByTwoPixelsAndRowsUseTheSurfacePitch)
{
    FlatFrame flat(4, 2, 128, 128, 128);
    // The chroma planes are 2 samples wide and 1 high here, so sample 1 covers columns 2 and 3 in
    // both rows.
    flat.v[1] = 255;  // right half of the picture red
    // The surface is 8 pixels wide and the frame 4, so rows start 32 bytes apart. Stepping by the
    // frame's width would put the second row in the wrong place.
    std::vector<uint8_t> pixels(8 * 2 * 4, 0);
    ASSERT_TRUE(Render::YuvTexture::ConvertFrame(flat.frame, pixels.data(), 8, 2, pixels.size()));
    for (int row = 0; row < 2; ++row) {
        const uint8_t* line = pixels.data() + row * 8 * 4;
        EXPECT_EQ(line[0 * 4 + 2], 128);
        EXPECT_EQ(line[1 * 4 + 2], 128);
        EXPECT_EQ(line[2 * 4 + 2], 255);
        EXPECT_EQ(line[3 * 4 + 2], 255);
        EXPECT_EQ(line[4 * 4 + 2], 0) << "past the frame's width nothing is written";
    }
}

TEST(YuvConversion, RefusesFramesThatDoNotFitWithoutWriting)
{
    FlatFrame flat(8, 8, 128, 128, 128);
    std::vector<uint8_t> pixels(8 * 8 * 4, 0x55);
    // One limit is broken at a time: a surface too narrow, one too short, then a buffer one byte
    // under the 256 that 8 x 8 pixels take.
    EXPECT_FALSE(Render::YuvTexture::ConvertFrame(flat.frame, pixels.data(), 4, 8, pixels.size()));
    EXPECT_FALSE(Render::YuvTexture::ConvertFrame(flat.frame, pixels.data(), 8, 4, pixels.size()));
    EXPECT_FALSE(Render::YuvTexture::ConvertFrame(flat.frame, pixels.data(), 8, 8, pixels.size() - 1));
    FlatFrame notFourTwoZero(8, 8, 128, 128, 128);
    // A picture 8 rows high has 4 chroma rows in 4:2:0, so claiming 8 must be refused.
    notFourTwoZero.frame.uvHeight = 8;
    EXPECT_FALSE(Render::YuvTexture::ConvertFrame(notFourTwoZero.frame, pixels.data(), 8, 8, pixels.size()));
    for (uint8_t byte : pixels)
        ASSERT_EQ(byte, 0x55);
}

class YuvTextureTest : public RenderTest::DeviceTest {};

TEST_F(YuvTextureTest, APictureGetsAPowerOfTwoSurfaceAndFlippedScaledCoordinates)
{
    Render::YuvTexture texture(0, 0, 640, 360);
    EXPECT_EQ(texture.imageWidth, 640);
    EXPECT_EQ(texture.imageHeight, 360);
    EXPECT_EQ(texture.surfaceWidth, 1024);
    EXPECT_EQ(texture.surfaceHeight, 512);
    // The picture fills 640 of 1024 columns and 360 of 512 rows, which gives 0.625 and 0.703125.
    EXPECT_FLOAT_EQ(texture.uScale, 0.625f);
    EXPECT_FLOAT_EQ(texture.vScale, 0.703125f);
    EXPECT_TRUE(texture.IsUVScaled());
    EXPECT_FALSE(texture.NeedsUpload());
    FRect position, uv(0.0f, 1.0f, 0.0f, 1.0f);
    texture.ScaleUVRect(position, uv);
    EXPECT_FLOAT_EQ(uv.xEnd, 0.625f);
    // The v range is scaled and also turned over: 0 to 1 becomes 0.703125 to 0, while u keeps its
    // direction.
    EXPECT_FLOAT_EQ(uv.yStart, 0.703125f);
    EXPECT_FLOAT_EQ(uv.yEnd, 0.0f);
    texture.Release();
}

TEST_F(YuvTextureTest, AFrameIsDrawnUprightOverTheRectangle)
{
    Render::YuvTexture texture(0, 0, 64, 32);
    // Top half of the picture red, bottom half grey; the picture's first row is its top.
    FlatFrame flat(64, 32, 128, 128, 128);
    // The chroma planes are 32 x 16 for this 64 x 32 picture, so their first 8 rows colour picture
    // rows 0 to 15.
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 32; ++col)
            flat.v[row * 32 + col] = 255;
    texture.UploadFrame(flat.frame);
    BeginFrame();
    texture.DrawFrame(100, 100, 256, 128);
    EndFrame();
    // Red clamps to 255, green is 128 - 89 = 39 (0x27) and blue stays 128. The tolerance of 8
    // leaves room for rounding on the way through the device.
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(228, 200), 0xff2780, 8)) << std::hex << Pixel(228, 200);
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(228, 120), 0x808080, 8)) << std::hex << Pixel(228, 120);
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(50, 50), 0x000000, 8));
    texture.Release();
}

TEST_F(YuvTextureTest, APictureTooLargeForTheSharedBufferIsRefusedWithALogLine)
{
    // Capturing starts before the texture is constructed, because the constructor itself logs the
    // refusal.
    LogCapture log;
    Render::YuvTexture texture(0, 0, 4000, 2000);  // 4096 x 2048 x 4 bytes
    EXPECT_TRUE(log.Text().find("does not fit the shared pixel buffer") != std::string::npos);
    FlatFrame flat(16, 16, 128, 128, 128);
    // Uploading to and drawing a refused texture must still be possible for the caller. No pixel
    // is checked; the test just has to get through these calls.
    texture.UploadFrame(flat.frame);
    BeginFrame();
    texture.DrawFrame(0, 0, 64, 64);
    EndFrame();
    texture.Release();
}

TEST_F(YuvTextureTest, AFrameLargerThanTheSurfaceIsRefusedWithALogLine)
{
    Render::YuvTexture texture(0, 0, 16, 16);
    FlatFrame flat(64, 64, 128, 128, 128);
    LogCapture log;
    texture.UploadFrame(flat.frame);
    EXPECT_TRUE(log.Text().find("does not fit its texture") != std::string::npos);
    texture.Release();
}

TEST_F(YuvTextureTest, AClipOfAnotherSamplingIsLoggedOnceNotAtEveryFrame)
{
    Render::YuvTexture texture(0, 0, 16, 16);
    FlatFrame fourFourFour(16, 16, 128, 128, 128);
    // Only the stated sizes change: the planes still hold 8 x 8 samples each, so the frame has to
    // be refused before any chroma is read by these sizes.
    fourFourFour.frame.uvWidth = fourFourFour.frame.uvHeight = 16;
    LogCapture log;
    for (int frame = 0; frame < 25; ++frame)
        texture.UploadFrame(fourFourFour.frame);
    const std::string text = log.Text();
    const std::size_t first = text.find("or is not 4:2:0");
    ASSERT_NE(first, std::string::npos) << text;
    // Searching on from just past the first match proves that the other 24 uploads added no second
    // message.
    EXPECT_EQ(text.find("or is not 4:2:0", first + 1), std::string::npos) << "logged again: " << text;
    texture.Release();
}

}  // namespace
