/*
 * Uploads textures to the rendering device and checks the formats chosen, the bytes stored and the
 * pixels that come out. The usual path is to make a texture from pixels in memory, upload it, bind
 * it to stage 0, draw between BeginFrame and EndFrame, read the pixels afterwards and release it.
 * Where the layout of the data matters, the stored level is read back through the device handle
 * instead. Rows in memory run from the bottom up, which the block-compressed and PNG tests depend
 * on. Failing files are covered too: they must leave no device handle, and a missing or unreadable
 * picture must not flood the log.
 */
#include "fixtures/RenderTestSupport.h"

#include "render/CubeTexture.h"
#include "render/VolumeTexture.h"
#include "render/gl/GlDevice.h"
#include "render/gl/GlTexture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>

using RenderTest::ColourNear;
using RenderTest::DeviceTest;
using RenderTest::MemoryTexture;
namespace Gl = Render::Gl;

namespace {

using Textures = DeviceTest;

// Counts occurrences that do not overlap. The search moves on by the length of part, so part must
// not be empty.
int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The device format expected for one kind of picture.
struct FormatCase {
    int pixelType;
    int bytesPerPixel;
    bool hasAlpha;
    Gl::Format format;
};

// Pixel type 1 stands here twice because the alpha flag alone decides between A8R8G8B8 and
// X8R8G8B8. Type 2 has three bytes a pixel and still expects a 32-bit format.
const FormatCase kFormatCases[] = {
    {1, 4, true, Gl::Format::A8R8G8B8},  {1, 4, false, Gl::Format::X8R8G8B8}, {0, 4, true, Gl::Format::A8R8G8B8},
    {9, 4, true, Gl::Format::A8R8G8B8},  {2, 3, false, Gl::Format::X8R8G8B8}, {3, 2, true, Gl::Format::A4R4G4B4},
    {4, 2, true, Gl::Format::A1R5G5B5},  {5, 2, false, Gl::Format::R5G6B5},   {6, 1, false, Gl::Format::L8},
    {7, 1, true, Gl::Format::A8},        {8, 2, true, Gl::Format::A8L8},
};

TEST_F(Textures, ThePixelTypeChoosesTheFormat)
{
    for (const FormatCase& c : kFormatCases) {
        // Sixteen pixels of the case's size; the value of the bytes does not matter, as only the
        // format is compared.
        MemoryTexture texture(4, 4, c.bytesPerPixel, c.pixelType, c.hasAlpha,
                              std::vector<std::uint8_t>(16 * c.bytesPerPixel, 0x55));
        device->Upload(&texture);
        ASSERT_NE(texture.deviceHandle, nullptr) << "pixel type " << c.pixelType;
        EXPECT_EQ(texture.deviceHandle->GetFormat(), c.format) << "pixel type " << c.pixelType;
        EXPECT_TRUE(texture.uploaded);
        // Releasing must clear both the handle and the flag, or a later bind would take the
        // texture for a live one.
        device->ReleaseTexture(&texture);
        EXPECT_EQ(texture.deviceHandle, nullptr);
        EXPECT_FALSE(texture.uploaded);
    }
}

// A picture that claims to draw opaque hides what lies under it: drawn in
// full colour over black and over white it gives the same pixels; a picture
// with alpha shows what lies under it and makes no such claim.
TEST_F(Textures, OnlyAnUploadedPictureWithoutAlphaDrawsOpaque)
{
    std::vector<std::unique_ptr<MemoryTexture>> textures;
    for (const FormatCase& c : kFormatCases) {
        textures.push_back(std::make_unique<MemoryTexture>(2, 2, c.bytesPerPixel, c.pixelType, c.hasAlpha,
                                                           std::vector<std::uint8_t>(4 * c.bytesPerPixel, 0x55)));
        // The claim depends on the uploaded format, so even a picture without alpha must not make
        // it before the upload.
        EXPECT_FALSE(textures.back()->DrawsOpaque()) << "not uploaded yet, pixel type " << c.pixelType;
        textures.back()->Upload(true);
    }
    std::vector<std::uint32_t> drawnOver[2];
    // The same textures are drawn twice, first over black and then over white, so any difference
    // at a sample comes from what lies under it.
    for (int under = 0; under < 2; ++under) {
        BeginFrame();
        UseColourOnly();
        device->SetCurrentColor(under == 0 ? Color::FromRGB(0, 0, 0) : Color::FromRGB(255, 255, 255));
        FillRect(0, 0, 400, 20);
        // The strip's colour would otherwise stay current while the textures are drawn.
        device->SetCurrentColor(Color());
        for (std::size_t i = 0; i < textures.size(); ++i) {
            textures[i]->Bind(0, 0);
            // Squares of 10 stand 20 apart, so 5 pixels into each is its middle. Eleven of them
            // end at 210, well inside the strip of 400.
            DrawRect(static_cast<float>(20 * i), 0, 10, 10, 0xFFFFFFFF);
        }
        EndFrame();
        for (std::size_t i = 0; i < textures.size(); ++i)
            drawnOver[under].push_back(Pixel(static_cast<int>(20 * i + 5), 5));
    }
    int opaque = 0;
    for (std::size_t i = 0; i < textures.size(); ++i) {
        if (!textures[i]->DrawsOpaque())
            continue;
        ++opaque;
        // This checks one direction only: a texture that claims to be opaque must be, while one
        // that makes no claim is skipped.
        EXPECT_EQ(drawnOver[0][i], drawnOver[1][i]) << "pixel type " << kFormatCases[i].pixelType;
    }
    // The grey format, pixel type 6, has no alpha either but makes no claim, which is why the
    // count is 3 and not 4.
    EXPECT_EQ(opaque, 3) << "32-bit and 24-bit pictures without alpha, and 565";
    EXPECT_FALSE(textures[0]->DrawsOpaque()) << "32 bits with alpha";
    EXPECT_NE(drawnOver[0][0], drawnOver[1][0]) << "its alpha lets the colour under it through";
    for (auto& texture : textures)
        texture->Release();
}

// The bytes of one pixel in memory order and the colour they should give.
struct ColourCase {
    int pixelType, bytesPerPixel;
    bool hasAlpha;
    std::vector<std::uint8_t> pixel;
    std::uint32_t drawn;  // over black with alpha blending
};

TEST_F(Textures, EachFormatReadsBackTheColourOfItsBytes)
{
    // Pixels of two bytes have the low byte first: 0x00, 0xF8 is 0xF800, whose top five bits are
    // red at full strength. In the 8-bit pair the grey comes before the alpha, so white at 0x80
    // over black gives about 0x80 in each channel.
    const ColourCase cases[] = {
        {2, 3, false, {0x10, 0x20, 0x30}, 0x302010},   // blue, green, red widened to 32 bits
        {5, 2, false, {0x00, 0xF8}, 0xFF0000},         // 565 red
        {6, 1, false, {0x80}, 0x808080},               // grey
        {7, 1, true, {0x80}, 0x000000},                // alpha only: black
        {8, 2, true, {0xFF, 0x80}, 0x808080},          // white at half alpha
        {3, 2, true, {0x00, 0xFF}, 0xFF0000},          // 4444 opaque red
    };
    int x = 0;
    std::vector<std::unique_ptr<MemoryTexture>> textures;
    BeginFrame();
    device->SetCurrentColor(Color());
    for (const ColourCase& c : cases) {
        std::vector<std::uint8_t> pixels;
        // The one pixel is repeated to fill the 2 x 2 picture, so filtering cannot mix in another
        // colour.
        for (int i = 0; i < 4; ++i)
            pixels.insert(pixels.end(), c.pixel.begin(), c.pixel.end());
        textures.push_back(std::make_unique<MemoryTexture>(2, 2, c.bytesPerPixel, c.pixelType, c.hasAlpha, pixels));
        textures.back()->Upload(true);
        textures.back()->Bind(0, 0);
        DrawRect(static_cast<float>(x), 0, 10, 10, 0xFFFFFFFF);
        x += 20;
    }
    EndFrame();
    // The tolerance of 2 leaves room for rounding when narrow channels are widened and blended.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(ColourNear(Pixel(static_cast<int>(20 * i + 5), 5), cases[i].drawn, 2)) << "case " << i;
    // The three-byte picture is widened in its own image record too, not just on the device.
    EXPECT_EQ(textures[0]->image.bytesPerPixel, 4u);
    for (auto& texture : textures)
        texture->Release();
}

// DXT1 blocks whose colour and index bytes tell them apart.
std::vector<std::uint8_t> NumberedDxt1Blocks(int count)
{
    // Block b starts with four colour bytes of value b, followed by its index rows. Block 0 is 0,
    // 0, 0, 0, 0x14 to 0x17 and block 1 is 1, 1, 1, 1, 0x24 to 0x27, so each index byte tells both
    // its block and its row.
    std::vector<std::uint8_t> blocks;
    for (int b = 0; b < count; ++b)
        for (int i = 0; i < 8; ++i)
            blocks.push_back(static_cast<std::uint8_t>(i < 4 ? b : 0x10 * (b + 1) + i));
    return blocks;
}

// Makes a texture whose picture is already compressed blocks, with one mip level. The code must
// have at least four characters.
std::unique_ptr<MemoryTexture> CompressedTexture(int width, int height, const char* code, std::vector<std::uint8_t> data)
{
    auto texture = std::make_unique<MemoryTexture>(width, height, 0, 9, true, std::move(data));
    texture->image.compressedFormat = Render::FourCC(code[0], code[1], code[2], code[3]);
    // The size is taken from the texture's own copy because data has been moved from and can no
    // longer be asked.
    texture->image.compressedSize = static_cast<std::uint32_t>(texture->picture.size());
    texture->image.mipCount = 1;
    return texture;
}

TEST_F(Textures, BlockCompressedPicturesAreTurnedUpsideDown)
{
    // 8 x 8 pixels are two rows of two blocks, at 8 bytes a block 32 bytes in all.
    auto texture = CompressedTexture(8, 8, "DXT1", NumberedDxt1Blocks(4));
    device->Upload(texture.get());
    ASSERT_NE(texture->deviceHandle, nullptr);
    EXPECT_EQ(texture->deviceHandle->GetFormat(), Gl::Format::Dxt1);
    std::vector<std::uint8_t> stored(32);
    texture->deviceHandle->ReadLevel(0, stored.data());
    // Block rows swap, and the four index rows of each block reverse.
    const std::uint8_t expected[32] = {2, 2, 2, 2, 0x37, 0x36, 0x35, 0x34, 3, 3, 3, 3, 0x47, 0x46, 0x45, 0x44,
                                       0, 0, 0, 0, 0x17, 0x16, 0x15, 0x14, 1, 1, 1, 1, 0x27, 0x26, 0x25, 0x24};
    EXPECT_EQ(std::memcmp(stored.data(), expected, 32), 0);
    EXPECT_EQ(device->GetUsedVideoMemoryMB(), 0);
    texture->Release();

    // With a single row of blocks there is nothing to swap, but the four index rows inside the
    // block must still reverse.
    auto single = CompressedTexture(4, 4, "DXT1", NumberedDxt1Blocks(1));
    device->Upload(single.get());
    single->deviceHandle->ReadLevel(0, stored.data());
    const std::uint8_t reversed[8] = {0, 0, 0, 0, 0x17, 0x16, 0x15, 0x14};
    EXPECT_EQ(std::memcmp(stored.data(), reversed, 8), 0);
    single->Release();
}

TEST_F(Textures, Dxt3AndDxt5AlphaRowsReverseToo)
{
    // The first eight bytes are alpha, two for each pixel row, so they reverse in pairs: 07 08
    // comes first and 01 02 last. The four colour bytes stay, and the single index bytes after
    // them reverse.
    std::vector<std::uint8_t> dxt3 = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0, 0, 0, 0, 0xA, 0xB, 0xC, 0xD};
    auto three = CompressedTexture(4, 4, "DXT3", dxt3);
    device->Upload(three.get());
    std::vector<std::uint8_t> stored(16);
    three->deviceHandle->ReadLevel(0, stored.data());
    EXPECT_EQ(stored, (std::vector<std::uint8_t>{0x07, 0x08, 0x05, 0x06, 0x03, 0x04, 0x01, 0x02, 0, 0, 0, 0, 0xD, 0xC,
                                                 0xB, 0xA}));
    three->Release();
    // Alpha index rows 0x123, 0x456, 0x789, 0xABC (12 bits each, row 0 lowest).
    std::vector<std::uint8_t> dxt5 = {0xFF, 0x00, 0x23, 0x61, 0x45, 0x89, 0xC7, 0xAB, 0, 0, 0, 0, 1, 2, 3, 4};
    // The two alpha end points stay in front. The rows of 12 bits share bytes, so reversing bytes
    // would not do: with 0xABC as row 0 and 0x789 as row 1 the packed bytes are BC, 9A, 78, the
    // middle one holding a digit of each.
    auto five = CompressedTexture(4, 4, "DXT5", dxt5);
    device->Upload(five.get());
    five->deviceHandle->ReadLevel(0, stored.data());
    EXPECT_EQ(stored, (std::vector<std::uint8_t>{0xFF, 0x00, 0xBC, 0x9A, 0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0, 4, 3, 2,
                                                 1}));
    five->Release();
}

