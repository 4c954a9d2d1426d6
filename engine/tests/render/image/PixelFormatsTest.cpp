/*
 * Checks the conversions between pixel types and the names by which those types are chosen in
 * text. Each conversion case puts a tiny picture into the shared buffer, describes it in an
 * ImageData, converts it in place and compares the type, the pixel size and the bytes. Pairs of
 * types without a conversion must leave picture and description as they were. A larger picture
 * then shows that alpha has no influence on dithered 565 colours. The last tests tie names to type
 * codes and cover the trailing dash that turns dithering off.
 */
#include "render/image/ImageData.h"
#include "render/image/PixelFormats.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

using namespace Render::PixelType;

namespace {

// A picture of a few pixels before and after a conversion. The expected type is kept apart from
// the target because a request without a conversion keeps the source type: P4444 to P8888 stays
// P4444.
struct ConversionCase {
    const char* name;
    int source;
    uint32_t width, height;
    std::vector<uint8_t> pixels;  // in buffer order
    int target;
    bool dither;
    int expectedType;
    std::vector<uint8_t> expected;
};

// gtest calls this to print a parameter, so that a failure shows the name of the case and not its
// raw bytes.
void PrintTo(const ConversionCase& c, std::ostream* out)
{
    *out << c.name;
}

class PixelConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(PixelConversion, ConvertsInTheSharedBuffer)
{
    const ConversionCase& c = GetParam();
    Render::ImageData image;
    image.width = c.width;
    image.height = c.height;
    image.pixelType = c.source;
    image.bytesPerPixel = Render::BytesPerPixelOf(c.source);
    uint8_t* buffer = Render::SharedPixelBuffer();
    // Done before the copy, so that bytes a conversion fails to write show up as 0xCD and cannot
    // pass for an expected 0. Cases have to stay within these 64 bytes.
    std::fill(buffer, buffer + 64, 0xCD);
    std::copy(c.pixels.begin(), c.pixels.end(), buffer);

    // Source and result share one buffer, so the order of the pixels matters when they grow. Going
    // from 3 to 4 bytes, writing pixel 0 first would overwrite byte 3, the blue of pixel 1.
    image.ConvertPixels(c.target, c.dither);

    EXPECT_EQ(image.pixelType, c.expectedType);
    EXPECT_EQ(image.bytesPerPixel, Render::BytesPerPixelOf(c.expectedType));
    // To trace one case: blue 1, green 3, red 5 and alpha 15 pack into 0xF531 and are listed as 31
    // F5. In the dithered 5551 case both pixels have alpha 100, under the middle, yet the second
    // gets its bit because the error of the first is carried to it.
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + c.expected.size()), c.expected);
}

