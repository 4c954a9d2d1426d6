/*
 * Checks the way of an unfinished match-3 level into the player's record and back. The
 * "SaveCurrentLevel" message makes a field write its board, counters, money and time to
 * player->savedLevel, and a later start of the same level takes them up and empties the record.
 * The two fields share nothing but the fixture's player, so each test saves from one field before
 * it starts the next. Other cases are starts that must find no record or must not use it, damaged
 * records, and a process killed after the save.
 */
#include "FieldFixture.h"

#include "fixtures/QueuedMessages.h"

#include "core/messages/Message.h"
#include "match3board/Match3Panels.h"
#include "match3board/Match3Types.h"
#include "match3fx/Match3FxRegistration.h"
#include "match3fx/Match3MoneyPanel.h"
#include "match3fx/Match3TimerPanel.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/RecordXml.h"
#include "state/SavedMatch3Level.h"
#include "statistics/Statistics.h"

#include <gmock/gmock.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace {

// A field whose layer counts as the screen's top layer, so that it steps.
class SteppingField : public RifGameFieldWidget {
public:
    using RifGameFieldWidget::RifGameFieldWidget;

protected:
    bool IsOnTopLayer() const override { return true; }
};

// Puts a 4 x 3 level st004 in place, small enough to follow by hand. Its two painted cells make
// moneyCellsLeft start at 2 and its one gold ground makes treasuresLeft start at 1; the tests
// count from these numbers.
class SavedFieldTest : public FieldTest {
protected:
    SavedFieldTest()
    {
        Install("Match3Panels.xml", R"(<root><panel name="Match3TimerPanel" x="0" y="0"/>
            <panel name="Match3MoneyPanel" x="0" y="0"/></root>)");
        // Chips of fixed colours without a line, with a move: (1, 0) with
        // (1, 1) lines up the top row.
        LevelRows rows = Board(4, 3);
        // The table is read [y][x], while the field's cells are [x][y]. The top row is 0 1 0 2 and
        // (1, 1) holds 0, so the swap with (1, 0) makes it 0 0 0 2.
        const int colours[3][4] = {{0, 1, 0, 2}, {1, 0, 2, 3}, {2, 3, 1, 0}};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                rows[std::size_t(y)][std::size_t(x)].color = colours[y][x];
        rows[0][1].paints = 1;
        rows[1][2].paints = 2;
        rows[2][0].ground = "GROUND_WITH_GOLD";
        rows[2][3].locks = 1;
        InstallLevel("st004", rows);
    }

    // The field with its timer and money panels on level st004, as the
    // player left it after a first move.
    std::unique_ptr<RifGameFieldWidget> Played()
    {
        // The level is started first because the start sets up the panels and the state changed
        // below. Releasing the clock stands for the first move: with the clock still held a save
        // writes nothing.
        auto field = StartWithPanels();
        field->levelIndex = 4;
        field->clockHeld = false;
        field->moneyPanel->AddMoney(40);
        field->timerPanel->SetTimeLeft(50.0f);
        field->timerPanel->SetGoldCoinLostFlag(true);
        return field;
    }

    std::unique_ptr<RifGameFieldWidget> StartWithPanels(bool restart = false)
    {
        // Arguments are made before the call, so the types must be registered here, ahead of
        // MakeField.
        RegisterMatch3FxTypes();
        return StartOn(MakeField(), restart);
    }

    // The field, made after the panel types were registered, put on level
    // st004 with its timer and money panels.
    static std::unique_ptr<RifGameFieldWidget> StartOn(std::unique_ptr<RifGameFieldWidget> field, bool restart)
    {
        SetMatch3PanelFactory(nullptr);
        field->levelId = "st004";
        field->StartLevel(restart);
        return field;
    }

    // Lists the colours column by column, in the order of the saved cells: on the 4 x 3 board (2,
    // 1) is entry 2 * 3 + 1 = 7.
    static std::vector<int> Colours(const RifGameFieldWidget& field)
    {
        std::vector<int> colours;
        for (int x = 0; x < field.fieldWidth; ++x)
            for (int y = 0; y < field.fieldHeight; ++y)
                colours.push_back(field.cells[x][y].color);
        return colours;
    }

