/*
 * Checks the small types the match-three board is built from: kind names, timers, explosions,
 * offset controls, pieces, locks and cells. Most tests build one object, feed it time steps chosen
 * to fall just before and just after a limit, and read its public state. Some tests set static
 * members of CellContent or Lock that other objects share, so they set them back before they end.
 */
#include "core/math/Random.h"
#include "match3board/CellContent.h"
#include "match3board/Match3Cell.h"
#include "match3board/Match3Types.h"
#include "TextBoard.h"

#include <gtest/gtest.h>

#include <utility>

#include <cmath>

TEST(Match3Kinds, NamesOfTheLevelFileGiveTheirValues)
{
    struct Case {
        const char* name;
        int box;
    };
    for (const Case& c : {Case{"BOX_ABSENCE", 0}, Case{"BOX_WITH_CHIP", 1}, Case{"BOX_EMPTY", 2},
                          Case{"BOX_WITH_ARTEFACT", 7}, Case{"BOX_WITH_LIGHTNING", 12}}) {
        // Starts at a kind that no row names, so a lookup that fails to write its result is
        // noticed.
        BoxKind kind = BOX_WITH_NUKE;
        EXPECT_TRUE(BoxKindFromName(c.name, kind)) << c.name;
        EXPECT_EQ(kind, c.box) << c.name;
    }
    GroundKind ground = GROUND_WITH_GOLD;
    EXPECT_TRUE(GroundKindFromName("GROUND_WITH_GRANITE", ground));
    EXPECT_EQ(ground, 8);
    // A failed lookup must leave the output alone, so the 8 found before is still there.
    EXPECT_FALSE(GroundKindFromName("ground_with_granite", ground));  // case counts
    EXPECT_EQ(ground, 8);
}

TEST(RandomTimer, AOneShotTimerWaitsItsDelayRunsItsPeriodAndStaysFired)
{
    // A period of 2 s after a delay of 0.5 s. The first update uses up just the delay, the 1.9 s
    // leave 0.1 s, and the 0.2 s go past the end by 0.1, which overshoot keeps as a negative
    // number.
    RandomTimer timer(2.0f, true, 0.0f, 0.0f, 0.5f);
    timer.Update(0.5f);
    EXPECT_FALSE(timer.fired);
    EXPECT_TRUE(timer.IsRunning());
    timer.Update(1.9f);
    EXPECT_FALSE(timer.fired);
    timer.Update(0.2f);
    EXPECT_TRUE(timer.fired);
    EXPECT_NEAR(timer.overshoot, -0.1f, 1e-4f);
    const float remaining = timer.remaining;
    // Once fired, a one-shot timer ignores further time, however long.
    timer.Update(5.0f);
    EXPECT_EQ(timer.remaining, remaining);
    EXPECT_EQ(timer.RemainingShare(), 1.0f);
}

TEST(RandomTimer, ARepeatingTimerAddsItsPeriodAndAnExtraPauseInItsRange)
{
    Core::SeedRand(3);
    RandomTimer timer(1.0f, false, 2.0f, 4.0f, 0.0f);
    for (int i = 0; i < 20; ++i) {
        // Setting the remaining time to zero makes an update of no time fire. The new remaining
        // time is the period of 1 plus an extra from 2 to 4, hence 3 to 5.
        timer.remaining = 0.0f;
        timer.Update(0.0f);
        EXPECT_TRUE(timer.fired);
        EXPECT_GE(timer.remaining, 3.0f);
        EXPECT_LE(timer.remaining, 5.0f);
    }
    RandomTimer fixedExtra(1.0f, false, 7.0f, 0.0f, 0.0f);  // maxExtra below minExtra: always minExtra
    EXPECT_EQ(fixedExtra.maxExtra, 7.0f);
    // The first period has no extra pause: 1 - 1 leaves 0, then the period of 1 and the extra of 7
    // give 8.
    fixedExtra.Update(1.0f);
    EXPECT_FLOAT_EQ(fixedExtra.remaining, 8.0f);
}

