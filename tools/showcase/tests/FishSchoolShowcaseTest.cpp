// End-to-end check of the showcase's school page: fish under the sample
// behaviour scripts move, a tap on the glass included, talk and think in
// balloons at the buttons, and no script call fails on the way.
#include "ShowcaseRun.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <string>

namespace {

TEST(ShowcaseFishSchool, FishLiveUnderTheSampleScriptsWithoutAScriptError)
{
    TestSupport::TempDir home;
    const std::string first = home.File("first.png"), second = home.File("second.png"),
                      talking = home.File("talking.png");
    ASSERT_EQ(RunShowcase(home, "page FishSchool\nwait 2\nshot " + first + "\ndown 300 400\nup 300 400\nwait 1\nshot " +
                                    second + "\ndown 930 688\nup 930 688\nwait 2.5\nshot " + talking +
                                    "\ndown 930 644\nup 930 644\nwait 1\nquit\n"),
              0);
    const Frame a(first), b(second);
    ASSERT_TRUE(a.IsValid());
    ASSERT_TRUE(b.IsValid());
    EXPECT_GT(a.Differences(b, 0, 0, 1024, 768, 24), 2000) << "the fish moved";
    // Three single fish turned to the viewer and talk: their balloons' white
    // bodies show over the water.
    const Frame talk(talking);
    ASSERT_TRUE(talk.IsValid());
    int paper = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            const std::uint32_t p = talk.At(x, y);
            paper += ((p >> 16) & 0xFF) > 235 && ((p >> 8) & 0xFF) > 235 && (p & 0xFF) > 235;
        }
    EXPECT_GT(paper, 2000) << "the talking fish's balloons";
    const std::string log = TestSupport::ReadWholeFile(home.Path() + "/Tolmane/Quillar 3/showcase-log.htm");
    EXPECT_NE(log.find("Showcase page: A school of five"), std::string::npos);
    EXPECT_EQ(log.find("LUA: Error in call"), std::string::npos);
}

}  // namespace
