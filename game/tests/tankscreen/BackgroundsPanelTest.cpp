// The backgrounds panel's row of upgrade panels: spacing, the "Default"
// upgrade without a panel, the purchase popup or the not-enough-money popup,
// and the purchase on the popup's "Ok"; its list of backgrounds: choosing an
// owned one, the store for another, the close button and the preview hint.
#include "../fish/FishObjectFixture.h"
#include "../state/GameStateFixture.h"
#include "fixtures/QueuedMessages.h"
#include "fixtures/XmlTestDocument.h"

#include "core/messages/Message.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "tankscreen/BackgroundsListButton.h"
#include "tankscreen/BackgroundsPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Runs a BackgroundsPanel without a real tank screen: hooks set in SetUp stand for the layers and
// the tank widget, and a test drives the panel with messages and Update calls. What the panel
// sends to the tank widget is recorded in toTank, and what it queues for popups and the store is
// read with TakeQueuedMessages. A test first fills the background descriptions and the player's
// belongings, then loads the panel, because the row and the list are built from that data. The
// player record is shared by both sides, so purchases and background changes are checked there as
// well as on the panel.
class BackgroundsPanelTest : public FishObjectTest {
protected:
    void SetUp() override
    {
        FishObjectTest::SetUp();
        player = ActivePlayer();
        player->GetCurrentTankInfo().background = "Lagoon";
        // Gives the upgrade panels their common layout. The place (512, 600) is not part of the
        // row positions the tests read, which are offsets from the middle of the row.
        TestSupport::WriteWholeFile(dir.File("CommonDescriptions.xml"),
                                    "<Descriptions><tankBackgroundUpgradePanel x=\"512\" y=\"600\">"
                                    "<price><startPrice x=\"0\" y=\"-40\"/><endPrice/><coins/></price>"
                                    "<priceBackground x=\"-40\" y=\"-50\"/><button x=\"0\" y=\"0\" textureIdBase=\"Up\"/>"
                                    "</tankBackgroundUpgradePanel></Descriptions>");
        // Drops messages left in the shared queue, because the tests compare the whole queue with
        // an exact list.
        Core::messageManager.ClearAll();
        GameInfo::ScreenHooks hooks;
        hooks.isLayerLoaded = [](const std::string& layer) { return layer == "TankLayer"; };
        // Answers true for the tank widget alone, after recording the message. Empty data still
        // leaves the colon, so a message without data is recorded as "ActivateCursorMode:".
        hooks.sendToWidget = [this](const std::string&, const std::string& widget, Message& message) {
            if (widget != "TankWidget")
                return false;
            toTank.push_back(message.getPublisher() + ":" + message.getData());
            // The panel only asks for a change of background. Without this write the player would
            // keep Lagoon, and a row rebuilt from the current background would show the old
            // upgrades.
            if (message.is("SetTankBackground"))  // as the tank screen does
                player->GetCurrentTankInfo().background = message.getData();
            return true;
        };
        // Reads the member at each call, so a test can change the main layer while the panel is
        // running.
        hooks.mainLayerName = [this] { return mainLayer; };
        gameInfo.SetScreenHooks(hooks);
    }
    void TearDown() override
    {
        // The hooks capture this test object, so they are taken out before it is destroyed; a
        // later call would otherwise reach a dead object.
        gameInfo.SetScreenHooks({});
        FishObjectTest::TearDown();
    }
    // Replaces Lagoon's upgrades with the given names and prices. Call it before LoadedPanel,
    // since the row is built at loading; Lagoon is the background SetUp puts in the tank.
    void Upgrades(const std::vector<std::pair<std::string, int>>& list)
    {
        auto& upgrades = gameInfo.GetBackgroundDescription("Lagoon").upgrades;
        upgrades.clear();
        for (const auto& [name, price] : list) {
            BackgroundUpgrade upgrade;
            upgrade.name = name;
            upgrade.price = price;
            upgrades.push_back(upgrade);
        }
    }
    // Makes a panel with a list of four places, the first at x 200 and each next one 150 further.
    // The XML document ends with this function, so the returned panel has to work without its
    // nodes.
    std::unique_ptr<BackgroundsPanel> LoadedPanel()
    {
        auto panel = std::make_unique<BackgroundsPanel>(7);
        XmlTestDocument element(
            "<Backgrounds x=\"0\" y=\"0\"><closeButton x=\"900\" y=\"100\" textureIdBase=\"Close\"/>"
            "<list name=\"BackgroundsList\" easeA=\"0.5\" easeB=\"0.5\" easeDuration=\"0.3\" activeStatesNumber=\"4\">"
            "<firstScrollingObjectPos x=\"200\" y=\"100\"/><shift x=\"150\" y=\"0\"/>"
            "<clippingRect x=\"120\" y=\"40\" width=\"600\" height=\"120\"/>"
            "<scrollLeftButton x=\"80\" y=\"100\" textureIdBase=\"Left\"/>"
            "<scrollRightButton x=\"760\" y=\"100\" textureIdBase=\"Right\"/></list></Backgrounds>");
        panel->Load(element.Root());
        return panel;
    }
    // Turns messages into publisher:data strings, the same form as in toTank, so that a whole
    // queue can be compared in one expectation and an extra message fails the test.
    static std::vector<std::string> Names(const std::vector<Message>& messages)
    {
        std::vector<std::string> names;
        for (const Message& message : messages)
            names.push_back(message.getPublisher() + ":" + message.getData());
        return names;
    }
    // The buyable backgrounds Lagoon, Reef and Sand; the player owns the first two.
    void ThreeBackgrounds()
    {
        // The order matters: the list buttons follow it, and the index sent to the store is the
        // place in it, such as 2 for Sand.
        GameInfoTestAccess::BuyableBackgrounds() = {"Lagoon", "Reef", "Sand"};
        player->SetBackgroundBought("Lagoon");
        player->SetBackgroundBought("Reef");
        auto& reef = gameInfo.GetBackgroundDescription("Reef").upgrades;
        reef.clear();
        // Reef gets one upgrade with a panel and a "Default" without one, so its row holds a
        // single panel, unlike the two of Lagoon in the switching test.
        for (const char* name : {"Ship", "Default"}) {
            BackgroundUpgrade upgrade;
            upgrade.name = name;
            reef.push_back(upgrade);
        }
    }
    std::shared_ptr<PlayerInfo> player;
    std::vector<std::string> toTank;  // publisher:data of what reached "TankWidget"
    std::string mainLayer = "TankLayer";
};

