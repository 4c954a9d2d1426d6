/*
 * Tests how a match-3 field is set up from a level. Each test first writes level files with
 * InstallLevel or copies the sample data, then starts a field through Start, StartLevel or a
 * "Reload" or "LoadLevel" message, and finally reads the field's members, its statistics and the
 * log. The order matters, because the field reads the level at its start and not later. gameInfo
 * and the player's record carry state into the field and back out, so tests set them before the
 * start and look at them afterwards. Cases that depend on random draws reseed the generator and
 * repeat over several seeds.
 */
#include "FieldFixture.h"

#include "core/math/Random.h"
#include "core/messages/Message.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;

TEST_F(FieldTest, StartLevelCountsMoneyCellsAndTreasuresWithTheirPrices)
{
    // Rows are indexed [row][column], while the field's cells and pieces are indexed [x][y].
    // Ground, boxes and paints each sit on different cells here, so that every total below comes
    // from known cells.
    LevelRows rows = Board(4, 2);
    rows[0][0].paints = 1;
    rows[0][1].paints = 2;  // golden: counted as silver too
    rows[1][0].ground = "GROUND_WITH_GOLD";
    rows[1][1].box = "BOX_WITH_DOUBLE_DIAMONDS";
    rows[1][2].ground = "GROUND_WITH_ARTEFACT";
    rows[1][2].artefact = "Ring";
    rows[1][3].box = "BOX_WITH_ARTEFACT";
    rows[1][3].artefact = "Coin";
    InstallLevel("st001", rows);
    auto field = Start("st001");
    VariableSet statistics = field->statisticsInfo.getVariables();
    EXPECT_EQ(field->statisticsInfo.getPublisher(), "StatisticsInformation");
    EXPECT_EQ(field->silverCellCount, 2);
    EXPECT_EQ(field->goldenCellCount, 1);
    // The cell with two paints is one money cell, though it adds to both the silver and the golden
    // count. Two cells are therefore left, not three.
    EXPECT_EQ(field->moneyCellsLeft, 2);
    EXPECT_EQ(field->moneyCellsTotal, 2);
    // The four treasures are the gold ground, the diamond box and the two artefacts, one in the
    // ground and one in a box.
    EXPECT_EQ(field->treasuresLeft, 4);
    // The golden cell pays twice, 5 as silver and 10 as golden, and the plain silver cell pays 5,
    // which makes 20.
    EXPECT_EQ(statistics.getInt("totalCellsMoney"), 2 * 5 + 1 * 10);
    EXPECT_EQ(statistics.getInt("silverCells"), 2);
    EXPECT_EQ(statistics.getInt("goldenCells"), 1);
    EXPECT_EQ(statistics.getInt("totalGoldMoney"), 25);
    EXPECT_EQ(statistics.getInt("totalDiamondsMoney"), 80);
    EXPECT_EQ(statistics.getInt("totalArtefactMoney"), 320);
    EXPECT_EQ(statistics.getString("artefact0"), "Ring");
    EXPECT_EQ(statistics.getString("artefact1"), "Coin");
    EXPECT_FALSE(field->IsLevelGoalReached());
    EXPECT_THAT(Log(), HasSubstr("Load level st001"));

    field->StartLevel(true);  // a restart numbers the artefacts from 0 again
    statistics = field->statisticsInfo.getVariables();
    EXPECT_EQ(statistics.getString("artefact0"), "Ring");
    EXPECT_EQ(statistics.getString("artefact1"), "Coin");
    // If the numbering went on from the first start, the restart would add "artefact2" and
    // "artefact3" to the set.
    EXPECT_FALSE(statistics.findName("artefact2"));
}

