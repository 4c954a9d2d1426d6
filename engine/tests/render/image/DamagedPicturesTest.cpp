// Pictures as other programs write them, damaged ones included: what loads,
// what is refused, and that neither takes long.
#include "fixtures/PictureWriters.h"
#include "render/image/ImageData.h"
#include "render/image/PixelFormats.h"
#include "render/image/TextureInfoList.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <chrono>
#include <string>
#include <vector>

using PictureWriters::WriteDds;
using PictureWriters::WriteJpeg;
using PictureWriters::WritePng;
using Render::ImageData;
using TestSupport::ReadWholeFile;
using TestSupport::WriteWholeFile;

namespace {

class DamagedPictures : public ::testing::Test {
protected:
    // Members are built before this body runs, so the texture information list is read with the
    // temporary folder already in place as the working folder.
    DamagedPictures() { Render::ReadTextureInfoList(); }

    std::string File(const std::string& name) const { return dir.File(name); }

    // Keep dir above folder: members are built in the order they are declared, and folder takes
    // its path from dir. They are torn down in reverse, so dir goes last.
    TestSupport::TempDir dir;
    TestSupport::ScopedCurrentFolder folder{dir.Path()};
    LogCapture log;
};

// Puts the high byte first, as PNG stores its numbers: 1 becomes 00 00 00 01. The braced list
// keeps the zero bytes, at which a C string would end.
std::string BigEndian32(uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// A PNG chunk whose length field may claim more bytes than it holds.
std::string PngChunk(const std::string& type, const std::string& data, uint32_t claimedLength)
{
    // The checksum covers type and data but not the length, so a false length still leaves it
    // right for the bytes present. The type must be four characters long.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
    return BigEndian32(claimedLength) + type + data + BigEndian32(uint32_t(crc));
}

std::string PngChunk(const std::string& type, const std::string& data)
{
    return PngChunk(type, data, uint32_t(data.size()));
}

// The file with the chunks inserted right after its header chunk.
void InsertAfterHeader(const std::string& path, const std::string& chunks)
{
    // The header chunk ends at byte 33: 8 of signature, 4 of length, 4 of type, 13 of data and 4
    // of checksum. The file is rewritten in place.
    std::string bytes = ReadWholeFile(path);
    const std::size_t afterHeader = 8 + 4 + 4 + 13 + 4;
    WriteWholeFile(path, bytes.insert(afterHeader, chunks));
}

double SecondsToLoad(ImageData& image, const std::string& path, bool& loaded)
{
    const auto start = std::chrono::steady_clock::now();
    loaded = image.Load(path);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(DamagedPictures, AnAncillaryPngChunkClaimingGigabytesIsRefusedAtOnce)
{
    // 57 bytes: signature, a 1 x 1 header, and a text chunk that claims 2 GB.
    const std::string header = BigEndian32(1) + BigEndian32(1) + std::string("\x08\x02\x00\x00\x00", 5);
    // The header part takes 33 bytes and the cut chunk 24: length, type and 16 data bytes, without
    // the checksum. Those 16 count the terminating zero of the literal, whose visible text with
    // its inner zero has 15.
    const std::string file = "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", header) +
                             PngChunk("tEXt", std::string("Comment\0sixteen", 16), 0x7FFFFFFFu).substr(0, 24);
    ASSERT_EQ(file.size(), 57u);
    WriteWholeFile(File("claim.png"), file);
    ImageData image;
    // Starts true, so that a false afterwards can only come from the result of Load.
    bool loaded = true;
    EXPECT_LT(SecondsToLoad(image, File("claim.png"), loaded), 2.0);
    EXPECT_FALSE(loaded);
    EXPECT_NE(log.Text().find("Failed to load image file"), std::string::npos);
}

TEST_F(DamagedPictures, PngChunksTheEngineDoesNotUseAreSkipped)
{
    WritePng(File("notes.png"), 2, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 40, 50, 60});
    // The lower-case first letter of these chunk types marks them as ancillary, so a decoder may
    // pass over them. The iCCP data names a profile but holds no valid compressed stream; even
    // that must not cost the picture.
    InsertAfterHeader(File("notes.png"), PngChunk("tEXt", std::string("Author\0Someone", 14)) +
                                             PngChunk("pHYs", std::string(9, '\1')) +
                                             PngChunk("prVt", "private data") +
                                             PngChunk("iCCP", std::string("broken\0\0junk", 12)));
    ImageData image;
    ASSERT_TRUE(image.Load(File("notes.png")));
    // Red and blue trade places in the buffer: 10, 20, 30 in the file is read back as 30, 20, 10.
    const uint8_t* buffer = Render::SharedPixelBuffer();
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 6), (std::vector<uint8_t>{30, 20, 10, 60, 50, 40}));
}

