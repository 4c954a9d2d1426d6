// The fish flocks of a scene: their start, swim, depth layers, drawing and
// the field's driving of them; seeded.
#include "FieldFixture.h"

#include "core/math/Random.h"
#include "fixtures/PictureWriters.h"
#include "fixtures/RecordingDeviceScope.h"
#include "hiddenobject/FishFlock.h"
#include "hiddenobject/ISpySprite.h"
#include "hiddenobject/LevelDescription.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <png.h>

#include <cmath>

namespace {

using ::testing::HasSubstr;

// Thirty updates make one second, so the frame counts in the tests below read as time: 59 frames
// are just under two seconds and 3000 are a hundred.
constexpr float kFlockFrame = 1.0f / 30.0f;

// Pushes one spread for each key, so the two lists stay the same length. The tangents are left at
// zero because each fish works out its own from its shifted keys. The z spread is zero, which
// keeps the fish at the depth of the keys. Tests that need exact places overwrite the spreads with
// zeros.
FishTrack Track(int fish, std::vector<math::Vector3> keys, float pause = 0.0f)
{
    FishTrack track;
    track.numFishes = fish;
    track.startDelay = pause;
    for (const math::Vector3& key : keys) {
        track.keys.push_back({key, math::Vector3()});
        track.spreads.push_back(math::Vector3(5.0f, 5.0f, 0.0f));
    }
    return track;
}

const std::vector<math::Vector3> kAcross = {math::Vector3(-100.0f, 300.0f, 0.0f), math::Vector3(400.0f, 300.0f, 0.0f),
                                            math::Vector3(900.0f, 300.0f, 0.0f)};

class FishFlockTest : public FieldTest {
protected:
    FishFlockTest() { Core::SeedRand(17); }
    // This body runs before `recording` is destroyed, and the base destructor drops the field only
    // after that, so the field is cleared while the recording device still stands.
    ~FishFlockTest() override { field->Clear(); }

    // A flock of four fish, one in each depth layer (0 near to 3 far).
    std::shared_ptr<FishFlock> LayeredFlock()
    {
        auto flock = std::make_shared<FishFlock>(IRect(0, 0, 24, 12));
        flock->Start(Track(4, kAcross));
        // One value inside each layer's range: 0 is above -20, -30 lies between -20 and -70, -100
        // between -70 and -150, and -200 is beyond -150. The depths are set by hand after Start,
        // so the flock is meant to be drawn without an update in between.
        const float depths[4] = {0.0f, -30.0f, -100.0f, -200.0f};
        for (int i = 0; i < 4; ++i)
            flock->fishes[std::size_t(i)]->position.z = depths[i];
        return flock;
    }
    void AddAnchor()
    {
        auto anchor = std::make_shared<ISpySprite>(std::make_shared<RectPicture>(IRect(0, 0, 1, 1)));
        anchor->isFishAnchor = true;
        field->objects.push_back(anchor);
    }

