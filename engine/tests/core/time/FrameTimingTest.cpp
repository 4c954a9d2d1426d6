#include "core/time/FramePacer.h"
#include "core/time/Timer.h"

#include <gtest/gtest.h>

namespace {

// A counter that moves only when told to (1 tick = 1 ns).
std::int64_t fakeTicks = 0;
std::int64_t FakeCounter() { return fakeTicks; }
void Advance(double seconds) { fakeTicks += static_cast<std::int64_t>(seconds * 1e9); }

TEST(Timer, MeasuresTimeLessPauses)
{
    Core::Timer timer(&FakeCounter);
    timer.Start();
    Advance(0.25);
    timer.Pause();
    Advance(1.0);
    timer.Resume();
    Advance(0.5);
    EXPECT_NEAR(timer.GetTime(), 0.75f, 1e-6f);
}

TEST(Timer, ACounterThatStandsStillReadsAsOneHundredthOfASecond)
{
    Core::Timer timer(&FakeCounter);
    timer.Start();
    EXPECT_FLOAT_EQ(timer.GetTime(), 0.01f);
    timer.Pause();  // a second pause start later than the first ...
    Advance(-2.0);  // ... and a counter that ran backwards
    timer.Resume();
    EXPECT_FLOAT_EQ(timer.GetTime(), 0.01f);
}

TEST(TimeFactor, StepsThroughItsElevenFactorsAndStopsAtTheEnds)
{
    Core::TimeFactor factor;
    EXPECT_FLOAT_EQ(factor.GetFactor(), 1.0f);
    for (int i = 0; i < 20; ++i)
        factor.Slower();
    EXPECT_FLOAT_EQ(factor.GetFactor(), 0.01f);
    EXPECT_EQ(factor.ToText(), "0.0");
    factor.Faster();
    EXPECT_EQ(factor.ToText(), "0.1");  // 0.05 shown with one decimal
    for (int i = 0; i < 20; ++i)
        factor.Faster();
    EXPECT_FLOAT_EQ(factor.GetFactor(), 100.0f);
}

// One frame as the main loop runs it: the time step, drawing, then the cap.
struct Frame {
    float work;   // seconds between the time step and the end of drawing
    float slept;  // seconds the sleep really took
};

TEST(FramePacer, SleepFollowsThePreviousFramesWorkingTime)
{
    struct Case {
        int maxFps;
        float work;
        int expectedSleepMs;
    } cases[] = {
        {100, 0.004f, 6},  // 10 ms wanted, 4 ms worked
        {100, 0.012f, 0},  // too slow already
        {0, 0.004f, 0},    // no cap
        {50, 0.005f, 15},
    };
    for (const Case& c : cases) {
        Core::FramePacer pacer;
        pacer.TakeTimeStep(c.work, c.maxFps, 1.0f);
        EXPECT_EQ(pacer.WantsSleep(), c.expectedSleepMs > 0) << c.maxFps << " fps, " << c.work << " s";
        EXPECT_NEAR(pacer.SleepTime(), c.expectedSleepMs / 1000.0f, 1e-5f);
    }
}

TEST(FramePacer, TheCapIsHeldToTheDisplaysRefreshRate)
{
    struct Case {
        int maxFps, displayRate, expected;
    } cases[] = {
        {1000, 60, 60},   // the game's 1000 on a 60 Hz display
        {1000, 144, 144},
        {30, 60, 30},     // maxFps stays an upper bound
        {1000, 0, 60},    // a display that does not say counts as 60 Hz
        {0, 60, 0},       // no cap stays no cap
        {-5, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Core::FramePacer::FrameCap(c.maxFps, c.displayRate), c.expected)
            << c.maxFps << " fps on " << c.displayRate << " Hz";
}

TEST(FramePacer, SteadyFramesKeepTheirSleepAndReachTheCap)
{
    Core::FramePacer pacer;
    float dt = 0.0f;
    for (int i = 0; i < 5; ++i) {
        // The reading of the time step covers the sleep and the new frame's
        // work: 4 ms of drawing, the 6 ms sleep, then 0 ms before the step.
        float slept = pacer.SleepTime();
        dt = pacer.TakeTimeStep(slept, 100, 1.0f);  // timer restarted before the sleep
        pacer.AddTime(0.004f);
        if (pacer.WantsSleep())
            pacer.SetSlept(pacer.SleepTime());
        else
            pacer.SkipSleep();
    }
    EXPECT_NEAR(pacer.SleepTime(), 0.006f, 1e-5f);
    EXPECT_NEAR(dt, 0.010f, 1e-5f);
}

TEST(FramePacer, LongFramesAreCappedBeforeTheSpeedFactor)
{
    struct Case {
        float frame, factor, expectedDt;
    } cases[] = {
        {0.5f, 1.0f, 0.1f},
        {0.5f, 0.01f, 0.001f},
        {0.5f, 3.0f, 0.3f},
        {0.02f, 10.0f, 0.2f},
        {0.05f, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Core::FramePacer pacer;
        EXPECT_NEAR(pacer.TakeTimeStep(c.frame, 100, c.factor), c.expectedDt, 1e-6f) << c.frame << " x " << c.factor;
    }
}

TEST(FramePacer, FpsChangesOncePerAccumulatedSecondOfFrameTime)
{
    Core::FramePacer pacer;
    for (int i = 0; i < 99; ++i) {
        pacer.TakeTimeStep(0.01f, 0, 1.0f);
        pacer.CountFrame();
    }
    EXPECT_EQ(pacer.Fps(), 0);
    pacer.TakeTimeStep(0.0101f, 0, 1.0f);  // the accumulator passes 1 s here
    EXPECT_EQ(pacer.Fps(), 99);
    // A 5 s pause reaches the accumulator as one capped 0.1 s frame.
    pacer.CountFrame();
    pacer.TakeTimeStep(5.0f, 0, 1.0f);
    EXPECT_EQ(pacer.Fps(), 99);
}

}  // namespace
