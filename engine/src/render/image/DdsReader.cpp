// Block-compressed DDS pictures, read as they stand: the device rearranges
// the blocks when it uploads them.
#include "core/Log.h"
#include "render/image/ImageData.h"
#include "render/image/ImageDecoders.h"
#include "core/files/InputStream.h"
#include "render/image/PixelFormats.h"

namespace Render {

namespace {

constexpr std::size_t kDdsHeaderBytes = 128;  // the signature and the 124-byte header

uint32_t ReadLittleEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// Block formats other than DXT1 carry alpha in every block, whatever the
// header's alpha mask says (image tools often leave it 0).
bool HasAlpha(uint32_t code, uint32_t alphaMask)
{
    const uint32_t blockAlphaCodes[] = {FourCC('D', 'X', 'T', '2'), FourCC('D', 'X', 'T', '3'),
                                        FourCC('D', 'X', 'T', '4'), FourCC('D', 'X', 'T', '5')};
    for (uint32_t alphaCode : blockAlphaCodes) {
        if (code == alphaCode)
            return true;
    }
    return alphaMask != 0;
}

}  // namespace

bool ReadDds(const std::string& path, const PixelTarget& target, DecodedPicture& out)
{
    Core::InputStream file;
    if (!file.Open(path))
        return false;
    uint8_t header[kDdsHeaderBytes];
    if (file.Read(header, sizeof header) != sizeof header) {
        ReportPictureFault("Failed to load image file", path + ": the DDS header is incomplete");
        return false;
    }
    DecodedPicture picture;
    picture.height = ReadLittleEndian32(header + 12);
    picture.width = ReadLittleEndian32(header + 16);
    uint32_t linearSize = ReadLittleEndian32(header + 20);
    uint32_t mipCount = ReadLittleEndian32(header + 28);
    uint32_t code = ReadLittleEndian32(header + 84);
    picture.hasAlpha = HasAlpha(code, ReadLittleEndian32(header + 104));
    if (RefuseOversizedSides(path, picture.width, picture.height))
        return false;
    if (target.buffer) {
        // With a mip chain the data counts as twice level 0 for DXT1 and four
        // times for the other codes.
        uint64_t factor = code == FourCC('D', 'X', 'T', '1') ? 2 : 4;
        uint64_t bytes = mipCount < 2 ? linearSize : linearSize * factor;
        if (RefuseOversized(path, bytes, target.capacity))
            return false;
        picture.compressedSize = uint32_t(bytes);
        picture.compressedFormat = code;
        picture.mipCount = mipCount;
        picture.pixelType = PixelType::Compressed;
        picture.bytesPerPixel = 0;
        file.Read(target.buffer, picture.compressedSize);  // a short file leaves the rest as it was
    }
    out = picture;
    return true;
}

}  // namespace Render
