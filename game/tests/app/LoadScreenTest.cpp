/*
 * Drives a LoadScreenWidget with messages, clicks, Update and Draw, and checks its tip, its bar,
 * its state, the messages it posts and the script functions it calls. A test first sets texts and
 * values in gameInfo, then builds the widget, which picks its tip and enters itself in
 * screenFrameOverlay while it is being built. The tests share gameInfo, the message queue, the
 * texts and the overlay as globals, so the fixture resets them around each test. Time passes only
 * through Update, so the tests set the length of the closing fade and of the bar's filling
 * themselves.
 */
#include "app/LoadScreenWidget.h"

#include "../state/GameStateFixture.h"
#include "app/Application.h"
#include "app/CoreLoadScreen.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "fixtures/LuaFixture.h"
#include "fixtures/RecordingDevice.h"
#include "resources/ResourceManager.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "widgets/ProgressBarEx.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kLook = R"(<LoadScreen>
  <loading textId="Loading" x="512" y="160"/>
  <clickToContinue textId="Click" x="500" y="150"/>
  <introPoint x="400" y="300"/>
</LoadScreen>)";

// An application that only counts loaded resources, the load-screen look
// file in the current folder, the texts given by each test, and the script
// functions the load screen calls recording their names in "calls".
class LoadScreenTest : public LuaTest {
protected:
    // The steps depend on each other: the current folder is switched before the look file is
    // written under its relative name, and the queue is emptied so that Posted() reports only this
    // test's messages.
    void SetUp() override
    {
        LuaTest::SetUp();
        ResetGameState();
        folder = std::make_unique<TestSupport::ScopedCurrentFolder>(dir.Path());
        TestSupport::WriteWholeFile("LoadScreen.xml", kLook);
        application = std::make_unique<Core::Application>(1, false, nullptr);
        application->saveCachesAtExit = false;
        Core::messageManager.ClearAll();
        // Each function appends its name and a space, so "calls" shows the number of calls as well
        // as their order: two calls would read "tank tank ".
        ASSERT_EQ(Run("calls = ''\n"
                      "function FromLoadScreenToTank() calls = calls .. 'tank ' end\n"
                      "function FromLoadScreenToScreensaver() calls = calls .. 'screensaver ' end"),
                  "");
    }

    // The application goes before the folder, so that it still ends inside the test's own folder.
    void TearDown() override
    {
        Core::resourceManager.ClearTexts();
        Core::messageManager.ClearAll();
        // The overlay outlives the test and does not own the widget, so no pointer may pass to the
        // next test.
        screenFrameOverlay.currentWidget = nullptr;
        application.reset();
        folder.reset();
        ResetGameState();
        LuaTest::TearDown();
    }

    static void Texts(const std::vector<std::string>& ids)
    {
        for (const std::string& id : ids)
            Core::resourceManager.SetText(id, new TText(id, ""));
    }

    // The ids count up from 0: Tips(3) sets LoadScreenTips0 to LoadScreenTips2, which the widget
    // reports as numberOfTips 3.
    static void Tips(int count)
    {
        for (int i = 0; i < count; ++i)
            Texts({"LoadScreenTips" + std::to_string(i)});
    }

    // Texts and gameInfo values that decide the tip must be set before this call, as the tests
    // read currentTipId straight after it. The name is the one they expect as callingWidgetName in
    // posted messages.
    std::unique_ptr<LoadScreenWidget> Make()
    {
        Xml::TiXmlElement element("LoadScreenWidget");
        element.SetAttribute("name", "LoadScreenWidget");
        return std::make_unique<LoadScreenWidget>("LoadScreenWidget", element);
    }

    // A later start: the first-start tip was shown before.
    std::shared_ptr<PlayerInfo> LaterStart(int storedTip)
    {
        gameInfo.setGlobalBool("first_start_for_ls", false);
        auto player = std::make_shared<PlayerInfo>("Reef");
        // The player is made active before the index is written, so that the value is stored while
        // this player is the current one.
        GameInfoTestAccess::Activate("Ann", player);
        gameInfo.setLocalInt("CurrentLSTips", storedTip);
        return player;
    }