// Sixteen-bit results are listed as their two bytes, low byte first.
INSTANTIATE_TEST_SUITE_P(
    PixelFormats, PixelConversion,
    ::testing::Values(
        // Blue 0x12, green 0x34, red 0x56: 4444 a15 r5 g3 b1, 5551 a1 r10 g6 b2, 565 r10 g13 b2.
        ConversionCase{"to4444", P888, 1, 1, {0x12, 0x34, 0x56}, P4444, false, P4444, {0x31, 0xF5}},
        ConversionCase{"to5551", P888, 1, 1, {0x12, 0x34, 0x56}, P5551, false, P5551, {0xC2, 0xA8}},
        ConversionCase{"to565", P888, 1, 1, {0x12, 0x34, 0x56}, P565, false, P565, {0xA2, 0x51}},
        ConversionCase{"alphaBit", P8888, 2, 1, {0, 0, 0, 0x7F, 0, 0, 0, 0x80}, P5551, false, P5551,
                       {0x00, 0x00, 0x00, 0x80}},
        ConversionCase{"to4444KeepsAlpha", P8888, 1, 1, {0xFF, 0xFF, 0xFF, 0x3C}, P4444, false, P4444,
                       {0xFF, 0x3F}},
        // Dithered: grey 24 and 26 in a row; the error carried right lifts the second to field 2.
        ConversionCase{"dither4444Right", P888, 2, 1, {24, 24, 24, 26, 26, 26}, P4444, true, P4444,
                       {0x11, 0xF1, 0x22, 0xF2}},
        ConversionCase{"plain4444Right", P888, 2, 1, {24, 24, 24, 26, 26, 26}, P4444, false, P4444,
                       {0x11, 0xF1, 0x11, 0xF1}},
        // Dithered: grey 24 in the bottom row passes five sixteenths of its error up to 28.
        ConversionCase{"dither4444Up", P888, 1, 2, {24, 24, 24, 28, 28, 28}, P4444, true, P4444,
                       {0x11, 0xF1, 0x22, 0xF2}},
        ConversionCase{"dither5551Alpha", P8888, 2, 1, {0, 0, 0, 100, 0, 0, 0, 100}, P5551, true, P5551,
                       {0x00, 0x00, 0x00, 0x80}},
        ConversionCase{"dither565Green", P888, 2, 1, {0, 3, 0, 0, 3, 0}, P565, true, P565, {0x00, 0x00, 0x20, 0x00}},
        ConversionCase{"plain565Green", P888, 2, 1, {0, 3, 0, 0, 3, 0}, P565, false, P565, {0, 0, 0, 0}},
        ConversionCase{"widenTo8888", P888, 2, 1, {1, 2, 3, 4, 5, 6}, P8888, false, P8888, {1, 2, 3, 255, 4, 5, 6, 255}},
        ConversionCase{"narrowTo888", P8888, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8}, P888, false, P888, {1, 2, 3, 5, 6, 7}},
        ConversionCase{"grayKeepsBlue", P8888, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8}, Gray, false, Gray, {1, 5}},
        ConversionCase{"alphaOf8888", P8888, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8}, Alpha, false, Alpha, {4, 8}},
        ConversionCase{"alphaOf888IsBlue", P888, 2, 1, {1, 2, 3, 4, 5, 6}, Alpha, false, Alpha, {1, 4}},
        ConversionCase{"alphaOfGrayAlpha", GrayAlpha, 2, 1, {1, 2, 3, 4}, Alpha, false, Alpha, {2, 4}},
        ConversionCase{"alphaOfGrayOnlyRenames", Gray, 2, 1, {1, 2}, Alpha, false, Alpha, {1, 2}},
        ConversionCase{"grayOfAlphaOnlyRenames", Alpha, 2, 1, {1, 2}, Gray, false, Gray, {1, 2}},
        ConversionCase{"grayAlphaOf8888", P8888, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8}, GrayAlpha, false, GrayAlpha,
                       {1, 4, 5, 8}},
        ConversionCase{"grayAlphaOf888", P888, 2, 1, {1, 2, 3, 4, 5, 6}, GrayAlpha, false, GrayAlpha,
                       {1, 255, 4, 255}},
        ConversionCase{"grayAlphaOfGray", Gray, 2, 1, {1, 2}, GrayAlpha, false, GrayAlpha, {1, 255, 2, 255}},
        ConversionCase{"sameTypeUnchanged", P888, 1, 1, {1, 2, 3}, P888, true, P888, {1, 2, 3}},
        ConversionCase{"defaultUnchanged", P888, 1, 1, {1, 2, 3}, Default, true, P888, {1, 2, 3}},
        ConversionCase{"compressedUnchanged", Compressed, 4, 4, {1, 2, 3}, P565, false, Compressed, {1, 2, 3}},
        ConversionCase{"uncoveredUnchanged", P4444, 1, 1, {1, 2}, P8888, false, P4444, {1, 2}},
        ConversionCase{"greyTo565Unchanged", Gray, 2, 1, {1, 2}, P565, false, Gray, {1, 2}}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

