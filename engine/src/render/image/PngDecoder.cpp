// PNG pictures through libpng. libpng reports errors by longjmp: everything
// that needs cleaning up lives in PngJob, outside the frame that calls setjmp,
// and no C++ object with a destructor lives in the frames a longjmp skips.
#include "core/Log.h"
#include "render/image/ImageDecoders.h"
#include "core/files/InputStream.h"
#include "render/image/ImageData.h"
#include "render/image/PixelFormats.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace Render {

namespace {

struct PngJob {
    ~PngJob()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }

    Core::InputStream file;
    png_structp png = nullptr;
    png_infop info = nullptr;
    bool entrySignatureRead = false;
    bool tooLarge = false;
    std::vector<png_bytep> rows;
    DecodedPicture picture;
    char message[256] = "";
    char firstWarning[256] = "";  // says what an error after it was about
};

void OnPngError(png_structp png, png_const_charp text)
{
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof job->message, "%s", text);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp png, png_const_charp text)
{
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    if (job->firstWarning[0] == 0)
        std::snprintf(job->firstWarning, sizeof job->firstWarning, "%s", text);
}

// Ancillary chunks the engine never uses (it reads only tRNS and gAMA). They
// are skipped unread, so that a chunk claiming gigabytes costs nothing.
const png_byte kUnusedChunks[] = "bKGD\0cHRM\0eXIf\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0"
                                 "tEXt\0tIME\0zTXt";
constexpr int kUnusedChunkCount = sizeof kUnusedChunks / 5;
// Bytes libpng may allocate for one ancillary chunk it keeps, and how many of
// them it keeps.
constexpr png_alloc_size_t kMaxChunkBytes = 1 << 20;
constexpr png_uint_32 kMaxKeptChunks = 64;

void SetPngLimits(png_structp png)
{
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_chunk_cache_max(png, kMaxKeptChunks);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kUnusedChunks, kUnusedChunkCount);
}

// Reads a pack entry in memory. libpng is told that the signature was read
// already, so the entry's first 8 bytes are checked and skipped here; a read
// past the entry's end is an error.
void ReadPngEntry(png_structp png, png_bytep out, png_size_t count)
{
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (!job->entrySignatureRead) {
        png_byte signature[8];
        if (job->file.Read(signature, sizeof signature) != sizeof signature || png_sig_cmp(signature, 0, 8) != 0)
            png_error(png, "invalid png signature");
        job->entrySignatureRead = true;
    }
    if (job->file.Read(out, count) != count)
        png_error(png, "unexpected end of the packed picture");
}

// 8 bits a channel, palette and transparency expanded, colour as blue, green,
// red, gamma for a 2.2 screen.
void SetPngTransforms(png_structp png, png_infop info, int depth, int colourType)
{
    if (depth == 16)
        png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE && depth <= 8)
        png_set_palette_to_rgb(png);
    // Grey below 8 bits would otherwise stay packed several pixels a byte.
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colourType & PNG_COLOR_MASK_COLOR)
        png_set_bgr(png);
    double fileGamma = 0.0;
    if (!png_get_gAMA(png, info, &fileGamma))
        fileGamma = 0.45455;
    png_set_gamma(png, 2.2, fileGamma);
    png_set_interlace_handling(png);
}

void DescribePngPixels(int colourType, DecodedPicture& picture)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
        picture.pixelType = PixelType::Gray;
        picture.hasAlpha = false;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        picture.pixelType = PixelType::GrayAlpha;
        picture.hasAlpha = true;
        break;
    case PNG_COLOR_TYPE_RGB:
        picture.pixelType = PixelType::P888;
        picture.hasAlpha = false;
        break;
    default:
        picture.pixelType = PixelType::P8888;
        picture.hasAlpha = true;
        break;
    }
    picture.bytesPerPixel = BytesPerPixelOf(picture.pixelType);
}

// Runs libpng over the open file; false after a libpng error (the text is in
// job.message) or when the picture does not fit the target.
bool RunPng(PngJob& job, const std::string& path, const PixelTarget& target)
{
    png_structp png = job.png;
    png_infop info = job.info;
    if (setjmp(png_jmpbuf(png)))
        return false;
    SetPngLimits(png);
    if (job.file.GetFile())
        png_init_io(png, job.file.GetFile());
    else
        png_set_read_fn(png, &job, ReadPngEntry);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);
    job.picture.width = width;
    job.picture.height = height;
    if (!target.buffer) {
        job.picture.hasAlpha = true;  // the header does not tell, so assume alpha
        return true;
    }
    SetPngTransforms(png, info, depth, colourType);
    png_read_update_info(png, info);
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);
    std::size_t rowBytes = png_get_rowbytes(png, info);
    if (RefuseOversized(path, uint64_t(rowBytes) * height, target.capacity)) {
        job.tooLarge = true;
        return false;
    }
    job.rows.resize(height);
    for (png_uint_32 i = 0; i < height; ++i)
        job.rows[i] = target.buffer + std::size_t(height - 1 - i) * rowBytes;
    png_read_image(png, job.rows.data());
    DescribePngPixels(colourType, job.picture);
    return true;
}

}  // namespace

bool DecodePng(const std::string& path, const PixelTarget& target, DecodedPicture& out)
{
    PngJob job;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, OnPngError, OnPngWarning);
    if (!job.png) {
        ReportPictureFault("Error while allocating memory for reading data.", path);
        return false;
    }
    job.info = png_create_info_struct(job.png);
    if (!job.info) {
        ReportPictureFault("Error while reading texture info.", path);
        return false;
    }
    if (!job.file.Open(path)) {
        ReportPictureFault("Failed to open the file.", path);
        return false;
    }
    if (job.file.GetFile()) {
        png_byte signature[8];
        if (job.file.Read(signature, sizeof signature) != sizeof signature || png_sig_cmp(signature, 0, 8) != 0) {
            ReportPictureFault("Error while checking signature.", path);
            return false;
        }
    }
    if (!RunPng(job, path, target)) {
        if (!job.tooLarge) {
            std::string reason = job.message;
            if (job.firstWarning[0])
                reason += std::string(" (") + job.firstWarning + ")";
            ReportPictureFault("Failed to load image file", path + ": " + reason);
        }
        return false;
    }
    out = job.picture;
    return true;
}

}  // namespace Render
