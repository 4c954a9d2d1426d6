// End-to-end check of the showcase's fish page: the program started headless
// on the game's data folder, its frames read back.
#include "ShowcaseRun.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The fish of several kinds swim: two frames half a second apart differ in
// many places, and both show more than the water (the page's water is drawn
// in bands of one colour each, 48 pixels high).
TEST(ShowcaseFishPaths, FishOfSeveralKindsSwimAlongTheirPaths)
{
    TestSupport::TempDir home;
    const std::string first = home.File("first.png"), second = home.File("second.png");
    ASSERT_EQ(RunShowcase(home, "page FishPaths\nwait 1\nshot " + first + "\nwait 0.5\nshot " + second + "\nquit\n"),
              0);
    const Frame a(first), b(second);
    ASSERT_TRUE(a.IsValid());
    ASSERT_TRUE(b.IsValid());
    EXPECT_GT(a.Differences(b, 0, 0, 1024, 768, 24), 2000) << "the fish moved";
    for (const Frame* frame : {&a, &b}) {
        int notWater = 0;
        for (int band = 0; band < 10; ++band) {
            const int y0 = 768 - 48 * (band + 1) + 2;
            for (int y = y0; y < y0 + 44; y += 2)
                for (int x = 0; x < 1024; x += 2)
                    notWater += Frame::Changed(frame->At(x, y), frame->At(0, y0), 24);
        }
        EXPECT_GT(notWater, 300) << "fish cover part of the water";
    }
}

}  // namespace