TEST_F(Textures, BindingTheSameTextureAgainChangesNoState)
{
    auto texture = RenderTest::SolidTexture(2, 2, 0xFFFFFFFF);
    texture->Upload(true);
    Gl::Device& gl = *device->GetGlDevice();
    const auto selectArg2 = static_cast<std::uint32_t>(Gl::TextureOp::SelectArg2);
    texture->Bind(0, 0);
    EXPECT_TRUE(texture->isBound);
    EXPECT_TRUE(texture->wasBound);
    // Changes the stage behind the texture device's back. If the second bind set the state again,
    // this value would be lost, so its survival shows that the bind was skipped.
    gl.SetTextureStageState(0, Gl::StageState::ColorOp, selectArg2);
    texture->Bind(0, 0);
    EXPECT_EQ(gl.GetTextureStageState(0, Gl::StageState::ColorOp), selectArg2);
    // The same texture with another mode is not a repeat, so the stage must be set up afresh.
    texture->Bind(0, 0x0202);
    EXPECT_EQ(gl.GetTextureStageState(0, Gl::StageState::ColorOp), static_cast<std::uint32_t>(Gl::TextureOp::Modulate));
    EXPECT_EQ(gl.GetTexture(0), texture->deviceHandle);
    // Unbinding has to clear the texture's own flag as well as the device's pointer, since both
    // describe the same binding.
    device->UnbindTextures();
    EXPECT_FALSE(texture->isBound);
    EXPECT_EQ(device->GetBoundTexture(), nullptr);
    texture->Release();
}

