/*
 * Checks the match-3 rules directly on small boards: each test builds a field, calls the group
 * search, ProcessMatches or ClearCell itself, and reads back the cells, counters, sounds and
 * queued messages. Board maps are indexed row first, while cells, pieces and the taken flags are
 * indexed column first, so map[y][x] is the chip of cells[x][y]. Boards with boxes, locks, ice or
 * paints start from level rows, and where a line is needed it is painted over them afterwards.
 * Time passes only through Advance, so a test must step past a running move before a group can
 * clear.
 */
#include "PlayRulesFixture.h"

#include <gmock/gmock.h>

#include <set>

using ::testing::ElementsAre;
using ::testing::Pair;

namespace {

// Keeps the order of the group, so a match with ElementsAre also checks the order in which the
// search collected the cells.
std::vector<std::pair<int, int>> Cells(const std::vector<IPoint>& group)
{
    std::vector<std::pair<int, int>> cells;
    for (const IPoint& p : group)
        cells.push_back(XY(p));
    return cells;
}

}  // namespace

TEST_F(PlayRulesTest, GroupSearchTakesTheColumnFirstAndStopsAtBoxesAndTakenCells)
{
    auto map = Filler(5, 5);
    map[1][2] = map[2][2] = map[3][2] = '0';  // a cross of five
    map[2][1] = map[2][3] = '0';
    auto field = StartMap(map);
    RifGameFieldWidget::TakenFlags taken{};
    std::vector<IPoint> group;
    ASSERT_TRUE(field->CollectMatchGroup(2, 2, 0, taken, group));
    // The column comes first from y 1 to 3, then the row's cells at x 1 and 3; the centre lies on
    // both lines but is listed once.
    EXPECT_THAT(Cells(group), ElementsAre(Pair(2, 1), Pair(2, 2), Pair(2, 3), Pair(1, 2), Pair(3, 2)));

    // A line of four whose end is taken keeps three cells; with two taken, none.
    map = Filler(5, 5);
    for (int y = 0; y < 4; ++y)
        map[y][0] = '1';
    Paint(*field, map);
    taken = {};
    // This is the cell painted by map[3][0], since the flags go by column and then row.
    taken[0][3] = true;
    group.clear();
    ASSERT_TRUE(field->CollectColumnLine(0, 0, 1, taken, group));
    EXPECT_THAT(Cells(group), ElementsAre(Pair(0, 0), Pair(0, 1), Pair(0, 2)));
    // Only y 0 and 1 remain free, one short of the three cells a line needs, and a failed search
    // must add nothing to the group.
    taken = {};
    taken[0][2] = taken[0][3] = true;
    group.clear();
    EXPECT_FALSE(field->CollectColumnLine(0, 0, 1, taken, group));
    EXPECT_TRUE(group.empty());

    // A boxed chip of the colour between two of its own stops the line.
    LevelRows rows = Structure(Filler(5, 3));
    // The box stands at x 2, y 1, the middle of the three cells painted below; without it they
    // would form a line.
    rows[1][2].box = "BOX_WITH_CHIP";
    auto boxed = StartRows(rows);
    map = Filler(5, 3);
    map[1][1] = map[1][2] = map[1][3] = '0';
    Paint(*boxed, map);
    taken = {};
    group.clear();
    EXPECT_FALSE(boxed->CollectMatchGroup(1, 1, 0, taken, group));
    // The scan of the whole board must find nothing either, which also relies on the filler
    // colours forming no group of their own.
    EXPECT_FALSE(boxed->ProcessMatches());
}

