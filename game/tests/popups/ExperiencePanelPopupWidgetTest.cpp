// The experience popup: the strip of what the next rank unlocks (centred
// when short, tanks numbered and moved off their slot), the second popup
// when it unlocks nothing, the experience row centred as a whole, and the
// store or popups file without their parts.
#include "RankPopupsFixture.h"

#include "popups/ExperiencePanelPopupWidget.h"
#include "state/RankUpIcon.h"
#include "widgets/Popup.h"
#include "widgets/SmoothScrollableList.h"

#include <algorithm>

namespace {

// What the popup shows is settled when it opens, from the rank, the unlocks, the store and the
// popups file as they stand then. A test therefore sets these first, sends Request(), and reads
// the strip, the popup's name and the row from the open widget. A request is ignored while a popup
// is open, so a test that opens it again calls Close() in between. Places are measured from
// Corner(), the position of the popup on show.
class ExperiencePopupTest : public RankPopupTest {
protected:
    void SetUp() override
    {
        RankPopupTest::SetUp();
        // Only the first popup has a strip; the second has the row alone, so the two can be told
        // apart by more than their names.
        WritePopups(Popup("ExperiencePanelPopup", StripList("list") + Row()) +
                    Popup("ExperiencePanelPopup2", Row()));
        Create();
    }
    void Create()
    {
        Xml::TiXmlElement element("ExperiencePanelPopupWidget");
        popup = std::make_unique<ExperiencePanelPopupWidget>("ExperiencePanelPopupWidget", element);
    }
    static std::string Row()
    {
        return "<experienceNeeded x=\"200\" y=\"80\" textId1=\"RankRowText\" textId2=\"PopupStyle\""
               " textureId=\"SpongePanelSmallTankCoin\" textId3=\"PopupStyle\" textId4=\"RankRowText\"/>";
    }
    // The amount travels as text. A caller other than the tank layer gets another widget name as
    // well, so a test can tell whether the answer follows the caller.
    static Message Request(const std::string& needed, const std::string& caller = "TankLayer")
    {
        Message init("ExperiencePanelPopupLayer", "Init");
        VariableSet& v = init.getVariables();
        v.setString("name", "ExperiencePanelPopup");
        v.setString("callingLayerName", caller);
        v.setString("callingWidgetName", caller == "TankLayer" ? "TankWidget" : "Menu");
        v.setString("ExperienceNeeded", needed);
        return init;
    }
    // Closing takes two messages: the button's, whose name starts with that of the popup now open,
    // and then the layer's, which makes the widget inactive and ready for another request.
    void Close()
    {
        popup->AcceptMessage(Message(popup->GetPopupName() + "Ok", "up"));
        popup->AcceptMessage(Message("PopupGroupLayer", "SetInactive"));
    }
    // Needs a popup to be there: front() on an empty list is undefined.
    FPoint Corner() const { return popup->GetPopups().front()->GetPosition(); }

