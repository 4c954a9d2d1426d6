/*
 * Checks how key tracks are interpolated, how frame files are named and how the animation player
 * moves through its frames. Track tests turn keys into XML, load them and read values at a
 * progress from 0 to 1, where frame f of n lies at f / (n - 1). Player tests put a recording
 * device in the global render device for their duration and read the player's frame after each
 * step.
 */
#include "MovieTestSupport.h"

#include "core/Xml.h"
#include "gui/movie/MovieObjects.h"
#include "gui/movie/MovieResources.h"
#include "gui/movie/MovieTrack.h"
#include "render/RecordingRenderDevice.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"

#include <gtest/gtest.h>

#include <cmath>

using MovieText::Key;

namespace {

// The angle flag selects LoadAngle, and the tests read such tracks with EvaluateAngle instead of
// Evaluate. The track is returned by value and outlives the document, so it must not depend on the
// XML nodes.
MoviePlayerTrack LoadTrack(const std::vector<Key>& keys, int frameCount, bool angle = false)
{
    Xml::TiXmlDocument document;
    document.Parse(MovieText::Track("x", keys).c_str());
    MoviePlayerTrack track;
    if (angle)
        track.LoadAngle(document.RootElement(), frameCount);
    else
        track.Load(document.RootElement(), frameCount);
    return track;
}

// Angles along the track, unwrapped so that the turn's path can be followed.
std::vector<float> Samples(const MoviePlayerTrack& track)
{
    std::vector<float> values;
    // Both ends are included: i from 0 to 20 gives 21 values at progress 0, 0.05 and so on up to
    // 1.
    for (int i = 0; i <= 20; ++i)
        values.push_back(track.EvaluateAngle(float(i) / 20.0f));
    return values;
}

}  // namespace

TEST(MovieTrack, LinearKeysReadStraightAndHoldBeyondTheEnds)
{
    const MoviePlayerTrack track = LoadTrack({{0, 0, false, true}, {10, 100, false, true}}, 11);
    // The times jump back and forth on purpose of coverage: a read must not depend on the one
    // before it.
    const struct {
        float t, expected;
    } cases[] = {{0.5f, 50.0f}, {-1.0f, 0.0f}, {1.0f, 100.0f}, {0.0f, 0.0f}, {0.25f, 25.0f}, {2.0f, 100.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(track.Evaluate(c.t), c.expected, 1e-4f) << "t " << c.t;
}

TEST(MovieTrack, SmoothKeysUseHalfTheRiseAsTangentsAndConstKeysRestFlat)
{
    const MoviePlayerTrack smooth = LoadTrack({{0, 0}, {10, 100}}, 11);
    EXPECT_FLOAT_EQ(smooth.Keys().begin()->second.outTangent, 50.0f);
    EXPECT_FLOAT_EQ(smooth.Keys().rbegin()->second.inTangent, 50.0f);
    EXPECT_NEAR(smooth.Evaluate(0.5f), 50.0f, 1e-4f);
    EXPECT_NE(smooth.Evaluate(0.25f), 25.0f);  // a curve, not a line
    // These are the cubic Hermite weights at 0.25 for the end value and the two tangents; the
    // start value is 0 and drops out. The sum is 15.625 + 7.03125 - 2.34375 = 20.3125, against 25
    // on a line.
    EXPECT_NEAR(smooth.Evaluate(0.25f), 0.15625f * 100.0f + 0.140625f * 50.0f - 0.046875f * 50.0f, 1e-3f);

    // The middle key, frame 5 of 11, lies at progress 0.5. At 0.01 a straight line towards it
    // would already read 2, well outside the tolerance of 0.5 used below.
    const MoviePlayerTrack flat = LoadTrack({{0, 0, true}, {5, 100}, {10, 0, true}}, 11);
    const auto& keys = flat.Keys();
    EXPECT_FLOAT_EQ(keys.begin()->second.outTangent, 0.0f);
    EXPECT_FLOAT_EQ(keys.rbegin()->second.inTangent, 0.0f);
    // Flat at the const key: values just after it barely move.
    EXPECT_NEAR(flat.Evaluate(0.01f), 0.0f, 0.5f);
    EXPECT_NEAR(flat.Evaluate(0.5f), 100.0f, 1e-4f);
}

TEST(MovieTrack, OneKeyAndDuplicateTimes)
{
    // The key lies at 0.4, so the reads cover times before, at and after it, and beyond both ends.
    const MoviePlayerTrack one = LoadTrack({{4, 7}}, 11);
    for (float t : {-1.0f, 0.0f, 0.4f, 0.7f, 1.0f})
        EXPECT_FLOAT_EQ(one.Evaluate(t), 7.0f);
    const MoviePlayerTrack twice = LoadTrack({{0, 3, false, true}, {0, 9, false, true}, {10, 3, false, true}}, 11);
    EXPECT_EQ(twice.Keys().size(), 2u);
    // Halfway between 3 and 3 is 3; had the second key replaced the first, this would read 6.
    EXPECT_FLOAT_EQ(twice.Evaluate(0.5f), 3.0f);  // the first key of time 0 stays
}

TEST(MovieTrack, AnglesTurnTheShortWayAndReadWithinAFullTurn)
{
    const struct {
        float from, to;
        // From 350 to 10 the short way is 20 degrees through 0, not 340 through 180. From 90 to
        // 200 is 110, less than half a turn, so the middle is the plain mean.
        float middle;  // expected at progress 0.5
    } cases[] = {{350, 10, 0}, {10, 350, 0}, {90, 200, 145}};
    for (const auto& c : cases) {
        for (bool linear : {true, false}) {
            const MoviePlayerTrack track =
                LoadTrack({{0, c.from, false, linear}, {10, c.to, false, linear}}, 11, true);
            const float middle = track.EvaluateAngle(0.5f);
            // The remainder is the signed difference within half a turn, so 359.9999 counts as
            // close to 0.
            const float distance = std::fabs(std::remainder(middle - c.middle, 360.0f));
            EXPECT_LT(distance, 1e-3f) << c.from << " to " << c.to << (linear ? " linear" : " smooth");
            // For 350 to 10 no value may lie more than 10 degrees from 0, so a turn the long way
            // round fails even if its ends are right.
            for (float value : Samples(track)) {
                EXPECT_GE(value, 0.0f);
                EXPECT_LE(value, 360.0f);
                // Never farther from the short path's ends than the path itself.
                EXPECT_LE(std::fabs(std::remainder(value - c.middle, 360.0f)),
                          std::fabs(std::remainder(c.to - c.middle, 360.0f)) + 1e-3f);
            }
        }
    }
}

TEST(MovieTrack, GridsOfFewerThanTwoFramesDoNotDivideByZero)
{
    for (int frameCount : {0, 1}) {
        // The usual divisor, frameCount - 1, would be -1 or 0 here. Reading 5 halfway means that
        // key 1 lies at progress 1, as if the divisor were 1.
        const MoviePlayerTrack track = LoadTrack({{0, 0, false, true}, {1, 10, false, true}}, frameCount);
        EXPECT_TRUE(std::isfinite(track.Evaluate(0.5f)));
        EXPECT_FLOAT_EQ(track.Evaluate(0.5f), 5.0f);
    }
}

TEST(MovieResources, FrameFileNamesArePaddedToTheDigitsOfStartPlusCount)
{
    // 0 + 12 has two digits, so the first number becomes 00.
    const auto twelve = MoviePlayer::ResourceManager::FrameFileNames("anim/", "f", "png", 12, 0, 1);
    ASSERT_EQ(twelve.size(), 12u);
    EXPECT_EQ(twelve.front(), "anim/f00.png");
    EXPECT_EQ(twelve.back(), "anim/f11.png");
    // 1 + 8 = 9 has one digit, so nothing is padded, although the numbers run on to 15 and the
    // names differ in length.
    const auto odd = MoviePlayer::ResourceManager::FrameFileNames("anim/", "f", "png", 8, 1, 2);
    const std::vector<std::string> expected = {"anim/f1.png", "anim/f3.png", "anim/f5.png", "anim/f7.png",
                                               "anim/f9.png", "anim/f11.png", "anim/f13.png", "anim/f15.png"};
    EXPECT_EQ(odd, expected);
}

class MovieAnimationPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The device is global, so the earlier one is kept here and put back in TearDown for the
        // tests that follow.
        previous = Render::device;
        Render::device = &device;
    }
    void TearDown() override { Render::device = previous; }

    // A player over `count` blank frames in the mode of an animation object.
    MoviePlayerVariableSpeedAnimation Player(int count, bool pingpong, float fps)
    {
        // The player receives the address of the fixture's frames, and each call replaces them, so
        // only the player made last should be used.
        frames.frames.clear();
        for (int i = 0; i < count; ++i)
            frames.frames.push_back(std::make_unique<Render::Texture>());
        MoviePlayerVariableSpeedAnimation player(&frames, fps);
        player.SetMode(pingpong ? 6 : 4);
        return player;
    }

    Render::RecordingRenderDevice device;
    Render::RenderDeviceInterface* previous = nullptr;
    MoviePlayerAnimationResource frames;
};