TEST_F(PlayRulesTest, SwapMadeFiveGivesABlackBombInTheSwappedCell)
{
    auto map = Filler(5, 5);
    // Row 2 has a gap at x 2, and the missing chip waits just below it at y 3, so the exchange
    // completes five in a row.
    map[2][0] = map[2][1] = map[2][3] = map[2][4] = '0';
    map[3][2] = '0';  // the chip the player moves up into the row
    auto field = StartMap(map);
    field->selection = {IPoint(2, 3)};
    field->TrySwap(2, 2);
    ASSERT_EQ(field->selection.size(), 2u);
    EXPECT_EQ(field->cells[2][2].color, 0);
    // True means that a group was found, not that it was cleared: the chip keeps its colour until
    // the exchange has ended.
    EXPECT_TRUE(field->ProcessMatches());  // found, but the exchange still runs
    EXPECT_EQ(field->cells[2][2].color, 0);
    Advance(*field, 1.1f);
    EXPECT_TRUE(field->ProcessMatches());
    EXPECT_TRUE(field->moveMatched);
    EXPECT_EQ(field->cells[2][2].bonusKind, 2);
    EXPECT_EQ(field->cells[2][2].color, 33);
    // The bonus chip starts with this time on its timer, and ClearCell spares it while the timer
    // runs.
    EXPECT_FLOAT_EQ(field->cells[2][2].timer, 0.9f);
    for (int x : {0, 1, 3, 4})
        EXPECT_EQ(field->cells[x][2].color, -1) << x;
    EXPECT_EQ(field->Played("match"), 1);
    EXPECT_EQ(field->Played("create_bonus"), 1);
    ASSERT_FALSE(field->pendingMessages.empty());
    EXPECT_EQ(field->pendingMessages.back().messageName, "bomb_hint black_bomb");
    // The hint points at the middle of the bonus cell: with cells 60 wide, 2 * 60 + 30 = 150 in
    // both directions.
    EXPECT_EQ(XY(field->hintPoint), XY(IPoint(field->position.x + 150, field->position.y + 150)));
    EXPECT_EQ(field->levelChipsDestroyed, 5);  // the bonus cell's chip counts too
}

TEST_F(PlayRulesTest, BonusChipsFollowTheGroupSizeTheSwapTheLevelAndTheGoals)
{
    // A row of five, and a T of eight (a row of five with a column of three below its middle).
    auto five = Filler(5, 6);
    for (int x = 0; x < 5; ++x)
        five[2][x] = '0';
    auto eight = five;
    // The column takes rows 3 to 5 below the row's middle, so the group has 5 + 3 = 8 different
    // cells.
    eight[3][2] = eight[4][2] = eight[5][2] = '0';
    struct Case {
        const char* name;
        std::vector<std::string> map;
        bool swap;
        int levelIndex;
        bool goalsOpen;
        int kind;
    };
    // A swap raises the kind: five cells give 1 when falling and 2 when swapped, eight give 2 and
    // 4. The first level withholds the chip from a cascade but not from a swap, and met goals
    // withhold it even from a swap; kind 0 means no chip.
    const Case cases[] = {
        {"falling five", five, false, 5, true, 1},
        {"swapped five", five, true, 5, true, 2},
        {"falling eight", eight, false, 5, true, 2},
        {"swapped eight", eight, true, 5, true, 4},
        {"cascade on the first level", five, false, 1, true, 0},
        {"swap on the first level", five, true, 1, true, 2},
        {"goals met", five, true, 5, false, 0},
    };
    for (const Case& c : cases) {
        auto field = StartMap(c.map, c.levelIndex);
        // Two selected cells stand for a finished swap without TrySwap, so no exchange is running
        // and the first scan clears at once. The first cell lies on the group and must receive the
        // bonus chip.
        if (c.swap)
            field->selection = {IPoint(2, 2), IPoint(2, 1)};
        // The goals count as met only with both counters at zero.
        if (!c.goalsOpen)
            field->moneyCellsLeft = field->treasuresLeft = 0;
        ASSERT_TRUE(field->ProcessMatches()) << c.name;
        int kind = 0, bonusCells = 0;
        for (int x = 0; x < field->fieldWidth; ++x)
            for (int y = 0; y < field->fieldHeight; ++y)
                if (field->cells[x][y].bonusKind != 0) {
                    kind = field->cells[x][y].bonusKind;
                    ++bonusCells;
                    EXPECT_EQ(c.map[y][x], '0') << c.name;  // on the group
                    if (c.swap) {
                        EXPECT_EQ(XY(IPoint(x, y)), XY(IPoint(2, 2))) << c.name;
                    }
                }
        EXPECT_EQ(kind, c.kind) << c.name;
        EXPECT_EQ(bonusCells, c.kind ? 1 : 0) << c.name;
        // Without a chip the neighbours of the would-be bonus cell are still hit.
        if (!c.goalsOpen) {
            EXPECT_THAT(Cells(field->hitNeighbours), ::testing::Contains(Pair(2, 2))) << c.name;
        }
    }

    // A falling five puts its firecracker on a cell of the line drawn at random.
    std::set<int> columns;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // Seeding before the field starts makes each run repeatable; two different columns among
        // the twelve seeds are enough to show that the place is not fixed.
        Core::SeedRand(seed);
        auto field = StartMap(five);
        field->ProcessMatches();
        for (int x = 0; x < 5; ++x)
            if (field->cells[x][2].bonusKind == 1)
                columns.insert(x);
    }
    EXPECT_GE(columns.size(), 2u);
}