// A texture destroyed while bound at stage 0 (a model's picture going with
// its resource manager) leaves the device no pointer to it: the next bind
// must not touch it.
TEST_F(Textures, ATextureDestroyedWhileBoundIsForgottenByTheDevice)
{
    auto gone = RenderTest::SolidTexture(2, 2, 0xFF00FF00);
    // The texture was not uploaded by hand; binding it does that.
    gone->Bind(0, 0);
    ASSERT_EQ(device->GetBoundTexture(), gone.get());
    // No unbind and no Release come first, so destruction alone has to clear the device's pointer.
    gone.reset();
    EXPECT_EQ(device->GetBoundTexture(), nullptr);
    auto next = RenderTest::SolidTexture(2, 2, 0xFFFF0000);
    next->Bind(0, 0);
    EXPECT_EQ(device->GetBoundTexture(), next.get());
    next->Release();
}

TEST_F(Textures, BindingATextureThatWasNeverUploadedLoadsAndUploadsIt)
{
    auto texture = RenderTest::SolidTexture(2, 2, 0xFF00FF00);
    // The count is compared with its value before the bind, so loads made while building the
    // texture do not matter.
    const int loads = texture->loads;
    texture->Bind(0, 0);
    EXPECT_EQ(texture->loads, loads + 1);
    ASSERT_NE(texture->deviceHandle, nullptr);
    EXPECT_TRUE(texture->uploaded);
    texture->Release();
}