TEST(Explosion, KindsSetRadiusAndClearEffectAndIdsIncrease)
{
    Explosion first, second;
    EXPECT_EQ(second.id, first.id + 1);
    second.SetKind(3);
    EXPECT_NEAR(second.radius, 3.162f, 1e-3f);
    EXPECT_EQ(second.clearEffectName, "dynamitClear");
    EXPECT_TRUE(second.IsAreaBomb());
    EXPECT_TRUE(second.IsFinished());  // no cells left
    second.cells.push_back(IPoint(1, 1));
    // With a cell left, the explosion ends at radius + 5, here 8.162: 8.0 is still short of it and
    // 8.2 is past it. WaveRadius then reads the radius of 3.162, not 8.2.
    second.Advance(8.0f);
    EXPECT_FALSE(second.IsFinished());
    second.Advance(0.2f);
    EXPECT_TRUE(second.IsFinished());  // radius + 5 reached
    EXPECT_NEAR(second.WaveRadius(), second.radius, 1e-5f);

    Explosion lightning;
    // Set before the kind to show that kind 5, unlike kind 3, leaves the radius as it is.
    lightning.radius = 2.0f;
    lightning.SetKind(5);
    EXPECT_EQ(lightning.radius, 2.0f);
    EXPECT_EQ(lightning.clearEffectName, "lightningClear");
    EXPECT_FALSE(lightning.IsAreaBomb());
}

TEST(CellOffsetControl, NudgesThePieceAfterItsDelayAndEndsAfterAQuarterSecond)
{
    PieceGrid pieces(2, std::vector<std::shared_ptr<CellContent>>(2));
    pieces[1][0] = std::make_shared<CellContent>("", 0, 0, "", false, 0, false, nullptr, true);
    GameControlList list;
    list.Add(std::make_unique<CellOffsetControl>(pieces, 1, 0, 0.5f, IPoint(0, 10)));
    // Column and row 5 lie outside the 2 by 2 grid, so the control has to check its indices before
    // it looks for a piece.
    list.Add(std::make_unique<CellOffsetControl>(pieces, 5, 5, 0.0f, IPoint(3, 3)));  // no piece there
    list.Update(0.5f);  // the second, without a delay, has run through
    EXPECT_EQ(list.Size(), 1u);
    EXPECT_EQ(XY(pieces[1][0]->offset), std::make_pair(0, 0));
    list.Update(0.125f);  // half way: the top of the sine
    EXPECT_EQ(XY(pieces[1][0]->offset), std::make_pair(0, 10));
    list.Update(0.125f);
    EXPECT_TRUE(list.Empty());
}

TEST(CellContent, GroundQueriesFollowTheKind)
{
    struct Case {
        int ground;
        int stones;
        int hardness;
        bool treasure;
    };
    // Ground 0 has hardness 0 and granite, 8, has 2; the other kinds listed have 1. Only kinds 2
    // and 3 count as stones, with levels 1 and 2.
    for (const Case& c : {Case{0, 0, 0, false}, Case{1, 0, 1, false}, Case{2, 1, 1, false}, Case{3, 2, 1, false},
                          Case{4, 0, 1, true}, Case{7, 0, 1, true}, Case{8, 0, 2, false}, Case{9, 0, 1, true},
                          Case{14, 0, 1, false}}) {
        CellContent piece("", 0, c.ground, "", true, 0, true, nullptr, true);
        EXPECT_EQ(piece.StonesLevel(), c.stones) << c.ground;
        EXPECT_EQ(piece.GroundHardness(), c.hardness) << c.ground;
        EXPECT_EQ(piece.IsTreasure(), c.treasure) << c.ground;
        EXPECT_EQ(piece.GetTopGround(), c.ground != 8) << c.ground;  // granite never shows the grass edge
    }
}

TEST(CellContent, RandomLooksAreInTheirRanges)
{
    // The seed makes the 200 pieces the same in each run. Only the ranges are checked, not that
    // each value turns up.
    Core::SeedRand(11);
    for (int i = 0; i < 200; ++i) {
        CellContent piece("", 0, 1, "", true, 2, false, nullptr, true);
        EXPECT_GE(piece.GetBoxType(), 1);
        EXPECT_LE(piece.GetBoxType(), 4);
        EXPECT_EQ(piece.boxTexture, "Match3Box" + std::to_string(piece.GetBoxType()));
        EXPECT_GE(piece.emptyGroundType, 1);
        EXPECT_LE(piece.emptyGroundType, 3);
        EXPECT_GE(piece.emptyGroundDecorationType, 0);
        EXPECT_LE(piece.emptyGroundDecorationType, 3);
    }
}

