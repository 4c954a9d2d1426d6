/*
 * Feeds a small steps file to the tank's tutorial and checks which step is on screen, which input
 * it lets through and what the scripts and the saved game information learn of it. Messages sent
 * through the tank show, finish or skip a step, and repeated updates make its time pass. Script
 * variables and the tutorial's own state then show the result. The last two tests load the sample
 * data instead, to check that its steps exist and that the store button can be pressed.
 */
#include "TankDropFixture.h"

#include "core/messages/Message.h"
#include "state/GameInfo.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tank/TankTutorial.h"
#include "widgets/MessageVariables.h"

#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdlib>
#include <string>

namespace {

// Joins the four fields as "x,y,width,height", so that one comparison covers the whole rectangle
// and a failure prints all of it.
std::string RectText(const IRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height);
}

// Six elements but only five ids: the closing "Intro" repeats the first with another nextId, to
// show which definition is kept. "Second" has no Arrow and no sendClick, so it shows the values
// used when these are absent.
constexpr const char* kTutorialSteps = R"(<Steps>
  <Tutorial id="Intro" nextId="Second" skip="true" sendClick="false">
    <MouseRect x="100" y="100" width="200" height="100"/>
    <Arrow scale="2" angle="90"><Pos x="150" y="90"/></Arrow>
  </Tutorial>
  <Tutorial id="Second" finishTutorialTime="2.5" skipOnClick="true"/>
  <Tutorial id="Quick" skip="true"/>
  <Tutorial id="DirtyTank" nextId="Second"><MouseRect x="0" y="0" width="50" height="50"/></Tutorial>
  <Tutorial id="BuyNewTank"/>
  <Tutorial id="Intro" nextId="Other"/>
</Steps>)";

// The tutorial over the test tank's stand-in screen; the scripts note the
// steps they were told of in "started" and "finished".
class TankTutorialTest : public TankDropTest {
protected:
    // The steps file has to be on disk before Load, which is given no path here and finds the
    // steps just written.
    void SetUp() override
    {
        TankDropTest::SetUp();
        TestSupport::WriteWholeFile("TankTutorial.xml", kTutorialSteps);
        // "finished" starts as 'none', not empty, because an empty name is a real report.
        // "started" grows by one "id;" for each call, so it shows order and repeats as well.
        Run("started = '' finished = 'none' skipped = ''\n"
            "function FishStartTutorial(m) started = started .. m:getData() .. ';' end\n"
            "function FishFinishTutorial(id) finished = id end\n"
            "function OnSkipTutorial(id) skipped = id end");
        tutorial().Load(nullptr);
    }
    TankTutorial& tutorial() { return tank->GetTutorial(); }
    // Shows the step and lets the guide fish arrive.
    void ShowActive(const std::string& id)
    {
        tank->AcceptMessage(Message("ShowTutorial", id));
        // A step reached by a click gets no such message and is still in kShown when the press
        // test ends.
        tank->AcceptMessage(Message("EndWaitTurtle"));
    }
    void Advance(float seconds)
    {
        // Time passes in whole steps of 0.05 s. The small tolerance keeps rounding in the sum from
        // adding a step: Advance(0.1f) makes two updates, not three.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f)
            tutorial().Update(0.05f);
    }
};

TEST_F(TankTutorialTest, ReadsStepsWithTheFileDefaultsAndKeepsTheFirstOfAnId)
{
    const TankTutorial::Step* intro = tutorial().FindStep("Intro");
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->nextId, "Second") << "a repeated id keeps its first definition";
    EXPECT_EQ(RectText(intro->mouseRect), "100,100,200,100");
    EXPECT_FALSE(intro->sendClick);
    EXPECT_TRUE(intro->skip);
    EXPECT_TRUE(intro->hasArrow);
    EXPECT_EQ(intro->arrowAngle, 90);
    EXPECT_FLOAT_EQ(intro->arrowScale, 2.0f);
    EXPECT_EQ(CellText(intro->arrowPos), "150,90");
    const TankTutorial::Step* second = tutorial().FindStep("Second");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->sendClick) << "true when absent";
    EXPECT_TRUE(second->skipOnClick);
    EXPECT_FALSE(second->hasArrow);
    EXPECT_EQ(CellText(second->arrowPos), "-1,-1");
    EXPECT_FLOAT_EQ(second->finishTutorialTime, 2.5f);
    // Six elements less the repeated "Intro".
    EXPECT_EQ(tutorial().GetStepCount(), 5u);
}

