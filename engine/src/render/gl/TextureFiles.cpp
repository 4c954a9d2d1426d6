/*
 * Loads DDS cube maps and volume textures into device textures, and writes level 0 of a plain
 * texture out as a PNG. Loading runs in two stages: the header is parsed and checked against the
 * picture limits and the file's real length, and then the levels are walked in file order and
 * handed to a callback. The two stages share a TextureFile, whose size methods serve both the
 * length check and the walk, so the two agree on where each level lies. The device is asked for a
 * texture once the checks have passed.
 */
#include "render/gl/TextureFiles.h"

#include "core/Log.h"
#include "core/files/RegularFile.h"
#include "render/gl/GlDevice.h"
#include "render/gl/GlTexture.h"
#include "render/gl/PixelConvert.h"
#include "render/image/ImageData.h"
#include "render/image/ImageDecoders.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

namespace Render::Gl {

namespace {

// The 4-byte signature plus the 124-byte header. The first face's level 0 starts right after it.
constexpr std::uint32_t kHeaderBytes = 128;
constexpr std::uint32_t kFlagMipMapCount = 0x20000;
constexpr std::uint32_t kPixelAlpha = 0x1, kPixelAlphaOnly = 0x2, kPixelFourCC = 0x4, kPixelRgb = 0x40,
                        kPixelLuminance = 0x20000;
constexpr std::uint32_t kCaps2Cube = 0x200, kCaps2AllFaces = 0xFC00, kCaps2Volume = 0x200000;

// The zero defaults matter: a file that is not DDS leaves them untouched, and FormatOf turns zero
// pixel flags into Unknown.
struct DdsHeader {
    std::uint32_t flags = 0, height = 0, width = 0, depth = 0, mipCount = 0;
    std::uint32_t pixelFlags = 0, fourCC = 0, bitCount = 0, masks[4] = {};
    std::uint32_t caps2 = 0;
};

// Little-endian, so the file bytes 44 58 54 31 ("DXT1") give 0x31545844. There is no bounds check:
// the caller makes sure that offset + 4 lies within data.
std::uint32_t Read32(const std::vector<std::uint8_t>& data, std::size_t offset)
{
    // The top byte is cast before its shift because a byte of 0x80 or more would not fit a signed
    // int once shifted by 24.
    return static_cast<std::uint32_t>(data[offset] | data[offset + 1] << 8 | data[offset + 2] << 16 |
                                      static_cast<std::uint32_t>(data[offset + 3]) << 24);
}

// False means only that the file could not be read. A readable file that is too short or lacks the
// signature still returns true with a zeroed header, so that ReadTextureFile answers InvalidCall
// for it and not NotFound.
bool ReadDds(const std::string& path, std::vector<std::uint8_t>& data, DdsHeader& header)
{
    std::string bytes;
    if (Core::ReadRegularFile(path, bytes) != Core::RegularFileRead::Read)
        return false;
    data.assign(bytes.begin(), bytes.end());
    if (data.size() < kHeaderBytes || Read32(data, 0) != 0x20534444)  // "DDS "
        return true;
    header.flags = Read32(data, 8);
    header.height = Read32(data, 12);
    header.width = Read32(data, 16);
    header.depth = Read32(data, 24);
    // The count is trusted only when its flag is set, and a flagged count of 0 becomes 1, since
    // level 0 is there in any case.
    header.mipCount = (header.flags & kFlagMipMapCount) ? std::max(1u, Read32(data, 28)) : 1;
    header.pixelFlags = Read32(data, 80);
    header.fourCC = Read32(data, 84);
    header.bitCount = Read32(data, 88);
    for (int i = 0; i < 4; ++i)
        header.masks[i] = Read32(data, 92 + 4 * i);
    header.caps2 = Read32(data, 112);
    return true;
}

// The texture format of the file, and whether its pixels are 24-bit
// (stored by the file as three bytes, widened to X8R8G8B8 here).
Format FormatOf(const DdsHeader& h, bool& threeBytes)
{
    threeBytes = false;
    const std::uint32_t* m = h.masks;
    // A four-character code is decided first and decides alone: an unlisted code is Unknown even
    // if RGB flags are set as well.
    if (h.pixelFlags & kPixelFourCC) {
        switch (h.fourCC) {
        case 0x31545844: return Format::Dxt1;  // "DXT1"
        case 0x33545844: return Format::Dxt3;
        case 0x35545844: return Format::Dxt5;
        default: return Format::Unknown;
        }
    }
    if (h.pixelFlags & kPixelRgb) {
        const bool alpha = (h.pixelFlags & kPixelAlpha) != 0;
        // Alpha needs both the flag and a full top-byte mask; otherwise the fourth byte is treated
        // as unused.
        if (h.bitCount == 32 && m[0] == 0xFF0000 && m[1] == 0xFF00 && m[2] == 0xFF)
            return alpha && m[3] == 0xFF000000 ? Format::A8R8G8B8 : Format::X8R8G8B8;
        if (h.bitCount == 24 && m[0] == 0xFF0000 && m[1] == 0xFF00 && m[2] == 0xFF) {
            threeBytes = true;
            return Format::X8R8G8B8;
        }
        if (h.bitCount == 16 && m[0] == 0xF800 && m[1] == 0x7E0 && m[2] == 0x1F)
            return Format::R5G6B5;
        if (h.bitCount == 16 && m[0] == 0x7C00 && m[1] == 0x3E0 && m[2] == 0x1F)
            return Format::A1R5G5B5;
        if (h.bitCount == 16 && m[0] == 0xF00 && m[1] == 0xF0 && m[2] == 0xF)
            return Format::A4R4G4B4;
        return Format::Unknown;
    }
    if ((h.pixelFlags & kPixelLuminance) && h.bitCount == 8)
        return Format::L8;
    if ((h.pixelFlags & kPixelLuminance) && h.bitCount == 16)
        return Format::A8L8;
    if ((h.pixelFlags & kPixelAlphaOnly) && h.bitCount == 8)
        return Format::A8;
    return Format::Unknown;
}

// The header's sizes within the limits of every other picture (each side,
// the depth too, at most kMaxPictureSide; no more levels than the full
// chain), and its levels within the file: a damaged header makes no
// absurd texture. Refusals are logged with the path.
bool WithinLimits(const std::string& path, const DdsHeader& h, TextureFile& file)
{
    // A cube map has no depth, so whatever the header holds there is replaced by 1. For a volume,
    // ReadTextureFile has already turned a depth of 0 away.
    const std::uint32_t depth = file.faces == 6 ? 1 : h.depth;
    if (RefuseOversizedSides(path, h.width, h.height) || RefuseOversizedSides(path, depth, 1))
        return false;
    // The casts to int come after the side limits, so a huge unsigned value cannot turn negative
    // here. Cube faces are square: the width serves as the height too.
    file.width = static_cast<int>(h.width);
    file.height = static_cast<int>(file.faces == 6 ? h.width : h.height);
    file.depth = static_cast<int>(depth);
    if (file.width == 0 || file.height == 0 ||
        h.mipCount > static_cast<std::uint32_t>(FullChainLevels(file.width, file.height, file.depth))) {
        Core::LogTitled("Failed to load image file", path + ": the DDS header's sizes or mip count are damaged");
        return false;
    }
    file.levels = static_cast<int>(h.mipCount);
    std::uint64_t bytes = 0;
    for (int level = 0; level < file.levels; ++level)
        bytes += file.FileLevelBytes(level);
    // Each face carries its own full chain. A 24-bit cube map of side 2 with 2 levels needs (12 +
    // 3) * 6 = 90 bytes after the header. The subtraction cannot wrap, because a known format
    // implies that ReadDds saw a whole header.
    if (bytes * std::uint64_t(file.faces) > file.data.size() - kHeaderBytes) {
        Core::LogTitled("Failed to load image file", path + ": the DDS file holds less than its header claims");
        return false;
    }
    return true;
}

// The caller's pointer stays null on every failure; it is set once all levels are written. A
// texture whose levels could not all be supplied is released here.
Result CreateFromFile(Device& device, const std::string& path, TextureKind kind, Texture*& texture)
{
    texture = nullptr;
    TextureFile file;
    const Result read = ReadTextureFile(path, kind, file);
    if (Failed(read))
        return read;
    Texture* made = nullptr;
    const Result result = kind == TextureKind::Cube
                              ? device.CreateCubeTexture(file.width, file.levels, 0, file.format, Pool::Managed, made)
                              : device.CreateVolumeTexture(file.width, file.height, file.depth, file.levels, 0,
                                                           file.format, Pool::Managed, made);
    if (Failed(result))
        return result;
    const bool complete = ForEachTextureFileLevel(
        file, [made](int face, int level, const std::uint8_t* pixels) { made->WriteLevel(face, level, pixels); });
    if (!complete) {
        made->Release();
        return Err::InvalidCall;
    }
    texture = made;
    return Err::Ok;
}

// Owns the PNG writer and the output file, so each early return in WritePng cleans up whatever was
// opened so far. The info struct may still be null when only the writer was created.
struct PngFile {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngFile()
    {
        if (png)
            png_destroy_write_struct(&png, info ? &info : nullptr);
        if (file)
            std::fclose(file);
    }
};

// Expects width * height * 4 bytes of tightly packed BGRA.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& bgra)
{
    PngFile out;
    out.file = std::fopen(path.c_str(), "wb");
    if (!out.file)
        return false;
    out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!out.png || !(out.info = png_create_info_struct(out.png)))
        return false;
    // Row pointers in reverse order turn the picture over without moving pixels: at width 4 and
    // height 3, output row 0 starts at byte 32 and row 2 at byte 0. The const_cast only suits
    // libpng's signature.
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(bgra.data()) + static_cast<std::size_t>(height - 1 - y) * width * 4;
    // libpng reports errors by jumping back here. The rows and the PngFile are built before this
    // point, so the jump skips no destructor and the return frees both. An object with a
    // destructor created further down would break that.
    if (setjmp(png_jmpbuf(out.png)))
        return false;
    png_init_io(out.png, out.file);
    png_set_IHDR(out.png, out.info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(out.png, out.info);
    // Makes libpng swap blue and red as it writes, so the buffer can stay in BGRA order.
    png_set_bgr(out.png);
    png_write_image(out.png, rows.data());
    png_write_end(out.png, nullptr);
    return true;
}

}  // namespace

// Each side halves per level and stops at 1: an 8 x 2 picture is 2 x 1 at level 2. For a volume
// the result covers all depth slices of the level.
std::size_t TextureFile::LevelBytes(int level) const
{
    const int w = std::max(1, width >> level), h = std::max(1, height >> level), d = std::max(1, depth >> level);
    return static_cast<std::size_t>(RowPitch(format, w)) * static_cast<std::size_t>(RowCount(format, h)) *
           static_cast<std::size_t>(d);
}

std::size_t TextureFile::FileLevelBytes(int level) const
{
    const std::size_t bytes = LevelBytes(level);
    // Three-byte pixels are always paired with the 4-byte X8R8G8B8, so the division is exact: 16
    // bytes in the texture are 12 in the file.
    return threeBytes ? bytes / 4 * 3 : bytes;
}

Result ReadTextureFile(const std::string& path, TextureKind kind, TextureFile& file)
{
    DdsHeader header;
    if (!ReadDds(path, file.data, header))
        return Err::NotFound;
    file.format = FormatOf(header, file.threeBytes);
    const bool cube = (header.caps2 & kCaps2Cube) && (header.caps2 & kCaps2AllFaces) == kCaps2AllFaces;
    const bool volume = (header.caps2 & kCaps2Volume) && header.depth > 0;
    // The file must match the requested kind: a cube map with any face missing, or a volume with
    // zero depth, is refused before its sizes are looked at.
    if (file.format == Format::Unknown || (kind == TextureKind::Cube ? !cube : !volume))
        return Err::InvalidCall;
    // Must be set before WithinLimits, which reads the face count to choose the depth and height
    // and to total the bytes.
    file.faces = kind == TextureKind::Cube ? 6 : 1;
    return WithinLimits(path, header, file) ? Err::Ok : Err::InvalidCall;
}

// The pixels pointer holds only during the call to write: widened levels share one buffer, which
// the next level overwrites.
bool ForEachTextureFileLevel(const TextureFile& file,
                             const std::function<void(int face, int level, const std::uint8_t* pixels)>& write)
{
    std::size_t offset = kHeaderBytes;
    std::vector<std::uint8_t> wide;
    for (int face = 0; face < file.faces; ++face) {
        for (int level = 0; level < file.levels; ++level) {
            const std::size_t bytes = file.LevelBytes(level);
            const std::size_t fileBytes = file.FileLevelBytes(level);
            // A file accepted by ReadTextureFile passes this for every level, as the same sizes
            // were summed there. It guards a TextureFile filled in some other way.
            if (offset + fileBytes > file.data.size())
                return false;
            const std::uint8_t* pixels = file.data.data() + offset;
            if (file.threeBytes) {
                wide.resize(bytes);
                // Pixel 1, for example, goes from file bytes 3-5 to bytes 4-6, and byte 7 becomes
                // 0xFF. The colour bytes keep their order.
                for (std::size_t i = 0; i < bytes / 4; ++i) {
                    std::copy_n(pixels + 3 * i, 3, wide.begin() + 4 * i);
                    wide[4 * i + 3] = 0xFF;
                }
                pixels = wide.data();
            }
            write(face, level, pixels);
            // Advances by the size in the file, which for 24-bit pixels is smaller than the size
            // handed to write.
            offset += fileBytes;
        }
    }
    return true;
}

Result CreateCubeTextureFromFile(Device& device, const std::string& path, Texture*& texture)
{
    return CreateFromFile(device, path, TextureKind::Cube, texture);
}

Result CreateVolumeTextureFromFile(Device& device, const std::string& path, Texture*& texture)
{
    return CreateFromFile(device, path, TextureKind::Volume, texture);
}

// Reads level 0 in the texture's own format, converts it to BGRA and leaves the turning over to
// WritePng. Other kinds, or a texture that is not alive, give InvalidCall; a PNG that cannot be
// opened or written gives Fail.
Result SaveTextureToPng(Texture& texture, const std::string& path)
{
    if (texture.GetKind() != TextureKind::Plain || !texture.IsAlive())
        return Err::InvalidCall;
    const int width = texture.GetWidth(), height = texture.GetHeight();
    std::vector<std::uint8_t> raw(texture.GetLevelBytes(0));
    texture.ReadLevel(0, raw.data());
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(width) * height * 4);
    ConvertToBgra(texture.GetFormat(), raw.data(), RowPitch(texture.GetFormat(), width), width, height, bgra.data());
    return WritePng(path, width, height, bgra) ? Err::Ok : Err::Fail;
}

}  // namespace Render::Gl
