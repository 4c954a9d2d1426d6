// End-to-end check of the showcase's main-menu page: the program started
// headless on the game's data folder with a script, its frames read back.
#include "ShowcaseRun.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int MenuRed(std::uint32_t c) { return int(c >> 16 & 0xFF); }
int MenuBlue(std::uint32_t c) { return int(c & 0xFF); }

// Pixels of the rectangle darker than mid-grey in every channel.
int DarkPixels(const Frame& frame, int x0, int y0, int x1, int y1)
{
    int dark = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t c = frame.At(x, y);
            dark += (c >> 16 & 0xFF) < 128 && (c >> 8 & 0xFF) < 128 && (c & 0xFF) < 128 ? 1 : 0;
        }
    return dark;
}

// The menu of the sample panels file: the column of bubble buttons in its
// frame (Play at (180, 560)), the exit button at (180, 160) and the other
// games' button at (860, 120), which changes half a second into the first
// transition, 5 s after the page opens. The help button at (910, 720)
// brings the help screen over everything; a click takes it away.
TEST(ShowcaseMainMenu, ThePanelsShowAndTheHelpScreenComesAndGoes)
{
    TestSupport::TempDir home;
    const std::string menu = home.File("menu.png"), help = home.File("help.png"), back = home.File("back.png"),
                      later = home.File("later.png");
    ASSERT_EQ(RunShowcase(home, "page MainMenu\nwait 1\nshot " + menu +
                                    "\nmove 910 720\nframes 2\ndown 910 720\nup 910 720\nwait 0.3\nshot " + help +
                                    "\ndown 500 400\nup 500 400\nwait 0.3\nshot " + back + "\nwait 5\nshot " + later +
                                    "\nquit\n"),
              0);
    const Frame menuFrame(menu), helpFrame(help), backFrame(back), laterFrame(later);
    ASSERT_TRUE(menuFrame.IsValid());
    ASSERT_TRUE(helpFrame.IsValid());

    const std::uint32_t water = menuFrame.At(100, 560), exit = menuFrame.At(120, 160);
    EXPECT_LT(MenuRed(water), 60) << std::hex << water;  // the Play bubble's dark blue water
    EXPECT_GT(MenuBlue(water), 80) << std::hex << water;
    EXPECT_GT(MenuRed(exit), 200) << std::hex << exit;   // the orange exit button
    EXPECT_LT(MenuBlue(exit), 100) << std::hex << exit;

    EXPECT_TRUE(Near(helpFrame.At(512, 384), 0xFFFFFF, 8)) << "the help screen covers the menu";
    EXPECT_TRUE(Near(helpFrame.At(100, 560), 0xFFFFFF, 8));
    EXPECT_GT(DarkPixels(helpFrame, 20, 690, 500, 748), 500) << "the help text near the top-left corner";

    ASSERT_TRUE(backFrame.IsValid());
    EXPECT_EQ(backFrame.Differences(menuFrame, 40, 100, 320, 660, 8), 0) << "a click closes the help";

    ASSERT_TRUE(laterFrame.IsValid());
    EXPECT_GT(laterFrame.Differences(menuFrame, 780, 100, 940, 140, 40), 300) << "the other game's button changed";
    EXPECT_EQ(laterFrame.Differences(menuFrame, 40, 100, 320, 660, 8), 0);
}

int MenuLogCount(const std::string& logFile, const std::string& text)
{
    std::ifstream in(logFile);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string log = whole.str();
    int count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
        ++count;
    return count;
}

// The promo logo of the sample panels file, started for the page's player
// "Sample": its letters arrive one by one, so frames a second apart differ
// where the words stand; its sound plays once a start. Another page and back
// start it again from the beginning.
TEST(ShowcaseMainMenu, ThePromoLogoArrivesAndStartsAgainAfterAnotherPage)
{
    TestSupport::TempDir home;
    const std::string early = home.File("early.png"), late = home.File("late.png"), again = home.File("again.png");
    ASSERT_EQ(RunShowcase(home, "page MainMenu\nwait 1\nshot " + early + "\nwait 1\nshot " + late +
                                    "\npage Lists\nwait 0.5\npage MainMenu\nwait 0.2\nshot " + again + "\nquit\n"),
              0);
    const Frame earlyFrame(early), lateFrame(late), againFrame(again);
    ASSERT_TRUE(earlyFrame.IsValid());
    ASSERT_TRUE(lateFrame.IsValid());
    ASSERT_TRUE(againFrame.IsValid());
    // The words "SEA" and "DEMO" stand in x 560..850, y 500..720.
    EXPECT_GT(lateFrame.Differences(earlyFrame, 540, 500, 860, 720, 24), 2000) << "the letters arrive";
    EXPECT_GT(againFrame.Differences(lateFrame, 540, 500, 860, 720, 24), 2000) << "the logo starts again";
    EXPECT_EQ(againFrame.Differences(lateFrame, 40, 100, 320, 660, 8), 0) << "the menu itself stays";

    const std::string log = home.File("Tolmane/Quillar 3/showcase-log.htm");
    EXPECT_EQ(MenuLogCount(log, "Quillar3DPanel: the logo starts"), 2) << "once for each opening of the menu";
    EXPECT_EQ(MenuLogCount(log, "cannot be played"), 0);
}

}  // namespace
