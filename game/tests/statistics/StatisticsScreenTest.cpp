// The whole statistics screen: its rows, the skip by a click and the closing.
#include "statistics/Statistics.h"

#include "core/math/FRect.h"
#include "core/messages/Message.h"
#include "fixtures/RecordingDevice.h"
#include "fixtures/XmlTestDocument.h"
#include "gui/InputSystemImpl.h"
#include "state/GameStateFixture.h"
#include "statistics/CoinMoneyEffect.h"
#include "statistics/LevelCompleteEffect.h"
#include "statistics/StatisticsTiming.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Runs the whole statistics screen over this small layout, in which most windows are one unit long
// or shorter. The fixture fills the record with zeros and a level bonus of 100, and each test adds
// what it needs before it builds a Statistics, since the rows, height and total are settled in the
// constructor. From there Update moves the clock, a click jumps it to the end, the right button
// drags it in developer mode, and "CloseStat" starts the closing, after which Update returns
// false.
const char* kLayout =
    "<root><Statistics>"
    "<CellsLine startProgress='0' endProgress='1'/>"
    "<CellsStripe startProgress='0' endProgress='1' moneyTextId='M' moneyVariableName='totalCellsMoney' "
    "moneyStartProgress='0' moneyEndProgress='1'/>"
    "<TimeBonusStripe moneyVariableName='timeBonus' startProgress='0' endProgress='1'/>"
    "<LevelBonusStripe startProgress='0' endProgress='1' moneyTextId='M' moneyVariableName='levelBonus' "
    "moneyStartProgress='0' moneyEndProgress='1'/>"
    "<frame startProgress='0' endProgress='0.5'/><TotalMoney startProgress='0' endProgress='1'/>"
    "<NTotalMoney x='275' y='60' startProgress='0' endProgress='1' startPopupSizeChangingProgress='0.5' "
    "endPopupSizeChangingProgress='1.5'/>"
    "</Statistics>"
    "<fly_silver timeScale='1'><spline><key x='0' y='0'/><key x='10' y='10'/></spline></fly_silver>"
    "</root>";

// A device whose window shows the whole 1024 x 768 screen, so that the
// pointer's window position is its screen position.
class StatisticsPointerDevice : public RecordingDevice {
public:
    FRect GetFittedScreenRect() override { return FRect(0.0f, 1024.0f, 0.0f, 768.0f); }
};

class StatisticsScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StatisticsTiming::SetSamplePlayer([this](const std::string& id) { samples.push_back(id); });
        // The screen logs a record value that is missing, so the whole set is written first and
        // the level bonus is then raised to 100.
        for (const char* name : {"totalCellsMoney", "totalDiamondsMoney", "totalGoldMoney", "totalArtefactMoney",
                                 "goldenCells", "silverCells", "levelBonus", "all_time_bonus"})
            record.getVariables().setInt(name, 0);
        record.getVariables().setInt("levelBonus", 100);
    }
    void TearDown() override
    {
        StatisticsTiming::SetSamplePlayer(nullptr);
        // The input system is global: a test that stops early with the right button down would
        // otherwise leave it pressed for the next one.
        Core::inputSystem.OnRightButtonUp();
        ResetGameState();
    }
    int Played(const std::string& id) const { return int(std::count(samples.begin(), samples.end(), id)); }

    StatisticsPointerDevice device;
    XmlTestDocument layout{kLayout};
    Message record{"StatisticsInformation"};
    std::vector<std::string> samples;
};

// The bonus row shows even though its money is 0. The panel is centred on the 768 px high screen:
// half of 768 less half of 354 puts its top at 207.
TEST_F(StatisticsScreenTest, WithoutMoneyKindsOnlyTheBonusAndLevelBonusRowsShow)
{
    Statistics statistics(layout.Root(), nullptr, record);
    EXPECT_FLOAT_EQ(statistics.GetHeight(), 354.0f);
    EXPECT_FLOAT_EQ(statistics.GetPosition().y, 384.0f - 177.0f);
    EXPECT_EQ(statistics.GetRowStripes().size(), 2u);
    EXPECT_NE(statistics.GetBonusCounter(), nullptr);
    EXPECT_EQ(statistics.GetSilverCoinFlight(), nullptr);
    EXPECT_EQ(statistics.GetTotalMoney(), 100);
}

TEST_F(StatisticsScreenTest, InRelaxModeThereIsNoBonusRowButTheSilverCoinStillFlies)
{
    record.getVariables().setBool("silverCoinWin", true);
    // This screen is measured before the relaxed player becomes active, so it still has the bonus
    // row and gives the end time to compare with.
    const float endWithBonus = Statistics(layout.Root(), nullptr, record).GetTotalEndProgress();
    auto player = std::make_shared<PlayerInfo>("");
    player->setBool("OptionsRelax", true);
    GameInfoTestAccess::Activate("Ann", player);
    Statistics statistics(layout.Root(), nullptr, record);
    // One row less takes 51 px off the 354 of normal play.
    EXPECT_FLOAT_EQ(statistics.GetHeight(), 303.0f);
    EXPECT_EQ(statistics.GetRowStripes().size(), 1u) << "the level bonus only";
    EXPECT_EQ(statistics.GetBonusCounter(), nullptr);
    EXPECT_NE(statistics.GetSilverCoinFlight(), nullptr);
    // No bonus count: the total comes the count's 1.8 units sooner.
    EXPECT_FLOAT_EQ(statistics.GetTotalEndProgress(), endWithBonus - 1.8f);
    // Eighty frames of 0.1 make 8 seconds, enough for the show to end and the buttons to come
    // alive.
    for (int frame = 0; frame < 80; ++frame)
        statistics.Update(0.1f);
    EXPECT_TRUE(statistics.ButtonsLive());
    statistics.Draw();
}

