/*
 * These tests follow a match from finding it to planning its removal. NextMatchGroup walks the
 * board and hands out one group of cells per call, keeping its progress in the scan object;
 * PlanMatch then takes a group, the swapped cells and the rules and decides on the bonus chip, the
 * cells to clear and their delays. PlanMatch only returns a plan, which is compared with
 * expectations worked out by hand. Where the bonus cell is drawn at random, the generator is
 * seeded first.
 */
#include "TextBoard.h"

#include "core/math/Random.h"

#include <gmock/gmock.h>

namespace {

// A w x h board of the colours 5..7 without a line, with the chips of
// overlay ('.' keeps the background) painted over it.
std::vector<std::string> Painted(const std::vector<std::string>& overlay)
{
    // The background colour is (x + y) % 3, so direct neighbours always differ: row 0 reads 56756
    // and row 1 reads 67567. Overlays use the colours 0 to 4, so the background can neither form a
    // line nor lengthen a painted one.
    std::vector<std::string> map;
    for (std::size_t y = 0; y < overlay.size(); ++y) {
        std::string line;
        for (std::size_t x = 0; x < overlay[y].size(); ++x)
            line += overlay[y][x] == '.' ? char('5' + (x + y) % 3) : overlay[y][x];
        map.push_back(line);
    }
    return map;
}

// The groups of a whole scan as text: 'a' for the cells of the first group
// found, 'b' for the second, '.' for cells in none.
std::vector<std::string> ScanGroups(const Match3Board& board)
{
    std::vector<std::string> map(std::size_t(board.fieldHeight), std::string(std::size_t(board.fieldWidth), '.'));
    // One scan object must serve the whole loop, since it carries the progress from group to
    // group. Each hit replaces the contents of group; leftovers would be lettered again as part of
    // the next group.
    Match3MatchScan scan;
    std::vector<IPoint> group;
    for (char letter = 'a'; board.NextMatchGroup(scan, group); ++letter)
        for (const IPoint& c : group)
            map[std::size_t(c.y)][std::size_t(c.x)] = letter;
    return map;
}

}  // namespace

TEST_F(TextBoardTest, TheScanFindsLinesAndTheirCrossingLinesAsOneGroupColumnByColumn)
{
    struct Case {
        const char* name;
        std::vector<std::string> overlay, things, groups;
    };
    const std::vector<std::string> plain(5, ".....");
    // With two groups, the one in column 0 comes first although the other lies higher, because the
    // scan goes down a column before moving right. A box in the middle of five leaves two pairs
    // and so no line, while a box at the end leaves three cells, which still count.
    const Case cases[] = {
        {"a row", {".....", ".....", "000..", ".....", "....."}, plain,
         {".....", ".....", "aaa..", ".....", "....."}},
        {"a column of four", {".1...", ".1...", ".1...", ".1...", "....."}, plain,
         {".a...", ".a...", ".a...", ".a...", "....."}},
        {"an L", {"2....", "2....", "222..", ".....", "....."}, plain,
         {"a....", "a....", "aaa..", ".....", "....."}},
        {"a T", {"333..", ".3...", ".3...", ".....", "....."}, plain,
         {"aaa..", ".a...", ".a...", ".....", "....."}},
        {"two groups, the left column first", {"..000", ".....", "1....", "1....", "1...."}, plain,
         {"..bbb", ".....", "a....", "a....", "a...."}},
        {"locks and ice join the line", {".....", "000..", ".....", ".....", "....."},
         {".....", ".Li..", ".....", ".....", "....."}, {".....", "aaa..", ".....", ".....", "....."}},
        {"a box breaks the line", {".....", "00000", ".....", ".....", "....."},
         {".....", "..b..", ".....", ".....", "....."}, plain},
        {"a boxed end leaves three", {".....", "0000.", ".....", ".....", "....."},
         {".....", "b....", ".....", ".....", "....."}, {".....", ".aaa.", ".....", ".....", "....."}},
        {"a pair is no line", {"44...", ".....", "....4", "....4", "....."}, plain, plain},
    };
    for (const Case& c : cases) {
        auto board = TextBoard(Painted(c.overlay), c.things);
        EXPECT_EQ(ScanGroups(*board), c.groups) << c.name;
    }
}

