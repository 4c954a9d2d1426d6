/*
 * Checks how a texture gets its sizes, pixel type, hit-test map and drawn corners from picture
 * files and XML attributes, using a device that records requests. A test works in its own
 * temporary folder, where it writes the pictures it needs or announces their sizes through the
 * texture information list, and then compares the texture's fields with the recorded quads, binds
 * and uploads. The list and the shared pixel buffer are global, so the fixture reads the list
 * again for each test. The last tests apply the same recording to the cursor and to the
 * application's paused screen, and follow the list through an application's lifetime.
 */
#include "fixtures/PictureWriters.h"
#include "fixtures/RecordingDevice.h"
#include "app/Application.h"
#include "core/math/IRect.h"
#include "gui/Cursor.h"
#include "render/image/PixelFormats.h"
#include "render/Texture.h"
#include "render/image/TextureInfoList.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <png.h>
#include <rapidxml/rapidxml.hpp>

#include <filesystem>
#include <vector>

using Render::Texture;

namespace {

// A fresh working folder (so that the texture information list starts
// empty), a recording device and the log.
class TextureResourceTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the current folder is already the new one
    // when the list is read.
    TextureResourceTest() { Render::ReadTextureInfoList(); }

    // Applies the attributes of one element written as XML text.
    void Describe(Texture& texture, std::string element)
    {
        // rapidxml parses in place: it needs a writable, zero-terminated buffer, and its nodes
        // point into it. The buffer is declared before the document, so it outlives it.
        std::vector<char> text(element.begin(), element.end());
        text.push_back('\0');
        rapidxml::xml_document<> document;
        document.parse<0>(text.data());
        texture.ApplyDescription(document.first_node());
    }

    void WriteRgba(const std::string& name, int width, int height, uint8_t alpha)
    {
        // One value fills all four channels, so alpha 200 also gives red, green and blue of 200.
        std::vector<uint8_t> pixels(std::size_t(width) * height * 4, alpha);
        PictureWriters::WritePng(dir.File(name), width, height, PNG_COLOR_TYPE_RGBA, 8, pixels);
    }

    // The order matters: folder takes its path from dir, so dir must be built first, and as
    // members are destroyed in reverse it also outlives folder.
    TestSupport::TempDir dir;
    TestSupport::ScopedCurrentFolder folder{dir.Path()};
    LogCapture log;
    RecordingDevice device;
};

TEST_F(TextureResourceTest, PowerOfTwoSurfaceScalesTheTextureCoordinates)
{
    // No picture file is written; the size comes from the list entry. The surface rounds up to 128
    // x 64, and the scales are the used shares: 100 / 128 = 0.78125 and 60 / 64 = 0.9375.
    device.powerOfTwo = true;
    Render::AddTextureInfo(Render::TextureInfo{"pic.png", 100, 60, true});
    Texture texture;
    texture.ReadInfo("pic.png");
    EXPECT_EQ(texture.surfaceWidth, 128);
    EXPECT_EQ(texture.surfaceHeight, 64);
    EXPECT_FLOAT_EQ(texture.uScale, 0.78125f);
    EXPECT_FLOAT_EQ(texture.vScale, 0.9375f);
    EXPECT_TRUE(texture.IsUVScaled());

    // Corner 3 lies opposite the drawing position: 5 + 100 = 105 and 6 + 60 = 66. Its coordinate
    // pair is uv[6] and uv[7], which must stop where the padding begins.
    texture.Draw(IPoint(5, 6));
    ASSERT_EQ(device.quads.size(), 1u);
    EXPECT_EQ(device.quads[0].corners[3], math::Vector3(105, 66, 0));
    EXPECT_EQ(device.quads[0].uv[6], 0.78125f);
    EXPECT_EQ(device.quads[0].uv[7], 0.9375f);
    ASSERT_EQ(device.binds.size(), 1u);
    EXPECT_EQ(device.binds[0].texture, &texture);
    EXPECT_EQ(device.binds[0].stage, 0);
    EXPECT_EQ(device.binds[0].mode, 0);
}

TEST_F(TextureResourceTest, SizeOverrideNarrowsTheDrawnPart)
{
    device.powerOfTwo = true;
    Render::AddTextureInfo(Render::TextureInfo{"pic.png", 100, 60, true});
    Texture texture;
    // The override changes the image width but not the surface, which still follows the listed 100
    // pixels: 50 / 128 = 0.390625.
    Describe(texture, "<Texture path=\"pic.png\" width=\"50\"/>");
    EXPECT_EQ(texture.imageWidth, 50);
    EXPECT_EQ(texture.surfaceWidth, 128);
    EXPECT_FLOAT_EQ(texture.uScale, 0.390625f);
}