    // Takes the messages out of the queue, so a second call reports only what was posted since the
    // first. Each entry reads publisher, data, calling layer, calling widget.
    static std::vector<std::string> Posted()
    {
        std::vector<std::string> posted;
        Message message;
        while (Core::messageManager.TakeMessage(message)) {
            posted.push_back(message.getPublisher() + " " + message.getData() + " " +
                             message.getVariables().getString("callingLayerName") + " " +
                             message.getVariables().getString("callingWidgetName"));
        }
        return posted;
    }

    // Runs whole steps until at least the given time has passed: 1.0 s in steps of 0.09 s takes 12
    // updates, 1.08 s in all.
    static void Advance(LoadScreenWidget& widget, float seconds, float dt = 0.05f)
    {
        for (float t = 0.0f; t < seconds; t += dt)
            widget.Update(dt);
    }

    std::unique_ptr<TestSupport::ScopedCurrentFolder> folder;
    std::unique_ptr<Core::Application> application;
    RecordingDevice device;
};

TEST_F(LoadScreenTest, FirstStartShowsTheFirstTipAndLeavesTheStoredIndex)
{
    // The first-start tip has an id of its own and is not counted: numberOfTips stays 3 with four
    // texts set.
    Tips(3);
    Texts({"FirstLoadScreenTips"});
    auto widget = Make();
    EXPECT_EQ(widget->currentTipId, "FirstLoadScreenTips");
    EXPECT_EQ(widget->numberOfTips, 3);
    EXPECT_EQ(screenFrameOverlay.currentWidget, widget.get());
}

TEST_F(LoadScreenTest, LaterStartsShowTheStoredTipModuloTheCountAndAdvanceIt)
{
    Tips(3);
    // With 3 tips, index 4 gives 4 % 3 = 1 and is stored as 5, not reduced; the next widget then
    // gets 5 % 3 = 2.
    LaterStart(4);
    auto widget = Make();
    EXPECT_EQ(widget->currentTipId, "LoadScreenTips1");
    EXPECT_EQ(gameInfo.getLocalInt("CurrentLSTips", 0), 5);
    auto next = Make();
    EXPECT_EQ(next->currentTipId, "LoadScreenTips2");
}

TEST_F(LoadScreenTest, WithoutTipsTheTipLineStaysEmpty)
{
    // A stored index of 7 with no tips would mean a modulo by zero, so the constructor, the
    // CalculateTips message and Draw must all cope with a count of 0.
    LaterStart(7);
    auto widget = Make();
    EXPECT_EQ(widget->numberOfTips, 0);
    EXPECT_EQ(widget->currentTipId, "");
    widget->AcceptMessage(Message("CalculateTips"));
    widget->Draw();
}

TEST_F(LoadScreenTest, ProgressIsTheShareOfTheStoredTotal)
{
    gameInfo.SetResourceTotal(0, 1000);  // match-3, not a screensaver: total 1
    auto widget = Make();
    struct Case {
        int loaded;
        float target;
    };
    // Beyond the stored total the bar stays full.
    for (const Case& c : {Case{500, 0.5f}, Case{1200, 1.0f}}) {
        // 500 of 1000 gives 0.5, while 1200 of 1000 would be 1.2 and has to be cut to 1.
        application->resourcesLoaded = c.loaded;
        widget->AcceptMessage(Message("NewResourceLoaded"));
        EXPECT_FLOAT_EQ(widget->progressBar->GetTargetProgress(), c.target) << c.loaded;
    }
    // Saving replaces the stored total by the current count, here 1000 by 321, even when the new
    // one is smaller.
    application->resourcesLoaded = 321;
    widget->AcceptMessage(Message("SaveTotalResourcesQuantity"));
    EXPECT_EQ(gameInfo.GetResourceTotal(0), 321);
}

TEST_F(LoadScreenTest, ATotalNotMeasuredYetShowsTheBarFull)
{
    // A total of 0 cannot be divided by, so the share of the 10 loaded resources is replaced by a
    // full bar.
    gameInfo.SetResourceTotal(0, 0);
    auto widget = Make();
    application->resourcesLoaded = 10;
    widget->AcceptMessage(Message("NewResourceLoaded"));
    EXPECT_EQ(widget->progressBar->GetTargetProgress(), 1.0f);
}

