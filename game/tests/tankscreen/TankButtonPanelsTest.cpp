// The tank screen's one-button panels: what a click on each tells the screen
// and queues, the statistics counter, and the panels' refusal of presses
// while they hide.
#include "../fish/FishObjectFixture.h"
#include "fixtures/QueuedMessages.h"
#include "fixtures/XmlTestDocument.h"

#include "core/messages/Message.h"
#include "state/GameInfo.h"
#include "tankscreen/CursorPanel.h"
#include "tankscreen/PlayPanel.h"
#include "tankscreen/TankButtonPanels.h"
#include "widgets/Button.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Flattens each message to "publisher:data" so that a whole list can be compared in one
// expectation. A message without data keeps its colon, as in "ActivateCursorMode:". The message's
// variables do not appear in the string; a test that cares about them has to read them from the
// message.
std::vector<std::string> Names(const std::vector<Message>& messages)
{
    std::vector<std::string> names;
    for (const Message& message : messages)
        names.push_back(message.getPublisher() + ":" + message.getData());
    return names;
}

// Keeps apart the two ways a panel speaks: what it sends to the widget at once lands in `sent`,
// while what it queues waits for TakeQueuedMessages(). A test that expects silence has to look at
// both.
class TankButtonPanelsTest : public FishObjectTest {
protected:
    void SetUp() override
    {
        FishObjectTest::SetUp();
        ActivePlayer();
        Run("trophies = 0\nfunction TrophiesPopupLayerFunc(m) trophies = trophies + 1 end");
        GameInfo::ScreenHooks hooks;
        hooks.isLayerLoaded = [](const std::string& layer) { return layer == "TankLayer"; };
        // Stores a copy and answers true, so the sender sees a delivered message. The layer and
        // widget names are dropped, so `sent` cannot show whom a message was addressed to.
        hooks.sendToWidget = [this](const std::string&, const std::string&, Message& message) {
            sent.push_back(message);
            return true;
        };
        gameInfo.SetScreenHooks(hooks);
        // Drops whatever the set-up queued, so a test's first look at the queue shows its own
        // messages.
        TakeQueuedMessages();
    }
    void TearDown() override
    {
        // The hook captured this fixture, so it is replaced before the fixture goes away. The
        // statistics flag is reset because the click counting test ends with it switched on.
        gameInfo.SetScreenHooks({});
        gameInfo.SetNeedStat(false);
        TakeQueuedMessages();
        FishObjectTest::TearDown();
    }
    // Puts the button at offset (0, 0) of a panel at (100, 100), the point the hit tests press.
    // The button's name is what a click message must carry as its publisher.
    static void Load(Panel& panel, const std::string& button)
    {
        XmlTestDocument element("<panel x=\"100\" y=\"100\"><button name=\"" + button +
                                "\" x=\"0\" y=\"0\" textureIdBase=\"T\"/></panel>");
        panel.Load(element.Root());
    }

    std::vector<Message> sent;
};

TEST_F(TankButtonPanelsTest, EachButtonsReleaseTellsTheScreenAndQueuesWhatItOpens)
{
    const struct Case {
        const char* kind;
        // A factory rather than a panel, so each row gets a fresh one when its turn comes.
        std::function<std::shared_ptr<Panel>()> make;
        std::vector<std::string> sent;
        std::vector<std::string> queued;
    } cases[] = {
        {"design", [] { return std::make_shared<DesignButtonPanel>(1); },
         {"ActivateCursorMode:", "SetWidgetState:Design"}, {}},
        {"backgrounds", [] { return std::make_shared<BackgroundsButtonPanel>(1); },
         {"ActivateCursorMode:", "SetWidgetState:Backgrounds"}, {}},
        {"main menu", [] { return std::make_shared<MainMenuPanel>(1); },
         {"ActivateCursorMode:", "SetWidgetState:MainMenu"}, {}},
        {"store", [] { return std::make_shared<StorePanel>(1); }, {"ActivateCursorMode:"}, {"StoreLayer:Open"}},
        {"trophies", [] { return std::make_shared<TrophiesPanel2>(1); }, {"SetWidgetState:WithoutPanels"}, {}},
        {"bonus levels", [] { return std::make_shared<BonusesButtonPanel>(1); }, {}, {"Bonuses:Init"}},
        {"play", [] { return std::make_shared<PlayPanel>(1); }, {"PlayButtonPressed:"}, {}},
        {"food stand-in", [] { return std::make_shared<StandInPanel>(1, "FoodPanel"); }, {}, {}},
    };
    for (const Case& c : cases) {
        std::shared_ptr<Panel> panel = c.make();
        Load(*panel, "B");
        // Still holds the previous row's messages at this point.
        sent.clear();
        panel->AcceptMessage(Message("B", "down"));
        panel->AcceptMessage(Message("Other", "up"));
        // Taking the queue also empties it, so the check after the release sees what that release
        // alone queued.
        EXPECT_TRUE(sent.empty() && TakeQueuedMessages().empty()) << c.kind << ": only its own release counts";
        panel->AcceptMessage(Message("B", "up"));
        EXPECT_EQ(Names(sent), c.sent) << c.kind;
        EXPECT_EQ(Names(TakeQueuedMessages()), c.queued) << c.kind;
    }
    // Counted over the whole loop: a total of 1 means that the trophies row called the script once
    // and that no other row called it.
    EXPECT_EQ(Number("trophies"), 1) << "the trophies popup is asked for through its script function";
}

