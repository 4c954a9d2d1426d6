/*
 * Falling is driven by hand here: FallAndRefill starts moves of one cell and tells whether it
 * started any, and Advance then lets the pieces' motions run. A cell's contents change as soon as
 * a move starts, while the piece is still on its way, so the tests check colours and motion
 * separately. A new round can only move pieces that have come to rest, which is why calls to the
 * two alternate. Straight falls are also reported to a listener, which records them.
 */
#include "TextBoard.h"

#include "core/math/Random.h"

#include <gmock/gmock.h>

namespace {

// Records the straight falls the board reports.
class FallRecorder : public Match3BoardListener {
public:
    void PieceFalls(const IPoint& from, const IPoint& to) override { falls.push_back({XY(from), XY(to)}); }

    // Kept in the order of the reports, which the tests compare as well.
    std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> falls;
};

bool Moving(const Match3Board& board, int x, int y)
{
    // A cell may have no piece; that counts as not moving.
    const auto& piece = board.pieces[std::size_t(x)][std::size_t(y)];
    return piece && piece->IsMoving();
}

}  // namespace

TEST_F(TextBoardTest, TheFallStateOfACellFollowsItsChipItsLayersAndItsPiece)
{
    // chip, empty, born point, hole, locked, boxed, falling ground, fixed
    // ground, moving chip, chip whose ice is breaking
    auto board = TextBoard({"0-*#00--00"}, {"....lbfg.i"});
    // A Stay goes nowhere but still counts as a motion until its half second is over, and that
    // alone blocks the chip.
    board->pieces[8][0]->MoveTo(BoardMove::Stay(FPoint(480.0f, 0.0f), 1.0f, 1.0f, 0.5f));
    board->pieces[9][0]->showIce = false;
    const int expected[] = {Match3Board::kFallMovable, Match3Board::kFallEmpty,   Match3Board::kFallEmptyBornPoint,
                            Match3Board::kFallBlocked, Match3Board::kFallBlocked, Match3Board::kFallBlocked,
                            Match3Board::kFallMovable, Match3Board::kFallBlocked, Match3Board::kFallBlocked,
                            Match3Board::kFallBlocked};
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(board->CellFallState(x, 0), expected[x]) << x;
    EXPECT_EQ(board->CellFallState(10, 0), Match3Board::kFallBlocked);  // off the board
}

TEST_F(TextBoardTest, TheBoardIsBusyWhileAGapWaitsAPieceMovesOrABonusChipLies)
{
    // The top cells become born points, from which the gaps are reached.
    auto fed = [](const std::vector<std::string>& chips, const std::vector<std::string>& things = {}) {
        // These maps mark no born points, so they are set first; reachability spreads from them
        // and would have no source otherwise.
        auto board = TextBoard(chips, things);
        board->ResetBornPoints();
        board->UpdateReachable(0, 0, true);
        return board;
    };
    const std::vector<std::string> full = {"012", "120"};
    EXPECT_FALSE(fed(full)->IsBoardBusy());
    EXPECT_TRUE(fed({"012", "1-0"})->IsBoardBusy());
    // A gap under a lock between holes is never reached: it does not count.
    EXPECT_FALSE(fed({"#0#", "#-#"}, {".l.", "..."})->IsBoardBusy());
    // The board is full, so only the running motion can make it busy. The 0.6 s step outlasts the
    // 0.5 s stay and the board is free again.
    auto moving = fed(full);
    moving->pieces[1][1]->MoveTo(BoardMove::Stay(FPoint(60.0f, 0.0f), 1.0f, 1.0f, 0.5f));
    EXPECT_TRUE(moving->IsBoardBusy());
    Advance(*moving, 0.6f);
    EXPECT_FALSE(moving->IsBoardBusy());
    // This board is full and still; the bonus chip alone keeps it busy.
    auto bonus = fed(full);
    bonus->cells[2][0].bonusKind = 1;
    bonus->cells[2][0].color = 32;
    EXPECT_TRUE(bonus->IsBoardBusy());
}

