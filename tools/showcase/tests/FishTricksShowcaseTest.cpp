// End-to-end check of the showcase's fish tricks page: a whole-body trick
// played from its button changes the front fish's outline well beyond what
// its swaying changes in the same time, and the page logs no error.
#include "ShowcaseRun.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Around the front fish (a grouper), clear of the others, and the centre of its
// "Trick: blow" button, as the page lays them out.
constexpr int kFishLeft = 340, kFishRight = 650, kFishBottom = 225, kFishTop = 560;
const char* const kBlowButton = "930 449";
const char* const kPageTitle = "Showcase page: A grouper's face, fins, tail and tricks";

// Pixels of the front fish. The water and the floor are drawn in rows of one
// colour across the screen; left of the fish (x = 300) they show clear.
int FrontFishArea(const Frame& frame)
{
    int area = 0;
    for (int y = kFishBottom; y < kFishTop; ++y)
        for (int x = kFishLeft; x < kFishRight; ++x)
            area += Frame::Changed(frame.At(x, y), frame.At(300, y), 24);
    return area;
}

// The error lines the log holds after the marker, without their markup.
std::vector<std::string> ErrorsAfter(const std::string& log, const std::string& marker)
{
    std::vector<std::string> errors;
    const std::size_t from = log.find(marker);
    if (from == std::string::npos)
        return {"the log lacks \"" + marker + "\""};
    for (std::size_t at = log.find("ERROR", from); at != std::string::npos; at = log.find("ERROR", at + 1)) {
        std::string line;
        bool inTag = false;
        for (std::size_t i = at; i < log.size() && log.compare(i, 4, "<BR>") != 0; ++i) {
            inTag = log[i] == '<' || (inTag && log[i - 1] != '>');
            if (!inTag && log[i] != '>')
                line += log[i];
        }
        errors.push_back(line);
    }
    return errors;
}

TEST(ShowcaseFishTricks, AWholeBodyTrickChangesTheFrontFishAndThePageLogsNoError)
{
    TestSupport::TempDir home;
    const std::string before = home.File("before.png"), still = home.File("still.png"),
                      trick = home.File("trick.png");
    // The pointer rests on the button throughout, so the eyes look one way.
    ASSERT_EQ(RunShowcase(home, std::string("page FishTricks\nmove ") + kBlowButton + "\nwait 0.5\nshot " + before +
                                    "\nwait 0.5\nshot " + still + "\ndown " + kBlowButton + "\nup " + kBlowButton +
                                    "\nwait 1\nshot " + trick + "\nquit\n"),
              0);
    const Frame a(before), b(still), c(trick);
    ASSERT_TRUE(a.IsValid() && b.IsValid() && c.IsValid());
    // The fish bobs and strokes its fins and tail: its outline shifts, which
    // changes many pixels but hardly its area. Blowing swells it.
    const int first = FrontFishArea(a), second = FrontFishArea(b), blown = FrontFishArea(c);
    EXPECT_GT(first, 20000) << "the front fish stands in the middle";
    EXPECT_LT(std::abs(second - first), first / 10) << first << " pixels, then " << second;
    EXPECT_GT(blown, second + second / 5) << second << " pixels, blown " << blown;

    const std::string log = TestSupport::ReadWholeFile(home.Path() + "/Tolmane/Quillar 3/showcase-log.htm");
    EXPECT_EQ(ErrorsAfter(log, kPageTitle), std::vector<std::string>());
}

}  // namespace
