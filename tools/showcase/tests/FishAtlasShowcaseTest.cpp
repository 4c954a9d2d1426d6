// End-to-end check of the showcase's fish atlas page: the view shows its
// fish in the middle of the screen, a fed drag turns it, and a click on the
// second list entry shows that entry's kind instead.
#include "ShowcaseRun.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Around the view's fish, and the background colour beside it.
constexpr int kLeft = 412, kRight = 612, kBottom = 284, kTop = 484;

int FishArea(const Frame& frame)
{
    int area = 0;
    for (int y = kBottom; y < kTop; ++y)
        for (int x = kLeft; x < kRight; ++x)
            area += Frame::Changed(frame.At(x, y), frame.At(200, 300), 24);
    return area;
}

TEST(ShowcaseFishAtlas, TheViewShowsTurnsAndSwitchesItsFish)
{
    TestSupport::TempDir home;
    const std::string shown = home.File("shown.png"), turned = home.File("turned.png"),
                      other = home.File("other.png");
    ASSERT_EQ(RunShowcase(home, "page FishAtlas\nwait 0.3\nshot " + shown +
                                    "\ndown 512 250\nmove 420 250\nmove 380 260\nup 380 260\nwait 0.1\nshot " +
                                    turned + "\nmove 284 604\ndown 284 604\nup 284 604\nwait 0.3\nshot " + other +
                                    "\nquit\n"),
              0);
    const Frame a(shown), b(turned), c(other);
    ASSERT_TRUE(a.IsValid() && b.IsValid() && c.IsValid());
    EXPECT_GT(FishArea(a), 1500) << "the goldfish stands in the middle";
    EXPECT_GT(a.Differences(b, kLeft, kBottom, kRight, kTop, 24), 500) << "the drag turns the fish";
    EXPECT_GT(b.Differences(c, kLeft, kBottom, kRight, kTop, 24), 500) << "the clownfish replaces it";
    // The list entries stand along the top: the first one's frame is drawn.
    EXPECT_TRUE(Frame::Changed(a.At(90, 570), a.At(200, 300), 24));
}

}  // namespace