TEST_F(TextBoardTest, ChipsFallOneCellAStepKeepTheirOrderAndTheBornPointFillsTheColumn)
{
    Core::SeedRand(4);
    auto board = TextBoard({"*", "0", "-", "1", "-"}, {}, 5);
    FallRecorder recorder;
    // The column is worked from the bottom up: 1 drops from row 3 to 4, then 0 from row 1 to 2,
    // and last the born point gets a new chip. Rows 1 and 3 are left as gaps for the next round.
    // The new chip's entry is not reported as a fall.
    ASSERT_TRUE(board->FallAndRefill(recorder));
    const auto colours = Colours(*board);
    EXPECT_EQ(colours[1], "-");
    EXPECT_EQ(colours[2], "0");
    EXPECT_EQ(colours[3], "-");
    EXPECT_EQ(colours[4], "1");
    EXPECT_NE(colours[0], "-");  // a new chip at the born point
    EXPECT_TRUE(Moving(*board, 0, 0));
    EXPECT_TRUE(Moving(*board, 0, 2));
    EXPECT_TRUE(Moving(*board, 0, 4));
    using Fall = std::pair<std::pair<int, int>, std::pair<int, int>>;
    EXPECT_EQ(recorder.falls, (std::vector<Fall>{{{0, 3}, {0, 4}}, {{0, 1}, {0, 2}}}));

    // Nothing moves twice while it falls.
    recorder.falls.clear();
    EXPECT_FALSE(board->FallAndRefill(recorder));
    EXPECT_TRUE(recorder.falls.empty());

    int steps = 0;
    // Each round first lets the running moves end. Without that, FallAndRefill would return false
    // for pieces still in motion, as it did just above, and the loop would stop too early. The
    // limit of 20 keeps a board that never settles from hanging the test.
    for (; steps < 20; ++steps) {
        Advance(*board, 1.1f);
        if (!board->FallAndRefill(recorder))
            break;
    }
    EXPECT_LT(steps, 20);
    const auto settled = Colours(*board);
    EXPECT_EQ(settled[4], "1");
    EXPECT_EQ(settled[3], "0");
    for (int y = 0; y < 3; ++y) {
        EXPECT_GE(board->cells[0][y].color, 0) << y;
        EXPECT_LT(board->cells[0][y].color, 5) << y;
    }
    EXPECT_FALSE(board->IsBoardBusy());
}

TEST_F(TextBoardTest, AGapUnderALockFillsDiagonallyFromEitherSideWithoutAStraightFall)
{
    // The locked chip cannot drop into the gap at (1, 1), so either 0 from the left or 2 from the
    // right slides in. Over 30 seeds both sides must win more than five times, so a fixed
    // preference for one side fails.
    int fromLeft = 0, fromRight = 0;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        Core::SeedRand(seed * 977u);
        auto board = TextBoard({"012", "3-4"}, {".l.", "..."});
        FallRecorder recorder;
        EXPECT_TRUE(board->FallAndRefill(recorder));
        EXPECT_TRUE(recorder.falls.empty());  // a slide is no straight fall
        EXPECT_EQ(board->cells[1][0].color, 1);  // the locked chip stays
        // The top row has no born point to refill it, so the cell that gave its chip away shows
        // the empty marker.
        const bool left = board->cells[0][0].color == kRandomChip, right = board->cells[2][0].color == kRandomChip;
        EXPECT_NE(left, right) << "exactly one chip slides";
        EXPECT_EQ(board->cells[1][1].color, left ? 0 : 2);
        EXPECT_TRUE(Moving(*board, 1, 1));
        fromLeft += left;
        fromRight += right;
    }
    EXPECT_GT(fromLeft, 5);
    EXPECT_GT(fromRight, 5);
}

TEST_F(TextBoardTest, AStackOfFallingGroundWaitsThenFallsTogetherAndHoldsTheCellAboveIt)
{
    auto board = TextBoard({"-", "-", "-", "-"}, {"f", "f", "f", "."});
    // Kept to prove that the same piece object moves down into row 3, rather than a new one being
    // made there.
    const auto bottom = board->pieces[0][2];
    ASSERT_EQ(board->CellFallState(0, 2), Match3Board::kFallMovable);
    FallRecorder recorder;
    EXPECT_TRUE(board->FallAndRefill(recorder));
    // The whole stack shifts by one row in a single call, from rows 0 to 2 into rows 1 to 3, but
    // only the lowest block is reported.
    ASSERT_EQ(recorder.falls.size(), 1u);  // the block; the stack follows it
    EXPECT_EQ(board->pieces[0][3], bottom);
    for (int y = 1; y <= 3; ++y) {
        EXPECT_NE(board->pieces[0][y]->GroundHardness(), 0) << y;
        EXPECT_TRUE(Moving(*board, 0, y)) << y;
    }
    // The emptied top cell is held while the stack waits: nothing falls in.
    EXPECT_EQ(board->pieces[0][0]->GroundHardness(), 0);
    EXPECT_EQ(board->CellFallState(0, 0), Match3Board::kFallBlocked);
    // After 0.25 s the stack is still waiting: each block is drawn at the cell above the one it
    // already belongs to.
    Advance(*board, 0.25f);
    for (int y = 1; y <= 3; ++y)
        EXPECT_FLOAT_EQ(board->pieces[0][y]->GetMovePosition().y, float(board->CellPosition(0, y - 1).y)) << y;
    Advance(*board, 1.2f);
    for (int y = 0; y <= 3; ++y)
        EXPECT_FALSE(Moving(*board, 0, y)) << y;
}