TEST_F(DamagedPictures, ASideLongerThanAnyTextureIsRefused)
{
    // One side is 16385, one more than 16384, while the pixel data stays small (131,080 bytes for
    // the tall JPEG). The refusal therefore has to come from the side and not from the size of the
    // shared buffer.
    WritePng(File("wide.png"), 16385, 1, PNG_COLOR_TYPE_GRAY, 8, std::vector<uint8_t>(16385, 7));
    WriteJpeg(File("tall.jpg"), 8, 16385, 1, std::vector<uint8_t>(16385 * 8, 7));
    WriteDds(File("blocks.dds"), 16385, 4, 8196 * 8, 1, "DXT1", 0, std::vector<uint8_t>(8196 * 8, 0));
    for (const char* name : {"wide.png", "tall.jpg", "blocks.dds"}) {
        ImageData image;
        EXPECT_FALSE(image.Load(File(name))) << name;
        EXPECT_FALSE(image.ReadInfo(File(name))) << name;
        EXPECT_EQ(image.width, 0u) << name;
    }
    // The PNG is turned down by libpng's own user limit, so its message differs from the "too
    // large" of the other two formats.
    EXPECT_NE(log.Text().find("wide.png: Invalid IHDR data (Image width exceeds user limit"), std::string::npos)
        << log.Text();
    EXPECT_NE(log.Text().find("Image file " + File("tall.jpg") + " too large"), std::string::npos);
    EXPECT_NE(log.Text().find("Image file " + File("blocks.dds") + " too large"), std::string::npos);
}

// Bytes that do not compress.
std::vector<uint8_t> NoiseBytes(std::size_t count)
{
    std::vector<uint8_t> bytes(count);
    // The fixed seed gives the same bytes on every run. The first step wraps to 3554416254, whose
    // bits 16 to 23 are 220; the low bits of such a generator repeat too soon to serve as noise.
    uint32_t state = 12345;
    for (uint8_t& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = uint8_t(state >> 16);
    }
    return bytes;
}

// libjpeg decodes these and warns; every other decoder shows them too.
TEST_F(DamagedPictures, JpegWarningsAreLoggedAndThePictureKept)
{
    WriteJpeg(File("whole.jpg"), 64, 64, 3, NoiseBytes(64 * 64 * 3));
    const std::string whole = ReadWholeFile(File("whole.jpg"));
    // FF DA opens the scan. Three bytes put in front of it lie between two segments, where the
    // decoder looks for a marker and has to skip them.
    const std::size_t scan = whole.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    WriteWholeFile(File("stray.jpg"), std::string(whole).insert(scan, "\x12\x34\x56"));
    // Noise keeps the file well above 3000 bytes, so the cut takes the tail of the scan and leaves
    // the tables whole. With a shorter file the subtraction would wrap and nothing would be cut.
    WriteWholeFile(File("cut.jpg"), whole.substr(0, whole.size() - 3000));

    for (const char* name : {"stray.jpg", "cut.jpg"}) {
        ImageData image;
        ASSERT_TRUE(image.Load(File(name))) << name;
        EXPECT_EQ(image.width, 64u);
        EXPECT_EQ(image.pixelType, Render::PixelType::P888);
    }
    // The log gathers both loads: the extraneous bytes belong to stray.jpg, the premature end to
    // cut.jpg.
    EXPECT_NE(log.Text().find("Damaged image file loaded"), std::string::npos);
    EXPECT_NE(log.Text().find("extraneous bytes before marker"), std::string::npos);
    EXPECT_NE(log.Text().find("Premature end of JPEG file"), std::string::npos);

    // Cut inside its tables, a file holds no picture at all.
    WriteWholeFile(File("stub.jpg"), whole.substr(0, 100));
    ImageData stub;
    EXPECT_FALSE(stub.Load(File("stub.jpg")));
    EXPECT_NE(log.Text().find("Failed to load image file"), std::string::npos);
}

struct DdsAlphaCase {
    const char* code;
    uint32_t alphaMask;
    bool hasAlpha;
};

// DamagedPictures is already a gtest fixture, so the parameter comes in through the interface
// class; TestWithParam would bring a second Test base.
class DdsAlpha : public DamagedPictures, public ::testing::WithParamInterface<DdsAlphaCase> {};

// Image tools often write block formats with alpha and an alpha mask of 0.
TEST_P(DdsAlpha, BlockFormatsWithAlphaHaveAlpha)
{
    const DdsAlphaCase& c = GetParam();
    // An 8 x 8 picture has four blocks. At 16 bytes a block DXT3 and DXT5 fill the 64 bytes; DXT1
    // needs 32 of them.
    WriteDds(File("blocks.dds"), 8, 8, 64, 1, c.code, c.alphaMask, std::vector<uint8_t>(64, 0));
    ImageData loaded, described;
    ASSERT_TRUE(loaded.Load(File("blocks.dds")));
    ASSERT_TRUE(described.ReadInfo(File("blocks.dds")));
    EXPECT_EQ(loaded.hasAlpha, c.hasAlpha);
    EXPECT_EQ(described.hasAlpha, c.hasAlpha);
}

// For DXT3 and DXT5 the code alone decides, whereas for DXT1 the mask does: 0 means opaque and
// 0xFF000000 means alpha.
INSTANTIATE_TEST_SUITE_P(DamagedPictures, DdsAlpha,
                         ::testing::Values(DdsAlphaCase{"DXT3", 0, true}, DdsAlphaCase{"DXT5", 0, true},
                                           DdsAlphaCase{"DXT1", 0, false},
                                           DdsAlphaCase{"DXT1", 0xFF000000u, true}),
                         [](const ::testing::TestParamInfo<DdsAlphaCase>& info) {
                             // The suffix keeps the two DXT1 cases apart, since test names within
                             // a suite must be unique.
                             return std::string(info.param.code) + (info.param.alphaMask ? "Mask" : "NoMask");
                         });

}  // namespace
