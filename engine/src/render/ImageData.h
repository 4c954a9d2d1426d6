#pragma once

#include <cstdint>
#include <vector>

namespace Render {

// Size of the engine-wide shared pixel buffer (16 MiB and 256 bytes).
constexpr std::uint32_t kSharedPixelBufferSize = 16777472;

// The shared pixel buffer every picture is decoded into, bottom row first,
// and from which the device uploads. Made on first use; lives for the run.
std::uint8_t* SharedPixelBuffer();

// The four-character code of a block-compressed picture ("DXT1", ...) as the
// little-endian 32-bit value a DDS header stores.
constexpr std::uint32_t FourCC(char a, char b, char c, char d)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24;
}

// A decoded picture's description: what the render device reads to upload
// it. The image loader fills it and adds the alpha map and path.
class ImageData {
public:
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bytesPerPixel = 0;     // 1 to 4; 0 for block-compressed data
    std::uint32_t compressedSize = 0;    // bytes of block-compressed data
    std::uint32_t compressedFormat = 0;  // FourCC("DXT1"), ...; 0 when not compressed
    std::uint32_t mipCount = 0;
    int pixelType = 0;
    bool hasAlpha = false;
    std::vector<std::uint8_t> pixels;  // private copy of the pixels; empty when none

    // Bytes of the picture in the shared buffer.
    std::uint32_t ByteCount() const;
    // The private copy becomes a copy of the shared buffer.
    void CopyFromBuffer();
    // The private copy goes back into the shared buffer.
    void CopyToBuffer() const;
    void FreePixels();
};

}  // namespace Render
