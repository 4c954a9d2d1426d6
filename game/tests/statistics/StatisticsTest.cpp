// The level-complete panel reads the level's record, which may come from a
// saved level on disk.
#include "statistics/Statistics.h"

#include "core/messages/Message.h"
#include "fixtures/RecordingDevice.h"
#include "fixtures/XmlTestDocument.h"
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

// The artefacts row's money comes from the variable the layout names, or the
// level's artefact money when the record lacks it: the panel's height and its
// rows read it once, so the panel is never sized for a row it does not build.
TEST(Statistics, TheArtefactsRowIsCountedAndBuiltFromTheSameValue)
{
    RecordingDevice device;
    LogCapture log;
    XmlTestDocument root("<root><Statistics><ArtefactsStripe moneyVariableName='artefactsCoins'/>"
                         "<ArtefactsLine startProgress='1' endProgress='3'/></Statistics></root>");
    struct Case {
        const char* name;
        bool namedVariable;
        int namedMoney;
        bool rowExpected;
    };
    for (const Case& c : {Case{"the named variable is missing", false, 0, true},
                          Case{"the named variable holds money", true, 25, true},
                          Case{"the named variable holds nothing", true, 0, false}}) {
        Message record("StatisticsInformation");
        VariableSet& values = record.getVariables();
        for (const char* name : {"totalCellsMoney", "totalDiamondsMoney", "totalGoldMoney", "goldenCells",
                                 "silverCells", "levelBonus", "all_time_bonus"})
            values.setInt(name, 0);
        values.setInt("totalArtefactMoney", 40);
        if (c.namedVariable)
            values.setInt("artefactsCoins", c.namedMoney);
        Statistics withRow(root.Root(), nullptr, record);
        values.setInt("totalArtefactMoney", 0);
        values.setInt("artefactsCoins", 0);
        Statistics withoutRow(root.Root(), nullptr, record);
        EXPECT_EQ(withRow.GetArtefactsLine() != nullptr, c.rowExpected) << c.name;
        EXPECT_EQ(withRow.GetHeight() > withoutRow.GetHeight(), c.rowExpected) << c.name;
    }
}

}  // namespace
