// The tail beat on a fake model: beats end with their track, NONE fades the
// tail tracks out, the end handlers act during a suspension, and a turtle's
// tail beats on after a whole-body animation.
#include "FishAnimationFixture.h"

#include "fish/Tail.h"

namespace {

// Receiver for a track's finished event. Add takes an object and a member function, so the count
// has to live in an object rather than in a bare lambda.
struct EndCounter {
    void Finished(SceneGraph::Animation*, const SceneGraph::AnimationFinishedEventArgs&) { ++ends; }
    int ends = 0;
};

class TailTest : public FishAnimationTest {
protected:
    // Passes tail.Update to the fixture's Run as its callback, so the tail gets its time in the dt
    // slices that Run hands out and not as one jump.
    void Step(Tail& tail, float seconds)
    {
        Run(seconds, [&tail](float dt) { tail.Update(dt); });
    }
};

TEST_F(TailTest, ATailBeatsFromTheStart)
{
    Tail tail("clownfish", model);
    EXPECT_EQ(tail.GetCurrentState(), Tail::NORMAL_MOVE);
    EXPECT_EQ(tail.GetTrackCount(), 2u);
    Step(tail, 0.25f);
    EXPECT_EQ(StateOf("normal_move"), SceneGraph::Animation::kPlaying);
    // A quarter of a second in, the track has only half its weight: even the first beat is faded
    // in and does not start at full strength.
    EXPECT_NEAR(Weight("normal_move"), 0.5f, 0.02f);
}

TEST_F(TailTest, ThreeBeatsThenNoneWithEveryWeightAtZeroWithinASecond)
{
    Tail tail("clownfish", model);
    EndCounter beats;
    const auto handle = Track("normal_move").finished.Add({&beats, &EndCounter::Finished});
    // The beat under way stops repeating; two more follow it.
    tail.Set_STATE_NORMAL_MOVE(false, 1.0f, 0.0f);
    tail.Add_STATE_NORMAL_MOVE(false, 1.0f, 0.0f);
    RunUntil([&] { return tail.GetCurrentState() == Tail::NONE; }, [&](float dt) { tail.Update(dt); });
    EXPECT_EQ(beats.ends, 3);
    // One entry is left while the state is NONE, so the finished beats have been taken off the
    // queue.
    EXPECT_EQ(tail.GetStatesQueueSize(), 1u);
    Step(tail, 0.5f);
    EXPECT_GT(Weight("normal_move"), 0.0f);
    // Together 1.01 s since NONE began. The extra hundredth puts the check past the end of the
    // one-second fade, whatever rounding the summed dt brings.
    Step(tail, 0.51f);
    EXPECT_EQ(Weight("normal_move"), 0.0f);
    EXPECT_EQ(Weight("wait_pose"), 0.0f);
    EXPECT_EQ(StateOf("normal_move"), SceneGraph::Animation::kStopped);
    EXPECT_EQ(tail.GetCurrentState(), Tail::NONE) << "the tail keeps still";
    // The event still points at the local beats, so the handler is taken off before the counter
    // goes out of scope.
    Track("normal_move").finished.Remove(handle);
}

TEST_F(TailTest, NoneFadesEveryPlayingTrackOutWithinItsBlend)
{
    Tail tail("clownfish", model);
    Step(tail, 1.0f);
    tail.Set_STATE_WAIT_POSE(true, 1.0f, 0.0f);
    Step(tail, 0.45f);
    // NONE must arrive in the middle of the cross-fade. Without weight on both tracks here, the
    // zeros at the end would prove nothing about fading out more than one track.
    ASSERT_GT(Weight("normal_move"), 0.0f);
    ASSERT_GT(Weight("wait_pose"), 0.0f);
    tail.Set_STATE_NONE(0.5f);
    Step(tail, 0.25f);
    EXPECT_GT(Weight("wait_pose"), 0.0f);
    Step(tail, 0.26f);
    for (const char* track : {"normal_move", "wait_pose"}) {
        EXPECT_EQ(Weight(track), 0.0f) << track;
        EXPECT_EQ(StateOf(track), SceneGraph::Animation::kStopped) << track;
    }
}

TEST_F(TailTest, ABeatEndingDuringASuspensionLeadsToNoneWhichContinuesTheFade)
{
    Tail tail("clownfish", model);
    Step(tail, 1.3f);  // the third beat, 0.3 s in
    tail.Suspend(1.0f);
    EXPECT_EQ(tail.GetCurrentState(), Tail::NORMAL_MOVE) << "the tail keeps its state number";
    // A beat lasts 0.5 s, so this one ends 0.2 s into the one-second suspension fade. The weight
    // is then about 1 - 0.2 = 0.8, which the bounds 0.7 and 0.9 enclose.
    RunUntil([&] { return tail.GetCurrentState() == Tail::NONE; }, [&](float dt) { tail.Update(dt); }, 1.0f);
    EXPECT_TRUE(tail.IsSuspended());
    EXPECT_EQ(tail.GetStatesQueueSize(), 1u);
    const float atEnd = Weight("normal_move");
    EXPECT_GT(atEnd, 0.7f);
    EXPECT_LT(atEnd, 0.9f);
    Step(tail, 0.5f);
    // NONE starts from the weight it finds and takes a full second of its own: from 0.8, half a
    // second leaves about 0.4. A jump back to full weight would give about 0.5.
    EXPECT_NEAR(Weight("normal_move"), atEnd * 0.5f, 0.02f);
    Step(tail, 0.51f);
    EXPECT_EQ(Weight("normal_move"), 0.0f);
    EXPECT_EQ(StateOf("normal_move"), SceneGraph::Animation::kStopped);
}

TEST_F(TailTest, AfterAWholeBodyAnimationATurtlesTailBeatsAndAnotherFishsKeepsStill)
{
    for (const char* kind : {"turtle", "clownfish"}) {
        SCOPED_TRACE(kind);
        // A new model for each kind, made before the tail that plays on it, so that no track
        // carries weight or state over from the turtle's round.
        model = MakeModel();
        Tail tail(kind, model);
        Step(tail, 0.6f);
        tail.Suspend(0.3f);
        // The suspension fades over 0.3 s, so after 0.5 s nothing of the beat is left, and what
        // plays later was started after Resume.
        Step(tail, 0.5f);
        EXPECT_EQ(Weight("normal_move"), 0.0f);
        tail.Resume();
        EXPECT_FALSE(tail.IsSuspended());
        Step(tail, 0.3f);
        const bool turtle = std::string(kind) == "turtle";
        EXPECT_EQ(tail.GetCurrentState(), turtle ? Tail::NORMAL_MOVE : Tail::NONE);
        EXPECT_EQ(StateOf("normal_move"),
                  turtle ? SceneGraph::Animation::kPlaying : SceneGraph::Animation::kStopped);
        EXPECT_EQ(Weight("normal_move") > 0.0f, turtle);
    }
}

TEST_F(TailTest, SetNormalMoveSpeedChangesTheBeatTrackDirectly)
{
    Tail tail("clownfish", model);
    Step(tail, 0.1f);
    tail.SetNormalMoveSpeed(0.3f);
    // Read with no Update in between: the new speed reaches the playing track at once, without
    // waiting for a new state.
    EXPECT_FLOAT_EQ(Track("normal_move").GetSpeed(), 0.3f);
}

}  // namespace
