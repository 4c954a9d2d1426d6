/*
 * Checks how picture files become pixels in the shared buffer and a description in ImageData, and
 * what happens to both when a file is refused. Tests write small PNG, JPEG and DDS files into a
 * temporary working folder, load them by name, then compare the description, the buffer bytes and
 * the captured log. Decoded pixels are expected bottom row first, with blue before red, while DDS
 * blocks are expected unchanged. Since the buffer is shared, a test has to read it before the next
 * load or conversion replaces its contents. Further tests cover the choice among file names, alpha
 * maps, padding, private copies and the return of the buffer's memory.
 */
#include "fixtures/PictureWriters.h"
#include "render/image/ImageData.h"
#include "render/image/PixelFormats.h"
#include "render/image/TextureInfoList.h"
#include "support/FreshProcess.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

using PictureWriters::WriteDds;
using PictureWriters::WriteJpeg;
using PictureWriters::WritePng;
using Render::ImageData;

namespace {

// Takes a copy, so the result outlives the next load. The buffer does not tell how much of it is
// in use; the caller has to know the count.
std::vector<uint8_t> BufferBytes(std::size_t count)
{
    return std::vector<uint8_t>(Render::SharedPixelBuffer(), Render::SharedPixelBuffer() + count);
}

// Pictures are written into a fresh folder that is also the working folder,
// so that the texture information list starts empty and stays there.
class ImageDataTest : public ::testing::Test {
protected:
    ImageDataTest() { Render::ReadTextureInfoList(); }

    std::string File(const std::string& name) const { return dir.File(name); }

    // The order matters: folder is built from the path of dir, and both exist before the
    // constructor body reads the list.
    TestSupport::TempDir dir;
    TestSupport::ScopedCurrentFolder folder{dir.Path()};
    LogCapture log;
};

// Bytes that do not compress.
std::vector<uint8_t> Noise(std::size_t count)
{
    std::vector<uint8_t> bytes(count);
    // A fixed seed makes the files, and so the places where they are cut, the same on every run.
    uint32_t state = 12345;
    for (uint8_t& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = uint8_t(state >> 16);
    }
    return bytes;
}

void Truncate(const std::string& path, long keep)
{
    // A keep beyond the end leaves the file as it was, because substr stops at the last byte.
    std::string bytes = TestSupport::ReadWholeFile(path);
    TestSupport::WriteWholeFile(path, bytes.substr(0, std::size_t(keep)));
}

TEST_F(ImageDataTest, RgbPngLandsBottomRowFirstAsBlueGreenRed)
{
    // Top row: red, green, blue; bottom row: white, grey, black.
    WritePng(File("rgb.png"), 3, 2, PNG_COLOR_TYPE_RGB, 8,
             {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 128, 128, 128, 0, 0, 0});
    // Two rows of three 3-byte pixels must lie in 18 bytes without a gap, so rows are not padded
    // to a multiple of four. Red, 255 0 0 in the file, turns into 0 0 255.
    ImageData image;
    ASSERT_TRUE(image.Load(File("rgb.png")));
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(image.bytesPerPixel, 3u);
    EXPECT_EQ(image.pixelType, Render::PixelType::P888);
    EXPECT_FALSE(image.hasAlpha);
    EXPECT_EQ(BufferBytes(18), (std::vector<uint8_t>{255, 255, 255, 128, 128, 128, 0, 0, 0,  // bottom row
                                                     0, 0, 255, 0, 255, 0, 255, 0, 0}));
}

// One PNG variant and the layout it has to decode to. With a width of one pixel, the order of the
// rows and the order of the channels can both be read off the few expected bytes.
struct PngCase {
    const char* name;
    int colourType;
    int depth;
    std::vector<uint8_t> pixels;  // one pixel wide, two rows, top first
    std::vector<uint8_t> palette;
    std::vector<uint8_t> transparency;
    int pixelType;
    bool hasAlpha;
    std::vector<uint8_t> expected;  // bottom row first
};

// gtest finds this overload by the type of its argument and shows the name on a failure, instead
// of a dump of the bytes of the struct.
void PrintTo(const PngCase& c, std::ostream* out)
{
    *out << c.name;
}

class PngKinds : public ImageDataTest, public ::testing::WithParamInterface<PngCase> {};

TEST_P(PngKinds, DecodeToTheEngineLayout)
{
    const PngCase& c = GetParam();
    WritePng(File("kind.png"), 1, 2, c.colourType, c.depth, c.pixels, c.palette, c.transparency);
    ImageData image;
    ASSERT_TRUE(image.Load(File("kind.png")));
    EXPECT_EQ(image.pixelType, c.pixelType);
    // The pixel size is checked against the table that the conversions use as well, so type and
    // size cannot drift apart.
    EXPECT_EQ(image.bytesPerPixel, Render::BytesPerPixelOf(c.pixelType));
    EXPECT_EQ(image.hasAlpha, c.hasAlpha);
    EXPECT_EQ(BufferBytes(c.expected.size()), c.expected);
}

// Sixteen-bit samples keep their high byte: 0x12FF becomes 0x12, where rounding would give 0x13.
// In the palette case index 1 selects 40, 50, 60 with alpha 255 and, as the bottom row, comes
// first as 60, 50, 40, 255; index 0 follows as 30, 20, 10 with alpha 0.
INSTANTIATE_TEST_SUITE_P(
    ImageData, PngKinds,
    ::testing::Values(
        PngCase{"rgba", PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 4, 5, 6, 7, 8}, {}, {}, Render::PixelType::P8888, true,
                {7, 6, 5, 8, 3, 2, 1, 4}},
        PngCase{"grey", PNG_COLOR_TYPE_GRAY, 8, {10, 20}, {}, {}, Render::PixelType::Gray, false, {20, 10}},
        PngCase{"greyAlpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, {10, 11, 20, 21}, {}, {}, Render::PixelType::GrayAlpha,
                true, {20, 21, 10, 11}},
        PngCase{"sixteenBits", PNG_COLOR_TYPE_RGB, 16, {0x12, 0xFF, 0x34, 0xFF, 0x56, 0xFF, 0, 0, 0, 0, 0xAB, 0},
                {}, {}, Render::PixelType::P888, false, {0xAB, 0, 0, 0x56, 0x34, 0x12}},
        PngCase{"paletteWithTransparency", PNG_COLOR_TYPE_PALETTE, 8, {0, 1}, {10, 20, 30, 40, 50, 60}, {0, 255},
                Render::PixelType::P8888, true, {60, 50, 40, 255, 30, 20, 10, 0}},
        // Packed grey pixels are widened to a byte each (0b1000_0000 and 0b0000_0000).
        PngCase{"oneBitGrey", PNG_COLOR_TYPE_GRAY, 1, {0x80, 0x00}, {}, {}, Render::PixelType::Gray, false,
                {0, 255}}),
    [](const ::testing::TestParamInfo<PngCase>& info) { return std::string(info.param.name); });

