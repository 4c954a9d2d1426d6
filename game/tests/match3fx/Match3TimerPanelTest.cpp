/*
 * Checks the timer panel's countdown and what hangs on it: the loss of the two coins, the drain
 * for the statistics, the liquid's colour, the low-time sound, the tooltips and the float. A probe
 * subclass loads a fixed XML, fixes the liquid's size and records samples, so the tests run on
 * plain numbers. Play moves the panel frame by frame, with CountDown taking the time away and
 * Update letting the panel react. Other tests set the time left directly and call one step, such
 * as UpdateLiquidColour, on its own.
 */
#include "match3fx/Match3TimerPanel.h"

#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "match3board/Match3Tuning.h"

#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A timer panel that records the samples it plays; its liquid picture is
// 64 x 300, whatever the resource manager holds.
class ProbeTimerPanel : public Match3TimerPanel {
public:
    // Loads the panel while constructing it. The calls made by Load already reach the overrides of
    // this class, since its constructor body is what runs.
    ProbeTimerPanel()
    {
        std::string text = "<panel name='Match3TimerPanel' x='800' y='200'>"
                           "<timer startX='20' startY='0' endX='20' endY='300'/>"
                           "<goldCoin><tooltip id='GoldTip' tooltip_time='0.7' x='0' y='10'/><coin x='5' y='0'/></goldCoin><silverCoin><coin x='-5' y='0'/></silverCoin>"
                           "</panel>";
        // rapidxml changes the text while parsing and needs a closing zero, hence the writable
        // copy. The copy and the document end with the constructor, so everything must be read
        // within Load.
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        rapidxml::xml_document<char> document;
        document.parse<0>(buffer.data());
        Load(document.first_node());
    }
    void PlaySampleAt(const std::string& id, float volume) override { samples.emplace_back(id, volume); }
    // The height equals the length of the timer's scale, which runs from 0 to 300 in the XML.
    IPoint LiquidSize() const override { return IPoint(64, 300); }
    int Count(const std::string& id) const
    {
        int n = 0;
        for (const auto& sample : samples)
            n += sample.first == id ? 1 : 0;
        return n;
    }
    std::vector<std::pair<std::string, float>> samples;
};

// The moments of play (seconds) at which each coin is lost and the time runs out.
struct Moments {
    // -1 means that the event has not happened, which works because the first moment noted is one
    // frame after 0.
    float gold = -1.0f, silver = -1.0f, timeOut = -1.0f;
};

// Plays the given time in frames of 1/60 s and notes the first frame after which each event shows.
// The half added rounds to the nearest frame, so 101 s gives 6060 frames. A coin already lost when
// the call begins is noted at the first frame.
Moments Play(ProbeTimerPanel& panel, float seconds, bool relaxed)
{
    Moments moments;
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int frame = 1; frame <= frames; ++frame) {
        panel.CountDown(kFrame, relaxed);
        panel.Update(kFrame);
        const float now = frame * kFrame;
        if (moments.gold < 0.0f && panel.GetGoldCoinLostFlag())
            moments.gold = now;
        if (moments.silver < 0.0f && panel.GetSilverCoinLostFlag())
            moments.silver = now;
        if (moments.timeOut < 0.0f && panel.IsTimeOut())
            moments.timeOut = now;
    }
    return moments;
}

TEST(Match3TimerPanel, CoinsFallAtTheLevelsSharesOnBonusAndNormalLevelsAlike)
{
    for (bool bonus : {true, false}) {
        SCOPED_TRACE(bonus ? "bonus level" : "normal level");
        // A fixed seed makes the random part of the panel the same in every run.
        Core::SeedRand(3);
        ProbeTimerPanel panel;
        panel.StartLevel(100.0f, 0.66f, 0.33f, bonus);
        EXPECT_FLOAT_EQ(panel.GetGoldCoin().GetThreshold(), bonus ? 0.66f : 0.7f);
        EXPECT_FLOAT_EQ(panel.GetSilverCoin().GetThreshold(), bonus ? 0.33f : 0.4f);
        const Moments moments = Play(panel, 101.0f, false);
        // With shares of 0.66 and 0.33 the coins fall after 100 - 66 = 34 s and 100 - 33 = 67 s,
        // on either kind of level. Two frames of tolerance allow for the rounding of the steps.
        EXPECT_NEAR(moments.gold, 34.0f, 2 * kFrame);
        EXPECT_NEAR(moments.silver, 67.0f, 2 * kFrame);
        EXPECT_NEAR(moments.timeOut, 100.0f, 2 * kFrame);
        EXPECT_EQ(panel.GetTimeLeft(), 0.0f);
        EXPECT_EQ(panel.Count("Match3Money"), 2);
    }
    ProbeTimerPanel panel;
    panel.StartLevel(100.0f, 0.66f, 0.33f, false);
    // A normal level shows higher thresholds but bends the speed to keep the same moments. Gold:
    // 30 units from 100 to 70 in 34 s, 30 / 34 = 0.882. Silver: 30 units to 40 in 33 s, 0.909. The
    // end: the last 40 units in 33 s, 1.212.
    EXPECT_NEAR(panel.GetGoldRate(), 0.882f, 1e-3f);
    EXPECT_NEAR(panel.GetSilverRate(), 0.909f, 1e-3f);
    EXPECT_NEAR(panel.GetFinalRate(), 1.212f, 1e-3f);
}