TEST_F(TankTutorialTest, FinishKeepsAStepForItsFinishTimeOrClearsItAtOnce)
{
    ShowActive("Second");
    tank->AcceptMessage(Message("FinishTutorial", "Second"));
    EXPECT_EQ(tutorial().GetState(), TankTutorial::kFinishing);
    EXPECT_EQ(String("finished"), "Second");
    // The two advances add up to 2.45 s and 2.55 s, one step on either side of the 2.5 s in the
    // file, so rounding does not decide the result.
    Advance(2.45f);
    EXPECT_EQ(tutorial().GetCurrentStep(), "Second") << "still on screen before 2.5 s";
    Advance(0.1f);
    EXPECT_EQ(tutorial().GetState(), TankTutorial::kIdle);
    EXPECT_EQ(tutorial().GetCurrentStep(), "");

    ShowActive("BuyNewTank");
    tank->AcceptMessage(Message("FinishTutorial", "Other"));
    EXPECT_EQ(tutorial().GetCurrentStep(), "BuyNewTank") << "only the step on screen is finished";
    tank->AcceptMessage(Message("FinishTutorial", "BuyNewTank"));
    EXPECT_EQ(tutorial().GetState(), TankTutorial::kIdle);
    EXPECT_EQ(tutorial().GetCurrentStep(), "");
    // The variable still held "Second" from the first half, so the empty text proves that the
    // script was called again.
    EXPECT_EQ(String("finished"), "") << "a step cleared at once reports an empty name";
}

TEST_F(TankTutorialTest, PressesWaitASecondAndCountOnlyStrictlyInsideTheRectangle)
{
    ShowActive("Intro");
    const IPoint inside(150, 150);
    EXPECT_FALSE(tank->MouseDown(inside)) << "refused in the first second";
    EXPECT_FALSE(tank->IsClickAllowedByTutorial(IPoint(10, 10)));
    Advance(1.05f);
    EXPECT_TRUE(tank->MouseDown(inside));
    // The rectangle spans x 100 to 300 and y 100 to 200. The first four points lie on its four
    // edges and are refused; the last two are one pixel inside opposite corners and are taken.
    const struct {
        IPoint point;
        bool allowed;
    } cases[] = {{IPoint(100, 150), false}, {IPoint(300, 150), false}, {IPoint(150, 100), false},
                 {IPoint(150, 200), false}, {IPoint(101, 101), true},  {IPoint(299, 199), true}};
    for (const auto& c : cases) {
        EXPECT_EQ(tank->MouseDown(c.point), c.allowed) << c.point.x << "," << c.point.y;
        EXPECT_EQ(tank->IsHoverAllowedByTutorial(c.point), c.allowed) << c.point.x << "," << c.point.y;
    }
    EXPECT_FALSE(tank->IsInputPassedByTutorial()) << "the step's sendClick";

    tank->MouseUp(IPoint(100, 150));
    EXPECT_EQ(tutorial().GetCurrentStep(), "Intro") << "a release on the edge does not leave the step";
    tank->MouseUp(inside);
    EXPECT_EQ(tutorial().GetCurrentStep(), "Second");
    EXPECT_EQ(tutorial().GetState(), TankTutorial::kShown);
    // "Second" is already noted although it is only in kShown: the script hears of a step when it
    // is shown, not when the fish arrives.
    EXPECT_EQ(String("started"), "Intro;Second;");
}

