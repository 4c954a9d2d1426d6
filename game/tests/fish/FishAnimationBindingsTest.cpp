// The script classes "Tail", "Fins", "Eyes", "Face" and "GlobalAnimations":
// scripts reach the fish's controllers through them and get their answers.
#include "../state/GameScriptFixture.h"

#include "core/math/MathBindings.h"
#include "core/script/LuaBinding.h"
#include "fish/Eyes.h"
#include "fish/Face.h"
#include "fish/Fins.h"
#include "fish/FishAnimationBindings.h"
#include "fish/GlobalAnimations.h"
#include "fish/Tail.h"
#include "fixtures/FakeFishModel.h"

#include <memory>

namespace {

// Puts all five controllers over one fake model and hands them to Lua as globals, so a test can
// drive them by script and then check the same objects from C++. The shared pointers are members
// because the scripts get plain pointers: the controllers have to stay alive for as long as a test
// runs scripts.
class FishAnimationScript : public GameScriptTest {
protected:
    void SetUp() override
    {
        GameScriptTest::SetUp();
        FishDescription kind;
        kind.specificAnimations["onFishClick"] = "flip";
        // This entry is the fish kind 0 that GlobalAnimations is given below. Its description
        // lists "flip", the whole-body animation the scripts start.
        GameInfoTestAccess::Fishes().push_back(kind);
        model = MakeFakeFishModel(dir.Path(), EveryFishTrack());
        face = std::make_shared<Face>(model);
        fins = std::make_shared<Fins>("clownfish", model);
        tail = std::make_shared<Tail>("clownfish", model);
        eyes = std::make_shared<Eyes>(model, math::Vector3(0.0f, 0.0f, 1.0f), "clownfish");
        // Built last because it takes the other four controllers, which it suspends while a
        // whole-body animation plays.
        global = std::make_shared<GlobalAnimations>(model, face, fins, tail, eyes, 0);
        Script::Module module(L);
        // The eye functions take and return vectors, so scripts need Vector3 as well as the
        // controller classes.
        Core::RegisterMathBindings(module);
        RegisterFishAnimationBindings(module);
        module.Global("face", face.get())
            .Global("fins", fins.get())
            .Global("tail", tail.get())
            .Global("eyes", eyes.get())
            .Global("global", global.get());
    }

