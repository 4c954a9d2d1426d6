/*
 * Writes small picture files from raw bytes: PNG through libpng, JPEG through libjpeg, and DDS
 * with a header put together by hand. Each writer opens the path itself, throws std::runtime_error
 * if that fails, and closes the file at the end. Sizes are not compared with the data, so the
 * caller must pass enough pixels for the size it names.
 */
#include "PictureWriters.h"

#include <png.h>

#include <cstdio>
#include <jpeglib.h>

#include <stdexcept>

namespace PictureWriters {

// Pixels are rows from the top without padding between them. The palette is a run of red, green,
// blue triples; an empty palette or transparency leaves that part out of the file.
void WritePng(const std::string& path, int width, int height, int colourType, int depth,
              const std::vector<uint8_t>& pixels, const std::vector<uint8_t>& palette,
              const std::vector<uint8_t>& transparency)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) {
        std::vector<png_color> colours;
        // Testing i + 2 drops an incomplete last triple: 7 bytes give two colours.
        for (std::size_t i = 0; i + 2 < palette.size(); i += 3)
            colours.push_back(png_color{palette[i], palette[i + 1], palette[i + 2]});
        png_set_PLTE(png, info, colours.data(), int(colours.size()));
    }
    if (!transparency.empty())
        png_set_tRNS(png, info, transparency.data(), int(transparency.size()), nullptr);
    // Writes everything that stands ahead of the pixels, so palette and transparency must be set
    // by now.
    png_write_info(png, info);
    // Asked of libpng because the length depends on depth and colour type: 10 pixels of 1 bit take
    // 2 bytes.
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, pixels.data() + std::size_t(y) * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

void WriteJpeg(const std::string& path, int width, int height, int components, const std::vector<uint8_t>& pixels)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // Must come before jpeg_create_compress, which may already report errors through it. The
    // standard handler ends the process on a fatal error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = components == 4 ? JCS_CMYK : components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    // Picks its settings from in_color_space, which has to be set first, and would overwrite a
    // quality chosen earlier.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    // libjpeg advances next_scanline itself as rows are written, so the loop has no counter of its
    // own.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(pixels.data()) + std::size_t(info.next_scanline) * width * components;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

namespace {

// Stores the low byte first whatever the machine's own order: 0x01020304 becomes 04 03 02 01. The
// vector must already reach offset + 3.
void Put32(std::vector<uint8_t>& bytes, std::size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = uint8_t(value >> (8 * i));
}

}  // namespace

// The header is 128 bytes, the 4 of the signature and the 124 stated in its size field; fields not
// set here stay 0. Sizes, mip count and mask are written as given and not checked against the
// payload, which follows directly.
void WriteDds(const std::string& path, uint32_t width, uint32_t height, uint32_t linearSize, uint32_t mipCount,
              const char fourCharacterCode[4], uint32_t alphaMask, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> bytes(128, 0);
    bytes[0] = 'D';
    bytes[1] = 'D';
    bytes[2] = 'S';
    bytes[3] = ' ';
    Put32(bytes, 4, 124);
    Put32(bytes, 12, height);
    Put32(bytes, 16, width);
    Put32(bytes, 20, linearSize);
    Put32(bytes, 28, mipCount);
    for (int i = 0; i < 4; ++i)
        bytes[84 + i] = uint8_t(fourCharacterCode[i]);
    Put32(bytes, 104, alphaMask);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

}  // namespace PictureWriters
