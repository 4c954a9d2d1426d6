// The hidden-object statistics screen: its layout by the level's results,
// the money and shells figures, the skipping and closing presses, the
// developer scrub and a damaged layout.
#include "statistics/ISpyStatistics.h"

#include "core/math/FRect.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "fixtures/RecordingDevice.h"
#include "fixtures/TextTestSupport.h"
#include "fixtures/XmlTestDocument.h"
#include "gui/InputSystemImpl.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "state/GameStateFixture.h"
#include "statistics/StatisticsLetter.h"
#include "statistics/StatisticsStripe.h"
#include "statistics/StatisticsTiming.h"
#include "statistics/StatisticsTotalMoney.h"
#include "support/LogCapture.h"
#include "widgets/TextPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Every row: its stripe over [0, 1], its caption over [0, 0.5] and its money
// counted over [0, 1] after the stripe's end, so each money row moves the
// running offset on by 2.
#define ISPY_ROW "textId='ISpyStatRow' startProgress='0' endProgress='1' lettersStartProgress='0' " \
                 "lettersEndProgress='0.5' moneyTextId='ISpyStatRow' moneyStartProgress='0' moneyEndProgress='1' "

// The x and y of the two figures are relative to the panel. Their popup windows run to 1.5, past
// the end of the count at 1, so the screen is fully shown only some time after the figures have
// landed.
const char* kISpyLayout =
    "<ISpySettings><Statistics>"
    "<FoundItemsStripe " ISPY_ROW "moneyVariableName='totalItemsMoney'/>"
    "<TimeBonusStripe " ISPY_ROW "moneyVariableName='timeBonus'/>"
    "<LevelBonusStripe " ISPY_ROW "moneyVariableName='levelBonus'/>"
    "<NoHintBonus " ISPY_ROW "moneyVariableName='noHintBonus'/>"
    "<frame startProgress='0' endProgress='0.5'/><TotalMoney startProgress='0' endProgress='1'/>"
    "<NTotalMoney x='275' y='60' startProgress='0' endProgress='1' startPopupSizeChangingProgress='0.5' "
    "endPopupSizeChangingProgress='1.5'/>"
    "<ShellEff1 x='275' y='60' startProgress='0' endProgress='1' startPopupSizeChangingProgress='0.5' "
    "endPopupSizeChangingProgress='1.5'/>"
    "<clickToContinue x='512' y='100'/>"
    "</Statistics></ISpySettings>";

// A device whose window shows the whole 1024 x 768 screen, so that the
// pointer's window position is its screen position.
class ISpyStatisticsPointerDevice : public RecordingDevice {
public:
    FRect GetFittedScreenRect() override { return FRect(0.0f, 1024.0f, 0.0f, 768.0f); }
};

// Builds the screen from a complete layout and a results message that each test can change, and
// records the ids of the samples played. Input, messages, texts and the sample player are global,
// so whatever a test changes there can reach the next one.
class ISpyStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TextTest::RegisterMonoFont("ISpyStatMono");
        for (const char* id : {"ISpyStatRow", "ISpyStatisticsNTotalMoney"})
            Core::resourceManager.SetText(id, new TText("Row", "font=ISpyStatMono align=left"));
        StatisticsTiming::SetSamplePlayer([this](const std::string& id) { samples.push_back(id); });
        // The default results give three rows and a total of 1200 + 150 + 30 = 1380, with neither
        // shells nor a no-hint bonus.
        SetResults(1200, 0, 150, 30, 0);
    }
    void TearDown() override
    {
        // The player holds a lambda that captures this fixture, so it must be gone before the
        // fixture is destroyed.
        StatisticsTiming::SetSamplePlayer(nullptr);
        // The scrub test holds this button down, and an assertion that ends a test early would
        // leave it held for the next one.
        Core::inputSystem.OnRightButtonUp();
        Core::messageManager.ClearAll();
        ResetGameState();
    }

    // Overwrites all five values in the shared message. Call it before constructing a screen,
    // since the screen receives the message in its constructor.
    void SetResults(int items, int shells, int time, int level, int noHint)
    {
        VariableSet& values = results.getVariables();
        values.setInt("totalItemsMoney", items);
        values.setInt("shellsFound", shells);
        values.setInt("timeBonus", time);
        values.setInt("levelBonus", level);
        values.setInt("noHintBonus", noHint);
    }

    // How many ("Statistics", "Close") are queued; the queue is emptied.
    int CloseMessages()
    {
        // Messages of other kinds are taken out as well and count as 0. Because the queue is
        // drained, a second call counts only what was sent after the first.
        int closes = 0;
        Message message;
        while (Core::messageManager.TakeMessage(message))
            closes += message.is("Statistics", "Close");
        return closes;
    }
    int Played(const std::string& id) const { return int(std::count(samples.begin(), samples.end(), id)); }

    ISpyStatisticsPointerDevice device;
    XmlTestDocument layout{kISpyLayout};
    Message results{"StatisticsInformation"};
    std::vector<std::string> samples;
};

