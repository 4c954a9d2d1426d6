// End-to-end checks of the showcase: the program started headless on the
// game's data folder with a script, its frames read back from the pictures
// it writes.
#include "ShowcaseRun.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(Showcase, TheSpritePageShowsItsTreesWithRunningParticles)
{
    TestSupport::TempDir home;
    const std::string first = home.File("first.png"), second = home.File("second.png");
    ASSERT_EQ(RunShowcase(home, "page Sprites\nwait 1.5\nshot " + first + "\nwait 0.5\nshot " + second + "\nquit\n"),
              0);
    Frame a(first), b(second);
    ASSERT_TRUE(a.IsValid());
    ASSERT_TRUE(b.IsValid());

    // The board at (40, 560) and its pins centred on its corners.
    EXPECT_TRUE(Near(a.At(100, 580), 0x8a5a2b, 12));
    EXPECT_TRUE(Near(a.At(40, 720), 0xe8c547, 12));    // top left
    EXPECT_TRUE(Near(a.At(283, 563), 0xe8c547, 12));   // bottom right
    EXPECT_TRUE(Near(a.At(163, 643), 0xe8c547, 12));   // middle
    EXPECT_TRUE(Near(a.At(10, 10), 0x18344e, 2));      // the page's background
    EXPECT_TRUE(Near(a.At(700, 660), 0xe8c547, 12));   // the wheel's hub, on its axle
    // The arrow under the turned board keeps its level rotation: its shaft
    // runs along y = 560 + 30 + 12 from x = 330 + 40.
    EXPECT_TRUE(Near(a.At(380, 602), 0xd94f4f, 16));
    EXPECT_TRUE(Near(a.At(415, 602), 0xd94f4f, 16));
    // The bubbles rise above the vent, and move.
    EXPECT_GT(a.Differences(b, 0, 80, 400, 400), 50);
}

TEST(Showcase, EasedAnimationsMoveTheirSpritesBetweenFrames)
{
    TestSupport::TempDir home;
    const std::string first = home.File("first.png"), second = home.File("second.png");
    ASSERT_EQ(RunShowcase(home, "page Sprites\nwait 0.3\nshot " + first + "\nwait 0.5\nshot " + second + "\nquit\n"),
              0);
    Frame a(first), b(second);
    ASSERT_TRUE(a.IsValid());
    ASSERT_TRUE(b.IsValid());
    // The sign fading in and out over the background: its body's colour
    // changes with its alpha.
    const std::uint32_t before = a.At(45, 452), after = b.At(45, 452);
    EXPECT_FALSE(Near(before, after, 8)) << std::hex << before << " " << after;
    // The wheel turns on its axle.
    EXPECT_GT(a.Differences(b, 652, 612, 748, 708), 400);
    EXPECT_TRUE(Near(b.At(700, 660), 0xe8c547, 12));
}

TEST(Showcase, ClickingThePanelsButtonHidesThePanelAndPostsItsClick)
{
    TestSupport::TempDir home;
    const std::string shown = home.File("shown.png"), hidden = home.File("hidden.png");
    ASSERT_EQ(RunShowcase(home, "page Panels\nwait 1.5\nshot " + shown +
                                    "\nmove 512 380\nframes 2\ndown 512 380\nframes 2\nup 512 380\nwait 1.5\nshot " +
                                    hidden + "\nquit\n"),
              0);
    Frame before(shown), after(hidden);
    ASSERT_TRUE(before.IsValid());
    ASSERT_TRUE(after.IsValid());

    // The panel's body, and its button's up picture, while it is shown.
    EXPECT_TRUE(Near(before.At(360, 400), 0xf2e2b6, 8));
    EXPECT_TRUE(Near(before.At(482, 380), 0xd9534f, 12));
    // Hidden: the "Texture" background shows there, as beside the panel.
    EXPECT_FALSE(Near(after.At(360, 400), 0xf2e2b6, 40));
    EXPECT_TRUE(Near(after.At(360, 400), after.At(150, 400), 4));
    EXPECT_TRUE(Near(after.At(482, 380), after.At(150, 380), 4));
    EXPECT_TRUE(Near(before.At(150, 400), after.At(150, 400), 4));
    EXPECT_FALSE(Near(after.At(150, 400), 0x18344e, 8));  // not the plain page background
    // The show button is inactive while the panel is on screen, usable once it has gone.
    EXPECT_TRUE(Near(before.At(482, 150), 0x8a8a8a, 12));
    EXPECT_TRUE(Near(after.At(482, 150), 0x4caf50, 12));

    const std::string log = TestSupport::ReadWholeFile(home.Path() + "/Tolmane/Quillar 3/showcase-log.htm");
    EXPECT_NE(log.find("Showcase: \"ShowcasePanelHide\" down"), std::string::npos);
    const std::size_t up = log.find("Showcase: \"ShowcasePanelHide\" up");
    EXPECT_NE(up, std::string::npos) << log;
    EXPECT_NE(log.find("Showcase: \"ShowcasePanelHide\" press"), std::string::npos);
}

