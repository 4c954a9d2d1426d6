/*
 * Keeps the one shared pixel buffer and copies a picture's bytes between it and the picture's own
 * vector. ByteCount bounds both copies, so the description fields must be filled before either is
 * called.
 */
#include "render/ImageData.h"

#include <algorithm>
#include <memory>

namespace Render {

std::uint8_t* SharedPixelBuffer()
{
    static const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[kSharedPixelBufferSize]());
    return buffer.get();
}

std::uint32_t ImageData::ByteCount() const
{
    // Multiplied in 64 bits: 65536 x 65536 x 4 would wrap to 0 in 32. The result is then capped at
    // the buffer's size.
    const std::uint64_t bytes =
        compressedFormat ? compressedSize : static_cast<std::uint64_t>(width) * height * bytesPerPixel;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, kSharedPixelBufferSize));
}

void ImageData::CopyFromBuffer()
{
    const std::uint8_t* buffer = SharedPixelBuffer();
    pixels.assign(buffer, buffer + ByteCount());
}

void ImageData::CopyToBuffer() const
{
    // The smaller of both sizes is taken, since the description may have changed after the pixels
    // were copied.
    std::copy(pixels.begin(), pixels.begin() + std::min<std::size_t>(pixels.size(), ByteCount()), SharedPixelBuffer());
}

void ImageData::FreePixels()
{
    // Clearing alone keeps the capacity; shrink_to_fit asks for the memory back.
    pixels.clear();
    pixels.shrink_to_fit();
}

}  // namespace Render
