/*
 * Checks that a TileSheet cuts a picture into tiles and draws them, and that the Texture widget
 * type draws its picture while handling input like a plain widget. Most checks draw a frame on the
 * test device and read pixels back, with a picture whose tiles differ in colour so that a wrong
 * tile shows. The padded case swaps in a recording device instead and looks at coordinates and
 * calls. Pictures go through the global resource manager under fresh ids, and widgets are built
 * from XML once their types are registered.
 */
#include "widgets/ExTexture.h"
#include "widgets/TileSheet.h"
#include "widgets/WidgetKitTypes.h"

#include "fixtures/WidgetPictures.h"
#include "WidgetTestSupport.h"

#include "core/xml/XmlReaders.h"
#include "fixtures/RenderTestSupport.h"
#include "gui/WidgetTypeRegistry.h"
#include "render/RecordingRenderDevice.h"
#include "resources/ResourceManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using RenderTest::ColourNear;

// A 40 x 24 picture of 5 x 3 tiles of 8 x 8 pixels, tile (column, row) with
// row 0 at the top in the colour TileColour.
std::uint32_t TileColour(int column, int row)
{
    // The largest values, 40 + 50 x 4 = 240 and 60 + 80 x 2 = 220, still fit in a byte, so no
    // channel spills into the next one.
    return 0xFF000000u | std::uint32_t(40 + 50 * column) << 16 | std::uint32_t(60 + 80 * row) << 8 | 0x30u;
}

std::string TilesPicture()
{
    // The picture's y grows upward while rows count from the top, hence the flip: y 23 gives row 0
    // and y 0 gives row 2.
    return WidgetTest::Picture(40, 24, [](int x, int y) { return TileColour(x / 8, (23 - y) / 8); });
}

class TextureWidgets : public RenderTest::DeviceTest {};

