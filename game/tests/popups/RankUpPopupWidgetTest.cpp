// The rank-up popup: the award of the rank just reached, paid once on the
// Ok that closes it; the second popup growing from the request's centre
// when the rank unlocks nothing; the strip of the new rank with its tanks
// further off their slots; the award row's centring; missing parts logged.
#include "RankPopupsFixture.h"

#include "popups/RankUpPopupWidget.h"
#include "state/RankUpIcon.h"
#include "widgets/Popup.h"
#include "widgets/SmoothScrollableList.h"

#include <algorithm>

namespace {

// SetUp leaves a closed popup ready. A test then sets the rank and its unlocks, sends Request(),
// and reads the outcome from the widget's getters, the drawn pixels and sentToTank. The rank and
// unlocks must be set before the request, since they decide which of the two popups opens.
class RankUpPopupTest : public RankPopupTest {
protected:
    void SetUp() override
    {
        RankPopupTest::SetUp();
        // Both popups get the same rank and money places; only the first also gets a strip.
        const std::string rankAndMoney =
            "<rank x=\"200\" y=\"250\" font=\"PopupMono\"/><money x=\"200\" y=\"70\"/>";
        WritePopups(Popup("RankUpPopup", StripList("listTop") + rankAndMoney) + Popup("RankUpPopup2", rankAndMoney));
        Create();
    }
    void Create()
    {
        Xml::TiXmlElement element("RankUpPopupWidget");
        popup = std::make_unique<RankUpPopupWidget>("RankUpPopupWidget", element);
    }
    // The request names "RankUpPopup" even in the test where the second popup opens; the widget
    // chooses between them itself. The calling layer and widget must be the pair the fixture's
    // hook listens for, or sentToTank stays empty.
    static Message Request()
    {
        Message init("RankUpPopupLayer", "Init");
        VariableSet& v = init.getVariables();
        v.setString("name", "RankUpPopup");
        v.setString("callingLayerName", "TankLayer");
        v.setString("callingWidgetName", "TankWidget");
        v.setPoint("scaleCenter", IPoint(780, 736));
        return init;
    }
    int Paid() const
    {
        // rfind with position 0 matches only at the start, so a payment counts whatever its
        // amount, and a confirmation such as "RankUpPopupOk:up" does not.
        return int(std::count_if(sentToTank.begin(), sentToTank.end(),
                                 [](const std::string& sent) { return sent.rfind("AddTankCoins:", 0) == 0; }));
    }

