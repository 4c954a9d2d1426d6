// The sell-fish popup: the price beside the coin, centred together on the
// price place; "Ok" sells the chosen fish once, "Cancle" keeps it; a
// request without a price opens nothing.
#include "../fish/FishObjectFixture.h"

#include "popups/SellFishPopupWidget.h"
#include "state/PlayerInfo.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

namespace {

// Gives each test one fish for sale and one popup, with screen hooks standing in for real layers.
// The tests drive the popup by messages and read the outcome from the global fishForSell, the
// player's counters and sentToTank.
class SellFishPopupTest : public FishObjectTest {
protected:
    void SetUp() override
    {
        FishObjectTest::SetUp();
        player = ActivePlayer();
        // The price place (150, 120) written here is what GetPricePosition has to return. The file
        // and the PopupsFilename setting are both ready before the popup is built.
        TestSupport::WriteWholeFile(dir.File("Popups.xml"),
                                    "<Popups><SellFishPopup x=\"300\" y=\"200\">"
                                    "<button name=\"Ok\" textureBase=\"Missing\" x=\"100\" y=\"40\"/>"
                                    "<price x=\"150\" y=\"120\" font=\"default\"/></SellFishPopup></Popups>");
        gameInfo.setGlobalString("PopupsFilename", dir.File("Popups.xml"));
        gameInfo.setGlobalBool("match3_only", true);
        GameInfo::ScreenHooks hooks;
        hooks.isLayerLoaded = [](const std::string& layer) { return layer == "TankLayer"; };
        // Keeps what is sent to TankWidget as "publisher:data", for example
        // "SaveTankInfo:no_turn". Messages to other widgets are answered with true but not kept.
        // The hook captures this, so TearDown has to take it off again.
        hooks.sendToWidget = [this](const std::string&, const std::string& widget, Message& message) {
            if (widget == "TankWidget")
                sentToTank.push_back(message.getPublisher() + ":" + message.getData());
            return true;
        };
        gameInfo.SetScreenHooks(hooks);
        fish = Fish::Create(Info());
        // The global is a plain pointer. The fixture's shared_ptr keeps the fish alive, so a test
        // can still ask IsRemoved after the sale.
        fishForSell = fish.get();
        Xml::TiXmlElement element("SellFishPopupWidget");
        popup = std::make_unique<SellFishPopupWidget>("SellFishPopupWidget", element);
    }
    void TearDown() override
    {
        // The global is cleared before the fish goes, or it would be left pointing at a destroyed
        // object.
        fishForSell = nullptr;
        popup.reset();
        fish.reset();
        gameInfo.SetScreenHooks({});
        FishObjectTest::TearDown();
    }
    static Message Request(bool withPrice = true)
    {
        Message init("SellFishPopupLayer", "Init");
        VariableSet& v = init.getVariables();
        v.setString("name", "SellFishPopup");
        v.setString("callingLayerName", "TankLayer");
        v.setString("callingWidgetName", "TankWidget");
        if (withPrice)
            v.setInt("price", 1500);
        return init;
    }
    // Compares the whole text, so a save sent with data other than no_turn does not count.
    int SavesOfTheTank() const
    {
        int saves = 0;
        for (const std::string& sent : sentToTank)
            saves += sent == "SaveTankInfo:no_turn" ? 1 : 0;
        return saves;
    }