    std::unique_ptr<ExperiencePanelPopupWidget> popup;
};

TEST_F(ExperiencePopupTest, ThreeIconsInAFiveSlotStripSitCentredByOneSlot)
{
    AtRank(2);
    // Three fish at rank 3, the one after the current rank.
    Unlocks(3, 3);
    popup->AcceptMessage(Request("120"));
    ASSERT_TRUE(popup->IsActive());
    EXPECT_EQ(popup->GetPopupName(), "ExperiencePanelPopup");
    ASSERT_TRUE(popup->IsListShown());
    ASSERT_NE(popup->GetStrip().GetList(), nullptr);
    EXPECT_EQ(popup->GetStrip().GetList()->GetItemCount(), 3);
    const FPoint corner = Corner();
    for (int i = 0; i < 3; ++i) {
        const FPoint at = popup->GetStrip().IconPlace(i, corner);
        // Two of the five slots stay free, one on each side: the icons stand 104, 168 and 232 from
        // the corner, the strip itself beginning at 40.
        EXPECT_FLOAT_EQ(at.x, corner.x + 40.0f + 64.0f * float(i + 1)) << i;
        EXPECT_FLOAT_EQ(at.y, corner.y + 150.0f) << i;
    }
}

TEST_F(ExperiencePopupTest, AFullStripStartsAtTheFirstSlotAndItsLastIconIsReachedInsideTheClip)
{
    AtRank(2);
    Unlocks(3, 7);
    popup->AcceptMessage(Request("120"));
    ASSERT_NE(popup->GetStrip().GetList(), nullptr);
    const FPoint corner = Corner();
    EXPECT_FLOAT_EQ(popup->GetStrip().IconPlace(0, corner).x, corner.x + 40.0f);
    // Seven icons in five slots leave 7 - 5 = 2 steps to scroll, so this is the end of the list.
    // Icon 6 then stands in slot 6 - 2 = 4, at 40 + 256 = 296 from the corner.
    popup->GetStrip().GetList()->ScrollTo(2);
    const FPoint last = popup->GetStrip().IconPlace(6, corner);
    EXPECT_FLOAT_EQ(last.x, corner.x + 40.0f + 64.0f * 4.0f) << "the fifth slot";
    EXPECT_LT(last.x, corner.x + 400.0f);
}

TEST_F(ExperiencePopupTest, TanksNeedingTheNextRankAreNumberedByTheirPlaceAndDrawnOffTheirSlot)
{
    AtRank(2);
    Unlocks(3, 1, {1, 2});
    popup->AcceptMessage(Request("120"));
    const auto& icons = popup->GetStrip().GetIcons();
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(icons[0]->kind, RankUpIcon::KIND_FISH);
    std::vector<int> numbers;
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(icons[i]->kind, RankUpIcon::KIND_TANK);
        // The tanks share one picture, so only the number drawn on it tells them apart.
        EXPECT_EQ(icons[i]->texture, popup->GetStrip().GetTankIcon());
        numbers.push_back(icons[i]->index);
    }
    // Sorted because the order of the tanks among themselves is not part of what is checked.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int>{1, 2}));
    // Half the picture, 5 down, the bookmark's (6, 4) and 5 further down.
    const FPoint number = popup->GetStrip().TankNumberPlace(FPoint(100.0f, 100.0f));
    EXPECT_FLOAT_EQ(number.x, 126.0f);
    EXPECT_FLOAT_EQ(number.y, 109.0f);

    ShowWhole(*popup);
    DrawFrame(*popup);
    const FPoint corner = Corner();
    for (int i = 1; i < 3; ++i) {
        const FPoint slot = popup->GetStrip().IconPlace(i, corner);
        // The two probes differ only in height: the picture has to be found 20 above the slot's
        // place and not 20 below it, which fixes the upward shift.
        EXPECT_TRUE(TankPictureAt(slot + FPoint(-63.0f, -20.0f))) << i;
        EXPECT_FALSE(TankPictureAt(slot + FPoint(-63.0f, 20.0f))) << i;
    }
}

TEST_F(ExperiencePopupTest, NothingAtTheNextRankOpensTheSecondPopupForTheTankWithTheReceivedAmount)
{
    AtRank(4);
    // These unlocks belong to rank 3, already passed; rank 5 has none, and that is what selects
    // the second popup.
    Unlocks(3, 2);
    popup->AcceptMessage(Request("120", "MenuLayer"));
    ASSERT_TRUE(popup->IsActive());
    EXPECT_EQ(popup->GetPopupName(), "ExperiencePanelPopup2");
    EXPECT_FALSE(popup->IsListShown());
    // The amount carries a space on each side, which counts in the width of the row.
    EXPECT_EQ(popup->GetAmountText(), " 120 ");
    EXPECT_NE(popup->CurrentRowLayout().y, 0);
    ShowWhole(*popup);
    DrawFrame(*popup);
    popup->AcceptMessage(Message("ExperiencePanelPopup2Ok", "up"));
    // No such widget exists in this test, so the log entry shows where the answer was sent: to the
    // tank screen, although the request named the menu as its caller.
    EXPECT_NE(log.Text().find("no widget \"TankWidget\" on the layer \"TankLayer\""), std::string::npos)
        << "the answer goes to the tank screen";
}

