#include "match3fx/TransporterMotion.h"

#include "match3board/CellContent.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

BoardMove GlideMove(float toX)
{
    BoardMove move;
    move.to = FPoint(toX, 0.0f);
    move.duration = 1.0f;
    move.kind = 0;
    return move;
}

}  // namespace

// A motion no piece holds any more is started again for the next move, as
// if new; a held one is never handed out twice.
TEST(TransporterMotion, AMotionNoPieceHoldsIsStartedAgainForTheNextMove)
{
    std::shared_ptr<BoardMotion> first = MakeTransporterMotion(GlideMove(60.0f));
    std::shared_ptr<BoardMotion> second = MakeTransporterMotion(GlideMove(60.0f));
    EXPECT_NE(first, second);
    first->Update(0.5f);
    EXPECT_EQ(first->GetPosition().x, 30.0f);

    const BoardMotion* dropped = first.get();
    first.reset();
    std::shared_ptr<BoardMotion> next = MakeTransporterMotion(GlideMove(120.0f));
    EXPECT_EQ(next.get(), dropped);
    EXPECT_NE(next, second);
    EXPECT_EQ(next->GetPosition().x, 0.0f);  // from the start of its own move
    EXPECT_FALSE(next->Update(0.5f));
    EXPECT_EQ(next->GetPosition().x, 60.0f);
    EXPECT_TRUE(next->Update(0.5f));
}