// The left edge of the figure's first letter and the right edge of its last.
void FigureExtent(const ISpyStatistics::NToatalMoneyEffect& figure, float& left, float& right)
{
    // Takes the positions at the end of the paths, where the letters have landed. The path gives a
    // letter's left edge, so the width of one digit is added for the right edge; any digit will do
    // in a monospaced font. The figure must have at least one letter.
    const auto& letters = figure.GetLetters();
    left = letters.front()->path.getGlobalFrame(1.0f).x;
    right = letters.back()->path.getGlobalFrame(1.0f).x + StyleTextWidth("ISpyStatisticsNTotalMoney", "0");
}

TEST_F(ISpyStatisticsTest, TheNoHintBonusDecidesTheRowsAndTheHeightOfThePanel)
{
    struct Case {
        int noHint;
        float height, y, titleY;
        std::vector<float> rows;
        int total;
    };
    // The panel is centred on the 768 high screen: (768 - 405) / 2 = 181.5 and (768 - 456) / 2 =
    // 156. The title stands 50 below the panel's top edge, 181.5 + 405 - 50 = 536.5. A fourth row
    // adds 51 to the height and pushes the upper rows up, while the lowest stays at 176. A
    // negative bonus gets no row but still lowers the total, 1380 - 50 = 1330.
    const Case cases[] = {
        {0, 405.0f, 181.5f, 536.5f, {278.0f, 227.0f, 176.0f}, 1380},
        {-50, 405.0f, 181.5f, 536.5f, {278.0f, 227.0f, 176.0f}, 1330},
        {100, 456.0f, 156.0f, 562.0f, {329.0f, 278.0f, 227.0f, 176.0f}, 1480},
    };
    for (const Case& c : cases) {
        SetResults(1200, 0, 150, 30, c.noHint);
        ISpyStatistics statistics(layout.Root(), results);
        EXPECT_EQ(statistics.GetHeight(), c.height) << c.noHint;
        EXPECT_FLOAT_EQ(statistics.GetPosition().x, 237.0f);
        EXPECT_FLOAT_EQ(statistics.GetPosition().y, c.y) << c.noHint;
        EXPECT_FLOAT_EQ(statistics.GetTitlePosition().y, c.titleY) << c.noHint;
        EXPECT_EQ(statistics.GetTotalMoney(), c.total) << c.noHint;
        const auto rows = statistics.GetRowStripes();
        ASSERT_EQ(rows.size(), c.rows.size()) << c.noHint;
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_FLOAT_EQ(rows[i]->GetRowPosition().y, c.rows[i]) << c.noHint << " row " << i;
        // Each row counts its money after the one above it.
        for (std::size_t i = 1; i < rows.size(); ++i)
            EXPECT_FLOAT_EQ(rows[i]->GetMoneyStart(), rows[i - 1]->GetMoneyEnd() + 1.0f) << c.noHint;
        // Each row takes 2 and the total's own count 1, which makes 7 for three rows and 9 for
        // four.
        EXPECT_FLOAT_EQ(statistics.GetTotalEndProgress(), 2.0f * float(rows.size()) + 1.0f) << c.noHint;
    }
}

