// The fish path: random points, turns, depth softening, the model transform
// and what it does to a model's tracks.
#include "fish/FishPath.h"

#include "../state/GameStateFixture.h"

#include "aquarium/ThreeD.h"
#include "core/math/Random.h"
#include "fixtures/RecordingDeviceScope.h"
#include "resources/ModelAnimation.h"
#include "scene/graph/Animation.h"
#include "scene/graph/ModelNode.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using math::Matrix4;
using math::Vector3;

namespace {

// One frame at 60 frames a second, the time step of the updates in these tests.
constexpr float kFrame = 1.0f / 60.0f;

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float eps)
{
    // An AssertionResult lets a failed check print both vectors, where a plain bool would only say
    // false.
    if (actual.IsNearlyEqual(expected, eps))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

Vector3 Unit(Vector3 v)
{
    // Expected directions are brought to length 1 because the path's facing direction is kept at
    // that length.
    return v.Normalize();
}

// The paths here are made by fish kind index, so the constructor supplies a single kind whose
// sizes and shifts all differ. A test can then tell from a result which of the values was used.
class FishPathTest : public GameStateTest {
protected:
    FishPathTest()
    {
        FishDescription kind;
        // The size in the aquarium and the size in the store must differ: with a multiplier of 1.5
        // they give scales of 3 and 0.75.
        kind.size = 2.0f;
        kind.storeSize = 0.5f;
        kind.storeShiftY = -7.0f;
        kind.centerShift = Vector3(1, 2, 3);
        kind.eyesShift = Vector3(0, 5, -30);
        kind.mouthShift = Vector3(0, -2, -45);
        // Assigning replaces the whole list, so this kind is sure to be index 0.
        GameInfoTestAccess::Fishes() = {kind};
        // A fixed seed makes the random draws the same in each run. Tests that predict a draw seed
        // again themselves.
        Core::SeedRand(1);
    }

    // A path with nothing queued at the point, facing the direction.
    static FishPath At(const Vector3& p, const Vector3& facing = Vector3(1, 0, 0))
    {
        // The last argument is the store flag, so these paths use the aquarium's size and no store
        // shift.
        return FishPath(0, p, facing, false);
    }

    // Updates without distance until the turn is over.
    static void Turn(FishPath& path)
    {
        // The limit of 1000 frames, about 16.7 s, ends the loop if a turn never finishes. The
        // distance is 0, so the fish does not swim while it turns.
        for (int i = 0; i < 1000 && path.GetTurnProgress() < 1.0f; ++i)
            path.UpdateModelTransform(kFrame, 0.0f, nullptr, "fish", false, 0.0f, 0.0f);
    }
};

TEST_F(FishPathTest, DepthsBehindTheFloorAreSoftenedTowardsMinus1600)
{
    // Softening starts beyond -1500. The 100 units past it at -1600 shrink to 70.48, and the 1500
    // past it at -3000 shrink to 97.88, so depths close in on -1600 while -1500 and nearer stay as
    // they are.
    const struct {
        float z, expected;
    } cases[] = {{-1600.0f, -1570.48f}, {-3000.0f, -1597.88f}, {-1500.0f, -1500.0f}, {-200.0f, -200.0f}};
    for (const auto& c : cases) {
        const Vector3 p = FishPath::SoftenDepth(Vector3(3, 4, c.z));
        EXPECT_NEAR(p.z, c.expected, 0.01f) << c.z;
        EXPECT_FLOAT_EQ(p.x, 3.0f);
        EXPECT_FLOAT_EQ(p.y, 4.0f);
    }
    // An extreme depth must still not pass the limit.
    EXPECT_GE(FishPath::SoftenDepth(Vector3(0, 0, -1e9f)).z, -1600.0f);
}

TEST_F(FishPathTest, TurningToThePlayerAimsTowardsTheMiddle)
{
    // The aim is (500 - x) / 1000 held between -0.3 and 0.3: 650 gives -0.15, 200 gives just 0.3,
    // and 100 would give 0.4 but is cut to 0.3.
    const struct {
        float x, aim;
    } cases[] = {{200.0f, 0.3f}, {500.0f, 0.0f}, {100.0f, 0.3f}, {900.0f, -0.3f}, {650.0f, -0.15f}};
    for (const auto& c : cases) {
        FishPath path = At(Vector3(c.x, 300, -400));
        // The seed is set twice: once to draw the offset that the turn is going to use, and again
        // so that TurnToPlayer gets the same number. The offset lies between -0.15 and 0.15.
        Core::SeedRand(42);
        const float offset = -0.15f + 0.3f * Core::RandUnit();
        Core::SeedRand(42);
        path.TurnToPlayer(2.0f);
        EXPECT_FLOAT_EQ(path.GetTurnProgress(), 0.0f);
        Turn(path);
        // The player is on the +z side, so z is 1 before the vector is brought to unit length.
        EXPECT_TRUE(Near(path.FaceDirection(), Unit(Vector3(c.aim + offset, 0, 1)), 1e-4f)) << c.x;
    }
}

TEST_F(FishPathTest, AWholeTurnOnAnEmptyPathDriftsByExactlyTheDrift)
{
    FishPath path = At(Vector3(400, 300, -400));
    Core::SeedRand(9);
    // This draw has to be thrown away, because the turn takes its speed first and only then the
    // drift. Without it x, y and z would each be one draw off.
    Core::RandUnit();  // the speed's draw
    // The declarators are evaluated from left to right, which keeps the draws in the order x, y,
    // z. The drift reaches 10 units either way in x and y and 35 in z.
    const float x = -10.0f + 20.0f * Core::RandUnit(), y = -10.0f + 20.0f * Core::RandUnit(),
                z = -35.0f + 70.0f * Core::RandUnit();
    Core::SeedRand(9);
    const Vector3 start = path.LastPoint();
    path.TurnToVector(Vector3(-1, 0.5f, 0.2f), 0.7f);
    Turn(path);
    // The drift is built up over many frames, so the tolerance leaves room for the rounding of
    // their sum.
    EXPECT_TRUE(Near(path.LastPoint() - start, Vector3(x, y, z), 5e-3f));
    EXPECT_TRUE(Near(path.FaceDirection(), Unit(Vector3(-1, 0.5f, 0.2f)), 1e-4f));
}

TEST_F(FishPathTest, AZeroTargetIsFacedAtOnceAsTheDefaultTarget)
{
    // The fish starts out facing almost opposite to the default target, so a gradual turn could
    // not get there in the single frame below.
    FishPath path = At(Vector3(400, 300, -400), Vector3(0, 0, -1));
    // A zero vector has no direction, so the direction (0.2, 0, 1) stands in for it.
    path.TurnToVector(Vector3(), 0.1f);
    path.UpdateModelTransform(kFrame, 0.0f, nullptr, "fish", false, 0.0f, 0.0f);
    EXPECT_TRUE(Near(path.FaceDirection(), Unit(Vector3(0.2f, 0, 1)), 1e-5f));
    EXPECT_LT(path.GetTurnProgress(), 1.0f) << "the turn still runs its time";

    // After a StopTurning with no turn before, the flat profile faces the construction target.
    FishPath still = At(Vector3(400, 300, -400), Vector3(1, 0, 0));
    // The path was made facing +x, so the single update after StopTurning changes the facing
    // without any turn having been asked for.
    still.StopTurning();
    still.UpdateModelTransform(kFrame, 0.0f, nullptr, "fish", false, 0.0f, 0.0f);
    EXPECT_TRUE(Near(still.FaceDirection(), Unit(Vector3(0.2f, 0, 1)), 1e-5f));
}

TEST_F(FishPathTest, TurnsWaitForAnEmptyPathAndEndWithSetPos)
{
    FishPath path = At(Vector3(400, 300, -400));
    path.TurnToVector(Vector3(0, 0, 1), 1.0f);
    // The turn is asked for while the path is empty, and the point queued afterwards is what holds
    // it back.
    path.AddPoint(Vector3(400, 300, -1400), Vector3(0, 0, -1));
    // The facing is read after the point was added, so only the updates that follow can change it.
    const Vector3 facing = path.FaceDirection();
    for (int i = 0; i < 10; ++i)
        path.UpdateModelTransform(kFrame, 0.0f, nullptr, "fish", false, 0.0f, 0.0f);
    EXPECT_GT(path.GetTurnProgress(), 0.1f) << "the progress runs on";
    EXPECT_TRUE(Near(path.FaceDirection(), facing, 1e-4f)) << "but nothing turns";
    // Placing the fish anew ends the running turn, which shows as a progress of 1.
    path.SetPos(Vector3(10, 100, -20));
    EXPECT_FLOAT_EQ(path.GetTurnProgress(), 1.0f);

    // A pitch within 20 degrees of the horizontal is not turned.
    FishPath level = At(Vector3(400, 300, -400), Vector3(1, 0.2f, 0));
    // The pitch of (1, 0.2, 0) is about 11 degrees, inside the limit of 20.
    level.TurnToHorizontal(2.0f);
    Turn(level);
    EXPECT_TRUE(Near(level.FaceDirection(), Unit(Vector3(1, 0.2f, 0)), 1e-5f));
    // A steeper one stops 20 degrees short of it.
    FishPath steep = At(Vector3(400, 300, -400), Vector3(1, 2, 0));
    // The pitch of (1, 2, 0) is about 63 degrees. The turn brings it down to 20, which is kPi / 9
    // in the check below.
    steep.TurnToHorizontal(2.0f);
    Turn(steep);
    const Vector3 f = steep.FaceDirection();
    EXPECT_NEAR(std::atan2(f.y, f.x), math::kPi / 9.0f, 1e-3f);
}

TEST_F(FishPathTest, RandomPointsComeEvenForAnUnreachableDistance)
{
    FishPath path = At(Vector3(400, 300, -400));
    // No point in the tank lies this far away, but one must be queued all the same, or the fish
    // would be left with nowhere to swim.
    path.AddRandomPoint(1e6f);
    EXPECT_FALSE(path.Empty());
    FishPath front = At(Vector3(400, 300, -400));
    front.AddRandomPointRotatedToUser(1e6f);
    EXPECT_FALSE(front.Empty());
    FishPath boxed = At(Vector3(400, 300, -400));
    // The rectangle is a left edge, a top, a width and a height, so x runs from 340 up to but not
    // including 340 + 200 = 540.
    boxed.UseRandomArea(true, IRect(340, 234, 200, 300));
    boxed.AddRandomPointRotatedToUser(10.0f);
    EXPECT_TRUE(boxed.Empty()) << "nothing while the random area is used";
    boxed.AddRandomPoint(10.0f);
    // This has to be an ASSERT: the fish starts at x = 400, already inside the range, so the
    // checks below would mean little without a queued point.
    ASSERT_FALSE(boxed.Empty());
    EXPECT_GE(boxed.LastPoint().x, 340.0f);
    EXPECT_LT(boxed.LastPoint().x, 540.0f);
}

TEST_F(FishPathTest, ASwimmingFishStaysAboveTheFloorAndBeforeTheBack)
{
    // The start is only 10 above the lowest height allowed, so downward moves are put to the test
    // early.
    FishPath path = At(Vector3(512, 60, -300));
    float speed = 400.0f;
    // This is a minute of swimming in frames, with about 6.7 units covered in each.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        if (path.Empty()) {
            // Turning only now and then mixes points reached while a turn is running with points
            // reached without one.
            if (frame % 3 == 0)
                path.TurnToPlayer(1.5f);
            path.AddRandomPoint(300.0f);
        }
        path.UpdateModelTransform(kFrame, speed * kFrame, nullptr, "fish", false, 0.0f, 0.0f);
        // ASSERT stops at the first bad frame and names it, where EXPECT could report thousands.
        ASSERT_GE(path.LastPoint().y, 50.0f) << frame;
        ASSERT_GE(path.Pos().z, -1600.0f) << frame;
        ASSERT_NEAR(path.FaceDirection().Length(), 1.0f, 1e-4f) << frame;
    }
}