TEST_F(FieldTest, StartLevelBuildsChipsGroundBoxesAndEmptyPieces)
{
    // Because rows are [row][column] and cells are [x][y], rows[0][1] is checked below as
    // cells[1][0], and rows[2][0] as pieces[0][2].
    LevelRows rows = Board(3, 3);
    rows[0][0].bornPoint = true;
    rows[0][1].color = 2;  // a fixed colour
    rows[0][2].exists = false;
    rows[1][0].ground = "GROUND_EMPTY";
    rows[2][0].ground = "GROUND_WITH_STONES";
    rows[1][1].box = "BOX_WITH_CHIP";
    rows[1][2].box = "BOX_EMPTY";
    InstallLevel("st001", rows);
    auto field = Start("st001");
    // The grid of pieces is larger than this 3 by 3 board, so its size does not tell the board's
    // size. fieldWidth and fieldHeight do.
    EXPECT_EQ(field->pieces.size(), 14u);
    EXPECT_EQ(field->pieces[0].size(), 14u);
    EXPECT_TRUE(field->cells[0][0].hasPiece);
    EXPECT_GE(field->cells[0][0].color, 0);
    EXPECT_EQ(field->cells[1][0].color, 2);
    ASSERT_TRUE(field->pieces[2][0]);  // a hole holds an empty piece
    EXPECT_EQ(field->pieces[2][0]->GetGroundType(), 0);
    // Colours below zero are markers: -2 is a hole in the board and -1 a cell without a chip. Real
    // chip colours count from 0.
    EXPECT_EQ(field->cells[2][0].color, -2);
    EXPECT_TRUE(field->pieces[0][1]->GetTopGround());
    EXPECT_FALSE(field->pieces[0][2]->GetTopGround());  // ground above it
    EXPECT_EQ(field->pieces[1][1]->GetBox(), BOX_WITH_CHIP);
    // A box with a chip counts as holding a piece, while the empty box at [2][1] does not.
    EXPECT_TRUE(field->cells[1][1].hasPiece);
    EXPECT_EQ(field->pieces[2][1]->GetBox(), BOX_EMPTY);
    EXPECT_FALSE(field->cells[2][1].hasPiece);
    EXPECT_EQ(field->cells[1][2].color, -1);  // an empty cell waits for the refill
    EXPECT_TRUE(field->pieces[1][2]);
    // Reachability from the born point: through the chip, not under the box.
    EXPECT_TRUE(field->cells[0][0].reachable);
    EXPECT_TRUE(field->cells[1][1].reachable);
}

TEST_F(FieldTest, NoRandomChipCompletesALine)
{
    // A born point gets a random chip at the start, whereas a plain cell stays at -1. Making every
    // cell a born point fills all 100 cells at once, which gives the line check the most chances
    // to fail.
    LevelCell born;
    born.bornPoint = true;
    InstallLevel("st001", Board(10, 10, born));
    for (unsigned seed = 1; seed <= 20; ++seed) {
        // Seeding before the start makes each board repeatable, so the seed printed on a failure
        // is enough to bring it back.
        Core::SeedRand(seed);
        auto field = Start("st001");
        EXPECT_FALSE(HasLine(*field)) << "seed " << seed;
    }
}

TEST_F(FieldTest, CreatePieceTakesTheNextColourThatCompletesNoLine)
{
    // Plain cells start without chips, so the only neighbours that count are those coloured by
    // hand below. The chip set gives colours 0 to 2.
    InstallLevel("st001", Board(5, 5), "timeLimit=\"60\" chipSetId=\"3\"");
    auto field = Start("st001");
    // Colour 0 would complete the row, colour 1 the column.
    field->cells[0][2].color = field->cells[1][2].color = 0;
    field->cells[2][0].color = field->cells[2][1].color = 1;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        Core::SeedRand(seed);
        // Whichever colour is drawn first, the result must be 2. A draw of 0 is refused for the
        // row, 1 for the column, and the search moves on until it reaches 2.
        field->CreatePiece(2, 2, 0, 0, true, -1, 0, 0, false, true);
        EXPECT_EQ(field->cells[2][2].color, 2) << seed;
    }
    // Every colour completes a line: the search ends on the last one tried.
    field->cells[3][2].color = field->cells[4][2].color = 2;
    // Row 2 now reads 0, 0, ?, 2, 2 and the column above holds 1, 1, so no colour is free. The
    // call must still return with a valid colour, which means the search has to stop after trying
    // each one.
    field->CreatePiece(2, 2, 0, 0, true, -1, 0, 0, false, true);
    EXPECT_GE(field->cells[2][2].color, 0);
    EXPECT_LE(field->cells[2][2].color, 2);
}

TEST_F(FieldTest, ALevelWithoutChipColoursStartsWithoutDividingByZero)
{
    // Born points force the field to draw chips, so the empty colour list is really used. With no
    // colours the cells keep -1.
    LevelCell born;
    born.bornPoint = true;
    InstallLevel("st001", Board(3, 3, born), "timeLimit=\"60\" chipSetId=\"42\"");
    auto field = Start("st001");
    EXPECT_TRUE(field->chipColors.empty());
    EXPECT_EQ(field->cells[1][1].color, -1);
    EXPECT_THAT(Log(), HasSubstr("chip set 42"));
}

TEST_F(FieldTest, TheDifficultyReachesOnlyTheLogAndTheStatistics)
{
    gameInfo.SetNeedStat(true);
    gameInfo.setLocalFloat("M3_Difficult", 0.5f);
    InstallLevel("st001", Board(2, 2), "timeLimit=\"120\" chipSetId=\"1\"");
    auto field = Start("st001");
    // The difficulty of 0.5 leaves the playing time at 120. Only the statistics record below holds
    // the scaled time, 120 * 0.5 = 60.
    EXPECT_EQ(field->playerTime, 120);
    EXPECT_EQ(field->initTime, 120);
    EXPECT_THAT(Log(), HasSubstr("Match3: Коэффициент сложности M3_Difficult: 0.5"));
    const LevelStatistics& record = playerStatistics.GetLevel(1);
    EXPECT_EQ(record.values.at("id"), "st001");
    EXPECT_FLOAT_EQ(record.GetFloat("init_time"), 120.0f);
    EXPECT_FLOAT_EQ(record.GetFloat("player_time"), 60.0f);
    EXPECT_EQ(record.values.at("type"), "simple");
}