TEST_F(TextureWidgets, TilesDivideThePictureWithRowZeroAtItsTop)
{
    const std::string id = WidgetTest::FreshId("Tiles");
    WidgetTest::DeclareTexture(id, TilesPicture());
    TileSheet sheet(Core::resourceManager.GetTexture(id), 5, 3);
    const FRect corner = sheet.GetTileUV(4, 2);
    // Column 4 of 5 starts at 4/5 and ends at the picture's right edge.
    EXPECT_FLOAT_EQ(corner.xStart, 0.8f);
    EXPECT_FLOAT_EQ(corner.xEnd, 1.0f);
    // Texture v grows upward here: the bottom row of tiles is v 0 to 1/3.
    EXPECT_NEAR(corner.yStart, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(corner.yEnd, 1.0f / 3.0f);
    const FRect top = sheet.GetTileUV(4, 0);
    EXPECT_FLOAT_EQ(top.yStart, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(top.yEnd, 1.0f);

    BeginFrame();
    sheet.DrawTile(IRect(100, 100, 60, 60), 0, 0);
    // A target of another shape stretches the tile over its full height: the pixel at y 103 near
    // the lower edge must show the tile just as the middle one does.
    sheet.DrawTile(IRect(200, 100, 30, 120), 4, 2);
    sheet.DrawTile(IRect(300, 100, 60, 60), 4, 2);
    EndFrame();
    // The mask drops the alpha byte, since the read pixels are compared by colour alone.
    EXPECT_TRUE(ColourNear(Pixel(130, 130), TileColour(0, 0) & 0xFFFFFF, 3));
    EXPECT_TRUE(ColourNear(Pixel(215, 160), TileColour(4, 2) & 0xFFFFFF, 3));
    EXPECT_TRUE(ColourNear(Pixel(215, 103), TileColour(4, 2) & 0xFFFFFF, 3));
    EXPECT_TRUE(ColourNear(Pixel(330, 130), TileColour(4, 2) & 0xFFFFFF, 3));
    EXPECT_TRUE(ColourNear(Pixel(99, 130), 0x000000, 0));
}

TEST(TileSheet, APaddedPictureIsCutWithinItsOwnPart)
{
    Render::RecordingRenderDevice recording;
    recording.needsPowerOfTwo = true;
    // The global device is borrowed for this test. The recording one lives on the stack, so the
    // old pointer has to be back before the test returns; the checks in between are EXPECTs, which
    // carry on after a failure and so do not skip that.
    Render::RenderDeviceInterface* previous = Render::device;
    Render::device = &recording;
    const std::string id = WidgetTest::FreshId("PaddedTiles");
    WidgetTest::DeclareTexture(id, TilesPicture());  // 40 x 24 on a 64 x 32 surface
    Render::Texture* texture = Core::resourceManager.GetTexture(id);
    EXPECT_EQ(texture->GetSurfaceRect().width, 64);
    TileSheet sheet(texture, 5, 3);
    // The picture fills 40/64 = 0.625 by 24/32 = 0.75 of the surface. Tiles divide that part and
    // not the whole surface: a column is 0.625 / 5 = 0.125 wide, a row 0.75 / 3 = 0.25 high.
    EXPECT_FLOAT_EQ(sheet.GetPictureRect().xEnd, 0.625f);
    EXPECT_FLOAT_EQ(sheet.GetPictureRect().yEnd, 0.75f);
    const FRect corner = sheet.GetTileUV(4, 2);
    EXPECT_FLOAT_EQ(corner.xStart, 0.5f);
    EXPECT_FLOAT_EQ(corner.xEnd, 0.625f);
    EXPECT_NEAR(corner.yStart, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(corner.yEnd, 0.25f);

    // Loading may have left calls in the record; clearing it makes the count cover DrawTile alone.
    recording.ClearCalls();
    sheet.DrawTile(IRect(0, 0, 60, 60), 4, 2);
    EXPECT_EQ(recording.Count("Bind"), 1);
    Render::device = previous;
}

TEST(TileSheet, CountsOfZeroOrLessReadOne)
{
    LogCapture log;
    TileSheet sheet(nullptr, 0, -2);
    EXPECT_EQ(sheet.GetColumns(), 1);
    EXPECT_EQ(sheet.GetRows(), 1);
    // With both counts read as 1, the single tile spans the full width, even without a picture.
    EXPECT_FLOAT_EQ(sheet.GetTileUV(0, 0).xEnd, 1.0f);
    EXPECT_NE(log.Text().find("TileSheet: rows -2 read as 1"), std::string::npos);
    sheet.DrawTile(IRect(0, 0, 10, 10), 0, 0);  // no picture: nothing to draw
}

std::unique_ptr<GUI::Widget> Make(const std::string& text)
{
    // The text must parse to a root element, as it is dereferenced unchecked. The document ends
    // with this function, so a widget has to take what it needs from the element while it is
    // built.
    Xml::TiXmlDocument document;
    document.Parse(text.c_str());
    return std::unique_ptr<GUI::Widget>(Core::CreateWidgetFromXml(*document.RootElement()));
}

TEST_F(TextureWidgets, TheTextureTypeDrawsItsPictureAndOtherwiseActsAsAPlainWidget)
{
    // Registration comes before Make, which creates the widget by its element's tag.
    RegisterWidgetKitTypes();
    const std::string id = WidgetTest::FreshId("Backdrop");
    WidgetTest::DeclareTexture(id, WidgetTest::Picture(30, 20, [](int, int) { return 0xFF2060A0u; }));
    const std::string attributes = " name='Back' static='false'><position x='100' y='50' width='30' height='20'/>";
    std::unique_ptr<GUI::Widget> widget = Make("<Texture id='" + id + "'" + attributes + "</Texture>");
    auto* texture = dynamic_cast<ExTexture*>(widget.get());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetTexture(), Core::resourceManager.GetTexture(id));

    BeginFrame();
    widget->Draw();
    EndFrame();
    // The 30 x 20 picture covers x 100 to 129 and y 50 to 69: two opposite corners are in, the
    // columns beside them out.
    EXPECT_TRUE(ColourNear(Pixel(100, 50), 0x2060A0, 2));
    EXPECT_TRUE(ColourNear(Pixel(129, 69), 0x2060A0, 2));
    EXPECT_TRUE(ColourNear(Pixel(130, 60), 0x000000, 0));
    EXPECT_TRUE(ColourNear(Pixel(99, 60), 0x000000, 0));

    Xml::TiXmlDocument document;
    document.Parse(("<Plain" + attributes + "</Plain>").c_str());
    GUI::Widget plain("Back", *document.RootElement());
    // The expected answers come from a plain widget with the same attributes, so the edge rule is
    // not written out here. (130, 70) is position plus size, where an off-by-one would show.
    for (const IPoint& p : {IPoint(100, 50), IPoint(130, 70), IPoint(131, 60), IPoint(99, 49)}) {
        EXPECT_EQ(widget->HitTest(p), plain.HitTest(p)) << p.x << "," << p.y;
        EXPECT_EQ(widget->MouseDown(p), plain.MouseDown(p)) << p.x << "," << p.y;
        EXPECT_EQ(widget->pressed, plain.pressed);
        // Released after each point, so that a press does not carry over into the next comparison.
        widget->MouseUp(p);
        plain.MouseUp(p);
    }
    widget->Update(0.5f);
    EXPECT_TRUE(WidgetTest::SamePoint(widget->position, plain.position));
    EXPECT_EQ(widget->clientRect.width, plain.clientRect.width);
}

TEST_F(TextureWidgets, ATextureWithoutIdIsLoggedAndDrawsNothing)
{
    RegisterWidgetKitTypes();
    LogCapture log;
    std::unique_ptr<GUI::Widget> widget = Make("<Texture name='Bare'><position x='10' y='10'/></Texture>");
    auto* texture = dynamic_cast<ExTexture*>(widget.get());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetTexture(), nullptr);
    EXPECT_NE(log.Text().find("Texture widget \"Bare\" has no \"id\""), std::string::npos);
    BeginFrame();
    widget->Draw();
    EndFrame();
    EXPECT_TRUE(ColourNear(Pixel(12, 12), 0x000000, 0));
}

}  // namespace
