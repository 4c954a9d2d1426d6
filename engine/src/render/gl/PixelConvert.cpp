/*
 * Translates pixels between storage formats and packed BGRA, and scales BGRA pictures.
 * ConvertToBgra sends block formats through DecodeBlock, which fills a 4x4 scratch tile, and other
 * formats through a per-pixel switch; ConvertFromBgra is the way back for uncompressed formats.
 * The functions keep no state and check no sizes, so the caller must supply buffers that fit the
 * dimensions and pitches it passes.
 */
#include "render/gl/PixelConvert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Render::Gl {

namespace {

// Builds the word from single bytes, low byte first, so the source needs no alignment and the
// host's byte order does not matter.
std::uint16_t Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void Write16(std::uint8_t* p, std::uint32_t value)
{
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

// Widens an n-bit channel to 8 bits, rounding (31 -> 255).
std::uint8_t Widen(std::uint32_t value, int bits)
{
    const std::uint32_t max = (1u << bits) - 1;
    // The mask lets callers pass a shifted word with higher fields still in it. Adding max / 2
    // rounds to nearest: the 5-bit value 16 gives (4080 + 15) / 31 = 132.
    return static_cast<std::uint8_t>(((value & max) * 255 + max / 2) / max);
}

// Inverse of Widen, also rounding: 132 at 5 bits gives (4092 + 127) / 255 = 16 again. The result
// never exceeds max, so callers can OR the shifted fields together without overlap.
std::uint32_t Narrow(std::uint8_t value, int bits)
{
    const std::uint32_t max = (1u << bits) - 1;
    return (value * max + 127) / 255;
}

void Decode565(std::uint16_t c, std::uint8_t bgra[4])
{
    bgra[0] = Widen(c, 5);
    bgra[1] = Widen(c >> 5, 6);
    bgra[2] = Widen(c >> 11, 5);
    bgra[3] = 255;
}

void ConvertPixelToBgra(Format format, const std::uint8_t* s, std::uint8_t* d)
{
    switch (format) {
    case Format::A8R8G8B8:
        std::memcpy(d, s, 4);
        break;
    case Format::X8R8G8B8:
        std::memcpy(d, s, 3);
        d[3] = 255;
        break;
    case Format::R5G6B5:
        Decode565(Read16(s), d);
        break;
    case Format::A1R5G5B5: {
        std::uint16_t c = Read16(s);
        d[0] = Widen(c, 5);
        d[1] = Widen(c >> 5, 5);
        d[2] = Widen(c >> 10, 5);
        d[3] = (c & 0x8000) ? 255 : 0;
        break;
    }
    case Format::A4R4G4B4: {
        std::uint16_t c = Read16(s);
        d[0] = Widen(c, 4);
        d[1] = Widen(c >> 4, 4);
        d[2] = Widen(c >> 8, 4);
        d[3] = Widen(c >> 12, 4);
        break;
    }
    case Format::A8:
        d[0] = d[1] = d[2] = 0;
        d[3] = s[0];
        break;
    case Format::L8:
        d[0] = d[1] = d[2] = s[0];
        d[3] = 255;
        break;
    case Format::A8L8:
        d[0] = d[1] = d[2] = s[0];
        d[3] = s[1];
        break;
    // Formats without a per-pixel reading, such as D16, give transparent black rather than leaving
    // the output unset.
    default:
        std::memset(d, 0, 4);
        break;
    }
}

void ConvertPixelFromBgra(Format format, const std::uint8_t* s, std::uint8_t* d)
{
    switch (format) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
        // For X8R8G8B8 the source alpha lands in the unused byte, which ConvertPixelToBgra
        // replaces with 255 on the way back.
        std::memcpy(d, s, 4);
        break;
    case Format::R5G6B5:
        Write16(d, Narrow(s[0], 5) | Narrow(s[1], 6) << 5 | Narrow(s[2], 5) << 11);
        break;
    case Format::A1R5G5B5:
        // One bit of alpha remains, so 128 and above becomes opaque and anything lower fully
        // transparent.
        Write16(d, Narrow(s[0], 5) | Narrow(s[1], 5) << 5 | Narrow(s[2], 5) << 10 | (s[3] >= 128 ? 0x8000u : 0u));
        break;
    case Format::A4R4G4B4:
        Write16(d, Narrow(s[0], 4) | Narrow(s[1], 4) << 4 | Narrow(s[2], 4) << 8 | Narrow(s[3], 4) << 12);
        break;
    case Format::A8:
        d[0] = s[3];
        break;
    case Format::L8:
        // Takes the blue byte as the luminance; ConvertPixelToBgra writes the same value to all
        // three colour channels, so L8 data survives a round trip.
        d[0] = s[0];
        break;
    case Format::A8L8:
        d[0] = s[0];
        d[1] = s[3];
        break;
    default:
        break;
    }
}

// Writes all four bytes of each pixel, alpha included, so a separate alpha decoder has to run
// after it.
void DecodeColorBlock(const std::uint8_t* block, bool allowTransparent, std::uint8_t out[64])
{
    const std::uint16_t c0 = Read16(block);
    const std::uint16_t c1 = Read16(block + 2);
    std::uint8_t palette[4][4];
    Decode565(c0, palette[0]);
    Decode565(c1, palette[1]);
    // The order of the two stored endpoints selects the palette. Only Dxt1 allows the transparent
    // mode, used when c0 <= c1: index 2 is then the midpoint and index 3 transparent black. The
    // comparison is on the raw 16-bit words, not on the widened colours.
    const bool fourColours = !allowTransparent || c0 > c1;
    for (int channel = 0; channel < 3; ++channel) {
        const int a = palette[0][channel], b = palette[1][channel];
        if (fourColours) {
            // Entries at one third and two thirds, rounded: endpoints 255 and 0 give 170 and 85.
            palette[2][channel] = static_cast<std::uint8_t>((2 * a + b + 1) / 3);
            palette[3][channel] = static_cast<std::uint8_t>((a + 2 * b + 1) / 3);
        } else {
            palette[2][channel] = static_cast<std::uint8_t>((a + b) / 2);
            palette[3][channel] = 0;
        }
    }
    palette[2][3] = 255;
    palette[3][3] = fourColours ? 255 : 0;
    for (int pixel = 0; pixel < 16; ++pixel) {
        // Each index byte covers one row, with the leftmost pixel in the lowest two bits: pixel 6
        // reads byte 5 shifted right by 4.
        const int index = (block[4 + pixel / 4] >> (2 * (pixel % 4))) & 3;
        std::memcpy(out + 4 * pixel, palette[index], 4);
    }
}

void DecodeExplicitAlpha(const std::uint8_t* block, std::uint8_t out[64])
{
    for (int pixel = 0; pixel < 16; ++pixel) {
        const int nibble = (block[pixel / 2] >> (4 * (pixel % 2))) & 0xF;
        // Multiplying by 17 spreads 0..15 exactly over 0..255.
        out[4 * pixel + 3] = static_cast<std::uint8_t>(nibble * 17);
    }
}

void DecodeInterpolatedAlpha(const std::uint8_t* block, std::uint8_t out[64])
{
    const int a0 = block[0], a1 = block[1];
    int palette[8] = {a0, a1};
    // Endpoint order picks the mode here too. With a0 > a1 there are six steps in between: 255 and
    // 0 give (6 * 255 + 3) / 7 = 219 at index 2. Otherwise there are four steps, and the last two
    // entries are fixed at 0 and 255.
    if (a0 > a1) {
        for (int i = 1; i < 7; ++i)
            palette[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
    } else {
        for (int i = 1; i < 5; ++i)
            palette[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
    // The 3-bit indices cross byte borders (pixel 2 uses bits 6 to 8), so the six bytes are first
    // joined into one 48-bit value, low byte first.
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
    for (int pixel = 0; pixel < 16; ++pixel)
        out[4 * pixel + 3] = static_cast<std::uint8_t>(palette[(bits >> (3 * pixel)) & 7]);
}

}  // namespace

void DecodeBlock(Format format, const std::uint8_t* block, std::uint8_t out[64])
{
    switch (format) {
    case Format::Dxt1:
        DecodeColorBlock(block, true, out);
        break;
    case Format::Dxt3:
        // The colour half follows the 8 alpha bytes and must be decoded first, since it sets every
        // alpha to 255 before the real values overwrite it.
        DecodeColorBlock(block + 8, false, out);
        DecodeExplicitAlpha(block, out);
        break;
    case Format::Dxt5:
        DecodeColorBlock(block + 8, false, out);
        DecodeInterpolatedAlpha(block, out);
        break;
    default:
        std::memset(out, 0, 64);
        break;
    }
}

void ConvertToBgra(Format format, const std::uint8_t* src, int srcPitch, int width, int height, std::uint8_t* dst)
{
    if (IsBlockCompressed(format)) {
        const int blockBytes = BlockBytes(format);
        std::uint8_t pixels[64];
        for (int by = 0; by < (height + 3) / 4; ++by) {
            for (int bx = 0; bx < (width + 3) / 4; ++bx) {
                DecodeBlock(format, src + by * srcPitch + bx * blockBytes, pixels);
                // Blocks on the right and bottom edges may reach past the picture, so rows and
                // columns are cut to fit: at width 6 the second block supplies only 2 columns.
                for (int row = 0; row < 4 && by * 4 + row < height; ++row) {
                    const int columns = std::min(4, width - bx * 4);
                    std::memcpy(dst + ((by * 4 + row) * width + bx * 4) * 4, pixels + row * 16, columns * 4);
                }
            }
        }
        return;
    }
    const int bytes = BytesPerPixel(format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ConvertPixelToBgra(format, src + y * srcPitch + x * bytes, dst + (y * width + x) * 4);
}

void ConvertFromBgra(Format format, const std::uint8_t* src, int width, int height, std::uint8_t* dst, int dstPitch)
{
    const int bytes = BytesPerPixel(format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ConvertPixelFromBgra(format, src + (y * width + x) * 4, dst + y * dstPitch + x * bytes);
}

void ResampleBgra(const std::uint8_t* src, int srcWidth, int srcHeight, std::uint8_t* dst, int dstWidth, int dstHeight)
{
    if (srcWidth == dstWidth && srcHeight == dstHeight) {
        std::memcpy(dst, src, static_cast<std::size_t>(srcWidth) * srcHeight * 4);
        return;
    }
    const float scaleX = static_cast<float>(srcWidth) / dstWidth;
    const float scaleY = static_cast<float>(srcHeight) / dstHeight;
    for (int y = 0; y < dstHeight; ++y) {
        // Maps the destination pixel centre into source coordinates: shrinking 4 rows to 2 puts
        // row 0 at 0.5 * 2 - 0.5 = 0.5, halfway between source rows 0 and 1. The clamp repeats the
        // border when enlarging, where the first centre falls below 0. The source must be at least
        // 1x1, or the upper bound would be below the lower one.
        const float fy = std::clamp((y + 0.5f) * scaleY - 0.5f, 0.0f, static_cast<float>(srcHeight - 1));
        const int y0 = static_cast<int>(fy);
        const int y1 = std::min(y0 + 1, srcHeight - 1);
        const float ty = fy - y0;
        for (int x = 0; x < dstWidth; ++x) {
            const float fx = std::clamp((x + 0.5f) * scaleX - 0.5f, 0.0f, static_cast<float>(srcWidth - 1));
            const int x0 = static_cast<int>(fx);
            const int x1 = std::min(x0 + 1, srcWidth - 1);
            const float tx = fx - x0;
            for (int c = 0; c < 4; ++c) {
                auto at = [&](int px, int py) { return static_cast<float>(src[(py * srcWidth + px) * 4 + c]); };
                const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * tx;
                const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * tx;
                // Blending stays between the four samples, so the rounded value fits a byte.
                dst[(y * dstWidth + x) * 4 + c] = static_cast<std::uint8_t>(std::lround(top + (bottom - top) * ty));
            }
        }
    }
}

}  // namespace Render::Gl