TEST_F(ExperiencePopupTest, TheRowIsCentredAsAWholeSoALongerAmountMovesItsFirstTextLeftByHalf)
{
    AtRank(2);
    Unlocks(3, 1);
    popup->AcceptMessage(Request("25"));
    const auto shorter = popup->CurrentRowLayout();
    // Without closing, the second request would be ignored and both layouts would be the same.
    Close();
    popup->AcceptMessage(Request("250"));
    const auto longer = popup->CurrentRowLayout();
    EXPECT_EQ(popup->GetAmountText(), " 250 ");
    // The row grows by 10 around a fixed centre: its left edge moves 5 left, and the picture
    // behind the amount moves -5 + 10 = 5 right.
    EXPECT_EQ(longer.text1X, shorter.text1X - 5) << "one more character of 10 pixels";
    EXPECT_EQ(longer.textureX, shorter.textureX + 5);
    EXPECT_EQ(longer.y, int(Corner().y) + 80);

    // The widths in the order of the row: first text, amount, picture with its height, spacer,
    // last text. The expected places follow.
    struct Case {
        int w1, wa, wt, ht, ws, w4;
        int text1X, textureX, textureY, text4X;
    };
    // Halves of odd widths and heights are truncated toward zero.
    for (const Case& c : {Case{40, 30, 22, 22, 5, 41, 431, 501, 289, 528},
                          Case{11, 0, 0, 7, 0, 0, 495, 506, 297, 506}}) {
        // In the first case the widths add up to 138, so the row starts at 500 - 69 = 431, the
        // picture at 431 + 40 + 30 = 501 and the last text at 501 + 22 + 5 = 528. In the second,
        // 11 / 2 gives 5 and 7 / 2 gives 3, hence 495 and 297.
        const auto row = ExperiencePanelPopupWidget::LayOutRow(IPoint(500, 300), c.w1, c.wa, c.wt, c.ht, c.ws, c.w4);
        EXPECT_EQ(row.text1X, c.text1X);
        EXPECT_EQ(row.amountX, c.text1X + c.w1);
        EXPECT_EQ(row.textureX, c.textureX);
        EXPECT_EQ(row.textureY, c.textureY);
        EXPECT_EQ(row.spacerX, c.textureX + c.wt);
        EXPECT_EQ(row.text4X, c.text4X);
    }
}

TEST_F(ExperiencePopupTest, ARequestWhileOpenOpensNothing)
{
    AtRank(2);
    Unlocks(3, 1);
    popup->AcceptMessage(Request("25"));
    popup->AcceptMessage(Request("999"));
    // The refused request must leave the open popup as it was, its amount included.
    EXPECT_EQ(popup->GetAmountText(), " 25 ");
}

TEST_F(ExperiencePopupTest, AStoreWithoutTheTankBookmarkOrAPopupWithoutItsPartsOpensLogged)
{
    AtRank(2);
    Unlocks(3, 1, {1});
    // The name has to match exactly: a "Tanks" bookmark does not stand in for "Tank", and the icon
    // stays null.
    WriteStore("<bookmark name=\"Fish\"/><bookmark name=\"Tanks\"/>");
    popup->AcceptMessage(Request("25"));
    EXPECT_NE(log.Text().find("has no \"Tank\" bookmark"), std::string::npos);
    EXPECT_EQ(popup->GetStrip().GetTankIcon(), nullptr);
    Close();
    WriteStore("<bookmark name=\"Tank\"/>");
    popup->AcceptMessage(Request("25"));
    EXPECT_NE(log.Text().find("has no \"textures\""), std::string::npos);
    EXPECT_NE(log.Text().find("has no \"tankIdText\""), std::string::npos);
    Close();
    // The file is replaced under a living widget, and the next opening already works with the new
    // content.
    WritePopups(Popup("ExperiencePanelPopup", "") + Popup("ExperiencePanelPopup2", ""));
    popup->AcceptMessage(Request("25"));
    ASSERT_TRUE(popup->IsActive());
    // This tells which popup was chosen, not that a strip exists: the list is still null here, so
    // a caller has to check it separately.
    EXPECT_TRUE(popup->IsListShown());
    EXPECT_EQ(popup->GetStrip().GetList(), nullptr);
    EXPECT_NE(log.Text().find("has no \"list\""), std::string::npos);
    EXPECT_NE(log.Text().find("has no \"experienceNeeded\""), std::string::npos);
    ShowWhole(*popup);
    // With no list behind the popup, presses, the wheel and drawing still have to pass without
    // touching one.
    popup->MouseDown(IPoint(500, 350));
    popup->MouseWheel(1);
    DrawFrame(*popup);
    EXPECT_EQ(popup->CurrentRowLayout().y, 0);
}

}  // namespace