TEST_F(TextBoardTest, ACrossGivesTheColumnFirstAndTakenCellsEndALine)
{
    // The search starts at the centre of the cross. The column is listed from top to bottom, then
    // the row's remaining cells; the shared centre appears once.
    auto board = TextBoard(Painted({".....", "..0..", ".000.", "..0..", "....."}));
    Match3CellFlags taken{};
    std::vector<IPoint> group;
    ASSERT_TRUE(board->CollectMatchGroup(2, 2, 0, taken, group));
    const std::vector<std::pair<int, int>> expected = {{2, 1}, {2, 2}, {2, 3}, {1, 2}, {3, 2}};
    std::vector<std::pair<int, int>> found;
    for (const IPoint& c : group)
        found.push_back(XY(c));
    EXPECT_EQ(found, expected);

    // A column of four whose bottom is taken keeps three cells; with two taken, none.
    board = TextBoard(Painted({"1....", "1....", "1....", "1....", "....."}));
    taken = {};
    // The flags are indexed [x][y], so this takes the lowest of the four cells and leaves rows 0
    // to 2. Taking row 2 as well leaves two cells, too few for a line, and then nothing may be
    // added to group.
    taken[0][3] = true;
    group.clear();
    ASSERT_TRUE(board->CollectColumnLine(0, 0, 1, taken, group));
    EXPECT_EQ(group.size(), 3u);
    taken = {};
    taken[0][2] = taken[0][3] = true;
    group.clear();
    EXPECT_FALSE(board->CollectColumnLine(0, 0, 1, taken, group));
    EXPECT_TRUE(group.empty());
}

TEST_F(TextBoardTest, TheBonusChipFollowsTheGroupSizeTheSwapAndTheRules)
{
    Core::SeedRand(3);
    // The shapes have 4, 5, 6 and 8 cells; a crossing cell counts once, so the six is a row of
    // four plus two below it.
    const std::vector<std::string> four = Painted({".....", ".....", "0000.", ".....", ".....", "....."});
    const std::vector<std::string> five = Painted({".....", ".....", "00000", ".....", ".....", "....."});
    const std::vector<std::string> six = Painted({".....", ".....", "0000.", "..0..", "..0..", "....."});
    const std::vector<std::string> eight = Painted({".....", ".....", "00000", "..0..", "..0..", "..0.."});
    // An L whose cell right of and below its mean (0, 1) lies on it.
    const std::vector<std::string> ell = Painted({"0....", "0....", "000..", ".....", ".....", "....."});
    // Of the two swapped cells only (2, 2) lies in the painted groups, so that is where a swap's
    // bonus chip belongs.
    const std::vector<IPoint> swap = {IPoint(2, 2), IPoint(2, 1)};
    const std::vector<IPoint> noSwap;
    // With the first flag off no bonus chip is made at all; with the second off only a swap makes
    // one. The kind and cell are still planned in both cases, only makesBonus turns false.
    const Match3BonusRules open{true, true}, goalsMet{false, true}, swapsOnly{true, false};
    const IPoint anyCell(-9, -9);  // drawn at random from the group
    struct Case {
        const char* name;
        std::vector<std::string> map;
        std::vector<IPoint> selection;
        Match3BonusRules rules;
        int kind;
        IPoint cell;
        bool made;
    };
    // A falling group tries the cell one right of and below its mean, rounded down. For the six
    // the sums are 10 / 6 = 1 and 15 / 6 = 2, which gives (2, 3), a cell of the group. For the
    // eight 16 / 8 = 2 and 22 / 8 = 2 give (3, 3), which is outside, so a random cell is drawn
    // instead. The same size earns a lower kind when falling than when swapped: five gives 1
    // instead of 2, eight gives 2 instead of 4.
    const Case cases[] = {
        {"four", four, swap, open, 0, IPoint(-1, -1), false},
        {"swapped five", five, swap, open, 2, IPoint(2, 2), true},
        {"swapped six", six, swap, open, 3, IPoint(2, 2), true},
        {"falling six", six, noSwap, open, 2, IPoint(2, 3), true},
        {"swapped eight", eight, swap, open, 4, IPoint(2, 2), true},
        {"falling eight", eight, noSwap, open, 2, anyCell, true},
        {"falling L", ell, noSwap, open, 1, IPoint(1, 2), true},
        {"falling L where only swaps make chips", ell, noSwap, swapsOnly, 1, IPoint(1, 2), false},
        {"swapped five where only swaps make chips", five, swap, swapsOnly, 2, IPoint(2, 2), true},
        {"goals met", five, swap, goalsMet, 2, IPoint(2, 2), false},
    };
    for (const Case& c : cases) {
        auto board = TextBoard(c.map);
        Match3MatchScan scan;
        std::vector<IPoint> group;
        ASSERT_TRUE(board->NextMatchGroup(scan, group)) << c.name;
        const Match3MatchPlan plan = board->PlanMatch(group, c.selection, c.rules);
        EXPECT_EQ(plan.bonusKind, c.kind) << c.name;
        EXPECT_EQ(plan.makesBonus, c.made) << c.name;
        EXPECT_EQ(plan.swapMatch, !c.selection.empty()) << c.name;
        // The number in the reason stops at 7, so the group of eight is reported as clearMatch7.
        EXPECT_EQ(plan.reason, "clearMatch" + std::to_string(std::min<std::size_t>(group.size(), 7))) << c.name;
        // A group without a bonus has no cell to check, so the cell listed for the four is not
        // compared.
        if (c.kind != 0 && c.cell.x == anyCell.x) {
            EXPECT_EQ(CellSet(group).count(XY(plan.bonusCell)), 1u) << c.name;
        } else if (c.kind != 0) {
            EXPECT_EQ(XY(plan.bonusCell), XY(c.cell)) << c.name;
        }
        // The chip's cell leaves the cells to clear only when the chip is made.
        std::set<std::pair<int, int>> cleared = CellSet(group);
        if (c.made)
            cleared.erase(XY(plan.bonusCell));
        EXPECT_EQ(CellSet(plan.cells), cleared) << c.name;
        // The set comparison above would hide a cell listed twice; the count reveals it.
        EXPECT_EQ(plan.cells.size(), cleared.size()) << c.name;
        // None of these boards has locks or ice, so nothing is delayed.
        EXPECT_EQ(plan.delays, std::vector<float>(plan.cells.size(), 0.0f)) << c.name;
    }
}