    RecordingDeviceScope recording;
};

TEST_F(FishFlockTest, DepthDecidesTheLayerAndMinusTwentyIsLayerOne)
{
    FishFlock::Fishka fish;
    // Each limit is tried from both sides, and the limit itself belongs to the farther layer:
    // -69.9 is still layer 1, -70 is layer 2.
    const std::pair<float, int> cases[] = {{10.0f, 0}, {-19.9f, 0}, {-20.0f, 1}, {-69.9f, 1}, {-70.0f, 2},
                                           {-149.9f, 2}, {-150.0f, 3}, {-500.0f, 3}};
    for (const auto& [z, layer] : cases) {
        fish.position.z = z;
        EXPECT_EQ(fish.DepthLayer(), layer) << z;
    }
    // The depth is still -500 from the last case, which alone would give layer 3, so this shows
    // that the finished mark overrides the depth.
    fish.layer = FishFlock::kFinishedLayer;
    EXPECT_EQ(fish.DepthLayer(), FishFlock::kFinishedLayer);
}

TEST_F(FishFlockTest, APauseHoldsTheFishAtTheirStart)
{
    FishFlock flock(IRect(0, 0, 24, 12));
    flock.Start(Track(5, kAcross, 2.0f));
    ASSERT_EQ(flock.fishes.size(), 5u);
    const math::Vector3 start = flock.fishes.front()->position;
    // 59 frames come to 1.97 s of the 2 s pause. The three frames after them reach 2.07 s, which
    // leaves room for rounding in the summed steps.
    for (int frame = 0; frame < 59; ++frame)
        flock.Update(kFlockFrame);
    EXPECT_EQ(flock.fishes.front()->position, start);
    for (int frame = 0; frame < 3; ++frame)
        flock.Update(kFlockFrame);
    EXPECT_FALSE(flock.fishes.front()->position == start);
}

// Each fish copies the track with its own shifts, closes it with a copy of
// its first key and stops before that last segment.
TEST_F(FishFlockTest, AFishSwimsItsOwnClosedPathAndStopsBeforeTheLastSegment)
{
    FishFlock flock(IRect(0, 0, 24, 12));
    flock.Start(Track(3, kAcross));
    const FishFlock::Fishka& fish = *flock.fishes.front();
    // Three keys and the closing copy of the first give four points, hence segments 0, 1 and 2.
    // The fish ends with segment 2 as its current one but never swims along it, as that would lead
    // back to the start.
    ASSERT_EQ(fish.path.size(), 4u);
    EXPECT_EQ(fish.path.back().position, fish.path.front().position);
    EXPECT_NEAR(fish.path[1].position.x, 400.0f, 5.0f);
    EXPECT_EQ(fish.path[1].tangent, (fish.path[2].position - fish.path[0].position) * 0.5f);
    EXPECT_GE(fish.sizeFactor, 1.3f);
    EXPECT_LT(fish.sizeFactor, 2.0f);
    // The frame limit only keeps a fish that never finishes from hanging the test; the checks
    // after the loop then fail.
    for (int frame = 0; frame < 3000 && !fish.IsFinished(); ++frame)
        flock.Update(kFlockFrame);
    EXPECT_EQ(fish.segment, 2);
    EXPECT_EQ(fish.layer, FishFlock::kFinishedLayer);
    const math::Vector3 last = fish.position;
    flock.Update(kFlockFrame);
    EXPECT_EQ(fish.position, last);
    EXPECT_GT(flock.finishedTime, 0.0f);
}

TEST_F(FishFlockTest, AHundredAndTwentyFishAreThreeHundredAndSixtyQuads)
{
    FishFlock flock(IRect(0, 0, 24, 12));
    flock.Start(Track(120, kAcross));
    // Forgets whatever was called during the setup, so the counts belong to the one Draw. All the
    // keys lie at z 0, which puts the whole flock in layer 0: 120 fish of three quads each, under
    // a projection set once and not per fish.
    recording.device.ClearCalls();
    flock.Draw(0);
    EXPECT_EQ(recording.device.Count("DrawQuad"), 360);
    EXPECT_EQ(recording.device.Count("SetFrustumProjection"), 1);
}

// A fish whose heading is zero (two keys at one place) gets a ribbon of
// finite corners, not NaN.
TEST_F(FishFlockTest, AStillFishHasAFiniteRibbon)
{
    FishFlock flock(IRect(0, 0, 24, 12));
    FishTrack track = Track(1, {math::Vector3(100.0f, 100.0f, 0.0f), math::Vector3(100.0f, 100.0f, 0.0f)});
    // Replaces the helper's spreads of 5, which could move the two keys apart and give the fish a
    // heading after all.
    track.spreads.assign(2, math::Vector3());
    flock.Start(track);
    const FishFlock::Ribbon ribbon = flock.fishes.front()->MakeRibbon(flock.textureRect);
    for (int j = 0; j < 4; ++j)
        for (const math::Vector3& corner : {ribbon.nearCorner[j], ribbon.farCorner[j]})
            EXPECT_TRUE(std::isfinite(corner.x) && std::isfinite(corner.y) && std::isfinite(corner.z)) << j;
}

// The corners' order follows the heading: the picture's top edge is on the
// side of smaller y, whichever way the fish swims.
TEST_F(FishFlockTest, TheTopEdgeFollowsTheHeading)
{
    FishFlock flock(IRect(0, 0, 24, 12));
    for (float direction : {1.0f, -1.0f}) {
        FishTrack track = Track(1, {math::Vector3(0.0f, 0.0f, 0.0f), math::Vector3(direction * 400.0f, 0.0f, 0.0f),
                                    math::Vector3(direction * 800.0f, 0.0f, 0.0f)});
        // Without spreads the path is exactly level, so the sign of the heading in x alone decides
        // which row of corners is on top.
        track.spreads.assign(3, math::Vector3());
        flock.Start(track);
        flock.fishes.front()->wigglePhase = 0.0f;  // no bend
        const FishFlock::Ribbon ribbon = flock.fishes.front()->MakeRibbon(flock.textureRect);
        const math::Vector3* top = ribbon.nearOnTop ? ribbon.nearCorner : ribbon.farCorner;
        const math::Vector3* bottom = ribbon.nearOnTop ? ribbon.farCorner : ribbon.nearCorner;
        EXPECT_LT(top[0].y, bottom[0].y) << direction;
        EXPECT_EQ(ribbon.nearOnTop, direction > 0.0f);
    }
}

// Each layer holds one fish of three quads, so the quad count divided by three is the number of
// layers drawn: two with one anchor, three with two, and all four with three.
TEST_F(FishFlockTest, OneAnchorBringsInTheFarLayerAndTheNearOneFollowsTheScene)
{
    FishFlockRecord record;
    record.flock = LayeredFlock();
    field->fishFlocks.push_back(record);
    AddAnchor();
    recording.device.ClearCalls();
    field->DrawScene();
    EXPECT_EQ(recording.device.Count("DrawQuad"), 2 * 3);  // layers 3 and 0
    for (int anchors = 2; anchors <= 3; ++anchors) {
        AddAnchor();
        recording.device.ClearCalls();
        field->DrawScene();
        EXPECT_EQ(recording.device.Count("DrawQuad"), (anchors + 1) * 3) << anchors;
    }
    AddAnchor();  // a fourth brings nothing more
    recording.device.ClearCalls();
    field->DrawScene();
    EXPECT_EQ(recording.device.Count("DrawQuad"), 4 * 3);
}

TEST_F(FishFlockTest, AfterAPassAndTheRestTheFlockStartsAgainOnADrawnTrack)
{
    FishFlockRecord record;
    FishTrack three = Track(3, kAcross), five = Track(5, kAcross);
    three.timeScale = five.timeScale = 20.0f;
    record.tracks = {three, five};
    record.invisibleLow = record.invisibleHigh = 1.0f;
    record.waitTime = 1.0f;
    record.flock = std::make_shared<FishFlock>(IRect(0, 0, 24, 12));
    record.flock->Start(three);
    field->fishFlocks.push_back(record);
    // The record was copied into the field, but both copies share one flock. A restart keeps that
    // flock and replaces its fish, so a new address for the first fish marks the restart.
    FishFlock& flock = *field->fishFlocks.front().flock;
    const FishFlock::Fishka* first = flock.fishes.front().get();
    int frames = 0;
    while (flock.fishes.front().get() == first && frames < 3000) {
        field->Update(kFlockFrame);
        ++frames;
        if (flock.fishes.front().get() == first && flock.fishes.front()->IsFinished()) {
            // The rest is 1 and a scaled step is 20 / 30, about 0.67, so the bound comes to 2: the
            // restart may overshoot the rest by no more than one and a half steps.
            EXPECT_LE(flock.finishedTime, 1.0f + 20.0f * 1.5f * kFlockFrame);
        }
    }
    ASSERT_LT(frames, 3000) << "the flock never started again";
    EXPECT_EQ(flock.finishedTime, 0.0f);
    // Either track may be drawn for the new pass, so both fish counts are right.
    EXPECT_TRUE(flock.fishes.size() == 3u || flock.fishes.size() == 5u);
    EXPECT_EQ(flock.fishes.front()->segment, 0);
}

// A "Fish" without tracks, a track without fish or with one key: no flock,
// and the level file is named in the log.
TEST_F(FishFlockTest, FishWithoutAUsableTrackMakeNoFlock)
{
    std::vector<std::uint8_t> pixels(16 * 8 * 4, 0xFF);
    PictureWriters::WritePng(install.File("pic.png"), 16, 8, PNG_COLOR_TYPE_RGBA, 8, pixels);
    LevelDescription description;
    description.id = "a";
    description.path = "ISpy/Levels/a.xml";
    Install("ISpy/Levels/complex/a_complex.xml", "<root/>");
    Install(description.path,
            "<Resources><Textures2D><texture2D id='pic' path='pic.png'/></Textures2D></Resources><Items/>"
            "<Fishes><Fish textureId='pic'/>"
            "<Fish textureId='pic'><FishTrack numFishes='0'><key x='1'/><key x='2'/></FishTrack>"
            "<FishTrack numFishes='4'><key x='1'/></FishTrack></Fish>"
            "<Fish textureId='pic'><FishTrack numFishes='4'><key x='1'/><key x='2'/></FishTrack></Fish></Fishes>");
    LogCapture log;
    field->LoadLevel(description, 0, false);
    // A fish without a usable track still keeps its record, with a null flock, so the records
    // match the order in the level file. The second one has two tracks, and both are turned down.
    ASSERT_EQ(field->fishFlocks.size(), 3u);
    EXPECT_EQ(field->fishFlocks[0].flock, nullptr);
    EXPECT_EQ(field->fishFlocks[1].flock, nullptr);
    ASSERT_NE(field->fishFlocks[2].flock, nullptr);
    EXPECT_EQ(field->fishFlocks[2].flock->fishes.size(), 4u);
    EXPECT_EQ(field->fishFlocks[2].flock->textureRect.width, 16);
    EXPECT_THAT(log.Text(), HasSubstr("ISpy/Levels/a.xml: the fish \"pic\" has no track"));
    field->Update(kFlockFrame);  // records without a flock are passed over
    field->DrawScene();
}

}  // namespace
