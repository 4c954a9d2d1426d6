// End-to-end check of the showcase's breaks page: the program started
// headless on the game's data folder, its frames read back.
#include "ShowcaseRun.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The page's cells stand from (212, 420), 90 pixels apart, 60 wide; the
// round starts 0.5 s after the page opens. The money panel's digits lie
// about (140..190, 30..50).
TEST(ShowcaseMatch3Breaks, EveryCellBreaksAndTheFlightsPayTheMoneyPanel)
{
    TestSupport::TempDir home;
    const std::string before = home.File("before.png"), breaking = home.File("breaking.png"),
                      paid = home.File("paid.png");
    ASSERT_EQ(RunShowcase(home, "page Match3Breaks\nwait 0.3\nshot " + before + "\nwait 0.45\nshot " + breaking +
                                    "\nwait 2.5\nshot " + paid + "\nquit\n"),
              0);
    const Frame quiet(before), broken(breaking), counted(paid);
    ASSERT_TRUE(quiet.IsValid());
    ASSERT_TRUE(broken.IsValid());
    ASSERT_TRUE(counted.IsValid());
    // Debris, bursts and sparks about each of the six breaking cells.
    for (int i = 0; i < 6; ++i) {
        const int x = 212 + 90 * i;
        EXPECT_GT(quiet.Differences(broken, x - 20, 360, x + 80, 500, 24), 40) << "cell " << i;
    }
    // The seventh cell's ground cracks.
    EXPECT_GT(quiet.Differences(broken, 752, 420, 812, 480, 24), 20);
    // The gold (25) and the artefact (200) have been counted: the digits changed.
    EXPECT_GT(quiet.Differences(counted, 140, 28, 200, 52, 40), 10);
}

}  // namespace