TEST_F(MovieAnimationPlayer, LoopsOrRunsBackAndForthAtTheTrackRate)
{
    const struct {
        // Back and forth, the end frames 4 and 0 are shown once per turn, so five frames repeat
        // after 8 steps instead of 5.
        bool pingpong;
        std::vector<int> shown;
    } cases[] = {{false, {1, 2, 3, 4, 0, 1, 2, 3, 4, 0}}, {true, {1, 2, 3, 4, 3, 2, 1, 0, 1, 2}}};
    for (const auto& c : cases) {
        MoviePlayerVariableSpeedAnimation player = Player(5, c.pingpong, 10.0f);
        std::vector<int> shown;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            // 0.1001 s at 10 frames per second is 1.001 frames. The small excess keeps rounding
            // from leaving a step just short of the next frame, and after ten steps it adds up to
            // only 0.01.
            player.Step(0.1001f, 10.0f);
            shown.push_back(player.current);
        }
        EXPECT_EQ(shown, c.shown) << (c.pingpong ? "ping-pong" : "loop");
    }
}

TEST_F(MovieAnimationPlayer, ARateChangeWithinAStepUsesTheMeanRate)
{
    MoviePlayerVariableSpeedAnimation player = Player(5, false, 10.0f);
    // The mean of 10 and 20 is 15, and 15 * 0.1 = 1.5: one whole frame and a fraction of 0.5. The
    // new rate is stored as the starting rate of the next step.
    player.Step(0.1f, 20.0f);
    EXPECT_EQ(player.current, 1);
    EXPECT_NEAR(player.fraction, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(player.speed, 20.0f);
}

TEST_F(MovieAnimationPlayer, OneFrameOrNoFramesNeverAdvance)
{
    for (int count : {0, 1}) {
        MoviePlayerVariableSpeedAnimation player = Player(count, false, 10.0f);
        // One second at this rate would be ten frames, yet there is nothing to move to, and with
        // no frames there is no count to wrap by.
        player.Step(1.0f, 10.0f);
        EXPECT_EQ(player.current, 0);
    }
}
