/*
 * Checks drawing into off-screen targets and the pick target by reading pixels back from a real
 * device. The target tests paint red under blue, so that a flipped or shifted picture shows up in
 * the pixels, then draw the target on the screen or copy it into a texture. The pick tests draw
 * flat colours and ask for the colour at a point. A target is painted before the screen frame that
 * shows it is opened, and it is deleted through the device that made it.
 */
#include "fixtures/RenderTestSupport.h"

#include "render/Target.h"
#include "render/gl/GlDevice.h"

#include <cstring>

using RenderTest::ColourNear;
using RenderTest::DeviceTest;

namespace {

// Opaque 0xAARRGGBB values; Pixel drops the alpha byte, so the tests expect 0xFF0000 and 0x0000FF.
constexpr std::uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

class RenderTargets : public DeviceTest {
protected:
    // The target gets red in its bottom half and blue in its top half.
    void PaintRedUnderBlue(Render::Target* target)
    {
        device->BeginRenderToTarget(target, Color::FromRGBA(0, 0, 0, 255));
        UseColourOnly();
        // The target's own size serves as the drawing size: for 64 x 32, red covers y from 0 to 16
        // and blue from 16 to 32.
        const float w = static_cast<float>(target->width), h = static_cast<float>(target->height);
        DrawRect(0, 0, w, h / 2, kRed);
        DrawRect(0, h / 2, w, h / 2, kBlue);
        device->EndRenderToTarget();
    }

