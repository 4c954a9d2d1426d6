// End-to-end checks of the showcase's decorations page: an idle combination
// that ends starts the next one afresh, the mesh plant sways while a plinth
// stands still, a press on the chest plays its press event, and the pointer
// on plant0's developer overlay selects its plant's size label.
#include "ShowcaseRun.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Light bubble pixels in the water above the statue, where its bubbles rise.
int StatueBubblePixels(const Frame& frame)
{
    int bubble = 0;
    for (int y = 290; y < 410; ++y)
        for (int x = 610; x < 670; ++x)
            bubble += ((frame.At(x, y) >> 16) & 0xFF) > 150;
    return bubble;
}

// The chest's gold: bright yellow.
int GoldPixels(const Frame& frame)
{
    int gold = 0;
    for (int y = 495; y < 515; ++y)
        for (int x = 850; x < 940; ++x) {
            const std::uint32_t p = frame.At(x, y);
            gold += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 160 && (p & 0xFF) < 100;
        }
    return gold;
}

// The overlay's selected texts in the plant's line at the top right: the
// green font tinted yellow loses its blue.
int SelectedLabelPixels(const Frame& frame)
{
    int tinted = 0;
    for (int y = 578; y < 600; ++y)
        for (int x = 540; x < 1000; ++x) {
            const std::uint32_t p = frame.At(x, y);
            tinted += ((p >> 16) & 0xFF) > 80 && ((p >> 8) & 0xFF) > 150 && (p & 0xFF) < 60;
        }
    return tinted;
}

TEST(ShowcaseDecorations, IdleCombinationsChangePlantsSwayAndAPressPlaysItsEvent)
{
    TestSupport::TempDir home;
    const auto shot = [&home](const char* name) { return "shot " + home.File(name) + "\n"; };
    // The statue's one idle combination lasts 5 s from the page's first
    // update: its bubbles start again then.
    const std::string script = "page Decorations\nmove 5 5\nwait 0.5\n" + shot("sway0.png") + "wait 0.5\n" +
                               shot("sway1.png") + "wait 3.5\n" + shot("beforeEnd.png") + "wait 0.8\n" +
                               shot("afterEnd.png") + "down 896 447\nup 896 447\nframes 3\n" + shot("press.png") +
                               "move 990 586\nframes 2\n" + shot("overlay.png") + "quit\n";
    ASSERT_EQ(RunShowcase(home, script), 0);

    const Frame before(home.File("sway0.png")), after(home.File("sway1.png"));
    ASSERT_TRUE(before.IsValid() && after.IsValid());
    EXPECT_GT(before.Differences(after, 60, 540, 200, 620, 8), 30) << "the plant's top sways";
    EXPECT_EQ(before.Differences(after, 598, 60, 682, 96, 8), 0) << "the statue's plinth stands still";

    const Frame beforeEnd(home.File("beforeEnd.png")), afterEnd(home.File("afterEnd.png"));
    EXPECT_GT(StatueBubblePixels(beforeEnd), 20) << "a column of bubbles over the statue";
    EXPECT_EQ(StatueBubblePixels(afterEnd), 0) << "the next idle combination started its bubbles again";

    // Closed, the chest shows no gold; pressed, it opens for 2 s.
    EXPECT_EQ(GoldPixels(afterEnd), 0);
    EXPECT_GT(GoldPixels(Frame(home.File("press.png"))), 300);

    // Line 1 of the overlay lists plant0's swaying plant; the pointer on its
    // size label tints that label, and the plant's size shown beside it.
    const int unselected = SelectedLabelPixels(Frame(home.File("press.png")));
    EXPECT_GT(SelectedLabelPixels(Frame(home.File("overlay.png"))), unselected + 40);
}

}  // namespace
