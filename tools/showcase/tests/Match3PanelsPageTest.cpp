// End-to-end check of the showcase's match-3 timer page: the program started
// headless on the game's data folder with a script, its frames read back
// from the pictures it writes.
#include "ShowcaseRun.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The pixel of a frame the showcase wrote, as 0xRRGGBB; y up from the
// bottom of the 1024 x 768 screen. -1 when the picture is not such a frame.
std::int64_t PixelOf(const std::string& file, int x, int y)
{
    const Frame frame(file);
    return frame.IsValid() ? std::int64_t(frame.At(x, y)) : -1;
}

int Red(std::int64_t c) { return int(c >> 16 & 0xFF); }
int Green(std::int64_t c) { return int(c >> 8 & 0xFF); }
int Blue(std::int64_t c) { return int(c & 0xFF); }

// The hourglass stands at (924, 300); its liquid (64 pixels wide) from y 321
// up to the time left's share of 280 pixels. A 30-second level of the page
// drains it: green at first, orange to red in the last 12 seconds.
TEST(ShowcaseMatch3Panels, TheHourglassDrainsAndTurnsFromGreenToOrangeInTheLowTime)
{
    TestSupport::TempDir home;
    const std::string early = home.File("early.png"), late = home.File("late.png");
    ASSERT_EQ(RunShowcase(home, "page Match3Panels\nwait 2\nshot " + early + "\nwait 22\nshot " + late + "\nquit\n"),
              0);
    const std::int64_t lowGreen = PixelOf(early, 969, 340), highGreen = PixelOf(early, 969, 560);
    ASSERT_GE(lowGreen, 0);
    EXPECT_GT(Green(lowGreen), 120) << std::hex << lowGreen;
    EXPECT_LT(Red(lowGreen), 60) << std::hex << lowGreen;
    EXPECT_GT(Green(highGreen), 120) << std::hex << highGreen;  // nearly full after 2 s

    const std::int64_t lowLate = PixelOf(late, 969, 340), highLate = PixelOf(late, 969, 560);
    ASSERT_GE(lowLate, 0);
    EXPECT_GT(Red(lowLate), 180) << std::hex << lowLate;  // orange to red
    EXPECT_LT(Green(lowLate), 160) << std::hex << lowLate;
    EXPECT_LT(Blue(lowLate), 80) << std::hex << lowLate;
    EXPECT_LT(Green(highLate), 60) << std::hex << highLate;  // the glass above the liquid is empty
    EXPECT_LT(Red(highLate), 60) << std::hex << highLate;
}

// A row of eight chips from (150, 384), 60 pixels apart: a lightning run
// sweeps from the first to the last within a second, every three seconds.
TEST(ShowcaseMatch3Panels, TheLightningRunsAlongTheRowOfChips)
{
    TestSupport::TempDir home;
    const std::string early = home.File("early.png"), later = home.File("later.png");
    ASSERT_EQ(RunShowcase(home, "page Match3Panels\nwait 0.3\nshot " + early + "\nwait 1.2\nshot " + later + "\nquit\n"),
              0);
    // Early the head is between the second and the third chip; the last
    // chip stands untouched.
    const std::int64_t lit = PixelOf(early, 180, 384), last = PixelOf(early, 570, 384);
    ASSERT_GE(lit, 0);
    EXPECT_GT(Blue(lit), 180) << std::hex << lit;
    EXPECT_GT(Green(lit), 100) << std::hex << lit;
    EXPECT_GT(Red(last), 150) << std::hex << last;
    EXPECT_LT(Blue(last), 160) << std::hex << last;
    // Later the strip lies over the whole row.
    const std::int64_t end = PixelOf(later, 540, 384);
    EXPECT_GT(Blue(end), 180) << std::hex << end;
}

}  // namespace
