// The least hidden-object statistics screen: the record's results as lines
// of text, and one closing press.
#include "statistics/ISpyStatistics.h"

#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "fixtures/RecordingDevice.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <rapidxml/rapidxml.hpp>

#include <string>
#include <vector>

namespace {

Message Results(int noHintBonus)
{
    Message record("StatisticsInformation");
    VariableSet& values = record.getVariables();
    values.setInt("totalItemsMoney", 1200);
    values.setInt("shellsFound", 2);
    values.setInt("timeBonus", 150);
    values.setInt("levelBonus", 30);
    values.setInt("noHintBonus", noHintBonus);
    return record;
}

class ISpyStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        layout = "<ISpySettings><Statistics>"
                 "<FoundItemsStripe textId='NoSuchText' moneyVariableName='totalItemsMoney'/>"
                 "<TimeBonusStripe textId='NoSuchText' moneyVariableName='timeBonus'/>"
                 "<LevelBonusStripe textId='NoSuchText' moneyVariableName='levelBonus'/>"
                 "<NoHintBonus textId='NoSuchText' moneyVariableName='noHintBonus'/>"
                 "<clickToContinue x='512' y='100'/></Statistics></ISpySettings>";
        document.parse<0>(&layout[0]);
    }
    void TearDown() override { Core::messageManager.ClearAll(); }

    // How many ("Statistics", "Close") are queued; the queue is emptied.
    int CloseMessages()
    {
        int closes = 0;
        Message message;
        while (Core::messageManager.TakeMessage(message))
            closes += message.is("Statistics", "Close");
        return closes;
    }

    RecordingDevice device;
    std::string layout;
    rapidxml::xml_document<char> document;
};

TEST_F(ISpyStatisticsTest, TheNoHintRowAndATallerPanelOnlyWhenThatBonusWasEarned)
{
    ISpyStatistics without(document.first_node(), Results(0));
    EXPECT_EQ(without.GetHeight(), 405.0f);
    EXPECT_FLOAT_EQ(without.GetPosition().y, 181.5f);
    EXPECT_EQ(without.GetTotalMoney(), 1380);
    std::vector<std::string> lines = without.GetLines();
    ASSERT_EQ(lines.size(), 5u);  // three rows, the total, the click text
    EXPECT_NE(lines[0].find("1,200"), std::string::npos) << lines[0];
    EXPECT_NE(lines[3].find("1,380"), std::string::npos) << lines[3];

    ISpyStatistics with(document.first_node(), Results(100));
    EXPECT_EQ(with.GetHeight(), 456.0f);
    EXPECT_EQ(with.GetTotalMoney(), 1480);
    lines = with.GetLines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_NE(lines[3].find("100"), std::string::npos) << lines[3];
}

TEST_F(ISpyStatisticsTest, OnlyTheFirstPressClosesAndPostsTheCloseMessageOnce)
{
    ISpyStatistics statistics(document.first_node(), Results(0));
    statistics.Update(0.1f);
    statistics.Draw();
    EXPECT_TRUE(statistics.MouseDown(IPoint(0, 0)));
    EXPECT_TRUE(statistics.IsClosing());
    EXPECT_FALSE(statistics.MouseDown(IPoint(0, 0)));
    EXPECT_EQ(CloseMessages(), 1);
}

TEST_F(ISpyStatisticsTest, AMissingLayoutIsLoggedAndTheResultsStillShow)
{
    LogCapture log;
    ISpyStatistics statistics(nullptr, Results(0));
    EXPECT_NE(log.Text().find("no \"Statistics\" layout"), std::string::npos) << log.Text();
    EXPECT_EQ(statistics.GetTotalMoney(), 1380);
    EXPECT_EQ(statistics.GetLines().size(), 5u);
}

}  // namespace
