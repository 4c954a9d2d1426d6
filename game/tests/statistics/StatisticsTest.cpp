// The level-complete panel reads the level's record, which may come from a
// saved level on disk.
#include "statistics/Statistics.h"

#include "core/messages/Message.h"
#include "fixtures/RecordingDevice.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(Statistics, ADamagedRecordIsLoggedAndItsBadValuesReadAsNothing)
{
    RecordingDevice device;
    LogCapture log;
    Message record("StatisticsInformation");
    VariableSet& values = record.getVariables();
    values.setInt("totalCellsMoney", 10);
    values.setInt("levelBonus", 5);
    values.setString("totalGoldMoney", "a lot");  // another kind
    values.setBool("all_time_bonus", true);
    // "totalDiamondsMoney", "totalArtefactMoney", "goldenCells", "silverCells": missing
    std::unique_ptr<Statistics> statistics;
    ASSERT_NO_THROW(statistics = std::make_unique<Statistics>(nullptr, nullptr, record));
    EXPECT_EQ(statistics->GetTotalMoney(), 15);
    for (const char* name : {"totalGoldMoney", "all_time_bonus", "totalDiamondsMoney", "goldenCells"})
        EXPECT_NE(log.Text().find(std::string("\"") + name + "\" is missing or not a whole number"),
                  std::string::npos)
            << name << ": " << log.Text();
}

TEST(Statistics, AWholeRecordIsReadSilently)
{
    RecordingDevice device;
    Message record("StatisticsInformation");
    VariableSet& values = record.getVariables();
    for (const char* name : {"totalCellsMoney", "totalDiamondsMoney", "totalGoldMoney", "totalArtefactMoney",
                             "goldenCells", "silverCells", "levelBonus", "all_time_bonus"})
        values.setInt(name, 1);
    LogCapture log;
    Statistics statistics(nullptr, nullptr, record);
    EXPECT_EQ(statistics.GetTotalMoney(), 6);
    EXPECT_EQ(log.Text().find("Level statistics"), std::string::npos) << log.Text();
}

}  // namespace
