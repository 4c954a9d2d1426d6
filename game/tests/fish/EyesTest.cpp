// The eyes on a fake model: the eye tracks rest before their end and only
// their weights change, the eye limit of pi/6 (and the hidden-object mode's
// per-model table), the queue of turning, point and cursor states, the
// assertions of operations called in a state of another type, and the
// suspension.
#include "FishAnimationFixture.h"

#include "aquarium/ThreeD.h"
#include "fish/Eyes.h"
#include "fixtures/RecordingDeviceScope.h"
#include "gui/InputSystemImpl.h"
#include "core/math/MathFunctions.h"

#include <cmath>

namespace {

using math::Vector3;

using math::kPi;
// The facing used by default; it is also the forward axis of the fish's own frame.
const Vector3 kAhead(0.0f, 0.0f, 1.0f);

class EyesTest : public FishAnimationTest {
protected:
    // Rounds to the nearest whole number of frames, so 0.005 s at a dt of 0.005 is one frame and a
    // time under half a frame is none. Each frame passes the current eyesAt, so a test can move
    // the eyes between steps.
    void Step(Eyes& eyes, float seconds, const Vector3& facing = kAhead, float dt = kFrame)
    {
        for (int frames = int(seconds / dt + 0.5f); frames > 0; --frames)
            Frame([&](float step) { eyes.Update(facing, eyesAt, step); }, dt);
    }

    // The mouse moves to the screen point (y up); the eyes are placed so that
    // the tank point under it, as the tank view sees it, lies along the
    // direction from them.
    void PointMouse(const IPoint& screen, const Vector3& direction)
    {
        RecordingDeviceScope device;  // maps window pixels onto the logical screen
        // Window rows count down from 0 to 767 while the screen point counts up, so y = 500 is
        // sent as row 267.
        Core::inputSystem.OnMouseMove(screen.x, 767 - screen.y);
        // Subtracting the direction from the tank point makes the point minus eyesAt equal that
        // direction again. The eyes are moved to suit the mouse, so a test that calls this later
        // also changes where its eyes stand.
        eyesAt = TankView().Get3DScreenPosFrom2DScreenPos(screen) - direction;
    }

    // Only the expected vector is normalized, so callers may pass any length but zero, while the
    // actual direction must already have unit length.
    static void ExpectDirection(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f)
    {
        Vector3 unit = expected;
        unit.Normalize();
        EXPECT_NEAR(actual.x, unit.x, tolerance);
        EXPECT_NEAR(actual.y, unit.y, tolerance);
        EXPECT_NEAR(actual.z, unit.z, tolerance);
    }

    // Compared together with a single track's weight, the sum shows whether another track is
    // taking part: one track at 1 and a sum of 1 leave nothing for the rest.
    float EyeWeightSum()
    {
        return Weight("eyes_up") + Weight("eyes_down") + Weight("eyes_left") + Weight("eyes_right");
    }

