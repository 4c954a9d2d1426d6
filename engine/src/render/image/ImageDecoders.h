#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Render {

// What a decoder found out about a picture.
struct DecodedPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytesPerPixel = 0;
    int pixelType = 0;
    bool hasAlpha = false;
    uint32_t compressedSize = 0;  // DDS only
    uint32_t compressedFormat = 0;
    uint32_t mipCount = 0;
};

// Where a decoder writes: rows packed bottom row first, colour bytes blue,
// green, red. A null buffer asks for the header only (size and alpha).
struct PixelTarget {
    uint8_t* buffer = nullptr;
    std::size_t capacity = 0;
};

// Logs the title and text the first time they are met (a picture read
// again, for its pixels after its size or by every bind, is told once).
void ReportPictureFault(const std::string& title, const std::string& text);

// The decoders log every failure with the path (once) and then return false; a
// picture whose pixels would not fit the target is refused before any pixel
// is written.
bool DecodePng(const std::string& path, const PixelTarget& target, DecodedPicture& out);
bool DecodeJpeg(const std::string& path, const PixelTarget& target, DecodedPicture& out);
// A missing DDS file is silent.
bool ReadDds(const std::string& path, const PixelTarget& target, DecodedPicture& out);

// Logs "Image file <path> too large" and answers true when bytes exceed the capacity.
bool RefuseOversized(const std::string& path, uint64_t bytes, std::size_t capacity);
// The same when a side is longer than kMaxPictureSide.
bool RefuseOversizedSides(const std::string& path, uint64_t width, uint64_t height);

}  // namespace Render