// The spacing depends on the number of upgrades: 122 for three and 105 for four. The first place
// is minus half the row's length, so four upgrades start at -(3 * 105) / 2 = -157.5. "Default"
// gets no panel but still counts and keeps its place, which is why the third case has a gap at
// -52.5 and keeps the spacing of four.
TEST_F(BackgroundsPanelTest, TheRowIsCentredWithItsSpacingAndDefaultHasNoPanel)
{
    struct Case {
        std::vector<std::pair<std::string, int>> upgrades;
        std::vector<float> places;
    };
    const Case cases[] = {
        {{{"A", 1}, {"B", 1}, {"C", 1}}, {-122.0f, 0.0f, 122.0f}},
        {{{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}}, {-157.5f, -52.5f, 52.5f, 157.5f}},
        {{{"A", 1}, {"Default", 0}, {"C", 1}, {"D", 1}}, {-157.5f, 52.5f, 157.5f}},
    };
    // Each case needs a newly loaded panel, because changing the descriptions does not by itself
    // rebuild a row that is already there.
    for (const Case& c : cases) {
        Upgrades(c.upgrades);
        const auto panel = LoadedPanel();
        std::vector<float> places;
        for (const auto& upgrade : panel->GetUpgradePanels())
            places.push_back(upgrade->GetRowPosition().x);
        EXPECT_EQ(places, c.places);
    }
}

// Tests both sides of the price limit with one panel: 399 coins against a price of 400 queue the
// money popup, and exactly 400 queue the purchase popup. Only the second marks the upgrade's own
// popup as open, the state a later "Ok" depends on.
TEST_F(BackgroundsPanelTest, TheExactPriceOpensThePurchasePopupAndOneCoinLessTheMoneyPopup)
{
    Upgrades({{"Palisade", 400}});
    const auto panel = LoadedPanel();
    const auto& upgrade = panel->GetUpgradePanels().front();
    player->setInt("Money", 399);
    panel->AcceptMessage(Message(upgrade->GetButtonName(), "up"));
    auto queued = TakeQueuedMessages();
    ASSERT_EQ(Names(queued), std::vector<std::string>{"PopupGroupLayer:Init"});
    EXPECT_EQ(queued[0].getVariables().getString("name"), "NotEnoughMoneyPopup");
    EXPECT_FALSE(upgrade->IsPopupOpen());

    player->setInt("Money", 400);
    panel->AcceptMessage(Message(upgrade->GetButtonName(), "up"));
    // Taking the messages also empties the queue, so the list here holds only what the second
    // press caused.
    queued = TakeQueuedMessages();
    ASSERT_EQ(Names(queued), std::vector<std::string>{"BackgroundUpgradeBuyPopup:Init"});
    EXPECT_EQ(queued[0].getVariables().getString("upgradeName"), "Palisade");
    EXPECT_TRUE(queued[0].getVariables().findName("frame")) << "the price label's state goes with it";
    EXPECT_TRUE(upgrade->IsPopupOpen());
}