// A screen that draws a texture whose picture is missing binds it every
// frame: the log names the picture and the failed bind once, not per frame.
TEST_F(Textures, ATextureWithAMissingPictureIsReportedOnceHoweverOftenItIsBound)
{
    LogCapture log;
    TestSupport::TempDir dir;
    Render::Texture texture;
    // The log names the failed bind by this name and the missing picture by its path, so the two
    // messages can be counted apart.
    texture.name = "Lost";
    texture.path = dir.File("lost.png");
    for (int frame = 0; frame < 3; ++frame) {
        texture.Bind(0, 0);
        // Without unbinding, the next bind could pass as a repeat of the same texture and would
        // not test the reporting.
        device->UnbindTextures();
    }
    EXPECT_EQ(texture.deviceHandle, nullptr);
    const std::string once = log.Text();
    EXPECT_EQ(Occurrences(once, "Image file " + dir.File("lost.png") + " not found"), 1) << once;
    EXPECT_EQ(Occurrences(once, "Upload has not called for texture #Lost"), 1) << once;

    // Released (its group left the screen) and bound again: the bind is
    // reported once more, the missing picture not.
    texture.Release();
    // Release allows one new report of the failed bind, which makes two in all. The second bind
    // after it must stay silent again.
    texture.Bind(0, 0);
    device->UnbindTextures();
    texture.Bind(0, 0);
    const std::string again = log.Text();
    EXPECT_EQ(Occurrences(again, "Upload has not called for texture #Lost"), 2) << again;
    EXPECT_EQ(Occurrences(again, " not found"), 1) << again;
}