    Vector3 eyesAt;  // the tank position of the eyes
};

TEST_F(EyesTest, TheEyeTracksRestJustBeforeTheirEnd)
{
    Eyes eyes(model, kAhead, "clownfish");
    for (const char* track : {"eyes_up", "eyes_down", "eyes_right", "eyes_left"}) {
        EXPECT_EQ(StateOf(track), SceneGraph::Animation::kPaused) << track;
        EXPECT_NEAR(TimeOf(track), 0.28f, 1e-4f) << track;  // 0.3 s long
        EXPECT_EQ(Weight(track), 0.0f) << track;
    }
    // A second of updates must leave the tracks' time alone, as they are paused. The eyes
    // meanwhile keep their default turning state with its one direction.
    Step(eyes, 1.0f);
    EXPECT_NEAR(TimeOf("eyes_left"), 0.28f, 1e-4f);
    EXPECT_EQ(eyes.GetState(), Eyes::EYES_TURNING);
    EXPECT_EQ(eyes.GetTurningDirectionsQueueSize(), 1);
}

TEST_F(EyesTest, StraightAheadWeighsNothing)
{
    // The facing points mostly backwards, which shows that the weights measure the turn from the
    // fish's own facing and not from the tank's z axis.
    Eyes eyes(model, Vector3(0.3f, 0.2f, -1.0f), "clownfish");
    Step(eyes, 0.5f, Vector3(0.3f, 0.2f, -1.0f));
    EXPECT_NEAR(EyeWeightSum(), 0.0f, 1e-3f);
}

TEST_F(EyesTest, TheEyesStopAtASixthOfPiWithFullWeight)
{
    // Left and right are the fish's own: facing +z its left is +x, and facing +x its left is -z.
    // The targets lie about 79 to 180 degrees off the facing, well past the 30 degrees of pi/6, so
    // the weight must be at its maximum.
    struct Case {
        Vector3 facing;
        Vector3 lookAt;     // tank direction from the eyes
        const char* track;  // at full weight
    } cases[] = {
        {kAhead, Vector3(1.0f, 0.0f, 0.0f), "eyes_left"},
        {kAhead, Vector3(-1.0f, 0.0f, 0.2f), "eyes_right"},
        {kAhead, Vector3(0.0f, 1.0f, 0.0f), "eyes_up"},
        {Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, -1.0f), "eyes_left"},
        {Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), "eyes_down"},
        {kAhead, Vector3(0.0f, 0.0f, -1.0f), nullptr},  // behind: turned back to the limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.track ? c.track : "behind"));
        // A new model for each case keeps the weights of the previous one out of the sums.
        model = MakeModel();
        Eyes eyes(model, c.facing, "clownfish");
        eyes.Set_STATE_LOOKING_AT_THE_POINT(0.0f, c.lookAt * 100.0f, 0.01f, -1.0f);
        Step(eyes, 0.2f, c.facing);
        // The limit applies to the weights only: the reported direction still points at the
        // target, even one behind the fish.
        ExpectDirection(eyes.GetEyesDirection(), c.lookAt);
        if (c.track) {
            EXPECT_NEAR(Weight(c.track), 1.0f, 1e-4f);
            EXPECT_NEAR(EyeWeightSum(), 1.0f, 1e-4f);
        } else {
            // Straight behind there is no preferred side, so only the total is checked and not the
            // track that carries it.
            EXPECT_NEAR(EyeWeightSum(), 1.0f, 1e-4f);
        }
    }
}

TEST_F(EyesTest, TheHiddenObjectModeWeighsTheTurnByModel)
{
    gameInfo.SetGameMode(GameInfo::MODE_ISPY);
    struct Case {
        const char* modelName;
        float horizontal;
        float vertical;
    } cases[] = {{"grouper", 2.0f / 3.0f, 2.0f / 3.0f},
                 {"jack_crevalle", 0.5f, 0.25f},
                 {"firefish", 0.5f, 2.0f / 3.0f},
                 {"clownfish", 1.0f, 1.0f}};
    // Both targets are 90 degrees off the facing, which would give a full weight without the
    // table. The horizontal and vertical factors are separate, as "firefish" shows with 1/2 and
    // 2/3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modelName);
        model = MakeModel();
        Eyes eyes(model, kAhead, c.modelName);
        eyes.Set_STATE_LOOKING_AT_THE_POINT(0.0f, Vector3(100.0f, 0.0f, 0.0f), 0.01f, -1.0f);
        Step(eyes, 0.1f);
        EXPECT_NEAR(Weight("eyes_left"), c.horizontal, 1e-4f);
        eyes.Set_STATE_LOOKING_AT_THE_POINT(0.0f, Vector3(0.0f, 100.0f, 0.0f), 0.01f, -1.0f);
        Step(eyes, 0.1f);
        EXPECT_NEAR(Weight("eyes_up"), c.vertical, 1e-4f);
    }
    // The same "grouper" that weighed 2/3 above must reach full weight once the mode differs.
    gameInfo.SetGameMode(GameInfo::MODE_MATCH3);
    model = MakeModel();
    Eyes eyes(model, kAhead, "grouper");
    eyes.Set_STATE_LOOKING_AT_THE_POINT(0.0f, Vector3(100.0f, 0.0f, 0.0f), 0.01f, -1.0f);
    Step(eyes, 0.1f);
    EXPECT_NEAR(Weight("eyes_left"), 1.0f, 1e-4f) << "outside the hidden-object mode";
}

