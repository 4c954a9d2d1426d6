// End-to-end check of the showcase's hidden-object editor page: the program
// started headless with a script of clicks and keys, its frames read back.
#include "ShowcaseRun.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

int Red(std::uint32_t pixel)
{
    return int((pixel >> 16) & 0xFF);
}
int Green(std::uint32_t pixel)
{
    return int((pixel >> 8) & 0xFF);
}
int Brightness(std::uint32_t pixel)
{
    return Red(pixel) + Green(pixel) + int(pixel & 0xFF);
}

TEST(HiddenObjectEditorShowcase, ClicksAndKeysEditARowChooseALevelAndInsertAName)
{
    TestSupport::TempDir home;
    const std::string typed = home.File("typed.png"), committed = home.File("committed.png");
    const std::string chosen = home.File("chosen.png"), inserted = home.File("inserted.png");
    // The "scale" row (a float, its value area from (160, 640)) is clicked,
    // "1.2.3" typed after its value and committed with Enter; the level
    // drop-down (title box from (440, 700)) is opened, level2 chosen and the
    // grid opened again; the name list's second row (from (700, 620)) is
    // clicked and its "+" button (from (820, 642), above the list) inserts a row
    // after it.
    const std::string script =
        "page HiddenObjectEditor\nwait 0.5\ndown 200 650\nup 200 650\nkey -35\ntype 1.2.3\nframes 2\nshot " + typed +
        "\nkey -13\nframes 2\nshot " + committed +
        "\ndown 470 715\nup 470 715\ndown 500 673\nup 500 673\ndown 470 715\nup 470 715\nwait 0.2\nshot " + chosen +
        "\ndown 470 715\nup 470 715\ndown 710 610\nup 710 610\ndown 835 652\nup 835 652\nframes 2\nshot " +
        inserted + "\nquit\n";
    ASSERT_EQ(RunShowcase(home, script), 0);
    Frame a(typed), b(committed), c(chosen), d(inserted);
    ASSERT_TRUE(a.IsValid() && b.IsValid() && c.IsValid() && d.IsValid());

    // Typed text is not checked until Enter commits it: then the row is red.
    EXPECT_LT(Red(a.At(130, 650)), 100) << std::hex << a.At(130, 650);
    EXPECT_GT(Red(b.At(130, 650)), 150) << std::hex << b.At(130, 650);
    EXPECT_LT(Green(b.At(130, 650)), 100);
    // The chosen level's cell is shown bright, the others under a dark veil.
    EXPECT_GT(Brightness(c.At(570, 673)), Brightness(c.At(570, 691)) + 60)
        << std::hex << c.At(570, 673) << " " << c.At(570, 691);
    // The inserted row is the selected one: the blue band lies on row 2.
    EXPECT_TRUE(Near(d.At(850, 589), 0x0000FF, 40)) << std::hex << d.At(850, 589);
    EXPECT_FALSE(Near(c.At(850, 589), 0x0000FF, 40));
}

}  // namespace