// A picture whose bytes are no picture, uploaded with its group and then
// drawn every frame: the log names it once, and neither the upload nor the
// binds add a fault of their own.
TEST_F(Textures, ATextureWhosePictureCannotBeDecodedIsReportedOnceAndNeverUploaded)
{
    LogCapture log;
    TestSupport::TempDir dir;
    // The file exists and is not empty, so this is a failure to decode and not a missing picture.
    TestSupport::WriteWholeFile(dir.File("noise.png"), std::string(512, '\x5a'));
    Render::Texture texture;
    texture.name = "Noise";
    texture.path = dir.File("noise.png");
    // Reading the size, loading, uploading and three binds all meet the same bad file, yet its
    // path may appear in the log just once.
    texture.ReadInfo(texture.path);
    texture.Load("");
    texture.Upload(true);
    for (int frame = 0; frame < 3; ++frame) {
        texture.Bind(0, 0);
        device->UnbindTextures();
    }
    EXPECT_EQ(texture.deviceHandle, nullptr);
    // No size may be left over from the failed attempt.
    EXPECT_FALSE(texture.HasSize());
    const std::string text = log.Text();
    EXPECT_EQ(Occurrences(text, dir.File("noise.png")), 1) << text;
    EXPECT_EQ(Occurrences(text, "Bind Error"), 0) << text;
    EXPECT_EQ(Occurrences(text, "ERROR"), 0) << text;
    texture.Release();
}

TEST_F(Textures, UsedVideoMemoryCountsUploadsInMegabytes)
{
    EXPECT_EQ(device->GetUsedVideoMemoryMB(), 0);
    // 1024 x 1024 pixels of four bytes are exactly 4 MB; releasing must take the same amount off
    // again.
    auto big = RenderTest::SolidTexture(1024, 1024, 0xFF000000);
    big->Upload(true);
    EXPECT_EQ(device->GetUsedVideoMemoryMB(), 4);
    big->Release();
    EXPECT_EQ(device->GetUsedVideoMemoryMB(), 0);
}

