/*
 * Small boards are built from text maps and single Match3Board operations are checked on them:
 * marking born points, spreading reachability, measuring distances and creating pieces. The maps
 * list rows from the top with one character per column, while cells and pieces are indexed [x][y].
 * Cell flags are turned back into text maps of the same layout, so an expectation can be read
 * beside its board. Creating pieces draws random colours, so that test seeds the generator before
 * each board.
 */
#include "TextBoard.h"

#include "core/math/Random.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

// A map of the board: mark where the cell passes the test, '.' where it
// does not, '#' for holes.
template <typename Test>
std::vector<std::string> CellMap(const Match3Board& board, char mark, const Test& test)
{
    // Rows form the outer loop so that the result lines up with the input maps. The hole check
    // comes first, so test is not called for holes.
    std::vector<std::string> map;
    for (int y = 0; y < board.fieldHeight; ++y) {
        std::string line;
        for (int x = 0; x < board.fieldWidth; ++x)
            line += board.cells[x][y].color == kNoCell ? '#' : test(x, y) ? mark : '.';
        map.push_back(line);
    }
    return map;
}

std::vector<std::string> Reachable(const Match3Board& board)
{
    return CellMap(board, 'r', [&](int x, int y) { return board.cells[x][y].reachable; });
}

}  // namespace

TEST_F(TextBoardTest, BornPointsAreTheCellsWithNoCellAboveThem)
{
    // A diagonal neighbour above counts too: (0, 1) and (2, 1) lie under holes but touch (1, 0),
    // so they are no born points, while (3, 1) touches no cell above.
    auto board = TextBoard({"#0##", "0000", "0#00"});
    board->ResetBornPoints();
    EXPECT_EQ(CellMap(*board, 'b', [&](int x, int y) { return board->cells[x][y].isBornPoint; }),
              (std::vector<std::string>{"#b##", "...b", ".#.."}));
}

TEST_F(TextBoardTest, PiecesReachTheCellsBelowTheBornPointsPastAnythingThatLetsThemThrough)
{
    const std::vector<std::string> chips = {"*##*", "0##0", "0#00", "0000"};
    // In cut, (0, 1) itself is still reached, but nothing passes on to (0, 2) because its other
    // upper neighbour is a hole. (1, 3) stays reachable through (2, 2).
    const std::vector<std::string> all = {"r##r", "r##r", "r#rr", "rrrr"};
    const std::vector<std::string> cut = {"r##r", "r##r", ".#rr", ".rrr"};
    struct Case {
        const char* name;
        std::string things;  // of the cell (0, 1)
        std::vector<std::string> reachable;
    };
    const Case cases[] = {
        {"open", "....", all},
        {"a lock cuts its column", "l...", cut},
        {"so does a box", "b...", cut},
        {"and ground", "g...", cut},
        {"ground that falls lets pieces through", "f...", all},
    };
    for (const Case& c : cases) {
        auto board = TextBoard(chips, {"....", c.things, "....", "...."});
        EXPECT_EQ(Reachable(*board), c.reachable) << c.name;
    }

    // During play the pieces decide: a broken box opens the column again.
    auto board = TextBoard(chips, {"....", "b...", "....", "...."});
    // Only the live piece loses its box; the level's cell keeps it. The last argument of
    // CanPassPiece picks which of the two is asked, hence the two different answers below.
    board->pieces[0][1]->box = BOX_ABSENCE;
    EXPECT_TRUE(board->UpdateReachable(0, 3, false));
    EXPECT_EQ(Reachable(*board), all);
    EXPECT_TRUE(board->CanPassPiece(0, 1, false));
    EXPECT_FALSE(board->CanPassPiece(0, 1, true));  // the level's cell still has its box
}

TEST_F(TextBoardTest, DistancesRunOverTheFieldStraightAndDiagonallyButNotAcrossHoles)
{
    auto board = TextBoard({"000", "0#0", "000", "###", "000"});
    constexpr float kFar = 155.0f;
    float distances[kMaxFieldWidth * kMaxFieldHeight];
    // The array must be filled beforehand: cells that the spreading does not reach keep this
    // value, such as the bottom row behind the wall of holes.
    std::fill(std::begin(distances), std::end(distances), kFar);
    board->FillDistances(0, 0, distances, 0.0f);
    const float root2 = std::sqrt(2.0f);
    // The hole in the middle rules out the straight diagonal of 2 * root2 to (2, 2). The shortest
    // way is one step down, one diagonal and one step right, which gives 2 + root2.
    const float expected[5][3] = {{0.0f, 1.0f, 2.0f},
                                  {1.0f, kFar, 1.0f + root2},
                                  {2.0f, 1.0f + root2, 2.0f + root2},
                                  {kFar, kFar, kFar},
                                  {kFar, kFar, kFar}};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_NEAR(distances[x * kMaxFieldHeight + y], expected[y][x], 1e-4f) << x << "," << y;
}

TEST_F(TextBoardTest, ANewChipTakesAColourThatCompletesNoLine)
{
    struct Case {
        const char* name;
        std::vector<std::string> chips;
        int colours;
        IPoint cell;
        std::set<int> allowed;
    };
    // In the first case 0 would complete the left pair and 1 the right one, so of the colours 0 to
    // 2 only 2 remains. In the last case the column above also rules out 2, which leaves 3 of four
    // colours.
    const Case cases[] = {
        {"pairs on both sides", {"00-11"}, 3, IPoint(2, 0), {2}},
        {"between two of a colour", {"0-0"}, 3, IPoint(1, 0), {1, 2}},
        {"under a pair", {"1", "1", "-"}, 3, IPoint(0, 2), {0, 2}},
        {"row and column", {"--2--", "--2--", "00-11"}, 4, IPoint(2, 2), {3}},
    };
    for (const Case& c : cases) {
        std::set<int> taken;
        // Twenty seeds serve both directions of the set comparison: no forbidden colour may turn
        // up, and each allowed one must turn up at least once.
        for (unsigned seed = 1; seed <= 20; ++seed) {
            Core::SeedRand(seed);
            auto board = TextBoard(c.chips, {}, c.colours);
            board->CreatePiece(c.cell.x, c.cell.y, 0, 0, true, 0, 0, 0, false, true);
            taken.insert(board->cells[c.cell.x][c.cell.y].color);
            EXPECT_FALSE(HasLine(*board)) << c.name << ", seed " << seed;
        }
        EXPECT_EQ(taken, c.allowed) << c.name;
    }
}

TEST_F(TextBoardTest, AChipColourTheLevelLacksBecomesColourZeroAndNoColoursLeaveTheChipEmpty)
{
    auto board = TextBoard({"0-"}, {}, 3);
    // Colour 7 is asked for outright, without a random draw, on a board that has three colours;
    // one lock and two paints go along with it.
    board->CreatePiece(1, 0, 1, 2, false, 7, 0, 0, false, true);
    EXPECT_EQ(board->cells[1][0].color, 0);
    EXPECT_EQ(board->cells[1][0].locks, 1);
    EXPECT_EQ(board->cells[1][0].paints, 2);
    EXPECT_TRUE(board->cells[1][0].hasPiece);

    // With no colours to draw from, the cell keeps the marker of an empty chip but still gets a
    // piece object.
    board->chipColors.clear();
    board->CreatePiece(0, 0, 0, 0, true, 0, 0, 0, false, true);
    EXPECT_EQ(board->cells[0][0].color, kRandomChip);
    EXPECT_NE(board->pieces[0][0], nullptr);
}
