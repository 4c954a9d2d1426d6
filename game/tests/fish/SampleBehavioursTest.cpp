// The sample behaviour scripts (data/LoadBehaviours.lua) drive fish without a
// script error: a loner swims, turns, glances and reacts to taps on the
// glass, talks and thinks in balloons; school fish swim with their school; a
// fish that goes for food ends its meal; the tutorial's guide turtle swims in
// to talk for a step and out of view again.
#include "FishBehaviourFixture.h"

#include "aquarium/ThreeD.h"
#include "aquarium/Velocity.h"
#include "core/math/Random.h"
#include "core/script/LuaRuntime.h"
#include "fish/FishPanel.h"
#include "fish/FishPanelsManager.h"
#include "fish/FishPath.h"
#include "fish/GregariousGroup.h"
#include "state/GameInfo.h"
#include "state/StateBindings.h"
#include "widgets/WidgetsBindings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class SampleBehavioursTest : public FishObjectTest {
protected:
    void SetUp() override
    {
        FishObjectTest::SetUp();
        Script::Module module(L);
        RegisterStateBindings(module);
        RegisterWidgetsBindings(module);
        module.Global("gameInfo", &gameInfo);
        const char* source = std::getenv("QUILLAR_SOURCE_DIR");
        ASSERT_TRUE(Core::LuaDoFile(std::string(source ? source : ".") + "/data/LoadBehaviours.lua"));
        Core::SeedRand(11);
    }
};

TEST_F(SampleBehavioursTest, FishLiveUnderTheSampleScriptsWithoutAScriptError)
{
    LogCapture log;
    GameInfoTestAccess::Fishes().push_back(GameInfoTestAccess::Fishes()[0]);
    GameInfoTestAccess::Fishes()[1].gregarious = true;
    auto group = std::make_shared<GregariousGroup>(1);
    GregariousGroup::Items items;
    FishCreateInfo loner = Info();
    items.push_back(Fish::Create(loner));
    FishCreateInfo schooler = Info();
    schooler.kindIndex = 1;
    schooler.group = group;
    for (int i = 0; i < 4; ++i)
        items.push_back(Fish::Create(schooler));

    std::set<std::string> behaviours, lonersPastimes;
    const math::Vector3 start = items[0]->GetPosition();
    for (int step = 0; step < 900; ++step) {
        group->Update(0.1f, items);
        for (const auto& item : items) {
            Fish& fish = static_cast<Fish&>(*item);
            fish.Update(0.1f);
            behaviours.insert(fish.GetBehaviour());
        }
        lonersPastimes.insert(static_cast<Fish&>(*items[0]).GetBehaviour());
        if (step % 300 == 150)
            static_cast<Fish&>(*items[0]).SetBehaviour("BEHAVIOUR_GLASS_CLICK", VariableSet());
    }
    EXPECT_THAT(log.Text(), Not(HasSubstr("LUA: Error in call")));
    EXPECT_GT(items[0]->GetPosition().Distance(start), 50.0f) << "the loner swam";
    EXPECT_TRUE(behaviours.count("BEHAVIOUR_IDLE_GREGARIOUS_SWIMMING")) << "the school swam together";
    EXPECT_TRUE(behaviours.count("BEHAVIOUR_GLASS_CLICK"));
    std::string seen;
    for (const std::string& name : lonersPastimes)
        seen += name + " ";
    EXPECT_GE(lonersPastimes.size(), 4u) << "the loner found several pastimes: " << seen;
}

// Each round the fish says (or thinks) something in a balloon, which goes
// again before the fish takes up its next pastime (here always swimming).
TEST_F(SampleBehavioursTest, AFishTalksAndThinksInBalloons)
{
    LogCapture log;
    Core::LuaDoString("function SetNewBehaviour(v) fish:SetBehaviour('BEHAVIOUR_IDLE_SWIMMING', VariableSet()) end");
    auto fish = Fish::Create(Info());
    const std::pair<std::string, std::string> cases[] = {{"BEHAVIOUR_TALK", "SpeechBalloon"},
                                                          {"BEHAVIOUR_THINK", "ThinkBalloon"}};
    for (const auto& [behaviour, balloon] : cases) {
        std::set<std::string> balloons;
        for (int round = 0; round < 6; ++round) {
            fish->SetBehaviour(behaviour, VariableSet());
            for (int step = 0; step < 200 && fish->GetBehaviour() == behaviour; ++step) {
                fish->Update(0.1f);
                const auto& queue = fish->GetFishPanelsManager()->GetMouthQueue();
                if (!queue.empty() && queue.front()->GetState() != FishPanel::kHidden)
                    balloons.insert(queue.front()->GetTypeName());
            }
            EXPECT_NE(fish->GetBehaviour(), behaviour) << "round " << round << ": the balloon went, the fish went on";
            EXPECT_TRUE(fish->GetFishPanelsManager()->Empty());
        }
        EXPECT_EQ(balloons, std::set<std::string>{balloon}) << behaviour;
    }
    EXPECT_THAT(log.Text(), Not(HasSubstr("LUA: Error in call")));
}

