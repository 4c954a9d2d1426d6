// The fish object: what construction makes (speed, facing, the first
// behaviour, the satiety bar's place and latch), the faults it survives (an
// unknown kind, a missing model or common file), its shadow, and what its
// destruction leaves in the scripts.
#include "FishObjectFixture.h"

#include "fixtures/HeldKey.h"
#include "fixtures/TextTestSupport.h"

#include "aquarium/Velocity.h"
#include "core/script/LuaRuntime.h"
#include "core/script/Objects.h"
#include "fish/FishPanelsManager.h"
#include "fish/FishPath.h"
#include "fish/FishScriptCalls.h"
#include "fish/SatietyProgressBar.h"
#include "resources/ModelAnimation.h"
#include "scene/graph/Animation.h"
#include "scene/graph/ModelNode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

using ::testing::HasSubstr;

::testing::AssertionResult Near(const math::Vector3& actual, const math::Vector3& expected)
{
    // One tolerance serves all the positions and directions here, and a failure prints both
    // vectors.
    if (actual.IsNearlyEqual(expected, 1e-3f))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

TEST_F(FishObjectTest, AnAppearingFishStartsFastFacingAwayWithItsBehaviourNotBegun)
{
    auto fish = Fish::Create(Info(true));
    ASSERT_TRUE(fish);
    // An appearing fish starts at 1200, twelve times the 100 of one that is simply there.
    EXPECT_FLOAT_EQ(fish->GetV()->Get(), 1200.0f);
    EXPECT_TRUE(Near(fish->GetPath()->FaceDirection(), math::Vector3(0.0f, 0.0f, -1.0f)));
    // The behaviour's record is already set, but its script Init function has not run, so the
    // counter is still 0.
    EXPECT_EQ(Number("idleInits"), 0.0);
    ASSERT_TRUE(fish->GetBehaviourRecord());
    EXPECT_EQ(fish->GetBehaviourRecord()->name, "BEHAVIOUR_IDLE_SWIMMING");
    EXPECT_EQ(fish->GetFeedingState(), 0);
    EXPECT_EQ(fish->GetGroupSpeedTimer(), 0.0f);
    EXPECT_EQ(fish->GetGroupSpeedPeriod(), 0.0f);
    EXPECT_EQ(fish->GetType(), "fish");
    EXPECT_EQ(fish->GetName(), "fish") << "the name slot answers the type";
    EXPECT_EQ(fish->GetId(), "fish0");
}

TEST_F(FishObjectTest, AnotherFishBeginsIdleSwimmingOnceWithItselfAsTheScriptsFish)
{
    auto fish = Fish::Create(Info(false));
    ASSERT_TRUE(fish);
    EXPECT_FLOAT_EQ(fish->GetV()->Get(), 100.0f);
    // Exactly one call shows that construction itself begins the behaviour, and does not do so
    // twice.
    EXPECT_EQ(Number("idleInits"), 1.0);
    // The script's Init copied the global "fish" at the moment of the call. Comparing pointers
    // proves that the global was already this very fish by then.
    lua_getglobal(L, "initFish");
    EXPECT_EQ(Script::ToObject<Fish>(L, -1), fish.get());
    // The value pushed by lua_getglobal is taken off again, so the Lua stack is left as it was
    // found.
    lua_pop(L, 1);
}

TEST_F(FishObjectTest, TheSatietyBarSitsByTheCommonShiftOrTheSeahorsesOwn)
{
    auto fish = Fish::Create(Info());
    ASSERT_TRUE(fish);
    const float scale = fish->GetPath()->GetScale();
    // The shift from the common file is scaled with the fish and divided by 5: at a scale of 1,
    // (10, 50, 5) becomes (2, 10, 1).
    EXPECT_TRUE(Near(fish->GetSatietyBar()->GetOffset(), math::Vector3(10.0f, 50.0f, 5.0f) * scale / 5.0f));
    EXPECT_EQ(fish->GetSatietyBar()->GetCaption(), "Bubbles");
    EXPECT_FLOAT_EQ(fish->GetSatietyBar()->GetScale(), 0.3f);
    // The satiety bar is the only panel a new fish has, and the manager shares the same object
    // with the fish.
    ASSERT_EQ(fish->GetFishPanelsManager()->GetPanels().size(), 1u);
    EXPECT_EQ(fish->GetFishPanelsManager()->GetPanels().front(), fish->GetSatietyBar());

    FishCreateInfo seahorse = Info();
    // The seahorse is known by its animation id. Its offset is fixed, so neither the common file's
    // shift nor the scale enters into it.
    seahorse.animationId = "seahorse";
    auto other = Fish::Create(seahorse);
    ASSERT_TRUE(other);
    EXPECT_TRUE(Near(other->GetSatietyBar()->GetOffset(), math::Vector3(0.0f, 70.0f, 1.0f)));
}

TEST_F(FishObjectTest, SeventyPerCentOfTheMostSatietyLatchesTheFullFlag)
{
    // The kind's greatest satiety is 10, so the limit is 7. It counts as full at exactly 7, and
    // 6.99 falls just short.
    const struct {
        float satiety;
        bool full;
    } cases[] = {{7.0f, true}, {6.99f, false}, {10.0f, true}, {0.0f, false}};
    for (const auto& c : cases) {
        auto fish = Fish::Create(Info(false, c.satiety));
        ASSERT_TRUE(fish);
        EXPECT_EQ(fish->IsSatietyFull(), c.full) << c.satiety;
    }
}

TEST_F(FishObjectTest, FaultsAreLoggedAndSurvived)
{
    FishCreateInfo unknown = Info();
    // The list holds no kind at index 5, so Create logs the number and returns null instead of a
    // fish.
    unknown.kindIndex = 5;
    EXPECT_EQ(Fish::Create(unknown), nullptr);
    EXPECT_THAT(Logged(), HasSubstr("there is no fish kind 5"));

    FishCreateInfo modelless = Info();
    modelless.animationId = "noSuchModel";
    auto fish = Fish::Create(modelless);
    ASSERT_TRUE(fish);
    EXPECT_THAT(Logged(), HasSubstr("no model \"noSuchModel\""));
    // A fish without a model is still made, so updating, drawing and picking must each cope with
    // there being none.
    fish->Update(0.1f);
    fish->Draw();
    fish->DrawForPicking(IPoint(0, 0));

    // The fish above was made with the file present. The zero offset now shows that the file is
    // read anew for this one and that a missing file only costs the shift.
    std::remove("CommonForFish.xml");
    auto plain = Fish::Create(Info());
    ASSERT_TRUE(plain);
    EXPECT_THAT(Logged(), HasSubstr("CommonForFish.xml"));
    EXPECT_TRUE(Near(plain->GetSatietyBar()->GetOffset(), math::Vector3()));
}

TEST_F(FishObjectTest, OnlyAFishWhoseBoxTheRayThroughTheMouseMeetsIsDrawnForPicking)
{
    auto fish = Fish::Create(Info());
    ASSERT_TRUE(fish && fish->GetModel() && fish->GetModel()->GetModel());
    // The recording device projects by the identity: a model placed at
    // (0.5, 0.25) with a box 0.1 wide each way covers the screen's pixels
    // (717..819, 442..518).
    SceneGraph::ModelNode& model = *fish->GetModel()->GetModel();
    // With the identity projection, x = 0.5 lands on (0.5 + 1) / 2 * 1024 = 768 and y = 0.25 on
    // (0.25 + 1) / 2 * 768 = 480. The screen's y therefore grows upwards here.
    model.SetLocalTransform(math::Matrix4::Translation(0.5f, 0.25f, 0.5f));
    model.Update(0.0f);
    // The corners are relative to the model. Its 0.1 to each side makes x run from 0.4 to 0.6,
    // which is pixels 717 to 819.
    model.GetBoundingBox().Extend(math::Vector3(-0.1f, -0.1f, -0.1f));
    model.GetBoundingBox().Extend(math::Vector3(0.1f, 0.1f, 0.1f));
    auto drawn = [&](const IPoint& mouse) {
        // The calls recorded so far are dropped, so the answer holds only what this one picking
        // draw did.
        device.device.calls.clear();
        fish->DrawForPicking(mouse);
        return device.Calls({"SetTexturing", "PushMatrix", "SetCurrentColor"});
    };
    EXPECT_FALSE(drawn(IPoint(768, 480)).empty()) << "over the box";
    EXPECT_FALSE(drawn(IPoint(815, 445)).empty()) << "over the box's corner";
    EXPECT_THAT(drawn(IPoint(830, 480)), ::testing::IsEmpty()) << "beside the box";
    EXPECT_THAT(drawn(IPoint(768, 300)), ::testing::IsEmpty()) << "below the box";
    // The mouse position below is the one that hit at first, so only the missing box can make the
    // difference.
    model.GetBoundingBox().Reset();
    EXPECT_THAT(drawn(IPoint(768, 480)), ::testing::IsEmpty()) << "a model without a box covers no pixel";
}

TEST_F(FishObjectTest, AGoneFishLeavesNoScriptGlobalOrSaleNamingIt)
{
    // The order matters: the script's global "fish" names the fish made last, which must be the
    // one that is destroyed.
    auto kept = Fish::Create(Info());
    auto fish = Fish::Create(Info());
    ASSERT_TRUE(fish && kept);
    // This is a plain pointer that does not keep the fish alive, so it would dangle if destruction
    // did not clear it.
    fishForSell = fish.get();
    Run("fish_for_sell = fish\ntutorialFish = fish");
    // This global names the other fish, which shows that only globals holding the destroyed one
    // are cleared.
    Script::PushObject(L, kept.get());
    lua_setglobal(L, "keptFish");
    fish.reset();
    EXPECT_EQ(fishForSell, nullptr);
    for (const char* name : {"fish", "tutorialFish", "fish_for_sell"})
        EXPECT_EQ(TypeOf(name), "nil") << name;
    EXPECT_EQ(TypeOf("keptFish"), "userdata") << "another fish stays";
}

TEST_F(FishObjectTest, TheShadowFadesOutAsTheFishRises)
{
    auto fish = Fish::Create(Info());
    ASSERT_TRUE(fish);
    // The opacity is 0.5 * (1 - height / 300), held between 0 and 0.5: at 150 it is 0.25, from 300
    // up it is 0, and below the floor it stays 0.5.
    const struct {
        float height, alpha;
    } cases[] = {{0.0f, 0.5f}, {150.0f, 0.25f}, {300.0f, 0.0f}, {500.0f, 0.0f}, {-20.0f, 0.5f}};
    for (const auto& c : cases) {
        // The path's position carries its wander offset.
        const float wander = fish->GetPath()->GetWanderOffset().y;
        // The wander offset is taken off first, as the path adds it back and the fish would
        // otherwise not be at the height of the case.
        fish->GetPath()->SetPos(math::Vector3(100.0f, c.height - wander, 0.0f));
        ASSERT_NEAR(fish->GetPath()->Pos().y, c.height, 1e-3f);
        EXPECT_NEAR(fish->ShadowAlpha(), c.alpha, 0.01f) << "at " << c.height;
    }
}

// In developer mode a held "X" shows the fish's five attachment points, each
// an untextured square, and prints the path's five shifts beside the tank.
TEST_F(FishObjectTest, HoldingXInDeveloperModeShowsTheAttachmentPointsAndTheShifts)
{
    // The shifts are printed as text, so their font has to be registered before the overlay is
    // drawn.
    TextTest::RegisterMonoFont("Floraless12_green");
    auto fish = Fish::Create(Info());
    // The key stays held for the whole test, so the pass with developer mode off shows that the
    // key alone draws nothing.
    const HeldKey x(SDL_SCANCODE_X, SDLK_x);
    for (const bool developer : {false, true}) {
        gameInfo.setGlobalBool("devMode", developer);
        device.device.calls.clear();
        fish->DrawOverlay();
        // Each square switches texturing off once, so counting these calls counts the squares.
        EXPECT_EQ(device.Calls({"SetTexturing(false)"}).size(), developer ? 5u : 0u) << developer;
        const std::size_t moves = device.Calls({"Translate"}).size();
        EXPECT_EQ(moves > 5u, developer) << "each square moves to its point, and the shifts' lines are printed";
    }
    // The flag lives in the global game info and not in the fish, so it is put back by hand.
    gameInfo.setGlobalBool("devMode", false);
}

TEST_F(FishObjectTest, WithFishAnimationsSwitchedOffEveryTrackWeighsNothing)
{
    gameInfo.setGlobalBool("fish:TurnOffAllAnimations", true);
    auto fish = Fish::Create(Info());
    // The flag is needed only while the fish is made. Putting it back before the ASSERT makes sure
    // that a failure, which leaves the test early, does not leave it on.
    gameInfo.setGlobalBool("fish:TurnOffAllAnimations", false);
    ASSERT_TRUE(fish && fish->GetModel() && fish->GetModel()->GetModel());
    const auto& tracks = fish->GetModel()->GetModel()->GetAnimations();
    // With no tracks the loop below would check nothing and still pass.
    ASSERT_FALSE(tracks.empty());
    for (const auto& [name, track] : tracks)
        EXPECT_EQ(track->GetWeight(), 0.0f) << name;
}

// A predicate that raises an error answers false, logged, and leaves the
// script lock free for another thread; one that runs answers its result.
TEST_F(FishObjectTest, ScriptPredicatesAnswerFalseOnErrorsAndFreeTheLock)
{
    Run("function Broken() error('no such thing') end\nfunction IsA(s) return s == 'a' end");
    EXPECT_FALSE(CallLuaPredicate("Broken"));
    EXPECT_THAT(Logged(), HasSubstr("LUA: Error in call Broken"));
    // The lock is tried from another thread, because a lock that its own thread may take twice
    // would not show that it was still held.
    auto other = std::async(std::launch::async, [] { Core::ScriptLock lock; });
    EXPECT_EQ(other.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the lock is free";
    EXPECT_TRUE(CallLuaPredicate("IsA", "a"));
    EXPECT_FALSE(CallLuaPredicate("IsA", "b"));
    // A function that does not exist is answered with false as well, so a script need not define
    // each predicate.
    EXPECT_FALSE(CallLuaPredicate("NoSuchPredicate"));
}

}  // namespace
