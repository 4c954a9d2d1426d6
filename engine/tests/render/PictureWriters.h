#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writers of small picture files for the decoder tests. Pixels are given top
// row first, as the files store them.
namespace PictureWriters {

// colourType and depth as libpng names them (PNG_COLOR_TYPE_RGB, 8, ...);
// palette pictures take their palette as red, green, blue triples and an
// optional transparency entry per palette index.
void WritePng(const std::string& path, int width, int height, int colourType, int depth,
              const std::vector<uint8_t>& pixels, const std::vector<uint8_t>& palette = {},
              const std::vector<uint8_t>& transparency = {});

// components 1 (grey), 3 (red, green, blue) or 4 (CMYK); quality 100.
void WriteJpeg(const std::string& path, int width, int height, int components, const std::vector<uint8_t>& pixels);

// The 128-byte DDS header with the fields the reader uses, then the payload.
void WriteDds(const std::string& path, uint32_t width, uint32_t height, uint32_t linearSize, uint32_t mipCount,
              const char fourCharacterCode[4], uint32_t alphaMask, const std::vector<uint8_t>& payload);

}  // namespace PictureWriters
