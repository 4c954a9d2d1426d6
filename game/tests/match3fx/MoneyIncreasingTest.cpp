#include "match3fx/MoneyIncreasing.h"

#include "Match3FxTestSupport.h"

#include "widgets/TextPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class MoneyIncreasingTest : public ::testing::Test {
protected:
    void SetUp() override { Match3FxTest::DeclareMatch3Resources(); }
    Match3FxTest::RecordingDeviceScope scope;
};

// The share of the life at which the letter's alpha first reaches 1.
float FirstOpaqueShare(const MoneyIncreasing::Letter& letter)
{
    for (int i = 0; i <= 1000; ++i)
        if (letter.alpha.getGlobalFrame(i / 1000.0f) >= 0.9999f)
            return i / 1000.0f;
    return -1.0f;
}

TEST_F(MoneyIncreasingTest, ADigitAndItsCoinPopUpAfterTheDelayAndEndAfterTheirLife)
{
    MoneyIncreasing money(FPoint(120, 60), 7, 50.0f, 0.5f);
    const auto& letters = money.GetLetters();
    ASSERT_EQ(letters.size(), 2u);
    EXPECT_NE(letters[0]->picture, nullptr);  // the coin first
    EXPECT_EQ(letters[1]->printer->text, "7");
    EXPECT_NEAR(FirstOpaqueShare(*letters[1]), 0.2f, 1e-3f);
    EXPECT_NEAR(FirstOpaqueShare(*letters[0]), 0.35f, 1e-3f);
    // The scale overshoots before settling at 1 and ends at 0.
    EXPECT_NEAR(letters[1]->scale.getGlobalFrame(0.2f), 1.3f, 1e-5f);
    EXPECT_NEAR(letters[1]->scale.getGlobalFrame(0.5f), 1.0f, 1e-5f);
    EXPECT_NEAR(letters[1]->scale.getGlobalFrame(1.0f), 0.0f, 1e-5f);
    // Rising by the size from half a cell right and 15 up of the place.
    EXPECT_NEAR(letters[1]->position.getGlobalFrame(1.0f).y - letters[1]->position.getGlobalFrame(0.0f).y, 50.0f,
                1e-4f);
    EXPECT_NEAR(letters[1]->position.getGlobalFrame(0.0f).y, 75.0f, 1e-4f);

    // Invisible while the delay runs: every quad drawn has alpha 0 (or none is drawn).
    for (int frame = 0; frame < 5; ++frame) {
        money.Update(0.1f);
        scope.device.ClearCalls();
        money.Draw();
        for (const std::string& quad : scope.Calls({"DrawQuad"}))
            EXPECT_EQ(Match3FxTest::AlphaOfFirstColour(quad), 0) << quad;
    }
    money.Update(1.0f);
    scope.device.ClearCalls();
    money.Draw();
    int opaque = 0;
    for (const std::string& quad : scope.Calls({"DrawQuad"}))
        opaque += Match3FxTest::AlphaOfFirstColour(quad) == 255;
    EXPECT_GE(opaque, 1);  // the coin at full alpha
    money.Update(0.69f);
    EXPECT_FALSE(money.IsFinished());
    money.Update(0.02f);  // 2.21 s in all
    EXPECT_TRUE(money.IsFinished());
}

TEST_F(MoneyIncreasingTest, AFreeTextBreaksIntoLinesLowerDown)
{
    const std::string text = "ab\ncd";  // n = 5, so a new line starts at column -1
    MoneyIncreasing note(FPoint(0, 0), text, 40.0f, 0.0f);
    const auto& letters = note.GetLetters();
    ASSERT_EQ(letters.size(), 6u);
    const float lineHeight = 20.0f;
    const FPoint a = letters[1]->position.getGlobalFrame(0.0f);
    const FPoint c = letters[4]->position.getGlobalFrame(0.0f);
    EXPECT_NEAR(a.y - c.y, 1.1f * lineHeight, 1e-3f);
    // Columns: a at 0, c at 1 - trunc(5/4) = 0: the same x.
    EXPECT_NEAR(c.x, a.x, 1e-3f);
    EXPECT_NEAR(letters[2]->position.getGlobalFrame(0.0f).x - a.x, letters[5]->position.getGlobalFrame(0.0f).x - c.x,
                1e-3f);

    MoneyIncreasing nothing(FPoint(0, 0), std::string(), 40.0f, 0.0f);
    ASSERT_EQ(nothing.GetLetters().size(), 1u);  // the coin alone
    nothing.Update(1.8f);
    EXPECT_TRUE(nothing.IsFinished());
}

// An ended figure's memory and letters go to the next figure, which starts
// from a clean state: its own letters, keys, glyphs and delay.
TEST_F(MoneyIncreasingTest, AFigureAfterAnEndedOneReusesItsMemoryAndLettersFromAFreshStart)
{
    auto* ended = new MoneyIncreasing(FPoint(0, 0), "ab\ncd", 40.0f, 0.5f);
    ended->Update(2.5f);
    ASSERT_TRUE(ended->IsFinished());
    std::vector<const MoneyIncreasing::Letter*> endedLetters;
    for (const auto& letter : ended->GetLetters())
        endedLetters.push_back(letter.get());
    const void* endedMemory = ended;
    delete ended;

    auto* figure = new MoneyIncreasing(FPoint(120, 60), 7, 50.0f, 0.0f);
    EXPECT_EQ(static_cast<const void*>(figure), endedMemory);
    const auto& letters = figure->GetLetters();
    ASSERT_EQ(letters.size(), 2u);
    for (const auto& letter : letters) {
        EXPECT_NE(std::find(endedLetters.begin(), endedLetters.end(), letter.get()), endedLetters.end());
        EXPECT_FLOAT_EQ(letter->elapsed, 0.0f);
        EXPECT_EQ(letter->alpha.getKeys().size(), 4u);
        EXPECT_EQ(letter->scale.getKeys().size(), 5u);
        EXPECT_EQ(letter->position.getKeys().size(), 4u);
    }
    EXPECT_NE(letters[0]->picture, nullptr);
    EXPECT_EQ(letters[0]->printer, nullptr);
    EXPECT_EQ(letters[1]->picture, nullptr);
    ASSERT_NE(letters[1]->printer, nullptr);
    EXPECT_EQ(letters[1]->printer->text, "7");
    EXPECT_NEAR(FirstOpaqueShare(*letters[1]), 0.2f, 1e-3f);
    EXPECT_NEAR(letters[1]->position.getGlobalFrame(0.0f).y, 75.0f, 1e-4f);
    EXPECT_FALSE(figure->IsFinished());
    delete figure;
}

}  // namespace