TEST(Match3TimerPanel, SharesAtTheEndsOfTheScaleKeepTheRatesAtOne)
{
    ProbeTimerPanel panel;
    // Shares of 1 leave no time before the gold coin or between the coins, and a silver share of 0
    // leaves none after it. Such a stretch has no length to divide by, so its rate is 1.
    panel.StartLevel(60.0f, 1.0f, 1.0f, false);
    EXPECT_EQ(panel.GetGoldRate(), 1.0f);
    EXPECT_EQ(panel.GetSilverRate(), 1.0f);
    panel.StartLevel(60.0f, 0.5f, 0.0f, false);
    EXPECT_EQ(panel.GetFinalRate(), 1.0f);
}

TEST(Match3TimerPanel, RelaxedPlayStopsAtThirtyTwoPercentOnceBothCoinsAreLost)
{
    ProbeTimerPanel panel;
    panel.StartLevel(100.0f, 0.66f, 0.33f, false);
    EXPECT_FLOAT_EQ(panel.GetReliefFloor(), 32.0f);
    // 200 s is twice the level's length, so without the floor the time would have run out long
    // before.
    const Moments moments = Play(panel, 200.0f, true);
    EXPECT_GT(moments.silver, 0.0f);
    EXPECT_FLOAT_EQ(panel.GetTimeLeft(), 32.0f);
    EXPECT_FALSE(panel.IsTimeOut());
    // The same level played normally from here runs out.
    Play(panel, 60.0f, false);
    EXPECT_TRUE(panel.IsTimeOut());
}

TEST(Match3TimerPanel, TheStatisticsDrainNeverTimesOutNorLosesACoin)
{
    ProbeTimerPanel panel;
    panel.StartLevel(100.0f, 0.66f, 0.33f, true);
    // Ten seconds bring the clock to 90, well above the gold threshold of 66, so both coins are
    // still there when the drain begins.
    Play(panel, 10.0f, false);
    ASSERT_FALSE(panel.GetGoldCoinLostFlag());
    Message start("StatisticStart");
    start.getVariables().setFloat("duration", 2.0f);
    start.getVariables().setFloat("pause", 0.5f);
    panel.AcceptMessage(start);
    const float left = panel.GetTimeLeft();
    panel.DrainTime(0.25f);
    panel.DrainTime(0.25f);  // the pause ends exactly here: the first drained step
    // The drain spreads the time left over the duration: from 90 over 2 s, a step of 0.25 s takes
    // 11.25 and leaves 78.75.
    EXPECT_NEAR(panel.GetTimeLeft(), left - 0.25f * left / 2.0f, 1e-3f);
    EXPECT_EQ(panel.Count("StatFloat"), 1);
    // 200 frames are about 3.3 s, more than the rest of the 2 s drain needs.
    for (int step = 0; step < 200; ++step) {
        panel.DrainTime(kFrame);
        panel.Update(kFrame);
    }
    EXPECT_EQ(panel.GetTimeLeft(), 0.0f);
    EXPECT_FALSE(panel.IsTimeOut());
    // The lost flags stay false although the liquid has passed both thresholds. They are separate
    // from IsGoldCoinLost, which the drain does set.
    EXPECT_FALSE(panel.GetGoldCoinLostFlag());
    EXPECT_FALSE(panel.GetSilverCoinLostFlag());
    EXPECT_EQ(panel.Count("StatFloat"), 1);
    EXPECT_EQ(panel.Count("Match3Money"), 0);
    // The coins the drain passed fly off the panel: no fall, no sample.
    EXPECT_TRUE(panel.IsGoldCoinLost());
    EXPECT_NE(panel.GetGoldCoinPosition().x, -1.0f);
    panel.RemoveGoldCoin();
    panel.RemoveSilverCoin();
    panel.Update(kFrame);
    // A coin that has been removed reports (-1, -1), the mark for having no place on the screen.
    for (const FPoint& position : {panel.GetGoldCoinPosition(), panel.GetSilverCoinPosition()}) {
        EXPECT_EQ(position.x, -1.0f);
        EXPECT_EQ(position.y, -1.0f);
    }
    EXPECT_FALSE(panel.GetGoldCoin().HasAnimation());
    EXPECT_EQ(panel.Count("Match3Money"), 0);
    // The next level leaves the statistics mode.
    panel.StartLevel(100.0f, 0.66f, 0.33f, true);
    EXPECT_FALSE(panel.GetTimer().statisticsMode);
}

