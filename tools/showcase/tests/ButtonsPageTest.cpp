// End-to-end checks of the showcase's buttons page: the program started
// headless with a script, its log and frames read back.
#include "ShowcaseRun.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int RunButtonsPage(const TestSupport::TempDir& home, const std::string& steps)
{
    return RunShowcase(home, "page Buttons\n" + steps + "quit\n");
}

// Pixels inside the bubble button's glass (centre (200, 480)) that differ,
// leaving out the wobbling text in its middle.
int GlassDifferences(const Frame& a, const Frame& b)
{
    int count = 0;
    for (int y = 420; y < 540; ++y)
        for (int x = 120; x < 280; ++x) {
            const bool text = x >= 170 && x < 240 && y >= 440 && y < 520;
            count += !text && !Near(a.At(x, y), b.At(x, y), 24);
        }
    return count;
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(ShowcaseButtons, ClickingTheSecondTabSelectsItAndItsScriptLogsItOnce)
{
    TestSupport::TempDir home;
    const std::string shot = home.File("tabs.png");
    ASSERT_EQ(RunButtonsPage(home, "wait 0.3\nmove 250 700\nframes 2\ndown 250 700\nframes 2\nup 250 700\n"
                                   "wait 0.5\nshot " + shot + "\nwait 0.2\n"),
              0);
    const std::string log = TestSupport::ReadWholeFile(home.Path() + "/Tolmane/Quillar 3/showcase-log.htm");
    EXPECT_EQ(Occurrences(log, "Showcase tab chosen: ShowcaseTabTwo"), 1u) << log;
    EXPECT_EQ(Occurrences(log, "Showcase tab chosen:"), 1u);
    Frame frame(shot);
    ASSERT_TRUE(frame.IsValid());
    EXPECT_TRUE(Near(frame.At(220, 700), 0xe0a030, 16)) << std::hex << frame.At(220, 700);  // pressed
    EXPECT_TRUE(Near(frame.At(90, 700), 0x3b5f7d, 16)) << std::hex << frame.At(90, 700);    // normal again
}

TEST(ShowcaseButtons, HoveringTheBubbleButtonShowsRisingBubbles)
{
    TestSupport::TempDir home;
    const std::string still1 = home.File("still1.png"), still2 = home.File("still2.png");
    const std::string hover1 = home.File("hover1.png"), hover2 = home.File("hover2.png");
    ASSERT_EQ(RunButtonsPage(home, "wait 0.3\nshot " + still1 + "\nwait 0.3\nshot " + still2 +
                                       "\nmove 200 560\nwait 1.5\nshot " + hover1 + "\nwait 0.3\nshot " + hover2 +
                                       "\n"),
              0);
    Frame a(still1), b(still2), c(hover1), d(hover2);
    ASSERT_TRUE(a.IsValid() && b.IsValid() && c.IsValid() && d.IsValid());
    EXPECT_EQ(GlassDifferences(a, b), 0);    // nothing moves in the glass while the pointer is away
    EXPECT_GT(GlassDifferences(c, d), 60);   // the bubbles rise
    EXPECT_FALSE(Near(a.At(150, 480), c.At(150, 480), 8));  // the background brightens when hovered
}

}  // namespace
