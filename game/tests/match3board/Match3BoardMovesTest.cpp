#include "TextBoard.h"

#include "core/math/Random.h"

#include <gmock/gmock.h>

namespace {

using Pair = std::set<std::pair<int, int>>;

// The moves of the board as unordered pairs of cells.
std::set<Pair> Moves(const Match3Board& board)
{
    std::set<Pair> moves;
    for (const auto& move : board.FindMoves())
        moves.insert(Pair{XY(move[0]), XY(move[1])});
    return moves;
}

}  // namespace

TEST_F(TextBoardTest, TheMoveFinderListsTheSwapsThatMakeALineWithFreeChipsOnly)
{
    // The only move brings the last 0 of the top row next to the two others.
    const std::vector<std::string> oneMove = {"0010", "4561", "6145"};
    const std::set<Pair> theMove = {Pair{{2, 0}, {3, 0}}};
    struct Case {
        const char* name;
        std::vector<std::string> chips, things;
        std::set<Pair> moves;
    };
    const Case cases[] = {
        {"one move", oneMove, {}, theMove},
        {"no move", NoMoves(5, 4), {}, {}},
        {"a lock holds the moving chip", oneMove, {"...l", "....", "...."}, {}},
        {"ice holds the chip moved into the line", oneMove, {"..i.", "....", "...."}, {}},
        {"a box breaks the run", oneMove, {"b...", "....", "...."}, {}},
        {"a lock elsewhere changes nothing", oneMove, {"....", "l...", "...."}, theMove},
        {"a hole breaks the run", {"0#10", "4561", "6145"}, {}, {}},
        {"a column", {"312", "320", "231", "012"}, {}, {Pair{{0, 2}, {1, 2}}}},
    };
    for (const Case& c : cases) {
        auto board = TextBoard(c.chips, c.things);
        EXPECT_EQ(Moves(*board), c.moves) << c.name;
        EXPECT_EQ(Colours(*board), c.chips) << c.name;  // the search leaves the board as it was
    }

    // A bonus chip never starts a move and its colour makes no line of chips.
    auto bonus = TextBoard(NoMoves(4, 3));
    bonus->cells[1][1].bonusKind = 1;
    bonus->cells[1][1].color = 32;
    EXPECT_TRUE(bonus->FindMoves().empty());
}

TEST_F(TextBoardTest, APickedMoveIsOneOfTheMovesDrawnAtRandom)
{
    // Two moves: the 1 of the middle row up between the top row's 1s, and
    // the 2 at the middle row's end down beside the bottom row's 2s.
    auto board = TextBoard({"1010", "3132", "4224"});
    const std::set<Pair> moves = Moves(*board);
    ASSERT_GE(moves.size(), 2u);
    std::set<Pair> picked;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        Core::SeedRand(seed);
        const std::vector<IPoint> move = board->PickMove();
        ASSERT_EQ(move.size(), 2u);
        picked.insert(Pair{XY(move[0]), XY(move[1])});
        // Picked into a kept list, the same move for the same draw.
        Core::SeedRand(seed);
        std::vector<IPoint> kept = {IPoint(7, 7)};
        board->PickMove(kept);
        ASSERT_EQ(kept.size(), 2u);
        EXPECT_EQ(XY(kept[0]), XY(move[0]));
        EXPECT_EQ(XY(kept[1]), XY(move[1]));
    }
    EXPECT_EQ(picked, moves);
    EXPECT_TRUE(TextBoard(NoMoves(4, 4))->PickMove().empty());
    std::vector<IPoint> kept = {IPoint(7, 7)};
    TextBoard(NoMoves(4, 4))->PickMove(kept);
    EXPECT_TRUE(kept.empty());
}

TEST_F(TextBoardTest, AReshuffleDealsTheFreeChipsAnewUntilThereIsAMoveAndNoLine)
{
    for (unsigned seed = 1; seed <= 5; ++seed) {
        Core::SeedRand(seed);
        auto board = TextBoard(NoMoves(6, 6), {"l.....", "......", "...i..", "......", ".b....", "......"}, 6);
        board->cells[5][5].bonusKind = 2;
        board->cells[5][5].color = 33;
        board->pieces[2][0]->reshufflable = false;
        const auto before = Colours(*board);
        const Match3CellFlags eligible = board->ReshuffleEligible();
        // The lock, the ice, the box and the bonus chip keep their chips;
        // the cell that is not reshufflable is eligible but keeps its colour.
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 6; ++y) {
                const bool fixed = (x == 0 && y == 0) || (x == 3 && y == 2) || (x == 1 && y == 4) || (x == 5 && y == 5);
                EXPECT_EQ(eligible[x][y], !fixed) << x << "," << y;
            }
        int deals = 0;
        EXPECT_TRUE(board->Reshuffle(eligible, [&] {
            ++deals;
            return !board->FindMoves().empty();
        }));
        EXPECT_GE(deals, 1);
        EXPECT_FALSE(board->FindMoves().empty()) << seed;
        EXPECT_FALSE(HasLine(*board)) << seed;
        const auto after = Colours(*board);
        EXPECT_NE(after, before) << seed;
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {3, 2}, {1, 4}, {5, 5}, {2, 0}})
            EXPECT_EQ(after[std::size_t(y)][std::size_t(x)], before[std::size_t(y)][std::size_t(x)])
                << seed << ": " << x << "," << y;
    }
}

TEST_F(TextBoardTest, AReshuffleWithoutAPossibleMoveGivesUpAfterItsDeals)
{
    // Two by two cells never hold a line of three.
    auto board = TextBoard({"01", "10"});
    int deals = 0;
    EXPECT_FALSE(board->Reshuffle(board->ReshuffleEligible(), [&] {
        ++deals;
        return !board->FindMoves().empty();
    }));
    EXPECT_EQ(deals, Match3Board::kReshuffleDeals);
}