TEST(Match3TimerPanel, ADrainWithoutDurationOrVariablesEmptiesTheGlassWithoutFailing)
{
    ProbeTimerPanel panel;
    panel.StartLevel(100.0f, 0.66f, 0.33f, true);
    panel.AcceptMessage(Message("StatisticStart"));  // no "duration", no "pause": logged, read as 0
    panel.DrainTime(0.0f);
    // With a duration of 0 the first step of any length takes all the time left.
    panel.DrainTime(kFrame);
    EXPECT_EQ(panel.GetTimeLeft(), 0.0f);
}

TEST(Match3TimerPanel, TwelveSecondsLeftHighUpTurnTheLiquidOrangeAndStartTheLowTime)
{
    ProbeTimerPanel panel;
    panel.StartLevel(30.0f, 0.66f, 0.33f, true);
    panel.UpdateLiquidColour();
    EXPECT_FALSE(panel.IsLowTime());
    EXPECT_EQ(panel.GetLiquidColour().ToARGB(), 0xFF00BD09u);  // green
    // 12 of 30 s is a height of 0.4, above the 0.2 checked below, so it is the seconds left and
    // not the height that start the low time.
    panel.SetTimeLeft(12.0f);
    panel.UpdateLiquidColour();
    EXPECT_GT(panel.GetLiquidHeight(), 0.2f);
    EXPECT_TRUE(panel.IsLowTime());
    EXPECT_EQ(panel.GetLiquidColour().ToARGB(), 0xFFFF8000u);  // orange at once
}

TEST(Match3TimerPanel, TheLiquidBlendsGreenToOrangeThenOrangeToRed)
{
    ProbeTimerPanel panel;
    panel.StartLevel(1000.0f, 0.66f, 0.33f, true);
    panel.SetTimeLeft(150.0f);  // 15 %, plenty of time: between green and orange
    panel.UpdateLiquidColour();
    const Color between = panel.GetLiquidColour();
    EXPECT_FALSE(panel.IsLowTime());
    // Green is 0x00BD09 and orange 0xFF8000, so a blend has a red part between 0 and 255 and a
    // green part between 128 and 189.
    EXPECT_GT(between.red, 0);
    EXPECT_LT(between.red, 255);
    EXPECT_GT(between.green, 128);
    panel.SetTimeLeft(30.0f);  // 3 % and under 35 s: low time, between red and orange
    panel.UpdateLiquidColour();
    EXPECT_TRUE(panel.IsLowTime());
    EXPECT_EQ(panel.GetLiquidColour().red, 255);
    // From orange to red the red part stays full and the green part falls from 128 to 0.
    EXPECT_GT(panel.GetLiquidColour().green, 0);
    EXPECT_LT(panel.GetLiquidColour().green, 128);
    panel.SetTimeLeft(0.0f);
    panel.UpdateLiquidColour();
    EXPECT_EQ(panel.GetLiquidColour().ToARGB(), 0xFFFF0000u);
}