TEST_F(Textures, CompressionOnUploadMakesAPowerOfTwoDxt5Texture)
{
    device->SetCompressAllTextures(true);
    // Neither side is a power of two, so the upload has to enlarge the surface: 100 to 128 and 60
    // to 64.
    auto texture = RenderTest::SolidTexture(100, 60, 0xFF3080C0);
    texture->Upload(true);
    ASSERT_NE(texture->deviceHandle, nullptr);
    EXPECT_EQ(texture->deviceHandle->GetFormat(), Gl::Format::Dxt5);
    EXPECT_EQ(texture->surfaceWidth, 128);
    EXPECT_EQ(texture->surfaceHeight, 64);
    BeginFrame();
    texture->Bind(0, 0);
    DrawRect(0, 0, 10, 10, 0xFFFFFFFF);
    EndFrame();
    // Block compression loses some colour precision, hence the wider tolerance of 8.
    EXPECT_TRUE(ColourNear(Pixel(5, 5), 0x3080C0, 8));
    texture->Release();
    // Compression of all textures is still on, but a dynamic one is left uncompressed so that its
    // pixels can be rewritten, and it goes into the default pool.
    auto dynamic = RenderTest::SolidTexture(16, 16, 0xFF3080C0);
    dynamic->SetDynamic(true);
    dynamic->Upload(true);
    EXPECT_EQ(dynamic->deviceHandle->GetFormat(), Gl::Format::A8R8G8B8);
    EXPECT_EQ(dynamic->deviceHandle->GetPool(), Gl::Pool::Default);
    dynamic->Release();
}

TEST_F(Textures, PixelsWrittenIntoADynamicTextureShowAtOnce)
{
    auto texture = RenderTest::SolidTexture(2, 2, 0xFFFF0000);
    texture->SetDynamic(true);
    texture->Upload(true);
    // The new pixels go into the shared buffer, four bytes for each of the four, and
    // WriteTexturePixels carries them to the device. There is no second upload, so the red from
    // the first would show if the write did not arrive.
    std::uint32_t blue = 0xFF0000FF;
    for (int i = 0; i < 4; ++i)
        std::memcpy(Render::SharedPixelBuffer() + 4 * i, &blue, 4);
    device->WriteTexturePixels(texture.get());
    BeginFrame();
    texture->Bind(0, 0);
    DrawRect(0, 0, 10, 10, 0xFFFFFFFF);
    EndFrame();
    EXPECT_EQ(Pixel(5, 5), 0x0000FFu);
    void* bits = nullptr;
    // Locking must hand out a pointer to the pixels, and each lock needs its unlock before the
    // texture is released.
    device->LockTexture(texture.get(), &bits);
    ASSERT_NE(bits, nullptr);
    device->UnlockTexture(texture.get());
    texture->Release();
}

// Reads a PNG file into 0xAARRGGBB values, top row first. The file must have four channels of 8
// bits, since no conversion to that layout is asked for. If it cannot be opened, the result is
// empty and width and height keep their values.
std::vector<std::uint32_t> ReadPngRows(const std::string& path, int& width, int& height)
{
    std::vector<std::uint32_t> pixels;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return pixels;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a value other than zero, so the reading is
    // skipped and the clean-up below still runs.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        width = static_cast<int>(png_get_image_width(png, info));
        height = static_cast<int>(png_get_image_height(png, info));
        // The file holds red, green, blue, alpha. Swapping red and blue makes the four bytes read
        // as 0xAARRGGBB on a little-endian machine, and it must be asked for before the first row
        // is read.
        png_set_bgr(png);
        pixels.resize(static_cast<std::size_t>(width) * height);
        for (int row = 0; row < height; ++row)
            png_read_row(png, reinterpret_cast<png_bytep>(&pixels[static_cast<std::size_t>(row) * width]), nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return pixels;
}

TEST_F(Textures, ATextureSavedAsPngShowsThePictureUpright)
{
    // Bottom row red, top row blue (rows bottom first).
    std::vector<std::uint8_t> pixels = {0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    MemoryTexture texture(2, 2, 4, 1, true, pixels);
    TestSupport::TempDir folder;
    // The texture has not been uploaded; saving it does that first, as the handle checked next
    // shows.
    EXPECT_EQ(device->SaveTextureToFile(&texture, folder.File("dump.png")), 0);
    ASSERT_NE(texture.deviceHandle, nullptr);
    int width = 0, height = 0;
    const std::vector<std::uint32_t> rows = ReadPngRows(folder.File("dump.png"), width, height);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], 0xFF0000FFu);  // the first row of the file is the top
    EXPECT_EQ(rows[3], 0xFFFF0000u);
    texture.Release();
}