TEST_F(TextureResourceTest, PrescaleScalesBothSizesAndKeepsTheScale)
{
    // The device does not ask for powers of two here. Image and surface both go from 64 to 128, so
    // their ratio stays 1.
    Render::AddTextureInfo(Render::TextureInfo{"pic.png", 64, 64, true});
    Texture texture;
    Describe(texture, "<Texture path=\"pic.png\" prescale=\"2\"/>");
    EXPECT_EQ(texture.imageWidth, 128);
    EXPECT_EQ(texture.surfaceWidth, 128);
    EXPECT_EQ(texture.uScale, 1.0f);
    EXPECT_FALSE(texture.IsUVScaled());
}

// Descriptions may ask for any scale or size: the results stay sizes a
// picture can have, and the hit-test map stays as small as such a picture's.
TEST_F(TextureResourceTest, ExtremePrescalesAndSizesStayWithinAPicture)
{
    // The limit holds in both directions, since a negative scale keeps its sign. A scale of zero
    // gives size zero, and so does one that is not a number.
    const int limit = int(Render::kMaxPictureSide);
    Render::AddTextureInfo(Render::TextureInfo{"pic.png", 64, 64, true});
    Texture huge, negative, nan;
    Describe(huge, "<Texture path=\"pic.png\" prescale=\"1e30\"/>");
    Describe(negative, "<Texture path=\"pic.png\" prescale_x=\"-1e30\" prescale_y=\"0\"/>");
    Describe(nan, "<Texture path=\"pic.png\" prescale=\"nan\"/>");
    EXPECT_EQ(huge.imageWidth, limit);
    EXPECT_EQ(huge.surfaceHeight, limit);
    EXPECT_EQ(negative.imageWidth, -limit);
    EXPECT_EQ(negative.imageHeight, 0);
    EXPECT_EQ(nan.surfaceWidth, 0);

    WriteRgba("big.png", 4, 4, 255);
    Texture mapped;
    // Both the width and its scale are far out of range, while the height stays at the file's 4.
    // The map takes one bit a pixel, so it needs limit / 8 bytes for each of 4 rows.
    Describe(mapped, "<Texture path=\"big.png\" biteMask=\"true\" width=\"2000000000\" prescale_x=\"1e30\"/>");
    mapped.Load("big.png");
    EXPECT_EQ(mapped.image.mapWidth, Render::kMaxPictureSide);
    EXPECT_EQ(mapped.image.mapHeight, 4u);
    EXPECT_EQ(mapped.image.alphaBits.size(), std::size_t(limit / 8) * 4);
}

TEST_F(TextureResourceTest, DescriptionOptions)
{
    Texture texture;
    // prescale sets both axes and prescale_y then replaces the vertical one, leaving 0.5 and 0.25.
    // The dash after 565 turns dithering off.
    Describe(texture, "<Texture filter=\"nearest\" pixelType=\"565-\" alphaLimit=\"40\" biteMask=\"false\" "
                      "mipmaps=\"0\" compress=\"1\" prescale=\"0.5\" prescale_y=\"0.25\"/>");
    EXPECT_EQ(texture.filter, 1);  // the comparison with "NEAREST" is exact
    EXPECT_EQ(texture.pixelType, Render::PixelType::P565);
    EXPECT_FALSE(texture.dither);
    EXPECT_TRUE(texture.hasAlphaMap);  // biteMask is not read when alphaLimit is there
    EXPECT_EQ(texture.alphaLimit, 40);
    EXPECT_EQ(texture.mipLevels, 0);
    EXPECT_TRUE(texture.compress);
    EXPECT_EQ(texture.prescaleX, 0.5f);
    EXPECT_EQ(texture.prescaleY, 0.25f);

    Texture other;
    // An unknown pixel type is logged and leaves the default, with dithering still on. biteMask
    // alone makes the alpha map with a limit of 1.
    Describe(other, "<Texture filter=\"NEAREST\" pixelType=\"5650\" biteMask=\"true\"/>");
    EXPECT_EQ(other.filter, 0);
    EXPECT_EQ(other.pixelType, Render::PixelType::Default);
    EXPECT_TRUE(other.dither);
    EXPECT_TRUE(other.hasAlphaMap);
    EXPECT_EQ(other.alphaLimit, 1);
    EXPECT_NE(log.Text().find("unknown pixelType \"5650\""), std::string::npos);
}

