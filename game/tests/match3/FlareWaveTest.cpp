/*
 * Checks the wave of flares that crosses a board of chips diagonal by diagonal, and the search for
 * a bonus chip that matches a hint. The wave tests fill a board, set the start time just below
 * zero and step the update by hand, then read from the pause left in a cell whether its chip
 * flared. The search test places bonus chips on the same board and compares screen points.
 */
#include "PlayRulesFixture.h"

#include <gmock/gmock.h>

namespace {

class FlareWaveTest : public PlayRulesTest {
protected:
    // An 8 x 8 board of chips with pictures, none of which flared lately.
    std::unique_ptr<RecordingField> Board8()
    {
        std::vector<std::string> map;
        for (int y = 0; y < 8; ++y) {
            std::string line;
            // The digits run from '3' to '6': row 0 reads 34563456 and row 1 reads 56345634, so no
            // two chips side by side or above each other are equal.
            for (int x = 0; x < 8; ++x)
                line += char('3' + (x + 2 * y) % 4);
            map.push_back(line);
        }
        auto field = StartMap(map);
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) {
                field->pieces[x][y]->hasAnimation = true;
                field->cells[x][y].flarePause = -1.0f;
            }
        return field;
    }

    static bool Flared(const RifGameFieldWidget& field, int x, int y)
    {
        // The tests expect the wave to store this very setting in the cell, so the floats can be
        // compared exactly.
        return field.cells[x][y].flarePause == field.settings.PAUSE_BEFORE_FLARE;
    }
};

TEST_F(FlareWaveTest, OnAnEightByEightBoardTheWaveReachesTheCornerOnDiagonalFourteenAndEndsAfterSixteen)
{
    auto field = Board8();
    field->settings.PAUSE_BEFORE_FLARE = 2.5f;
    field->settings.MIN_TIME_FLARE = 2.0f;
    field->settings.MAX_TIME_FLARE = 4.0f;
    field->nextFlareTime = -0.01f;
    std::vector<int> diagonals;
    int cornerDiagonal = -1;
    // Stops once the diagonal has gone back to -1 after the wave; 60 steps bound the loop should
    // it never end.
    for (int step = 0; step < 60 && (diagonals.empty() || diagonals.back() >= 0); ++step) {
        field->UpdateFlareWave(0.05f);
        diagonals.push_back(field->flareDiagonal);
        if (cornerDiagonal < 0 && Flared(*field, 7, 7))
            cornerDiagonal = field->flareDiagonal;
        // Every chip the wave has passed has flared, the others not yet.
        for (int x = 0; x < 8 && field->flareDiagonal >= 0; ++x) {
            for (int y = 0; y < 8; ++y)
                ASSERT_EQ(Flared(*field, x, y), x + y <= field->flareDiagonal) << x << ", " << y;
        }
    }
    EXPECT_EQ(cornerDiagonal, 14);
    ASSERT_GE(diagonals.size(), 2u);
    EXPECT_EQ(diagonals.front(), 0);
    EXPECT_EQ(diagonals[diagonals.size() - 2], 16);
    EXPECT_EQ(diagonals.back(), -1);
    // The next wave waits between the two flare times, counted from its start.
    const float wait = field->nextFlareTime + 0.05f * float(diagonals.size());
    // The tolerance absorbs the rounding of many small time steps.
    EXPECT_GE(wait, 2.0f - 1e-4f);
    EXPECT_LT(wait, 4.0f);
}

TEST_F(FlareWaveTest, TheWaveSkipsChipsThatFlaredLatelyBonusChipsAndBusyPieces)
{
    auto field = Board8();
    field->settings.PAUSE_BEFORE_FLARE = 2.5f;
    field->cells[0][1].flarePause = 0.5f;
    field->cells[1][0].bonusKind = 3;
    field->pieces[2][0]->animating = true;
    field->nextFlareTime = -0.01f;
    for (int step = 0; step < 8; ++step)
        field->UpdateFlareWave(0.05f);
    // Diagonal 2 must have been reached, or the untouched pauses below would prove nothing; (1, 1)
    // lies on it next to the busy (2, 0).
    ASSERT_GE(field->flareDiagonal, 2);
    EXPECT_TRUE(Flared(*field, 0, 0));
    EXPECT_FLOAT_EQ(field->cells[0][1].flarePause, 0.5f);
    EXPECT_FLOAT_EQ(field->cells[1][0].flarePause, -1.0f);
    EXPECT_FLOAT_EQ(field->cells[2][0].flarePause, -1.0f);
    EXPECT_TRUE(Flared(*field, 1, 1));
}

TEST_F(FlareWaveTest, FindBonusChipGivesTheCentreOfTheLeftmostThenTopmostRestingChipOfTheHintsKind)
{
    auto field = Board8();
    // (5, 0) is higher but further right, and (0, 0) further left but of another kind, so (3, 2)
    // wins, at (210, 330) from the field's corner.
    field->cells[5][0].bonusKind = 3;
    field->cells[3][5].bonusKind = 3;
    field->cells[3][2].bonusKind = 3;
    field->cells[0][0].bonusKind = 5;
    IPoint point(-7, -7);
    ASSERT_TRUE(field->FindBonusChip("bomb_hint dynamit", point));
    EXPECT_EQ(XY(point), XY(field->position + IPoint(30 + 60 * 3, 30 + 60 * (8 - 1 - 2))));

    // A moving chip is passed over.
    BoardMove move;
    move.to = FPoint(0.0f, 0.0f);
    field->pieces[3][2]->MoveTo(move);
    ASSERT_TRUE(field->FindBonusChip("bomb_hint dynamit", point));
    EXPECT_EQ(XY(point), XY(Centre(*field, 3, 5)));

    // Lightning only by its own spelling; a miss leaves the point alone.
    ASSERT_TRUE(field->FindBonusChip("bomb_hint lighting", point));
    EXPECT_EQ(XY(point), XY(Centre(*field, 0, 0)));
    for (const char* name : {"bomb_hint lightning", "bomb_hint nuke", "lock_hint"})
        EXPECT_FALSE(field->FindBonusChip(name, point)) << name;
    EXPECT_EQ(XY(point), XY(Centre(*field, 0, 0)));
}

}  // namespace