    // Goes through the field's message handler, so the conditions under which it refuses to save
    // are tested too.
    static void Save(RifGameFieldWidget& field) { field.AcceptMessage(Message("SaveCurrentLevel")); }
};

TEST_F(SavedFieldTest, SavingBeforeTheFirstMoveWritesNothingAndTheLevelStartsAfresh)
{
    auto field = StartWithPanels();
    ASSERT_TRUE(field->clockHeld);
    Save(*field);
    EXPECT_FALSE(player->savedLevel.IsSaved());

    auto again = StartWithPanels();
    EXPECT_TRUE(again->clockHeld);
    EXPECT_TRUE(again->readyGoLetters);
    // The fallback is true, so the check fails if the start leaves the variable unset.
    EXPECT_FALSE(gameInfo.getLocalBool("LevelIsRecovered", true));
}

TEST_F(SavedFieldTest, TheRecordKeepsCountersMoneyTimeCoinsAndCellsColumnByColumnAndIsWrittenOnce)
{
    auto field = Played();
    // Piece (1, 0) is saved as entry 1 * 3 + 0 = 3, where the time is looked for below.
    field->pieces[1][0]->groundRemoveTime = 0.75f;
    Save(*field);
    const SavedMatch3Level& saved = player->savedLevel;
    EXPECT_EQ(saved.levelId, "st004");
    EXPECT_EQ(saved.levelNum, 4);
    // The two counters go into the names crossed over.
    EXPECT_EQ(saved.allPaints, 2);
    // moneyCellsLeft, 2 for the painted cells, is stored as allPaints, and treasuresLeft, 1 for
    // the gold ground, is stored here.
    EXPECT_EQ(saved.cellsWithMoneyLeft, 1);
    EXPECT_EQ(saved.money, 40);
    EXPECT_FLOAT_EQ(saved.time, 50.0f);
    EXPECT_TRUE(saved.goldBroken);
    EXPECT_FALSE(saved.silverBroken);
    EXPECT_EQ(saved.sizeX, 4);
    EXPECT_EQ(saved.sizeY, 3);
    // The level's goals are still open, so there are no statistics to keep; a level saved after
    // its goals has "StatisticsInformation" here.
    EXPECT_EQ(saved.statMessage.getPublisher(), "WrongStat");
    ASSERT_EQ(saved.cells.size(), 12u);
    // y runs fastest, so an entry is x * 3 + y: entry 1 is (0, 1), 3 is (1, 0), 2 is (0, 2) and 11
    // is (3, 2).
    EXPECT_EQ(XY(IPoint(saved.cells[1].x, saved.cells[1].y)), XY(IPoint(0, 1)));
    EXPECT_EQ(XY(IPoint(saved.cells[3].x, saved.cells[3].y)), XY(IPoint(1, 0)));
    EXPECT_EQ(saved.cells[3].paints, 1);
    EXPECT_FLOAT_EQ(saved.cells[3].groundDissapearTimer, 0.75f);
    EXPECT_EQ(saved.cells[2].groundType, GROUND_WITH_GOLD);
    EXPECT_EQ(saved.cells[11].locks, 1);
    EXPECT_FALSE(field->saveAllowed);

    // A second save of the same level start changes nothing.
    field->moneyPanel->AddMoney(10);
    // Money is now 50 and the counter 1, so a record written again would show 50 and 1 instead of
    // 40 and 2.
    field->moneyCellsLeft = 1;
    Save(*field);
    EXPECT_EQ(player->savedLevel.money, 40);
    EXPECT_EQ(player->savedLevel.allPaints, 2);
}