TEST_F(StatisticsScreenTest, TheRightButtonScrubsTheClockInDeveloperModeOnly)
{
    Statistics statistics(layout.Root(), nullptr, record);
    const float end = statistics.GetTotalEndProgress();
    Core::inputSystem.OnMouseMove(500, 300);
    Core::inputSystem.OnRightButtonDown();
    statistics.Update(0.01f);
    EXPECT_EQ(statistics.GetProgress(), 0.0f) << "not in developer mode";

    gameInfo.setGlobalBool("devMode", true);
    struct Case {
        int x;
        float clock;
    };
    // The pointer's x sets the clock: 500 is the middle of the range, and positions beyond either
    // side, -20 and 1500, are held at its ends. GetProgress gives that clock divided by
    // kSecondsPerUnit.
    for (const Case& scrub : {Case{500, 0.5f * end}, Case{-20, 0.0f}, Case{1500, end}}) {
        Core::inputSystem.OnMouseMove(scrub.x, 300);
        statistics.Update(0.01f);
        EXPECT_FLOAT_EQ(statistics.GetProgress(), scrub.clock / Statistics::kSecondsPerUnit) << scrub.x;
    }
    // The pointer moves and the button is let go with no update in between, so the new position
    // must not reach the clock.
    Core::inputSystem.OnMouseMove(100, 300);
    Core::inputSystem.OnRightButtonUp();
    statistics.Update(0.01f);
    EXPECT_FLOAT_EQ(statistics.GetProgress(), end / Statistics::kSecondsPerUnit) << "the clock stays where it was left";
}

TEST_F(StatisticsScreenTest, ACellsRowAndAWonSilverCoinAddARowAndAFlight)
{
    record.getVariables().setInt("silverCells", 12);
    record.getVariables().setInt("totalCellsMoney", 60);
    record.getVariables().setBool("silverCoinWin", true);
    Statistics statistics(layout.Root(), nullptr, record);
    // The cells row adds 51 px to the 354 of the plain panel; the coin's flight takes no height.
    // The total becomes 60 + 100.
    EXPECT_FLOAT_EQ(statistics.GetHeight(), 405.0f);
    EXPECT_EQ(statistics.GetRowStripes().size(), 3u);
    ASSERT_NE(statistics.GetSilverCoinFlight(), nullptr);
    EXPECT_EQ(statistics.GetTotalMoney(), 160);
}

TEST_F(StatisticsScreenTest, AClickInTheTitleSkipsTheShowAndDropsTheFlights)
{
    record.getVariables().setBool("silverCoinWin", true);
    Statistics statistics(layout.Root(), nullptr, record);
    statistics.Update(0.5f);
    // Half a second in, the progress is still 0, so the click lands before the rows have started.
    EXPECT_EQ(statistics.GetProgress(), 0.0f);
    EXPECT_FALSE(statistics.MouseDown(IPoint(5, 5)));
    EXPECT_FLOAT_EQ(statistics.GetProgress(), statistics.GetTotalEndProgress());
    EXPECT_EQ(statistics.GetSilverCoinFlight(), nullptr);
    // The click moves the clock and drops the flight at once, but the title only catches up with
    // the next Update.
    EXPECT_FALSE(statistics.GetTitle().IsNearlyDone());
    statistics.Update(0.1f);
    EXPECT_TRUE(statistics.GetTitle().IsNearlyDone());
    for (int frame = 0; frame < 30; ++frame)
        statistics.Update(0.1f);
    // The skip followed by three more seconds of frames must not start the opening sound a second
    // time.
    EXPECT_EQ(Played("StatShow"), 1);
    EXPECT_TRUE(statistics.ButtonsLive());
    statistics.Draw();
}

TEST_F(StatisticsScreenTest, CloseStatTwicePlaysOnceAndTheScreenEndsAfterTwoThirdsOfASecond)
{
    Statistics statistics(layout.Root(), nullptr, record);
    statistics.AcceptMessage(Message("CloseStat"));
    statistics.AcceptMessage(Message("CloseStat"));
    EXPECT_EQ(Played("StatHide"), 1);
    EXPECT_TRUE(statistics.Update(0.33f));
    // 0.33 + 0.33 is 0.66, just short of two thirds; the last 0.01 brings it to 0.67 and ends the
    // screen. The second "CloseStat" did not restart that time.
    EXPECT_TRUE(statistics.Update(0.33f));
    EXPECT_FALSE(statistics.Update(0.01f));
}

}  // namespace
