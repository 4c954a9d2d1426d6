#include "ScreenFixture.h"

#include "core/math/Random.h"
#include "core/script/LuaRuntime.h"
#include "fixtures/TextTestSupport.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyTutorialItem.h"
#include "hiddenobject/ISpyTutorialPopup.h"
#include "render/Texture.h"
#include "hiddenobject/ISpyTutorialRequests.h"
#include "hiddenobject/ISpyTutorialWidget.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"

#include <gmock/gmock.h>

namespace {

constexpr float kTutorialFrame = 0.05f;

// The screen and the tutorial on one layer whose handler is the game's own
// (data/ISpyLayer.lua), recording what reaches it. Every helper's items
// animate for half a second, but helper 9's, which never end.
class TutorialWidgetTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        Core::guiManager.ClearLayers();
        Core::RegisterWidgetType("ISpyTutorialWidget", &ISpyTutorialWidget::Create);
        TextTest::RegisterMonoFont("TutorialMono");
        struct Picture {
            const char* id;
            int width, height;
        };
        for (const Picture& p : {Picture{"TutPopup", 64, 32}, Picture{"TutArrowUp", 20, 40},
                                 Picture{"TutArrowDown", 20, 40}, Picture{"TutArrowLeft", 40, 20},
                                 Picture{"TutArrowRight", 40, 20}}) {
            Render::Texture* texture = Core::resourceManager.GetTexture(p.id);
            texture->imageWidth = p.width;
            texture->imageHeight = p.height;
        }
        for (const char* id : {"TutZero", "TutItem", "TutOther"})
            Core::resourceManager.SetText(id, new TText("a tip", "font=TutorialMono"));
        Install("TutorialLayer.xml",
                "<Layers><Layer name='ISpyLayer'><Controls>"
                "<RecordingISpyWidget name='ISpyWidget'><BotPanel x='0' y='0'/></RecordingISpyWidget>"
                "<ISpyTutorialWidget name='ISpyTutorial' prefixResourceId='Tut'>"
                "<Helper id='0' delay='0.5'><Popup name='popup' textId='Zero' x='100' y='200'/></Helper>"
                "<Helper id='1' delay='0.5'><Popup name='popup' textId='Item'/><Arrow name='arrow' angle='90'/>"
                "</Helper>"
                "<Helper id='3' delay='0.5'><Popup textId='Other'/></Helper>"
                "<Helper id='4' delay='0.5'><Popup textId='Other'/></Helper>"
                "<Helper id='5' delay='0.5'><Popup textId='Other'/></Helper>"
                "<Helper id='9' delay='0'><Popup textId='Other'/><Arrow/></Helper>"
                "</ISpyTutorialWidget></Controls><Script>RecordAndHandle</Script></Layer></Layers>");
        ASSERT_TRUE(Core::LuaDoFile(SampleData() + "/ISpyLayer.lua"));
        ASSERT_EQ(Run("function RecordAndHandle(m) RecordLayerMessage(m) ISpyLayerHandler(m) end"), "");
        Core::guiManager.LoadLayers(install.File("TutorialLayer.xml"));
        Layer* layer = Core::guiManager.getLayer("ISpyLayer");
        ASSERT_NE(layer, nullptr);
        screen = static_cast<RecordingScreen*>(layer->getWidget("ISpyWidget"));
        tutorial = dynamic_cast<ISpyTutorialWidget*>(layer->getWidget("ISpyTutorial"));
        ASSERT_NE(tutorial, nullptr);
        screen->onMessage = [this](const Message& m) {
            if (m.is("TutItemFocus") || m.is("GlowTutItem"))
                screenHeard.push_back(m.getPublisher());
        };
        gameInfo.setGlobalBool("OptionsShowHints", true);
    }

    // Frames of both widgets for the seconds.
    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kTutorialFrame) {
            screen->Update(kTutorialFrame);
            tutorial->Update(kTutorialFrame);
        }
    }
    using ScreenTest::Run;

    void Request(int id, std::map<std::string, IPoint> points = {})
    {
        ShowTutorialHelper(id, points, true);
    }

    bool Paused() const { return screen->timer->GetState() == ISpyTimer::Paused; }

    // A level of kind 0 whose tutorial timers are stopped.
    void StartQuietLevel(int seconds)
    {
        Start(ISpyLevelKind::Normal, seconds, 0, 10);
        screen->field->tutorial.Restart(false);
        LayerMessages();
    }

    ISpyTutorialWidget* tutorial = nullptr;
    std::vector<std::string> screenHeard;
};

