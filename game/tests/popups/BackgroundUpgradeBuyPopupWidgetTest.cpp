// The upgrade purchase popup: buying while it opens answers at once, too
// little money opens the error popup and keeps it open, "No" closes it, and
// an "Init" lacking a variable is logged and closes it.
#include "../fish/FishObjectFixture.h"
#include "fixtures/QueuedMessages.h"

#include "core/messages/Message.h"
#include "popups/BackgroundUpgradeBuyPopupWidget.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Gives each test a popup for the background "Lagoon" with a single upgrade, "Palisade", at a
// price of 400. The tests play the part of the screen: they hand messages straight to the popup,
// step it with Update and then read what it queued.
class BuyPopupTest : public FishObjectTest {
protected:
    void SetUp() override
    {
        FishObjectTest::SetUp();
        player = ActivePlayer();
        // The errorPopup name given here is the one the popup must ask for when the money is
        // short.
        TestSupport::WriteWholeFile(dir.File("CommonDescriptions.xml"),
                                    "<Descriptions><upgradeBuyPopup name=\"upgradeBuyPopup\">"
                                    "<buyButton name=\"UpgradeBuyYes\" x=\"100\" y=\"40\"/>"
                                    "<noButton name=\"UpgradeBuyNo\" x=\"300\" y=\"40\"/>"
                                    "<errorPopup name=\"NotEnoughMoneyPopup\"/><background x=\"200\" y=\"150\"/>"
                                    "<price><startPrice/><endPrice x=\"150\" y=\"120\"/><coins/></price>"
                                    "</upgradeBuyPopup></Descriptions>");
        BackgroundUpgrade upgrade;
        upgrade.name = "Palisade";
        upgrade.price = 400;
        // Replaces the whole upgrade list, so the price of 400 is the only one the popup can find.
        // The money amounts and experience values in the tests follow from it.
        gameInfo.GetBackgroundDescription("Lagoon").upgrades = {upgrade};
        Xml::TiXmlElement element("BackgroundUpgradeBuyPopupWidget");
        popup = std::make_unique<BackgroundUpgradeBuyPopupWidget>("BackgroundUpgradeBuyPopupWidget", element);
        // Drops what the set-up itself queued, since the tests compare the complete list of queued
        // messages.
        Core::messageManager.ClearAll();
    }
    // A complete opening message; a test for a missing variable erases it from its own copy.
    static Message Init()
    {
        Message init("BackgroundUpgradeBuyPopup", "Init");
        VariableSet& v = init.getVariables();
        v.setString("backgroundName", "Lagoon");
        v.setString("upgradeName", "Palisade");
        v.setFPoint("startPos", FPoint(400.0f, 600.0f));
        v.setFPoint("endPos", FPoint(512.0f, 420.0f));
        v.setFPoint("startPricePos", FPoint(380.0f, 560.0f));
        v.setInt("frame", 2);
        return init;
    }
    // Writes each message as publisher, colon, data, so one without data ends in the colon, as in
    // "SetPriceWithCoinFrame:".
    static std::vector<std::string> Names(const std::vector<Message>& messages)
    {
        std::vector<std::string> names;
        for (const Message& message : messages)
            names.push_back(message.getPublisher() + ":" + message.getData());
        return names;
    }

    std::shared_ptr<PlayerInfo> player;
    std::unique_ptr<BackgroundUpgradeBuyPopupWidget> popup;
};

TEST_F(BuyPopupTest, BuyingWhileItOpensAnswersAtOnceAndClosesFromTheEnd)
{
    // Exactly the price, the smallest amount that buys.
    player->setInt("Money", 400);
    popup->AcceptMessage(Init());
    popup->Update(0.1f);
    EXPECT_EQ(popup->GetAnimationState(), BackgroundUpgradeBuyPopupWidget::kOpening);
    popup->AcceptMessage(Message("UpgradeBuyYes", "up"));
    EXPECT_EQ(popup->GetAnimationState(), BackgroundUpgradeBuyPopupWidget::kClosingOk);
    EXPECT_EQ(popup->GetProgress(), 1.0f) << "jumps to the end, then closes from there";
    // Twenty steps of 0.05 make one second, enough for the closing to run to its end.
    for (int i = 0; i < 20; ++i)
        popup->Update(0.05f);
    EXPECT_EQ(popup->GetAnimationState(), BackgroundUpgradeBuyPopupWidget::kClosed);
    EXPECT_EQ(Names(TakeQueuedMessages()), std::vector<std::string>{"Close:BackgroundUpgradeBuyPopup"});
}