TEST_F(ISpyStatisticsTest, ShellsStandBesideTheMoneyAndPulseThePanelAfterIt)
{
    ISpyStatistics plain(layout.Root(), results);
    ASSERT_NE(plain.GetMoneyEffect(), nullptr);
    EXPECT_TRUE(plain.GetShellEffects().empty());
    EXPECT_FLOAT_EQ(plain.GetTotalShownProgress(), plain.GetMoneyEffect()->GetPopupEnd());
    float left = 0.0f, right = 0.0f;
    FigureExtent(*plain.GetMoneyEffect(), left, right);
    // The panel's left edge plus the figure's x in the layout gives 512, the middle of the screen.
    const float centre = 237.0f + 275.0f;
    EXPECT_NEAR((left + right) / 2.0f, centre, 2.0f) << "alone, the money stays centred";

    SetResults(1200, 3, 150, 30, 0);
    ISpyStatistics withShells(layout.Root(), results);
    // Three shells make one figure that shows the number 3, not three figures.
    ASSERT_EQ(withShells.GetShellEffects().size(), 1u);
    const auto& money = *withShells.GetMoneyEffect();
    const auto& shells = *withShells.GetShellEffects().front();
    // The moved centre: half of "1,38" in the digits' font, plus 2.
    const float moved = centre + StyleTextWidth("ISpyStatisticsNTotalMoney", "1,38") * 0.5f + 2.0f;
    float moneyLeft = 0.0f, moneyRight = 0.0f, shellsLeft = 0.0f, shellsRight = 0.0f;
    FigureExtent(money, moneyLeft, moneyRight);
    FigureExtent(shells, shellsLeft, shellsRight);
    // The two figures meet around the moved centre, each keeping 4 away from it, which leaves a
    // gap of about 8 between them.
    EXPECT_NEAR(moneyRight, moved - 4.0f, 2.0f);
    EXPECT_NEAR(shellsLeft, moved + 4.0f, 2.0f);
    EXPECT_EQ(shells.GetLetters().back()->printer->text, "3");
    // The shells' windows follow the end of the money's pulse.
    EXPECT_FLOAT_EQ(shells.GetStart(), money.GetPopupEnd());
    // With shells present, the end of the show moves from the money's pulse to theirs.
    EXPECT_FLOAT_EQ(withShells.GetTotalShownProgress(), shells.GetPopupEnd());
    // Each pulse is sampled in the middle of its own window, where the panel is surely scaled. The
    // other figure must give exactly 1 there, or the two pulses would act on the panel together.
    const float moneyPulse = (money.GetPopupStart() + money.GetPopupEnd()) / 2.0f;
    const float shellsPulse = (shells.GetPopupStart() + shells.GetPopupEnd()) / 2.0f;
    EXPECT_NE(money.PanelScale(moneyPulse), 1.0f);
    EXPECT_FLOAT_EQ(shells.PanelScale(moneyPulse), 1.0f);
    EXPECT_NE(shells.PanelScale(shellsPulse), 1.0f);
    EXPECT_FLOAT_EQ(money.PanelScale(shellsPulse), 1.0f);
}