    std::shared_ptr<PlayerInfo> player;
    std::shared_ptr<Fish> fish;
    std::unique_ptr<SellFishPopupWidget> popup;
    std::vector<std::string> sentToTank;
};

TEST_F(SellFishPopupTest, ThePriceAndTheCoinAreCentredTogetherOnThePricePlace)
{
    popup->AcceptMessage(Request());
    ASSERT_TRUE(popup->IsActive());
    EXPECT_EQ(popup->GetPriceText(), "1500");
    EXPECT_EQ(popup->GetPricePosition().x, 150);
    EXPECT_EQ(popup->GetPricePosition().y, 120);
    // A 40 x 30 coin and a 60 pixel wide price: 110 pixels in all, from
    // x 395 to 505 about the place (450, 320).
    const auto layout = SellFishPopupWidget::LayOutPrice(FPoint(450.0f, 320.0f), 40, 30, 60);
    // The gap between coin and text is 10 pixels: 395 + 40 + 10 = 445. The coin's y is shifted by
    // half its height, 320 - 15 = 305, while the text keeps the y of the place.
    EXPECT_FLOAT_EQ(layout.coin.x, 395.0f);
    EXPECT_FLOAT_EQ(layout.coin.y, 305.0f);
    EXPECT_FLOAT_EQ(layout.text.x, 445.0f);
    EXPECT_FLOAT_EQ(layout.text.y, 320.0f);
    EXPECT_FLOAT_EQ(layout.text.x + 60.0f - 450.0f, 450.0f - layout.coin.x);
}

TEST_F(SellFishPopupTest, OkSellsOnceEvenWhenTheClickIsReplayedWhileItShrinks)
{
    popup->AcceptMessage(Request());
    popup->AcceptMessage(Message("SellFishPopupOk", "up"));
    // The second click arrives before any Update, the third after one of 0.1 seconds. Neither may
    // sell, count or save again.
    popup->AcceptMessage(Message("SellFishPopupOk", "up"));
    popup->Update(0.1f);
    popup->AcceptMessage(Message("SellFishPopupOk", "up"));
    EXPECT_TRUE(fish->IsRemoved());
    EXPECT_EQ(fishForSell, nullptr);
    EXPECT_EQ(player->getInt("LandingNetFirstCount", 0), 1);
    EXPECT_EQ(SavesOfTheTank(), 1);
    // rfind from position 0 matches only at the start of the text, so the data after the colon may
    // be anything.
    EXPECT_EQ(std::count_if(sentToTank.begin(), sentToTank.end(),
                            [](const std::string& sent) { return sent.rfind("AddTankCoins:", 0) == 0; }),
              1)
        << "the fish was told to go once";
}

TEST_F(SellFishPopupTest, OkWithoutAFishStillCountsAndSaves)
{
    fishForSell = nullptr;
    popup->AcceptMessage(Request());
    popup->AcceptMessage(Message("SellFishPopupOk", "up"));
    EXPECT_EQ(player->getInt("LandingNetFirstCount", 0), 1);
    EXPECT_EQ(SavesOfTheTank(), 1);
}

TEST_F(SellFishPopupTest, CancleAndEscapeKeepTheFishAndTheCount)
{
    for (const char* answer : {"SellFishPopupCancle", "Escape"}) {
        SCOPED_TRACE(answer);
        // An answer clears the global, so the second pass has to offer the fish again.
        fishForSell = fish.get();
        popup->AcceptMessage(Request());
        popup->AcceptMessage(Message(answer, std::string(answer) == "Escape" ? "" : "up"));
        EXPECT_FALSE(popup->IsActive());
        EXPECT_FALSE(fish->IsRemoved());
        EXPECT_EQ(fishForSell, nullptr);
        EXPECT_EQ(player->getInt("LandingNetFirstCount", 0), 0);
        EXPECT_EQ(SavesOfTheTank(), 0);
        // Ends this showing before the next pass sends its request.
        popup->AcceptMessage(Message("PopupGroupLayer", "SetInactive"));
    }
}

TEST_F(SellFishPopupTest, ARequestWithoutAPriceIsLoggedAndOpensNothing)
{
    LogCapture log;
    popup->AcceptMessage(Request(false));
    EXPECT_FALSE(popup->IsActive());
    EXPECT_NE(log.Text().find("the popup does not open"), std::string::npos);
    // The click reaches a popup that did not open, so nothing may be counted.
    popup->AcceptMessage(Message("SellFishPopupOk", "up"));
    EXPECT_EQ(player->getInt("LandingNetFirstCount", 0), 0);
}

}  // namespace