TEST_F(EyesTest, ADurationOfZeroArrivesAfterAHundredthOfASecond)
{
    Eyes eyes(model, kAhead, "clownfish");
    // Adding queues the state behind the default one, which makes two records; setting, two lines
    // below, replaces the queue and leaves one.
    eyes.Add_STATE_LOOKING_AT_THE_POINT(0.0f, Vector3(10.0f, 0.0f, 0.0f), 0.001f, -1.0f);
    EXPECT_EQ(eyes.GetQueueSize(), 2u);
    eyes.Set_STATE_LOOKING_AT_THE_POINT(0.0f, Vector3(10.0f, 0.0f, 0.0f), 0.001f, -1.0f);
    EXPECT_EQ(eyes.GetQueueSize(), 1u);
    // One frame of 0.005 s is half of the hundredth used in place of zero, so the eyes are midway
    // between +z and +x. The second frame completes the turn.
    Step(eyes, 0.005f, kAhead, 0.005f);
    ExpectDirection(eyes.GetEyesDirection(), Vector3(1.0f, 0.0f, 1.0f));
    Step(eyes, 0.005f, kAhead, 0.005f);
    ExpectDirection(eyes.GetEyesDirection(), Vector3(1.0f, 0.0f, 0.0f));
}

TEST_F(EyesTest, TurningDirectionsAreLookedAtInTurnAndTheLastHeldForGood)
{
    const Vector3 a(0.3f, 0.1f, 1.0f);
    const Vector3 b(-0.3f, -0.1f, 1.0f);
    Eyes eyes(model, kAhead, "clownfish");
    // The turn takes 0.2 s and the hold is 1 s; the negative hold given to b below means it is not
    // left again.
    eyes.Set_STATE_EYES_TURNING(0.0f, a, 0.2f, 1.0f);
    eyes.AddNextTurningDirectionToQueue(b, -1.0f);
    EXPECT_EQ(eyes.GetTurningDirectionsQueueSize(), 2);
    Step(eyes, 0.1f);
    const Vector3 halfway = eyes.GetEyesDirection();
    EXPECT_GT(halfway.x, 0.0f);
    // The x of a at unit length is 0.3 / sqrt(1.1), about 0.286, so the eyes must still be below
    // 0.276 halfway through the turn.
    EXPECT_LT(halfway.x, a.x / a.Length() - 0.01f) << "eased, not jumped";
    Step(eyes, 0.15f);
    ExpectDirection(eyes.GetEyesDirection(), a);
    // The clock now stands at 0.95 s, just inside the hold of a. The next step takes it to 1.30 s,
    // by which time the eyes have left a and arrived at b.
    Step(eyes, 0.7f);
    ExpectDirection(eyes.GetEyesDirection(), a);
    Step(eyes, 0.35f);
    ExpectDirection(eyes.GetEyesDirection(), b);
    // The direction that was finished with has left the queue; the last one stays, since nothing
    // follows it.
    EXPECT_EQ(eyes.GetTurningDirectionsQueueSize(), 1);
    Step(eyes, 5.0f);
    ExpectDirection(eyes.GetEyesDirection(), b);
    EXPECT_EQ(eyes.GetState(), Eyes::EYES_TURNING);
}

TEST_F(EyesTest, TurningDirectionsAreInTheFishsOwnFrame)
{
    const Vector3 facing(1.0f, 0.0f, 0.0f);
    Eyes eyes(model, facing, "clownfish");
    // In the fish's frame z is forward, so (0, 1, 1) with a facing of +x becomes (1, 1, 0) in the
    // tank. That is 45 degrees upwards, past the limit, hence the full weight.
    eyes.Set_STATE_EYES_TURNING(0.0f, Vector3(0.0f, 1.0f, 1.0f), 0.05f, -1.0f);
    Step(eyes, 0.2f, facing);
    ExpectDirection(eyes.GetEyesDirection(), Vector3(1.0f, 1.0f, 0.0f));
    EXPECT_NEAR(Weight("eyes_up"), 1.0f, 1e-4f);
}

