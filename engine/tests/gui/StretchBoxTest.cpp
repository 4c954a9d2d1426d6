/*
 * Checks how a stretch box cuts a picture into columns and rows, fits them to a wanted size, draws
 * them and answers hit tests. Stripes come from border widths or from XML lists. The stretch
 * factor then sizes the stretched ones, and both drawing and hit testing work on the resulting
 * cells. A fake picture records which pixels it is asked about and a screen device records the
 * draw calls, so the geometry is checked as numbers without looking at an image. Both records pile
 * up, so they are cleared between steps.
 */
#include "GuiTestSupport.h"
#include "WidgetKitSupport.h"

#include "gui/StretchBox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using Stripe = GUI::StretchBox::Stripe;

// Counts both kinds of quad call, so a test need not know which one a cell is drawn with.
std::vector<std::string> Quads(const ScreenDevice& device)
{
    return device.CallsOf({"DrawQuad", "DrawQuadAltUV"});
}

TEST(StretchBox, TheStretchFactorSharesWhatTheFixedStripesLeave)
{
    // The factor is (extent - fixed sizes) / stretched sizes, as in the sixth case: (50 - 10) / (5
    // + 15) = 2. Where the free space is not above 0 or there is nothing to stretch, the result is
    // 0, which rules out negative sizes and a division by zero.
    struct Case {
        std::vector<Stripe> stripes;
        float extent;
        float factor;
    } cases[] = {
        {{{10, false}, {20, true}, {10, false}}, 60.0f, 2.0f},     // 40 left for 20 stretched pixels
        {{{10, false}, {20, true}, {10, false}}, 15.0f, 0.0f},     // smaller than the fixed stripes
        {{{10, false}, {20, true}, {10, false}}, 20.0f, 0.0f},     // exactly the fixed stripes: nothing free
        {{{10, false}, {10, false}}, 100.0f, 0.0f},               // nothing stretches
        {{{0, true}}, 100.0f, 0.0f},                               // a stretched stripe of size 0
        {{{5, true}, {10, false}, {15, true}}, 50.0f, 2.0f},
        {{}, 10.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(GUI::StretchBox::StretchFactor(c.stripes, c.extent), c.factor) << c.extent;
}

TEST(StretchBox, BordersMakeFixedStripesOnlyWhenAboveZero)
{
    FakePicture picture(64, 32);
    // The borders are given as left, right, top, bottom. The middle column gets what they leave of
    // the picture, 64 - 10 - 12 = 42, and the rows are stored from the bottom up, so the bottom
    // border 7 is at index 0 and the top border 5 at index 2.
    GUI::StretchBox box(&picture, 10, 12, 5, 7, 0, false);
    ASSERT_EQ(box.GetColumns().size(), 3u);
    EXPECT_EQ(box.GetColumns()[0].size, 10);
    EXPECT_EQ(box.GetColumns()[1].size, 42);
    EXPECT_TRUE(box.GetColumns()[1].stretched);
    EXPECT_EQ(box.GetColumns()[2].size, 12);
    ASSERT_EQ(box.GetRows().size(), 3u);
    EXPECT_EQ(box.GetRows()[0].size, 7) << "the bottom row comes first";
    EXPECT_EQ(box.GetRows()[2].size, 5);

    // A border of 0 adds no stripe, so one stretched stripe spans the whole picture on each axis.
    // The mode number 1 stands for Tile.
    GUI::StretchBox plain(&picture, 0, 0, 0, 0, 1, false);
    ASSERT_EQ(plain.GetColumns().size(), 1u);
    EXPECT_TRUE(plain.GetColumns()[0].stretched);
    EXPECT_EQ(plain.GetColumns()[0].size, 64);
    EXPECT_EQ(plain.GetMode(), GUI::StretchBox::Tile);

    // Without a picture there are no stripes at all, and a hit test must answer transparent
    // instead of reaching for the picture.
    GUI::StretchBox empty(nullptr, 10, 10, 10, 10, 0, false);
    EXPECT_TRUE(empty.GetColumns().empty());
    EXPECT_TRUE(empty.GetRows().empty());
    EXPECT_TRUE(empty.IsTransparentAt(1, 1, 10, 10));
}

TEST(StretchBox, ReadsListedStripesAndBordersForTheOtherAxis)
{
    ScreenDevice device;
    TestSupport::TempDir dir;
    // Lets the bare name 'box.png' be found. It is declared after the directory, so it is undone
    // before the directory object is destroyed.
    TestSupport::ScopedCurrentFolder folder(dir.Path());
    WritePicture("box.png", 40, 30);
    Xml::TiXmlDocument document;
    document.Parse("<box texture='box.png' mode='tiled' no_center='no' left='4' right='x' top='3' bottom='2'>"
                   "<verticalStripes><stripe size='10'/><stripe size='15' type='stretched'/>"
                   "<stripe size='5' type='odd'/></verticalStripes></box>");
    GUI::StretchBox box;
    // The listed vertical stripes set the rows, and top and bottom are then ignored: the rows are
    // 10, 15 and 5. No horizontal stripes are listed, so the columns come from left and right.
    // Right is not a number and counts as 0, which leaves 4 and 40 - 4 = 36.
    box.LoadFromXml(*document.RootElement());
    EXPECT_EQ(box.GetMode(), GUI::StretchBox::Tile);
    EXPECT_TRUE(box.IsNoCenter()) << "presence alone counts";
    ASSERT_EQ(box.GetRows().size(), 3u);
    EXPECT_FALSE(box.GetRows()[0].stretched);
    EXPECT_TRUE(box.GetRows()[1].stretched);
    EXPECT_FALSE(box.GetRows()[2].stretched) << "an unknown type is fixed";
    ASSERT_EQ(box.GetColumns().size(), 2u) << "left 4, right not a number (0)";
    EXPECT_EQ(box.GetColumns()[0].size, 4);
    EXPECT_EQ(box.GetColumns()[1].size, 36);

    Xml::TiXmlDocument plain;
    // An unknown mode falls back to Stretch, and a box without a texture stays empty.
    plain.Parse("<box mode='spiral'/>");
    GUI::StretchBox without;
    without.LoadFromXml(*plain.RootElement());
    EXPECT_EQ(without.GetMode(), GUI::StretchBox::Stretch);
    EXPECT_TRUE(without.GetColumns().empty());
}

// Columns 10 | 20 stretched | 10 and rows 10 | 20 stretched | 10 of a 40 x 40
// picture whose pixels tell where they are.
TEST(StretchBox, HitTestsMapThePointIntoTheCellsPictureAndSharedEdgesBelongToTheEarlierCell)
{
    FakePicture picture(40, 40);
    // At 60 x 60 the middle stripe covers 10 to 50 at factor 2. Inside it the pixel is 10 + (x -
    // 10) / 2, so 11 gives 10 and 50 gives 30. In the last stripe it is 30 + (x - 50), so 55 gives
    // 35.
    GUI::StretchBox box(&picture, 10, 10, 10, 10, 0, false);
    struct Case {
        float x, y;
        std::pair<int, int> pixel;
    } cases[] = {
        {0, 0, {0, 0}},
        {10, 10, {10, 10}},    // the edge of the first column and row: still the corner cell's last pixel
        {11, 11, {10, 10}},    // first pixel of the middle (stretched x2 over 60 - 20 = 40... / 20 = 2)
        {50, 50, {30, 30}},    // last stretched pixel range ends at 50: the stretched cell
        {55, 55, {35, 35}},
        {60, 60, {40, 40}},
    };
    for (const Case& c : cases) {
        picture.asked.clear();
        box.IsTransparentAt(c.x, c.y, 60.0f, 60.0f);
        // One question per hit test shows that a point on a shared edge is handled by a single
        // cell.
        ASSERT_EQ(picture.asked.size(), 1u) << c.x;
        EXPECT_EQ(picture.asked[0], c.pixel) << c.x << "," << c.y;
    }
    picture.asked.clear();
    EXPECT_TRUE(box.IsTransparentAt(61, 5, 60, 60)) << "outside every cell";
    EXPECT_TRUE(picture.asked.empty());
    box.IsTransparentAt(55, 55, -60, -60);
    EXPECT_EQ(picture.asked.back(), std::make_pair(35, 35)) << "negative extents by magnitude";

    GUI::StretchBox hollow(&picture, 10, 10, 10, 10, 0, true);
    picture.asked.clear();
    EXPECT_TRUE(hollow.IsTransparentAt(30, 30, 60, 60)) << "the centre is not hit";
    EXPECT_TRUE(picture.asked.empty());
    // The middle of the left border is still tested against the picture, which counts as opaque
    // here because it was made without an opacity function.
    EXPECT_FALSE(hollow.IsTransparentAt(5, 30, 60, 60));
}

TEST(StretchBox, TileModeRepeatsTheCellsPictureAndCountsASizeZeroStripeAsTransparent)
{
    FakePicture picture(30, 10);
    GUI::StretchBox box(&picture, 10, 0, 0, 0, 1, false);  // a fixed 10 and a "stretched" 20 column
    picture.asked.clear();
    box.IsTransparentAt(10 + 45, 3, 100, 10);  // 45 into the tiled 90-wide cell: 45 mod 20 = 5
    ASSERT_EQ(picture.asked.size(), 1u);
    // The 5 is counted from the start of the stretched column, which begins at pixel 10 of the
    // picture, so pixel 15 is asked.
    EXPECT_EQ(picture.asked[0], std::make_pair(15, 3));

    FakePicture narrow(10, 10);
    // The top border takes all 10 pixels, and y = 0 falls on the bottom row of size 0. Repeating a
    // tile of that size would divide by zero, so the cell has to answer before the picture is
    // asked.
    GUI::StretchBox collapsed(&narrow, 0, 0, 10, 0, 1, false);  // the stretched bottom row has size 0
    narrow.asked.clear();
    EXPECT_TRUE(collapsed.IsTransparentAt(3, 0, 40, 10));
    EXPECT_TRUE(narrow.asked.empty());
}

TEST(StretchBox, DrawsEveryCellSkipsEmptyTilesAndMirrorsNegativeExtents)
{
    ScreenDevice device;
    FakePicture picture(30, 30);
    GUI::StretchBox stretch(&picture, 10, 10, 10, 10, 0, false);
    stretch.Draw(0, 100, 0, 50);
    EXPECT_EQ(Quads(device).size(), 9u);
    EXPECT_EQ(device.Count("Scale"), 0);

    device.ClearCalls();
    GUI::StretchBox hollow(&picture, 10, 10, 10, 10, 0, true);
    // The first x is larger than the second, so the box is drawn mirrored, with a scale of -1
    // along x.
    hollow.Draw(100, 0, 0, 50);
    EXPECT_EQ(Quads(device).size(), 8u) << "the inner cell is skipped";
    EXPECT_THAT(device.CallsOf({"Scale"}), ::testing::ElementsAre("Scale(-1, 1, 1)"));

    device.ClearCalls();
    FakePicture tile(10, 10);
    GUI::StretchBox tiled(&tile, 0, 0, 0, 0, 1, false);
    tiled.Draw(0, 30, 0, 10);  // exactly three tiles wide and one high: the cut tiles are empty
    EXPECT_EQ(Quads(device).size(), 3u);
    device.ClearCalls();
    // Across, 25 / 10 gives two whole tiles and one cut to 5 pixels. Upwards there is just one cut
    // row, so three quads are drawn.
    tiled.Draw(0, 25, 0, 5);  // two and a half tiles by half a tile
    EXPECT_EQ(Quads(device).size(), 3u);

    device.ClearCalls();
    GUI::StretchBox none;
    none.Draw(0, 10, 0, 10);
    EXPECT_TRUE(Quads(device).empty());
}

TEST(StretchBox, LeavesOutOnlyACentreWhosePixelsAndFilteredRingAreAllTransparent)
{
    // A 40x40 picture with 10-pixel borders: the inner cell holds pixels 10
    // to 29, its ring runs from 9 to 30.
    auto opaqueOutside = [](int from, int to) {
        // Opaque outside the square from..to, both ends included, and transparent within it.
        return [from, to](int x, int y) { return x < from || x > to || y < from || y > to; };
    };
    // The ring counts because filtering at the edge of the inner cell blends in the neighbouring
    // pixels 9 and 30. If one of them is opaque, leaving the cell out would change the picture.
    // The last case is transparent throughout, but without borders the single cell is no inner
    // cell and has to stay.
    struct Case {
        const char* what;
        std::function<bool(int, int)> opaque;
        int mipLevels, left, right, top, bottom;
        bool leftOut;
    } cases[] = {
        {"transparent from 9 to 30", opaqueOutside(9, 30), 1, 10, 10, 10, 10, true},
        {"the ring's pixel 9 is opaque: filtering mixes it in", opaqueOutside(10, 29), 1, 10, 10, 10, 10, false},
        {"an opaque pixel inside", [](int x, int y) { return x == 20 && y == 15; }, 1, 10, 10, 10, 10, false},
        {"no alpha map: every pixel opaque", nullptr, 1, 10, 10, 10, 10, false},
        {"smaller levels mix in farther pixels", opaqueOutside(9, 30), 0, 10, 10, 10, 10, false},
        {"no inner cell without borders", [](int, int) { return false; }, 1, 0, 0, 0, 0, false},
    };
    for (Case& c : cases) {
        FakePicture picture(40, 40, c.opaque);
        picture.mipLevels = c.mipLevels;
        GUI::StretchBox box(&picture, c.left, c.right, c.top, c.bottom, 0, false);
        EXPECT_EQ(box.LeaveOutTransparentCentre(), c.leftOut) << c.what;
        // The result is kept in the same flag that no_center sets, so later drawing and hit tests
        // skip the cell.
        EXPECT_EQ(box.IsNoCenter(), c.leftOut) << c.what;
    }

    ScreenDevice device;
    FakePicture picture(40, 40, opaqueOutside(9, 30));
    GUI::StretchBox box(&picture, 10, 10, 10, 10, 0, false);
    box.LeaveOutTransparentCentre();
    box.Draw(0, 200, 0, 100);
    EXPECT_EQ(Quads(device).size(), 8u) << "the borders are still drawn";
    EXPECT_TRUE(box.IsTransparentAt(100, 50, 200, 100));
    // The point (2, 2) lies in a corner, which is not stretched, so it maps to pixel (2, 2),
    // outside the transparent square.
    EXPECT_FALSE(box.IsTransparentAt(2, 2, 200, 100));
}

}  // namespace