TEST_F(SavedFieldTest, ARestoredLevelRunsItsClockAtOnceWithoutReadyGoAndKeepsBoardMoneyAndTime)
{
    auto field = Played();
    // The level file has colour 2 here. With 3 the board differs from the file, so a start that
    // merely loaded the level would fail the comparison. The piece's picture is changed along with
    // the cell's colour.
    field->cells[2][1].color = 3;
    field->pieces[2][1]->SetAnimation("ChipAnimation3");
    field->moneyCellsLeft = 1;
    Save(*field);
    const std::vector<int> board = Colours(*field);

    auto restoredField = StartWithPanels();
    EXPECT_FALSE(restoredField->clockHeld);
    EXPECT_FALSE(restoredField->readyGoLetters);
    EXPECT_FLOAT_EQ(restoredField->hintCooldown, 3.0f);
    // A level with open goals comes back without this flag; it is set for a record saved after the
    // goals were reached.
    EXPECT_FALSE(restoredField->restored);
    EXPECT_TRUE(gameInfo.getLocalBool("LevelIsRecovered", false));
    EXPECT_EQ(restoredField->levelIndex, 4);
    EXPECT_EQ(restoredField->levelNumber, 4);
    EXPECT_EQ(restoredField->moneyPanel->GetMoney(), 40);
    EXPECT_FLOAT_EQ(restoredField->timerPanel->GetTimeLeft(), 50.0f);
    EXPECT_TRUE(restoredField->timerPanel->GetGoldCoinLostFlag());
    EXPECT_EQ(restoredField->moneyCellsLeft, 1);
    EXPECT_EQ(restoredField->treasuresLeft, 1);
    EXPECT_EQ(Colours(*restoredField), board);
    EXPECT_EQ(restoredField->cells[3][2].locks, 1);
    EXPECT_EQ(restoredField->cells[2][1].timer, -1.0f);
    // The record is used once.
    EXPECT_FALSE(player->savedLevel.IsSaved());
}

TEST_F(SavedFieldTest, ARestartOrAnotherLevelDoesNotRestoreTheRecord)
{
    auto field = Played();
    Save(*field);
    auto restarted = StartWithPanels(true);
    EXPECT_TRUE(restarted->clockHeld);
    EXPECT_EQ(restarted->moneyPanel->GetMoney(), 0);

    Save(*Played());
    InstallLevel("st005", Board(4, 3));
    auto other = Start("st005");
    EXPECT_TRUE(other->clockHeld);
    // Starting another level drops the record of st004 and does not keep it for a later visit.
    EXPECT_FALSE(player->savedLevel.IsSaved());
}

TEST_F(SavedFieldTest, ABonusLevelIsNeverSaved)
{
    // The field takes the flag over when the level starts, so it must be set before Played(). It
    // lives in the global gameInfo and is put back at the end.
    gameInfo.setGlobalBool("IsBonusLevel", true);
    auto field = Played();
    ASSERT_TRUE(field->isBonusLevel);
    Save(*field);
    EXPECT_FALSE(player->savedLevel.IsSaved());
    gameInfo.setGlobalBool("IsBonusLevel", false);
}

TEST_F(SavedFieldTest, ALevelSavedAfterItsGoalsComesBackRestoredWithItsStatisticsAndTheLevelEndsTime)
{
    auto field = Played();
    field->moneyCellsLeft = field->treasuresLeft = 0;
    field->statisticsInfo.getVariables().setInt("all_time_bonus", 70);
    // Played() left 50 seconds on the timer panel. A record time of 12 that survives the save
    // shows that, once the goals are reached, the panel's time does not replace the stored one.
    player->savedLevel.time = 12.0f;  // the level end stored the time left
    Save(*field);
    EXPECT_EQ(player->savedLevel.statMessage.getPublisher(), "StatisticsInformation");
    EXPECT_FLOAT_EQ(player->savedLevel.time, 12.0f);

    auto won = StartWithPanels();
    EXPECT_TRUE(won->restored);
    EXPECT_TRUE(won->IsLevelGoalReached());
    EXPECT_EQ(won->statisticsInfo.getVariables().getInt("all_time_bonus"), 70);
    EXPECT_FLOAT_EQ(won->timerPanel->GetTimeLeft(), 12.0f);
}