TEST_F(TankButtonPanelsTest, TheStoreOpensOnTheLastBookmarkAndTheBonusesAnswerTheTankScreen)
{
    StorePanel store(1);
    Load(store, "StoreButton");
    store.AcceptMessage(Message("StoreButton", "up"));
    std::vector<Message> queued = TakeQueuedMessages();
    ASSERT_EQ(queued.size(), 1u);
    // Travels in the message's variables, which Names() leaves out, so the queued message itself
    // is examined.
    EXPECT_EQ(queued[0].getVariables().getString("bookmark"), "Previous");

    BonusesButtonPanel bonuses(2);
    Load(bonuses, "Bonus");
    // The spelling matters: "ScreensaverPanel", with a double e, is a different name that the
    // panels file test lists beside this one.
    EXPECT_EQ(bonuses.GetName(), "ScrensaverPanel") << "loaded as the screensaver panel";
    bonuses.AcceptMessage(Message("Bonus", "up"));
    queued = TakeQueuedMessages();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].getVariables().getString("callingLayerName"), "TankLayer");
    EXPECT_EQ(queued[0].getVariables().getString("callingWidgetName"), "TankWidget");
}

TEST_F(TankButtonPanelsTest, ClicksCountInTheStatisticsOnlyWhileTheyAreKept)
{
    // Each pass compares with its own `before`, so the counter's earlier value does not matter.
    // The key is "ButtonClick_" followed by the button's name from the element, "designMode", not
    // the panel's name.
    for (bool kept : {false, true}) {
        gameInfo.SetNeedStat(kept);
        const int before = gameInfo.GetStat("ButtonClick_designMode");
        DesignButtonPanel design(1);
        Load(design, "designMode");
        design.AcceptMessage(Message("designMode", "up"));
        EXPECT_EQ(gameInfo.GetStat("ButtonClick_designMode"), before + (kept ? 1 : 0)) << kept;
        // Takes the last message because the release sends "ActivateCursorMode" ahead of the state
        // change.
        EXPECT_EQ(Names(sent).back(), "SetWidgetState:Design") << "the state changes either way";
    }
}

TEST_F(TankButtonPanelsTest, TheTrophiesPopupsClosingAnswerBringsTheHudBack)
{
    TrophiesPanel2 trophies(1);
    Load(trophies, "B");
    trophies.AcceptMessage(Message("B", "down"));
    trophies.AcceptMessage(Message("B", "up"));
    ASSERT_EQ(Names(sent), std::vector<std::string>{"SetWidgetState:WithoutPanels"});
    sent.clear();
    trophies.AcceptMessage(Message("Close", "OtherPopup"));
    EXPECT_TRUE(sent.empty()) << "another popup's answer is not the trophies'";
    // The closing answer carries the popup's name as its data, and that name alone tells this
    // answer from the ignored one above.
    trophies.AcceptMessage(Message("Close", "TrophiesPopup"));
    EXPECT_EQ(Names(sent), std::vector<std::string>{"SetWidgetState:Tank"});
}

TEST_F(TankButtonPanelsTest, AHidingPanelTakesNoPressAndReportsNoHit)
{
    const std::vector<std::shared_ptr<Panel>> panels = {
        std::make_shared<StorePanel>(1), std::make_shared<DesignButtonPanel>(2), std::make_shared<TrophiesPanel2>(3)};
    for (const auto& panel : panels) {
        Load(*panel, "B");
        // No Update follows, so the panel is tested at the very start of its hiding, with the
        // button still at the pressed point.
        panel->AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
        EXPECT_FALSE(panel->MouseDown(IPoint(100, 100))) << panel->GetName();
        EXPECT_FALSE(panel->HitTest(IPoint(100, 100))) << panel->GetName();
    }
}

TEST_F(TankButtonPanelsTest, ThePlainCursorIsInertWhileCurrentAndIgnoresItsOwnSelection)
{
    // The id 4 comes back below as the "drawPriority" of the selection message.
    CursorPanel cursor(4);
    Load(cursor, "cursor");
    EXPECT_TRUE(cursor.IsCurrentTool());
    EXPECT_TRUE(cursor.GetButton()->IsInactive()) << "shown inactive right after loading";
    EXPECT_FALSE(cursor.HitTest(IPoint(100, 100)));
    cursor.AcceptMessage(Message("ActivateCursorMode"));
    // A selection naming the panel itself must leave it current and must not be answered with
    // another selection, or the two would go on triggering each other.
    cursor.AcceptMessage(Message("SetCursorMode", "CursorPanel"));
    EXPECT_TRUE(sent.empty()) << "no second selection while current";
    EXPECT_TRUE(cursor.IsCurrentTool());

    cursor.Update(1.0f / 30.0f);  // a frame later
    cursor.AcceptMessage(Message("SetCursorMode", "LandingNetPanel"));
    EXPECT_FALSE(cursor.IsCurrentTool());
    EXPECT_FALSE(cursor.GetButton()->IsInactive());
    // Another tool is current now, so the restore request makes the panel ask for its own
    // selection. The hook merely records that request and does not pass it back to the panel.
    cursor.AcceptMessage(Message("CursorPanelRestore"));
    ASSERT_EQ(Names(sent), std::vector<std::string>{"SetCursorMode:CursorPanel"});
    EXPECT_EQ(sent[0].getVariables().getInt("drawPriority"), 4);
    EXPECT_FALSE(gameInfo.TutorialWasShow("ExitRegim")) << "only its own button's release records the hint";
}

}  // namespace
