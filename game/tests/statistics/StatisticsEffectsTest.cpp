// The total money, the bonus counter and the coin flight of the statistics screen.
#include "statistics/CoinFlight.h"
#include "statistics/CoinMoneyEffect.h"
#include "statistics/StatisticsLetter.h"
#include "statistics/StatisticsTiming.h"
#include "statistics/StatisticsTotalMoney.h"

#include "fixtures/RecordingDevice.h"
#include "fixtures/TextTestSupport.h"
#include "fixtures/XmlTestDocument.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "widgets/TextPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Collects the ids of played samples, so that tests can check which sounds came, how often and in
// what order.
class StatisticsEffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TextTest::RegisterMonoFont("StatEffectsMono");
        // The text is empty because only its style is needed; the characters come from the number.
        Core::resourceManager.SetText("Match3StatisticsNTotalMoney", new TText("", "font=StatEffectsMono"));
        StatisticsTiming::SetSamplePlayer([this](const std::string& id) { samples.push_back(id); });
    }
    // The player captures this fixture and must not outlive it.
    void TearDown() override { StatisticsTiming::SetSamplePlayer(nullptr); }

    int Played(const std::string& id) const { return int(std::count(samples.begin(), samples.end(), id)); }

    RecordingDevice device;
    std::vector<std::string> samples;
};

TEST_F(StatisticsEffectsTest, TheTotalLandsFromTheMiddleWithTheCommasLast)
{
    XmlTestDocument element("<NTotalMoney x='275' y='60' startProgress='0.5' endProgress='2.5' "
                            "startPopupSizeChangingProgress='1' endPopupSizeChangingProgress='2'/>");
    // The last argument is the running offset added to the layout's progress values: 10 + 0.5 is
    // the start and 10 + 2 the end of the pulse.
    Statistics::NToatalMoneyEffect total(element.Root(), 1234567, FPoint(237, 100), 10.0f);
    const auto& letters = total.GetLetters();
    std::string shown;
    for (const auto& letter : letters)
        shown += letter->printer->text;
    // The figure has ten characters with the leading space, so the middle one is index 5, the
    // digit 4, and the commas are at 2 and 6.
    ASSERT_EQ(shown, " 1,234,567");
    const int n = int(letters.size());
    EXPECT_FLOAT_EQ(total.GetStart(), 10.5f);
    EXPECT_FLOAT_EQ(total.GetPopupEnd(), 12.0f);
    // The middle character starts at 0.01, the ends last but by 0.99.
    EXPECT_FLOAT_EQ(letters[n / 2]->scaleX.getGlobalFrame(0.01f), 2.5f);
    // Halfway through, the middle digit is still fading in but is ahead of the digit near the
    // edge.
    EXPECT_LT(letters[n / 2]->alpha.getGlobalFrame(0.5f), 1.0f);
    EXPECT_GT(letters[n / 2]->alpha.getGlobalFrame(0.5f), letters[1]->alpha.getGlobalFrame(0.5f));
    for (int comma : {2, 6}) {
        EXPECT_EQ(letters[comma]->printer->text, ",");
        EXPECT_FLOAT_EQ(letters[comma]->scaleX.getGlobalFrame(0.8f), 0.0f);
        EXPECT_FLOAT_EQ(letters[comma]->alpha.getGlobalFrame(0.9f), 0.0f);
        EXPECT_FLOAT_EQ(letters[comma]->alpha.getGlobalFrame(1.0f), 1.0f);
    }
    // Characters stand left to right around the figure's centre.
    const float left = letters[1]->path.getGlobalFrame(0.5f).x, right = letters.back()->path.getGlobalFrame(0.5f).x;
    EXPECT_LT(left, right);
    // The centre is the panel's x plus the layout's x, 237 + 275 = 512.
    EXPECT_NEAR((letters[0]->path.getGlobalFrame(0.5f).x + right) / 2.0f, 512.0f, 10.0f);
    // The panel pulses inside its window and is whole outside it.
    EXPECT_FLOAT_EQ(total.PanelScale(0.0f), 1.0f);
    EXPECT_NEAR(total.PanelScale(11.3f), 0.95f, 1e-4f);
    EXPECT_FLOAT_EQ(total.PanelScale(20.0f), 1.0f);
    // 10.4 is just before the start at 10.5, so nothing may sound yet. The later draws pass the
    // same points again without repeating a sample.
    total.Draw(10.4f);
    EXPECT_TRUE(samples.empty());
    total.Draw(11.0f);
    total.Draw(12.4f);
    total.Draw(13.0f);
    EXPECT_EQ(samples, (std::vector<std::string>{"StatLine", "StatItog"}));
}

TEST_F(StatisticsEffectsTest, TheBonusCounterRunsLinearlyThenHoldsAndPlaysOnce)
{
    // Without a layout element the count starts 0.8 after the offset, at 2.8, and lasts 1.7.
    // Halfway, at 0.85, it shows 85 of 170.
    CoinMoneyEffect counter(nullptr, 170, FPoint(400, 50), 2.0f);
    // -1 means that the count has not begun, which also holds at the exact start.
    EXPECT_EQ(counter.ValueAt(2.8f), -1);
    EXPECT_EQ(counter.ValueAt(2.8f + 0.85f), 85);
    EXPECT_EQ(counter.ValueAt(2.8f + 1.7f * 0.25f), 42);  // 42.5 truncated
    EXPECT_EQ(counter.ValueAt(9.0f), 170);
    counter.Update(0.1f, 2.8f);
    EXPECT_EQ(Played("StatCounter"), 0);
    // The first progress past the start plays the sample; the later ones must not play it again.
    for (float p : {2.9f, 3.5f, 9.0f})
        counter.Update(0.1f, p);
    EXPECT_EQ(Played("StatCounter"), 1);
}

TEST_F(StatisticsEffectsTest, AFlightLandsAfterOneOverItsTimeScaleAndIsDrawnOnlyOnceStarted)
{
    XmlTestDocument element("<fly_silver timeScale='2'><spline><key x='0' y='0'/><key x='50' y='80'/>"
                            "<key x='100' y='0'/></spline></fly_silver>");
    CoinFlight flight(FPoint(800, 300), FPoint(400, 200), element.Root());
    // True means that nothing is left to do, so a flight that was never started does not hold up
    // its caller.
    EXPECT_TRUE(flight.Update(1.0f));  // not started: done, not moved
    EXPECT_FALSE(flight.IsDrawn());
    flight.Draw();
    flight.Start();
    EXPECT_FALSE(flight.Update(0.0f));
    EXPECT_NEAR(flight.GetCurrentPosition().x, 800.0f, 1e-3f);
    // At time scale 2 the flight lasts 0.5 seconds: 0.49 falls just short, and 0.02 more lands it.
    EXPECT_FALSE(flight.Update(0.49f));
    EXPECT_TRUE(flight.Update(0.02f));
    EXPECT_NEAR(flight.GetCurrentPosition().x, 400.0f, 1e-3f);
    // The spline's own end, (100, 0), is mapped onto the target point, whatever the distance
    // between the two points.
    EXPECT_NEAR(flight.GetCurrentPosition().y, 200.0f, 1e-3f);
    EXPECT_FALSE(flight.IsDrawn());
}

}  // namespace
