// End-to-end check of the showcase's match-3 effects page: the program run
// headless on the game's data folder, its frames read back.
#include "ShowcaseRun.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The row: 14 chips of 60 pixels centred on x = 512 with their lower edge at
// y = 384; chip i's centre.
int ChipX(int chip)
{
    return 512 - 7 * 60 + chip * 60 + 30;
}
constexpr int kChipY = 384 + 30;

// The largest difference of a channel between two pixels.
int Difference(std::uint32_t a, std::uint32_t b)
{
    int largest = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        largest = std::max(largest, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    return largest;
}

TEST(Match3EffectsShowcase, ChipsAreClearedWhileMoneyRisesAndIsCounted)
{
    TestSupport::TempDir home;
    const std::string start = home.File("start.png"), cleared = home.File("cleared.png");
    ASSERT_EQ(RunShowcase(home, "page Match3Effects\nframes 3\nshot " + start + "\nwait 1.6\nshot " + cleared +
                                    "\nquit\n"),
              0);
    Frame a(start), b(cleared);
    ASSERT_TRUE(a.IsValid());
    ASSERT_TRUE(b.IsValid());

    // Every chip of the row is drawn at first, standing out from the page's
    // background (the first one red).
    const std::uint32_t background = a.At(10, 600);
    for (int chip = 0; chip < 14; ++chip)
        EXPECT_GT(Difference(a.At(ChipX(chip), kChipY - 6), background), 20) << chip;
    const std::uint32_t red = a.At(ChipX(0), kChipY - 6);
    EXPECT_GT(int(red >> 16 & 0xFF), int(red & 0xFF) + 80) << std::hex << red;

    // The first three chips have flashed away; the sixth is still there.
    for (int chip = 0; chip < 3; ++chip)
        EXPECT_LT(Difference(b.At(ChipX(chip), kChipY - 6), background), 8) << chip;
    EXPECT_GT(Difference(b.At(ChipX(5), kChipY - 6), background), 60);
    // The money panel has come in at the bottom left: its blue plate.
    const std::uint32_t plate = b.At(40, 40);
    EXPECT_GT(int(plate & 0xFF), int(plate >> 16 & 0xFF) + 40) << std::hex << plate;
    EXPECT_GT(Difference(plate, background), 20) << std::hex << plate;
}

}  // namespace
