/*
 * Runs the credits screen on the render test device with content written to a temporary folder,
 * and checks how it passes from page to page and answers messages, keys and the mouse. Make writes
 * the content, lets gameInfo read it and only then builds the widget, which takes its pages from
 * there. The tests then send PrepareCredits to start the first page and watch page states while
 * calling Update, or add recording items and look at what reaches them. Texts, game state and the
 * message queue are global, so set-up and tear-down put them in order.
 */
#include "extras/CreditsWidget.h"

#include "../state/GameStateFixture.h"

#include "fixtures/PressProbe.h"
#include "fixtures/RenderTestSupport.h"
#include "fixtures/TextTestSupport.h"
#include "fixtures/WidgetPictures.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"

#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class CreditsWidgetTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        // The device is set up first and torn down last, so the widget is built and released while
        // it exists.
        RenderTest::DeviceTest::SetUp();
        DeclareCreditsPictures();
        ResetGameState();
        gameInfo.SetTextSpeed(1.0f);
        Core::SeedRand(4);
        Core::resourceManager.ClearTexts();
        TextTest::RegisterMonoFont("CreditsWidgetMono");
        for (const char* id : {"CreditsW1", "CreditsW2"})
            Core::resourceManager.SetText(id, new TText(std::string("Line ") + id, "font=CreditsWidgetMono"));
        // LoadDescriptionInfo takes no path, so the folder that Make writes the settings file to
        // has to be the current one.
        inFolder = std::make_unique<TestSupport::ScopedCurrentFolder>(dir.Path());
    }
    void TearDown() override
    {
        // Messages left in the global queue would otherwise be taken by the next test.
        Message drained;
        while (Core::messageManager.TakeMessage(drained)) {
        }
        // The widget is released before the texts and the game state it was built from are
        // cleared.
        widget.reset();
        inFolder.reset();
        Core::resourceManager.ClearTexts();
        ResetGameState();
        RenderTest::DeviceTest::TearDown();
    }
    // The pictures the credits pages look up by their fixed ids, declared by
    // every case: the first one run, alone or not, finds them.
    static void DeclareCreditsPictures()
    {
        // Static, so the two pictures are made once per process, while the declarations below are
        // repeated for each case.
        static const std::string shadow = WidgetTest::Picture(64, 16, [](int, int) { return 0x80000000u; });
        static const std::string bubble = WidgetTest::Picture(100, 100, [](int, int) { return 0x80FFFFFFu; });
        WidgetTest::DeclareTexture("CreditsShadow", shadow);
        WidgetTest::DeclareTexture("BubbleBigAlpha", bubble);
    }
    // The credits content with the pages' "count" and "page" elements.
    CreditsWidget& Make(const std::string& pages)
    {
        // The given text lands inside the info element, ahead of the bubble path, so a caller can
        // pass other elements too, such as the Content with a decoration in the last test.
        TestSupport::WriteWholeFile(dir.File("TankMatch3Settings.xml"),
                                    "<TankMatch3Settings><info name='CreditsMatch3'>" + pages +
                                        "<BubbleInfo><splineStart alpha_scale='4'><key x='0' y='0'/>"
                                        "<key x='300' y='200'/><key x='500' y='600'/></splineStart></BubbleInfo>"
                                        "</info></TankMatch3Settings>");
        // Has to come after the file is written and before the widget is built, because the
        // constructor is what looks for the content.
        gameInfo.LoadDescriptionInfo();
        TiXmlDocument document;
        document.Parse("<CreditsWidget name='Credits' background_name=''/>");
        // Replaces the widget of an earlier call, which leaves a reference returned by that call
        // dangling.
        widget = std::make_unique<CreditsWidget>("Credits", *document.RootElement());
        return *widget;
    }
    static std::string TwoPages()
    {
        return "<Pages count='2'><page><text id='CreditsW1' x='100' y='500'/></page>"
               "<page><text id='CreditsW2' x='100' y='400'/></page></Pages>";
    }
    std::shared_ptr<PressProbe> Record(const std::string& type)
    {
        // Held by the test and the widget together, so its counts stay readable after the widget
        // has dropped the item. A widget has to exist already, so Make comes first.
        auto item = std::make_shared<PressProbe>(type, false);
        widget->AddItem(item);
        return item;
    }
    // The pages that went from idle to appearing while running for seconds.
    std::vector<int> Starts(float seconds, float dt = 0.05f)
    {
        std::vector<int> starts;
        for (float t = 0.0f; t < seconds; t += dt) {
            // The states are copied before the update, since a start shows only as a change from
            // idle. A page already running when the call begins is not counted until it has been
            // idle again.
            std::vector<int> before;
            for (const CreditsPage& page : widget->GetPages())
                before.push_back(page.GetState());
            widget->Update(dt);
            for (std::size_t i = 0; i < before.size(); ++i)
                if (before[i] == CreditsPage::kIdle && widget->GetPages()[i].GetState() != CreditsPage::kIdle)
                    starts.push_back(int(i));
        }
        return starts;
    }

    // Declared ahead of inFolder and so destroyed after it: the process has left the folder by
    // then.
    TestSupport::TempDir dir;
    std::unique_ptr<TestSupport::ScopedCurrentFolder> inFolder;
    std::unique_ptr<CreditsWidget> widget;
};

