// Whole-body animations on a fake model: the parts fade out while the
// whole-body track blends in, the track's end brings the parts back, four
// states switch in at once, and names outside the table or the kind.
#include "FishAnimationFixture.h"

#include "fish/Eyes.h"
#include "fish/Face.h"
#include "fish/Fins.h"
#include "fish/GlobalAnimations.h"
#include "fish/Tail.h"

#include <memory>

namespace {

// Plays whole-body tracks over a face, fins, tail and eyes that share one model, and follows the
// track weights through each fade. The eighteen names serve both as the tracks listed for the
// fixture's first kind and as the states that the tests ask for. GlobalAnimations holds the same
// four parts as the fixture, so a test can start a part directly, call SetState and then read the
// effect on the part. Time passes only through Frames or RunUntil, which must update the parts as
// well as the whole-body object, or the fades would stand still.
const char* const kWholeBody[] = {"sneeze",       "laugh",        "sleep",      "big_scare",        "rotate_on_back",
                                  "rotate",       "head_up",      "blow",       "vert_rotate",      "horiz_rotate",
                                  "move_on_back", "rotate_to_normal", "scratch_head", "greet", "wink",
                                  "chasing_tail", "flip",         "snorts"};

class GlobalAnimationsTest : public FishAnimationTest {
protected:
    GlobalAnimationsTest()
    {
        FishDescription kind;
        kind.animationId = "clownfish";
        // The value names the track, not the key: "on_flip" holds "flip", and "flip" is what
        // SetState is given.
        for (const char* name : kWholeBody)
            kind.specificAnimations[std::string("on_") + name] = name;
        // The order of the two kinds matters, because GlobalAnimations finds its kind by index: 0
        // is this one, 1 the empty one.
        GameInfoTestAccess::Fishes().push_back(kind);
        GameInfoTestAccess::Fishes().push_back(FishDescription());  // lists none
        global = std::make_unique<GlobalAnimations>(model, face, fins, tail, eyes, 0);
    }

    // Advances the four parts and then the whole-body object by the same dt in every step.
    void Frames(float seconds)
    {
        Run(seconds, [this](float dt) {
            face->Update(dt);
            fins->Update(dt);
            tail->Update(dt);
            eyes->Update(math::Vector3(0.0f, 0.0f, 1.0f), math::Vector3(), dt);
            global->Update(dt);
        });
    }

    // Every part under way: a held smile, the fins along the body, the tail
    // beating, the eyes turned aside.
    void PartsBusy()
    {
        face->Set_STATE_SMILE(2.0f, 10.0f, 0.0f, -1.0f);
        eyes->Set_STATE_EYES_TURNING(0.0f, math::Vector3(1.0f, 0.0f, 0.0f), 0.05f, -1.0f);
        Frames(1.0f);
        // The fades in the tests are measured from full weight, so each part has to be near 1
        // before they begin.
        ASSERT_NEAR(Weight("smile"), 1.0f, 0.02f);
        ASSERT_NEAR(Weight("plavnik_crowded"), 1.0f, 0.05f);
        ASSERT_NEAR(Weight("normal_move"), 1.0f, 0.05f);
        ASSERT_NEAR(Weight("eyes_left"), 1.0f, 0.01f);
    }

    bool PartsSuspended() const
    {
        return face->IsSuspended() && fins->IsSuspended() && tail->IsSuspended() && eyes->IsSuspended();
    }