// A won board that is paid, or that no longer belongs to the level the field
// names, is never saved: the next start of a level would show it and pay its
// statistics again (a lost one: FieldStepTest).
TEST_F(SavedFieldTest, AWonAndLeftLevelLeavesNoRecordForTheNextStart)
{
    // Each ending is a lambda without captures, so it fits a plain function pointer and can work
    // only on the field it is given.
    const std::pair<const char*, void (*)(RifGameFieldWidget&)> endings[] = {
        {"won and its statistics closed",
         [](RifGameFieldWidget& field) {
             field.moneyCellsLeft = field.treasuresLeft = 0;
             // The statistics are made by hand, so that CloseStat finds them without stepping the
             // field to the level's end.
             field.statistics = std::make_shared<Statistics>(nullptr, field.timerPanel, field.statisticsInfo);
             field.AcceptMessage(Message("CloseStat"));
         }},
        {"the tank chose the next level", [](RifGameFieldWidget& field) { field.AcceptMessage(Message("NeedIncLevel")); }},
    };
    for (const auto& [ending, end] : endings) {
        SCOPED_TRACE(ending);
        // Played() starts the level and would take up a record left by the round before, so the
        // record is emptied first.
        player->savedLevel = SavedMatch3Level();
        auto field = Played();
        end(*field);
        // The clock is already released, so without the ending this save would write a record.
        Save(*field);
        EXPECT_FALSE(player->savedLevel.IsSaved());
        auto next = StartWithPanels();
        EXPECT_FALSE(next->restored);
        EXPECT_TRUE(next->clockHeld);
        EXPECT_EQ(next->moneyPanel->GetMoney(), 0);
    }
}

TEST_F(SavedFieldTest, ARecordOfAnotherSizeIsLoggedAndIgnored)
{
    Save(*Played());
    // The board is 4 cells wide. One wrong size discards the whole record, money and clock
    // included, unlike a single bad cell, which is skipped.
    player->savedLevel.sizeX = 5;
    auto field = StartWithPanels();
    EXPECT_THAT(Log(), HasSubstr("Error on level restore! No coincide sizeX (or new sizeY) and new sizeX (or sizeY)"));
    EXPECT_TRUE(field->clockHeld);
    EXPECT_EQ(field->moneyPanel->GetMoney(), 0);
}

TEST_F(SavedFieldTest, ASavedCellOffTheBoardIsLoggedAndSkipped)
{
    Save(*Played());
    // The copy is of cell (0, 0). It is added twice, once past the right edge and once above the
    // top row, so both ends of the range are tried.
    SavedMatch3Cell outside = player->savedLevel.cells[0];
    outside.x = 20;
    outside.type = 2;
    player->savedLevel.cells.push_back(outside);
    outside.x = 0;
    outside.y = -1;
    player->savedLevel.cells.push_back(outside);
    // Entry 5 is 1 * 3 + 2. The level file has colour 3 there, so a 1 on the board shows that the
    // good cells are still restored beside the skipped ones.
    player->savedLevel.cells[5].type = 1;  // (1, 2)
    auto field = StartWithPanels();
    EXPECT_THAT(Log(), HasSubstr("has a cell at x = 20, y = 0, off its 4 x 3 board; the cell is skipped"));
    EXPECT_THAT(Log(), HasSubstr("has a cell at x = 0, y = -1"));
    EXPECT_EQ(field->cells[1][2].color, 1);
    EXPECT_FALSE(field->clockHeld);
}

TEST_F(SavedFieldTest, TheRecordSurvivesARoundTripThroughThePlayerFile)
{
    auto field = Played();
    field->cells[3][0].color = 3;
    field->pieces[3][0]->SetAnimation("ChipAnimation3");
    Save(*field);
    const std::vector<int> board = Colours(*field);

    Xml::TiXmlElement element("Player");
    player->Write(&element);
    // Reading into a second PlayerInfo means the values can come only from the XML; the result
    // goes back to the fixture's player, where the next field looks for it.
    auto read = std::make_shared<PlayerInfo>("Reef");
    read->Read(&element, false);
    player->savedLevel = SavedMatch3Level();
    player->savedLevel = read->savedLevel;

    auto restoredField = StartWithPanels();
    EXPECT_FALSE(restoredField->clockHeld);
    EXPECT_EQ(Colours(*restoredField), board);
    EXPECT_EQ(restoredField->moneyPanel->GetMoney(), 40);
    EXPECT_FLOAT_EQ(restoredField->timerPanel->GetTimeLeft(), 50.0f);
    // The record holds allPaints 2 and cellsWithMoneyLeft 1, so a 1 here shows that loading undoes
    // the crossed names.
    EXPECT_EQ(restoredField->treasuresLeft, 1);
    EXPECT_EQ(restoredField->cells[3][2].locks, 1);
}