TEST_F(CreditsWidgetTest, TwoPagesAlternateWithoutEnd)
{
    CreditsWidget& credits = Make(TwoPages());
    ASSERT_EQ(credits.GetPages().size(), 2u);
    credits.AcceptMessage(Message("PrepareCredits"));
    EXPECT_EQ(credits.GetPages()[0].GetState(), CreditsPage::kAppearing);
    EXPECT_EQ(credits.GetPages()[1].GetState(), CreditsPage::kIdle);
    // Page 0 was started by the message, before the counting began, so the first start seen here
    // is page 1 and the list reads 1, 0, 1, 0.
    const std::vector<int> starts = Starts(60.0f);
    ASSERT_GE(starts.size(), 4u);
    for (std::size_t i = 0; i < starts.size(); ++i)
        EXPECT_EQ(starts[i], int((i + 1) % 2)) << "start " << i;
}

TEST_F(CreditsWidgetTest, PagesBeyondThePageElementsPassInAboutOneSecond)
{
    // The count decides how many pages there are: one page element with a count of 3 leaves pages
    // 1 and 2 without lines.
    CreditsWidget& credits =
        Make("<Pages count='3'><page><text id='CreditsW1' x='100' y='500'/></page></Pages>");
    ASSERT_EQ(credits.GetPages().size(), 3u);
    EXPECT_TRUE(credits.GetPages()[1].GetLines().empty());
    credits.AcceptMessage(Message("PrepareCredits"));
    float secondStarted = -1.0f, thirdStarted = -1.0f, thirdLeft = -1.0f;
    // Ends as soon as the third page is idle again; 60 s is only the limit. Steps of 0.02 s keep
    // the error of the measured times well below the 0.1 allowed.
    for (float t = 0.0f; t < 60.0f && thirdLeft < 0.0f; t += 0.02f) {
        const int second = credits.GetPages()[1].GetState(), third = credits.GetPages()[2].GetState();
        credits.Update(0.02f);
        if (second == CreditsPage::kIdle && credits.GetPages()[1].GetState() != CreditsPage::kIdle)
            secondStarted = t;
        if (third == CreditsPage::kIdle && credits.GetPages()[2].GetState() != CreditsPage::kIdle)
            thirdStarted = t;
        if (third != CreditsPage::kIdle && credits.GetPages()[2].GetState() == CreditsPage::kIdle)
            thirdLeft = t;
    }
    // It is still -1 if the second page did not start, and the differences below would then mean
    // nothing.
    ASSERT_GT(secondStarted, 0.0f);
    EXPECT_NEAR(thirdStarted - secondStarted, 1.0f, 0.1f);
    EXPECT_NEAR(thirdLeft - thirdStarted, 1.0f, 0.1f);
}

TEST_F(CreditsWidgetTest, AMoveAfterALongRestPressesTheFishAtOnceThenEveryHalfSecondFor1_4Seconds)
{
    Make(TwoPages());
    auto fish = Record("fish");
    auto beauty = Record("beauty");
    auto plant = Record("plant");
    // 5 s without a move make up the long rest after which the first press comes at once.
    for (int frame = 0; frame < 100; ++frame)
        widget->Update(0.05f);
    EXPECT_EQ(fish->presses, 0) << "a still mouse gives no presses";
    EXPECT_FLOAT_EQ(widget->GetMouseActivity(), 0.0f);
    widget->MouseMove(IPoint(400, 300));
    std::vector<float> pressTimes;
    // These 80 frames cover 4 s. Presses come at 0, 0.5 and 1.0 s; a fourth would be due at 1.5 s,
    // after the 1.4 s for which a move counts.
    for (int frame = 0; frame < 80; ++frame) {
        const int before = fish->presses;
        widget->Update(0.05f);
        if (fish->presses > before)
            pressTimes.push_back(0.05f * float(frame));
    }
    ASSERT_EQ(pressTimes.size(), 3u);
    EXPECT_NEAR(pressTimes[0], 0.0f, 1e-4f);
    // One frame of 0.05 s either way is allowed, as a press can only fall on an update.
    EXPECT_NEAR(pressTimes[1], 0.5f, 0.051f);
    EXPECT_NEAR(pressTimes[2], 1.0f, 0.051f);
    EXPECT_FALSE(widget->IsMouseMoved());
    EXPECT_EQ(beauty->presses, 0);
    EXPECT_EQ(plant->presses, 0);

    widget->MouseMove(IPoint(400, 300));
    EXPECT_FALSE(widget->IsMouseMoved()) << "a move to the same place clears the flag at once";
}