    std::shared_ptr<Face> face = std::make_shared<Face>(model);
    std::shared_ptr<Fins> fins = std::make_shared<Fins>("clownfish", model);
    std::shared_ptr<Tail> tail = std::make_shared<Tail>("clownfish", model);
    std::shared_ptr<Eyes> eyes = std::make_shared<Eyes>(model, math::Vector3(0.0f, 0.0f, 1.0f), "clownfish");
    // Made in the constructor's body, when the four parts above already exist, and destroyed
    // before the fixture lets go of them.
    std::unique_ptr<GlobalAnimations> global;
};

TEST_F(GlobalAnimationsTest, AFlipSuspendsThePartsPlaysToItsEndAndBringsThemBack)
{
    EXPECT_EQ(global->GetTrackCount(), 18u);
    PartsBusy();
    // The first time is the blend in, during which the parts fade out; the second is the blend out
    // after the track's end.
    global->SetState("flip", 0.5f, 0.3f);
    EXPECT_TRUE(PartsSuspended());
    EXPECT_FALSE(global->Finished());
    // Half of the 0.5 s blend, so the flip has risen to 0.5 and the parts have fallen to 0.5.
    Frames(0.25f);
    EXPECT_NEAR(Weight("flip"), 0.5f, 0.02f);
    // (The tail's fade may be prolonged: a beat that ends meanwhile hands
    // it on to NONE.)
    for (const char* part : {"smile", "plavnik_crowded"})
        EXPECT_NEAR(Weight(part), 0.5f, 0.05f) << part;
    // 0.51 s in all, just past the blend, where the weights must be exactly 1 and 0.
    Frames(0.26f);
    EXPECT_EQ(Weight("flip"), 1.0f);
    for (const char* part : {"smile", "plavnik_crowded", "eyes_left", "eyes_right"}) {
        EXPECT_EQ(Weight(part), 0.0f) << part;
    }
    EXPECT_EQ(StateOf("smile"), SceneGraph::Animation::kStopped);

    // "flip" lasts 1 s from its start.
    const float rest = RunUntil([&] { return global->Finished(); }, [&](float dt) {
        face->Update(dt);
        fins->Update(dt);
        tail->Update(dt);
        eyes->Update(math::Vector3(0.0f, 0.0f, 1.0f), math::Vector3(), dt);
        global->Update(dt);
    });
    // 0.25 + 0.26 s had passed before the wait, so the blend in counts as part of the track's one
    // second.
    EXPECT_NEAR(0.51f + rest, 1.0f, 0.03f);
    // Paused and not yet stopped, because the pose is still needed while its weight fades out.
    EXPECT_EQ(StateOf("flip"), SceneGraph::Animation::kPaused) << "on its last pose";
    // Written out with "or", since PartsSuspended() would already be false with a single part
    // back.
    EXPECT_FALSE(face->IsSuspended() || fins->IsSuspended() || tail->IsSuspended() || eyes->IsSuspended());
    // The parts come back in resting states, not in what they were doing before the flip: the held
    // smile is gone.
    EXPECT_TRUE(face->IsNormal());
    EXPECT_EQ(fins->GetCurrentState(), Fins::PARALLEL_TO_THE_BODY);
    EXPECT_EQ(tail->GetCurrentState(), Tail::NONE);

    // Half of the 0.3 s blend out; the next 0.16 s take it past the end.
    Frames(0.15f);
    EXPECT_NEAR(Weight("flip"), 0.5f, 0.05f);
    Frames(0.16f);
    EXPECT_EQ(Weight("flip"), 0.0f);
    EXPECT_EQ(StateOf("flip"), SceneGraph::Animation::kStopped);
    EXPECT_GT(Weight("plavnik_crowded"), 0.0f) << "the fins are back";
    Frames(1.0f);
    EXPECT_EQ(Weight("normal_move"), 0.0f) << "the tail keeps still";
}

TEST_F(GlobalAnimationsTest, FourStatesTakeFullWeightAtOnceWhileThePartsStillFade)
{
    for (const char* name : kWholeBody) {
        SCOPED_TRACE(name);
        const std::string state = name;
        // After 0.01 s of a 0.5 s blend the other tracks stand near 0.02, so a weight of exactly 1
        // tells these four apart.
        const bool instant =
            state == "big_scare" || state == "rotate_on_back" || state == "vert_rotate" || state == "horiz_rotate";
        // Leaves the previous name's state without a fade, so that the parts are free to take up a
        // new smile.
        global->Set_STATE_DEFAULT(0.0f);
        Frames(0.05f);
        face->Set_STATE_SMILE(2.0f, 10.0f, 0.0f, -1.0f);
        Frames(0.7f);
        global->SetState(name, 0.5f, 1.0f);
        Frames(0.01f);
        EXPECT_EQ(Weight(name) == 1.0f, instant);
        // 0.25 s since SetState, so the smile is halfway out for the instant states too.
        Frames(0.24f);
        EXPECT_NEAR(Weight("smile"), 0.5f, 0.03f);
    }
}

TEST_F(GlobalAnimationsTest, TheSameNameAgainReSuspendsThePartsWithoutRestartingTheTrack)
{
    PartsBusy();
    global->SetState("laugh", 0.5f, 0.3f);  // 2 s long
    Frames(0.25f);
    ASSERT_NEAR(Weight("smile"), 0.5f, 0.03f);
    // The smile stands at 0.5 here and gets a new 0.5 s fade, which leaves 0.25 after half of it;
    // the first fade alone would have reached 0 by then.
    global->SetState("laugh", 0.5f, 0.3f);
    Frames(0.25f);
    EXPECT_NEAR(Weight("smile"), 0.25f, 0.03f) << "the fade restarted from the present weight";
    // Both stretches of 0.25 s count; a restarted track would stand at 0.25.
    EXPECT_NEAR(TimeOf("laugh"), 0.5f, 0.02f);
    EXPECT_NEAR(Weight("laugh"), 1.0f, 0.03f);
}

TEST_F(GlobalAnimationsTest, DefaultInTheDefaultStateResumesNothingAndFadesOutALeftoverTrack)
{
    face->Set_STATE_SMILE(2.0f, 10.0f, 0.0f, -1.0f);
    Frames(0.1f);
    // Set on the track directly, without SetState, so the whole-body object is still in its
    // default state.
    Track("sneeze").SetWeight(0.7f);
    Track("sneeze").Play();
    global->Set_STATE_DEFAULT(1.0f);
    // A resume would have put the face back to normal, as it does after the flip.
    EXPECT_EQ(face->GetCurrentState(), Face::SMILE);
    Frames(0.5f);
    // Half of the 1 s fade from 0.7.
    EXPECT_NEAR(Weight("sneeze"), 0.35f, 0.02f);
    Frames(0.51f);
    EXPECT_EQ(Weight("sneeze"), 0.0f);
    EXPECT_EQ(StateOf("sneeze"), SceneGraph::Animation::kStopped);
}

TEST_F(GlobalAnimationsTest, AnUnknownNameIsLoggedAndStillSuspendsTheParts)
{
    global->SetState("dance", 0.2f, 0.2f);
    EXPECT_NE(Log().find("unknown whole-body animation \"dance\""), std::string::npos);
    // With no track to wait for it counts as finished at once, yet the parts stay suspended until
    // the default state is asked for.
    EXPECT_TRUE(global->Finished());
    Frames(1.0f);
    EXPECT_TRUE(PartsSuspended());
    global->Set_STATE_DEFAULT(0.5f);
    EXPECT_FALSE(PartsSuspended());
}

TEST_F(GlobalAnimationsTest, AKindThatListsNoWholeBodyAnimationOwnsNoTrack)
{
    GlobalAnimations plain(model, face, fins, tail, eyes, 1);
    EXPECT_EQ(plain.GetTrackCount(), 0u);
    // Only kinds 0 and 1 exist here, so 7 is out of range: it is logged and leaves an object
    // without tracks.
    GlobalAnimations unknownKind(model, face, fins, tail, eyes, 7);
    EXPECT_EQ(unknownKind.GetTrackCount(), 0u);
    EXPECT_NE(Log().find("no fish kind 7"), std::string::npos);
}

}  // namespace