TEST_F(TextBoardTest, AFallingLineOfFiveGetsItsChipOnARandomCellAndNeverUnderTwoLocks)
{
    const std::vector<std::string> five = Painted({".....", "00000", "....."});
    std::set<int> columns;
    // The mean of this row is (2, 1), and (3, 2) beside it is not in the group, so the cell is
    // drawn at random. At least two different columns must come up over the seeds.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        Core::SeedRand(seed);
        auto board = TextBoard(five);
        Match3MatchScan scan;
        std::vector<IPoint> group;
        ASSERT_TRUE(board->NextMatchGroup(scan, group));
        // Empty rules allow a bonus chip for a falling match too, and an empty selection marks the
        // match as a falling one.
        const Match3MatchPlan plan = board->PlanMatch(group, {}, {});
        ASSERT_TRUE(plan.makesBonus);
        EXPECT_EQ(plan.bonusCell.y, 1);
        columns.insert(plan.bonusCell.x);
    }
    EXPECT_GE(columns.size(), 2u);

    // Only the cell with one lock can take the chip; with none, no chip.
    for (const auto& [things, expected] : std::vector<std::pair<std::string, int>>{{"LLlLL", 2}, {"LLLLL", -1}}) {
        // When no cell qualifies, the plan reports column -1 and makes no chip, but still names
        // the kind that the five would have earned.
        Core::SeedRand(5);
        auto board = TextBoard(five, {".....", things, "....."});
        Match3MatchScan scan;
        std::vector<IPoint> group;
        ASSERT_TRUE(board->NextMatchGroup(scan, group));
        const Match3MatchPlan plan = board->PlanMatch(group, {}, {});
        EXPECT_EQ(plan.bonusCell.x, expected) << things;
        EXPECT_EQ(plan.makesBonus, expected >= 0) << things;
        EXPECT_EQ(plan.bonusKind, 1) << things;
    }
}

TEST_F(TextBoardTest, LayeredCellsOfASwapBreakLaterTheFartherTheyLieWhenThereAreTwoOrMore)
{
    // The swap brought the chip of (0, 1) into (0, 0), the start of a row of
    // five; iced and locked cells wait 0.14 s per cell beyond the first.
    const std::vector<std::string> row = Painted({"00000", ".....", "....."});
    const std::vector<IPoint> swap = {IPoint(0, 0), IPoint(0, 1)};
    struct Case {
        const char* things;
        std::vector<float> delays;  // of the cells (1, 0) .. (4, 0)
    };
    // Seen from (0, 0), the layered cells of the first row lie at distances 1, 3 and 4 and wait 0,
    // 2 and 3 times 0.14 s; the plain cell at distance 2 does not wait. In the second row the lock
    // at distance 2 would wait 0.14 s, but it is the only layered cell.
    const Case cases[] = {
        {".i.il", {0.0f, 0.0f, 2 * 0.14f, 3 * 0.14f}},
        {"..l..", {0.0f, 0.0f, 0.0f, 0.0f}},  // one layered cell: no delay
    };
    for (const Case& c : cases) {
        auto board = TextBoard(row, {c.things, ".....", "....."});
        Match3MatchScan scan;
        std::vector<IPoint> group;
        ASSERT_TRUE(board->NextMatchGroup(scan, group));
        const Match3MatchPlan plan = board->PlanMatch(group, swap, {});
        // The bonus chip takes (0, 0) out of the cells to clear. That leaves four with x from 1 to
        // 4, which the index x - 1 below depends on.
        ASSERT_EQ(XY(plan.bonusCell), XY(IPoint(0, 0))) << c.things;
        ASSERT_EQ(plan.cells.size(), 4u) << c.things;
        for (std::size_t i = 0; i < plan.cells.size(); ++i) {
            const int x = plan.cells[i].x;
            EXPECT_FLOAT_EQ(plan.delays[i], c.delays[std::size_t(x - 1)]) << c.things << " x " << x;
            // HasLayers must agree with the map for each cleared cell, so the delays are tied to
            // the cells that really carry ice or a lock.
            EXPECT_EQ(board->HasLayers(plan.cells[i]), c.things[x] != '.') << c.things << " x " << x;
        }
    }
}