    std::shared_ptr<Render::ModelAnimation> model;
    std::shared_ptr<Face> face;
    std::shared_ptr<Fins> fins;
    std::shared_ptr<Tail> tail;
    std::shared_ptr<Eyes> eyes;
    std::shared_ptr<GlobalAnimations> global;
};

TEST_F(FishAnimationScript, ScriptsSetTheStatesOfEveryController)
{
    // Run answers with the script's error text, so the comparison with an empty string means that
    // every call in the block was accepted.
    ASSERT_EQ(Run("fins:Set_STATE_WAIT_POSE(true, 1, 0)\n"
                  "tail:Set_STATE_WAIT_POSE(false, 2, 0.5)\n"
                  "face:Set_STATE_SAD(1, 1, 0, -1)\n"
                  "face:Add_STATE_BLINK(1, 0)\n"
                  "eyes:Set_STATE_EYES_TURNING(0, Vector3(1, 0, 0), 0.2, -1)\n"
                  "eyes:AddNextTurningDirectionToQueue(Vector3(0, 1, 1), 1)\n"
                  "turns = eyes:GetTurningDirectionsQueueSize()\n"
                  "before = global:Finished()\n"
                  "global:SetState('flip', 0.5, 0.3)\n"
                  "after = global:Finished()"),
              "");
    // The flip suspended the parts; the tail keeps its state number.
    EXPECT_TRUE(fins->IsSuspended());
    EXPECT_EQ(tail->GetCurrentState(), Tail::WAIT_POSE);
    EXPECT_TRUE(face->IsSuspended());
    // One direction comes from Set_STATE_EYES_TURNING and the second from
    // AddNextTurningDirectionToQueue.
    EXPECT_EQ(Number("turns"), 2);
    EXPECT_EQ(String("before"), "true");
    EXPECT_EQ(String("after"), "false");

    // The default state has to come first: it ends the flip and releases the suspended parts, so
    // the states set after it are the ones in force when they are read below.
    ASSERT_EQ(Run("global:Set_STATE_DEFAULT(0)\n"
                  "fins:Set_STATE_NORMAL_MOVE2(false, 1, 0)\n"
                  "fins:Set_STATE_PARALLEL_TO_THE_BODY(1)\n"
                  "fins:Set_STATE_NORMAL_MOVE(true, 1, 0)\n"
                  "tail:Set_STATE_NORMAL_MOVE(true, 1, 0)\n"
                  "eyes:Set_STATE_LOOKING_AT_THE_POINT(0, Vector3(0, 0, 5), 0.1, 2)\n"
                  "eyes:SetNextPointToLookAt(Vector3(0, 5, 0))\n"
                  "eyes:SetTurningDuration(0.5)\n"
                  "direction = eyes:GetEyesDirection()\n"
                  "dz = direction.z"),
              "");
    // Three fin states were set in a row, and the last call wins.
    EXPECT_EQ(fins->GetCurrentState(), Fins::NORMAL_MOVE);
    EXPECT_EQ(tail->GetCurrentState(), Tail::NORMAL_MOVE);
    EXPECT_EQ(eyes->GetState(), Eyes::LOOKING_AT_THE_POINT);
    // No update has run since SetUp, so the eyes still point along the (0, 0, 1) they were built
    // with, although new points to look at have been set.
    EXPECT_EQ(Number("dz"), 1.0);
    Run("direction = nil");
}

TEST_F(FishAnimationScript, TheFacesTwentyTwoOperationsQueueTheirMimics)
{
    // Seven mimics take four numbers and the other four take two, hence the two loops; 11 names,
    // each with Add and Set, make the 22 operations. The names are put together at run time, so
    // the face is passed explicitly as the first argument.
    ASSERT_EQ(Run("face:Set_STATE_NORMAL(0, 10)\n"
                  "local mimics = {'SMILE', 'BIG_SMILE', 'SURPRISE', 'SAD', 'ANGER', 'SCARE', 'EYES_CLOSED'}\n"
                  "for _, name in ipairs(mimics) do\n"
                  "  face['Add_STATE_' .. name](face, 1, 0, 0, -1)\n"
                  "  face['Set_STATE_' .. name](face, 1, 0, 0, -1)\n"
                  "end\n"
                  "for _, name in ipairs({'BLINK', 'TAKE_FOOD', 'CHEW_FOOD', 'NORMAL'}) do\n"
                  "  face['Add_STATE_' .. name](face, 1, 0)\n"
                  "  face['Set_STATE_' .. name](face, 1, 0)\n"
                  "end"),
              "");
    EXPECT_TRUE(face->IsNormal());
    // A Set call replaces what the Add calls had queued. The last one is Set_STATE_NORMAL, which
    // leaves a single entry.
    EXPECT_EQ(face->GetQueueSize(), 1u);
}

TEST_F(FishAnimationScript, WithTheSwitchOnTheEyesAnswerMinusOneAndTheAnimationsAreFinished)
{
    // The switch goes on after SetUp has built the controllers, so they must look at it when
    // called. SetState is then refused, and Finished answers true because nothing plays.
    gameInfo.setGlobalBool("fish:TurnOffAllAnimations", true);
    global->SetState("flip", 0.5f, 0.3f);
    ASSERT_EQ(Run("turns = eyes:GetTurningDirectionsQueueSize()\n"
                  "finished = global:Finished()"),
              "");
    EXPECT_EQ(Number("turns"), -1);
    EXPECT_EQ(String("finished"), "true");
}

TEST_F(FishAnimationScript, WrongArgumentsAreScriptErrors)
{
    // The calls fail in different ways, for example a string where a bool is due or a smile with
    // two of its four numbers. Each must come back as error text from Run instead of being carried
    // out with made-up values.
    for (const char* wrong : {"fins:Set_STATE_WAIT_POSE('fast', 1, 0)", "tail:Set_STATE_NORMAL_MOVE(true)",
                              "eyes:SetPointToLookAt(1, 2, 3)", "global:SetState(5)", "face:Set_STATE_SMILE(1, 2)"})
        EXPECT_NE(Run(wrong), "") << wrong;
}

}  // namespace