// Records what the path writes into a model's root node.
struct RecordingNode {
    void SetLocalTransform(const Matrix4& m) { calls.push_back({"set", m}); }
    void MultiplyTransform(const Matrix4& m) { calls.push_back({"multiply", m}); }
    // The kind of call is kept with its matrix, because a set drops what was there before and a
    // multiply builds on it.
    std::vector<std::pair<std::string, Matrix4>> calls;
};

TEST_F(FishPathTest, TheModelTransformComesInItsOrder)
{
    for (bool store : {false, true}) {
        FishPath path(0, Vector3(300, 200, -100), Vector3(0, 0, 1), store);
        path.SetSizeMultiplier(1.5f);
        const Matrix4 extra = Matrix4::Translation(4, 5, 6);
        path.SetExtraTransform(extra);
        path.UpdateModelTransform(kFrame, 0.0f, nullptr, "fish", false, 0.0f, 0.0f);
        RecordingNode node;
        path.ApplyModelTransform(node);
        // The multiplier acts on the size that belongs to the place: 1.5 * 0.5 = 0.75 in the store
        // and 1.5 * 2 = 3 in the aquarium.
        const float s = 1.5f * (store ? 0.5f : 2.0f);
        const Vector3 placed = path.GetDrawPosition() + Vector3(0, store ? -7.0f : 0.0f, 0);
        // Matrix products depend on their order, so the calls are compared one by one. The centre
        // shift comes before turning and scaling, the position after them so that it is not
        // scaled, and the extra transform last.
        const std::pair<std::string, Matrix4> expected[] = {
            {"set", Matrix4::Translation(1, 2, 3)},       {"multiply", Matrix4::RotationZ(0.0f)},
            {"multiply", path.GetOrientation()},          {"multiply", Matrix4::Scaling(s, s, s)},
            {"multiply", Matrix4::Translation(placed)},   {"multiply", extra}};
        // The sizes must match before the loop, which uses the number of calls to index the
        // expected ones.
        ASSERT_EQ(node.calls.size(), std::size(expected));
        for (std::size_t i = 0; i < node.calls.size(); ++i) {
            EXPECT_EQ(node.calls[i].first, expected[i].first) << i;
            EXPECT_TRUE(node.calls[i].second.IsNearlyEqual(expected[i].second, 1e-4f)) << i;
        }
        // The model's forward axis -z is turned to the facing direction.
        EXPECT_TRUE(Near(Vector3(0, 0, -1).TransformNormal(path.GetOrientation()), Vector3(0, 0, 1), 1e-5f));
        // The eyes' shift is turned and scaled by the kind's own size only. The multiplier of 1.5
        // does not enter here, unlike in the model's scale above.
        EXPECT_TRUE(Near(path.GetEyesPosition() - path.Pos(),
                         Vector3(0, 5, -30).TransformNormal(path.GetOrientation()) * (store ? 0.5f : 2.0f), 1e-3f));
    }
}