TEST_F(FieldTest, TutorialHintsAreRequestedAfterTheHintPause)
{
    LevelRows rows = Board(2, 2);
    rows[0][0].paints = 2;
    rows[0][1].locks = 2;
    InstallLevel("st003", rows);
    // The field is made and given its level by hand, so that StartLevel is the only step that can
    // queue messages.
    auto field = MakeField();
    field->levelId = "st003";
    field->levelIndex = 3;
    field->StartLevel(false);
    std::vector<std::string> names;
    for (const PendingMessage& message : field->pendingMessages) {
        names.push_back(message.messageName);
        EXPECT_EQ(message.layerName, "RifGameFieldLayer");
        EXPECT_EQ(message.widgetName, "RifGameFieldWidget");
        EXPECT_FLOAT_EQ(message.delay, 1.5f);
    }
    // The whole list is compared, so the order of the hints matters and an extra hint fails the
    // test too.
    EXPECT_EQ(names, (std::vector<std::string>{"double_hint", "double_lock_hint", "timer_hint"}));
    // The default is true, so the check passes only if the start has really stored false.
    EXPECT_FALSE(gameInfo.getLocalBool("LevelIsRecovered", true));
}

TEST_F(FieldTest, StartLevelInvalidatesTheSavedField)
{
    // The saved level differs from the one started, which shows that any saved field is dropped,
    // not just one of the same level.
    player->savedLevel.levelNum = 4;
    player->savedLevel.time = 30.0f;
    InstallLevel("st001", Board(2, 2));
    auto field = Start("st001");
    EXPECT_EQ(player->savedLevel.levelNum, -1);
    EXPECT_EQ(player->savedLevel.time, -1.0f);
}

TEST_F(FieldTest, EarlyLevelsUseTheirBackgroundLaterOnesARandomOne)
{
    // Both levels name the same background, so only the level number separates them: 20 still uses
    // its own, 21 draws one.
    InstallLevel("st020", Board(2, 2), "timeLimit=\"60\" chipSetId=\"1\" background=\"7.xml\"");
    InstallLevel("st021", Board(2, 2), "timeLimit=\"60\" chipSetId=\"1\" background=\"7.xml\"");
    auto early = Start("st020");
    EXPECT_EQ(early->tank.GetBackgroundName(), "Back7");
    for (unsigned seed = 1; seed <= 5; ++seed) {
        Core::SeedRand(seed);
        auto later = Start("st021");
        EXPECT_THAT(later->tank.GetBackgroundName(), ::testing::MatchesRegex("Back[0-9]+"));
        // The number follows the four letters of "Back", so "Back12" gives 12.
        const int n = std::stoi(later->tank.GetBackgroundName().substr(4));
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 20);
    }
    // A restart keeps the background.
    InstallLevel("st020", Board(2, 2), "timeLimit=\"60\" chipSetId=\"1\" background=\"9.xml\"");
    // The level file now names another background, so keeping "Back7" proves that a restart does
    // not take it from the file again.
    early->StartLevel(true);
    EXPECT_EQ(early->tank.GetBackgroundName(), "Back7");
}

TEST_F(FieldTest, ABackgroundNameWithFoldersIsNotUsedAsAPath)
{
    InstallLevel("st001", Board(2, 2), "timeLimit=\"60\" chipSetId=\"1\" background=\"../../secret.xml\"");
    auto field = Start("st001");
    EXPECT_THAT(field->tank.GetBackgroundName(), ::testing::StartsWith("Back"));
    EXPECT_THAT(Log(), HasSubstr("no file name"));
}

TEST_F(FieldTest, AMissingOrUnsafeLevelLeavesTheBoardAsItWas)
{
    InstallLevel("st001", Board(3, 2));
    auto field = Start("st001");
    // The first id has no file, and the others contain path separators. One field is used for all
    // of them, so each failed start must leave the 3 by 2 board in place for the next.
    for (const char* id : {"st099", "../st001", "..\\st001", "a/st001"}) {
        field->levelId = id;
        field->StartLevel(false);
        EXPECT_EQ(field->fieldWidth, 3) << id;
        EXPECT_EQ(field->fieldHeight, 2) << id;
    }
    EXPECT_THAT(Log(), HasSubstr("names no level file"));
}