// The settings pile up, which shows their rank: 4 is expected with the screensaver still on, and 5
// with both the screensaver and MODE_ISPY still set.
TEST_F(LoadScreenTest, ConfigurationNumbers)
{
    EXPECT_EQ(LoadScreenWidget::ConfigurationNumber(), 1);
    gameInfo.SetScreensaver(true);
    EXPECT_EQ(LoadScreenWidget::ConfigurationNumber(), 3);
    gameInfo.SetGameMode(GameInfo::MODE_ISPY);
    EXPECT_EQ(LoadScreenWidget::ConfigurationNumber(), 4);
    gameInfo.SetSpeedUpLoading(true);
    EXPECT_EQ(LoadScreenWidget::ConfigurationNumber(), 5);
}

TEST_F(LoadScreenTest, ClickToContinueThenTheFadeTellsTheScriptsAndRemovesTheScreen)
{
    auto widget = Make();
    EXPECT_FALSE(widget->MouseDown(IPoint(500, 400)));  // still loading: nothing
    EXPECT_TRUE(widget->active);

    // The message gives the bar its full target at once, but the state follows later: after 0.3 s
    // it is still kLoading, after 0.6 s it has changed.
    widget->AcceptMessage(Message("SetStateClickToContinue"));
    EXPECT_FALSE(gameInfo.getGlobalBool("first_start_for_ls", true));
    EXPECT_EQ(widget->progressBar->GetTargetProgress(), 1.0f);
    Advance(*widget, 0.3f);
    EXPECT_EQ(widget->state, LoadScreenWidget::kLoading);
    Advance(*widget, 0.3f);
    EXPECT_EQ(widget->state, LoadScreenWidget::kClickToContinue);

    // MouseDown returns false here too, as it did while loading, so the click's effect shows only
    // in active and in the posted message.
    EXPECT_FALSE(widget->MouseDown(IPoint(500, 400)));
    EXPECT_FALSE(widget->active);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"LoadScreen BeginFade LoadScreenLayer LoadScreenWidget"}));
    widget->AcceptMessage(Message("SetStateClickToContinue"));  // ignored once inactive
    EXPECT_FALSE(widget->finishing);

    widget->Update(0.1f);
    widget->Draw();
    // The script function is called from Draw; the second Draw checks that it is called just once.
    widget->Draw();
    EXPECT_EQ(String("calls"), "tank ");
    // About 0.7 s of the fade has now passed, short of 1 / 1.3 = 0.77 s, so nothing is posted yet;
    // the next 0.1 s passes that mark.
    Advance(*widget, 0.6f);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(screenFrameOverlay.currentWidget, widget.get());
    Advance(*widget, 0.1f);  // 1 / 1.3 s in all
    EXPECT_EQ(Posted(), (std::vector<std::string>{"LoadScreen Remove LoadScreenLayer LoadScreenWidget"}));
    EXPECT_EQ(screenFrameOverlay.currentWidget, nullptr);
}

// The click text waits for a frame that drew the bar full, however long the
// frames: a quick machine's, the loading steps' (at most 0.051 s) and a
// loaded machine's main loop (up to 0.1 s); the bar still has most of its
// way to go when the scripts say the loading is over (a stored total larger
// than this start's). Nor does a resource loaded after the end (its share is
// below 1) hold the bar back.
TEST_F(LoadScreenTest, TheClickTextComesOnceAFrameHasDrawnTheBarFull)
{
    for (const bool lateResource : {false, true}) {
        for (const float frame : {0.016f, 0.051f, 0.09f, 0.1f}) {
            SCOPED_TRACE(std::to_string(frame) + (lateResource ? " s, a resource loaded late" : " s"));
            gameInfo.SetResourceTotal(0, 1000);
            auto widget = Make();
            // 100 of 1000 resources puts the target at 0.1, so nine tenths of the bar are left to
            // fill when the end is announced.
            application->resourcesLoaded = 100;
            widget->AcceptMessage(Message("NewResourceLoaded"));
            Advance(*widget, 1.0f, frame);
            widget->AcceptMessage(Message("SetStateClickToContinue"));
            if (lateResource) {
                // The late resource's share is 110 / 1000 = 0.11; taken as the new target, it
                // would pull the bar back from 1.
                application->resourcesLoaded = 110;
                widget->AcceptMessage(Message("NewResourceLoaded"));
            }
            float drawn = widget->progressBar->GetProgress();
            int frames = 0;
            // The limit of 100 frames ends the loop if the state never changes; the assertion
            // after it then reports the failure.
            while (widget->state == LoadScreenWidget::kLoading && frames++ < 100) {
                widget->Update(frame);
                // Only frames still in kLoading are drawn and noted, so "drawn" ends as the bar's
                // progress in the last frame before the click text.
                if (widget->state == LoadScreenWidget::kLoading) {
                    drawn = widget->progressBar->GetProgress();
                    widget->Draw();
                }
            }
            ASSERT_EQ(widget->state, LoadScreenWidget::kClickToContinue);
            EXPECT_GT(drawn, 0.99f) << "the last frame before the words drew the bar at " << drawn;
        }
    }
}