TEST_F(CreditsWidgetTest, InDeveloperModeRReloadsAndRestartsTheFirstPageOtherwiseTheItemsGetTheKey)
{
    Make(TwoPages());
    widget->AcceptMessage(Message("PrepareCredits"));
    // Lets 20 s pass, so that the reload below happens in the middle of a run.
    for (int frame = 0; frame < 400; ++frame)
        widget->Update(0.05f);
    auto fish = Record("fish");
    // Keys arrive as decimal character codes: 114 is r, 82 is R and 65 is A. Outside developer
    // mode even r goes to the items.
    widget->AcceptMessage(Message("KeyPress", "114"));
    EXPECT_EQ(fish->received, (std::vector<std::string>{"114"}));

    gameInfo.setGlobalBool("devMode", true);
    widget->AcceptMessage(Message("KeyPress", "65"));
    EXPECT_EQ(fish->received.size(), 1u) << "other keys are the developer's too";
    // The reload drops the fish from the widget, and the test's own pointer keeps it alive for the
    // count that follows.
    widget->AcceptMessage(Message("KeyPress", "82"));
    EXPECT_EQ(fish->received.size(), 1u);
    EXPECT_TRUE(widget->GetItems().empty()) << "reloaded from the content, which has no items";
    EXPECT_EQ(widget->GetPages()[0].GetState(), CreditsPage::kAppearing);
    EXPECT_EQ(widget->GetPages()[1].GetState(), CreditsPage::kIdle);
}

TEST_F(CreditsWidgetTest, AClickClosesTheScreenAndFinishFishDialogGoesToTheFishOnly)
{
    Make(TwoPages());
    auto fish = Record("fish");
    auto plant = Record("plant");
    // The click is answered with true and turned into a posted Close message, which is taken from
    // the queue here.
    EXPECT_TRUE(widget->MouseDown(IPoint(10, 10)));
    Message posted;
    ASSERT_TRUE(Core::messageManager.TakeMessage(posted));
    EXPECT_TRUE(posted.is("Close", "press"));
    // FinishFishDialog is passed on by item type, while Feed reaches both items with its data. The
    // fish therefore records two entries and the plant one.
    widget->AcceptMessage(Message("FinishFishDialog"));
    widget->AcceptMessage(Message("Feed", "now"));
    EXPECT_EQ(fish->received, (std::vector<std::string>{"", "now"}));
    EXPECT_EQ(plant->received, (std::vector<std::string>{"now"}));
}

TEST_F(CreditsWidgetTest, MissingContentGivesAnEmptyScreenAndALogLine)
{
    // Capturing begins before the widget is built, because its constructor writes the line. Make
    // is not called, so no settings file lies in the folder and the info is not found.
    LogCapture log;
    TiXmlDocument document;
    document.Parse("<CreditsWidget name='Credits' background_name=''/>");
    widget = std::make_unique<CreditsWidget>("Credits", *document.RootElement());
    EXPECT_NE(log.Text().find("CreditsMatch3"), std::string::npos);
    EXPECT_TRUE(widget->GetPages().empty());
    // With an empty page list there is no first page to start, so the message, the updates and the
    // drawing all have to cope without one.
    widget->AcceptMessage(Message("PrepareCredits"));
    for (int frame = 0; frame < 20; ++frame)
        widget->Update(0.05f);
    BeginFrame();
    widget->Draw();
    EndFrame();
}

// The content serves both modes, each with a decorations file of its own: a
// decoration the mode's file lacks is left out with a plain log line that
// names it and the file, no error.
TEST_F(CreditsWidgetTest, ADecorationTheModesFileLacksIsLeftOutWithAPlainLogLine)
{
    // A decorations file without entries, so the name the content asks for cannot be in it.
    TestSupport::WriteWholeFile(dir.File("ModeDecorations.xml"), "<Decorations/>");
    gameInfo.setGlobalString("Decorations", "ModeDecorations.xml");
    // The decorations are loaded before Make, since the widget looks up its items while it is
    // built.
    gameInfo.LoadDecorations();
    LogCapture log;
    CreditsWidget& credits =
        Make("<Content><itemInfo type='beauty' name='Pirate_Chest' x='180' y='0' z='-300'/></Content>" + TwoPages());
    EXPECT_TRUE(credits.GetItems().empty());
    EXPECT_NE(log.Text().find("\"Pirate_Chest\" is not in this mode's decorations file \"ModeDecorations.xml\""),
              std::string::npos)
        << log.Text();
    EXPECT_EQ(log.Text().find("ERROR"), std::string::npos) << log.Text();
}

}  // namespace
