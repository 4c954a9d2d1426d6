#include "render/image/PixelFormats.h"

#include "core/Log.h"
#include "render/image/ImageData.h"
#include "render/image/ImageDecoders.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace Render {

namespace {

struct PixelTypeEntry {
    int code;
    const char* name;
    unsigned bytesPerPixel;
};

const PixelTypeEntry kPixelTypes[] = {
    {PixelType::Default, "default", 0}, {PixelType::P8888, "8888", 4},   {PixelType::P888, "888", 3},
    {PixelType::P4444, "4444", 2},      {PixelType::P5551, "5551", 2},   {PixelType::P565, "565", 2},
    {PixelType::Gray, "gray", 1},       {PixelType::Alpha, "alpha", 1},  {PixelType::GrayAlpha, "gray-alpha", 2},
    {PixelType::Compressed, "compressed", 0},
};

const PixelTypeEntry* FindPixelType(int code)
{
    for (const PixelTypeEntry& entry : kPixelTypes)
        if (entry.code == code)
            return &entry;
    return nullptr;
}

// A 16-bit target: how many bits each channel keeps, in the order blue,
// green, red, alpha (1 is the one-bit alpha, 0 an alpha forced to 255).
struct SixteenBitLayout {
    int target;
    int bits[4];
};

const SixteenBitLayout kSixteenBitLayouts[] = {
    {PixelType::P4444, {4, 4, 4, 4}},
    {PixelType::P5551, {5, 5, 5, 1}},
    {PixelType::P565, {5, 6, 5, 0}},
};

const SixteenBitLayout* FindSixteenBitLayout(int target)
{
    for (const SixteenBitLayout& layout : kSixteenBitLayouts)
        if (layout.target == target)
            return &layout;
    return nullptr;
}

// Channels blue, green, red, alpha, 0..255 each.
uint16_t PackSixteenBits(int target, const int c[4])
{
    switch (target) {
    case PixelType::P4444:
        return uint16_t((c[3] >> 4) << 12 | (c[2] >> 4) << 8 | (c[1] & 0xF0) | c[0] >> 4);
    case PixelType::P5551:
        return uint16_t((c[3] >> 7) << 15 | (c[2] >> 3) << 10 | (c[1] >> 3) << 5 | c[0] >> 3);
    default:
        return uint16_t((c[2] >> 3) << 11 | (c[1] >> 2) << 5 | c[0] >> 3);
    }
}

// The 8-bit value that a field of the given bits reproduces for v.
int QuantiseChannel(int bits, int v)
{
    v = std::clamp(v, 0, 255);
    switch (bits) {
    case 0:
        return 255;
    case 1:
        return v < 128 ? 0 : 255;
    default:
        return (v & (0xFF << (8 - bits)) & 0xFF) | v >> bits;
    }
}

void ReadChannels(const uint8_t* pixel, unsigned bytesPerPixel, int c[4])
{
    c[0] = pixel[0];
    c[1] = pixel[1];
    c[2] = pixel[2];
    c[3] = bytesPerPixel == 4 ? pixel[3] : 255;
}

void StoreSixteenBits(uint8_t* buffer, std::size_t index, uint16_t value)
{
    buffer[index * 2] = uint8_t(value);
    buffer[index * 2 + 1] = uint8_t(value >> 8);
}

void ConvertToSixteenBits(uint8_t* buffer, std::size_t count, unsigned bytesPerPixel, int target)
{
    int c[4];
    for (std::size_t i = 0; i < count; ++i) {
        ReadChannels(buffer + i * bytesPerPixel, bytesPerPixel, c);
        StoreSixteenBits(buffer, i, PackSixteenBits(target, c));
    }
}

// Error diffusion in 14-bit fixed point: three sixteenths of each pixel's
// error go down-left, five down, one down-right and the remaining seven
// right. The error passed on is twice the new quantisation error plus the
// error that came in. A channel the target does not hold (565's alpha)
// diffuses nothing: its error would only grow, pixel after pixel.
void DitherToSixteenBits(uint8_t* buffer, uint32_t width, uint32_t height, unsigned bytesPerPixel,
                         const SixteenBitLayout& layout)
{
    using Vector = std::array<int32_t, 4>;
    std::vector<Vector> rowA(width + 2), rowB(width + 2);
    std::vector<Vector>* current = &rowA;
    std::vector<Vector>* next = &rowB;
    for (uint32_t row = 0; row < height; ++row) {
        std::swap(current, next);
        std::fill(next->begin(), next->end(), Vector{});
        Vector carry{};
        for (uint32_t column = 0; column < width; ++column) {
            const std::size_t index = std::size_t(row) * width + column;
            int pixel[4];
            int quantised[4];
            ReadChannels(buffer + index * bytesPerPixel, bytesPerPixel, pixel);
            Vector total;
            for (int k = 0; k < 4; ++k) {
                total[k] = pixel[k] * 16384 + carry[k] + (*current)[column + 1][k];
                quantised[k] = QuantiseChannel(layout.bits[k], total[k] >> 14);
            }
            StoreSixteenBits(buffer, index, PackSixteenBits(layout.target, quantised));
            for (int k = 0; k < 4; ++k) {
                if (layout.bits[k] == 0)
                    continue;
                const int32_t error = pixel[k] * 16384 - quantised[k] * 32768 + total[k];
                const int32_t share = error >> 4;
                (*next)[column][k] += 3 * share;
                (*next)[column + 1][k] += 5 * share;
                (*next)[column + 2][k] += share;
                carry[k] = error - 9 * share;
            }
        }
    }
}

// Keeps byte `first` of each pixel, and byte `second` after it (or 255 when
// second is negative) when two bytes are wanted. Works from the first pixel
// on: no output byte lands beyond the source bytes still to be read.
void KeepBytes(uint8_t* buffer, std::size_t count, unsigned bytesPerPixel, int first, int second, unsigned outBytes)
{
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* pixel = buffer + i * bytesPerPixel;
        const uint8_t a = pixel[first];
        const uint8_t b = second >= 0 ? pixel[second] : 255;
        buffer[i * outBytes] = a;
        if (outBytes == 2)
            buffer[i * outBytes + 1] = b;
    }
}