TEST_F(ImageDataTest, DamagedPngIsRefusedAndLeavesTheDescription)
{
    // Noise makes the file far longer than 200 bytes. Signature and header take 33, so the size
    // can still be read and the decoder fails later, in the pixel data.
    WritePng(File("cut.png"), 64, 64, PNG_COLOR_TYPE_RGB, 8, Noise(64 * 64 * 3));
    Truncate(File("cut.png"), 200);
    TestSupport::WriteWholeFile(File("fake.png"), "this is no picture at all");

    ImageData image;
    // Marker values: a refused load must leave the description it was called on alone, and not
    // reset it to zero.
    image.width = 5;
    image.height = 6;
    EXPECT_FALSE(image.Load(File("cut.png")));
    EXPECT_FALSE(image.Load(File("fake.png")));
    EXPECT_EQ(image.width, 5u);
    EXPECT_EQ(image.height, 6u);
    EXPECT_NE(log.Text().find("Failed to load image file"), std::string::npos);
    EXPECT_NE(log.Text().find("Error while checking signature."), std::string::npos);
}

TEST_F(ImageDataTest, PictureLargerThanTheSharedBufferIsRefusedBeforeDecoding)
{
    // 2100 x 2100 x 4 bytes is more than the 16,777,472-byte buffer.
    const int side = 2100;
    // 17,640,000 bytes once decoded, though the file stays small because zeros compress well. The
    // cast comes first so that the product is computed as size_t.
    std::vector<uint8_t> pixels(std::size_t(side) * side * 4, 0);
    WritePng(File("huge.png"), side, side, PNG_COLOR_TYPE_RGBA, 8, pixels);
    ImageData image;
    EXPECT_FALSE(image.Load(File("huge.png")));
    EXPECT_EQ(image.width, 0u);
    EXPECT_NE(log.Text().find("Image file " + File("huge.png") + " too large"), std::string::npos);
}