TEST_F(TutorialWidgetTest, WithHintsOffNothingIsSentAndTheTimerNeverPauses)
{
    gameInfo.setGlobalBool("OptionsShowHints", false);
    Start(ISpyLevelKind::Normal, 60, 0, 10);
    Run(3.1f);  // the item helper and helper 4 come due
    EXPECT_EQ(LayerMessages(), "");
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(tutorial->activeItems.empty());
    EXPECT_TRUE(tutorial->pendingHelpers.empty());
    EXPECT_FALSE(IsTutorialHelperSwitchedOff(0));
}

TEST_F(TutorialWidgetTest, TheSecondRequestShowsInTheUpdateInWhichTheFirstsLastItemLeaves)
{
    StartQuietLevel(60);
    EXPECT_EQ(tutorial->activeItems.size(), 1u);  // helper 0 of the level start
    EXPECT_TRUE(IsTutorialHelperSwitchedOff(0));
    Request(5);
    EXPECT_TRUE(Paused());
    ASSERT_EQ(tutorial->pendingHelpers.size(), 1u);
    EXPECT_EQ(tutorial->pendingHelpers[0].delay, 0.0f);
    Run(3.1f);
    screen->MouseDown(IPoint(5, 700));
    EXPECT_FALSE(Paused());
    std::shared_ptr<ISpyTutorialItem> first = tutorial->activeItems.front();
    int updates = 0;
    while (tutorial->activeItems.front() == first && updates++ < 100)
        tutorial->Update(kTutorialFrame);
    EXPECT_TRUE(first->IsGone());
    EXPECT_TRUE(tutorial->pendingHelpers.empty());
    EXPECT_EQ(tutorial->activeItems.size(), 1u);
    EXPECT_TRUE(IsTutorialHelperSwitchedOff(5));
}

// Helpers 1/12 and 4 wait 10 and 30 s with nothing shown; only the points
// a request carries are read.
TEST_F(TutorialWidgetTest, TimedHelpersWaitWithNothingShown)
{
    gameInfo.SetISpyHelperDisabled(0, true);
    StartQuietLevel(600);
    Request(4);
    Request(1, {{"popup", IPoint(300, 400)}, {"arrow", IPoint(500, 420)}});
    Run(29.9f);
    EXPECT_TRUE(tutorial->activeItems.empty());
    Run(0.2f);
    ASSERT_EQ(tutorial->activeItems.size(), 1u);
    Run(3.1f);
    tutorial->AcceptMessage(Message("ISpyTutorial", "Hide"));
    for (int frame = 0; frame < 100 && !tutorial->activeItems.empty(); ++frame)
        tutorial->Update(kTutorialFrame);
    EXPECT_TRUE(tutorial->activeItems.empty());
    Run(9.9f);
    EXPECT_TRUE(tutorial->activeItems.empty());
    EXPECT_TRUE(screenHeard.empty());
    Run(0.2f);
    ASSERT_EQ(tutorial->activeItems.size(), 2u);
    EXPECT_THAT(screenHeard, ::testing::ElementsAre("TutItemFocus", "GlowTutItem"));
    // The popup's corner is at the request's point.
    auto* popup = dynamic_cast<ISpyTutorialPopup*>(tutorial->activeItems.front().get());
    ASSERT_NE(popup, nullptr);
    const IPoint text = popup->text->GetSize();
    EXPECT_EQ(popup->center, IPoint(300 + (text.x + 1) / 2, 400 + (text.y + 1) / 2));

    // A request without points (the field found no item) keeps the items' own places.
    gameInfo.SetISpyHelperDisabled(1, false);
    Message bare("ISpyTutorial", "Helper", 1);
    EXPECT_NO_THROW(tutorial->AcceptMessage(bare));
    EXPECT_TRUE(tutorial->pendingHelpers.back().points.empty());
}

// The find switches helpers 1 and 12 off (TutorialTargetsTest): a request
// already queued is then skipped when its turn comes.
TEST_F(TutorialWidgetTest, AQueuedItemHelperSwitchedOffMeanwhileIsSkipped)
{
    gameInfo.SetISpyHelperDisabled(0, true);
    StartQuietLevel(600);
    Request(12, {{"popup", IPoint(1, 2)}});
    ASSERT_EQ(tutorial->pendingHelpers.size(), 1u);
    SwitchOffTutorialHelper(1, true);
    Run(11.0f);
    EXPECT_TRUE(tutorial->pendingHelpers.empty());
    EXPECT_TRUE(tutorial->activeItems.empty());
    EXPECT_TRUE(screenHeard.empty());
}