// A DDS file of 4 x 4 A8R8G8B8 pixels: six faces of a cube map, or a volume
// of the given depth; each face or slice one colour from the list.
void WriteColourDds(const std::string& path, bool cube, int depth, const std::vector<std::uint32_t>& colours)
{
    // The 32 words are the magic word and the header of 124 bytes, 128 bytes before the pixels.
    // Words that are not set stay zero, among them the mip count in word 7.
    std::uint32_t header[32] = {};
    header[0] = 0x20534444;
    header[1] = 124;
    // The extra bit says that a depth is given, so it is set for a volume only. Height, width and
    // depth follow in words 3, 4 and 6.
    header[2] = 0x1007 | (cube ? 0 : 0x800000);
    header[3] = 4;
    header[4] = 4;
    header[6] = cube ? 0 : static_cast<std::uint32_t>(depth);
    header[19] = 32;
    header[20] = 0x41;  // RGB with alpha
    header[22] = 32;
    header[23] = 0xFF0000;
    header[24] = 0xFF00;
    header[25] = 0xFF;
    header[26] = 0xFF000000;
    // The masks for red, green, blue and alpha, in that order, match the 0xAARRGGBB colours
    // written below.
    header[27] = 0x1000;
    header[28] = cube ? 0xFE00 : 0x200000;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(header), sizeof header);
    // Each colour fills one face or slice of 16 pixels. The list must hold six colours for a cube
    // and depth colours for a volume, or the file will not match its header.
    for (std::uint32_t colour : colours)
        for (int i = 0; i < 16; ++i)
            file.write(reinterpret_cast<const char*>(&colour), 4);
}

TEST_F(Textures, CubeAndVolumeTexturesLoadFromTheirFilesAndSample)
{
    TestSupport::TempDir folder;
    // Cube faces are stored as +x, -x, +y, -y, +z, -z, so the fifth colour, green, is the +z face.
    // The others are shades of red, so a wrong face would show.
    WriteColourDds(folder.File("sky.dds"), true, 0,
             {0xFF100000, 0xFF200000, 0xFF300000, 0xFF400000, 0xFF00FF00, 0xFF600000});
    WriteColourDds(folder.File("fog.dds"), false, 2, {0xFFFF0000, 0xFF0000FF});
    Render::CubeTexture cube(folder.File("sky.dds"));
    Render::VolumeTexture volume(folder.File("fog.dds"));
    // The cube part means nothing on a device without cube textures, so the test stops here in
    // that case.
    ASSERT_TRUE(device->SupportsCubeTextures());
    cube.Upload();
    volume.Upload();
    ASSERT_TRUE(cube.uploaded && volume.uploaded);
    EXPECT_EQ(cube.deviceHandle->GetKind(), Gl::TextureKind::Cube);
    EXPECT_EQ(volume.deviceHandle->GetDepth(), 2);
    BeginFrame();
    // Plain coordinates (u, v) read the cube along (u, v, 1): the +z face;
    // the volume at depth 1, which wraps to halfway between its two slices.
    cube.Bind(0, 0);
    DrawRect(0, 0, 10, 10, 0xFFFFFFFF, 0.5f, 0.5f);
    volume.Bind(0, 0);
    DrawRect(20, 0, 10, 10, 0xFFFFFFFF, 0.5f, 0.5f);
    EndFrame();
    EXPECT_EQ(Pixel(5, 5), 0x00FF00u);
    // Halfway between red and blue is about 0x80 of each.
    EXPECT_TRUE(ColourNear(Pixel(25, 5), 0x800080, 2));
    cube.Release();
    volume.Release();
    EXPECT_FALSE(cube.uploaded);
    EXPECT_EQ(volume.deviceHandle, nullptr);
}