TEST_F(EyesTest, APointStateEndsAfterItsHoldAndTheDefaultFollows)
{
    Eyes eyes(model, kAhead, "clownfish");
    eyes.Set_STATE_LOOKING_AT_THE_POINT(0.1f, Vector3(0.0f, 10.0f, 10.0f), 0.1f, 2.0f);
    // The two steps end at 1.99 s and 2.01 s, either side of the 2 s hold. The hold counts from
    // the moment the state is set and includes the 0.1 s turn.
    Step(eyes, 1.99f);
    EXPECT_EQ(eyes.GetState(), Eyes::LOOKING_AT_THE_POINT);
    Step(eyes, 0.02f);
    EXPECT_EQ(eyes.GetState(), Eyes::EYES_TURNING);
    Step(eyes, 1.0f);
    ExpectDirection(eyes.GetEyesDirection(), kAhead);
}

TEST_F(EyesTest, ThePointEasesOrJumpsAndTheCursorIsFollowed)
{
    Eyes eyes(model, kAhead, "clownfish");
    eyes.Set_STATE_LOOKING_AT_THE_POINT(0.01f, Vector3(0.0f, 0.0f, 10.0f), 0.5f, -1.0f);
    Step(eyes, 0.1f);
    eyes.SetNextPointToLookAt(Vector3(10.0f, 0.0f, 0.0f));
    // Half of the 0.5 s given for moving between points, so the direction must have a clear share
    // of both the old point (z) and the new one (x).
    Step(eyes, 0.25f);
    const Vector3 easing = eyes.GetEyesDirection();
    EXPECT_GT(easing.x, 0.1f);
    EXPECT_GT(easing.z, 0.1f);
    eyes.SetPointToLookAt(Vector3(0.0f, -10.0f, 0.0f));
    // A single short step is enough here, because SetPointToLookAt does not ease.
    Step(eyes, 0.01f);
    ExpectDirection(eyes.GetEyesDirection(), Vector3(0.0f, -1.0f, 0.0f));

    PointMouse(IPoint(300, 500), Vector3(-5.0f, 0.0f, 5.0f));
    eyes.Set_STATE_LOOKING_AT_THE_CURSOR(0.0f, -1.0f);
    Step(eyes, 0.05f);
    ExpectDirection(eyes.GetEyesDirection(), Vector3(-1.0f, 0.0f, 1.0f));
    EXPECT_NEAR(Weight("eyes_right"), 1.0f, 1e-4f);
}

TEST_F(EyesTest, AnOperationForAnotherStateTypeIsLoggedWithItsLineAndChangesNothing)
{
    Eyes eyes(model, kAhead, "clownfish");
    eyes.Set_STATE_LOOKING_AT_THE_CURSOR(0.0f, -1.0f);
    // The cursor lies straight ahead, so if one of the calls below took effect the eyes would
    // swing towards +x and the direction check would fail.
    PointMouse(IPoint(600, 300), Vector3(0.0f, 0.0f, 10.0f));
    Step(eyes, 0.05f);
    eyes.SetTurningDirection(Vector3(1.0f, 0.0f, 0.0f), -1.0f);
    eyes.SetNextTurningDirection(Vector3(1.0f, 0.0f, 0.0f), -1.0f);
    eyes.SetPointToLookAt(Vector3(10.0f, 0.0f, 0.0f));
    eyes.SetNextPointToLookAt(Vector3(10.0f, 0.0f, 0.0f));
    eyes.SetTurningDuration(1.0f);
    // In a state that holds no turning directions the size is 0, as opposed to the -1 given while
    // suspended.
    EXPECT_EQ(eyes.GetTurningDirectionsQueueSize(), 0);
    Step(eyes, 0.05f);
    ExpectDirection(eyes.GetEyesDirection(), kAhead);
    const std::string log = Log();
    // The messages, their path and their numbers are matched as literal text anywhere in the log,
    // so their order is not checked. The last three entries match by the number alone.
    for (const char* expected :
         {"SetTurningDirection called while state isn't STATE_EYES_TURNING (ASSERTION FAILED IN THE FILE .\\src\\Eyes, "
          "LINE 314)",
          "SetNextTurningDirection called while state isn't STATE_EYES_TURNING (ASSERTION FAILED IN THE FILE "
          ".\\src\\Eyes, LINE 325)",
          "SetPointToLookAt called while state isn't STATE_LOOKING_AT_THE_POINT (ASSERTION FAILED IN THE FILE "
          ".\\src\\Eyes, LINE 296)",
          "LINE 305)", "LINE 355)", "LINE 345)"})
        EXPECT_NE(log.find(expected), std::string::npos) << expected;
}