TEST_F(PlayRulesTest, AGroupWhoseEveryCellHasTwoLocksMakesNoBonusChip)
{
    LevelRows rows = Structure(Filler(5, 3));
    for (int x = 0; x < 5; ++x) {
        // A match takes one lock off each cell, so with two locks every cell is still locked
        // afterwards and none is free to hold a bonus chip.
        rows[1][x].locks = 2;
        rows[1][x].color = 0;
    }
    auto field = StartRows(rows);
    auto map = Filler(5, 3);
    map[1] = "00000";
    Paint(*field, map);
    EXPECT_TRUE(field->ProcessMatches());
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(field->cells[x][1].bonusKind, 0);
        EXPECT_EQ(field->cells[x][1].color, 0);  // locked chips stay
        EXPECT_EQ(field->cells[x][1].locks, 1);
    }
    EXPECT_EQ(field->Played("create_bonus"), 0);
    EXPECT_EQ(field->soundBatch["lock_destroy"].count, 5);
    // The five breaking locks share one batched sound, whose factor grows by 0.25 for each lock
    // after the first: 1 + 4 * 0.25 = 2.
    EXPECT_FLOAT_EQ(field->soundBatch["lock_destroy"].factor, 1.0f + 4 * 0.25f);
}

TEST_F(PlayRulesTest, IcedChipsLoseOneLayerStayAndBreakLaterTheFartherFromTheSwap)
{
    LevelRows rows = Structure(Filler(5, 3));
    rows[0][1].ice = 1;
    rows[0][3].ice = 1;
    rows[0][4].ice = 1;
    auto field = StartRows(rows);
    field->pieces[1][0]->ice = 2;  // a second layer comes only from a saved field
    auto map = Filler(5, 3);
    map[0] = "00000";
    Paint(*field, map);
    // The first selected cell, at x 0, is where the distances to the iced cells are measured from.
    field->selection = {IPoint(0, 0), IPoint(0, 1)};
    ASSERT_TRUE(field->ProcessMatches());
    EXPECT_EQ(field->pieces[1][0]->ice, 1);
    EXPECT_EQ(field->cells[1][0].color, 0);  // the iced chip stays
    EXPECT_EQ(field->cells[2][0].color, -1);
    // Only cells without ice hit their neighbours, plus the bonus cell.
    EXPECT_THAT(Cells(field->hitNeighbours), ElementsAre(Pair(2, 0), Pair(0, 0)));
    // Three iced cells: 0.14 s per step beyond the first, held 0.3 s more.
    Advance(*field, 0.3f);
    // Each hold ends at 0.14 * (distance - 1) + 0.3 s: 0.3 s at x 1, 0.58 s at x 3 and 0.72 s at x
    // 4. The checks fall at 0.3, 0.6 and 0.75 s in total.
    EXPECT_FALSE(Moving(*field, 1, 0));  // distance 1: no delay
    EXPECT_TRUE(Moving(*field, 3, 0));   // distance 3: 0.28 s
    Advance(*field, 0.3f);
    EXPECT_FALSE(Moving(*field, 3, 0));
    EXPECT_TRUE(Moving(*field, 4, 0));  // distance 4: 0.42 s
    Advance(*field, 0.15f);
    EXPECT_FALSE(Moving(*field, 4, 0));
}