TEST(Match3TimerPanel, TheLowTimeShinePlaysOncePerSixthOfATurnLouderAsTheTimeFalls)
{
    ProbeTimerPanel panel;
    panel.StartLevel(100.0f, 0.66f, 0.33f, true);
    panel.SetTimeLeft(9.0f);
    panel.UpdateLiquidColour();
    ASSERT_TRUE(panel.IsLowTime());
    // CountDown is called without Update, as the shine is driven by the countdown alone.
    for (int frame = 0; frame < 60 * 3; ++frame)
        panel.CountDown(kFrame, false);  // 9 s to 6 s: 3 s, under 0.1 of the limit
    const int shines = panel.Count("time_shine");
    EXPECT_GE(shines, 2);
    EXPECT_LE(shines, 3);  // pi / 3 s apart
    float previous = 0.0f;
    // Every recorded sample is compared, whatever its id, so each must be louder than the one
    // before.
    for (const auto& [id, volume] : panel.samples) {
        EXPECT_GT(volume, previous);
        EXPECT_LE(volume, 1.0f);
        previous = volume;
    }
    EXPECT_LT(panel.GetShinePhase(), 3.14159f / 3.0f);
    // Above 10 % of the limit the shine is silent.
    ProbeTimerPanel early;
    early.StartLevel(100.0f, 0.66f, 0.33f, true);
    early.SetTimeLeft(12.0f);
    early.UpdateLiquidColour();
    // One second takes the clock from 12 to about 11 s, which is still above 10 % of the limit of
    // 100.
    for (int frame = 0; frame < 60; ++frame)
        early.CountDown(kFrame, false);
    EXPECT_EQ(early.Count("time_shine"), 0);
}

TEST(Match3TimerPanel, CoinPositionsAreOnScreenUntilTheCoinIsLost)
{
    // Gravity is a global shared by the tests. It is set here so that the lost coin really falls,
    // and put back to 0 at the end.
    Match3Gravity = 100.0f;
    ProbeTimerPanel panel;
    panel.StartLevel(100.0f, 0.66f, 0.33f, true);
    // Gold: the coin at (5, 0) over the scale point of 0.66, 21 higher, plus the panel.
    const FPoint gold = panel.GetGoldCoinPosition();
    EXPECT_NEAR(gold.x, 800.0f + 5.0f + 20.0f, 1e-4f);
    EXPECT_NEAR(gold.y, 200.0f + 300.0f * 0.66f + 21.0f, 1e-3f);
    // The gold coin is lost at 34 s, which leaves it about a second to fall off the screen. The
    // silver one is not due before 67 s.
    Play(panel, 35.0f, false);
    EXPECT_TRUE(panel.IsGoldCoinLost());
    EXPECT_EQ(panel.GetGoldCoinPosition().x, -1.0f);
    EXPECT_EQ(panel.GetGoldCoinPosition().y, -1.0f);
    EXPECT_FALSE(panel.IsSilverCoinLost());
    EXPECT_GT(panel.GetSilverCoinPosition().x, 0.0f);
    Match3Gravity = 0.0f;
}

TEST(Match3TimerPanel, ACoinShowsItsTooltipWhileThePointerRestsOnItUntilItIsLost)
{
    ProbeTimerPanel panel;
    panel.StartLevel(100.0f, 0.66f, 0.33f, true);
    // Without a coin picture the hit rectangle is the coin point itself,
    // 21 above its scale point: (20 + 5, 300 x 0.66 + 21) in the panel.
    const IPoint onCoin = panel.GetGoldCoin().CoinPoint() + IPoint(0, 21);
    EXPECT_EQ(onCoin.x, 25);
    EXPECT_EQ(onCoin.y, 219);
    panel.MouseMove(IPoint(800, 200) + onCoin);
    // The tooltip's timer starts at the tooltip_time of 0.7 from the XML and runs down in Update.
    // -1 means that no tooltip is waiting, as for the silver coin, which the pointer is not on.
    EXPECT_FLOAT_EQ(panel.GetGoldCoin().GetTooltipTimer(), 0.7f);
    EXPECT_FLOAT_EQ(panel.GetSilverCoin().GetTooltipTimer(), -1.0f);
    panel.Update(0.5f);
    EXPECT_NEAR(panel.GetGoldCoin().GetTooltipTimer(), 0.2f, 1e-5f);
    // One pixel to the side already leaves the hit rectangle, and the wait is dropped rather than
    // paused.
    panel.MouseMove(IPoint(800, 200) + onCoin + IPoint(1, 0));
    EXPECT_FLOAT_EQ(panel.GetGoldCoin().GetTooltipTimer(), -1.0f);
    // The pointer goes back to the place that started the timer before, so only the loss can keep
    // it at -1.
    panel.GetGoldCoin().SetLost(true);
    panel.MouseMove(IPoint(800, 200) + onCoin);
    EXPECT_FLOAT_EQ(panel.GetGoldCoin().GetTooltipTimer(), -1.0f);
}