// A model with four tracks on one node, read from the XML form.
const char* const kTracks = R"(<model name="m"><node name="joint"/><animations>
  <animation name="head_up" duration="2" ticksPerSec="1"><channel node="joint"><scalings><scaling time="0" x="1" y="1" z="1"/></scalings></channel></animation>
  <animation name="normal_move" duration="2" ticksPerSec="1"><channel node="joint"><scalings><scaling time="0" x="1" y="1" z="1"/></scalings></channel></animation>
  <animation name="normal_move2" duration="2" ticksPerSec="1"><channel node="joint"><scalings><scaling time="0" x="1" y="1" z="1"/></scalings></channel></animation>
  <animation name="rotate_on_back" duration="2" ticksPerSec="1"><channel node="joint"><scalings><scaling time="0" x="1" y="1" z="1"/></scalings></channel></animation>
</animations></model>)";

TEST_F(FishPathTest, TheTurtleSilencesItsOwnTracksOnly)
{
    RecordingDeviceScope device;
    TestSupport::TempDir dir;
    TestSupport::WriteWholeFile(dir.File("m.xml"), kTracks);
    // The string must stay alive and changeable: rapidxml parses in place, writes into this
    // buffer, and its nodes point into it.
    std::string description = "<animation id=\"m\" path=\"" + dir.File("m.xml") + "\"/>";
    rapidxml::xml_document<> document;
    document.parse<0>(description.data());
    const auto prototype = std::make_shared<Render::ModelAnimation>(document.first_node());
    ASSERT_NE(prototype->GetModel(), nullptr);
    for (const char* name : {"turtle", "fish"}) {
        // Each name gets its own clone, and the turtle comes first, so weights shared between
        // clones would show up as silenced tracks on the fish.
        const std::shared_ptr<Render::ModelAnimation> model = prototype->Clone();
        FishPath path = At(Vector3(300, 200, -100));
        path.UpdateModelTransform(kFrame, 0.0f, model, name, false, 0.0f, 0.0f);
        const bool turtle = std::string(name) == "turtle";
        auto& tracks = model->GetModel()->GetAnimations();
        // The plain swimming track keeps its full weight for both names.
        EXPECT_FLOAT_EQ(tracks.at("normal_move")->GetWeight(), 1.0f) << name;
        for (const char* silenced : {"head_up", "normal_move2", "rotate_on_back"})
            EXPECT_FLOAT_EQ(tracks.at(silenced)->GetWeight(), turtle ? 0.0f : 1.0f) << name << " " << silenced;
        // The wide tolerance only shows that the model is near the fish. The exact transform is
        // checked with the recording node.
        EXPECT_TRUE(Near(model->GetModel()->GetLocalTransform().GetTranslation(), Vector3(300, 200, -100), 40.0f))
            << "the model is placed at the fish";
    }
}

}  // namespace
