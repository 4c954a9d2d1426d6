// End-to-end check of the showcase's tank-backgrounds page: the previewed
// "Palisade" upgrade shows its stakes while the default sprite of that name,
// the old broken palisade, is hidden.
#include "ShowcaseRun.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

TEST(ShowcaseTankBackgrounds, APreviewedPalisadeShowsAndHidesTheOldOne)
{
    TestSupport::TempDir home;
    const std::string script = "page TankBackgrounds\nmove 5 5\nwait 1\nshot " + home.File("preview.png") + "\nquit\n";
    ASSERT_EQ(RunShowcase(home, script), 0);
    const Frame frame(home.File("preview.png"));
    ASSERT_TRUE(frame.IsValid());
    const std::uint32_t stake = frame.At(445, 100);
    EXPECT_GT((stake >> 16) & 0xFF, 150u) << "a stake of the new palisade, wood coloured";
    EXPECT_LT(stake & 0xFF, 120u);
    EXPECT_FALSE(Near(frame.At(445, 100), 0xD8C089, 12)) << "not the sand";
    EXPECT_TRUE(Near(frame.At(520, 90), 0xD8C089, 12)) << "sand where the old palisade's stake stood";
}