// A player who leaves the menu while the closing zoom still plays takes the
// load screen's layer, and its pictures, away: its widget must stop being
// drawn over the frame then, though it no longer takes other messages.
TEST_F(LoadScreenTest, ALayerLeftDuringTheClosingZoomIsNoLongerDrawnOverTheFrame)
{
    auto widget = Make();
    widget->AcceptMessage(Message("SetStateClickToContinue"));
    Advance(*widget, 0.6f);
    ASSERT_EQ(widget->state, LoadScreenWidget::kClickToContinue);
    widget->MouseDown(IPoint(500, 400));
    // 0.2 s is well within the fade's 0.77 s, so the widget has not left the overlay by itself and
    // the message alone must take it out.
    Advance(*widget, 0.2f);
    ASSERT_FALSE(widget->active);
    ASSERT_EQ(screenFrameOverlay.currentWidget, widget.get());

    widget->AcceptMessage(Message("ClearLoadScreen"));
    EXPECT_EQ(screenFrameOverlay.currentWidget, nullptr);
}

// The screensaver path skips kClickToContinue: once the bar is full the widget goes inactive with
// its state still kLoading, posts BeginFadeSS in place of BeginFade and calls the other script
// function.
TEST_F(LoadScreenTest, AsAScreensaverItLeavesWithoutAClick)
{
    gameInfo.SetScreensaver(true);
    auto widget = Make();
    widget->AcceptMessage(Message("SetStateClickToContinue"));
    Advance(*widget, 0.6f);
    EXPECT_FALSE(widget->active);
    EXPECT_EQ(widget->state, LoadScreenWidget::kLoading);
    EXPECT_EQ(Posted().front(), "LoadScreen BeginFadeSS LoadScreenLayer LoadScreenWidget");
    widget->Draw();
    EXPECT_EQ(String("calls"), "screensaver ");
}

TEST_F(LoadScreenTest, SpaceChangesTheTipOnlyInDeveloperMode)
{
    Tips(3);
    // Index 0 shows tip 0 and is stored as 1. Ignored keys must not advance it either, or the last
    // press would show a later tip than LoadScreenTips1.
    LaterStart(0);
    auto widget = Make();
    // Keys arrive as character codes in text form: "32" is the space, and "13", the Enter key,
    // must change nothing even in developer mode.
    Message space("KeyPress", "32");
    widget->AcceptMessage(space);
    EXPECT_EQ(widget->currentTipId, "LoadScreenTips0");
    gameInfo.setGlobalBool("devMode", true);
    widget->AcceptMessage(Message("KeyPress", "13"));
    EXPECT_EQ(widget->currentTipId, "LoadScreenTips0");
    widget->AcceptMessage(space);
    EXPECT_EQ(widget->currentTipId, "LoadScreenTips1");
}

TEST_F(LoadScreenTest, TheFrameForgetsAWidgetThatGoes)
{
    auto widget = Make();
    EXPECT_EQ(screenFrameOverlay.currentWidget, widget.get());
    widget.reset();
    EXPECT_EQ(screenFrameOverlay.currentWidget, nullptr);
    // The widget is freed by now, so this draw has to find the null pointer; an old one would lead
    // it into freed memory.
    screenFrameOverlay.DrawCurrentWidget();
}

TEST_F(LoadScreenTest, AMissingLookFileIsLoggedAndTheScreenStillWorks)
{
    // SetUp wrote the file, so it is removed before Make() reads it. The background then stays
    // null, and Draw must manage without it.
    std::remove("LoadScreen.xml");
    auto widget = Make();
    EXPECT_NE(Logged().find("LoadScreen.xml"), std::string::npos);
    EXPECT_EQ(widget->background, nullptr);
    widget->Draw();
}

}  // namespace