TEST(CellContent, GroundBeingRemovedBecomesNoGroundAfterASecond)
{
    CellContent piece("", 0, 1, "", true, 0, true, nullptr, true);
    piece.SetGroundType(GROUND_BEING_REMOVED);
    // 0.6 s is short of the second and 0.6 + 0.5 = 1.1 s is past it; the time counted is then set
    // back to zero.
    piece.Update(0.6f);
    EXPECT_EQ(piece.GetGroundType(), GROUND_BEING_REMOVED);
    piece.Update(0.5f);
    EXPECT_EQ(piece.GetGroundType(), 0);
    EXPECT_EQ(piece.groundRemoveTime, 0.0f);
    EXPECT_TRUE(piece.changed);
}

namespace {

// A cracking that ends after its time.
class TimedEffect : public PieceEffect {
public:
    explicit TimedEffect(float time) : left(time) {}
    // True means the effect has ended, the opposite of IsRunning.
    bool Update(float dt) override { return (left -= dt) <= 0.0f; }
    bool IsRunning() const override { return left > 0.0f; }
    float left;
};

}  // namespace

TEST(CellContent, TheEndOfTheGroundCrackingAsksForTheRemovalSweep)
{
    int requests = 0;
    // Both hooks are static and serve all pieces. The second one refers to the local counter, so
    // it must be cleared before this test returns.
    CellContent::makeGroundCracking = [] { return std::make_shared<TimedEffect>(0.5f); };
    CellContent::onGroundCrackingEnded = [&] { ++requests; };
    CellContent piece("", 0, 1, "", true, 0, true, nullptr, true);
    EXPECT_TRUE(piece.StartGroundCracking());
    EXPECT_FALSE(piece.StartGroundCracking());  // one runs already
    EXPECT_TRUE(piece.Update(0.3f));
    EXPECT_FALSE(piece.groundRemovalPending);
    // The effect has 0.5 - 0.3 = 0.2 s left, so this step ends it. The piece's Update returned
    // true while the cracking ran and returns false now.
    EXPECT_FALSE(piece.Update(0.3f));
    EXPECT_TRUE(piece.groundRemoved);
    EXPECT_TRUE(piece.groundRemovalPending);
    EXPECT_EQ(requests, 1);
    CellContent::makeGroundCracking = nullptr;
    CellContent::onGroundCrackingEnded = nullptr;
}

TEST(CellContent, IceBreaksDownToNothing)
{
    CellContent piece("", 2, 0, "", false, 0, false, nullptr, true);
    piece.BreakIce();
    piece.BreakIce();
    // One break more than the two layers of ice, so the count must stop at zero.
    piece.BreakIce();
    EXPECT_EQ(piece.GetIce(), 0);
}

TEST(Lock, AClickDuringTheClickAnimationDoesNotRestartIt)
{
    // Set before the lock is built, because its idle clickTime comes from the durations: 1 + 1 =
    // 2.
    Lock::setDuration[0] = 1.0f;
    Lock lock(true);
    EXPECT_EQ(lock.clickTime, 2.0f);  // idle: the longer set plus one
    lock.Click();
    EXPECT_EQ(lock.clickTime, 0.0f);
    lock.Update(0.5f);
    // Half of the one-second animation has run, so this click is ignored; the one after the next
    // half second finds it finished and starts it again.
    lock.Click();
    EXPECT_EQ(lock.clickTime, 0.5f);
    lock.Update(0.5f);
    lock.Click();
    EXPECT_EQ(lock.clickTime, 0.0f);
    Lock::setDuration[0] = 0.0f;
}

TEST(Match3Cell, CopiesKeepLockStateAndArtefact)
{
    Match3Cell cell;
    EXPECT_EQ(cell.color, -2);
    EXPECT_TRUE(cell.lock.first);
    EXPECT_FALSE(cell.secondLock.first);
    cell.secondLock.clickTime = 0.25f;
    cell.artefactNameTextId = "Ring";
    Match3Cell copy;
    // Assigned to a cell that already exists, so assignment is tested rather than copy
    // construction.
    copy = cell;
    EXPECT_EQ(copy.secondLock.clickTime, 0.25f);
    EXPECT_FALSE(copy.secondLock.first);
    EXPECT_EQ(copy.artefactNameTextId, "Ring");
}
