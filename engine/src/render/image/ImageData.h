#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Render {

// Pictures are decoded into one engine-wide shared pixel buffer of this many
// bytes, rows packed bottom row first; the texture converts and pads them
// there and the device's upload copies them from there. A picture that would
// not fit is refused.
constexpr uint32_t kSharedPixelBufferSize = 16777472;  // 16 MiB plus 256 bytes

// The longest side a picture may have: as wide as the widest texture devices
// take. Longer pictures are refused, even when they would fit the buffer.
constexpr uint32_t kMaxPictureSide = 16384;

// trunc(side x factor) as the side of a picture or map made from it, clamped
// to 0..kMaxPictureSide (not-a-number gives 0): absurd scales and sizes in
// data make no absurd sizes or allocations.
uint32_t ScalePictureSide(float side, float factor);

// The shared pixel buffer; it lives for the whole run. A second buffer of the
// same size, private to the loader, joins JPEG colour and alpha pictures.
//
// Threads: the buffers have no lock. Decoding a picture and uploading it run
// on the thread that loads, one picture after the other: the main thread, or
// the start-up thread of a background start (Application::Start(true)) while
// it runs the start scripts, during which the main loop must not load or
// upload pictures.
uint8_t* SharedPixelBuffer();

// Gives the memory of the shared pixel buffer and of the JPEG join buffer
// back to the system while they stay mapped: the next picture decoded
// faults fresh zeroed pages in. Called once a group of pictures is
// uploaded, so that the last picture's pixels are not kept resident for
// the screen's lifetime. The same thread rule as for SharedPixelBuffer.
void ReturnPictureBufferPages();

// The four-character code of a block-compressed picture ("DXT1", ...) as the
// little-endian 32-bit value a DDS header stores.
constexpr uint32_t FourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

// Kinds returned by FindImageFile.
enum ImageFileKind : int { ImageFileNone = 0, ImageFilePng = 1, ImageFileJpeg = 2, ImageFileDds = 4 };

// Applies the naming rule to path (its own extension does not matter): the
// first existing of base.dds, base_pb.jpg (alpha base_pa.jpg), base_b.jpg,
// base.jpg, base_tb.jpg (alpha base_ta.jpg), base.png. Rewrites path to the
// file found (to base when none is), sets alphaPath to the alpha JPEG of a
// pair or clears it, and returns the kind.
int FindImageFile(std::string& path, std::string& alphaPath);

// A picture's description, with an optional private copy of its pixels and
// its one-bit hit-test map. The pixels themselves live in the shared pixel
// buffer until the next decode.
class ImageData {
public:
    ImageData() = default;
    explicit ImageData(const std::string& path);

    // Decodes the picture into the shared pixel buffer and fills the
    // description. A picture that is missing, damaged or too large for the
    // buffer is logged and leaves the description as it was (false).
    bool Load(const std::string& path);
    // Size and alpha presence without decoding, through the texture
    // information list (which learns the picture when it did not know it).
    bool ReadInfo(const std::string& path);

    // Hit-test map of trunc(width x prescaleX) by trunc(height x prescaleY)
    // bits from the alpha bytes in the shared pixel buffer: set where alpha
    // >= limit. Only 4-byte pictures with alpha get a map.
    void BuildAlphaMap(int limit, unsigned width, unsigned height, float prescaleX, float prescaleY);
    // The same map read from an ".alphamap" file (used only without prescale).
    void LoadAlphaMap(const std::string& path, unsigned width, unsigned height, float prescaleX, float prescaleY);
    // False without a map; true where the map bit is clear and outside the map.
    bool IsTransparentAt(int x, int y) const;

    // Pads the picture in the shared pixel buffer to power-of-two sizes with
    // zero bytes to the right and above (nothing for block-compressed data).
    void PadToPowerOfTwo();
    // Converts the picture in the shared pixel buffer to another pixel type
    // (PixelFormats.h), dithering 16-bit targets when asked.
    void ConvertPixels(int target, bool dither);

    // Private copy of the shared pixel buffer, and back.
    void CopyFromBuffer();
    void CopyToBuffer() const;
    void FreePixels();

    // Bytes the picture takes in the shared pixel buffer.
    uint32_t ByteCount() const;

    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytesPerPixel = 0;     // 0 for block-compressed data
    uint32_t compressedSize = 0;    // bytes of block-compressed data
    uint32_t compressedFormat = 0;  // FourCC("DXT1"), ...; 0 when not compressed
    uint32_t mipCount = 0;
    std::vector<uint8_t> pixels;    // private copy; empty unless CopyFromBuffer made one
    int pixelType = 0;
    bool hasAlpha = false;
    std::string path;               // the last picture loaded

    bool hasAlphaMap = false;
    std::vector<uint8_t> alphaBits;  // mapHeight rows of (mapWidth + 7) / 8 bytes, bottom row first
    uint32_t mapWidth = 0;
    uint32_t mapHeight = 0;

private:
    bool LoadJpegPair(const std::string& colourPath, const std::string& alphaPath);
    void ResizeAlphaMap(unsigned width, unsigned height, float prescaleX, float prescaleY);
};

}  // namespace Render
