// The store's tank tab on the running tank screen, reached by the HUD's
// store button and the tab: the tile of a tank not yet bought shows its
// number clear of its price.
#include "core/math/FRect.h"
#include "core/math/Vector3.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/StoreRun.h"
#include "fixtures/TankScreenRun.h"
#include "store/Bookmark.h"
#include "store/ContentButton.h"
#include "store/StoreWidget.h"
#include "support/TempDir.h"
#include "widgets/Price.h"
#include "widgets/TextPrinter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The box a printer last drew its line in (tile-relative), moved and scaled
// as its picture is.
FRect PrintedBox(const TextPrinter& printer, const math::Vector3& offset = {}, float scale = 1.0f)
{
    // Width and height come from the printer itself, so the box follows the text and font in use
    // instead of fixed numbers.
    const float width = float(printer.GetTextWidth()), height = float(printer.GetLineHeight());
    // The position plus the alignment offset is the middle of the line, so half the width is taken
    // off. A middle of 100 and a width of 40 give a left edge of 80.
    const float left = printer.position.x + printer.GetAlignmentOffset().x - width / 2.0f;
    const float bottom = printer.position.y + std::floor(printer.GetVerticalOffset());
    // The scale is applied before the offset. A line from 80 to 120 at scale 0.5 with an offset of
    // 10 runs from 50 to 70. The edges go in as left, right, bottom, top.
    return FRect(offset.x + left * scale, offset.x + (left + width) * scale, offset.y + bottom * scale,
                 offset.y + (bottom + height) * scale);
}

// The comparisons are strict, so boxes that only touch do not overlap: 0..10 and 10..20 are clear
// of each other. Both axes must intersect.
bool Overlap(const FRect& a, const FRect& b)
{
    return a.xStart < b.xEnd && b.xStart < a.xEnd && a.yStart < b.yEnd && b.yStart < a.yEnd;
}

// Edges are cut to whole numbers, which is enough for the failure message; the overlap test uses
// the exact values.
std::string Describe(const FRect& r)
{
    return "(" + std::to_string(int(r.xStart)) + ".." + std::to_string(int(r.xEnd)) + ", " +
           std::to_string(int(r.yStart)) + ".." + std::to_string(int(r.yEnd)) + ")";
}

}  // namespace

TEST(StoreTankTiles, TheSecondTanksNumberStandsClearOfItsPrice)
{
    RunGameOnDataCopy([](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(30 * 60);
        app.fixedStep = 1.0f / 30.0f;
        int mark = 0;
        // Boxes and name are copied out during the run, because they are compared after the
        // application has shut down.
        FRect number, price;
        std::string secondTank;
        OpenAquarium(app, copy, true);
        app.steps.push_back({SettledIn(app, mark, "Tank"), [&] { mark = app.frame; }});
        app.steps.push_back({[&] { return app.frame >= mark + 32; }, [&] { Click(kStoreHudButton); }});
        app.steps.push_back({StoreAtRest, [&] {
                                 Click(kStoreTankTab);
                                 mark = app.frame;
                             }});
        // The store must be at rest and a second must have passed since the click on the tab
        // before the tile's printers are read.
        app.steps.push_back({[&] { return StoreAtRest() && app.frame >= mark + 30; }, [&] {
                                 app.capture = true;
                                 mark = app.frame;
                                 // Index 1 is the second tile of the tab; at() throws if the tab
                                 // has fewer.
                                 const Bookmark::ContentButton& tile = *ShownStoreBookmark("Tank")->contents.at(1);
                                 secondTank = tile.name;
                                 // The number moves and scales with the tile's picture, while the
                                 // price is taken with no offset and at full size. Both boxes are
                                 // relative to the same tile and can be compared directly.
                                 number = PrintedBox(*tile.tankNumber, tile.pictureOffset, tile.pictureScale);
                                 price = PrintedBox(*tile.price->GetShownStartText());
                             }});
        // Leaves two frames between the request for the picture and the quit.
        app.steps.push_back({[&] { return app.frame >= mark + 2; }, [&] { QuitFromTank(); }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();
        ASSERT_EQ(app.captured.size(), 1u);
        KeepPicture(app.captured[0], "StoreTankTab.png");
        // Makes sure that the boxes were read from the tile of tank 2, since the overlap check
        // would say nothing about it on another tile.
        EXPECT_EQ(secondTank, "2");
        EXPECT_FALSE(Overlap(number, price)) << "the number " << Describe(number) << ", the price " << Describe(price);
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}