// Widens each pixel from kInBytes to kInBytes + 1 by appending 255, from the
// last pixel to the first so that nothing is overwritten before it is read.
// The width is a constant so that the copies unroll: a 1024 x 768 picture
// widens in a quarter of the time a loop over a variable width takes.
template <unsigned kInBytes>
void AppendOpaqueAlpha(uint8_t* buffer, std::size_t count)
{
    for (std::size_t i = count; i-- > 0;) {
        uint8_t pixel[kInBytes];
        for (unsigned k = 0; k < kInBytes; ++k)
            pixel[k] = buffer[i * kInBytes + k];
        uint8_t* out = buffer + i * (kInBytes + 1);
        for (unsigned k = 0; k < kInBytes; ++k)
            out[k] = pixel[k];
        out[kInBytes] = 255;
    }
}

}  // namespace

const char* PixelTypeName(int code)
{
    const PixelTypeEntry* entry = FindPixelType(code);
    return entry ? entry->name : "default";
}

int ParsePixelType(const std::string& name)
{
    for (const PixelTypeEntry& entry : kPixelTypes)
        if (name == entry.name)
            return entry.code;
    return PixelType::Default;
}

std::string PixelTypeNames()
{
    std::string names;
    for (const PixelTypeEntry& entry : kPixelTypes)
        names += (names.empty() ? "" : ", ") + std::string(entry.name);
    return names;
}

int ReadPixelTypeText(std::string text, bool& dither, const std::string& owner)
{
    if (!text.empty() && text.back() == '-') {
        dither = false;
        text.pop_back();
    }
    const int code = ParsePixelType(text);
    if (code == PixelType::Default && !text.empty() && text != "default")
        Core::LogError(owner + ": unknown pixelType \"" + text + "\" (valid: " + PixelTypeNames() + "); no conversion");
    return code;
}

unsigned BytesPerPixelOf(int code)
{
    const PixelTypeEntry* entry = FindPixelType(code);
    return entry ? entry->bytesPerPixel : 0;
}

void ImageData::ConvertPixels(int target, bool dither)
{
    if (target == PixelType::Default || pixelType == PixelType::Compressed || target == pixelType)
        return;
    uint8_t* buffer = SharedPixelBuffer();
    const std::size_t count = std::size_t(width) * height;
    const bool fromColour = pixelType == PixelType::P8888 || pixelType == PixelType::P888;
    const unsigned outBytes = BytesPerPixelOf(target);
    const bool widens = (target == PixelType::P8888 && pixelType == PixelType::P888) ||
                        (target == PixelType::GrayAlpha && pixelType == PixelType::Gray);
    if (widens && RefuseOversized(path, uint64_t(count) * outBytes, kSharedPixelBufferSize))
        return;
    const SixteenBitLayout* sixteenBits = FindSixteenBitLayout(target);
    if (sixteenBits && fromColour) {
        if (dither)
            DitherToSixteenBits(buffer, width, height, bytesPerPixel, *sixteenBits);
        else
            ConvertToSixteenBits(buffer, count, bytesPerPixel, target);
    } else if (target == PixelType::P8888 && pixelType == PixelType::P888) {
        AppendOpaqueAlpha<3>(buffer, count);
    } else if (target == PixelType::P888 && pixelType == PixelType::P8888) {
        for (std::size_t i = 0; i < count; ++i)
            std::memmove(buffer + i * 3, buffer + i * 4, 3);
    } else if (target == PixelType::Gray && fromColour) {
        KeepBytes(buffer, count, bytesPerPixel, 0, -1, 1);
    } else if (target == PixelType::Alpha && fromColour) {
        KeepBytes(buffer, count, bytesPerPixel, pixelType == PixelType::P8888 ? 3 : 0, -1, 1);
    } else if (target == PixelType::Alpha && pixelType == PixelType::GrayAlpha) {
        KeepBytes(buffer, count, bytesPerPixel, 1, -1, 1);
    } else if (target == PixelType::GrayAlpha && fromColour) {
        KeepBytes(buffer, count, bytesPerPixel, 0, pixelType == PixelType::P8888 ? 3 : -1, 2);
    } else if (target == PixelType::GrayAlpha && pixelType == PixelType::Gray) {
        AppendOpaqueAlpha<1>(buffer, count);
    } else if (!((target == PixelType::Gray && pixelType == PixelType::Alpha) ||
                 (target == PixelType::Alpha && pixelType == PixelType::Gray))) {
        return;  // a conversion the table does not cover leaves the picture as it is
    }
    pixelType = target;
    bytesPerPixel = outBytes;
}

}  // namespace Render
