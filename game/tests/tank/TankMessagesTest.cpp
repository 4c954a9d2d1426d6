/*
 * Sends messages to a tank and checks what they change: the tank's mode, the state kept in
 * gameInfo, its items, the messages it sends out and those it hands on to its items. A probe item
 * placed in the tank records the handed-on messages as "name" or "name:parameter", while the
 * fixture's sent list holds the outgoing ones. Several tests run in stages on one tank, so both
 * lists are cleared between stages and later expectations build on the state left by earlier
 * messages.
 */
#include "TankDropFixture.h"

#include "decor/Beauty.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/PendingPurchase.h"
#include "state/PlayerInfo.h"
#include "tank/TankCoin.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// The probe is itself a tank item, so in these tests an otherwise empty tank has an item count of
// 1.
class TankMessages : public TankDropTest {
protected:
    void SetUp() override
    {
        TankDropTest::SetUp();
        forwardToTank = false;
        probe = std::make_shared<MessageProbe>();
        tank->AddItem(probe);
    }
    std::shared_ptr<MessageProbe> probe;
};

TEST_F(TankMessages, ScreenStatesEndTheHandlingAndSetTheTankMode)
{
    struct Case {
        Message message;
        int mode;
        const char* state;
    };
    // The order matters because one tank receives all the messages in turn. Each popup's closing
    // message comes after one that set mode 0, so the return to mode 4 is a visible change.
    const Case cases[] = {
        {Message("designMode", "up"), 1, "inventar"},
        {Message("BackgroundsPanelButton", "up"), 2, "background"},
        {Message("mainMenu", "up"), 3, "mainMenu"},
        {Message("start", "up"), 4, "normal"},
        {Message("store", "up"), 0, "panelOnScreen"},
        {Message("WidgetOnScreen"), 0, "panelOnScreen"},
        {Message("Close", "ExperiencePanelPopup"), 4, "normal"},
        {Message("RankUpPopupLayer", "Init"), 0, "panelOnScreen"},
        {Message("RankUpPopupOk", "up"), 4, "normal"},
        {Message("store", "up"), 0, "panelOnScreen"},
        {Message("RankUpPopup2Ok", "up"), 4, "normal"},
        {Message("ExperienceProgressPanelClick"), 0, "panelOnScreen"},
        {Message("Close", "ExperiencePanelPopup2"), 4, "normal"},
        {Message("closeDesignBackgroundMode", "up"), 4, "normal"},
        {Message("OnCloseDesignMode"), 4, "normal"},
    };
    // Starts at 3 and is later read with a default of -1, so the expected 0 can come only from a
    // write and not from a missing entry.
    gameInfo.setLocalInt("numOfTakeItem", 3);
    for (const Case& c : cases) {
        tank->AcceptMessage(c.message);
        EXPECT_EQ(tank->GetTankMode(), c.mode) << c.message.getPublisher();
        EXPECT_EQ(gameInfo.getLocalString("CurTankState", ""), c.state) << c.message.getPublisher();
    }
    EXPECT_EQ(gameInfo.getLocalInt("numOfTakeItem", -1), 0) << "opening the inventory resets its counts";
    // Matching on the beginning of the text also catches "designMode:up". None may be there,
    // because a handled screen message must stop at the tank and not reach the items.
    EXPECT_TRUE(std::none_of(probe->received.begin(), probe->received.end(),
                             [](const std::string& name) { return name.rfind("designMode", 0) == 0; }));

    // Only the release opens the inventory; the press passes on.
    tank->AcceptMessage(Message("designMode", "down"));
    EXPECT_EQ(tank->GetTankMode(), 4);
    EXPECT_EQ(probe->received.back(), "designMode:down");
}

TEST_F(TankMessages, SavingCollectsFirstOrOnlyRecalculates)
{
    // A plain save first has the items settle money, food and stars and then passes the save
    // itself on. The probe's list is compared whole, so the order is part of the check.
    tank->AcceptMessage(Message("SaveTankInfo"));
    EXPECT_EQ(probe->received, (std::vector<std::string>{"CheckMoney", "TurnFood", "TurnStar", "SaveTankInfo"}));
    EXPECT_TRUE(sent.empty());

    probe->received.clear();
    tank->AcceptMessage(Message("SaveTankInfo", "no_turn"));
    EXPECT_EQ(probe->received, (std::vector<std::string>{"TurnStar:tutorial", "SaveTankInfo:no_turn"}));
    EXPECT_EQ(SentNames(), (std::vector<std::string>{"CalculateParameters"}));

    probe->received.clear();
    // Marking the star tutorial as shown is the only difference from the previous stage, and it
    // removes "TurnStar:tutorial" from what the items receive.
    gameInfo.TutorialSetShow("ThisIsStar");
    tank->AcceptMessage(Message("SaveTankInfo", "no_turn"));
    EXPECT_EQ(probe->received, (std::vector<std::string>{"SaveTankInfo:no_turn"}));
}

