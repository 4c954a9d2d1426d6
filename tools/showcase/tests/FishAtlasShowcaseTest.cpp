// End-to-end checks of the showcase's fish atlas page: the view shows its
// fish in the middle of the screen, a fed drag turns it, and a click on the
// second list entry shows that entry's kind instead; the view's own screen,
// opened from the page, sizes, scales and animates its fish.
#include "ShowcaseRun.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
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


// Pixels of the fish's warm colours over the blue water of the view's
// screen, above its sand and controls.
int WarmArea(const Frame& frame)
{
    int area = 0;
    for (int y = 120; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            const std::uint32_t c = frame.At(x, y);
            const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
            area += r > g + 30 && r > b + 80;
        }
    return area;
}

// The view's own screen ("FishAtlasLayer"), opened from the page: the fry
// button shows the fish at a third of the adult size, the slider's knob
// dragged to either end scales it, and a click on the fish plays its click
// animation, which changes the picture far more than the fish's resting
// life does in the same time.
TEST(ShowcaseFishAtlas, TheViewScreenSizesAndScalesItsFishAndPlaysTheClick)
{
    TestSupport::TempDir home;
    const std::string middle = home.File("middle.png"), fry = home.File("fry.png"), big = home.File("big.png"),
                      rested = home.File("rested.png"), clicked = home.File("clicked.png"), small = home.File("small.png");
    // The size buttons are centred at (120, 44) and (260, 44); the knob
    // (32 x 32) starts at the middle of its 200-point run from x 396.
    ASSERT_EQ(RunShowcase(home, "page FishAtlas\nwait 0.2\ndown 130 40\nup 130 40\nmove 900 600\nwait 0.4\nshot " +
                                    middle + "\ndown 120 44\nup 120 44\nwait 0.1\nshot " + fry +
                                    "\ndown 260 44\nup 260 44\ndown 512 44\nmove 460 44\nmove 300 44\nup 300 44\n"
                                    "wait 0.1\nshot " + small + "\ndown 412 44\nmove 560 44\nmove 700 44\nup 700 44\n"
                                    "wait 0.1\nshot " + big + "\nwait 0.5\nshot " + rested +
                                    "\ndown 512 400\nup 512 400\nwait 0.5\nshot " + clicked + "\nquit\n"),
              0);
    const Frame m(middle), f(fry), b(big), r(rested), c(clicked), s(small);
    ASSERT_TRUE(m.IsValid() && f.IsValid() && b.IsValid() && r.IsValid() && c.IsValid() && s.IsValid());
    const int middleArea = WarmArea(m), fryArea = WarmArea(f), bigArea = WarmArea(b), smallArea = WarmArea(s);
    EXPECT_GT(middleArea, 5000) << "the goldfish stands on its screen";
    EXPECT_GT(fryArea, 0) << "the fry is still there";
    EXPECT_LT(fryArea * 4, middleArea) << "the fry: a third of the adult's size";
    EXPECT_GT(bigArea, middleArea * 3 / 2) << "slider at 100: one and a half times the size";
    EXPECT_LT(smallArea * 2, middleArea) << "slider at 0: half the size";
    const int resting = b.Differences(r, 200, 120, 824, 700, 24);
    const int clicking = r.Differences(c, 200, 120, 824, 700, 24);
    EXPECT_GT(clicking, resting * 2) << "resting " << resting << ", clicking " << clicking;
}

}  // namespace
