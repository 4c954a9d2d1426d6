// The face's mimic queue on a fake model: the four timed phases, the
// half blink that keeps the eyes shut, the queries the fish's actions wait
// on, and the rules of the Set_STATE_ operations.
#include "FishAnimationFixture.h"

#include "fish/Face.h"

#include <vector>

namespace {

class FaceTest : public FishAnimationTest {
protected:
    // When the current state or phase changed, as seen after each frame.
    struct Change {
        float time;
        int state;
        int phase;
    };

    // Entry 0 is the state before the first frame. A later entry is stamped with the end of the
    // frame in which the change was seen, so the times are exact only to about a frame.
    std::vector<Change> Timeline(float seconds)
    {
        std::vector<Change> changes{{0.0f, face.GetCurrentState(), face.GetPhase()}};
        float time = 0.0f;
        Run(seconds, [&](float dt) {
            face.Update(dt);
            time += dt;
            if (face.GetCurrentState() != changes.back().state || face.GetPhase() != changes.back().phase)
                changes.push_back({time, face.GetCurrentState(), face.GetPhase()});
        });
        return changes;
    }

    void Step(float seconds)
    {
        Run(seconds, [this](float dt) { face.Update(dt); });
    }

    // Built together with the fixture, after the base part that holds the model, so each test
    // starts with a face in its first NORMAL.
    Face face{model};
};

TEST_F(FaceTest, ASmileRunsItsFourPhasesFromTheTrackLength)
{
    // At speed 2 the play-in takes 1.2 / 2 = 0.6 s. With -1 as the last argument the fade-out
    // takes as long as the play-in, so the whole smile lasts 0.6 + 1.0 + 0.6 + 0.5 = 2.7 s, inside
    // the 3.5 s recorded.
    face.Add_STATE_SMILE(2.0f, 1.0f, 0.5f, -1.0f);  // "smile" lasts 1.2 s
    const std::vector<Change> changes = Timeline(3.5f);
    // The face's first NORMAL has no rest and gives way in the first frame.
    ASSERT_GE(changes.size(), 6u);
    EXPECT_EQ(changes[1].state, Face::SMILE);
    const struct {
        int phase;
        float seconds;
    } expected[] = {{Face::PLAY_IN, 0.6f}, {Face::HOLD, 1.0f}, {Face::FADE_OUT, 0.6f}, {Face::REST, 0.5f}};
    // Entry i + 1 starts phase i and entry i + 2 ends it, which is why six entries are required
    // above.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(changes[std::size_t(i) + 1].phase, expected[i].phase);
        EXPECT_NEAR(changes[std::size_t(i) + 2].time - changes[std::size_t(i) + 1].time, expected[i].seconds, 0.025f)
            << "phase " << expected[i].phase;
    }
    EXPECT_EQ(changes[5].state, Face::NORMAL);
}

TEST_F(FaceTest, ASmileRisesAtOnceHoldsItsLastPoseAndFadesOut)
{
    face.Set_STATE_SMILE(2.0f, 1.0f, 0.5f, -1.0f);
    Step(0.3f);
    EXPECT_EQ(Weight("smile"), 1.0f);
    EXPECT_EQ(StateOf("smile"), SceneGraph::Animation::kPlaying);
    // The clock reaches 1.1 s, inside the hold that runs from 0.6 to 1.6 s. The later steps reach
    // 1.7 s in the fade-out and 2.3 s in the rest.
    Step(0.8f);
    EXPECT_EQ(face.GetPhase(), Face::HOLD);
    EXPECT_EQ(StateOf("smile"), SceneGraph::Animation::kPaused);
    EXPECT_NEAR(TimeOf("smile"), 1.2f, 1e-3f);
    Step(0.6f);
    EXPECT_EQ(face.GetPhase(), Face::FADE_OUT);
    EXPECT_GT(Weight("smile"), 0.0f);
    EXPECT_LT(Weight("smile"), 1.0f);
    Step(0.6f);
    EXPECT_EQ(face.GetPhase(), Face::REST);
    EXPECT_EQ(Weight("smile"), 0.0f);
    EXPECT_EQ(StateOf("smile"), SceneGraph::Animation::kStopped);
}

