// The developer's fish tools of the store's Fish bookmark: with "devMode" on
// and K held the wheel resizes every fish and the bookmark prints each
// fish's model id and size.
#include "SpyFish.h"
#include "store/StoreScreenFixture.h"

#include "fixtures/HeldKey.h"
#include "store/ContentButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class StoreDeveloperToolsTest : public StoreScreenTest {
protected:
    void SetUp() override
    {
        StoreScreenTest::SetUp();
        MakeStore();
        // The bookmark is opened with its own fish first, and the spies take their places
        // afterwards, so nothing from the opening is recorded.
        OpenOn("Fish");
        for (const auto& content : Mark("Fish").contents) {
            spies.push_back(std::make_shared<SpyFish>());
            content->fish = spies.back();
        }
    }
    void TearDown() override
    {
        // The game state's globals are used by other tests too, so the mode is switched off here
        // even when a check has failed.
        gameInfo.setGlobalBool("devMode", false);
        StoreScreenTest::TearDown();
    }

    int Resized(const std::string& call) const
    {
        // Adds up the matches of all spies; a result equal to the number of fish fits one call
        // each.
        int count = 0;
        for (const auto& spy : spies)
            count += int(spy->Calls(call).size());
        return count;
    }

    std::vector<std::shared_ptr<SpyFish>> spies;
};

TEST_F(StoreDeveloperToolsTest, TheWheelResizesTheFishOnlyInDevModeWithKHeld)
{
    const int fish = int(spies.size());
    ASSERT_GT(fish, 0);
    store->MouseWheel(1);
    gameInfo.setGlobalBool("devMode", true);
    // devMode is on by now and only the key is missing.
    store->MouseWheel(1);
    EXPECT_EQ(Resized("MultiplySize"), 0) << "neither without devMode nor without K";

    HeldKey k(SDL_SCANCODE_K, SDLK_k);
    // Two steps multiply by 1.1 * 1.1 = 1.21 in a single call; one step down divides by 1.1.
    store->MouseWheel(2);
    EXPECT_EQ(Resized("MultiplySize(1.21)"), fish) << "a tenth larger per step";
    store->MouseWheel(-1);
    EXPECT_EQ(Resized("MultiplySize(0.909091)"), fish) << "a tenth smaller per step down";
}

TEST_F(StoreDeveloperToolsTest, TheFishBookmarkPrintsEachFishsLabelDownTheRightEdgeWhileKIsHeld)
{
    gameInfo.setGlobalBool("devMode", true);
    store->DrawStore();
    EXPECT_TRUE(spies.front()->labels.empty());

    HeldKey k(SDL_SCANCODE_K, SDLK_k);
    store->DrawStore();
    for (std::size_t i = 0; i < spies.size(); ++i) {
        ASSERT_EQ(spies[i]->labels.size(), 1u) << i;
        EXPECT_EQ(spies[i]->labels[0].x, 1024.0f);
        // Each label stands 20 below the one before: 500, 480, 460 and so on.
        EXPECT_EQ(spies[i]->labels[0].y, 500.0f - 20.0f * float(i));
    }
}

}  // namespace
