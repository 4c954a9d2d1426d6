// The whole statistics screen: its rows, the skip by a click and the closing.
#include "statistics/Statistics.h"

#include "core/messages/Message.h"
#include "fixtures/RecordingDevice.h"
#include "fixtures/XmlTestDocument.h"
#include "statistics/CoinMoneyEffect.h"
#include "statistics/LevelCompleteEffect.h"
#include "statistics/StatisticsTiming.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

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

class StatisticsScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StatisticsTiming::SetSamplePlayer([this](const std::string& id) { samples.push_back(id); });
        for (const char* name : {"totalCellsMoney", "totalDiamondsMoney", "totalGoldMoney", "totalArtefactMoney",
                                 "goldenCells", "silverCells", "levelBonus", "all_time_bonus"})
            record.getVariables().setInt(name, 0);
        record.getVariables().setInt("levelBonus", 100);
    }
    void TearDown() override { StatisticsTiming::SetSamplePlayer(nullptr); }
    int Played(const std::string& id) const { return int(std::count(samples.begin(), samples.end(), id)); }

    RecordingDevice device;
    XmlTestDocument layout{kLayout};
    Message record{"StatisticsInformation"};
    std::vector<std::string> samples;
};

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

TEST_F(StatisticsScreenTest, ACellsRowAndAWonSilverCoinAddARowAndAFlight)
{
    record.getVariables().setInt("silverCells", 12);
    record.getVariables().setInt("totalCellsMoney", 60);
    record.getVariables().setBool("silverCoinWin", true);
    Statistics statistics(layout.Root(), nullptr, record);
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
    EXPECT_EQ(statistics.GetProgress(), 0.0f);
    EXPECT_FALSE(statistics.MouseDown(IPoint(5, 5)));
    EXPECT_FLOAT_EQ(statistics.GetProgress(), statistics.GetTotalEndProgress());
    EXPECT_EQ(statistics.GetSilverCoinFlight(), nullptr);
    EXPECT_FALSE(statistics.GetTitle().IsNearlyDone());
    statistics.Update(0.1f);
    EXPECT_TRUE(statistics.GetTitle().IsNearlyDone());
    for (int frame = 0; frame < 30; ++frame)
        statistics.Update(0.1f);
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
    EXPECT_TRUE(statistics.Update(0.33f));
    EXPECT_FALSE(statistics.Update(0.01f));
}

}  // namespace