// Damaged headers: sizes, depth and mip counts beyond any picture, or more
// levels than the file holds, are refused before a texture is made.
TEST_F(Textures, CubeAndVolumeFilesWithDamagedHeadersAreRefused)
{
    // One header word to overwrite in an otherwise good file, and the kind of texture that reads
    // it.
    struct Damage {
        const char* what;
        bool cube;
        int word;  // of the header, in 32-bit words
        std::uint32_t value;
    };
    // A volume of 4 x 4 x 2 has three levels, 4, 2 and 1, so a count of 4 is just one too many.
    // The largest values turn negative if they are taken as signed, and the depth of 4096 is a
    // possible size that the file's two slices do not back up.
    const Damage damages[] = {
        {"a mip count of 2^31 - 1", true, 7, 0x7FFFFFFFu},
        {"a mip count of 2^32 - 1", false, 7, 0xFFFFFFFFu},
        {"a mip count past the full chain", false, 7, 4},
        {"a width past the int range", true, 4, 0x80000000u},
        {"a width of 0", false, 4, 0},
        {"a height past the picture limit", false, 3, 20000},
        {"a depth past the int range", false, 6, 0xFFFFFFF0u},
        {"a depth the file does not hold", false, 6, 4096},
    };
    TestSupport::TempDir folder;
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        const std::string path = folder.File("damaged.dds");
        // The file starts out good, so a refusal can come only from the word changed below. For a
        // cube the depth passed here is not used.
        WriteColourDds(path, damage.cube, 2, std::vector<std::uint32_t>(damage.cube ? 6 : 2, 0xFF808080));
        // Opening for both reading and writing keeps the contents, so single words can be replaced
        // in place.
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        std::uint32_t flags = 0;
        file.seekg(8);
        file.read(reinterpret_cast<char*>(&flags), 4);
        // Byte 8 is word 2, the flags. The bit is added to those already there, so the size and
        // depth flags stay as written.
        flags |= 0x20000;  // the mip count is given
        file.seekp(8);
        file.write(reinterpret_cast<const char*>(&flags), 4);
        const std::uint32_t one = 1;
        // Byte 28 is word 7, the mip count. It gets a valid 1 first, and the damage is written
        // last because it may be meant for this same word.
        file.seekp(28);
        file.write(reinterpret_cast<const char*>(&one), 4);
        file.seekp(damage.word * 4);
        file.write(reinterpret_cast<const char*>(&damage.value), 4);
        // Closing writes out what is still buffered before the textures open the file.
        file.close();
        // Both kinds are given the path, but only the one the file was written for is uploaded;
        // the other stays empty.
        Render::CubeTexture cube(path);
        Render::VolumeTexture volume(path);
        if (damage.cube)
            cube.Upload();
        else
            volume.Upload();
        EXPECT_FALSE(cube.uploaded || volume.uploaded);
        EXPECT_EQ(damage.cube ? cube.deviceHandle : volume.deviceHandle, nullptr);
    }
}

TEST_F(Textures, AMissingCubeFileLeavesTheTextureNotUploaded)
{
    // The path is relative and leads nowhere. The upload must return quietly and leave neither a
    // handle nor the uploaded flag.
    Render::CubeTexture cube("no/such/file.dds");
    cube.Upload();
    EXPECT_FALSE(cube.uploaded);
    EXPECT_EQ(cube.deviceHandle, nullptr);
}

}  // namespace
