/*
 * Checks the statistics file kept for each player. LoadForPlayer chooses the file by the unique
 * name, values and level records are then changed in memory, and Save writes them out; loading
 * another player saves the current one first. The tests share the global playerStatistics and
 * StatisticsFolder, so the folder must be set before a player is loaded.
 */
#include "GameStateFixture.h"

#include "ReadOnlyFolder.h"
#include "support/FreshProcess.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>

namespace {

using TestSupport::ReadWholeFile;
using TestSupport::WriteWholeFile;

// Points the global folder at a temporary directory of this test, so files of one test are not
// seen by the next. The path ends in a slash because file names are appended to it directly.
class Statistics : public GameStateTest {
protected:
    Statistics()
    {
        StatisticsFolder = dir.Path() + "/Stat/";
        std::filesystem::create_directories(StatisticsFolder);
    }

    std::string FileOf(const std::string& stem) const { return StatisticsFolder + stem + "_stat.xml"; }

    TestSupport::TempDir dir;
};

// Four records are added and two survive: both for level 12, with times 30.5 and 12. Level 5 has
// no time and level 6 has a time of 0, so Save drops them.
TEST_F(Statistics, LevelsWithoutPlayTimeAreDroppedAndRepeatsKeepTheirOrder)
{
    playerStatistics.LoadForPlayer("Ann", "UN-3");
    playerStatistics.GetValues().IncreaseInt("Buy_fish", 2);
    playerStatistics.AddLevel(12).SetFloat("game_time", 30.5f);
    playerStatistics.AddLevel(12).SetInt("money", 7);
    // AddLevel makes a new record even for a repeated level, and GetLevel finds the latest. The
    // 12.0 therefore joins the record with the money, and the first keeps its 30.5.
    playerStatistics.GetLevel(12).SetFloat("game_time", 12.0f);
    playerStatistics.AddLevel(5).SetString("id", "st005");
    playerStatistics.AddLevel(6).SetFloat("game_time", 0.0f);
    ASSERT_TRUE(playerStatistics.Save());

    PlayerStatistics read;
    // Another display name with the same unique name opens the same file, and the new name
    // replaces the stored one.
    read.LoadForPlayer("Ann again", "UN-3");
    ASSERT_EQ(read.GetLevels().size(), 2u);
    EXPECT_EQ(read.GetLevels()[0].id, 12);
    EXPECT_FLOAT_EQ(read.GetLevels()[0].GetFloat("game_time"), 30.5f);
    EXPECT_EQ(read.GetLevels()[1].values.at("money"), "7");
    EXPECT_EQ(&read.GetLevel(12), &read.GetLevels()[1]);
    EXPECT_EQ(read.GetLevel(12).GetFloat("missing"), 0.0f);
    EXPECT_EQ(read.GetValues().getInt("Buy_fish", 0), 2);
    EXPECT_EQ(read.GetValues().getString("name", ""), "Ann again");
    EXPECT_NE(ReadWholeFile(FileOf("UN-3")).find(R"(<level_stat name="12" game_time="30.5")"), std::string::npos);
}

// There is no call to Save here: the second load must write the first player's click by itself,
// and must not carry it over into the second player's values.
TEST_F(Statistics, SwitchingPlayersWritesTheFirstBeforeReadingTheSecond)
{
    WriteWholeFile(dir.File("Stat/UN-2_stat.xml"),
                   R"(<root><DataElem name="Buy_tank" type="int" value="4"/></root>)");
    playerStatistics.LoadForPlayer("A", "UN-1");
    playerStatistics.GetValues().IncreaseInt("ButtonClick_Store", 1);
    playerStatistics.LoadForPlayer("B", "UN-2");
    EXPECT_NE(ReadWholeFile(FileOf("UN-1")).find("ButtonClick_Store"), std::string::npos);
    EXPECT_EQ(playerStatistics.GetValues().getInt("Buy_tank", 0), 4);
    EXPECT_EQ(playerStatistics.GetValues().getInt("ButtonClick_Store", 0), 0);
    EXPECT_EQ(playerStatistics.GetValues().getString("name", ""), "B");
}

TEST_F(Statistics, WithoutALoadedPlayerOrWithAForeignUniqueNameNothingIsWritten)
{
    playerStatistics.GetValues().IncreaseInt("Buy_fish", 1);
    // With no player loaded there is nothing to write, and that counts as success.
    EXPECT_TRUE(playerStatistics.Save());
    EXPECT_TRUE(std::filesystem::is_empty(StatisticsFolder));

    // The unique name becomes part of the file name. Followed from Stat/, this one would climb two
    // steps from UN-1 and end at escape_stat.xml beside the folder, the place checked below. It is
    // refused, and the path stays empty.
    playerStatistics.LoadForPlayer("Eve", "UN-1/../../escape");
    playerStatistics.GetValues().IncreaseInt("Buy_fish", 1);
    playerStatistics.Save();
    EXPECT_TRUE(playerStatistics.GetPath().empty());
    EXPECT_TRUE(std::filesystem::is_empty(StatisticsFolder));
    EXPECT_FALSE(std::filesystem::exists(dir.File("escape_stat.xml")));
    EXPECT_NE(Log().find("is not one the game makes"), std::string::npos);
}

TEST_F(Statistics, ADamagedFileIsKeptAsideAndTheStatisticsStartEmpty)
{
    WriteWholeFile(dir.File("Stat/UN-1_stat.xml"), "<root><DataElem");
    playerStatistics.LoadForPlayer("A", "UN-1");
    // The unreadable text is kept unchanged under a second name, so a later save cannot overwrite
    // it.
    EXPECT_EQ(ReadWholeFile(FileOf("UN-1") + ".damaged"), "<root><DataElem");
    EXPECT_NE(Log().find("does not parse"), std::string::npos);
}

// Runs in a process of its own, because making the folder read-only as root changes the mounts
// that the process sees.
TEST(StatisticsFile, AFailedWriteLeavesTheOldFileAndIsLogged)
{
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/quillar-stat-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    TestSupport::InFreshProcess(pattern, [] {
        const std::string folder = std::filesystem::current_path().string();
        StatisticsFolder = folder + "/Stat/";
        LogCapture log;
        playerStatistics.LoadForPlayer("Ann", "UN-1");
        playerStatistics.GetValues().setInt("kept", 1);
        ASSERT_TRUE(playerStatistics.Save());
        const std::string before = ReadWholeFile(StatisticsFolder + "UN-1_stat.xml");
        if (!MakeFolderReadOnly(StatisticsFolder)) {
            std::fprintf(stderr, "the folder cannot be made read-only here: not checked\n");
            return;
        }
        // Changes the data first, so that a save which did reach the file would make it differ
        // from the earlier text.
        playerStatistics.GetValues().setInt("lost", 2);
        EXPECT_FALSE(playerStatistics.Save());
        EXPECT_EQ(ReadWholeFile(StatisticsFolder + "UN-1_stat.xml"), before);
        EXPECT_NE(log.Text().find("Cannot write"), std::string::npos);
        MakeFolderWritableAgain(StatisticsFolder);
    });
}

}  // namespace