TEST_F(PlayRulesTest, AGroupWithAFallingChipWaitsForTheNextScan)
{
    auto map = Filler(5, 3);
    map[1] = "000" + map[1].substr(3);
    auto field = StartMap(map);
    // The middle chip is held in place for 0.2 s, which counts as moving. One such chip must hold
    // back the whole group, including the two at rest.
    field->pieces[1][1]->MoveTo(BoardMove::Stay(FPoint(60.0f, 60.0f), 1.0f, 1.0f, 0.2f));
    EXPECT_TRUE(field->ProcessMatches());
    EXPECT_EQ(field->cells[0][1].color, 0);
    EXPECT_EQ(field->Played("match"), 0);
    Advance(*field, 0.25f);
    EXPECT_TRUE(field->ProcessMatches());
    EXPECT_EQ(field->cells[0][1].color, -1);
    EXPECT_EQ(field->Played("match"), 1);
}

TEST_F(PlayRulesTest, AGoldenPaintNeedsTwoClearingsAndPaysGoldThenSilver)
{
    LevelRows rows = Structure(Filler(3, 3));
    rows[1][1].paints = 2;
    auto field = StartRows(rows);
    // A cell with two paints counts once as golden and once as silver, but as a single money cell,
    // which is only done when both layers are gone.
    ASSERT_EQ(field->goldenCellCount, 1);
    ASSERT_EQ(field->silverCellCount, 1);
    ASSERT_EQ(field->moneyCellsLeft, 1);
    const int golden = field->GetItemPrice("goldenCell"), silver = field->GetItemPrice("silverCell");
    // With equal prices the order of the two payments could not be told apart.
    ASSERT_NE(golden, silver);
    // A value other than zero makes the reset by the clearing visible.
    field->clearHintMatchCounter = 4;

    field->ClearCell(1, 1, "clearMatch3", 0, Explosion(), 0.0f);
    EXPECT_EQ(field->cells[1][1].paints, 1);
    EXPECT_EQ(field->cells[1][1].color, -1);  // the chip goes with the paint
    EXPECT_EQ(field->goldenCellCount, 0);
    EXPECT_EQ(field->moneyCellsLeft, 1);
    EXPECT_EQ(field->clearHintMatchCounter, 0);
    EXPECT_EQ(field->Played("last_gold2"), 1);

    // The first clearing emptied the cell, so it gets a new chip before the second.
    field->cells[1][1].color = 2;
    field->ClearCell(1, 1, "clearMatch3", 0, Explosion(), 0.0f);
    EXPECT_EQ(field->cells[1][1].paints, 0);
    EXPECT_EQ(field->silverCellCount, 0);
    EXPECT_EQ(field->moneyCellsLeft, 0);
    EXPECT_THAT(field->money, ElementsAre(golden, silver));
    EXPECT_EQ(field->soundBatch["clear_gold"].count, 2);
    ASSERT_FALSE(field->pendingMessages.empty());
    EXPECT_EQ(field->pendingMessages.back().messageName, "three_hint");
}

TEST_F(PlayRulesTest, ClearCellKeepsAYoungBonusChipAndSetsOffAnOldOne)
{
    auto field = StartMap(Filler(3, 3));
    Match3Cell& cell = field->cells[1][1];
    cell.bonusKind = 1;
    cell.color = 32;
    cell.timer = 0.5f;  // made less than 0.9 s ago
    field->ClearCell(1, 1, "clearMatch3", 0, Explosion(), 0.0f);
    EXPECT_EQ(cell.color, 32);
    EXPECT_TRUE(field->firedBonuses.empty());
    // A timer that has run out makes the chip old enough to go off; ClearCell then empties the
    // cell and records it in firedBonuses.
    cell.timer = -1.0f;
    field->ClearCell(1, 1, "clearMatch5", 0, Explosion(), 0.0f);
    EXPECT_EQ(cell.color, -1);
    EXPECT_EQ(cell.bonusKind, 0);
    EXPECT_THAT(Cells(field->firedBonuses), ElementsAre(Pair(1, 1)));
    // The chip is held invisible for its hide time plus 0.2 s of a long match.
    Advance(*field, cell.appearTime + 0.1f);
    EXPECT_TRUE(Moving(*field, 1, 1));
    Advance(*field, 0.15f);
    // By now 0.25 s have passed beyond the hide time, more than the 0.2 s added.
    EXPECT_FALSE(Moving(*field, 1, 1));
}
