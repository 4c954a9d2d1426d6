/*
 * Checks the panel that shows the money, the stage and the collected shells, created by the real
 * screen from a small panels file whose numbers the expected positions use. Money added changes
 * the amount at once, while the shown value follows through Update. A shell is counted when its
 * position is asked for and again when it arrives, and the position is handed to the items of the
 * field.
 */
#include "hiddenobject/ISpyMoneyPanel.h"

#include "ScreenFixture.h"

#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyItem.h"

#include <gtest/gtest.h>

#include <rapidxml/rapidxml.hpp>

#include <string>
#include <vector>

namespace {

// The real panel in the screen, read from a panels file.
class MoneyPanelTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The file and the maker have to be in place before Start, so that the level begins with
        // the real panel instead of the counting one.
        Install("ISpyPanels.xml", "<root><ISpyWidget><panel name='ISpyMoneyPanel' x='512' y='730'>"
                                  "<stage textId='Stage' x='0' y='-20'/><money textId='Money' x='600' y='740'/>"
                                  "<shells count='3' x='215' y='736'/></panel></ISpyWidget></root>");
        ISpyWidget::SetPanelMaker("ISpyMoneyPanel", [](int id) { return std::make_shared<ISpyMoneyPanel>(id); });
        Start(ISpyLevelKind::Normal, 300, 0, 10);
    }
    void TearDown() override
    {
        // The makers belong to the widget class and outlive this test, so the counting panel is
        // put back for the tests that follow.
        ISpyWidget::SetPanelMaker("ISpyMoneyPanel", [](int id) { return std::make_shared<CountingMoneyPanel>(id); });
        ScreenTest::TearDown();
    }

    ISpyMoneyPanel& Panel() { return *screen->moneyPanel; }
};

TEST_F(MoneyPanelTest, MoneyNeverGoesBelowZeroAndGlidesInASecondFromWhatItShows)
{
    ISpyMoneyPanel& panel = Panel();
    panel.AddMoney(3);
    panel.Update(1.0f);
    // Taking 5 from 3 is refused as a whole: the amount stays 3 and is not cut to 0.
    panel.AddMoney(-5);
    EXPECT_EQ(panel.GetMoney(), 3);
    panel.AddMoney(17);
    panel.Update(1.0f);
    EXPECT_EQ(panel.GetShownMoney(), 20);
    panel.AddMoney(-5);
    EXPECT_EQ(panel.GetMoney(), 15);
    // Half of the way from 20 to 15 is -2.5, truncated to -2, which shows 18; rounding down would
    // show 17.
    panel.Update(0.5f);
    EXPECT_EQ(panel.GetShownMoney(), 18);  // halfway, the step truncated towards 0
    // A second add restarts the glide from the value shown.
    panel.AddMoney(85);
    // The new goal is 15 + 85 = 100 and the glide starts at the 18 shown, so halfway it stands at
    // 18 + 41 = 59.
    panel.Update(0.5f);
    EXPECT_EQ(panel.GetShownMoney(), 18 + (100 - 18) / 2);
    panel.Update(0.5f);
    EXPECT_EQ(panel.GetShownMoney(), 100);
    panel.Reset();
    EXPECT_EQ(panel.GetMoney(), 0);
    EXPECT_EQ(panel.GetShownMoney(), 0);
}

TEST_F(MoneyPanelTest, FlyingShellsGetTheNextSlotsAndArrivingOnesLightThemInOrder)
{
    // With no items there is nothing to steer, yet the requests are still counted, even the fourth
    // one beyond the three slots.
    screen->field->items.clear();
    ISpyMoneyPanel& panel = Panel();
    for (int sent = 0; sent < 4; ++sent) {
        screen->AcceptMessage(Message("GetNextShellPos"));
        EXPECT_EQ(panel.GetShellsSent(), sent + 1);
    }
    for (int arrived = 0; arrived < 4; ++arrived)
        panel.AddShell();
    EXPECT_EQ(panel.GetShells(), 3) << "a fourth shell finds every slot lit";
    panel.Reset();
    EXPECT_EQ(panel.GetShells(), 0);
    EXPECT_EQ(panel.GetShellsSent(), 0);
}

TEST_F(MoneyPanelTest, TheNextShellPositionIsTheMiddleOfTheNextSlot)
{
    auto shell = std::make_shared<ISpyItem>(nullptr);
    screen->field->items.push_back(shell);
    for (int sent = 0; sent < 4; ++sent) {
        Panel().AcceptMessage(Message("GetNextShellPos"));
        // The slots stand 23 pixels apart and the middle is 10 in from the corner: 225, 248, 271.
        // The fourth request goes on to 294, one step past the last slot, instead of being
        // refused.
        EXPECT_FLOAT_EQ(shell->flightTarget.x, 215.0f + 23.0f * sent + 10.0f) << sent;
        EXPECT_FLOAT_EQ(shell->flightTarget.y, 746.0f) << sent;
    }
}

TEST_F(MoneyPanelTest, TheStageCaptionAndTheCoinLeftOfTheDigits)
{
    ISpyMoneyPanel& panel = Panel();
    EXPECT_NE(panel.GetStageText().find(" 1"), std::string::npos) << panel.GetStageText();
    panel.AddMoney(999);
    // A full second finishes the glide, so the digits and the coin belong to the final amount and
    // not to one on the way.
    panel.Update(1.0f);
    const IPoint before = panel.GetCoinCorner();
    ASSERT_EQ(panel.GetMoneyDigits().size(), 3u);
    // 999 + 1 makes a fourth digit; the coin has to give way to the left, or at least not move
    // right, and keep its height.
    panel.AddMoney(1);
    panel.Update(1.0f);
    const IPoint after = panel.GetCoinCorner();
    EXPECT_LE(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    const auto digits = panel.GetMoneyDigits();
    ASSERT_EQ(digits.size(), 4u);
    // The digits are pairs of text and place, listed from the highest one at the left.
    EXPECT_EQ(digits[0].first, "1");
    EXPECT_EQ(digits[3].first, "0");
    EXPECT_LE(digits[0].second.x, digits[3].second.x);
}

}  // namespace