TEST_F(EyesTest, SuspendedEyesTurnStraightAheadAndRefuseNewStatesUntilResumed)
{
    PointMouse(IPoint(200, 100), Vector3(10.0f, 0.0f, 0.0f));
    Eyes eyes(model, kAhead, "clownfish");
    eyes.Set_STATE_LOOKING_AT_THE_CURSOR(0.0f, -1.0f);
    Step(eyes, 0.1f);
    // Starts from a full weight; otherwise the fade below would have nothing to show.
    ASSERT_NEAR(Weight("eyes_left"), 1.0f, 1e-4f);
    eyes.Suspend(0.5f);
    EXPECT_TRUE(eyes.IsSuspended());
    // Refused because of the suspension: if it were accepted, the eyes would turn back to the
    // cursor and the weights would not reach zero.
    eyes.Set_STATE_LOOKING_AT_THE_CURSOR(0.0f, -1.0f);
    EXPECT_EQ(eyes.GetTurningDirectionsQueueSize(), -1);
    // At 0.4 s of the 0.5 s fade the weight must be partly gone; the next step passes the end.
    Step(eyes, 0.4f);
    EXPECT_GT(Weight("eyes_left"), 0.0f);
    EXPECT_LT(Weight("eyes_left"), 1.0f);
    Step(eyes, 0.15f);
    EXPECT_NEAR(EyeWeightSum(), 0.0f, 1e-3f);
    EXPECT_EQ(eyes.GetState(), Eyes::EYES_TURNING);
    eyes.Resume();
    // The call that was refused before now works, and the eyes are fully turned again within 0.05
    // s.
    eyes.Set_STATE_LOOKING_AT_THE_CURSOR(0.0f, -1.0f);
    Step(eyes, 0.05f);
    EXPECT_NEAR(Weight("eyes_left"), 1.0f, 1e-4f);
}

// The cursor is the tank point of the tilted screen plane under the mouse,
// not the mouse's screen position at depth 0: eyes at the mouse's (x, y, 0)
// look up and towards or away from the viewer, as the tilt places that point.
TEST_F(EyesTest, TheCursorIsTheTankPointTheTankViewSeesUnderTheMouse)
{
    const IPoint mouse(512, 700);
    const Vector3 cursor = TankView().Get3DScreenPosFrom2DScreenPos(mouse);
    // Without a tilt the point would have depth 0, and the test could not tell the two readings of
    // the cursor apart.
    ASSERT_GT(std::fabs(cursor.z), 1.0f) << "the view is tilted";
    // This direction makes PointMouse place the eyes at exactly (512, 700, 0): the cursor minus
    // (the cursor minus that point).
    PointMouse(mouse, cursor - Vector3(512.0f, 700.0f, 0.0f));
    ASSERT_NEAR(eyesAt.z, 0.0f, 1e-3f);
    Eyes eyes(model, kAhead, "clownfish");
    eyes.Set_STATE_LOOKING_AT_THE_CURSOR(0.0f, -1.0f);
    Step(eyes, 0.05f);
    ExpectDirection(eyes.GetEyesDirection(), cursor - eyesAt);
}

}  // namespace