TEST_F(TextureResourceTest, LoadConvertsPadsAndSizesTheSurface)
{
    device.powerOfTwo = true;
    // The 3 x 5 picture is padded to 4 x 8. imageWidth keeps the 3, and the vertical scale is 5 /
    // 8 = 0.625.
    WriteRgba("pic.png", 3, 5, 200);
    Texture texture;
    texture.SetPixelType(Render::PixelType::P4444);
    texture.Load("pic.png");
    EXPECT_EQ(texture.path, "pic.png");
    EXPECT_EQ(texture.image.pixelType, Render::PixelType::P4444);
    EXPECT_EQ(texture.image.width, 4u);
    EXPECT_EQ(texture.image.height, 8u);
    EXPECT_EQ(texture.imageWidth, 3);
    EXPECT_EQ(texture.surfaceHeight, 8);
    EXPECT_FLOAT_EQ(texture.vScale, 0.625f);
    // A P4444 pixel takes two bytes, low byte first, so byte 1 is the high half of the first pixel
    // and byte 6 starts the fourth.
    const uint8_t* buffer = Render::SharedPixelBuffer();
    EXPECT_EQ(buffer[1], 0xCC);  // alpha 200 >> 4 = 12 in the top nibble
    EXPECT_EQ(buffer[6], 0);      // the padded fourth column
}

TEST_F(TextureResourceTest, MissingPictureLeavesTheSizes)
{
    // A failed load must leave the fresh texture's zero sizes and its scale of 1 untouched.
    Texture texture;
    texture.Load("missing.png");
    EXPECT_EQ(texture.imageWidth, 0);
    EXPECT_EQ(texture.surfaceWidth, 0);
    EXPECT_EQ(texture.uScale, 1.0f);
    EXPECT_NE(log.Text().find("Image file missing.png not found"), std::string::npos);
}

TEST_F(TextureResourceTest, HitTestsUseTheAlphaMapOption)
{
    // The file stores the top row first but hit tests count rows from the bottom, so in this
    // picture of height 2 the transparent pixel is asked for as (0, 1).
    std::vector<uint8_t> pixels(4 * 2 * 4, 255);
    pixels[3] = 0;  // top-left pixel transparent
    PictureWriters::WritePng(dir.File("pic.png"), 4, 2, PNG_COLOR_TYPE_RGBA, 8, pixels);
    // Without a map only the bounds decide, so the transparent pixel counts as a hit.
    auto plain = Texture::TextureFromPath("pic.png", false, 1);
    EXPECT_TRUE(plain->IsPixelTransparent(-1, 0));
    EXPECT_FALSE(plain->IsPixelTransparent(0, 1));
    EXPECT_FALSE(plain->IsPixelTransparent(4, 2));  // the border lines count as inside
    EXPECT_TRUE(plain->IsPixelTransparent(5, 0));

    auto mapped = Texture::TextureFromPath("pic.png", true, 128);
    EXPECT_TRUE(mapped->IsPixelTransparent(0, 1));
    EXPECT_TRUE(mapped->IsOpaqueAt(IPoint(1, 1)));
    EXPECT_TRUE(mapped->IsPixelTransparent(4, 2));  // inside the bounds, outside the map
}

// A 12 x 8 opaque picture with a transparent pixel placed per case (picture
// rows from the bottom, alpha 254 counting as not opaque): its opaque
// interior shrinks every edge evenly past the pixel nearest to the middle.
TEST_F(TextureResourceTest, TheOpaqueInteriorShrinksEvenlyPastEveryTransparentPixel)
{
    struct Case {
        // Picture coordinates of the transparent pixel; -1 means that the picture has none.
        int x, y;
        IRect interior;
    };
    // The margin is the pixel's distance to its nearest edge plus one. For (6, 1) that is 1 + 1 =
    // 2, leaving 12 - 4 = 8 by 8 - 4 = 4. For (3, 4) the nearest edge is 3 away, so a margin of 4
    // uses up the whole height of 8.
    const Case cases[] = {
        {-1, -1, IRect(0, 0, 12, 8)},  // none
        {0, 0, IRect(1, 1, 10, 6)},    // a corner
        {11, 7, IRect(1, 1, 10, 6)},   // the opposite corner
        {6, 1, IRect(2, 2, 8, 4)},     // a pixel in from the bottom edge
        {3, 4, IRect(4, 4, 4, 0)},     // near the middle: nothing is left
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> pixels(4 * 12 * 8, 255);
        if (c.x >= 0)
            pixels[std::size_t(4 * ((7 - c.y) * 12 + c.x) + 3)] = 254;  // the file stores the top row first
        // The x values of the cases all differ, so each case gets a file of its own.
        const std::string name = "pic" + std::to_string(c.x) + ".png";
        PictureWriters::WritePng(dir.File(name), 12, 8, PNG_COLOR_TYPE_RGBA, 8, pixels);
        // With a limit of 255 a map bit means fully opaque, so alpha 254 clears it. With 128
        // below, 254 would still set the bit, and such a map cannot vouch for opacity.
        auto opaqueOnly = Texture::TextureFromPath(name, true, 255);
        const IRect interior = opaqueOnly->OpaqueInterior();
        // An interior without height is reported as the empty rectangle, not as one 4 wide and 0
        // high.
        const IRect expected = c.interior.height > 0 ? c.interior : IRect();
        EXPECT_EQ(interior, expected) << "transparent pixel at " << c.x << ", " << c.y;
        EXPECT_EQ(Texture::TextureFromPath(name, true, 128)->OpaqueInterior(), IRect())
            << "a map of partly opaque pixels tells nothing";
        EXPECT_EQ(Texture::TextureFromPath(name, false, 1)->OpaqueInterior(), IRect()) << "nor does no map";
    }
}