TEST_F(ISpyStatisticsTest, ATimeBonusOfMinusOneShowsNoMoneyAndAdvancesByItsLetters)
{
    SetResults(1200, 0, -1, 30, 0);
    ISpyStatistics statistics(layout.Root(), results);
    // The -1 hides the row's money but still enters the sum: 1200 - 1 + 30 = 1229.
    EXPECT_EQ(statistics.GetTotalMoney(), 1229);
    const auto rows = statistics.GetRowStripes();
    ASSERT_EQ(rows.size(), 3u);
    // The caption stays, and its letters' end takes the place of the missing count when the next
    // row is timed. The third row therefore starts its money at 3.5 instead of 5.
    EXPECT_TRUE(rows[1]->GetMoneyLetters().empty());
    EXPECT_FALSE(rows[1]->GetCaptionLetters().empty());
    // Found items end at 2; the time bonus adds its letters' end, 0.5.
    EXPECT_FLOAT_EQ(rows[2]->GetMoneyStart(), 2.5f + 1.0f);
}

TEST_F(ISpyStatisticsTest, PressesSkipTheTitleThenTheRowsAndOnlyThenCloseOnce)
{
    ISpyStatistics statistics(layout.Root(), results);
    statistics.Update(0.5f);
    EXPECT_EQ(statistics.GetProgress(), 0.0f) << "the clock stands during the title";
    // The first press skips the title and sends the clock to the end of the count in one go. It
    // returns false because the screen stays open.
    EXPECT_FALSE(statistics.MouseDown(IPoint(0, 0)));
    EXPECT_FLOAT_EQ(statistics.GetProgress(), statistics.GetTotalEndProgress());
    // A skipped title is nearly done only after the next update, so without this step the
    // following press would not find it finished.
    statistics.Update(0.01f);
    EXPECT_TRUE(statistics.GetTitle().IsNearlyDone());
    EXPECT_EQ(CloseMessages(), 0);
    EXPECT_TRUE(statistics.MouseDown(IPoint(0, 0)));
    EXPECT_TRUE(statistics.IsClosing());
    // A closing screen ignores further presses, so the count below is one message for two presses.
    EXPECT_FALSE(statistics.MouseDown(IPoint(0, 0)));
    EXPECT_EQ(CloseMessages(), 1);

    // A press after the title but before the total's end only jumps there.
    ISpyStatistics counting(layout.Root(), results);
    // 3.3 seconds are enough to finish the title but not the count, which ends at 7. The two
    // ASSERTs guard this state, because in any other one the press would take a different branch.
    for (int frame = 0; frame < 33; ++frame)
        counting.Update(0.1f);
    ASSERT_TRUE(counting.GetTitle().IsNearlyDone());
    ASSERT_LT(counting.GetProgress(), counting.GetTotalEndProgress());
    EXPECT_FALSE(counting.MouseDown(IPoint(0, 0)));
    EXPECT_FLOAT_EQ(counting.GetProgress(), counting.GetTotalEndProgress());
    EXPECT_EQ(CloseMessages(), 0);
    EXPECT_TRUE(counting.MouseDown(IPoint(0, 0)));
    EXPECT_EQ(CloseMessages(), 1);
}

TEST_F(ISpyStatisticsTest, EachRowAndTheTotalPlayTheirSampleOnceAndTheClickTextWaitsForTheShow)
{
    SetResults(1200, 2, 150, 30, 100);
    ISpyStatistics statistics(layout.Root(), results);
    // Skips the title, so that the 100 frames, 10 seconds in all, cover the rest of the show and
    // leave time over for the click text.
    statistics.MouseDown(IPoint(0, 0));
    for (int frame = 0; frame < 100; ++frame) {
        statistics.Update(0.1f);
        statistics.Draw();
        if (statistics.GetProgress() <= statistics.GetTotalShownProgress()) {
            EXPECT_EQ(statistics.GetClickTime(), 0.0f);
        }
    }
    EXPECT_GT(statistics.GetClickTime(), 0.0f);
    // The positive no-hint bonus brings a fourth row, hence four line samples.
    EXPECT_EQ(Played("ispy_line_appear"), 4);
    EXPECT_EQ(Played("ispy_total_money"), 2);
    // These are the ids that the other statistics screen's total plays; this screen has its own.
    EXPECT_EQ(Played("StatLine") + Played("StatItog"), 0);
}

