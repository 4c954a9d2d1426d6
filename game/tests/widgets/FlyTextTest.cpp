#include "widgets/FlyText.h"

#include "fixtures/WidgetPictures.h"

#include "fixtures/RenderTestSupport.h"
#include "fixtures/TextTestSupport.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "widgets/TextPrinter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "TankCoin_Money" prints in a font of 10-pixel advances, centred.
class FlyTextTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        TextTest::RegisterMonoFont("FlyTextMono");
        Core::resourceManager.SetText(FlyText::kStyle, new TText("", "font=FlyTextMono align=center valign=center"));
        icon = WidgetTest::FreshId("FlyIcon");
        WidgetTest::DeclareTexture(icon, WidgetTest::Picture(40, 30, [](int, int) { return 0xFFE0C020u; }));
    }
    static float PeakTime(const FlyText::Letter& letter) { return letter.scaleCurve.getKeys()[1].time; }
    static float FadeTime(const FlyText::Letter& letter) { return letter.alphaCurve.getKeys()[2].time; }
    static FPoint Start(const FlyText::Letter& letter) { return letter.positionCurve.getGlobalFrame(0.0f); }

    std::string icon;
};

TEST_F(FlyTextTest, AmountsGiveTheirSignedText)
{
    EXPECT_EQ(FlyText::AmountText(50), "+50");
    EXPECT_EQ(FlyText::AmountText(-25), "-25");
    EXPECT_EQ(FlyText::AmountText(0), "0");
    EXPECT_EQ(FlyText(FPoint(), 0, FPoint(), "", 0.0f).GetLetters().size(), 1u);
    EXPECT_EQ(FlyText(FPoint(), -25, FPoint(), "", 0.0f).GetLetters().size(), 3u);
}

// d = 0.5, 0, 0.5 for "+", "5", "0": the middle letter peaks at 0.2 and
// fades from 0.8, the outer ones peak at 0.275 and fade from 0.725; they
// sit on an even grid of W / n = 10 pixels centred on the origin.
TEST_F(FlyTextTest, LettersNearTheMiddlePeakEarlierOnAnEvenGrid)
{
    FlyText text(FPoint(500.0f, 300.0f), 50, FPoint(0.0f, 60.0f), "", 0.0f);
    const auto& letters = text.GetLetters();
    ASSERT_EQ(letters.size(), 3u);
    const float peaks[] = {0.275f, 0.2f, 0.275f}, fades[] = {0.725f, 0.8f, 0.725f};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(letters[i]->printer, nullptr);
        EXPECT_EQ(letters[i]->printer->text, std::string(1, "+50"[i]));
        EXPECT_FLOAT_EQ(PeakTime(*letters[i]), peaks[i]);
        EXPECT_FLOAT_EQ(FadeTime(*letters[i]), fades[i]);
        EXPECT_FLOAT_EQ(Start(*letters[i]).x, 485.0f + 10.0f * float(i) + 5.0f);
        EXPECT_FLOAT_EQ(Start(*letters[i]).y, 300.0f);
        EXPECT_FLOAT_EQ(letters[i]->positionCurve.getGlobalFrame(0.3f).y, 342.0f);
        EXPECT_FLOAT_EQ(letters[i]->positionCurve.getGlobalFrame(1.0f).y, 360.0f);
        EXPECT_FLOAT_EQ(letters[i]->scaleCurve.getGlobalFrame(peaks[i]), 1.3f);
    }
}

// With an icon 40 wide the row is 47 wider and the text starts 47 right of
// the row start; the icon has d = 1 (peak 0.35, fading from 0.65).
TEST_F(FlyTextTest, AnIconLeadsTheRow)
{
    FlyText text(FPoint(500.0f, 300.0f), 50, FPoint(0.0f, 60.0f), icon, 0.0f);
    const auto& letters = text.GetLetters();
    ASSERT_EQ(letters.size(), 4u);
    EXPECT_EQ(letters[0]->printer, nullptr);
    EXPECT_NE(letters[0]->icon, nullptr);
    EXPECT_FLOAT_EQ(PeakTime(*letters[0]), 0.35f);
    EXPECT_FLOAT_EQ(FadeTime(*letters[0]), 0.65f);
    EXPECT_FLOAT_EQ(Start(*letters[0]).x, 500.0f - (47.0f + 30.0f) * 0.5f);
    EXPECT_FLOAT_EQ(Start(*letters[1]).x - Start(*letters[0]).x, 47.0f + 5.0f);
    EXPECT_FLOAT_EQ(PeakTime(*letters[2]), 0.2f);

    // Half way, the icon is drawn about its middle on the row's line.
    text.Update(0.85f);
    BeginFrame();
    text.Draw();
    EndFrame();
    const FPoint at = letters[0]->positionCurve.getGlobalFrame(0.5f);
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(int(at.x) + 20, int(at.y)), 0xE0C020, 8));
}

// The delay holds everything back; the frame in which it runs out already
// counts whole. A letter is finished only once past its 1.7 s.
TEST_F(FlyTextTest, TheDelayHoldsTheTextBackAndItFinishesAfterItsLettersLife)
{
    FlyText text(FPoint(500.0f, 300.0f), 50, FPoint(0.0f, 60.0f), icon, 0.5f);
    const float dt = 1.0f / 64.0f;
    int step = 0;
    for (; step < 31; ++step) {
        text.Update(dt);
        EXPECT_FALSE(text.IsFinished());
        BeginFrame();
        text.Draw();
        EndFrame();
    }
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(480, 300), 0x000000, 0));
    for (const auto& letter : text.GetLetters())
        EXPECT_FLOAT_EQ(letter->elapsed, 0.0f);
    // Step 32 ends the delay: the letters live (k - 31) / 64 s after step k,
    // so past 1.7 s at step 140.
    for (++step; step <= 139; ++step) {
        text.Update(dt);
        EXPECT_FALSE(text.IsFinished()) << step;
    }
    text.Update(dt);
    EXPECT_TRUE(text.IsFinished());

    FlyText exact(FPoint(), 5, FPoint(), "", 0.0f);
    exact.Update(1.7f);  // exactly its duration: not yet
    EXPECT_FALSE(exact.IsFinished());
    exact.Update(0.001f);
    EXPECT_TRUE(exact.IsFinished());
}

}  // namespace