TEST_F(TankMessages, ABonusLevelsReturnFeedsAndSavesWithoutBannersOrHints)
{
    // The same money and play time serve both returns. The plain return below does offer the coin
    // button, so it is the "Bonuses" parameter that keeps the first one quiet.
    player->setInt("Money", 1000);
    player->totalPlayerTime = 100000.0f;
    gameInfo.TutorialSetShow("ThisIsStar");
    tank->AcceptMessage(Message("InitTankAfterMatch3", "Bonuses"));
    EXPECT_EQ(probe->received, (std::vector<std::string>{"TurnFood", "SaveTankInfo:no_turn", "InitTankWithItems"}));
    EXPECT_EQ(SentNames(), (std::vector<std::string>{"CalculateParameters"}));
    EXPECT_EQ(gameInfo.getLocalInt("BannerTimeInitiator", 0), 0);

    probe->received.clear();
    sent.clear();
    tank->AcceptMessage(Message("InitTankAfterMatch3"));
    EXPECT_EQ(SentNames(), (std::vector<std::string>{"CalculateParameters", "ShowFreeCoinButton"}));
    EXPECT_EQ(gameInfo.getLocalString("CurrentFreeCoinLink", ""), "BannerLink3");
    EXPECT_EQ(probe->received.back(), "InitTankWithItems") << "the hint ends at the tutorial";
    EXPECT_TRUE(gameInfo.TutorialWasShow("NoBeauty"));

    // The link is emptied as well, so that the value left by the previous return does not carry
    // over into this one.
    gameInfo.setGlobalBool("need_mtg", false);
    gameInfo.setLocalString("CurrentFreeCoinLink", "");
    sent.clear();
    tank->AcceptMessage(Message("InitTankAfterMatch3"));
    EXPECT_EQ(SentNames(), (std::vector<std::string>{"CalculateParameters"}));
}

TEST_F(TankMessages, DropsWithMissingVariablesAreLoggedAndAddNothing)
{
    LogCapture log;
    Message food("AddFood");
    food.getVariables().setFPoint("appearancePoint", FPoint(100.0f, 300.0f));
    food.getVariables().setInt("satietyGiven", 3);
    tank->AcceptMessage(food);
    Message shells("AddShells");
    // The value is text where the shells' count is expected, so the message counts as incomplete
    // although the name is present.
    shells.getVariables().setString("Shells", "two");
    tank->AcceptMessage(shells);
    tank->AcceptMessage(Message("AddShells", 1));  // a shell's payment: no drop
    // The one item is the probe, so none of the three messages made a drop.
    EXPECT_EQ(tank->GetItems().size(), 1u);
    EXPECT_THAT(log.Text(), testing::HasSubstr("AddFood"));
    EXPECT_THAT(log.Text(), testing::HasSubstr("AddShells"));
    // AddFood is missing from the list: the tank keeps that message to itself even when it cannot
    // make the food.
    EXPECT_EQ(probe->received, (std::vector<std::string>{"AddShells", "AddShells"})) << "only the shells pass on";
}

TEST_F(TankMessages, DeveloperKeysWorkOnlyInDeveloperMode)
{
    tank->AcceptMessage(Message("KeyPress", "56"));
    // Outside developer mode the key adds nothing, and the probe remains the only item.
    EXPECT_EQ(tank->GetItems().size(), 1u);
    gameInfo.setGlobalBool("devMode", true);
    tank->AcceptMessage(Message("KeyPress", "56"));
    // The coins are added up instead of counted, so the test fixes the total of 1000 but not how
    // it is split. Items that are not coins give a null cast and are skipped.
    int total = 0;
    for (const auto& item : tank->GetItems())
        if (auto* coin = dynamic_cast<TankCoin*>(item.get()))
            total += coin->GetValue();
    EXPECT_EQ(total, 1000);
    EXPECT_GE(tank->GetItems().size(), 4u);

    tank->AcceptMessage(Message("KeyPress", "115"));
    EXPECT_EQ(gameInfo.getLocalString("CurrentFreeCoinLink", ""), "BannerLink3");
    EXPECT_EQ(SentNames().back(), "ShowFreeCoinButton");
}