// Strokes of the pointer across the ribbon (x 930..994, y 470..694) and
// across a leaf of the plant (x 800..896, y 40..264) bend them; left alone
// both settle back to the picture they had before (the plant's bones keep
// rocking about upright by less than a pixel, so colours are compared with
// a tolerance).
TEST(Showcase, StrokedRibbonAndPlantMoveAndSettleAgain)
{
    TestSupport::TempDir home;
    const std::string before = home.File("before.png"), ribbon = home.File("ribbon.png");
    const std::string plant = home.File("plant.png"), after = home.File("after.png"), later = home.File("later.png");
    ASSERT_EQ(RunShowcase(home, "page Distortions\nwait 1\nshot " + before + "\nstroke 900 560 1010 560 22\nframes 3\nshot " +
                                    ribbon + "\nstroke 790 175 900 175 11\nwait 1.5\nshot " + plant + "\nwait 12\nshot " +
                                    after + "\nwait 0.5\nshot " + later + "\nquit\n"),
              0);
    Frame a(before), r(ribbon), p(plant), c(after), d(later);
    ASSERT_TRUE(a.IsValid() && r.IsValid() && p.IsValid() && c.IsValid() && d.IsValid());

    struct Area {
        const char* name;
        const Frame& moved;
        int x0, y0, x1, y1;
    } areas[] = {{"ribbon", r, 910, 455, 1020, 710}, {"plant", p, 790, 36, 1020, 280}};
    const int tolerance = 40;
    for (const Area& area : areas) {
        const int pixels = (area.x1 - area.x0) * (area.y1 - area.y0);
        EXPECT_GT(a.Differences(area.moved, area.x0, area.y0, area.x1, area.y1, tolerance), 300) << area.name;
        EXPECT_LT(a.Differences(c, area.x0, area.y0, area.x1, area.y1, tolerance), pixels / 200) << area.name;
        EXPECT_LT(c.Differences(d, area.x0, area.y0, area.x1, area.y1, tolerance), pixels / 200) << area.name;
    }
    // The ribbon's picture is where it was: its purple body.
    EXPECT_TRUE(Near(c.At(962, 600), a.At(962, 600), 4));
}

TEST(Showcase, APopupOpensAnswersOkAndTheTooltipComesUpOnTheSpot)
{
    TestSupport::TempDir home;
    const std::string before = home.File("before.png"), tip = home.File("tip.png"), popup = home.File("popup.png");
    ASSERT_EQ(RunShowcase(home, "page Popups\nwait 0.3\nshot " + before +
                                    "\nmove 900 400\nwait 1.0\nmove 901 400\nwait 1.0\nshot " + tip +
                                    "\nmove 120 680\nwait 0.5\nframes 2\ndown 120 680\nframes 2\nup 120 680"
                                    "\nwait 1.0\nshot " + popup +
                                    "\nmove 422 284\nframes 3\ndown 422 284\nframes 2\nup 422 284\nwait 1.0\nquit\n"),
              0);
    Frame plain(before), tipped(tip), opened(popup);
    ASSERT_TRUE(plain.IsValid());
    ASSERT_TRUE(tipped.IsValid());
    ASSERT_TRUE(opened.IsValid());

    // The tooltip stands left of its anchor (838, 400), its arrow on the anchor.
    EXPECT_GT(plain.Differences(tipped, 560, 340, 830, 460), 2000);
    EXPECT_TRUE(Near(tipped.At(830, 400), 0x2f6f9f, 24)) << std::hex << tipped.At(830, 400);
    EXPECT_TRUE(Near(plain.At(830, 400), 0x18344e, 2));
    // The question popup's background, centred: 400 x 300 from (312, 234).
    EXPECT_TRUE(Near(opened.At(330, 380), 0x1f5c8a, 12)) << std::hex << opened.At(330, 380);
    EXPECT_TRUE(Near(opened.At(300, 380), 0x18344e, 2));
    EXPECT_TRUE(Near(plain.At(330, 380), 0x18344e, 2));

    const std::string log = TestSupport::ReadWholeFile(home.Path() + "/Tolmane/Quillar 3/showcase-log.htm");
    EXPECT_NE(log.find("Showcase: \"ShowcaseOpenQuestion\" up"), std::string::npos) << log;
    EXPECT_NE(log.find("Showcase: (\"Close\", \"QuestionPopup\") \"Ok\""), std::string::npos) << log;
}

}  // namespace