TEST_F(FieldTest, ReloadLoadsTheLevelOfThePlayersRecord)
{
    InstallLevel("st002", Board(3, 3));
    gameInfo.setLocalString("Match3:LevelId", "st002");
    // A value other than 0 is stored first, so the check for 0 below shows that "Reload" resets
    // the count.
    gameInfo.setLocalInt("AchievmentsInMatch3", 4);
    auto field = MakeField();
    field->AcceptMessage(Message("Reload"));
    EXPECT_EQ(field->levelId, "st002");
    EXPECT_EQ(field->levelIdCopy, "st002");
    EXPECT_EQ(field->levelNumber, 2);
    EXPECT_EQ(field->levelIndex, 2);
    EXPECT_EQ(field->fieldWidth, 3);
    EXPECT_EQ(gameInfo.getLocalInt("AchievmentsInMatch3", -1), 0);
    ASSERT_TRUE(field->restartTimer);
    EXPECT_FLOAT_EQ(field->restartTimer->period, 0.25f);
    const auto& delayed = field->delayedMessages.GetEntries();
    // This must stop the test on failure, since the lines below read the first entry.
    ASSERT_EQ(delayed.size(), 1u);
    EXPECT_TRUE(delayed[0].message.is("AppearMatch3Panels"));
    EXPECT_EQ(delayed[0].layerName, "RifGameFieldLayer");
    EXPECT_EQ(delayed[0].widgetName, "RifGameFieldWidget");
    EXPECT_FLOAT_EQ(delayed[0].secondsLeft, 0.3f);
}

TEST_F(FieldTest, ReloadSkipsLevelsWithoutFilesAndStopsAtTheTablesEnd)
{
    InstallLevel("st002", Board(2, 2));
    InstallLevel("st005", Board(4, 4));
    struct Case {
        const char* stored;
        const char* loaded;
    };
    // Only levels 2 and 5 have files. From "st003" the search passes "st004" and loads "st005";
    // from "st006" it finds nothing further on and ends at "st002". An id that is not in the
    // table, including one with a path, also leads to "st002".
    for (const Case& c : {Case{"st003", "st005"}, Case{"st006", "st002"}, Case{"unknown", "st002"},
                          Case{"../st005", "st002"}}) {
        gameInfo.setLocalString("Match3:LevelId", c.stored);
        auto field = MakeField();
        field->AcceptMessage(Message("Reload"));
        EXPECT_EQ(field->levelId, c.loaded) << c.stored;
    }
    EXPECT_THAT(Log(), HasSubstr("to the end of the level table"));
}

TEST_F(FieldTest, LoadLevelStartsTheNamedLevel)
{
    InstallLevel("st004", Board(5, 2));
    auto field = MakeField();
    Message message("LoadLevel");
    message.getVariables().setString("levelId", "st004");
    field->AcceptMessage(message);
    EXPECT_EQ(field->levelId, "st004");
    EXPECT_EQ(field->levelIndex, 4);
    EXPECT_EQ(field->fieldWidth, 5);
}

TEST_F(FieldTest, ASampleLevelOfTheGameStartsAndItsFirstHintIsARealMove)
{
    std::filesystem::copy(SampleData() + "/Match3Levels", install.File("Match3Levels"),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    for (const char* file : {"ChipSets.xml", "Artefacts.xml", "Match3Description.xml", "Match3Panels.xml"})
        std::filesystem::copy_file(SampleData() + "/" + file, install.File(file),
                                   std::filesystem::copy_options::overwrite_existing);
    // The chip sets have to be loaded again after the copy, or the field would start with those
    // read before it.
    gameInfo.LoadChipSets();
    auto field = Start("st001");
    ASSERT_EQ(field->fieldWidth, 8);
    EXPECT_FALSE(HasLine(*field));
    EXPECT_GT(field->moneyCellsLeft, 0);
    // The two cells are side by side in row 4. There was no line before the swap and there is one
    // after it, so the move is valid. The coordinates belong to the sample "st001" and must change
    // with it.
    std::swap(field->cells[4][4].color, field->cells[5][4].color);
    EXPECT_TRUE(HasLine(*field));

    for (const char* id : {"st002", "st003", "st004", "st005", "st006", "st025", "st150", "bonus_st001"}) {
        auto other = Start(id);
        EXPECT_GT(other->fieldWidth, 0) << id;
        // A level may have only money cells or only treasures, so the sum is checked: a level with
        // neither would have no goal.
        EXPECT_GT(other->moneyCellsLeft + other->treasuresLeft, 0) << id;
        EXPECT_FALSE(other->chipColors.empty()) << id;
    }
    // The log is read once, after all the levels have started, so a fault in any of them is found
    // here.
    const std::string log = Log();
    for (const char* fault : {"unknown artefact", "lacks", "is missing", "no chip colours", "no file name"})
        EXPECT_EQ(log.find(fault), std::string::npos) << fault;
}