    void DrawTargetAt(Render::Target* target, float x, float y)
    {
        BeginFrame();
        // Painting the target went through UseColourOnly, which leaves texturing off; without this
        // the target's picture would not show.
        device->SetTexturing(true);
        device->SetCurrentColor(Color());
        target->Draw(FPoint(x, y));
        EndFrame();
    }
};

TEST_F(RenderTargets, APictureDrawnIntoATargetLandsUprightOnTheScreen)
{
    Render::Target* target = device->CreateRenderTarget(64, 32, true, false, false);
    ASSERT_TRUE(target->colorSurface);
    // A new target holds no picture yet; painting it clears the flag.
    EXPECT_TRUE(target->pictureLost);
    PaintRedUnderBlue(target);
    EXPECT_FALSE(target->pictureLost);
    DrawTargetAt(target, 10, 20);
    // At (10, 20) a 64 x 32 picture covers columns 10 to 73 and rows 20 to 51, and its halves meet
    // between rows 35 and 36.
    EXPECT_EQ(Pixel(10, 20), 0xFF0000u);   // bottom-left corner: the picture's bottom
    EXPECT_EQ(Pixel(73, 35), 0xFF0000u);
    EXPECT_EQ(Pixel(10, 36), 0x0000FFu);
    EXPECT_EQ(Pixel(73, 51), 0x0000FFu);   // top-right corner
    // One pixel beyond the right, top and left edges the screen is still black, so the picture is
    // neither stretched nor shifted.
    EXPECT_EQ(Pixel(74, 30), 0u);
    EXPECT_EQ(Pixel(10, 52), 0u);
    EXPECT_EQ(Pixel(9, 30), 0u);
    device->DeleteRenderTarget(target);
    // The device takes the pointer by reference and sets it to null.
    EXPECT_EQ(target, nullptr);
}

// A program that needs the pictures of only some frames drops the screen
// drawing of the others; what they draw into targets still lands there.
TEST_F(RenderTargets, WhileScreenDrawsAreDroppedTheScreenKeepsItsPictureAndTargetsAreDrawn)
{
    // Gives the screen a known red square, which the dropped blue one must not replace.
    BeginFrame();
    UseColourOnly();
    DrawRect(0, 0, 20, 20, kRed);
    EndFrame();
    Render::Target* target = device->CreateRenderTarget(64, 32, true, false, false);
    Render::Gl::Device& gl = *device->GetGlDevice();
    // The switch sits on the GL device beneath the render device and stays on until it is turned
    // off.
    gl.SetWindowDrawsDropped(true);
    PaintRedUnderBlue(target);
    BeginFrame();
    UseColourOnly();
    DrawRect(0, 0, 20, 20, kBlue);
    EndFrame();
    // Must be off again before DrawTargetAt, whose drawing has to reach the screen.
    gl.SetWindowDrawsDropped(false);
    EXPECT_EQ(Pixel(10, 10), 0xFF0000u) << "the dropped frame neither cleared nor drew the screen";
    DrawTargetAt(target, 100, 100);
    EXPECT_EQ(Pixel(100, 100), 0xFF0000u);
    // Row 120 is 20 rows above the target's bottom edge, in the blue half that starts at row 16.
    EXPECT_EQ(Pixel(100, 120), 0x0000FFu) << "the target was painted while the screen's draws were dropped";
    device->DeleteRenderTarget(target);
}

TEST_F(RenderTargets, WhileDrawingIntoATargetTheLogicalSizeIsTheTargets)
{
    Render::Target* target = device->CreateRenderTarget(300, 200, false, false, true);
    device->BeginRenderToTarget(target, Color());
    EXPECT_EQ(device->GetWidth(), 300);
    EXPECT_EQ(device->GetHeight(), 200);
    device->EndRenderToTarget();
    EXPECT_EQ(device->GetWidth(), 1024);
    EXPECT_EQ(device->GetHeight(), 768);
    device->DeleteRenderTarget(target);
}

TEST_F(RenderTargets, DeletingTheTargetBeingDrawnIntoReturnsDrawingToTheScreen)
{
    // EndRenderToTarget is left out on purpose: the deletion itself has to end the drawing into
    // the target.
    Render::Target* target = device->CreateRenderTarget(64, 32, true, false, false);
    device->BeginRenderToTarget(target, Color::FromRGBA(0, 0, 0, 255));
    device->DeleteRenderTarget(target);
    // A mouse move asks for the logical size; the freed surfaces must not be read.
    EXPECT_EQ(device->GetWidth(), 1024);
    EXPECT_EQ(device->GetHeight(), 768);
    BeginFrame();
    UseColourOnly();
    DrawRect(0, 0, 100, 100, kRed);
    EndFrame();
    // Row 50 is above the deleted target's height of 32, so red here shows that drawing is no
    // longer confined to that size.
    EXPECT_EQ(Pixel(50, 50), 0xFF0000u);
}

TEST_F(RenderTargets, AMultisampledTargetIsResolvedIntoItsTexture)
{
    // The level is chosen before the target is created, and the target then reports that it is
    // multisampled.
    device->SetMultisampleLevel(3);
    Render::Target* target = device->CreateRenderTarget(64, 32, true, true, true);
    EXPECT_TRUE(target->multisampled);
    PaintRedUnderBlue(target);
    DrawTargetAt(target, 100, 100);
    // Both points lie well inside their halves, 5 and 25 rows up, away from edges that
    // multisampling may blend.
    EXPECT_EQ(Pixel(110, 105), 0xFF0000u);
    EXPECT_EQ(Pixel(110, 125), 0x0000FFu);
    device->DeleteRenderTarget(target);
}

TEST_F(RenderTargets, ATargetCopiedIntoATextureKeepsItsPicture)
{
    Render::Target* target = device->CreateRenderTarget(60, 30, true, false, false);
    PaintRedUnderBlue(target);
    // The texture starts out green, so red and blue can come only from the copy. Its size differs
    // from the target's, and it must keep its own.
    auto texture = RenderTest::SolidTexture(64, 32, 0xFF00FF00);
    texture->Upload(true);
    ASSERT_TRUE(device->CopyTargetToTexture(target, texture.get()));
    EXPECT_EQ(texture->image.width, 64u);
    EXPECT_EQ(texture->image.height, 32u);
    ASSERT_EQ(texture->image.pixels.size(), 64u * 32 * 4);
    std::uint32_t bottom, top;
    // Rows run bottom first with four bytes a pixel: row 2, column 5 starts at byte (2 * 64 + 5) *
    // 4 = 532, and row 28 lies in the upper half.
    std::memcpy(&bottom, &texture->image.pixels[(2 * 64 + 5) * 4], 4);
    std::memcpy(&top, &texture->image.pixels[(28 * 64 + 5) * 4], 4);
    EXPECT_TRUE(ColourNear(bottom, 0xFF0000, 8));
    EXPECT_TRUE(ColourNear(top, 0x0000FF, 8));
    texture->Release();
    device->DeleteRenderTarget(target);
}

TEST_F(RenderTargets, AnInvalidTargetIsNotCopied)
{
    Render::Target* target = device->CreateRenderTarget(60, 30, true, false, false);
    // Once invalidated, the target has no picture to give, and the copy must report failure.
    target->Invalidate();
    auto texture = RenderTest::SolidTexture(64, 32, 0xFF00FF00);
    texture->Upload(true);
    EXPECT_FALSE(device->CopyTargetToTexture(target, texture.get()));
    texture->Release();
    device->DeleteRenderTarget(target);
}

// Pickable objects are drawn with their own world transform (the models'
// drawing replaces it), so the picture is not flipped as a 2D target's is:
// logical y = 1 lies in the surface's bottom row.
class PickTarget : public DeviceTest {
protected:
    void BeginPicking()
    {
        device->BeginPickTarget();
        // Identity takes the place of the models' own world transform, so that DrawRect's
        // coordinates serve as logical units.
        device->LoadIdentity();
        UseColourOnly();
    }
};

TEST_F(PickTarget, AnswersTheColourDrawnAndWhiteWhereNothingWasDrawn)
{
    EXPECT_EQ(device->ReadPickPixel(IPoint(5, 5)), 0xFFFFFFu);  // no pick target yet
    BeginPicking();
    EXPECT_TRUE(device->IsPickTargetActive());
    DrawRect(100, 100, 50, 50, 0xFF123456);
    DrawRect(0, 0, 10, 1, 0xFF010203);  // the bottom row
    EXPECT_EQ(device->ReadPickPixel(IPoint(120, 120)), 0x123456u);
    // The first read ends the picking; later reads still answer from the same picture.
    EXPECT_FALSE(device->IsPickTargetActive());
    EXPECT_EQ(device->ReadPickPixel(IPoint(500, 500)), 0xFFFFFFu);
    EXPECT_EQ(device->ReadPickPixel(IPoint(5, 1)), 0x010203u);
    EXPECT_EQ(device->ReadPickPixel(IPoint(5, 0)), 0xFFFFFFu);     // below the surface
    // Rows that can be read run from y = 1 to y = 768. This one is white because nothing was drawn
    // there, while y = 0, x = 2000 and x = -1 lie outside.
    EXPECT_EQ(device->ReadPickPixel(IPoint(5, 768)), 0xFFFFFFu);   // the top row
    EXPECT_EQ(device->ReadPickPixel(IPoint(2000, 50)), 0xFFFFFFu);
    EXPECT_EQ(device->ReadPickPixel(IPoint(-1, 50)), 0xFFFFFFu);
}

TEST_F(PickTarget, IsMadeAgainAfterAReset)
{
    device->BeginPickTarget();
    // Reading ends the picking, so the reset below happens while no target is being drawn into.
    device->ReadPickPixel(IPoint(1, 1));
    ASSERT_NE(device->GetPickTarget(), nullptr);
    device->ChangeDisplayMode(true, 1024, 768);
    // The mode change drops the pick target, and the next BeginPicking has to make a new one.
    EXPECT_EQ(device->GetPickTarget(), nullptr);
    BeginPicking();
    DrawRect(0, 0, 20, 20, 0xFF00FF00);
    EXPECT_EQ(device->ReadPickPixel(IPoint(10, 10)), 0x00FF00u);
}

}  // namespace