TEST_F(TextureResourceTest, AlphaMapFileBesideThePictureWins)
{
    WriteRgba("pic.png", 8, 2, 255);
    // Eight pixels fit one byte, so the two bytes are the two rows. 0x01 sets just the pixel at x
    // = 0 of row 0, although the picture itself is opaque everywhere. The length is given because
    // the string holds a zero byte.
    TestSupport::WriteWholeFile(dir.File("pic.alphamap"), std::string("\x01\x00", 2));
    auto texture = Texture::TextureFromPath("pic.png", true, 1);
    EXPECT_FALSE(texture->IsPixelTransparent(0, 0));
    EXPECT_TRUE(texture->IsPixelTransparent(1, 0));
    EXPECT_TRUE(texture->IsPixelTransparent(0, 1));
}

TEST_F(TextureResourceTest, TurnedDrawingShiftsAPaddedSurface)
{
    Texture texture;
    // The sizes are set by hand, with no picture loaded. The padding is 128 - 100 = 28 across and
    // 64 - 60 = 4 up.
    texture.imageWidth = 100;
    texture.imageHeight = 60;
    texture.surfaceWidth = 128;
    texture.surfaceHeight = 64;
    texture.DrawTurned(IPoint(0, 0), 1);
    texture.DrawTurned(IPoint(0, 0), 2);
    texture.DrawTurned(IPoint(0, 0), 3);
    texture.DrawTurned(IPoint(0, 0), 4);
    // Four calls leave three quads. Turns 1 and 2 move by the 28 pixels of padding and turn 3 by
    // the 4, which puts its far corner at 128 - 4 = 124.
    ASSERT_EQ(device.quads.size(), 3u);
    EXPECT_EQ(device.quads[0].corners[0], math::Vector3(0, -28, 0));
    EXPECT_EQ(device.quads[1].corners[0], math::Vector3(-28, 0, 0));
    EXPECT_EQ(device.quads[2].corners[0], math::Vector3(-4, 0, 0));
    EXPECT_EQ(device.quads[2].corners[3], math::Vector3(124, 64, 0));
}

TEST_F(TextureResourceTest, TiledDrawingRepeatsThePicture)
{
    Texture texture;
    texture.imageWidth = 100;
    texture.imageHeight = 60;
    texture.surfaceWidth = 128;
    texture.surfaceHeight = 64;
    texture.uScale = 100.0f / 128.0f;
    texture.vScale = 60.0f / 64.0f;
    // The quad grows to 2 * 100 by 3 * 60, and the coordinates grow with it: 2 * 0.78125 = 1.5625
    // and 3 * 0.9375 = 2.8125.
    texture.DrawTiled(IPoint(0, 0), 2.0f, 3.0f);
    ASSERT_EQ(device.quads.size(), 1u);
    EXPECT_EQ(device.quads[0].corners[3], math::Vector3(200, 180, 0));
    EXPECT_FLOAT_EQ(device.quads[0].uv[6], 1.5625f);
    EXPECT_FLOAT_EQ(device.quads[0].uv[7], 2.8125f);
}

TEST_F(TextureResourceTest, BlankTextureFillsTheSharedBuffer)
{
    // 3 x 2 pixels of four bytes make 24, so index 23 is the last byte filled.
    Texture blank(3, 2, 0x7F);
    EXPECT_EQ(blank.image.pixelType, Render::PixelType::P8888);
    EXPECT_FALSE(blank.image.hasAlpha);
    EXPECT_EQ(blank.surfaceWidth, 3);
    EXPECT_EQ(Render::SharedPixelBuffer()[23], 0x7F);
}