// The popup's answer does not name an upgrade, so the panel has to find the one whose popup is
// open. The same "Ok" is sent before the popup opens, while it is open and after it closes, and
// only the middle one may take money: 1000 - 400 = 600.
TEST_F(BackgroundsPanelTest, OnlyTheOkOfAnOpenPopupBuysTheUpgrade)
{
    Upgrades({{"Palisade", 400}, {"Ship", 100}});
    const auto panel = LoadedPanel();
    const auto& palisade = panel->GetUpgradePanels().front();
    player->setInt("Money", 1000);
    panel->AcceptMessage(Message("BackgroundUpgradeBuyPopupClosing", "Ok"));
    EXPECT_EQ(player->getInt("Money", 0), 1000) << "no popup open: nothing bought";
    EXPECT_FALSE(player->IsBackgroundUpgradeBought("Lagoon", "Palisade"));

    panel->AcceptMessage(Message(palisade->GetButtonName(), "up"));
    panel->AcceptMessage(Message("BackgroundUpgradeBuyPopupClosing", "Ok"));
    EXPECT_EQ(player->getInt("Money", 0), 600);
    EXPECT_TRUE(player->IsBackgroundUpgradeBought("Lagoon", "Palisade"));
    EXPECT_FALSE(player->IsBackgroundUpgradeBought("Lagoon", "Ship")) << "only the panel whose popup is open";
    EXPECT_TRUE(palisade->IsBought());

    // The purchase and the closing are separate messages. After this one the open mark is gone, so
    // a repeated "Ok" finds no upgrade to buy.
    panel->AcceptMessage(Message("Close", "BackgroundUpgradeBuyPopup"));
    EXPECT_FALSE(palisade->IsPopupOpen());
    panel->AcceptMessage(Message("BackgroundUpgradeBuyPopupClosing", "Ok"));
    EXPECT_EQ(player->getInt("Money", 0), 600) << "bought once";
}

// Follows one click through the whole switch: the tank gets the new background, each of Lagoon's
// two upgrade panels ends its preview, the old row leaves and Reef's row is built. The second list
// button stands at 200 + 150 = 350, plus half a place of 75, which gives 425.
TEST_F(BackgroundsPanelTest, AnOwnedBackgroundGoesInTheTankAndTheRowFollowsIt)
{
    ThreeBackgrounds();
    Upgrades({{"Palisade", 400}, {"Columns", 300}});
    const auto panel = LoadedPanel();
    ASSERT_EQ(panel->GetListButtons().size(), 3u);
    EXPECT_EQ(panel->GetSelectedIndex(), 0) << "the current background";
    EXPECT_EQ(panel->GetListButtons()[0]->GetName(), "ListButtonLagoon");
    EXPECT_FLOAT_EQ(panel->GetListButtons()[1]->GetPosition().x, 425.0f)
        << "the list's second place, moved half a place on: the three buttons, owned or not, centred in four places";

    // Half a second passes before the click, longer than the list's ease of 0.3 seconds.
    for (int i = 0; i < 10; ++i)
        panel->Update(0.05f);
    panel->AcceptMessage(Message("ListButtonReef", "up"));
    EXPECT_EQ(toTank, (std::vector<std::string>{"SetTankBackground:Reef", "UpgradeDisappear:Lagoon",
                                                "UpgradeDisappear:Lagoon"}))
        << "the previews of the leaving row end";
    EXPECT_EQ(panel->GetSelectedIndex(), 1);
    EXPECT_TRUE(panel->IsUpgradeSwitching());
    EXPECT_TRUE(TakeQueuedMessages().empty()) << "no store";
    // Ends as soon as the switch is over and after 60 steps, or three seconds, at the latest, so a
    // switch that never finishes fails the next assertion instead of hanging the test.
    for (int i = 0; i < 60 && panel->IsUpgradeSwitching(); ++i)
        panel->Update(0.05f);
    ASSERT_FALSE(panel->IsUpgradeSwitching()) << "the row left and was built again";
    ASSERT_EQ(panel->GetUpgradePanels().size(), 1u);
    EXPECT_EQ(panel->GetUpgradePanels()[0]->GetUpgradeName(), "Ship");

    // Clicking the background already in the tank is not ignored: it is sent again and the row
    // switches again.
    toTank.clear();
    panel->AcceptMessage(Message("ListButtonReef", "up"));
    EXPECT_EQ(toTank.front(), "SetTankBackground:Reef") << "the current one again";
    EXPECT_TRUE(panel->IsUpgradeSwitching());
}