TEST_F(ISpyStatisticsTest, TheDeveloperScrubSetsTheProgressFromThePointerUnclamped)
{
    ISpyStatistics statistics(layout.Root(), results);
    Core::inputSystem.OnMouseMove(1024, 300);
    Core::inputSystem.OnRightButtonDown();
    // The button alone does nothing: the scrub needs both the held right button and devMode.
    statistics.Update(0.01f);
    EXPECT_EQ(statistics.GetProgress(), 0.0f) << "not in developer mode";
    gameInfo.setGlobalBool("devMode", true);
    // Progress is the pointer's x over 512, so 1024 gives 2 and 256 gives 0.5. 1500 lies outside
    // the screen and still gives about 2.93.
    for (int x : {1024, 256, 1500}) {
        Core::inputSystem.OnMouseMove(x, 300);
        statistics.Update(0.01f);
        EXPECT_FLOAT_EQ(statistics.GetProgress(), float(x) / 512.0f) << x;
    }
    Core::inputSystem.OnRightButtonUp();
    // Scrubbing leaves the clock itself alone, so progress falls back to the clock's value once
    // the button is up.
    statistics.Update(0.01f);
    EXPECT_EQ(statistics.GetProgress(), 0.0f) << "the clock stood still during the title";
}

TEST_F(ISpyStatisticsTest, MissingLayoutPartsAndResultsAreLoggedAndLeftOut)
{
    XmlTestDocument partial("<ISpySettings><Statistics>"
                            "<FoundItemsStripe " ISPY_ROW "moneyVariableName='totalItemsMoney'/>"
                            "</Statistics></ISpySettings>");
    // Damaged in two ways: timeBonus is absent and levelBonus is a string instead of a number.
    // Both count as 0, which leaves 500 as the total.
    Message damaged("StatisticsInformation");
    damaged.getVariables().setInt("totalItemsMoney", 500);
    damaged.getVariables().setInt("shellsFound", 2);
    damaged.getVariables().setString("levelBonus", "damaged");
    // Must exist before the screen is built, since the assertions below look for what the
    // constructor logs.
    LogCapture log;
    ISpyStatistics statistics(partial.Root(), damaged);
    for (const char* name : {"\"TimeBonusStripe\"", "\"frame\"", "\"NTotalMoney\"", "\"ShellEff1\"",
                             "\"clickToContinue\"", "\"levelBonus\"", "\"timeBonus\""})
        EXPECT_NE(log.Text().find(name), std::string::npos) << name << "\n" << log.Text();
    EXPECT_EQ(statistics.GetTotalMoney(), 500);
    EXPECT_EQ(statistics.GetRowStripes().size(), 1u);
    EXPECT_EQ(statistics.GetMoneyEffect(), nullptr);
    EXPECT_TRUE(statistics.GetShellEffects().empty());
    // With most parts left out, the screen must still update, draw and close on the second press,
    // or the player could not leave it.
    statistics.MouseDown(IPoint(0, 0));
    for (int frame = 0; frame < 5; ++frame) {
        statistics.Update(0.1f);
        statistics.Draw();
    }
    EXPECT_TRUE(statistics.MouseDown(IPoint(0, 0)));

    // Even without any layout the order of presses holds: the first skips the title, an update
    // follows, and the second closes.
    ISpyStatistics bare(nullptr, damaged);
    EXPECT_NE(log.Text().find("no \"Statistics\" layout"), std::string::npos) << log.Text();
    bare.Update(0.1f);
    bare.Draw();
    EXPECT_FALSE(bare.MouseDown(IPoint(0, 0)));
    bare.Update(0.1f);
    EXPECT_TRUE(bare.MouseDown(IPoint(0, 0)));
}

#undef ISPY_ROW

}  // namespace
