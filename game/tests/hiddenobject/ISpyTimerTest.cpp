/*
 * Steps an ISpyTimer by hand with chosen frame times and reads back its state, time left, clock
 * texts, samples and fill fading, then checks the geometry that draws a sector of a texture.
 * Update moves the time and Draw moves the colour fading, so a test can advance one without the
 * other. RecordedTimer hooks the timer's sample callback to count what was played. SectorTest puts
 * a recording device into the global Render::device for the length of a test, so triangles can be
 * counted and their coordinates read.
 */
#include "hiddenobject/ISpyTimer.h"

#include "hiddenobject/TextureSector.h"
#include "render/RecordingRenderDevice.h"
#include "render/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(ISpyTimer, CountsDownAndTimesOutOnTheFrameAfterTheTimeRanOut)
{
    ISpyTimer timer(0, FPoint(64.0f, 0.0f));
    timer.Start(2, 0);
    EXPECT_EQ(timer.GetState(), ISpyTimer::WaitingToWobble);  // a full gauge wobbles first
    EXPECT_EQ(timer.GetSecondsLeft(), 2);
    timer.Update(1.5f);
    // 0.5 s of 2 s is left, 0.5 / 2 = 0.25: the count-down runs from the first Update and does not
    // wait for the start's wobble.
    EXPECT_FLOAT_EQ(timer.GetFractionLeft(), 0.25f);
    timer.Update(1.0f);  // crosses 0: below 0 for this frame, still running
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_LT(timer.GetTimeLeft(), 0.0f);
    timer.Update(0.1f);
    // The time had overshot to about -0.5 s; taking the time-out sets it back to exactly 0.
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
    // IsRunning tells whether the time has run out, not whether it is being counted, so a paused
    // timer still answers true.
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
    // A negative limit counts as no limit, not as time already run out.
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
    // Seconds are cut to whole ones and padded to two digits, minutes are not padded: 65.5 s is 1
    // minute and 5.5 s, shown as "1" and "05".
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

namespace {

// A gauge whose samples are recorded.
struct RecordedTimer {
    RecordedTimer(int seconds, int kind)
    {
        // The hook must be in place before Start, which already plays the first bubbles. It
        // captures this, so a copied or moved RecordedTimer would still write into the old one's
        // samples.
        timer.playSample = [this](const std::string& id) { samples.push_back(id); };
        timer.Start(seconds, kind);
    }
    int Played(const std::string& id) const { return int(std::count(samples.begin(), samples.end(), id)); }

    ISpyTimer timer{0, FPoint(64.0f, 0.0f)};
    std::vector<std::string> samples;
};

TEST(ISpyTimerGauge, BubblesAtTheStartAndAtEveryQuarterWhileTimeIsLeft)
{
    RecordedTimer gauge(60, 0);
    std::vector<float> bubbleTimes;
    // A quarter second is exact in binary, so the sums carry no rounding error; 260 frames make 65
    // s, enough to pass the 60 s limit.
    const float dt = 0.25f;
    for (int frame = 1; frame <= 260; ++frame) {
        // Read after Start has played its bubbles, so that only those played inside Update are
        // given a time.
        const int before = gauge.Played("ispy_timer_bubbles");
        gauge.timer.Update(dt);
        if (gauge.Played("ispy_timer_bubbles") > before)
            bubbleTimes.push_back(frame * dt);
    }
    // The start's bubbles come inside Start; then one each quarter, counted
    // down from the frame after.
    EXPECT_EQ(gauge.Played("ispy_timer_bubbles"), 4);
    ASSERT_EQ(bubbleTimes.size(), 3u);
    // A quarter of 60 s is 15 s, and each count starts one 0.25 s frame late: 15.25, 2 * 15.25 =
    // 30.5, 3 * 15.25 = 45.75. The tolerance grows along with the possible frame slips. A fourth
    // would fall due at 61 s, when no time is left.
    EXPECT_NEAR(bubbleTimes[0], 15.25f, 0.3f);
    EXPECT_NEAR(bubbleTimes[1], 30.5f, 0.6f);
    EXPECT_NEAR(bubbleTimes[2], 45.75f, 0.9f);
    EXPECT_FALSE(gauge.timer.IsRunning());
}

TEST(ISpyTimerGauge, TheWarningPlaysOnceOnTheFirstFrameBelowAFifthOnBothLooks)
{
    for (int kind : {0, 2, 3}) {
        RecordedTimer timer(100, kind);
        timer.timer.Update(80.5f);  // 19.5 s left after this frame, measured on the next
        EXPECT_EQ(timer.Played("ispy_time_is_out"), 0) << kind;
        timer.timer.Update(0.1f);
        EXPECT_EQ(timer.Played("ispy_time_is_out"), 1) << kind;
        // 30 s more run through the remaining 19.4 s and the time-out, and neither may repeat the
        // warning.
        for (int frame = 0; frame < 30; ++frame)
            timer.timer.Update(1.0f);
        EXPECT_EQ(timer.Played("ispy_time_is_out"), 1) << kind;
        // Start arms the warning again; 100 - 85 = 15 s is below the fifth of 20 s, seen on the
        // next frame.
        timer.timer.Start(100, kind);
        timer.timer.Update(85.0f);
        timer.timer.Update(0.1f);
        EXPECT_EQ(timer.Played("ispy_time_is_out"), 2) << kind << ": again after a restart";
    }
}

TEST(ISpyTimerGauge, TheStartWobblesTheWaterAfterHalfASecondForOneSecond)
{
    RecordedTimer gauge(60, 0);
    EXPECT_EQ(gauge.timer.GetState(), ISpyTimer::WaitingToWobble);
    EXPECT_EQ(gauge.timer.GetSpriteCount(), 4u);
    // Six frames make 0.6 s, just past the half second of waiting.
    for (int frame = 0; frame < 6; ++frame)
        gauge.timer.Update(0.1f);
    EXPECT_EQ(gauge.timer.GetState(), ISpyTimer::Wobbling);
    gauge.timer.Update(0.3f);
    EXPECT_GT(gauge.timer.GetWobbleScale(), 1.0f);
    gauge.timer.Pause();
    const float scale = gauge.timer.GetWobbleScale();
    gauge.timer.Update(0.5f);
    EXPECT_EQ(gauge.timer.GetWobbleScale(), scale) << "a paused wobble stops where it is";
    // Resuming runs the count-down again; the interrupted wobble is not
    // taken up until the next one.
    gauge.timer.Resume();
    gauge.timer.Update(0.1f);
    EXPECT_EQ(gauge.timer.GetState(), ISpyTimer::Running);

    RecordedTimer whole(60, 0);
    // The wobble lasts from 0.5 s to 1.5 s: 14 frames reach 1.4 s, still inside, and five more
    // reach 1.9 s, well past its end whatever the rounding.
    for (int frame = 0; frame < 14; ++frame)
        whole.timer.Update(0.1f);
    EXPECT_EQ(whole.timer.GetState(), ISpyTimer::Wobbling);
    for (int frame = 0; frame < 5; ++frame)
        whole.timer.Update(0.1f);
    EXPECT_EQ(whole.timer.GetState(), ISpyTimer::Running);
    EXPECT_FLOAT_EQ(whole.timer.GetWobbleScale(), 1.0f);
}

TEST(ISpyTimerGauge, TheFillChangesColourPerDrawnFrameBelowTwoFifthsAndAFifth)
{
    RecordedTimer gauge(100, 0);
    gauge.timer.Update(70.0f);  // 30 % left
    gauge.timer.Pause();  // the fading goes on while paused
    for (int frame = 0; frame < 10; ++frame)
        gauge.timer.Draw();
    // Ten draws add 0.0075 each. At 30 % left only the limit of two fifths is passed, so the third
    // fill stays at 0.
    EXPECT_NEAR(gauge.timer.GetFill2Alpha(), 0.075f, 1e-5f);
    EXPECT_EQ(gauge.timer.GetFill3Alpha(), 0.0f);
    gauge.timer.Resume();
    // 15 s are left now, below a fifth. 200 more draws at 0.0075 would take the second fill to
    // 1.575, so the test also shows that the alpha stops at 1.
    gauge.timer.Update(15.0f);
    for (int frame = 0; frame < 200; ++frame)
        gauge.timer.Draw();
    EXPECT_EQ(gauge.timer.GetFill2Alpha(), 1.0f);
    EXPECT_EQ(gauge.timer.GetFill3Alpha(), 1.0f);
}

// Swaps the global device for the recording one. The old pointer is read before the constructor's
// body overwrites it, and the destructor's body restores it before the members are destroyed, so
// the global does not point at a dead device.
class SectorTest : public testing::Test {
protected:
    SectorTest() : previous(Render::device) { Render::device = &device; }
    ~SectorTest() override { Render::device = previous; }

    Render::RecordingRenderDevice device;
    Render::RenderDeviceInterface* previous;
    Render::Texture texture{64, 64, 255};
};

TEST(TextureSector, OutlinePointsRunClockwiseFromTheBottomCentre)
{
    struct Case {
        float fraction;
        FPoint point;
    };
    // Coordinates are shares of the texture with y downwards. An eighth of the way covers half a
    // side, so 0.125 is the bottom-left corner and 0.25 the middle of the left side; 0 and 1 meet
    // at the same point.
    for (const Case& c : {Case{0.0f, FPoint(0.5f, 1.0f)}, Case{0.125f, FPoint(0.0f, 1.0f)},
                          Case{0.25f, FPoint(0.0f, 0.5f)}, Case{0.5f, FPoint(0.5f, 0.0f)},
                          Case{0.625f, FPoint(1.0f, 0.0f)}, Case{0.75f, FPoint(1.0f, 0.5f)},
                          Case{1.0f, FPoint(0.5f, 1.0f)}}) {
        const FPoint point = SectorOutlinePoint(c.fraction);
        EXPECT_NEAR(point.x, c.point.x, 1e-5f) << c.fraction;
        EXPECT_NEAR(point.y, c.point.y, 1e-5f) << c.fraction;
    }
}

TEST_F(SectorTest, AFullGaugeLightsSixTrianglesAndAnEmptyOneNone)
{
    // The sector is cut at the eighths: from 0.33 the pieces end at 0.375, 0.5, 0.625, 0.75, 0.875
    // and 1, which makes six triangles.
    DrawTextureSector(texture, FPoint(-32.0f, -32.0f), 0.33f, 1.0f);
    EXPECT_EQ(device.Count("DrawTriangle"), 6);
    device.ClearCalls();
    DrawTextureSector(texture, FPoint(-32.0f, -32.0f), 0.33f, 0.33f);
    EXPECT_EQ(device.Count("DrawTriangle"), 0);
    device.ClearCalls();
    // The bottom-left eighth: centre (0, 0), the outline one pixel right.
    DrawTextureSector(texture, FPoint(-32.0f, -32.0f), 0.0f, 0.125f);
    ASSERT_EQ(device.Count("DrawTriangle"), 1);
    const std::string& call = device.calls.back();
    // Searching backwards from position 0 can match only at the beginning, so the arguments after
    // these are left open. With y up, the bottom centre is 0.5 * 64 - 32 = 0, moved to x = 1, and
    // the corner -32 becomes -31, both at y = -32.
    EXPECT_EQ(call.rfind("DrawTriangle(0, 0, 1, -32, -31, -32,", 0), 0u) << call;
}

}  // namespace
