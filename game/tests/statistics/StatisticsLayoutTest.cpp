// The statistics panels as the sample data lays them out, with the sample's
// pictures: on both screens, whichever rows a level shows, every row sits on
// its band and the total caption on the band under the total.
#include "statistics/ISpyStatistics.h"
#include "statistics/Statistics.h"

#include "core/messages/Message.h"
#include "fixtures/RecordingDevice.h"
#include "fixtures/ResourceFixture.h"
#include "fixtures/StatisticsLayout.h"
#include "fixtures/WidgetPictures.h"
#include "fixtures/XmlTestDocument.h"
#include "state/GameInfo.h"
#include "state/GameStateFixture.h"
#include "state/PlayerInfo.h"
#include "statistics/StatisticsPanel.h"
#include "statistics/StatisticsTiming.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Builds whole statistics panels from the XML files of the source data folder and hands each one
// to StatisticsLayoutFaults, which must come back with an empty string. SetUp declares the four
// pictures before a panel is built and silences the samples; TearDown removes that sample player
// and resets the game state. One test builds the hidden-object panel with and without its no-hint
// row, the other takes the match-3 panel through sixteen mixes of rows and mode.
class StatisticsLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sample player is set on the class, not on a panel, so it outlasts a single test;
        // this one does nothing until TearDown takes it away.
        StatisticsTiming::SetSamplePlayer([](const std::string&) {});
        for (const char* id : {"Background", "StripeSmall", "StripeBigInsideBig", "RowStripe"})
            WidgetTest::DeclareTexture(std::string("Match3Statistics") + id,
                                       SourceDataFolder() + "textures/match3/Match3Statistics" + id + ".png");
    }
    void TearDown() override
    {
        StatisticsTiming::SetSamplePlayer(nullptr);
        ResetGameState();
    }

    RecordingDevice device;
    XmlTestDocument ispyLayout{TestSupport::ReadWholeFile(SourceDataFolder() + "ISpySettings.xml")};
    XmlTestDocument match3Layout{TestSupport::ReadWholeFile(SourceDataFolder() + "Match3Description.xml")};
};

TEST_F(StatisticsLayoutTest, HiddenObjectRowsLineUpWithAndWithoutTheNoHintRow)
{
    for (int noHint : {0, 150}) {
        Message results("StatisticsInformation");
        VariableSet& values = results.getVariables();
        for (const char* name : {"totalItemsMoney", "timeBonus", "levelBonus"})
            values.setInt(name, 120);
        values.setInt("shellsFound", 2);
        values.setInt("noHintBonus", noHint);
        ISpyStatistics statistics(ispyLayout.Root(), results);
        // A bonus of 0 leaves three stripes and 150 adds the fourth. The count is asserted before
        // the layout, since a panel that had lost a row could still line up without a fault.
        ASSERT_EQ(statistics.GetRowStripes().size(), noHint > 0 ? 4u : 3u);
        EXPECT_EQ(StatisticsLayoutFaults(statistics), "") << "no-hint bonus " << noHint;
    }
}

TEST_F(StatisticsLayoutTest, Match3RowsLineUpForEveryRowCountInPlayAndInRelaxMode)
{
    auto player = std::make_shared<PlayerInfo>("");
    GameInfoTestAccess::Activate("Ann", player);
    for (bool relax : {false, true}) {
        // The player is already active here; changing the option on the shared object is what
        // switches the mode for the panels built below.
        player->setBool("OptionsRelax", relax);
        // Cells, diamonds, gold: from none to all three, beside the level
        // bonus and (in play) the time bonus.
        for (int kinds = 0; kinds < 8; ++kinds) {
            Message record("StatisticsInformation");
            VariableSet& values = record.getVariables();
            for (const char* name : {"totalArtefactMoney", "goldenCells", "all_time_bonus"})
                values.setInt(name, 0);
            // Each bit of kinds turns one row on: 5 is binary 101, so cells get 200 money and gold
            // 90, while diamonds stay at 0.
            values.setInt("totalCellsMoney", kinds & 1 ? 200 : 0);
            values.setInt("silverCells", kinds & 1 ? 12 : 0);
            values.setInt("totalDiamondsMoney", kinds & 2 ? 150 : 0);
            values.setInt("totalGoldMoney", kinds & 4 ? 90 : 0);
            values.setInt("levelBonus", 100);
            Statistics statistics(match3Layout.Root(), nullptr, record);
            EXPECT_EQ(StatisticsLayoutFaults(statistics), "") << (relax ? "relax, " : "play, ") << "kinds " << kinds;
        }
    }
}

}  // namespace
