#include "TextBoard.h"

#include "core/math/Random.h"

#include <gtest/gtest.h>

// A refill takes the cleared piece its cell still holds when nothing else
// holds it, and starts it afresh; a piece held elsewhere is left as it is.
TEST_F(TextBoardTest, ARefilledCellReusesItsUnheldPieceFromAFreshStart)
{
    auto board = TextBoard({"01"});
    CellContent* used = board->pieces[0][0].get();
    used->MoveTo(BoardMove::Stay(FPoint(30.0f, 0.0f), 1.0f, 1.0f, 0.5f));
    used->SetOffset(IPoint(4, 5));
    used->showIce = false;
    used->groundRemoved = true;
    used->ice = 2;
    used->Touch();
    board->CreatePiece(0, 0, 0, 0, false, 1, 0, 0, false, true);
    ASSERT_EQ(board->pieces[0][0].get(), used);
    EXPECT_FALSE(used->IsMoving());
    EXPECT_EQ(XY(used->offset), XY(IPoint(0, 0)));
    EXPECT_TRUE(used->showIce);
    EXPECT_FALSE(used->groundRemoved);
    EXPECT_EQ(used->ice, 0);
    EXPECT_EQ(used->iceEffects, nullptr);
    EXPECT_EQ(used->iceSteam, nullptr);
    EXPECT_EQ(board->cells[0][0].color, 1);

    const std::shared_ptr<CellContent> held = board->pieces[1][0];
    held->SetOffset(IPoint(7, 0));
    board->CreatePiece(1, 0, 0, 0, false, 0, 0, 0, false, true);
    EXPECT_NE(board->pieces[1][0], held);
    EXPECT_EQ(held->offset.x, 7);
    EXPECT_EQ(board->pieces[1][0]->offset.x, 0);
}

// A plan made again in a kept plan is the plan made afresh: nothing of the
// earlier group (its bonus chip, swap, cells or delays) stays.
TEST_F(TextBoardTest, AKeptMatchPlanMadeAgainIsTheFreshPlan)
{
    Match3MatchPlan kept;
    {
        auto swapped = TextBoard({"00000", "67567", "75675"}, {".i.il", ".....", "....."});
        Match3MatchScan scan;
        std::vector<IPoint> group;
        ASSERT_TRUE(swapped->NextMatchGroup(scan, group));
        swapped->PlanMatch(group, {IPoint(0, 0), IPoint(0, 1)}, {true, true}, kept);
        ASSERT_TRUE(kept.makesBonus);
        ASSERT_TRUE(kept.swapMatch);
    }
    auto falling = TextBoard({"00006", "67567", "75675"});
    Match3MatchScan scan;
    std::vector<IPoint> group;
    ASSERT_TRUE(falling->NextMatchGroup(scan, group));
    Core::SeedRand(3);
    falling->PlanMatch(group, {}, {true, true}, kept);
    Core::SeedRand(3);
    const Match3MatchPlan fresh = falling->PlanMatch(group, {}, {true, true});
    EXPECT_EQ(CellSet(kept.cells), CellSet(fresh.cells));
    EXPECT_EQ(kept.cells.size(), fresh.cells.size());
    EXPECT_EQ(kept.delays, fresh.delays);
    EXPECT_EQ(kept.reason, fresh.reason);
    EXPECT_EQ(kept.swapMatch, fresh.swapMatch);
    EXPECT_EQ(kept.bonusKind, fresh.bonusKind);
    EXPECT_EQ(XY(kept.bonusCell), XY(fresh.bonusCell));
    EXPECT_EQ(kept.makesBonus, fresh.makesBonus);
    EXPECT_FALSE(kept.makesBonus);
    EXPECT_EQ(kept.delays, std::vector<float>(4, 0.0f));
}