    std::unique_ptr<RankUpPopupWidget> popup;
};

TEST_F(RankUpPopupTest, OkPassesTheConfirmationOnAndPaysTheCoinsOfTheRankLeftOnce)
{
    // Reaching rank 4 means leaving rank 3, whose entry holds 100 × (3 + 1) = 400 coins.
    AtRank(4);
    Unlocks(4, 2);
    popup->AcceptMessage(Request());
    ASSERT_TRUE(popup->IsActive());
    EXPECT_EQ(popup->GetPopupName(), "RankUpPopup");
    EXPECT_EQ(popup->GetAwardAmount(), " " + std::to_string(gameInfo.GetRankUpCoins(3)) + " ");
    EXPECT_EQ(popup->GetAwardAmount(), " 400 ");
    EXPECT_TRUE(sentToTank.empty()) << "nothing is paid on opening";

    popup->AcceptMessage(Message("RankUpPopupOk", "press"));
    EXPECT_TRUE(sentToTank.empty()) << "a press without release";
    popup->AcceptMessage(Message("RankUpPopupOk", "up"));
    // The order matters too: the confirmation goes out first, then the coins.
    EXPECT_EQ(sentToTank, (std::vector<std::string>{"RankUpPopupOk:up", "AddTankCoins:400"}));
    // The double click replayed while it shrinks.
    popup->Update(0.05f);
    popup->AcceptMessage(Message("RankUpPopupOk", "up"));
    // The other popup's Ok must not pay either, and the total of two messages shows that no
    // confirmation was passed on again.
    popup->AcceptMessage(Message("RankUpPopup2Ok", "up"));
    EXPECT_EQ(Paid(), 1);
    EXPECT_EQ(sentToTank.size(), 2u);
}

TEST_F(RankUpPopupTest, ARankThatUnlocksNothingGrowsTheSecondPopupFromTheReceivedCentre)
{
    AtRank(5);
    // The unlocks belong to rank 4, so rank 5 itself has none.
    Unlocks(4, 2);
    popup->AcceptMessage(Request());
    ASSERT_TRUE(popup->IsActive());
    EXPECT_EQ(popup->GetPopupName(), "RankUpPopup2");
    EXPECT_FALSE(popup->IsListShown());
    EXPECT_FLOAT_EQ(popup->GetScaleCenter().x, 780.0f);
    EXPECT_FLOAT_EQ(popup->GetScaleCenter().y, 736.0f);
    EXPECT_FLOAT_EQ(popup->GetMoneyPos().y, 70.0f) << "read from the second popup";
    EXPECT_FLOAT_EQ(popup->GetRankPos().y, 250.0f);
    // The coins of rank 4, the table's last.
    EXPECT_EQ(popup->GetAwardAmount(), " 500 ");
    ShowWhole(*popup);
    DrawFrame(*popup);
    popup->AcceptMessage(Message("RankUpPopup2Ok", "up"));
    EXPECT_EQ(sentToTank, (std::vector<std::string>{"RankUpPopup2Ok:up", "AddTankCoins:500"}));
}

TEST_F(RankUpPopupTest, TheStripShowsTheNewRanksTanksFurtherLeftThanTheExperiencePopupDoes)
{
    AtRank(3);
    Unlocks(3, 1, {2});
    // Three kinds of the next rank, which would make five icons if the strip took in more than the
    // rank reached.
    Unlocks(4, 3);
    popup->AcceptMessage(Request());
    ASSERT_TRUE(popup->IsListShown());
    const auto& icons = popup->GetStrip().GetIcons();
    ASSERT_EQ(icons.size(), 2u) << "rank 3's own, not rank 4's";
    // The fish kind takes place 0 and the tank place 1; the icon's index is the tank's place with
    // the player.
    EXPECT_EQ(icons[1]->kind, RankUpIcon::KIND_TANK);
    EXPECT_EQ(icons[1]->index, 2);
    ASSERT_NE(popup->GetStrip().GetList(), nullptr);
    EXPECT_EQ(popup->GetStrip().GetList()->GetItemCount(), 2);
    ShowWhole(*popup);
    DrawFrame(*popup);
    const FPoint corner = popup->GetPopups().front()->GetPosition();
    const FPoint slot = popup->GetStrip().IconPlace(1, corner);
    // Two icons leave three of the five slots free, one and a half on each side. Icon 1 is
    // therefore 1.5 + 1 = 2.5 slots of 64 pixels along, 160 past the strip's start at 40.
    EXPECT_FLOAT_EQ(slot.x, corner.x + 40.0f + 64.0f * 2.5f) << "two icons centred in five slots";
    EXPECT_TRUE(TankPictureAt(slot + FPoint(-75.0f, -20.0f)));
}

TEST_F(RankUpPopupTest, TheAwardRowIsCentredWithTheAmountMeasuredInTheRankFont)
{
    struct Case {
        int e, g, f;
        float textX, coinX, amountX;
    };
    // (e + g + f) / -2 truncated toward zero.
    for (const Case& c : {Case{50, 22, 40, 444.0f, 498.0f, 516.0f}, Case{51, 22, 40, 444.0f, 499.0f, 517.0f}}) {
        // Widths 50, 22 and 40 add up to 112, so the row starts at 500 - 56 = 444. The coin
        // follows at 444 + 50 + 4 = 498 and the amount at 498 + 22 - 4 = 516. A text of 51 makes
        // 113, whose half still truncates to 56: the start stays and the rest moves by one.
        const auto row = RankUpPopupWidget::LayOutAward(FPoint(500.0f, 270.0f), c.e, c.g, c.f);
        EXPECT_FLOAT_EQ(row.text.x, c.textX);
        EXPECT_FLOAT_EQ(row.text.y, 270.0f);
        EXPECT_FLOAT_EQ(row.coin.x, c.coinX);
        EXPECT_FLOAT_EQ(row.coin.y, 271.0f);
        EXPECT_FLOAT_EQ(row.amount.x, c.amountX);
        EXPECT_FLOAT_EQ(row.amount.y, 270.0f);
    }
    AtRank(4);
    Unlocks(4, 1);
    popup->AcceptMessage(Request());
    // "Award" is 5 mono characters; " 400 " in the rank's mono font; the coin 22.
    const auto row = popup->CurrentAwardLayout();
    // The popup's corner (300, 200) plus the money's place (200, 70) gives (500, 270).
    const auto expected = RankUpPopupWidget::LayOutAward(FPoint(500.0f, 270.0f), Render::GetStringWidth("Award", "PopupMono"),
                                                         22, Render::GetStringWidth(" 400 ", "PopupMono"));
    EXPECT_FLOAT_EQ(row.text.x, expected.text.x);
    EXPECT_FLOAT_EQ(row.amount.x, expected.amount.x);
}

TEST_F(RankUpPopupTest, APopupWithoutItsStripRankOrMoneyOpensLogged)
{
    // The widget already exists here, so the test relies on the popups being read when the request
    // arrives, not when the widget is made.
    WritePopups(Popup("RankUpPopup", "") + Popup("RankUpPopup2", ""));
    WriteStore("<bookmark name=\"Fish\"/>");
    AtRank(3);
    Unlocks(3, 1, {1});
    popup->AcceptMessage(Request());
    ASSERT_TRUE(popup->IsActive());
    // The strip counts as shown because the rank unlocks something, even though no list could be
    // built for it.
    EXPECT_TRUE(popup->IsListShown());
    EXPECT_EQ(popup->GetStrip().GetList(), nullptr);
    for (const char* missing : {"has no \"Tank\" bookmark", "has no \"listTop\"", "has no \"rank\"", "has no \"money\""})
        EXPECT_NE(log.Text().find(missing), std::string::npos) << missing;
    ShowWhole(*popup);
    // Pointing at the strip's usual area and drawing must both cope with the null list.
    popup->MouseMove(IPoint(500, 350));
    DrawFrame(*popup);
    popup->AcceptMessage(Message("RankUpPopupOk", "up"));
    EXPECT_EQ(Paid(), 1);
}

}  // namespace