// Sand is buyable but not owned, so the click must leave the tank's background, the selection and
// the row as they are. The tank widget gets only the cursor message, and the store is told which
// bookmark, popup and entry to open.
TEST_F(BackgroundsPanelTest, ABackgroundNotOwnedOpensTheStoreAtItsIndexAndKeepsTheSelection)
{
    ThreeBackgrounds();
    const auto panel = LoadedPanel();
    panel->AcceptMessage(Message("ListButtonSand", "up"));
    const auto queued = TakeQueuedMessages();
    ASSERT_EQ(Names(queued), std::vector<std::string>{"StoreLayer:Open"});
    VariableSet variables = queued[0].getVariables();
    EXPECT_EQ(variables.getString("bookmark"), "Background");
    EXPECT_EQ(variables.getString("popup"), "StoreBuyBackgroundPopup");
    EXPECT_EQ(variables.getInt("index"), 2);
    EXPECT_EQ(toTank, std::vector<std::string>{"ActivateCursorMode:"});
    EXPECT_EQ(panel->GetSelectedIndex(), 0);
    EXPECT_FALSE(panel->IsUpgradeSwitching());
}

// The lock compares the player's rank with the background's minRank: 2 is below 3, while 3 reaches
// it. The change takes effect when OnIncreaseRank arrives, on the button that already exists.
TEST_F(BackgroundsPanelTest, AHigherRankUnlocksTheListEntriesItReaches)
{
    ThreeBackgrounds();
    gameInfo.GetBackgroundDescription("Sand").minRank = 3;
    player->setInt("Rank", 2);
    const auto panel = LoadedPanel();
    const auto& sand = panel->GetListButtons()[2];
    EXPECT_TRUE(sand->IsLocked());
    panel->Update(0.05f);
    player->setInt("Rank", 3);
    panel->AcceptMessage(Message("OnIncreaseRank"));
    EXPECT_FALSE(sand->IsLocked());
    EXPECT_EQ(sand->GetState(), Button::kNormal) << "reachable: it can be clicked to buy";
    // The selected entry is shown as inactive, so unlocking must not simply set every button back
    // to normal.
    EXPECT_EQ(panel->GetListButtons()[0]->GetState(), Button::kInactive) << "the current background stays selected";
}

// Three messages go in but only two returns to the tank are expected, so one of the two store
// closings must send nothing.
TEST_F(BackgroundsPanelTest, TheCloseButtonAndAClosingStoreReturnToTheTank)
{
    const auto panel = LoadedPanel();
    panel->AcceptMessage(Message("closeDesignBackgroundMode", "up"));
    panel->AcceptMessage(Message("StoreClosing", ""));
    panel->AcceptMessage(Message("StoreClosing", "Ok"));
    EXPECT_EQ(toTank, (std::vector<std::string>{"SetWidgetState:Tank", "SetWidgetState:Tank"}));
}

// The hint shows while nothing is previewed on the tank screen; each showing
// counts once when it hides, and after two counted showings it is done.
TEST_F(BackgroundsPanelTest, TheHintCountsEachShowingOnceAndStopsAfterTwo)
{
    Upgrades({{"Palisade", 400}});
    gameInfo.TutorialSetShow("BackgroundsUpgade");
    const auto panel = LoadedPanel();
    // One showing lasts 90 frames, or three seconds, on the tank layer, and then 30 frames, or one
    // second, on another layer, so that the hint can hide. The count rises with the hiding, so
    // both parts are needed.
    const auto showing = [&] {
        mainLayer = "TankLayer";
        for (int i = 0; i < 90; ++i)
            panel->Update(1.0f / 30.0f);
        mainLayer = "StoreLayer";
        for (int i = 0; i < 30; ++i)
            panel->Update(1.0f / 30.0f);
    };
    mainLayer = "TankLayer";
    // This half second belongs to the first showing, as the layer does not change before the loop
    // goes on with it; the first count is therefore still 1. A fade of 1 means hidden.
    panel->Update(0.5f);
    EXPECT_LT(panel->GetPreviewHintFade(), 1.0f) << "fading in";
    // The third round leaves the counter at 2, because the hint no longer appears after two
    // counted showings.
    const int expected[] = {1, 2, 2};
    for (int counted : expected) {
        showing();
        EXPECT_EQ(player->getInt("BackUpgrHintCounter", 0), counted);
        EXPECT_FLOAT_EQ(panel->GetPreviewHintFade(), 1.0f);
    }
    EXPECT_TRUE(panel->IsHintDone());
    mainLayer = "TankLayer";
    panel->Update(0.5f);
    EXPECT_FLOAT_EQ(panel->GetPreviewHintFade(), 1.0f) << "done: never again";
}

}  // namespace