TEST_F(FaceTest, EyesClosedHoldsTheBlinkAtItsMiddle)
{
    // The lids close over half the track, 0.2 s, and stay for 2 s. The fade-out therefore runs
    // from about 2.2 to 2.4 s, and the steps below stop at 2.15, 2.3 and 2.45 s.
    face.Set_STATE_EYES_CLOSED(1.0f, 2.0f, 0.0f, -1.0f);  // "blink" lasts 0.4 s
    const std::vector<Change> changes = Timeline(0.25f);
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes[1].phase, Face::HOLD);
    EXPECT_NEAR(changes[1].time, 0.2f, 0.015f);
    EXPECT_EQ(StateOf("blink"), SceneGraph::Animation::kPaused);
    EXPECT_NEAR(TimeOf("blink"), 0.2f, 1e-4f);
    EXPECT_EQ(Weight("blink"), 1.0f);

    Step(1.9f);
    EXPECT_EQ(face.GetPhase(), Face::HOLD);
    EXPECT_NEAR(TimeOf("blink"), 0.2f, 1e-4f);
    EXPECT_FALSE(face.AreEyesOpen());

    Step(0.15f);
    EXPECT_EQ(face.GetPhase(), Face::FADE_OUT);
    EXPECT_GT(Weight("blink"), 0.0f);
    EXPECT_LT(Weight("blink"), 1.0f);
    Step(0.15f);
    EXPECT_EQ(Weight("blink"), 0.0f);
    EXPECT_EQ(StateOf("blink"), SceneGraph::Animation::kStopped);
}

TEST_F(FaceTest, EyesClosedReachesTheMiddleAtAnySpeed)
{
    face.Set_STATE_EYES_CLOSED(2.5f, 1.0f, 0.0f, -1.0f);  // closes in 0.08 s
    Step(0.2f);
    EXPECT_EQ(face.GetPhase(), Face::HOLD);
    // The pose is set to the middle itself: at this speed a frame can overshoot it, and the hold
    // would otherwise keep the eyes slightly reopened.
    EXPECT_NEAR(TimeOf("blink"), 0.2f, 1e-4f);
}

TEST_F(FaceTest, TheEyesAreShutThroughAWholeBlinkItsRestIncluded)
{
    face.Set_STATE_BLINK(1.0f, 0.5f);
    bool sawRest = false;
    // The eyes are checked before each update, so the frame that ends the blink is still covered.
    // The whole takes 0.4 s of track plus 0.5 s of rest, or 0.9 s.
    const float seconds = RunUntil([&] { return face.GetCurrentState() != Face::BLINK; },
                                   [&](float dt) {
                                       EXPECT_FALSE(face.AreEyesOpen());
                                       sawRest = sawRest || face.GetPhase() == Face::REST;
                                       face.Update(dt);
                                   });
    EXPECT_TRUE(sawRest);
    EXPECT_NEAR(seconds, 0.9f, 0.03f);
    EXPECT_TRUE(face.AreEyesOpen());
    // A blink leaves its track to the next state's play-in.
    EXPECT_EQ(face.GetCurrentState(), Face::NORMAL);
}

TEST_F(FaceTest, TheMimicHasNotEndedWhileTwoRecordsAreQueued)
{
    Step(0.05f);
    EXPECT_TRUE(face.IsMimicEnded());
    // Two NORMAL records are queued now, so the face is normal and yet its mimic has not ended.
    // Code that waits for the end must ask IsMimicEnded and not IsNormal.
    face.Add_STATE_NORMAL(0.0f, 1.0f);
    EXPECT_TRUE(face.IsNormal());
    EXPECT_FALSE(face.IsMimicEnded());
    face.Add_STATE_SAD(1.0f, 0.5f, 0.0f, -1.0f);
    EXPECT_FALSE(face.IsSad()) << "queued, not current";
}

TEST_F(FaceTest, SettingTheCurrentMimicDropsTheQueueAndRestartsNothing)
{
    face.Set_STATE_SMILE(1.0f, 1.0f, 0.0f, -1.0f);
    Step(0.3f);
    face.Add_STATE_SAD(1.0f, 1.0f, 0.0f, -1.0f);
    face.Add_STATE_ANGER(1.0f, 1.0f, 0.0f, -1.0f);
    const float smileTime = TimeOf("smile");
    // Same mimic as the current one, so the new speed of 3 is ignored: in the next 0.1 s the track
    // moves on by 0.1 and not by 0.3.
    face.Set_STATE_SMILE(3.0f, 0.0f, 0.0f, -1.0f);
    EXPECT_EQ(face.GetQueueSize(), 1u);
    EXPECT_EQ(face.GetCurrentState(), Face::SMILE);
    EXPECT_EQ(face.GetPhase(), Face::PLAY_IN);
    Step(0.1f);
    EXPECT_NEAR(TimeOf("smile"), smileTime + 0.1f, 1e-3f) << "the smile runs on at its own speed";
}

