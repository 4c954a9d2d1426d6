// The animated title of the statistics screens.
#include "statistics/LevelCompleteEffect.h"

#include "core/math/Random.h"
#include "fixtures/RecordingDevice.h"
#include "fixtures/TextTestSupport.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "support/LogCapture.h"
#include "widgets/TextPrinter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

class LevelCompleteEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TextTest::RegisterMonoFont("TitleMono");
        // A fixed seed makes the random choices the same on every run.
        Core::SeedRand(7);
    }
    // The effect looks its three texts up by fixed ids, so set them before constructing it. The
    // default caption, "Statistics", has ten letters, which is the number of targets the tests
    // count on.
    void SetTexts(const std::string& level, const std::string& complete, const std::string& caption = "Statistics")
    {
        Core::resourceManager.SetText("Match3LevelComplete_Level", new TText(level, "font=TitleMono"));
        Core::resourceManager.SetText("Match3LevelComplete_Complete", new TText(complete, "font=TitleMono"));
        Core::resourceManager.SetText("Match3LevelComplete_Statistics", new TText(caption, "font=TitleMono"));
    }
    // Source letters per caption character, and how many of them draw it at the end.
    static void CountTargets(const LevelCompleteEffect& effect, std::map<int, int>& uses, std::map<int, int>& firsts)
    {
        // Both lines are counted into the same maps, because they share the letters of one
        // caption.
        for (const auto* line : {&effect.GetFirstLineLetters(), &effect.GetSecondLineLetters()})
            for (const auto& letter : *line) {
                ++uses[letter->targetIndex];
                firsts[letter->targetIndex] += letter->firstForTarget ? 1 : 0;
            }
    }

    RecordingDevice device;
};

TEST_F(LevelCompleteEffectTest, AnEmptyLineHasNoLettersAndShortLinesGetDistinctTargets)
{
    SetTexts("", "Done!");
    LevelCompleteEffect effect(FPoint(512, 600));
    EXPECT_TRUE(effect.GetFirstLineLetters().empty());
    // Five letters for ten caption places leave no reason to share, so each target is used exactly
    // once.
    ASSERT_EQ(effect.GetSecondLineLetters().size(), 5u);
    std::map<int, int> uses, firsts;
    CountTargets(effect, uses, firsts);
    EXPECT_EQ(uses.size(), 5u);
    for (const auto& [target, count] : uses)
        EXPECT_EQ(count, 1) << target;
}

TEST_F(LevelCompleteEffectTest, LongerLinesShareCaptionLettersAtMostTwiceAndEachIsDrawnOnceAtTheEnd)
{
    SetTexts("Level", "Complete");  // 13 letters for a caption of 10
    LevelCompleteEffect effect(FPoint(512, 600));
    std::map<int, int> uses, firsts;
    CountTargets(effect, uses, firsts);
    // 13 letters over 10 places give three caption letters two sources and seven letters one.
    EXPECT_EQ(uses.size(), 10u);  // every caption letter before any second use
    for (const auto& [target, count] : uses) {
        EXPECT_LE(count, 2) << target;
        // Two sources end on the same spot, so just one of them may draw the character there; a
        // second would be painted over it.
        EXPECT_EQ(firsts[target], 1) << target;
    }
}

TEST_F(LevelCompleteEffectTest, LettersBeyondTwiceTheCaptionAreLoggedAndLeftOut)
{
    LogCapture log;
    SetTexts("ABCDEFGHIJKL", "MNOPQRST", "Stat");  // 20 letters for 8 places
    LevelCompleteEffect effect(FPoint(512, 600));
    // A caption of 4 offers 2 x 4 = 8 places. The first line is served first and takes them all,
    // so its last four letters and the whole second line are dropped.
    EXPECT_EQ(effect.GetFirstLineLetters().size(), 8u);
    EXPECT_TRUE(effect.GetSecondLineLetters().empty());
    EXPECT_NE(log.Text().find("has more letters than twice"), std::string::npos) << log.Text();
}

TEST_F(LevelCompleteEffectTest, ACentreCharacterStartsStraightAboveItsPlaceWithoutSwing)
{
    SetTexts("A", "");
    LevelCompleteEffect effect(FPoint(512, 600));
    ASSERT_EQ(effect.GetFirstLineLetters().size(), 1u);
    const auto& letter = *effect.GetFirstLineLetters()[0];
    const FPoint start = letter.path.getGlobalFrame(0.0f);
    // The only letter is also the middle one, so it starts at the title's own x and without
    // rotation. Its start height is 80 above 450.
    EXPECT_NEAR(start.x, 512.0f, 1e-4f);
    EXPECT_NEAR(start.y, 450.0f + 80.0f, 1e-4f);
    EXPECT_FLOAT_EQ(letter.angle.getGlobalFrame(0.0f), 0.0f);
    const FPoint shadow = letter.shadowOffset.getGlobalFrame(0.26f);
    EXPECT_NEAR(shadow.x, 0.0f, 1e-5f);
    EXPECT_NEAR(shadow.y, -30.0f, 1e-4f);
    // It ends on its caption character at the title's height.
    EXPECT_NEAR(letter.path.getGlobalFrame(1.0f).y, 600.0f, 1e-4f);
}

TEST_F(LevelCompleteEffectTest, SkipLeavesOnlyTheFadeInWhichTheNextUpdateStarts)
{
    SetTexts("Level", "Complete");
    LevelCompleteEffect effect(FPoint(512, 600));
    effect.Update(0.5f);
    effect.Skip();
    // Skipping changes nothing visible by itself: the title counts as nearly done, and the fade
    // begins, only with the next update.
    EXPECT_FALSE(effect.IsNearlyDone());
    EXPECT_EQ(effect.GetScreenAlpha(), 0.0f);
    effect.Update(0.01f);
    EXPECT_TRUE(effect.IsNearlyDone());
    // Together with the 0.01 before, 0.35 seconds bring the screen to full alpha.
    effect.Update(0.34f);
    EXPECT_NEAR(effect.GetScreenAlpha(), 1.0f, 1e-3f);
    // Drawing must also work once the title has been skipped.
    effect.Draw();
}

}  // namespace