TEST(Match3TimerPanel, TheSavedFieldReadsAndWritesTheClockAndTheCoinFlags)
{
    ProbeTimerPanel panel;
    panel.StartLevel(100.0f, 0.66f, 0.33f, true);
    panel.SetTimeLimit(80.0f);
    panel.SetTimeLeft(50.0f);
    panel.SetGoldCoinLostFlag(true);
    EXPECT_EQ(panel.GetTimeLimit(), 80.0f);
    EXPECT_EQ(panel.GetTimeLeft(), 50.0f);
    // 50 of the new limit of 80 is 0.625; the limit given to StartLevel no longer counts.
    EXPECT_FLOAT_EQ(panel.GetTimeLeftFraction(), 0.625f);
    EXPECT_TRUE(panel.GetGoldCoinLostFlag());
    EXPECT_FALSE(panel.GetSilverCoinLostFlag());
    panel.SetTimeLeft(-3.0f);  // a damaged save: never negative
    EXPECT_EQ(panel.GetTimeLeft(), 0.0f);
    // A restored lost gold coin drains at the silver rate and is not lost again.
    panel.SetTimeLeft(50.0f);
    panel.CountDown(1.0f, false);
    panel.Update(kFrame);
    // On a bonus level the thresholds equal the shares, so the silver rate is 1 and one second
    // takes exactly one unit.
    EXPECT_FLOAT_EQ(panel.GetTimeLeft(), 49.0f);
    EXPECT_TRUE(panel.GetGoldCoinLostFlag());
}

TEST(Match3TimerPanel, TheFloatDropsSplashesAndTiltsAsTheDrainEnds)
{
    Match3Gravity = 1000.0f;
    ProbeTimerPanel panel;
    panel.StartLevel(100.0f, 0.66f, 0.33f, true);
    Match3TimerPanel::Float& floater = panel.GetFloat();
    EXPECT_EQ(floater.height, 130.0f);
    // A free fall from 130 at a gravity of 1000 takes about 0.51 s, so one second is enough for
    // the float to land and splash.
    for (int frame = 0; frame < 60; ++frame)
        panel.Update(kFrame);
    EXPECT_EQ(floater.height, 0.0f);
    EXPECT_GT(floater.splashTime, 0.0f);
    float angle = 0.0f;
    // PlaceFor writes the tilt to its second argument. It blends from -20 at 0 to the float's own
    // angle at 1, so 0.5 gives the middle of the two.
    floater.PlaceFor(1.0f, angle);
    EXPECT_EQ(floater.state, 1);
    EXPECT_FLOAT_EQ(angle, floater.angle);
    floater.PlaceFor(0.0f, angle);
    EXPECT_FLOAT_EQ(angle, -20.0f);
    floater.PlaceFor(0.5f, angle);
    EXPECT_FLOAT_EQ(angle, 0.5f * (floater.angle + 20.0f) - 20.0f);
    // The same call with 1 now gives state 2 instead of 1, because no time is left.
    panel.SetTimeLeft(0.0f);
    floater.PlaceFor(1.0f, angle);
    EXPECT_EQ(floater.state, 2);
    // Fractions of a second are cut off, not rounded: 125.9 counts as 125 s, 2 minutes and 5
    // seconds. The seconds have two digits.
    EXPECT_EQ(Match3TimerPanel::Float::TimeText(125.9f), "2:05");
    EXPECT_EQ(Match3TimerPanel::Float::TimeText(59.0f), "0:59");
    Match3Gravity = 0.0f;
}

TEST(Match3TimerPanel, RandomColoursStayBetweenTheirBounds)
{
    Core::SeedRand(11);
    const Color a = Color::FromRGBA(200, 10, 0, 255), b = Color::FromRGBA(255, 20, 0, 255);
    for (int i = 0; i < 100; ++i) {
        const Color c = RandomColorBetween(a, b);
        // The upper bound is never reached when the bounds differ. Where they are equal, as for
        // blue and alpha, that one value is returned.
        EXPECT_GE(c.red, 200);
        EXPECT_LT(c.red, 255);
        EXPECT_GE(c.green, 10);
        EXPECT_LT(c.green, 20);
        EXPECT_EQ(c.blue, 0);
        EXPECT_EQ(c.alpha, 255);
    }
}

}  // namespace
