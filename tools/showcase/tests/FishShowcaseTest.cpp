// End-to-end check of the showcase's fish page: one fish of each kind in the
// tank view with shadows on the floor, and the name of the fish under the
// pointer, found by colour picking.
#include "ShowcaseRun.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The page's water is drawn in bands of one colour, 48 pixels high, from the
// top down; the floor lies below the lowest band the tank view sees.
bool IsFish(const Frame& frame, int x, int y)
{
    const int bandTop = 768 - 48 * ((767 - y) / 48);
    return Frame::Changed(frame.At(x, y), frame.At(0, bandTop - 2), 24) &&
           Frame::Changed(frame.At(x, y), frame.At(1023, bandTop - 2), 24);
}

TEST(ShowcaseFish, FishStandWithShadowsAndThePointedFishShowsItsName)
{
    TestSupport::TempDir home;
    const std::string still = home.File("still.png");
    // The fish settle into their poses over the first seconds: the still is
    // taken when the second run takes its pointed frame.
    ASSERT_EQ(RunShowcase(home, "page Fish\nmove 5 5\nwait 3\nshot " + still + "\nquit\n"), 0);
    const Frame a(still);
    ASSERT_TRUE(a.IsValid());

    // Fish over the water.
    int fishPixels = 0;
    for (int y = 300; y < 700; y += 2)
        for (int x = 100; x < 924; x += 2)
            fishPixels += IsFish(a, x, y);
    // A point well inside a fish of the front row near the middle: the front
    // fish stand still but for their fins, so it stays under the pointer in
    // the next run.
    int pointX = -1, pointY = -1;
    for (int y = 150; y < 300 && pointY < 0; y += 2)
        for (int x = 440; x < 580 && pointY < 0; x += 2)
            if (IsFish(a, x, y) && IsFish(a, x - 12, y) && IsFish(a, x + 12, y) && IsFish(a, x, y - 12) &&
                IsFish(a, x, y + 12)) {
                pointX = x;
                pointY = y;
            }
    EXPECT_GT(fishPixels, 2000) << "fish cover part of the water";
    ASSERT_GE(pointY, 0) << "a fish in the middle of the front row";

    // Shadows: darker patches on the floor than the floor's own colour.
    int shadowPixels = 0;
    const std::uint32_t floor = a.At(2, 4);
    for (int y = 2; y < 240; y += 2)
        for (int x = 100; x < 924; x += 2) {
            const std::uint32_t c = a.At(x, y);
            shadowPixels += ((c >> 16) & 0xFF) + 20 < ((floor >> 16) & 0xFF);
        }
    EXPECT_GT(shadowPixels, 200) << "shadows lie on the floor";

    const std::string away = home.File("away.png"), over = home.File("over.png");
    const std::string point = std::to_string(pointX) + " " + std::to_string(pointY);
    ASSERT_EQ(RunShowcase(home, "page Fish\nmove 5 5\nwait 1\nshot " + away + "\nmove " + point + "\nwait 2\nshot " +
                                    over + "\nquit\n"),
              0);
    const Frame b(away), c(over);
    ASSERT_TRUE(b.IsValid() && c.IsValid());
    int greenText = 0;
    for (int y = pointY; y < std::min(767, pointY + 200); ++y)
        for (int x = std::max(0, pointX - 150); x < std::min(1024, pointX + 150); ++x) {
            const std::uint32_t p = c.At(x, y);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, bl = p & 0xFF;
            greenText += g > 200 && r > 110 && r < 200 && bl < 160 && Frame::Changed(p, b.At(x, y), 30);
        }
    EXPECT_GT(greenText, 30) << "the pointed fish's name in green above it";
}

}  // namespace