TEST_F(ImageDataTest, ColourJpegIsBlueGreenRedBottomRowFirst)
{
    // 32 x 32: the top half red, the bottom half blue, split on a block
    // boundary so that the flat areas survive the compression.
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            pixels.push_back(y < 16 ? 255 : 0);
            pixels.push_back(0);
            pixels.push_back(y < 16 ? 0 : 255);
        }
    // Only flat.jpg exists, yet flat.png is asked for: the extension in the request does not bind
    // the loader, which looks for the other forms of the name too.
    WriteJpeg(File("flat.jpg"), 32, 32, 3, pixels);
    ImageData image;
    ASSERT_TRUE(image.Load(File("flat.png")));
    EXPECT_EQ(image.pixelType, Render::PixelType::P888);
    EXPECT_FALSE(image.hasAlpha);
    const uint8_t* buffer = Render::SharedPixelBuffer();
    // JPEG is lossy, so the values are compared with a tolerance.
    EXPECT_NEAR(buffer[0], 255, 4);  // bottom-left pixel: blue
    EXPECT_NEAR(buffer[2], 0, 4);
    // The top row is the last of the 32 in the buffer and starts at byte 31 * 32 * 3 = 2976.
    const uint8_t* top = buffer + 31 * 32 * 3;
    EXPECT_NEAR(top[0], 0, 4);  // top-left pixel: red
    EXPECT_NEAR(top[2], 255, 4);
}

