// The backgrounds panel's row of upgrade panels: spacing, the "Default"
// upgrade without a panel, the purchase popup or the not-enough-money popup,
// and the purchase on the popup's "Ok".
#include "../fish/FishObjectFixture.h"
#include "fixtures/QueuedMessages.h"
#include "fixtures/XmlTestDocument.h"

#include "core/messages/Message.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "tankscreen/BackgroundsPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class BackgroundsPanelTest : public FishObjectTest {
protected:
    void SetUp() override
    {
        FishObjectTest::SetUp();
        player = ActivePlayer();
        player->GetCurrentTankInfo().background = "Lagoon";
        TestSupport::WriteWholeFile(dir.File("CommonDescriptions.xml"),
                                    "<Descriptions><tankBackgroundUpgradePanel x=\"512\" y=\"600\">"
                                    "<price><startPrice x=\"0\" y=\"-40\"/><endPrice/><coins/></price>"
                                    "<priceBackground x=\"-40\" y=\"-50\"/><button x=\"0\" y=\"0\" textureIdBase=\"Up\"/>"
                                    "</tankBackgroundUpgradePanel></Descriptions>");
        Core::messageManager.ClearAll();
    }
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
    std::unique_ptr<BackgroundsPanel> LoadedPanel()
    {
        auto panel = std::make_unique<BackgroundsPanel>(7);
        XmlTestDocument element("<Backgrounds x=\"0\" y=\"0\"/>");
        panel->Load(element.Root());
        return panel;
    }
    static std::vector<std::string> Names(const std::vector<Message>& messages)
    {
        std::vector<std::string> names;
        for (const Message& message : messages)
            names.push_back(message.getPublisher() + ":" + message.getData());
        return names;
    }
    std::shared_ptr<PlayerInfo> player;
};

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
    for (const Case& c : cases) {
        Upgrades(c.upgrades);
        const auto panel = LoadedPanel();
        std::vector<float> places;
        for (const auto& upgrade : panel->GetUpgradePanels())
            places.push_back(upgrade->GetRowPosition().x);
        EXPECT_EQ(places, c.places);
    }
}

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
    queued = TakeQueuedMessages();
    ASSERT_EQ(Names(queued), std::vector<std::string>{"BackgroundUpgradeBuyPopup:Init"});
    EXPECT_EQ(queued[0].getVariables().getString("upgradeName"), "Palisade");
    EXPECT_TRUE(queued[0].getVariables().findName("frame")) << "the price label's state goes with it";
    EXPECT_TRUE(upgrade->IsPopupOpen());
}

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

    panel->AcceptMessage(Message("Close", "BackgroundUpgradeBuyPopup"));
    EXPECT_FALSE(palisade->IsPopupOpen());
    panel->AcceptMessage(Message("BackgroundUpgradeBuyPopupClosing", "Ok"));
    EXPECT_EQ(player->getInt("Money", 0), 600) << "bought once";
}

}  // namespace