TEST_F(TutorialWidgetTest, HideWithinThreeSecondsDoesNothingAndClearDropsTheQueue)
{
    StartQuietLevel(600);
    ASSERT_EQ(tutorial->activeItems.size(), 1u);
    Run(2.9f);
    tutorial->AcceptMessage(Message("ISpyTutorial", "Hide"));
    Run(1.0f);
    EXPECT_TRUE(tutorial->activeItems.front()->IsShown());
    tutorial->AcceptMessage(Message("ISpyTutorial", "Hide"));
    Request(4);
    tutorial->AcceptMessage(Message("ISpyTutorial", "Clear"));
    EXPECT_TRUE(tutorial->pendingHelpers.empty());
    Run(40.0f);
    EXPECT_TRUE(tutorial->activeItems.empty());
    EXPECT_FALSE(IsTutorialHelperSwitchedOff(4));
    // "Visible" 0 hides like "Hide", but within the lock too.
    Request(5);
    tutorial->AcceptMessage(Message("ISpyTutorial", "Visible", 0));
    Run(1.0f);
    EXPECT_FALSE(tutorial->activeItems.empty()) << "still appearing: not hidden";
    tutorial->AcceptMessage(Message("ISpyTutorial", "Visible", 0));
    Run(1.0f);
    EXPECT_TRUE(tutorial->activeItems.empty());
}

// Items of a helper whose "delay" is 0 never finish appearing: they cannot
// be hidden and the queue behind them never moves.
TEST_F(TutorialWidgetTest, AHelperWithoutDurationStaysForever)
{
    StartQuietLevel(600);
    Run(3.1f);
    screen->MouseDown(IPoint(5, 700));
    Run(1.0f);
    Request(9);
    Request(5);
    Run(100.0f);
    tutorial->AcceptMessage(Message("ISpyTutorial", "Hide"));
    Run(100.0f);
    EXPECT_EQ(tutorial->activeItems.size(), 2u);
    EXPECT_EQ(tutorial->pendingHelpers.size(), 1u);
}

// Helpers 2 and 3 are asked for every frame while their condition holds: with
// another helper on screen the queue grows and the timer pauses again each
// frame; once they have shown, the queue drains and the timer runs.
TEST_F(TutorialWidgetTest, EveryFrameRequestsQueueUpAndDrainAfterwards)
{
    gameInfo.SetISpyHelperDisabled(0, true);
    StartQuietLevel(10);
    Run(4.9f);
    Request(5);
    EXPECT_TRUE(Paused());
    Run(3.1f);
    screen->MouseDown(IPoint(5, 700));  // the timer runs past half while helper 5 fades out
    Run(0.4f);
    EXPECT_GT(tutorial->pendingHelpers.size(), 2u);
    EXPECT_TRUE(Paused());
    Run(1.0f);  // helper 3 shows, the rest of its requests wait behind it
    ASSERT_EQ(tutorial->activeItems.size(), 1u);
    EXPECT_TRUE(IsTutorialHelperSwitchedOff(3));
    Run(3.1f);
    screen->MouseDown(IPoint(5, 700));
    const float left = screen->timer->GetTimeLeft();
    Run(1.0f + kTutorialFrame * float(tutorial->pendingHelpers.size()));
    EXPECT_TRUE(tutorial->pendingHelpers.empty());
    EXPECT_TRUE(tutorial->activeItems.empty());
    EXPECT_FALSE(Paused());
    EXPECT_LT(screen->timer->GetTimeLeft(), left - 0.5f);
}

// The path runs from the layer file down to the widget's own element; a
// missing file or element loads no items, and the helper is switched off.
TEST_F(TutorialWidgetTest, WithoutItsDescriptionAHelperShowsNothing)
{
    EXPECT_THAT(tutorial->descriptionPath,
                ::testing::ElementsAre(install.File("TutorialLayer.xml"), "Layers", "Layer", "Controls",
                                       "ISpyTutorialWidget"));
    gameInfo.SetISpyHelperDisabled(0, true);
    StartQuietLevel(600);
    tutorial->descriptionPath.back() = "Elsewhere";
    Request(5);
    EXPECT_TRUE(tutorial->activeItems.empty());
    EXPECT_TRUE(IsTutorialHelperSwitchedOff(5));
    tutorial->descriptionPath.front() = install.File("Missing.xml");
    Request(3);
    EXPECT_TRUE(tutorial->activeItems.empty());
    EXPECT_TRUE(IsTutorialHelperSwitchedOff(3));
}

}  // namespace
