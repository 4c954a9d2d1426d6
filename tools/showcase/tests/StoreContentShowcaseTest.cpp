// End-to-end check of the showcase's store tiles: the pointer resting on the
// live fish's tile starts that tile's coin a quarter of a second later and
// wakes the fish, which grows as its fog clears; the other tiles' coins
// stand still.
#include "ShowcaseRun.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// The live fish's tile is centred at (150, 560); its coin stands left of its
// price near the tile's bottom edge, the locked fish's one 200 to the right.
constexpr int kStoreFishLeft = 75, kStoreFishRight = 225, kStoreFishBottom = 530, kStoreFishTop = 635;  // above the price
constexpr int kStoreCoinLeft = 100, kStoreCoinRight = 136, kStoreCoinBottom = 492, kStoreCoinTop = 526;
constexpr int kStoreNextTile = 200;

// The fish's warm colours against the tile's blue water.
int StoreFishWarmArea(const Frame& frame)
{
    int area = 0;
    for (int y = kStoreFishBottom; y < kStoreFishTop; ++y)
        for (int x = kStoreFishLeft; x < kStoreFishRight; ++x) {
            const std::uint32_t c = frame.At(x, y);
            const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
            area += r > g + 30 && r > b + 80;
        }
    return area;
}

TEST(ShowcaseStoreContent, HoveringTheFishTileStartsItsCoinAfterAQuarterSecondAndTheFishGrows)
{
    TestSupport::TempDir home;
    std::string script = "page StoreContent\nwait 0.5\n";
    // Three frames of the resting fish, two early and two late after the
    // pointer came, then three of the woken fish.
    const std::vector<std::pair<std::string, float>> shots = {
        {"rest0", 0.1f}, {"rest1", 0.1f}, {"rest2", 0.0f}, {"", 0.1f}, {"early0", 0.1f}, {"early1", 0.3f},
        {"late0", 0.1f}, {"late1", 0.1f}, {"woken0", 0.1f}, {"woken1", 0.1f}, {"woken2", 0.0f}};
    for (const auto& [name, wait] : shots) {
        if (name.empty())
            script += "move 150 560\n";
        else
            script += "shot " + home.File(name + ".png") + "\n";
        if (wait > 0.0f)
            script += "wait " + std::to_string(wait) + "\n";
    }
    ASSERT_EQ(RunShowcase(home, script + "quit\n"), 0);
    auto frame = [&home](const std::string& name) { return Frame(home.File(name + ".png")); };
    const Frame early0 = frame("early0"), early1 = frame("early1"), late0 = frame("late0"), late1 = frame("late1");
    ASSERT_TRUE(early0.IsValid() && early1.IsValid() && late0.IsValid() && late1.IsValid());
    EXPECT_EQ(early0.Differences(early1, kStoreCoinLeft, kStoreCoinBottom, kStoreCoinRight, kStoreCoinTop, 8), 0)
        << "within a quarter of a second the coin rests";
    EXPECT_GT(late0.Differences(late1, kStoreCoinLeft, kStoreCoinBottom, kStoreCoinRight, kStoreCoinTop, 8), 20) << "then it spins";
    EXPECT_EQ(late0.Differences(late1, kStoreCoinLeft + kStoreNextTile, kStoreCoinBottom, kStoreCoinRight + kStoreNextTile, kStoreCoinTop, 8), 0)
        << "the locked fish's coin stands still";

    // The fish's outline changes with its fins and turns: three frames each.
    int resting = 0, woken = 0;
    for (const char* name : {"rest0", "rest1", "rest2"})
        resting += StoreFishWarmArea(frame(name));
    for (const char* name : {"woken0", "woken1", "woken2"})
        woken += StoreFishWarmArea(frame(name));
    EXPECT_GT(resting, 3 * 300) << "the goldfish is drawn in its tile";
    EXPECT_GT(woken, resting * 115 / 100) << "the woken fish grows and its fog clears";
}

}  // namespace
