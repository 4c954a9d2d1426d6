#include "render/image/ImageData.h"

#include "core/files/Files.h"
#include "core/Log.h"
#include "core/math/MathFunctions.h"
#include "core/text/StringUtils.h"
#include "render/image/ImageDecoders.h"
#include "render/image/PixelFormats.h"
#include "render/image/TextureInfoList.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

#include <sys/mman.h>

namespace Render {

namespace {

constexpr std::size_t kPictureHugePage = std::size_t(2) << 20;
constexpr std::size_t kPictureMappedSize =
    (kSharedPixelBufferSize + kPictureHugePage - 1) / kPictureHugePage * kPictureHugePage;

// A picture buffer and whether it is mapped (its pages can be given back)
// rather than taken from the heap.
struct PictureBufferMapping {
    uint8_t* bytes = nullptr;
    bool mapped = false;
};

// Maps a buffer of the shared buffer's size, aligned to and marked for 2 MiB
// pages: a picture written into fresh memory then faults a page in once per
// 2 MiB instead of once per 4 KiB, which costs more than decoding it where
// faults are dear (virtual machines: 19 ms for the 3 MiB of a 1024 x 768
// picture against 0.3 ms). Nothing is touched here; the pages come as they
// are written. Without a mapping the buffer comes from the heap.
PictureBufferMapping MapPictureBuffer()
{
    void* mapped = ::mmap(nullptr, kPictureMappedSize + kPictureHugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return PictureBufferMapping{new uint8_t[kSharedPixelBufferSize], false};
    const std::uintptr_t start =
        (reinterpret_cast<std::uintptr_t>(mapped) + kPictureHugePage - 1) & ~(kPictureHugePage - 1);
    ::madvise(reinterpret_cast<void*>(start), kPictureMappedSize, MADV_HUGEPAGE);
    return PictureBufferMapping{reinterpret_cast<uint8_t*>(start), true};
}

// The shared pixel buffer, and the scratch space where a colour JPEG and its
// alpha JPEG are joined; each mapped at its first use, for the whole run.
const PictureBufferMapping& PictureBufferSlot()
{
    static const PictureBufferMapping buffer = MapPictureBuffer();
    return buffer;
}

const PictureBufferMapping& PictureJoinBufferSlot()
{
    static const PictureBufferMapping buffer = MapPictureBuffer();
    return buffer;
}

uint8_t* PictureBuffer()
{
    return PictureBufferSlot().bytes;
}

uint8_t* PictureJoinBuffer()
{
    return PictureJoinBufferSlot().bytes;
}

// Drops the resident pages of a mapped buffer (a heap buffer keeps them).
void ReturnPicturePages(const PictureBufferMapping& buffer)
{
    if (buffer.mapped)
        ::madvise(buffer.bytes, kPictureMappedSize, MADV_DONTNEED);
}

// A fault of a picture is logged the first time it is met; a screen that
// asks for the picture every frame (a bind that repairs an upload) or a
// picture read twice (its size, then its pixels) adds nothing more.
// Pictures load on the loading thread too, hence the lock.
bool FirstReport(const std::string& message)
{
    static std::mutex lock;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> guard(lock);
    return reported.insert(message).second;
}

void ReportMissingPicture(const std::string& message)
{
    if (FirstReport(message))
        Core::LogError(message);
}

struct NamingForm {
    const char* suffix;
    const char* alphaSuffix;  // the alpha picture of a JPEG pair, or null
    int kind;
};

const NamingForm kNamingForms[] = {
    {".dds", nullptr, ImageFileDds},   {"_pb.jpg", "_pa.jpg", ImageFileJpeg}, {"_b.jpg", nullptr, ImageFileJpeg},
    {".jpg", nullptr, ImageFileJpeg},  {"_tb.jpg", "_ta.jpg", ImageFileJpeg}, {".png", nullptr, ImageFilePng},
};

PixelTarget SharedPictureTarget()
{
    return PixelTarget{PictureBuffer(), kSharedPixelBufferSize};
}

// Joins a colour JPEG and its one-channel alpha JPEG into 4-byte (or, for a
// grey colour picture, 2-byte) pixels in the shared pixel buffer. When the
// alpha picture fails or does not match the colour picture in size, the
// picture stays opaque.
bool DecodeJpegPair(const std::string& colourPath, const std::string& alphaPath, DecodedPicture& out)
{
    uint8_t* const pixelBuffer = PictureBuffer();
    uint8_t* const scratchBuffer = PictureJoinBuffer();
    DecodedPicture colour;
    if (!DecodeJpeg(colourPath, SharedPictureTarget(), colour))
        return false;
    const std::size_t count = std::size_t(colour.width) * colour.height;
    const unsigned wide = colour.bytesPerPixel + 1;
    if (RefuseOversized(colourPath, uint64_t(count) * wide, kSharedPixelBufferSize))
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(scratchBuffer + i * wide, pixelBuffer + i * colour.bytesPerPixel, colour.bytesPerPixel);
        scratchBuffer[i * wide + wide - 1] = 255;
    }
    DecodedPicture alpha;
    if (DecodeJpeg(alphaPath, SharedPictureTarget(), alpha)) {
        if (alpha.width == colour.width && alpha.height == colour.height) {
            for (std::size_t i = 0; i < count; ++i)
                scratchBuffer[i * wide + wide - 1] = pixelBuffer[i * alpha.bytesPerPixel];
        } else {
            ReportPictureFault("Failed to load image file", alphaPath + ": its size differs from " + colourPath);
        }
    }
    std::memcpy(pixelBuffer, scratchBuffer, count * wide);
    out = colour;
    out.bytesPerPixel = wide;
    out.pixelType = wide == 4 ? PixelType::P8888 : PixelType::GrayAlpha;
    out.hasAlpha = true;
    return true;
}

}  // namespace

uint8_t* SharedPixelBuffer()
{
    return PictureBuffer();
}

void ReturnPictureBufferPages()
{
    ReturnPicturePages(PictureBufferSlot());
    ReturnPicturePages(PictureJoinBufferSlot());
}

bool RefuseOversized(const std::string& path, uint64_t bytes, std::size_t capacity)
{
    if (bytes <= capacity)
        return false;
    Core::LogError("Image file " + path + " too large");
    return true;
}

uint32_t ScalePictureSide(float side, float factor)
{
    const float scaled = side * factor;
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= float(kMaxPictureSide) ? kMaxPictureSide : uint32_t(scaled);
}

bool RefuseOversizedSides(const std::string& path, uint64_t width, uint64_t height)
{
    return RefuseOversized(path, std::max(width, height), kMaxPictureSide);
}

int FindImageFile(std::string& path, std::string& alphaPath)
{
    const std::string base = Core::RemoveExtension(path);
    for (const NamingForm& form : kNamingForms) {
        if (!Core::FileExists(base + form.suffix))
            continue;
        path = base + form.suffix;
        alphaPath.clear();
        if (form.alphaSuffix && Core::FileExists(base + form.alphaSuffix))
            alphaPath = base + form.alphaSuffix;
        return form.kind;
    }
    path = base;
    alphaPath.clear();
    return ImageFileNone;
}

ImageData::ImageData(const std::string& picturePath)
{
    Load(picturePath);
}

bool ImageData::Load(const std::string& requested)
{
    std::string file = requested;
    std::string alphaPath;
    DecodedPicture picture;
    bool decoded = false;
    switch (FindImageFile(file, alphaPath)) {
    case ImageFilePng:
        decoded = DecodePng(file, SharedPictureTarget(), picture);
        break;
    case ImageFileJpeg:
        decoded = alphaPath.empty() ? DecodeJpeg(file, SharedPictureTarget(), picture)
                                    : DecodeJpegPair(file, alphaPath, picture);
        break;
    case ImageFileDds:
        decoded = ReadDds(file, SharedPictureTarget(), picture);
        break;
    default:
        ReportMissingPicture("Image file " + requested + " not found");
        break;
    }
    path = requested;
    if (!decoded)
        return false;
    width = picture.width;
    height = picture.height;
    bytesPerPixel = picture.bytesPerPixel;
    pixelType = picture.pixelType;
    hasAlpha = picture.hasAlpha;
    compressedSize = picture.compressedSize;
    compressedFormat = picture.compressedFormat;
    mipCount = picture.mipCount;
    return true;
}

bool ImageData::ReadInfo(const std::string& requested)
{
    const TextureInfo* info = FindTextureInfo(requested);
    if (!info) {
        std::string file = requested;
        std::string alphaPath;
        const PixelTarget headerOnly;
        DecodedPicture picture;
        bool found = false;
        switch (FindImageFile(file, alphaPath)) {
        case ImageFilePng:
            found = DecodePng(file, headerOnly, picture);
            break;
        case ImageFileJpeg:
            found = DecodeJpeg(file, headerOnly, picture);
            picture.hasAlpha = !alphaPath.empty();
            break;
        case ImageFileDds:
            found = ReadDds(file, headerOnly, picture);
            break;
        default:
            ReportMissingPicture("Image file " + requested + ".* not found");
            break;
        }
        if (!found)
            return false;
        info = &AddTextureInfo(TextureInfo{requested, int(picture.width), int(picture.height), picture.hasAlpha});
    }
    width = uint32_t(info->width);
    height = uint32_t(info->height);
    hasAlpha = info->alphaChannel;
    return true;
}

void ImageData::ResizeAlphaMap(unsigned pictureWidth, unsigned pictureHeight, float prescaleX, float prescaleY)
{
    mapWidth = ScalePictureSide(float(pictureWidth), prescaleX);
    mapHeight = ScalePictureSide(float(pictureHeight), prescaleY);
    alphaBits.assign(std::size_t((mapWidth + 7) / 8) * mapHeight, 0);
}

void ImageData::BuildAlphaMap(int limit, unsigned mapSourceWidth, unsigned mapSourceHeight, float prescaleX,
                              float prescaleY)
{
    if (pixelType == PixelType::Compressed || bytesPerPixel != 4 || !hasAlpha) {
        hasAlphaMap = false;
        return;
    }
    ResizeAlphaMap(mapSourceWidth, mapSourceHeight, prescaleX, prescaleY);
    const std::size_t rowBytes = (mapWidth + 7) / 8;
    const bool scaled = prescaleX != 1.0f || prescaleY != 1.0f;
    const float stepX = 1.0f / prescaleX;
    const float stepY = 1.0f / prescaleY;
    const uint8_t* const pixelBuffer = PictureBuffer();
    for (unsigned j = 0; j < mapHeight; ++j) {
        const unsigned sourceY = scaled ? unsigned(float(j) * stepY) : j;
        for (unsigned i = 0; i < mapWidth; ++i) {
            const unsigned sourceX = scaled ? unsigned(float(i) * stepX) : i;
            // A size override can reach past the decoded picture: no pixel there.
            if (sourceX >= width || sourceY >= height)
                continue;
            if (pixelBuffer[(std::size_t(sourceY) * width + sourceX) * 4 + 3] >= limit)
                alphaBits[j * rowBytes + i / 8] |= uint8_t(1u << (i % 8));
        }
    }
    hasAlphaMap = true;
}

void ImageData::LoadAlphaMap(const std::string& mapPath, unsigned mapSourceWidth, unsigned mapSourceHeight,
                             float prescaleX, float prescaleY)
{
    ResizeAlphaMap(mapSourceWidth, mapSourceHeight, prescaleX, prescaleY);
    hasAlphaMap = true;
    if (mapWidth != mapSourceWidth || mapHeight != mapSourceHeight)
        return;  // a stored map fits only the unscaled picture
    int size = 0;
    std::unique_ptr<char[]> bytes = Core::ReadFileToMemory(mapPath, &size);
    if (!bytes) {
        Core::LogError("Alpha map " + mapPath + " cannot be read");
        return;
    }
    if (std::size_t(size) < alphaBits.size())
        Core::LogError("Alpha map " + mapPath + " is shorter than its picture needs");
    if (!alphaBits.empty())
        std::memcpy(alphaBits.data(), bytes.get(), std::min(std::size_t(size), alphaBits.size()));
}

bool ImageData::IsTransparentAt(int x, int y) const
{
    if (!hasAlphaMap)
        return false;
    if (x < 0 || y < 0 || unsigned(x) >= mapWidth || unsigned(y) >= mapHeight)
        return true;
    const std::size_t rowBytes = (mapWidth + 7) / 8;
    return (alphaBits[std::size_t(y) * rowBytes + unsigned(x) / 8] >> (x % 8) & 1) == 0;
}

void ImageData::PadToPowerOfTwo()
{
    if (pixelType == PixelType::Compressed)
        return;
    const uint32_t newWidth = math::NextPowerOfTwo(width);
    const uint32_t newHeight = math::NextPowerOfTwo(height);
    if (newWidth == width && newHeight == height)
        return;
    if (RefuseOversized(path, uint64_t(newWidth) * newHeight * bytesPerPixel, kSharedPixelBufferSize))
        return;
    const std::size_t oldRow = std::size_t(width) * bytesPerPixel;
    const std::size_t newRow = std::size_t(newWidth) * bytesPerPixel;
    uint8_t* const pixelBuffer = PictureBuffer();
    for (uint32_t n = height; n-- > 0;) {
        std::memmove(pixelBuffer + n * newRow, pixelBuffer + n * oldRow, oldRow);
        std::memset(pixelBuffer + n * newRow + oldRow, 0, newRow - oldRow);
    }
    std::memset(pixelBuffer + height * newRow, 0, (newHeight - height) * newRow);
    width = newWidth;
    height = newHeight;
}

uint32_t ImageData::ByteCount() const
{
    uint64_t bytes = pixelType == PixelType::Compressed ? compressedSize : uint64_t(width) * height * bytesPerPixel;
    return uint32_t(std::min<uint64_t>(bytes, kSharedPixelBufferSize));
}

void ImageData::CopyFromBuffer()
{
    const uint8_t* const pixelBuffer = PictureBuffer();
    pixels.assign(pixelBuffer, pixelBuffer + ByteCount());
}

void ImageData::CopyToBuffer() const
{
    if (!pixels.empty())
        std::memcpy(PictureBuffer(), pixels.data(), std::min<std::size_t>(pixels.size(), ByteCount()));
}

void ImageData::FreePixels()
{
    pixels.clear();
    pixels.shrink_to_fit();
}

void ReportPictureFault(const std::string& title, const std::string& text)
{
    if (FirstReport(title + " : " + text))
        Core::LogTitled(title, text);
}

}  // namespace Render