// The release at (10, 10) is inside the step's 50 by 50 rectangle and comes after 1.5 s, so
// neither place nor time can be why the step stays. Its nextId is followed only once the message
// comes.
TEST_F(TankTutorialTest, DirtyTankIsNotLeftByAClick)
{
    ShowActive("DirtyTank");
    Advance(1.5f);
    tank->MouseUp(IPoint(10, 10));
    EXPECT_EQ(tutorial().GetCurrentStep(), "DirtyTank");
    tank->AcceptMessage(Message("StartDirtyTank2"));
    EXPECT_EQ(tutorial().GetCurrentStep(), "Second") << "its message moves on";
}

TEST_F(TankTutorialTest, AfterSkippingASkippableStepIsRecordedButNotShown)
{
    ShowActive("Intro");
    tank->AcceptMessage(Message("RunSkipTutorial"));
    EXPECT_EQ(String("skipped"), "Intro");
    EXPECT_TRUE(gameInfo.getLocalBool("TutorialSkiped", false));
    EXPECT_TRUE(gameInfo.getLocalBool("FirstStars", false));
    EXPECT_FALSE(tutorial().IsActive());

    // "Quick" has skip="true", so after the skip it counts as seen without appearing. The scripts
    // are not told either: "started" keeps only "Intro;".
    tank->AcceptMessage(Message("ShowTutorial", "Quick"));
    EXPECT_TRUE(gameInfo.TutorialWasShow("Quick"));
    EXPECT_EQ(tutorial().GetCurrentStep(), "");
    EXPECT_FALSE(tutorial().IsActive());
    EXPECT_EQ(String("started"), "Intro;");
}

TEST_F(TankTutorialTest, AShowWhileAStepIsOnScreenChangesNothing)
{
    ShowActive("Intro");
    tank->AcceptMessage(Message("ShowTutorial", "Quick"));
    EXPECT_EQ(tutorial().GetCurrentStep(), "Intro");
    // The request is dropped, not recorded as seen, unlike the same request after a skip.
    EXPECT_FALSE(gameInfo.TutorialWasShow("Quick"));
}

// Showing "BuyNewTank" also marks "MyTanks" as seen, an id the test's file does not even contain.
// The arrow values sent with the message overwrite those of the stored step and are still there
// after it ends.
TEST_F(TankTutorialTest, PairedStepsAreSeenTogetherAndTheArrowMoveStays)
{
    Message show("ShowTutorial", "BuyNewTank");
    show.getVariables().setPoint("pos_arrow", IPoint(7, 8));
    show.getVariables().setFloat("scale_arrow", 0.5f);
    tank->AcceptMessage(show);
    EXPECT_TRUE(gameInfo.TutorialWasShow("MyTanks"));
    tutorial().FastFinish();
    EXPECT_EQ(tutorial().GetState(), TankTutorial::kIdle);
    EXPECT_EQ(CellText(tutorial().FindStep("BuyNewTank")->arrowPos), "7,8");
    EXPECT_FLOAT_EQ(tutorial().FindStep("BuyNewTank")->arrowScale, 0.5f);
}

// Showing an id missing from the file leaves a step that FindStep returns, with its fields
// cleared. Its sendClick is therefore false, whereas a step read from the file without that
// attribute has true.
TEST_F(TankTutorialTest, AnUnknownIdShowsAnEmptyStepAndIsLogged)
{
    LogCapture log;
    ShowActive("Nowhere");
    const TankTutorial::Step* step = tutorial().FindStep("Nowhere");
    ASSERT_NE(step, nullptr);
    EXPECT_FALSE(step->sendClick);
    EXPECT_FALSE(step->skipOnClick);
    EXPECT_FALSE(step->hasArrow);
    EXPECT_FLOAT_EQ(step->finishTutorialTime, 0.0f);
    EXPECT_EQ(RectText(step->mouseRect), "0,0,0,0");
    EXPECT_NE(log.Text().find("Nowhere"), std::string::npos);
    // Two seconds rule out the refusal of early presses, so only the empty rectangle can refuse
    // this one.
    Advance(2.0f);
    EXPECT_FALSE(tank->MouseDown(IPoint(5, 5))) << "an empty rectangle takes no click";
}

