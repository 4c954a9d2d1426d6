#include "hiddenobject/ISpyTimer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ISpyTimer, CountsDownAndTimesOutOnTheFrameAfterTheTimeRanOut)
{
    ISpyTimer timer(0, FPoint(64.0f, 0.0f));
    timer.Start(2, 0);
    EXPECT_EQ(timer.GetState(), ISpyTimer::Running);
    EXPECT_EQ(timer.GetSecondsLeft(), 2);
    timer.Update(1.5f);
    EXPECT_FLOAT_EQ(timer.GetFractionLeft(), 0.25f);
    timer.Update(1.0f);  // crosses 0: below 0 for this frame, still running
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_LT(timer.GetTimeLeft(), 0.0f);
    timer.Update(0.1f);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.GetTimeLeft(), 0.0f);
    // A resumed timer without time left returns to the time-out.
    timer.Resume();
    timer.Update(0.1f);
    EXPECT_FALSE(timer.IsRunning());
}

TEST(ISpyTimer, APausedTimerKeepsItsTime)
{
    ISpyTimer timer(0, FPoint());
    timer.Start(60, 0);
    timer.Update(10.0f);
    timer.Pause();
    timer.Update(100.0f);
    EXPECT_FLOAT_EQ(timer.GetTimeLeft(), 50.0f);
    EXPECT_TRUE(timer.IsRunning());
    timer.Resume();
    timer.Update(5.0f);
    EXPECT_FLOAT_EQ(timer.GetTimeLeft(), 45.0f);
}

// The screen makes its timer with no limit and updates it before the first
// level starts: such a timer has no time to run out.
TEST(ISpyTimer, ATimerWithoutALimitNeverTimesOut)
{
    ISpyTimer timer(0, FPoint(64.0f, 0.0f));
    for (int frame = 0; frame < 10; ++frame)
        timer.Update(0.5f);
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_FALSE(timer.HasLimit());
    EXPECT_EQ(timer.GetFractionLeft(), 1.0f);
    timer.Start(-5, 0);
    timer.Update(1.0f);
    EXPECT_TRUE(timer.IsRunning());
}

TEST(ISpyTimer, TheClockOfGoldRushAndDiverLevelsShowsMinutesAndSeconds)
{
    struct Case {
        float left;
        const char* minutes;
        const char* seconds;
    };
    for (const Case& c : {Case{65.5f, "1", "05"}, Case{9.2f, "0", "09"}, Case{120.0f, "2", "00"}}) {
        for (int kind : {2, 3}) {
            ISpyTimer timer(0, FPoint());
            timer.Start(200, kind);
            timer.Update(200.0f - c.left);
            EXPECT_EQ(timer.GetMinutesText() + ":" + timer.GetSecondsText(),
                      std::string(c.minutes) + ":" + c.seconds)
                << c.left << " s, kind " << kind;
        }
    }
    ISpyTimer gauge(0, FPoint());
    gauge.Start(200, 0);
    gauge.Update(10.0f);
    EXPECT_EQ(gauge.GetMinutesText(), "");  // a gauge has no digits
}

}  // namespace
