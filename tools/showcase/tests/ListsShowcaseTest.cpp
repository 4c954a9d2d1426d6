// End-to-end checks of the showcase's lists page: the program started
// headless with a script, its frames read back from the pictures it writes.
#include "ShowcaseRun.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The colours of the numbered tiles 1 to 10 (tools/textures/showcase/ShowcaseListTile*.svg).
const std::uint32_t kTile[] = {0xe6194b, 0x3cb44b, 0xe0b000, 0x4363d8, 0xf58231,
                               0x911eb4, 0x20b0d0, 0xd020c0, 0x80b020, 0x469990};

// A point of the tile shown in the list's first place (centred on (162, 600)),
// clear of its number.
const int kFirstPlaceX = 132, kFirstPlaceY = 630;

TEST(ListsShowcase, AFlickGoesOneItemFurtherAndASlowDragSettlesOnTheNearest)
{
    TestSupport::TempDir home;
    const std::string start = home.File("start.png"), flicked = home.File("flicked.png");
    const std::string dragged = home.File("dragged.png");
    // The flick: 150 pixels to the left in three frames of 1/30 s, the drag
    // beginning with the first 50, let go at once: the strip is at 1 item,
    // heading for 2, and goes on to 3. The slow drag: 180 pixels back to the
    // right in steps of 5, the drag beginning after 15, held still before the
    // release: the strip is at 1.35 items and settles on the nearest, 1.
    const std::string script = "page Lists\nwait 0.5\nshot " + start +
                               "\nmove 400 600\ndown 400 600\nstroke 400 600 250 600 3\nup 250 600\nwait 1\nshot " +
                               flicked +
                               "\nmove 250 600\ndown 250 600\nstroke 250 600 430 600 36\nwait 0.3\nup 430 600\n"
                               "wait 1\nshot " +
                               dragged + "\nquit\n";
    ASSERT_EQ(RunShowcase(home, script), 0);
    Frame a(start), b(flicked), c(dragged);
    ASSERT_TRUE(a.IsValid() && b.IsValid() && c.IsValid());
    EXPECT_TRUE(Near(a.At(kFirstPlaceX, kFirstPlaceY), kTile[0], 12));
    EXPECT_TRUE(Near(a.At(kFirstPlaceX + 300, kFirstPlaceY), kTile[3], 12));  // four tiles show
    EXPECT_TRUE(Near(b.At(kFirstPlaceX, kFirstPlaceY), kTile[3], 12));        // item 3 first
    EXPECT_TRUE(Near(b.At(kFirstPlaceX + 300, kFirstPlaceY), kTile[6], 12));
    EXPECT_TRUE(Near(c.At(kFirstPlaceX, kFirstPlaceY), kTile[1], 12));        // back to item 1
    // Nothing of the strip shows outside its window.
    EXPECT_FALSE(Near(b.At(100, kFirstPlaceY), kTile[2], 40));
}

TEST(ListsShowcase, APictureDraggedOutOfTheStripStaysWhereDroppedAndTheStripClosesUp)
{
    TestSupport::TempDir home;
    const std::string before = home.File("before.png"), after = home.File("after.png");
    const std::string script = "page Lists\nwait 0.5\nshot " + before +
                               "\nmove 162 360\ndown 162 360\nstroke 162 360 800 420 20\nup 800 420\nwait 1\nshot " +
                               after + "\nquit\n";
    ASSERT_EQ(RunShowcase(home, script), 0);
    Frame a(before), b(after);
    ASSERT_TRUE(a.IsValid() && b.IsValid());
    // The shell moved from the strip's first place to (800, 420).
    const std::uint32_t shell = a.At(162, 360);
    EXPECT_TRUE(Near(b.At(800, 420), shell, 12));
    EXPECT_FALSE(Near(a.At(800, 420), shell, 12));
    // The fish stack closed up into the first place.
    EXPECT_TRUE(Near(b.At(262 - 100, 360), a.At(262, 360), 12));
}

}  // namespace