// A screen that draws buttons over the tank names the water where balloons
// stay clear of them (FishTalkArea): a fish by the side buttons swims into
// it before it talks. Without one (the showcase) a fish talks where it is.
TEST_F(SampleBehavioursTest, AFishTalksInsideTheScreensTalkAreaOrWhereItIs)
{
    LogCapture log;
    Core::LuaDoString("function SetNewBehaviour(v) fish:SetBehaviour('BEHAVIOUR_IDLE_SWIMMING', VariableSet()) end");
    const char* const middle = "{left = 452, right = 572, bottom = 150, top = 330}";
    struct Case {
        const char* area;
        float startX;
        bool intoTheArea;
    };
    const Case cases[] = {{middle, 950.0f, true}, {middle, 80.0f, true}, {"nil", 950.0f, false}};
    for (const Case& c : cases) {
        Core::LuaDoString(std::string("FishTalkArea = ") + c.area);
        FishCreateInfo info = Info();
        info.position = math::Vector3(c.startX, 420.0f, -100.0f);
        auto fish = Fish::Create(info);
        fish->SetBehaviour("BEHAVIOUR_TALK", VariableSet());
        FPoint talking(-1.0f, -1.0f);
        for (int step = 0; step < 300 && talking.x < 0.0f; ++step) {
            fish->Update(0.1f);
            const auto& queue = fish->GetFishPanelsManager()->GetMouthQueue();
            if (!queue.empty() && queue.front()->GetState() != FishPanel::kHidden)
                talking = TankView().Get2DScreenPosFrom3DSpacePos(fish->GetPosition());
        }
        const FPoint start = TankView().Get2DScreenPosFrom3DSpacePos(info.position);
        ASSERT_GE(talking.x, 0.0f) << c.area << " from " << c.startX << ": the fish said something";
        EXPECT_NEAR(talking.x, c.intoTheArea ? 512.0f : start.x, 100.0f) << c.area << " from " << c.startX;
        if (c.intoTheArea) {
            EXPECT_LT(talking.y, 420.0f) << "below the side buttons";
        }
    }
    Core::LuaDoString("FishTalkArea = nil");
    EXPECT_THAT(log.Text(), Not(HasSubstr("LUA: Error in call")));
}

TEST_F(SampleBehavioursTest, AFishGoingForFoodEndsItsMeal)
{
    LogCapture log;
    auto fish = Fish::Create(Info());
    fish->TryStartFeeding(nullptr, fish->GetPath()->Pos() + math::Vector3(0.0f, 400.0f, 0.0f));
    EXPECT_EQ(fish->GetCurrentActionInitFunctionName(), "INTERNAL_ACTION_FEEDING");
    fish->Update(0.1f);
    EXPECT_NE(fish->GetBehaviour(), "BEHAVIOUR_FEEDING");
    EXPECT_THAT(log.Text(), Not(HasSubstr("LUA: Error in call")));
}

}  // namespace

namespace {

// The tutorial's guide turtle rests out of view until a step calls it: it
// swims to its place and talks there, and a finished step sends it back out
// of view, where its queue runs dry and it rests again.
TEST_F(SampleBehavioursTest, TheGuideTurtleSwimsInToTalkForAStepAndBackOutOfViewWhenItEnds)
{
    LogCapture log;
    FishCreateInfo info = Info();
    info.position = math::Vector3(-400.0f, 400.0f, 0.0f);
    std::shared_ptr<Fish> turtle = Fish::Create(info);
    turtle->SetTutorialFish(true);
    EXPECT_EQ(turtle->GetActionsQueueSize(), 0) << "it rests";

    Core::LuaDoString("FishStartTutorial(Message(\"ShowTutorial\", \"NewPlayer\"))");
    EXPECT_EQ(turtle->GetActionsQueueSize(), 4) << "swim, turn, the step's message, talk";
    for (int step = 0; step < 80; ++step)
        turtle->Update(0.1f);
    EXPECT_EQ(turtle->GetActionsQueueSize(), 1) << "it talks";
    EXPECT_TRUE(turtle->IsSpeaking());
    EXPECT_LT(turtle->GetPosition().Distance(math::Vector3(170.0f, 300.0f, -100.0f)), 30.0f);

    Core::LuaDoString("FishFinishTutorial(\"NewPlayer\")");
    for (int step = 0; step < 100 && turtle->GetActionsQueueSize() > 0; ++step)
        turtle->Update(0.1f);
    EXPECT_EQ(turtle->GetActionsQueueSize(), 0);
    EXPECT_FALSE(turtle->IsSpeaking());
    EXPECT_LT(turtle->GetPosition().x, 0.0f) << "out of view";
    EXPECT_THAT(log.Text(), Not(HasSubstr("LUA:")));
}

}  // namespace