TEST_F(ImageDataTest, JpegPairJoinsColourAndAlpha)
{
    std::vector<uint8_t> grey(16 * 16, 200);
    std::vector<uint8_t> alpha(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            alpha[std::size_t(y) * 16 + x] = y < 8 ? 255 : 0;  // top half opaque
    // The request for pair.png finds pair_pb.jpg as the colour half and pair_pa.jpg as the alpha
    // half. One grey byte and one alpha byte make the two-byte GrayAlpha type.
    WriteJpeg(File("pair_pb.jpg"), 16, 16, 1, grey);
    WriteJpeg(File("pair_pa.jpg"), 16, 16, 1, alpha);
    ImageData image;
    ASSERT_TRUE(image.Load(File("pair.png")));
    EXPECT_EQ(image.pixelType, Render::PixelType::GrayAlpha);
    EXPECT_EQ(image.bytesPerPixel, 2u);
    EXPECT_TRUE(image.hasAlpha);
    const uint8_t* buffer = Render::SharedPixelBuffer();
    EXPECT_NEAR(buffer[0], 200, 3);
    EXPECT_NEAR(buffer[1], 0, 3);  // bottom row transparent
    // Alpha of the first pixel in the top row: row 15 starts at byte 480 and alpha is the second
    // byte of the pair.
    EXPECT_NEAR(buffer[15 * 16 * 2 + 1], 255, 3);
}

TEST_F(ImageDataTest, ColourHalfWithoutItsAlphaLoadsOpaque)
{
    WriteJpeg(File("solo_pb.jpg"), 8, 8, 3, std::vector<uint8_t>(8 * 8 * 3, 90));
    ImageData image;
    ASSERT_TRUE(image.Load(File("solo.png")));
    EXPECT_EQ(image.pixelType, Render::PixelType::P888);
    EXPECT_FALSE(image.hasAlpha);
}

// The colour half survives when the alpha file does not match it. The pixel type is still the
// four-byte one, unlike that of a colour half with no alpha file, so the alpha bytes have to be
// filled in.
TEST_F(ImageDataTest, AlphaJpegOfAnotherSizeLeavesThePictureOpaque)
{
    WriteJpeg(File("odd_pb.jpg"), 8, 8, 3, std::vector<uint8_t>(8 * 8 * 3, 90));
    WriteJpeg(File("odd_pa.jpg"), 4, 4, 1, std::vector<uint8_t>(4 * 4, 0));
    ImageData image;
    ASSERT_TRUE(image.Load(File("odd.png")));
    EXPECT_EQ(image.pixelType, Render::PixelType::P8888);
    const uint8_t* buffer = Render::SharedPixelBuffer();
    // The alpha file holds zeros, so 255 in the first and in the last pixel (byte 255 of the 256)
    // shows that none of it was used.
    EXPECT_EQ(buffer[3], 255);
    EXPECT_EQ(buffer[8 * 8 * 4 - 1], 255);
    EXPECT_NE(log.Text().find("its size differs"), std::string::npos);
}

TEST_F(ImageDataTest, TruncatedJpegIsRefused)
{
    WriteJpeg(File("cut.jpg"), 64, 64, 3, Noise(64 * 64 * 3));
    // The cut comes so early that no picture is left to show. A JPEG that has merely lost the end
    // of its scan is loaded with a warning instead.
    Truncate(File("cut.jpg"), 600);
    ImageData image;
    EXPECT_FALSE(image.Load(File("cut.jpg")));
    EXPECT_EQ(image.width, 0u);
    EXPECT_NE(log.Text().find("Failed to load image file"), std::string::npos);
}

TEST_F(ImageDataTest, PicturesInAPackAreReadFromItsMemory)
{
    std::filesystem::create_directories(File("src/textures"));
    WritePng(File("src/textures/packed.png"), 3, 2, PNG_COLOR_TYPE_RGB, 8,
             {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 128, 128, 128, 0, 0, 0});
    WriteJpeg(File("src/textures/photo.jpg"), 16, 16, 1, std::vector<uint8_t>(16 * 16, 77));
    TestSupport::WriteWholeFile(File("src/textures/broken.png"), "GIF89a and more bytes than a signature");
    // tar runs inside src, so the entries are named textures/... and match the names loaded below.
    // No loose textures folder exists beside the pack, so those pictures can come from nowhere
    // else.
    ASSERT_EQ(std::system(("cd '" + File("src") + "' && tar -cf ../pictures.tar textures").c_str()), 0);
    TestSupport::InFreshProcess(dir.Path(), [] {
        // The lambda captures nothing and cannot reach the log of the fixture, so it needs one of
        // its own.
        LogCapture packLog;
        ImageData png;
        ASSERT_TRUE(png.Load("textures/packed.png"));
        EXPECT_EQ(BufferBytes(18), (std::vector<uint8_t>{255, 255, 255, 128, 128, 128, 0, 0, 0,  //
                                                         0, 0, 255, 0, 255, 0, 255, 0, 0}));
        ImageData jpeg;
        // The naming rule holds inside a pack as well: photo.png is asked for and photo.jpg is
        // found.
        ASSERT_TRUE(jpeg.Load("textures/photo.png"));
        EXPECT_EQ(jpeg.width, 16u);
        EXPECT_NEAR(BufferBytes(1)[0], 77, 2);
        ImageData broken;
        EXPECT_FALSE(broken.Load("textures/broken.png"));
        // The text differs from the one logged for a loose file with a bad signature, which shows
        // that the reader for memory was at work.
        EXPECT_NE(packLog.Text().find("invalid png signature"), std::string::npos);
    });
}

TEST_F(ImageDataTest, JpegOfFourComponentsIsRefused)
{
    // Four components are what print pictures in CMYK use; the engine's pixel types have no place
    // for them.
    WriteJpeg(File("print.jpg"), 8, 8, 4, std::vector<uint8_t>(8 * 8 * 4, 50));
    ImageData image;
    EXPECT_FALSE(image.Load(File("print.jpg")));
    EXPECT_NE(log.Text().find("4 colour components are not supported"), std::string::npos);
}

// Files to create, and the colour file, alpha file and kind that the search must report for
// pic.png. An empty expectedAlpha means that no alpha file is reported.
struct NamingCase {
    std::vector<std::string> present;
    std::string expectedFile;
    std::string expectedAlpha;
    int kind;
};

void PrintTo(const NamingCase& c, std::ostream* out)
{
    *out << c.expectedFile;
}

class NamingRule : public ImageDataTest, public ::testing::WithParamInterface<NamingCase> {};

TEST_P(NamingRule, PicksTheFirstExistingForm)
{
    // One byte is enough as content, since the search goes by the existence of a file and does not
    // look inside.
    for (const std::string& name : GetParam().present)
        TestSupport::WriteWholeFile(File(name), "x");
    std::string path = File("pic.png");
    // Both strings are results as well as arguments. The stale value shows that the alpha path is
    // cleared when the chosen form has no alpha half.
    std::string alphaPath = "stale";
    EXPECT_EQ(Render::FindImageFile(path, alphaPath), GetParam().kind);
    EXPECT_EQ(path, File(GetParam().expectedFile));
    EXPECT_EQ(alphaPath, GetParam().expectedAlpha.empty() ? "" : File(GetParam().expectedAlpha));
}

// The cases fix the order: .dds goes before _pb.jpg, _pb.jpg and _b.jpg go before the plain .jpg,
// that goes before _tb.jpg, and _tb.jpg before .png. An alpha half alone counts as no picture, and
// the path is then left without an extension. Tests are numbered because gtest does not accept the
// dots of file names in a test name.
INSTANTIATE_TEST_SUITE_P(
    ImageData, NamingRule,
    ::testing::Values(NamingCase{{"pic.dds", "pic_pb.jpg", "pic.png"}, "pic.dds", "", Render::ImageFileDds},
                      NamingCase{{"pic_pb.jpg", "pic_pa.jpg", "pic.png"}, "pic_pb.jpg", "pic_pa.jpg",
                                 Render::ImageFileJpeg},
                      NamingCase{{"pic_pb.jpg", "pic.jpg"}, "pic_pb.jpg", "", Render::ImageFileJpeg},
                      NamingCase{{"pic_b.jpg", "pic.jpg"}, "pic_b.jpg", "", Render::ImageFileJpeg},
                      NamingCase{{"pic.jpg", "pic_tb.jpg", "pic_ta.jpg"}, "pic.jpg", "", Render::ImageFileJpeg},
                      NamingCase{{"pic_tb.jpg", "pic_ta.jpg", "pic.png"}, "pic_tb.jpg", "pic_ta.jpg",
                                 Render::ImageFileJpeg},
                      NamingCase{{"pic.png"}, "pic.png", "", Render::ImageFilePng},
                      NamingCase{{"pic_pa.jpg"}, "pic", "", Render::ImageFileNone}),
    [](const ::testing::TestParamInfo<NamingCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(ImageDataTest, MissingPictureIsLoggedWithTheRequestedPath)
{
    ImageData image;
    EXPECT_FALSE(image.Load(File("nothing.png")));
    EXPECT_FALSE(image.ReadInfo(File("nothing.png")));
    // The search strips the extension from its path when it finds nothing, so a message has to be
    // built from the name that was asked for. The two calls must log both forms between them.
    EXPECT_NE(log.Text().find("Image file " + File("nothing.png") + " not found"), std::string::npos);
    EXPECT_NE(log.Text().find("Image file " + File("nothing.png") + ".* not found"), std::string::npos);
}

struct DdsCase {
    uint32_t mipCount;
    const char* code;
    uint32_t expectedSize;
};

void PrintTo(const DdsCase& c, std::ostream* out)
{
    *out << c.code << " with " << c.mipCount << " mip levels";
}

class DdsSizes : public ImageDataTest, public ::testing::WithParamInterface<DdsCase> {};

TEST_P(DdsSizes, FollowTheMipRule)
{
    std::vector<uint8_t> payload(40000);
    // Neighbouring bytes differ, so blocks copied from a wrong offset would not match.
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(i * 3 + 1);
    WriteDds(File("blocks.dds"), 128, 64, 8192, GetParam().mipCount, GetParam().code, 0, payload);
    ImageData image;
    ASSERT_TRUE(image.Load(File("blocks.png")));
    EXPECT_EQ(image.compressedSize, GetParam().expectedSize);
    EXPECT_EQ(image.pixelType, Render::PixelType::Compressed);
    // Four by four pixels share one block, so there is no size per pixel; compressedSize takes its
    // place.
    EXPECT_EQ(image.bytesPerPixel, 0u);
    EXPECT_EQ(image.width, 128u);
    EXPECT_EQ(image.height, 64u);
    EXPECT_EQ(image.mipCount, GetParam().mipCount);
    // The blocks arrive in file order. Unlike decoded PNG and JPEG rows, they are not turned
    // bottom row first.
    EXPECT_EQ(BufferBytes(image.compressedSize),
              std::vector<uint8_t>(payload.begin(), payload.begin() + image.compressedSize));
}

// With one level the size is the 8192 given to the writer. With more levels it is doubled for DXT1
// and multiplied by four for DXT5, a flat rule and not the sum of the levels.
INSTANTIATE_TEST_SUITE_P(ImageData, DdsSizes,
                         ::testing::Values(DdsCase{1, "DXT1", 8192}, DdsCase{5, "DXT1", 16384},
                                           DdsCase{5, "DXT5", 32768}),
                         [](const ::testing::TestParamInfo<DdsCase>& info) {
                             return std::string(info.param.code) + "Mips" + std::to_string(info.param.mipCount);
                         });

TEST_F(ImageDataTest, OversizedDdsIsRefused)
{
    // The 16,777,216 bytes of the first level would just fit the buffer, but with five DXT5 levels
    // the rule asks for four times as much. The log must blame the size, although the file holds a
    // mere 16 bytes of blocks.
    WriteDds(File("big.dds"), 4096, 4096, 16777216, 5, "DXT5", 0xFF000000u, std::vector<uint8_t>(16, 0));
    ImageData image;
    EXPECT_FALSE(image.Load(File("big.dds")));
    EXPECT_EQ(image.width, 0u);
    EXPECT_NE(log.Text().find("too large"), std::string::npos);
}

TEST_F(ImageDataTest, ReadInfoReportsAlphaForEveryPngAndRemembersTheAnswer)
{
    WritePng(File("opaque.png"), 3, 2, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(18, 0));
    ImageData image;
    ASSERT_TRUE(image.ReadInfo("opaque.png"));
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    // ReadInfo and Load disagree here on purpose of the test: the same kind of RGB file gives
    // hasAlpha false when loaded. Do not use the answer of ReadInfo for a PNG as proof of an alpha
    // channel.
    EXPECT_TRUE(image.hasAlpha);

    // Once listed, the picture is not opened again.
    WritePng(File("opaque.png"), 9, 9, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(9 * 9 * 3, 0));
    // The file is now 9 x 9, yet the answer stays 3 wide: it comes from the list, under the same
    // name, and a changed file goes unnoticed.
    ImageData again;
    ASSERT_TRUE(again.ReadInfo("opaque.png"));
    EXPECT_EQ(again.width, 3u);
}

TEST_F(ImageDataTest, ReadInfoOfJpegAndDds)
{
    WriteJpeg(File("photo_pb.jpg"), 8, 16, 3, std::vector<uint8_t>(8 * 16 * 3, 1));
    WriteJpeg(File("photo_pa.jpg"), 8, 16, 1, std::vector<uint8_t>(8 * 16, 1));
    WriteJpeg(File("plain.jpg"), 4, 4, 1, std::vector<uint8_t>(16, 1));
    WriteDds(File("blocks.dds"), 32, 16, 256, 1, "DXT1", 0, std::vector<uint8_t>(256));
    ImageData pair, plain, blocks;
    ASSERT_TRUE(pair.ReadInfo("photo.png"));
    ASSERT_TRUE(plain.ReadInfo("plain.png"));
    ASSERT_TRUE(blocks.ReadInfo("blocks.png"));
    EXPECT_EQ(pair.height, 16u);
    // The pair has an alpha half and reports alpha; the single JPEG and the DXT1 file with a mask
    // of 0 do not.
    EXPECT_TRUE(pair.hasAlpha);
    EXPECT_FALSE(plain.hasAlpha);
    EXPECT_EQ(blocks.width, 32u);
    EXPECT_FALSE(blocks.hasAlpha);
}

class AlphaMapTest : public ImageDataTest {
protected:
    // A 10 x 3 picture of 4-byte pixels whose alpha is x * 20 + y.
    ImageData MakePicture()
    {
        ImageData image;
        image.width = 10;
        image.height = 3;
        image.bytesPerPixel = 4;
        image.pixelType = Render::PixelType::P8888;
        image.hasAlpha = true;
        // The pixels live in the shared buffer and the returned object merely describes them, so
        // the map must be built before anything else writes there. The largest alpha, 9 * 20 + 2 =
        // 182, fits a byte.
        uint8_t* buffer = Render::SharedPixelBuffer();
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 10; ++x)
                buffer[(y * 10 + x) * 4 + 3] = uint8_t(x * 20 + y);
        return image;
    }
};

TEST_F(AlphaMapTest, BuiltMapSetsBitsFromTheLimitOn)
{
    ImageData image = MakePicture();
    // The arguments are the alpha limit, the size of the picture and the scale in each direction.
    image.BuildAlphaMap(100, 10, 3, 1.0f, 1.0f);
    ASSERT_TRUE(image.hasAlphaMap);
    EXPECT_EQ(image.mapWidth, 10u);
    EXPECT_EQ(image.alphaBits.size(), 6u);  // 2 bytes a row
    // Row 0: x >= 5 reach 100 (bits 5..9); row 1: 5*20+1 too.
    EXPECT_EQ(image.alphaBits[0], 0xE0);
    // Columns run from the lowest bit up: column x is bit x % 8 of byte x / 8 in its row, and a
    // set bit means opaque. Columns 5 to 7 give 0xE0, columns 8 and 9 give 0x03. Every row starts
    // on a new byte.
    EXPECT_EQ(image.alphaBits[1], 0x03);
    EXPECT_TRUE(image.IsTransparentAt(4, 0));
    EXPECT_FALSE(image.IsTransparentAt(5, 0));
    EXPECT_FALSE(image.IsTransparentAt(9, 2));
    // Points to the right or left of the map count as transparent, so callers need not check the
    // range first.
    EXPECT_TRUE(image.IsTransparentAt(10, 0));
    EXPECT_TRUE(image.IsTransparentAt(-1, 0));
}

TEST_F(AlphaMapTest, PrescaledMapSamplesTheSourcePixels)
{
    ImageData image = MakePicture();
    image.BuildAlphaMap(100, 10, 3, 0.5f, 1.0f);
    EXPECT_EQ(image.mapWidth, 5u);
    EXPECT_EQ(image.mapHeight, 3u);
    // Map column i reads source column 2i: opaque from 2i >= 5, that is i >= 3.
    EXPECT_TRUE(image.IsTransparentAt(2, 0));
    // Column 3 reads source column 6 with alpha 120; column 2 reads column 4 with alpha 80, which
    // is under the limit of 100.
    EXPECT_FALSE(image.IsTransparentAt(3, 0));
}

TEST_F(AlphaMapTest, SizeBeyondThePictureCountsAsTransparent)
{
    ImageData image = MakePicture();
    image.BuildAlphaMap(1, 20, 3, 1.0f, 1.0f);
    EXPECT_FALSE(image.IsTransparentAt(9, 1));
    // Without a check against the picture's width, column 15 of row 1 would land on pixel 25, that
    // is column 5 of row 2, whose alpha of 102 would pass as opaque.
    EXPECT_TRUE(image.IsTransparentAt(15, 1));
}

TEST_F(AlphaMapTest, OnlyFourBytePicturesWithAlphaGetAMap)
{
    ImageData image = MakePicture();
    image.hasAlpha = false;
    image.BuildAlphaMap(1, 10, 3, 1.0f, 1.0f);
    EXPECT_FALSE(image.hasAlphaMap);
    // With no map nothing is transparent, not even a point outside the picture. That is the
    // reverse of the answer a built map gives there.
    EXPECT_FALSE(image.IsTransparentAt(-1, 0));
}

TEST_F(AlphaMapTest, MapFileIsCopiedForTheUnscaledPicture)
{
    TestSupport::WriteWholeFile(File("pic.alphamap"), std::string("\x01\x02\x03\x04\x05\x06", 6));
    ImageData image;
    // No picture is loaded here: size and scale come from the arguments, and the 6 bytes expected
    // are 3 rows of 2.
    image.LoadAlphaMap(File("pic.alphamap"), 10, 3, 1.0f, 1.0f);
    ASSERT_TRUE(image.hasAlphaMap);
    EXPECT_EQ(image.alphaBits, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    // The first byte is 0x01, so column 0 is set and column 1 is clear.
    EXPECT_FALSE(image.IsTransparentAt(0, 0));
    EXPECT_TRUE(image.IsTransparentAt(1, 0));

    ImageData scaled;
    // A file is made for one size and is not stretched. The map still gets its scaled size, 3
    // bytes for each of 3 rows.
    scaled.LoadAlphaMap(File("pic.alphamap"), 10, 3, 2.0f, 1.0f);
    EXPECT_EQ(scaled.alphaBits, std::vector<uint8_t>(9, 0));  // 20 x 3 bits, left clear
}

TEST_F(AlphaMapTest, ShortMapFileFillsWhatItHolds)
{
    TestSupport::WriteWholeFile(File("short.alphamap"), std::string("\xFF\xFF", 2));
    ImageData image;
    image.LoadAlphaMap(File("short.alphamap"), 10, 3, 1.0f, 1.0f);
    // The missing four bytes stay zero, so the rows the file does not reach are transparent; the
    // shortage is logged but the map is kept.
    EXPECT_EQ(image.alphaBits, (std::vector<uint8_t>{0xFF, 0xFF, 0, 0, 0, 0}));
    EXPECT_NE(log.Text().find("short.alphamap is shorter"), std::string::npos);
}

TEST_F(ImageDataTest, PaddingMovesRowsAndZeroesTheRest)
{
    ImageData image;
    image.width = 3;
    image.height = 3;
    image.bytesPerPixel = 4;
    image.pixelType = Render::PixelType::P8888;
    uint8_t* buffer = Render::SharedPixelBuffer();
    for (int i = 0; i < 36; ++i)
        buffer[i] = uint8_t(i + 1);
    for (int i = 36; i < 64; ++i)
        buffer[i] = 0xEE;
    // Rows grow from 12 to 16 bytes within the same buffer. Moving row 1 to bytes 16 to 27 would
    // overwrite the start of row 2 at byte 24, so the last row has to move first. The 0xEE bytes
    // reveal any padding that is not cleared.
    image.PadToPowerOfTwo();
    EXPECT_EQ(image.width, 4u);
    EXPECT_EQ(image.height, 4u);
    std::vector<uint8_t> expected(64, 0);
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 12; ++i)
            expected[std::size_t(row) * 16 + i] = uint8_t(row * 12 + i + 1);
    EXPECT_EQ(BufferBytes(64), expected);
}

TEST_F(ImageDataTest, PaddingThatWouldOverflowTheBufferIsRefused)
{
    ImageData image;
    image.width = 2049;
    image.height = 2000;
    image.bytesPerPixel = 4;
    image.pixelType = Render::PixelType::P8888;
    // The picture itself fits with 16,392,000 bytes, but padded to 4096 x 2048 it would need
    // 33,554,432. The refusal has to come before any row moves, and it leaves the size alone.
    image.PadToPowerOfTwo();
    EXPECT_EQ(image.width, 2049u);
    EXPECT_NE(log.Text().find("too large"), std::string::npos);
}

TEST_F(ImageDataTest, PrivateCopyRestoresTheBuffer)
{
    WritePng(File("rgb.png"), 3, 2, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(18, 7));
    ImageData image(File("rgb.png"));
    image.CopyFromBuffer();
    EXPECT_EQ(image.pixels, std::vector<uint8_t>(18, 7));
    // Spoils the shared buffer as another picture would; the private copy must bring the old byte
    // back.
    Render::SharedPixelBuffer()[0] = 99;
    image.CopyToBuffer();
    EXPECT_EQ(Render::SharedPixelBuffer()[0], 7);
    image.FreePixels();
    EXPECT_TRUE(image.pixels.empty());
}

// Bytes of the 4 MiB from the start of the shared pixel buffer that are
// resident in memory.
std::size_t ResidentPictureBufferBytes()
{
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const std::size_t span = std::size_t(4) << 20;
    // mincore wants an address at the start of a page. The mask works because page sizes are
    // powers of two.
    const auto start = reinterpret_cast<std::uintptr_t>(Render::SharedPixelBuffer()) & ~(page - 1);
    // One byte for each page: with pages of 4096 bytes the 4 MiB need 1024 entries.
    std::vector<unsigned char> resident(span / page);
    // A failed call reports everything as resident, so it cannot be mistaken for a buffer whose
    // pages have gone.
    if (mincore(reinterpret_cast<void*>(start), span, resident.data()) != 0)
        return span;
    std::size_t bytes = 0;
    // The lowest bit tells whether the page is resident; the other bits are not used.
    for (unsigned char flags : resident)
        bytes += (flags & 1) ? page : 0;
    return bytes;
}

TEST_F(ImageDataTest, ReturnedBufferPagesLeaveMemoryAndTheNextPictureDecodes)
{
    // A 1024 x 768 picture's worth of pixels, as the last upload left them.
    std::memset(Render::SharedPixelBuffer(), 0xAB, std::size_t(1024) * 768 * 4);
    // The fill is exactly 3 MiB. Without this check, a zero further down could also mean that the
    // pages had never been in memory.
    ASSERT_GE(ResidentPictureBufferBytes(), std::size_t(3) << 20);

    Render::ReturnPictureBufferPages();
    // This has to come before the buffer is read: touching a returned page can bring it back into
    // memory.
    EXPECT_EQ(ResidentPictureBufferBytes(), 0u);
    EXPECT_EQ(BufferBytes(4), (std::vector<uint8_t>{0, 0, 0, 0}));

    WritePng(File("rgb.png"), 3, 2, PNG_COLOR_TYPE_RGB, 8,
             {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 128, 128, 128, 0, 0, 0});
    // The buffer stays usable at the same address after its pages were returned; writing a new
    // picture simply fills them again.
    ImageData image;
    ASSERT_TRUE(image.Load(File("rgb.png")));
    EXPECT_EQ(BufferBytes(18), (std::vector<uint8_t>{255, 255, 255, 128, 128, 128, 0, 0, 0,  // bottom row
                                                     0, 0, 255, 0, 255, 0, 255, 0, 0}));
}

}  // namespace