// 565 holds no alpha: a translucent picture dithers to the same colours as
// the opaque one, however large (the alpha error would pass on from pixel to
// pixel and row to row, growing all the way).
TEST(PixelFormats, Dithered565IgnoresAlpha)
{
    const uint32_t width = 256, height = 192;
    std::vector<uint8_t> translucent(std::size_t(width) * height * 4);
    // Steps by whole pixels and lets the values wrap at 256. Pixel 1, at i = 4, gets blue 28,
    // green 52, red 12 and alpha 7; alpha stays below 64, so it leaves an error in nearly every
    // pixel if it is dithered at all.
    for (std::size_t i = 0; i < translucent.size(); i += 4) {
        translucent[i] = uint8_t(i * 7);
        translucent[i + 1] = uint8_t(i * 13);
        translucent[i + 2] = uint8_t(i * 3);
        translucent[i + 3] = uint8_t((i / 4 * 7) % 64);
    }
    // The second picture differs from the first in its alpha bytes alone, so any difference in the
    // results must stem from alpha.
    std::vector<uint8_t> opaque = translucent;
    for (std::size_t i = 3; i < opaque.size(); i += 4)
        opaque[i] = 255;

    std::vector<uint8_t> results[2];
    const std::vector<uint8_t>* sources[2] = {&translucent, &opaque};
    for (int k = 0; k < 2; ++k) {
        Render::ImageData image;
        image.width = width;
        image.height = height;
        image.pixelType = P8888;
        image.bytesPerPixel = 4;
        // Copied anew in both rounds, because the conversion overwrites its source in the shared
        // buffer.
        std::copy(sources[k]->begin(), sources[k]->end(), Render::SharedPixelBuffer());
        image.ConvertPixels(P565, true);
        ASSERT_EQ(image.pixelType, P565);
        // Two bytes a pixel now, 98,304 in all. They are saved here since the next round reuses
        // the buffer.
        results[k].assign(Render::SharedPixelBuffer(), Render::SharedPixelBuffer() + std::size_t(width) * height * 2);
    }
    EXPECT_EQ(results[0], results[1]);
}

TEST(PixelTypeNames, MatchExactly)
{
    // The position in the array is the code of the type, from 0 for default to 9 for compressed. A
    // new type needs its name at the matching place and a higher bound in the loop.
    const char* names[] = {"default", "8888", "888", "4444", "5551", "565", "gray", "alpha", "gray-alpha",
                           "compressed"};
    for (int code = 0; code < 10; ++code) {
        EXPECT_EQ(Render::ParsePixelType(names[code]), code);
        EXPECT_STREQ(Render::PixelTypeName(code), names[code]);
    }
    // Unknown names fall back to Default, the empty one included. Case counts, and the dash is not
    // understood at this level: ReadPixelTypeText deals with it.
    EXPECT_EQ(Render::ParsePixelType(""), Default);
    EXPECT_EQ(Render::ParsePixelType("Gray"), Default);
    EXPECT_EQ(Render::ParsePixelType("565-"), Default);
}

TEST(PixelTypeText, TrailingDashTurnsDitheringOffAndUnknownNamesAreLogged)
{
    struct Case {
        const char* text;
        int code;
        bool dither;
        bool logged;
    };
    // The dash and the name are judged apart: "Gray-" is unknown and logged, yet it still turns
    // dithering off. An empty text is a plain default and is not logged.
    const Case cases[] = {{"", Default, true, false},        {"565", P565, true, false},
                          {"4444-", P4444, false, false},    {"default-", Default, false, false},
                          {"5650", Default, true, true},     {"Gray-", Default, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new capture for each case, so that a message from an earlier one is not counted again.
        LogCapture log;
        // Starts true, which shows that a text without a dash leaves the caller's setting alone.
        bool dither = true;
        EXPECT_EQ(Render::ReadPixelTypeText(c.text, dither, "Font big"), c.code);
        EXPECT_EQ(dither, c.dither);
        const std::string expected = "Font big: unknown pixelType";
        // Compares in both directions: a missing message fails the test, and so does one that was
        // not expected.
        EXPECT_EQ(log.Text().find(expected) != std::string::npos, c.logged);
    }
}

}  // namespace
