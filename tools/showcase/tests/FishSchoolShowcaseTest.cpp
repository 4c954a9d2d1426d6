// End-to-end check of the showcase's school page: fish under the sample
// behaviour scripts move, a tap on the glass included, and no script call
// fails on the way.
#include "ShowcaseRun.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShowcaseFishSchool, FishLiveUnderTheSampleScriptsWithoutAScriptError)
{
    TestSupport::TempDir home;
    const std::string first = home.File("first.png"), second = home.File("second.png");
    ASSERT_EQ(RunShowcase(home, "page FishSchool\nwait 2\nshot " + first + "\ndown 300 400\nup 300 400\nwait 1\nshot " +
                                    second + "\nquit\n"),
              0);
    const Frame a(first), b(second);
    ASSERT_TRUE(a.IsValid());
    ASSERT_TRUE(b.IsValid());
    EXPECT_GT(a.Differences(b, 0, 0, 1024, 768, 24), 2000) << "the fish moved";
    const std::string log = TestSupport::ReadWholeFile(home.Path() + "/Tolmane/Quillar 3/showcase-log.htm");
    EXPECT_NE(log.find("Showcase page: A school of five"), std::string::npos);
    EXPECT_EQ(log.find("LUA: Error in call"), std::string::npos);
}

}  // namespace