// The game is killed (SIGKILL, in a child forked here) after the player left
// the level through the menu while the gold nugget just dug out still flew to
// the money panel: the field was saved and the player's record written. The
// next start resumes the level from that record; once its last money cell is
// cleared the statistics' total is what their Ok pays.
TEST_F(SavedFieldTest, ALevelResumedAfterTheGameWasKilledPaysWhatItsStatisticsShow)
{
    // The flight takes time and the child saves without stepping the field, so the nugget's money
    // has not reached the panel when the record is written.
    InstallDescription("<NuggetsFlight time=\"1.0\" pause=\"0.3\"/>");
    const std::string record = UserFile("player.xml");
    // The "fast" style forks and runs the block at once, without starting the test program anew,
    // so the child uses the fixture as it is here. The style is a global flag and is put back
    // afterwards.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");
    // The child works on its own copy of memory, so only the file reaches the parent. Exit codes 2
    // and 3 tell a wrong board from a failed write, and both fail the check for SIGKILL. The
    // signal runs no destructors, so the record must be written before it.
    EXPECT_EXIT(
        {
            auto field = StartWithPanels();
            field->levelIndex = 4;
            field->clockHeld = false;
            field->ClearCell(1, 0, "match", 0, Explosion(), 0.0f);  // a silver cell
            field->ClearCell(0, 2, "match", 0, Explosion(), 0.0f);  // the gold nugget flies off
            if (field->treasuresLeft != 0 || field->moneyCellsLeft != 1)
                std::_Exit(2);
            Save(*field);
            Xml::TiXmlDocument document;
            auto* element = new Xml::TiXmlElement("Player");
            player->Write(element);
            document.LinkEndChild(element);
            if (!RecordXml::SaveDocument(document, record))
                std::_Exit(3);
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    GTEST_FLAG_SET(death_test_style, style);

    Xml::TiXmlDocument document;
    ASSERT_TRUE(RecordXml::LoadDocument(document, record));
    player->Read(document.RootElement(), false);
    ASSERT_TRUE(player->savedLevel.IsSaved());
    // This field is not made through StartWithPanels, so the panel types are registered here,
    // before it is constructed.
    RegisterMatch3FxTypes();
    Xml::TiXmlElement element("RifGameFieldWidget");
    element.SetAttribute("name", "RifGameFieldWidget");
    auto resumed = StartOn(std::make_unique<SteppingField>("RifGameFieldWidget", element), false);
    for (int step = 0; step < 200 && !resumed->fieldShown; ++step)
        resumed->Update(0.05f);
    // The golden cell, twice.
    resumed->ClearCell(2, 1, "match", 0, Explosion(), 0.0f);
    // The cell has two paints, so it takes the second clearing to bring moneyCellsLeft from 1 to
    // 0.
    resumed->ClearCell(2, 1, "match", 0, Explosion(), 0.0f);
    ASSERT_EQ(resumed->moneyCellsLeft, 0);
    // Waits at most 200 * 0.05 = 10 seconds of game time for the level's end to bring up the
    // statistics.
    for (int step = 0; step < 200 && !resumed->statistics; ++step)
        resumed->Update(0.05f);
    ASSERT_TRUE(resumed->statistics);
    const int shown = resumed->statistics->GetTotalMoney();
    // Empties the queue, so that the payment found below can come only from CloseStat.
    TakeQueuedMessages();
    resumed->AcceptMessage(Message("CloseStat"));
    // Stays -1 when no payment message is sent, so the comparison with the total fails.
    int paid = -1;
    for (Message& message : TakeQueuedMessages())
        if (message.is("FromGameToTank"))
            paid = message.getVariables().getInt("Money");
    EXPECT_EQ(paid, shown);
    // Without the two bonuses 45 must remain: 5 for the silver cell, 10 + 5 for the golden one and
    // 25 for the nugget. If the nugget in flight were lost at the kill, it would be 20.
    EXPECT_EQ(shown - resumed->statisticsInfo.getVariables().getInt("all_time_bonus") -
                  resumed->statisticsInfo.getVariables().getInt("levelBonus"),
              5 + 10 + 5 + 25)
        << "the silver and golden cells and the nugget";
}

}  // namespace