TEST_F(TextureResourceTest, DeviceRequestsGoThroughTheDevice)
{
    {
        // The inner block destroys the texture before the device's list of unregistered ones is
        // counted.
        Texture texture;
        texture.Upload(true);
        texture.Release();
        texture.BindAlphaOnly();
        texture.SetDynamic(true);
        EXPECT_EQ(device.uploads, std::vector<Texture*>{&texture});
        EXPECT_EQ(device.releases, std::vector<Texture*>{&texture});
        EXPECT_EQ(device.binds.back().mode, 2);
        EXPECT_EQ(device.dynamicTextures, std::vector<Texture*>{&texture});
        // The recording device notes the upload without carrying it out, so the texture still asks
        // for one.
        EXPECT_TRUE(texture.NeedsUpload());
    }
    EXPECT_EQ(device.unregistered.size(), 1u);  // a dynamic texture leaves the device's list when it goes
}

TEST_F(TextureResourceTest, CursorDrawsItsTopLeftCornerAtTheMouse)
{
    std::filesystem::create_directories(dir.File("textures"));
    // The three pictures differ in size, so the size of the quad shows which one was drawn.
    WriteRgba("textures/cur_normal.png", 32, 32, 255);
    WriteRgba("textures/cur_active.png", 16, 24, 255);
    WriteRgba("textures/cur_press.png", 8, 8, 255);
    Core::Cursor cursor;
    cursor.Load();
    EXPECT_EQ(device.uploads.size(), 3u);
    Core::cursorOffset = IPoint(-8, 3);
    cursor.SetActive();
    cursor.Draw(IPoint(100, 200));
    // The offset is a global, so it is put back before an assertion can end the test.
    Core::cursorOffset = IPoint();
    ASSERT_EQ(device.quads.size(), 1u);
    // The mouse gives the top edge, so the picture's height of 24 is taken off. Across, 100 - 8 =
    // 92, and the active picture's 16 more make 108.
    EXPECT_EQ(device.quads[0].corners[0], math::Vector3(92, 179, 0));  // 200 + 3 - 24
    EXPECT_EQ(device.quads[0].corners[3], math::Vector3(108, 203, 0));
}

TEST_F(TextureResourceTest, CursorWithoutPicturesDrawsNothing)
{
    // The folder holds no textures, so all three pictures are missing; drawing must still be
    // harmless.
    Core::Cursor cursor;
    cursor.Load();
    cursor.Draw(IPoint(100, 200));
    EXPECT_TRUE(device.uploads.empty());
    EXPECT_TRUE(device.quads.empty());
    EXPECT_NE(log.Text().find("Image file textures/cur_normal.png not found"), std::string::npos);
}

TEST_F(TextureResourceTest, PausedScreenIsDarkenedWithTexturingOff)
{
    Core::Application application(1, false, nullptr);
    // Keeps this application from writing its caches when it is destroyed.
    application.saveCachesAtExit = false;
    application.DrawPaused();
    // Texturing goes off for the plain dark quad and on again after it, and the current colour
    // ends as white, so later drawing is not tinted.
    EXPECT_EQ(device.texturing, (std::vector<bool>{false, true}));
    ASSERT_EQ(device.quads.size(), 1u);
    EXPECT_EQ(device.quads[0].colours[0], 0xAF000000u);
    EXPECT_EQ(device.quads[0].corners[3], math::Vector3(1024, 768, 0));
    EXPECT_EQ(device.currentColour, 0xFFFFFFFFu);
}

TEST_F(TextureResourceTest, ApplicationReadsAndWritesTheTextureInformationList)
{
    TestSupport::WriteWholeFile(dir.File("GfxFileInfo.xml"),
                                "<root><File fileName=\"a.png\" width=\"4\" height=\"5\"/></root>");
    {
        // Building the application reads the file. The new entry is written out when the inner
        // block destroys the application, so the file may be read again only after that block.
        Core::Application application(1, false, nullptr);
        ASSERT_NE(Render::FindTextureInfo("a.png"), nullptr);
        Render::AddTextureInfo(Render::TextureInfo{"b.png", 1, 2, false});
    }
    EXPECT_NE(TestSupport::ReadWholeFile(dir.File("GfxFileInfo.xml")).find("b.png"), std::string::npos);
}

}  // namespace