// SetUp has already loaded five steps, so a count of 0 shows that Load also drops the old ones.
// The flag counts while Load runs: the steps stay away after it is put back.
TEST_F(TankTutorialTest, TheScreensaverReadsNoSteps)
{
    gameInfo.SetScreensaver(true);
    tutorial().Load(nullptr);
    gameInfo.SetScreensaver(false);
    EXPECT_EQ(tutorial().GetStepCount(), 0u);
    EXPECT_FALSE(tutorial().HasSkipButton());
}

TEST_F(TankTutorialTest, TheSampleStepsLoad)
{
    // The variable may be unset, and a std::string must not be built from a null pointer, hence
    // the fallback to the working directory.
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    LogCapture log;
    tutorial().Load(nullptr, std::string(source ? source : ".") + "/data/TankTutorial.xml");
    for (const char* id : {"NewPlayer", "NoMoney", "FirstPlay", "DirtyTank", "DirtyTank2", "StartStore", "BuyNewTank",
                           "MyTanks", "ExitBackgrounds", "ExitInventar", "InventarMyTanks", "ItemChangeTank",
                           "ExitRegim", "ClickOnPlayButton", "MoreTolmane"})
        EXPECT_NE(tutorial().FindStep(id), nullptr) << id;
    EXPECT_TRUE(tutorial().FindStep("NewPlayer")->hasArrow);
    // A log line that names the steps file counts as a complaint about it, so the capture has to
    // begin before Load.
    EXPECT_EQ(log.Text().find("TankTutorial.xml"), std::string::npos) << log.Text();
}

// Where the sample panels file puts the HUD's store button: the "store"
// panel's place (its button sits at the panel's origin).
IPoint SampleStoreButton(const std::string& source)
{
    // rapidxml parses in place: it writes into this buffer and its nodes point into it. The text
    // must therefore be modifiable and outlive every use of the document.
    std::string text = TestSupport::ReadWholeFile(source + "/data/Panels.xml");
    rapidxml::xml_document<char> document;
    document.parse<0>(text.data());
    for (auto* panel = document.first_node()->first_node("panel"); panel; panel = panel->next_sibling("panel"))
        if (std::string(panel->first_attribute("name")->value()) == "store")
            return IPoint(std::atoi(panel->first_attribute("x")->value()), std::atoi(panel->first_attribute("y")->value()));
    // No panel of that name gives a negative place, which the caller's ASSERT_GE stops on before
    // any press is tried.
    return IPoint(-1, -1);
}

// The store step is left only by opening the store: a press on the store
// button where the sample HUD draws it must reach the button.
TEST_F(TankTutorialTest, TheSampleStoreStepLetsTheStoreButtonOfTheSampleHudBePressed)
{
    const std::string source = std::getenv("QUILLAR_SOURCE_DIR") ? std::getenv("QUILLAR_SOURCE_DIR") : ".";
    tutorial().Load(nullptr, source + "/data/TankTutorial.xml");
    const IPoint store = SampleStoreButton(source);
    ASSERT_GE(store.x, 0);
    ShowActive("StartStore");
    // Gets past the first second, in which presses are refused wherever they land.
    Advance(1.5f);
    EXPECT_TRUE(tutorial().AllowsMouseDown(store));
    EXPECT_TRUE(tutorial().AllowsClick(store));
    EXPECT_TRUE(tutorial().AllowsMouseMove(store));
}

}  // namespace
