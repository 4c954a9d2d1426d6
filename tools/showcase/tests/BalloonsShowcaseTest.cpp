// End-to-end checks of the showcase's balloon and bubble pages: a speech
// balloon over the talking fish, a rank-up icon's fish, and interface
// bubbles that leave the pointer's place.
#include "ShowcaseRun.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool IsPaper(std::uint32_t p)
{
    return ((p >> 16) & 0xFF) > 235 && ((p >> 8) & 0xFF) > 235 && (p & 0xFF) > 235;
}

// The talker stands at x 260 in the tank view and says hello at once; its
// balloon's white body lies above it.
TEST(ShowcaseBalloons, ASpeechBalloonStandsOverTheTalkingFish)
{
    TestSupport::TempDir home;
    const std::string shot = home.File("balloon.png");
    ASSERT_EQ(RunShowcase(home, "page Balloons\nmove 5 5\nwait 1.5\nshot " + shot + "\nquit\n"), 0);
    const Frame frame(shot);
    ASSERT_TRUE(frame.IsValid());
    int paper = 0, paperElsewhere = 0;
    for (int y = 300; y < 600; ++y)
        for (int x = 100; x < 420; ++x)
            paper += IsPaper(frame.At(x, y));
    for (int y = 20; y < 200; ++y)
        for (int x = 100; x < 420; ++x)
            paperElsewhere += IsPaper(frame.At(x, y));
    EXPECT_GT(paper, 1500) << "the balloon's white body over the fish";
    EXPECT_LT(paperElsewhere, 100) << "nothing white below it";

    // The rank-up icon at the top left draws its panel fish (an orange kind)
    // into its picture, which shows over the water.
    int orange = 0;
    for (int y = 480; y < 740; ++y)
        for (int x = 20; x < 280; ++x) {
            const std::uint32_t p = frame.At(x, y);
            orange += ((p >> 16) & 0xFF) > 180 && (p & 0xFF) < 120;
        }
    EXPECT_GT(orange, 800) << "the rank-up icon's fish";
}

// Bright bubble pixels near a point, summed over a few frames.
int BubblePixelsNear(const Frame& frame, int cx, int cy, int radius)
{
    int bright = 0;
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
                bright += ((frame.At(x, y) >> 8) & 0xFF) > 150;
    return bright;
}

// The same bubbles rise in both runs (the page seeds its random numbers);
// with the pointer among them they keep off its place.
TEST(ShowcaseBubbles, InterfaceBubblesMoveOffThePointer)
{
    TestSupport::TempDir home;
    std::string script = "page Bubbles\nmove 1000 10\nwait 1\n";
    std::string pointed = "page Bubbles\nmove 250 350\nwait 1\n";
    for (int i = 0; i < 4; ++i) {
        script += "wait 1\nshot " + home.File("away" + std::to_string(i) + ".png") + "\n";
        pointed += "wait 1\nshot " + home.File("near" + std::to_string(i) + ".png") + "\n";
    }
    ASSERT_EQ(RunShowcase(home, script + "quit\n"), 0);
    ASSERT_EQ(RunShowcase(home, pointed + "quit\n"), 0);
    int away = 0, near = 0;
    for (int i = 0; i < 4; ++i) {
        const Frame a(home.File("away" + std::to_string(i) + ".png")), b(home.File("near" + std::to_string(i) + ".png"));
        ASSERT_TRUE(a.IsValid() && b.IsValid());
        away += BubblePixelsNear(a, 250, 350, 20);
        near += BubblePixelsNear(b, 250, 350, 20);
    }
    EXPECT_GT(away, 40) << "bubbles pass the place when nothing is there";
    EXPECT_LT(near * 3, away) << "they keep off the pointer";
}

}  // namespace