TEST_F(FaceTest, AnotherMimicReplacesTheQueueAndTakesOverTheWeights)
{
    face.Set_STATE_SMILE(2.0f, 5.0f, 0.0f, -1.0f);
    // By now the smile has played in (0.6 s) and is held at full weight, which is the weight the
    // sad face takes over.
    Step(1.0f);
    face.Add_STATE_ANGER(1.0f, 1.0f, 0.0f, -1.0f);
    face.Set_STATE_SAD(1.0f, 1.0f, 0.0f, -1.0f);  // "sad" lasts 1 s
    EXPECT_EQ(face.GetQueueSize(), 1u);
    EXPECT_TRUE(face.IsSad());
    // The old weight falls evenly over the new track's length: halfway through 1 s it is 0.5. The
    // new expression has its full weight from the start.
    Step(0.5f);
    EXPECT_NEAR(Weight("smile"), 0.5f, 0.02f);
    EXPECT_EQ(Weight("sad"), 1.0f);
    Step(0.55f);
    EXPECT_EQ(Weight("smile"), 0.0f);
    EXPECT_EQ(StateOf("smile"), SceneGraph::Animation::kStopped);
}

TEST_F(FaceTest, NormalAgainSavesTheWeightsAnewAndAnIdleFaceRenewsItEveryTenSeconds)
{
    face.Set_STATE_SMILE(2.0f, 5.0f, 0.0f, -1.0f);
    Step(1.0f);
    face.Set_STATE_NORMAL(1.0f, 2.0f);
    Step(0.5f);
    EXPECT_NEAR(Weight("smile"), 0.5f, 0.02f);
    // Restarts the fade from the present weight of 0.5, so half a second later it is 0.25. Had the
    // first fade simply gone on, it would have reached 0.
    face.Set_STATE_NORMAL(1.0f, 2.0f);
    Step(0.5f);
    EXPECT_NEAR(Weight("smile"), 0.25f, 0.02f) << "fades from where it stood";
    // This is 3.5 s after the second call, past its 1 s blend and 2 s rest, yet a single NORMAL
    // record is still there: the queue does not run empty.
    Step(3.0f);
    EXPECT_TRUE(face.IsNormal());
    EXPECT_EQ(face.GetQueueSize(), 1u);
    EXPECT_EQ(face.GetPhase(), Face::REST);
}

TEST_F(FaceTest, ResetDropsEveryMimicAndLeavesTheWeightsToTheNextState)
{
    face.Set_STATE_SMILE(2.0f, 5.0f, 0.0f, -1.0f);
    face.Add_STATE_SAD(1.0f, 1.0f, 0.0f, -1.0f);
    Step(1.0f);
    face.Reset();
    EXPECT_TRUE(face.IsMimicEnded());
    // The default NORMAL runs for a second without lowering the smile, so a caller that wants a
    // clean face after Reset must set a state with a blend.
    Step(1.0f);
    EXPECT_EQ(Weight("smile"), 1.0f) << "NORMAL with no blend touches no weight";
}

TEST_F(FaceTest, SurpriseAndScareDeformTheBodyWithTheirExpression)
{
    face.Set_STATE_SURPRISE(1.0f, 0.5f, 0.0f, 0.2f);
    Step(0.3f);
    EXPECT_EQ(Weight("surprise"), 1.0f);
    EXPECT_EQ(Weight("deform_body"), 1.0f);
    EXPECT_EQ(StateOf("deform_body"), SceneGraph::Animation::kPlaying);
    // At 1.9 s both tracks must be back at zero; a leftover "deform_body" weight would keep the
    // body out of shape.
    Step(1.6f);
    EXPECT_EQ(Weight("surprise"), 0.0f);
    EXPECT_EQ(Weight("deform_body"), 0.0f);
}

}  // namespace
