#pragma once

#include "render/gl/GlTypes.h"

#include <cstdint>

// Pixel conversions of the device layer: surface formats to and from packed
// 32-bit blue-green-red-alpha rows, block decompression, and the resampling
// that surface copies between different sizes need. Rows are in memory order.
namespace Render::Gl {

// Converts width x height pixels of an uncompressed or block-compressed
// format (rows srcPitch bytes apart) into packed BGRA rows of width x 4 bytes.
void ConvertToBgra(Format format, const std::uint8_t* src, int srcPitch, int width, int height, std::uint8_t* dst);

// Converts packed BGRA rows into an uncompressed format (rows dstPitch bytes
// apart). Block formats are not written here (the GL driver compresses).
void ConvertFromBgra(Format format, const std::uint8_t* src, int width, int height, std::uint8_t* dst, int dstPitch);

// Decodes one 4x4 block of DXT1, DXT3 or DXT5 data into 16 BGRA pixels,
// row by row.
void DecodeBlock(Format format, const std::uint8_t* block, std::uint8_t out[64]);

// Bilinear resampling of packed BGRA pictures (pixel centres aligned).
void ResampleBgra(const std::uint8_t* src, int srcWidth, int srcHeight, std::uint8_t* dst, int dstWidth, int dstHeight);

}  // namespace Render::Gl