TEST_F(TankMessages, TheGKeyTogglesTheDecorationFramesUnlessLoadingIsSpedUp)
{
    // Set explicitly so that the test does not depend on the value an earlier test left behind.
    showDecorationFrames = false;
    tank->AcceptMessage(Message("KeyPress", "103"));
    EXPECT_FALSE(showDecorationFrames) << "not without developer mode";
    gameInfo.setGlobalBool("devMode", true);
    tank->AcceptMessage(Message("KeyPress", "103"));
    EXPECT_TRUE(showDecorationFrames);
    tank->AcceptMessage(Message("KeyPress", "103"));
    EXPECT_FALSE(showDecorationFrames);
    // Two toggles have brought the flag back to false, so a key press that still worked here would
    // turn it true and be noticed.
    gameInfo.SetSpeedUpLoading(true);
    tank->AcceptMessage(Message("KeyPress", "103"));
    EXPECT_FALSE(showDecorationFrames);
    gameInfo.SetSpeedUpLoading(false);
}

TEST_F(TankMessages, TheStoreBlinksOnlyWhenNoCoinCanBePickedUp)
{
    tank->AcceptMessage(Message("CheckTankCoinsForStoreBlink"));
    EXPECT_EQ(SentNames(), (std::vector<std::string>{"BlinkStore"}));
    auto coin = std::make_shared<TankCoin>(*tank, 512.0f, 384.0f, 5, "tankCoin", "");
    tank->AddItem(coin);
    tank->Update(0.0f);
    // Cleared after the update, so that only the answer to the second question is looked at.
    sent.clear();
    tank->AcceptMessage(Message("CheckTankCoinsForStoreBlink"));
    EXPECT_TRUE(sent.empty());
}

// The store names a bought tank's background: its group is held for the
// arrival unless it is the loaded one; the loaded group stays; a group no
// description declares is logged; the items still see the message.
TEST_F(TankMessages, ABoughtTanksBackgroundGroupIsUploadedUnlessLoadedOrUndeclared)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    const std::string picture = std::string(source ? source : ".") + "/data/textures/LogoShip.png";
    Core::resourceManager.AddTexture(picture, "newTankTestSea", "BackgroundNewTankSea", false, false);
    Core::resourceManager.AddTexture(picture, "newTankTestReef", "BackgroundNewTankReef", false, false);
    // From here the tank itself holds the "BackgroundNewTankSea" group; group names are the
    // background's name with "Background" in front.
    tank->SetBackground("NewTankSea");
    // The steps build on each other. The third still expects the reef uploaded, because a request
    // for an undeclared group must not let go of the one already held.
    const struct {
        const char* background;
        bool reefUploaded, logged;
    } steps[] = {{"NewTankSea", false, false}, {"NewTankReef", true, false}, {"NewTankNowhere", true, true}};
    for (const auto& step : steps) {
        // A new capture for each step, so a logged line belongs to the step that caused it.
        LogCapture log;
        tank->AcceptMessage(Message("UploadNewTankBackground", step.background));
        EXPECT_EQ(Core::resourceManager.GetTexture("newTankTestReef")->uploaded, step.reefUploaded)
            << step.background;
        EXPECT_EQ(log.Text().find("\"BackgroundNewTankNowhere\"") != std::string::npos, step.logged)
            << step.background;
        EXPECT_EQ(tank->GetLoadedBackgroundGroup(), "NewTankSea");
        EXPECT_EQ(probe->received.back(), std::string("UploadNewTankBackground:") + step.background);
    }
    // The tank's own group was not held a second time, and the arrival lets
    // go of the bought tank's when it is over.
    tank->SetBackground("");
    // One change of background is enough to bring the picture down, which shows there was a single
    // hold on it.
    EXPECT_FALSE(Core::resourceManager.GetTexture("newTankTestSea")->uploaded);
    // Overwriting the pending purchase with an empty arrival destroys the old one, and its hold on
    // the reef group goes with it.
    gameInfo.GetPendingPurchase().tank = PurchaseArrival();
    EXPECT_FALSE(Core::resourceManager.GetTexture("newTankTestReef")->uploaded);
}

}  // namespace