TEST_F(BuyPopupTest, OneCoinLessOpensTheErrorPopupAndTheDialogStays)
{
    player->setInt("Money", 399);
    popup->AcceptMessage(Init());
    popup->AcceptMessage(Message("UpgradeBuyYes", "up"));
    const auto queued = TakeQueuedMessages();
    // Fatal on purpose, as the next line reads the first entry.
    ASSERT_EQ(Names(queued), std::vector<std::string>{"PopupGroupLayer:Init"});
    EXPECT_EQ(VariableSet(queued[0].getVariables()).getString("name"), "NotEnoughMoneyPopup");
    EXPECT_EQ(popup->GetAnimationState(), BackgroundUpgradeBuyPopupWidget::kOpening);
    // The popup is still opening here and must take "No" all the same, so the error popup has not
    // locked it.
    popup->AcceptMessage(Message("UpgradeBuyNo", "up"));
    EXPECT_EQ(popup->GetAnimationState(), BackgroundUpgradeBuyPopupWidget::kClosingNo);
}

TEST_F(BuyPopupTest, AnInitLackingAVariableIsLoggedAndClosesThePopup)
{
    Message init = Init();
    init.getVariables().eraseName("startPos");
    // The capture has to be in place before the message is handed over, because the error is
    // logged while it is being handled.
    LogCapture log;
    popup->AcceptMessage(init);
    EXPECT_NE(log.Text().find("startPos"), std::string::npos);
    // The caller still gets its close message though the popup did not open, so it is not left
    // waiting for one.
    EXPECT_EQ(Names(TakeQueuedMessages()), std::vector<std::string>{"Close:BackgroundUpgradeBuyPopup"});
    EXPECT_EQ(popup->GetAnimationState(), BackgroundUpgradeBuyPopupWidget::kClosed);
}

}  // namespace

namespace {

TEST_F(BuyPopupTest, TheEndOfClosingTellsTheTankScreenAndHandsTheCoinFrameBack)
{
    std::vector<std::string> toTank;
    GameInfo::ScreenHooks hooks;
    // Only the tank layer counts as loaded, so the popup finds its receiver there.
    hooks.isLayerLoaded = [](const std::string& layer) { return layer == "TankLayer"; };
    // The hook holds a reference to the local list, so it must be taken out of the global gameInfo
    // before this test returns.
    hooks.sendToWidget = [&toTank](const std::string&, const std::string&, Message& message) {
        // The timer message is left out of the list, which keeps the comparison to the messages
        // about closing and the coin frame.
        if (!message.is("BackgroundUpgradePanelSetTimer"))
            toTank.push_back(message.getPublisher() + ":" + message.getData());
        return true;
    };
    gameInfo.SetScreenHooks(hooks);
    popup->AcceptMessage(Init());
    popup->AcceptMessage(Message("UpgradeBuyNo", "up"));
    for (int i = 0; i < 20; ++i)
        popup->Update(0.05f);
    gameInfo.SetScreenHooks({});
    // The order counts: the answer is announced first, then the close, and the coin frame is
    // handed back last. The close goes to the tank screen and also into the queue, as the next
    // check shows.
    EXPECT_EQ(toTank, (std::vector<std::string>{"BackgroundUpgradeBuyPopupClosing:No", "Close:BackgroundUpgradeBuyPopup",
                                                "SetPriceWithCoinFrame:"}));
    EXPECT_EQ(Names(TakeQueuedMessages()), std::vector<std::string>{"Close:BackgroundUpgradeBuyPopup"});
}

TEST_F(BuyPopupTest, TheExperienceLineIsThePriceTimesPriceToExp)
{
    // 400 * 0.1 gives 40, and after the change 400 * 0.25 gives 100. The second Init goes to the
    // same popup, so a factor kept from construction or from the first opening would show.
    gameInfo.setGlobalFloat("PriceToExp", 0.1f);
    popup->AcceptMessage(Init());
    EXPECT_EQ(popup->GetExperienceText(), "40");
    gameInfo.setGlobalFloat("PriceToExp", 0.25f);
    popup->AcceptMessage(Init());
    EXPECT_EQ(popup->GetExperienceText(), "100") << "read at every opening";
}

}  // namespace
