// What the face, fins, tail and whole-body controllers share: blending from
// the weights the tracks have, the suspension's fade, the switch that turns
// every fish animation off, states whose track the model lacks, and end
// handlers that never outlive their controller.
#include "FishAnimationFixture.h"

#include "fish/Eyes.h"
#include "fish/Face.h"
#include "fish/Fins.h"
#include "fish/GlobalAnimations.h"
#include "fish/Tail.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

namespace {

// Adds a fish kind to the fixture on request. The tests build the controllers themselves because
// the order matters: the kind, the switch or a reduced model has to be in place before the
// constructors run.
class FishAnimationControllerTest : public FishAnimationTest {
protected:
    // A fish kind whose description lists every whole-body track.
    static void AddKindWithWholeBodyTracks()
    {
        FishDescription kind;
        kind.animationId = "clownfish";
        for (const char* name : {"sneeze", "laugh", "sleep", "big_scare", "rotate_on_back", "rotate", "head_up", "blow",
                                 "vert_rotate", "horiz_rotate", "move_on_back", "rotate_to_normal", "scratch_head",
                                 "greet", "wink", "chasing_tail", "flip", "snorts"})
            kind.specificAnimations[std::string("on_") + name] = name;
        // The tests pass 0 to GlobalAnimations, which is this entry's place in the list of kinds.
        GameInfoTestAccess::Fishes().push_back(kind);
    }
};

// The tracks each controller owns, including those that are not playing when the suspension
// starts, so that a track left sounding by an earlier state would be noticed too.
const char* const kFaceTracks[] = {"smile", "big_smile", "surprise", "sad",   "anger",
                                   "scare", "blink",     "take_food", "chew_food", "deform_body"};
const char* const kFinTracks[] = {"plavnik_crowded", "plavnik_normal_move", "plavnik_normal_move2",
                                  "plavnik_wait_pose"};
const char* const kTailTracks[] = {"normal_move", "wait_pose"};

TEST_F(FishAnimationControllerTest, SuspendingWithNoFadeSilencesEveryTrackAtTheNextUpdate)
{
    Face face(model);
    Fins fins("clownfish", model);
    Tail tail("clownfish", model);
    face.Set_STATE_SMILE(1.0f, 5.0f, 0.0f, -1.0f);
    const auto all = [&](float dt) {
        face.Update(dt);
        fins.Update(dt);
        tail.Update(dt);
    };
    // All three controllers must have brought a track above zero first, or the zero weights
    // checked after the suspension would prove nothing.
    Run(0.6f, all);
    ASSERT_GT(Weight("smile"), 0.0f);
    ASSERT_GT(Weight("plavnik_crowded"), 0.0f);
    ASSERT_GT(Weight("normal_move"), 0.0f);
    face.Suspend(0.0f);
    fins.Suspend(0.0f);
    tail.Suspend(0.0f);
    // A step of no time at all is enough: a fade of zero length is complete at the first update
    // after Suspend.
    all(0.0f);
    std::vector<const char*> owned(std::begin(kFaceTracks), std::end(kFaceTracks));
    owned.insert(owned.end(), std::begin(kFinTracks), std::end(kFinTracks));
    owned.insert(owned.end(), std::begin(kTailTracks), std::end(kTailTracks));
    for (const char* track : owned) {
        EXPECT_EQ(Weight(track), 0.0f) << track;
        EXPECT_EQ(StateOf(track), SceneGraph::Animation::kStopped) << track;
    }
}

TEST_F(FishAnimationControllerTest, ATrackFadesFromTheWeightTheStateBeforeLeftIt)
{
    Tail tail("clownfish", model);
    const auto update = [&](float dt) { tail.Update(dt); };
    Run(1.0f, update);
    // The stroke has reached full weight by now and fades over 1 s, so 0.6 s later 1 - 0.6 = 0.4
    // of it is left.
    tail.Set_STATE_NONE(1.0f);
    Run(0.6f, update);
    ASSERT_NEAR(Weight("normal_move"), 0.4f, 0.02f);
    tail.Set_STATE_WAIT_POSE(true, 1.0f, 0.0f);  // 0.9 s
    // Half of the 0.9 s fade has passed, so the stroke drops from 0.4 to 0.2. A fade that started
    // from full weight would stand at 0.5 here.
    Run(0.45f, update);
    EXPECT_NEAR(Weight("normal_move"), 0.2f, 0.02f) << "from 0.4, not from 1";

    // A suspension fades from the present weights too.
    tail.Suspend(1.0f);
    // Read before the next frame, this is the weight the suspension starts from. After 0.3 s of
    // its 1 s fade, 70 percent of it must remain.
    const float waitPose = Weight("wait_pose");
    Run(0.3f, update);
    EXPECT_NEAR(Weight("wait_pose"), waitPose * 0.7f, 0.02f);
}

TEST_F(FishAnimationControllerTest, ResumingWhatIsNotSuspendedChangesNothing)
{
    Face face(model);
    Fins fins("clownfish", model);
    Tail tail("clownfish", model);
    // The states set here are not the ones the controllers start in, so a Resume that restored or
    // reset something would show up as a changed state.
    face.Set_STATE_SMILE(1.0f, 1.0f, 0.0f, -1.0f);
    fins.Set_STATE_WAIT_POSE(true, 1.0f, 0.0f);
    tail.Set_STATE_WAIT_POSE(true, 1.0f, 0.0f);
    face.Resume();
    fins.Resume();
    tail.Resume();
    EXPECT_EQ(face.GetCurrentState(), Face::SMILE);
    EXPECT_EQ(fins.GetCurrentState(), Fins::WAIT_POSE);
    EXPECT_EQ(tail.GetCurrentState(), Tail::WAIT_POSE);
}

TEST_F(FishAnimationControllerTest, WithTheSwitchOnNothingIsClaimedQueuedOrPlayedAndEveryQueryAnswersTrue)
{
    AddKindWithWholeBodyTracks();
    // Switched off before the controllers exist, so that their constructors take no track from the
    // model and queue no starting state.
    SwitchAnimationsOff(true);
    auto face = std::make_shared<Face>(model);
    auto fins = std::make_shared<Fins>("clownfish", model);
    auto tail = std::make_shared<Tail>("clownfish", model);
    auto eyes = std::make_shared<Eyes>(model, math::Vector3(0.0f, 0.0f, 1.0f), "clownfish");
    GlobalAnimations global(model, face, fins, tail, eyes, 0);
    for (std::size_t count : {face->GetTrackCount(), fins->GetTrackCount(), tail->GetTrackCount(),
                              global.GetTrackCount(), face->GetQueueSize(), fins->GetStatesQueueSize(),
                              tail->GetStatesQueueSize(), eyes->GetQueueSize()})
        EXPECT_EQ(count, 0u);
    // One request to each controller, all of them valid: the kind added above knows "flip", so it
    // is the switch alone that turns them down.
    face->Set_STATE_SMILE(1.0f, 1.0f, 0.0f, -1.0f);
    fins->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
    tail->Set_STATE_WAIT_POSE(true, 1.0f, 0.0f);
    global.SetState("flip", 0.5f, 0.5f);
    eyes->Set_STATE_EYES_TURNING(0.0f, math::Vector3(1.0f, 0.0f, 0.0f), 0.1f, -1.0f);
    Run(0.5f, [&](float dt) {
        face->Update(dt);
        fins->Update(dt);
        tail->Update(dt);
        eyes->Update(math::Vector3(0.0f, 0.0f, 1.0f), math::Vector3(), dt);
        global.Update(dt);
    });
    EXPECT_TRUE(face->IsNormal());
    // Normal and sad at once is impossible for a real state; both answers come from the switch and
    // not from the queue.
    EXPECT_TRUE(face->IsSad());
    EXPECT_TRUE(face->AreEyesOpen());
    EXPECT_TRUE(face->IsMimicEnded());
    EXPECT_TRUE(global.Finished());
    EXPECT_EQ(fins->GetStatesQueueSize(), 0u);
    // This query answers -1 with the switch on, while GetQueueSize gives 0 for the same eyes.
    EXPECT_EQ(eyes->GetTurningDirectionsQueueSize(), -1);
    for (const char* track : {"smile", "plavnik_normal_move", "wait_pose", "flip", "eyes_left"}) {
        EXPECT_EQ(StateOf(track), SceneGraph::Animation::kStopped) << track;
        // A claimed track would have had its weight set by its controller. A weight of 1 is what
        // the model gives a track nobody touched.
        EXPECT_EQ(Weight(track), 1.0f) << track << " keeps the model's own weight";
    }
}

TEST_F(FishAnimationControllerTest, TheSwitchIsReadAtEveryCall)
{
    Face face(model);
    Fins fins("clownfish", model);
    face.Set_STATE_SMILE(1.0f, 5.0f, 0.0f, -1.0f);
    const auto update = [&](float dt) {
        face.Update(dt);
        fins.Update(dt);
    };
    // Stops while the fins are still fading in, so that the weight has room to rise again at the
    // end of the test.
    Run(0.3f, update);
    SwitchAnimationsOff(true);
    const float smile = Weight("smile");
    const float crowded = Weight("plavnik_crowded");
    face.Set_STATE_SAD(1.0f, 1.0f, 0.0f, -1.0f);
    Run(0.3f, update);
    // True because of the switch and not because of the call above: the smile is found still in
    // place once the switch is off again.
    EXPECT_TRUE(face.IsSad());
    EXPECT_EQ(fins.GetStatesQueueSize(), 0u);
    EXPECT_EQ(Weight("plavnik_crowded"), crowded);
    SwitchAnimationsOff(false);
    EXPECT_EQ(face.GetCurrentState(), Face::SMILE) << "the refused call changed nothing";
    // The 0.3 s of frames run with the switch on left the smile's weight where it was; the
    // controllers did not advance at all.
    EXPECT_EQ(Weight("smile"), smile);
    Run(0.1f, update);
    // The fade goes on from the weight it was stopped at.
    EXPECT_GT(Weight("plavnik_crowded"), crowded);
}

TEST_F(FishAnimationControllerTest, AStateWhoseTrackTheModelLacksKeepsItsTiming)
{
    std::vector<FakeTrack> tracks = EveryFishTrack();
    // Takes away one track for each of the face, fins, tail and whole-body controllers. remove_if
    // moves the tracks to keep to the front, and erase cuts off the rest.
    tracks.erase(std::remove_if(tracks.begin(), tracks.end(),
                                [](const FakeTrack& t) {
                                    return t.name == "sad" || t.name == "plavnik_wait_pose" || t.name == "wait_pose" ||
                                           t.name == "flip";
                                }),
                 tracks.end());
    // The model is replaced before the controllers are built, since they receive it in their
    // constructors.
    model = MakeModel(tracks);
    AddKindWithWholeBodyTracks();
    auto face = std::make_shared<Face>(model);
    auto fins = std::make_shared<Fins>("clownfish", model);
    auto tail = std::make_shared<Tail>("clownfish", model);
    const auto parts = [&](float dt) {
        face->Update(dt);
        fins->Update(dt);
        tail->Update(dt);
    };
    Run(1.0f, parts);
    face->Set_STATE_SAD(1.0f, 0.5f, 0.0f, -1.0f);
    fins->Set_STATE_WAIT_POSE(false, 1.0f, 0.5f);
    tail->Set_STATE_WAIT_POSE(false, 1.0f, 0.5f);
    // With no track there is nothing to play in, so after 0.3 s each state is already in its 0.5 s
    // hold. The next 0.3 s make 0.6 s and carry it past the end.
    Run(0.3f, parts);
    EXPECT_TRUE(face->IsSad());
    EXPECT_EQ(fins->GetPhase(), Fins::HOLD);
    EXPECT_EQ(tail->GetPhase(), Tail::HOLD);
    EXPECT_EQ(Weight("plavnik_crowded"), 0.0f) << "the strokes before have faded out";
    EXPECT_EQ(Weight("normal_move"), 0.0f);
    Run(0.3f, parts);
    EXPECT_TRUE(face->IsNormal());
    // When the pose has run out, the fins return to lying along the body and the tail to no state,
    // just as they would after a pose with a track.
    EXPECT_EQ(fins->GetCurrentState(), Fins::PARALLEL_TO_THE_BODY);
    EXPECT_EQ(tail->GetCurrentState(), Tail::NONE);

    // The eyes are optional: a null pointer is accepted in their place.
    GlobalAnimations global(model, face, fins, tail, nullptr, 0);
    global.SetState("flip", 0.2f, 0.1f);
    EXPECT_NE(Log().find("fish kind 0 has no track \"flip\""), std::string::npos);
    const float seconds = RunUntil([&] { return global.Finished(); }, [&](float dt) {
        parts(dt);
        global.Update(dt);
    });
    // Without a track to give it a length, the flip lasts the 0.2 s passed first to SetState; the
    // tolerance is two frames. The parts must be released when it ends, or the fish would stay
    // frozen.
    EXPECT_NEAR(seconds, 0.2f, 0.02f);
    EXPECT_FALSE(face->IsSuspended());
}

TEST_F(FishAnimationControllerTest, ASpeedThatIsNotPositiveIsLoggedAndPlaysAtOne)
{
    Face face(model);
    Fins fins("clownfish", model);
    // At speed 0 the smile would never reach its hold, so the controller reports the value and
    // plays at 1 instead. The fins do the same with a negative speed.
    face.Set_STATE_SMILE(0.0f, 1.0f, 0.0f, -1.0f);
    fins.Set_STATE_WAIT_POSE(true, -2.0f, 0.0f);
    EXPECT_NE(Log().find("Face: playback speed 0"), std::string::npos);
    EXPECT_NE(Log().find("Fins: playback speed -2"), std::string::npos);
    // Just longer than the 1.2 s smile, so the hold is reached only if the track really ran at
    // speed 1.
    Run(1.25f, [&](float dt) {
        face.Update(dt);
        fins.Update(dt);
    });
    EXPECT_EQ(face.GetPhase(), Face::HOLD) << "the 1.2 s smile played in at speed 1";
    EXPECT_EQ(Track("plavnik_wait_pose").GetSpeed(), 1.0f);
}

TEST_F(FishAnimationControllerTest, AModelThatOutlivesItsControllersNeverCallsThem)
{
    AddKindWithWholeBodyTracks();
    {
        // The controllers live only in this block, while the model belongs to the fixture and
        // survives them. They are destroyed with their tracks still in use, which is when a
        // leftover end handler would point at a dead object.
        auto face = std::make_shared<Face>(model);
        auto fins = std::make_shared<Fins>("clownfish", model);
        auto tail = std::make_shared<Tail>("clownfish", model);
        GlobalAnimations global(model, face, fins, tail, nullptr, 0);
        global.SetState("flip", 0.0f, 0.0f);
        Run(0.5f, [&](float dt) {
            face->Update(dt);
            fins->Update(dt);
            tail->Update(dt);
            global.Update(dt);
        });
    }
    // Two seconds of frames for the model alone, in which tracks can still run to their ends and
    // raise their finished events.
    for (int frame = 0; frame < 200; ++frame)
        model->Update(kFrame);
    // Empty means that each controller took its own handler off the track when it was destroyed.
    for (const char* track : {"flip", "plavnik_crowded", "normal_move"})
        EXPECT_TRUE(Track(track).finished.Empty()) << track;
}

}  // namespace
