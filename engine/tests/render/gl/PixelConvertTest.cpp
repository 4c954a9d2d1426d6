/*
 * Checks the pixel conversions on small arrays in memory, without a window or a device. Compressed
 * blocks are decoded and compared pixel by pixel, single pixels go to BGRA and back, and a row is
 * resampled. Expected colours are written as 0xAARRGGBB, which is how the bytes blue, green, red,
 * alpha read as a little-endian integer.
 */
#include "render/gl/PixelConvert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Render::Gl;

namespace {

// Pixel i of a decoded block as 0xAARRGGBB.
std::uint32_t At(const std::uint8_t pixels[64], int i)
{
    // i runs from 0 to 15, row by row. memcpy reads the four bytes without asking for an aligned
    // address.
    std::uint32_t value;
    std::memcpy(&value, pixels + 4 * i, 4);
    return value;
}

TEST(BlockDecoding, Dxt1HasFourColoursOrThreeAndTransparentBlack)
{
    std::uint8_t out[64];
    // The end colours are 0xF800 and 0x001F; the first is larger, which selects four colours. 0xE4
    // is 11 10 01 00 in bits, read from the low end. Index 2 is two thirds red and one third blue:
    // 170 and 85, or AA and 55.
    const std::uint8_t four[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0};  // red, blue; indices 0 1 2 3
    DecodeBlock(Format::Dxt1, four, out);
    EXPECT_EQ(At(out, 0), 0xFFFF0000u);
    EXPECT_EQ(At(out, 1), 0xFF0000FFu);
    EXPECT_EQ(At(out, 2), 0xFFAA0055u);
    EXPECT_EQ(At(out, 3), 0xFF5500AAu);
    // With the smaller end colour first, index 2 is the plain average, 255 / 2 = 127 or 7F, and
    // index 3 is transparent.
    const std::uint8_t three[8] = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0};  // blue < red
    DecodeBlock(Format::Dxt1, three, out);
    EXPECT_EQ(At(out, 2), 0xFF7F007Fu);
    EXPECT_EQ(At(out, 3), 0x00000000u);
}

TEST(BlockDecoding, Dxt3CarriesFourBitsOfAlphaPerPixel)
{
    // The low half of a byte belongs to the earlier pixel: 0xF0 gives pixel 0 alpha 0 and pixel 1
    // alpha 15, widened to 255.
    std::uint8_t block[16] = {0xF0, 0x00, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    std::uint8_t out[64];
    DecodeBlock(Format::Dxt3, block, out);
    EXPECT_EQ(At(out, 0), 0x00FFFFFFu);
    EXPECT_EQ(At(out, 1), 0xFFFFFFFFu);
}

TEST(BlockDecoding, Dxt5InterpolatesAlphaInEightOrSixSteps)
{
    // Indices take three bits from the low end, so 0x88 holds 0, 1 and 2. Index 2 is (6 * 255 + 0)
    // / 7 = 218.6, rounded to 219.
    std::uint8_t block[16] = {255, 0, 0x88, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    std::uint8_t out[64];
    DecodeBlock(Format::Dxt5, block, out);
    EXPECT_EQ(out[3], 255);
    EXPECT_EQ(out[7], 0);
    EXPECT_EQ(out[11], 219);
    // With the smaller alpha first, indices 6 and 7 mean exactly 0 and 255.
    std::uint8_t six[16] = {0, 255, 0xBE, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};  // indices 6, 7
    DecodeBlock(Format::Dxt5, six, out);
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(out[7], 255);
}

struct FormatCase {
    Format format;
    // One pixel as it lies in memory, low byte first; its size also serves as the row pitch.
    std::vector<std::uint8_t> bytes;
    std::uint32_t bgra;
};

TEST(PixelConversion, FormatsReadAsTheirColoursAndWriteBackTheSameBytes)
{
    const FormatCase cases[] = {
        {Format::R5G6B5, {0x00, 0xF8}, 0xFFFF0000},    {Format::A1R5G5B5, {0x1F, 0x80}, 0xFF0000FF},
        {Format::A4R4G4B4, {0x21, 0x43}, 0x44332211},  {Format::L8, {0x80}, 0xFF808080},
        {Format::A8, {0x40}, 0x40000000},              {Format::A8L8, {0x20, 0x90}, 0x90202020},
        {Format::X8R8G8B8, {1, 2, 3, 0}, 0xFF030201},  {Format::A8R8G8B8, {1, 2, 3, 4}, 0x04030201},
    };
    for (const FormatCase& c : cases) {
        std::uint8_t bgra[4];
        ConvertToBgra(c.format, c.bytes.data(), static_cast<int>(c.bytes.size()), 1, 1, bgra);
        std::uint32_t value;
        std::memcpy(&value, bgra, 4);
        EXPECT_EQ(value, c.bgra) << FormatName(c.format);
        if (c.format == Format::X8R8G8B8)
            continue;  // its fourth byte is not kept
        std::vector<std::uint8_t> back(c.bytes.size());
        ConvertFromBgra(c.format, bgra, 1, 1, back.data(), static_cast<int>(back.size()));
        EXPECT_EQ(back, c.bytes) << FormatName(c.format);
    }
}

TEST(PixelConversion, ResamplingAlignsPixelCentres)
{
    // Target centres fall at -0.25, 0.25, 0.75 and 1.25 in the source. The outer two clamp to the
    // ends; the inner two give 63.75 and 191.25, rounded to 64 and 191.
    const std::uint8_t two[8] = {0, 0, 0, 0, 255, 255, 255, 255};
    std::uint8_t four[16];
    ResampleBgra(two, 2, 1, four, 4, 1);
    EXPECT_EQ(four[0], 0);
    EXPECT_EQ(four[4], 64);
    EXPECT_EQ(four[8], 191);
    EXPECT_EQ(four[12], 255);
}

TEST(PixelConversion, AnIncompleteBlockOnlyFillsThePixelsThereAre)
{
    const std::uint8_t block[8] = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    // Sixteen bytes for the 2 x 2 pixels and four more as a guard.
    std::vector<std::uint8_t> out(2 * 2 * 4 + 4, 0xAB);
    ConvertToBgra(Format::Dxt1, block, 8, 2, 2, out.data());
    EXPECT_EQ(out[2], 255);
    EXPECT_EQ(out[16], 0xAB);  // nothing written past 2 x 2
}

}  // namespace
