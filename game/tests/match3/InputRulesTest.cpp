/*
 * Drives the field through presses, drags, double clicks and direct calls, and checks what becomes
 * of the selection, the chips, the sounds and the player's counters. The usual path is a press
 * that selects a chip, then a move that picks a neighbour and swaps with it; SwapBack undoes a
 * swap and also counts wrong moves towards a tutorial. Other tests cover how screen points map to
 * cells, where the tutorials are anchored, and a press while the field is still appearing.
 */
#include "PlayRulesFixture.h"

#include <gmock/gmock.h>

TEST_F(PlayRulesTest, ADragOfAtLeastTheChangeDistanceSwapsWithExactlyTheNextCell)
{
    auto field = StartMap(Filler(5, 5));
    field->settings.CHANGE_CELL_D = 20.0f;
    const IPoint press = Centre(*field, 1, 1);
    field->MouseDown(press);
    ASSERT_EQ(field->selection.size(), 1u);
    EXPECT_EQ(XY(field->selection[0]), XY(IPoint(1, 1)));
    EXPECT_EQ(field->Played("item_click"), 1);

    // Short drags stay on the pressed cell; a diagonal one is refused.
    field->MouseMove(press + IPoint(15, 5));
    // (15, 5) is under the distance of 20; (100, 100) is far enough but favours neither axis.
    field->MouseMove(press + IPoint(100, 100));
    EXPECT_EQ(field->selection.size(), 1u);
    EXPECT_EQ(field->Played("item_move"), 0);

    // However long the drag, it reaches only the next cell in its direction.
    const int picked = field->cells[1][1].color, other = field->cells[2][1].color;
    field->MouseMove(press + IPoint(300, 10));
    ASSERT_EQ(field->selection.size(), 2u);
    EXPECT_EQ(XY(field->selection[1]), XY(IPoint(2, 1)));
    EXPECT_EQ(field->cells[2][1].color, picked);
    EXPECT_EQ(field->cells[1][1].color, other);
    EXPECT_EQ(field->Played("item_move"), 1);
    EXPECT_FALSE(field->pressed);
    // The picked chip travels in front (stage 4), the other one back.
    EXPECT_TRUE(field->pieces[2][1]->HasMoveInStage4());
    EXPECT_TRUE(Moving(*field, 1, 1));
    EXPECT_FALSE(field->pieces[1][1]->HasMoveInStage4());
    EXPECT_EQ(player->getInt("clear_hint_match_counter", -5), 1);

    // Undone: colours back, the wrong-move sound, "wrong_match" below 0 when no tutorial is due.
    field->SwapBack(1, 1, 2, 1);
    EXPECT_EQ(field->cells[1][1].color, picked);
    EXPECT_EQ(field->cells[2][1].color, other);
    EXPECT_EQ(field->Played("item_wrong"), 1);
    EXPECT_TRUE(field->pieces[1][1]->HasMoveInStage4());
    // The counter starts at 1, so the first undo leaves 0 and this one -1. The fallback 99 would
    // reveal a counter that was never written.
    field->SwapBack(1, 1, 2, 1);
    EXPECT_EQ(player->getInt("wrong_match", 99), -1);
}

TEST_F(PlayRulesTest, ALockedNeighbourKeepsTheSelectionAndClicksOnceInARow)
{
    LevelRows rows = Structure(Filler(4, 3));
    // Rows are indexed [y][x] but cells are named (x, y), so the lock is on (2, 1) and the ice on
    // (0, 1), the two neighbours of the pressed chip in its row.
    rows[1][2].locks = 1;
    rows[1][0].ice = 1;
    auto field = StartRows(rows);
    Paint(*field, Filler(4, 3));
    field->MouseDown(Centre(*field, 1, 1));
    ASSERT_EQ(field->selection.size(), 1u);
    for (int i = 0; i < 3; ++i)
        field->MouseMove(Centre(*field, 2, 1));
    EXPECT_EQ(field->Played("lock_click"), 1);
    for (int i = 0; i < 2; ++i)
        field->MouseMove(Centre(*field, 0, 1));
    EXPECT_EQ(field->Played("ice_click"), 1);
    EXPECT_EQ(field->selection.size(), 1u);
    EXPECT_EQ(field->Played("item_move"), 0);

    // A press two columns away selects that chip instead.
    field->pressed = false;
    field->MouseDown(Centre(*field, 3, 1));
    ASSERT_EQ(field->selection.size(), 1u);
    EXPECT_EQ(XY(field->selection[0]), XY(IPoint(3, 1)));
    // A second click on it deselects it.
    field->pressed = false;
    field->MouseDown(Centre(*field, 3, 1));
    EXPECT_TRUE(field->selection.empty());
}

TEST_F(PlayRulesTest, DoubleClicksFireBombsButNeverALightning)
{
    struct Case {
        int kind;
        bool fires;
    };
    for (const Case c : {Case{1, true}, Case{4, true}, Case{5, false}}) {
        auto field = StartMap(Filler(4, 4));
        field->cells[1][1].bonusKind = c.kind;
        field->cells[1][1].color = 31 + c.kind;
        field->selection = {IPoint(1, 1)};
        field->MouseDoubleClick(Centre(*field, 1, 1));
        EXPECT_EQ(field->firedBonuses.size(), c.fires ? 1u : 0u) << c.kind;
        // A lightning keeps its selection and holds the clock instead of going off.
        EXPECT_EQ(field->selection.empty(), c.fires) << c.kind;
        EXPECT_EQ(field->clockHeld, !c.fires) << c.kind;
    }
}

TEST_F(PlayRulesTest, ALightningCannotMoveIntoAnEmptyCellOtherBonusChipsCan)
{
    for (int kind : {5, 1}) {
        auto field = StartMap(Filler(4, 4));
        field->cells[1][1].bonusKind = kind;
        field->cells[1][1].color = 31 + kind;
        field->cells[2][1].color = -1;
        field->selection = {IPoint(1, 1)};
        field->TrySwap(2, 1);
        // When refused, the lightning stays the sole selected cell; kind 1 moves over and the
        // target joins the selection.
        EXPECT_EQ(field->selection.size(), kind == 5 ? 1u : 2u) << kind;
        EXPECT_EQ(field->cells[2][1].bonusKind, kind == 5 ? 0 : kind) << kind;
    }
}

TEST_F(PlayRulesTest, CellAtPointMapsScreenPointsToRowsFromTheTop)
{
    auto field = StartMap(Filler(4, 3));
    const IPoint o = field->position;
    // The board is 240 x 180 with y growing upwards: 179 / 60 = 2 gives row 3 - 1 - 2 = 0, and 1 /
    // 60 = 0 gives row 2.
    EXPECT_EQ(XY(field->CellAtPoint(o + IPoint(1, 179), false)), XY(IPoint(0, 0)));
    EXPECT_EQ(XY(field->CellAtPoint(o + IPoint(239, 1), false)), XY(IPoint(3, 2)));
    EXPECT_EQ(XY(field->CellAtPoint(o + IPoint(-1, 200), false)), XY(IPoint(-1, -1)));
    EXPECT_FALSE(field->IsCellOnField(4, 0));
    // A change distance of 0 and a drag that has not moved stays on the cell.
    field->settings.CHANGE_CELL_D = 0.0f;
    field->selection = {IPoint(1, 1)};
    field->pressed = true;
    field->pressPoint = Centre(*field, 1, 1);
    EXPECT_EQ(XY(field->CellAtPoint(Centre(*field, 1, 1), true)), XY(IPoint(1, 1)));
    // The pan runs from -1 at the left of a 1024 wide screen to 1 at its right, taken at the
    // cell's centre.
    EXPECT_FLOAT_EQ(field->CellPan(0), (float(o.x + 30) / 1024.0f) * 2.0f - 1.0f);
}

TEST_F(PlayRulesTest, TutorialAnchorsAreScreenPointsAndVerticalPairsPointFromTheRight)
{
    auto field = StartMap(Filler(6, 6));
    const IPoint o = field->position;
    // The wrong-move tutorial gets the cell's lower-left corner on the screen.
    EXPECT_EQ(XY(field->WrongMoveTutorialPoint(IPoint(2, 5))), XY(o + IPoint(120, 0)));
    // The vertical pair's centres are (210, 210) and (210, 150); its anchor is their middle moved
    // 30 to the right, (240, 180). The horizontal pair's centres are (210, 210) and (270, 210);
    // its anchor is their middle moved 30 up, (240, 240). The start value -1 shows that the angle
    // is really written.
    float angle = -1.0f;
    EXPECT_EQ(XY(field->FirstMatchTutorialPoint(IPoint(3, 2), IPoint(3, 3), angle)),
              XY(o + IPoint(180 + 30 + 30, 60 * (12 - 5 - 2) / 2 + 30)));
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(XY(field->FirstMatchTutorialPoint(IPoint(3, 2), IPoint(4, 2), angle)),
              XY(o + IPoint(60 * 7 / 2 + 30, 60 * 6 / 2 + 30 + 30)));
    EXPECT_EQ(angle, 270.0f);
}

TEST_F(PlayRulesTest, APressDuringTheAppearanceEndsEvenWhenTheFieldIsNeverShown)
{
    InstallLevel("st002", Structure(Filler(4, 4)), "timeLimit=\"0\" chipSetId=\"1\"");
    Xml::TiXmlElement element("RifGameFieldWidget");
    auto field = std::make_unique<RecordingField>("RifGameFieldWidget", element);
    field->levelId = "st002";
    field->StartLevel(false);
    ASSERT_FALSE(field->fieldShown);
    ASSERT_TRUE(field->appearTimer && !field->appearTimer->fired);
    field->MouseDown(Centre(*field, 1, 1));
    EXPECT_TRUE(field->appearTimer->fired);
    EXPECT_FALSE(field->fieldShown);
}

TEST_F(PlayRulesTest, TheWrongMoveTutorialComesOnTheFirstTwoLevelsEveryThirdWrongMove)
{
    auto field = StartMap(Filler(4, 4));
    player->setInt("LevelNumber", 2);
    std::vector<int> after;
    for (int i = 0; i < 4; ++i) {
        // Cleared each turn, so the HINT_PAUSE found after the loop was set by the fourth wrong
        // move.
        field->hintCooldown = 0.0f;
        field->SwapBack(1, 1, 2, 1);
        after.push_back(player->getInt("wrong_match", 99));
        // The player clicks the panel away once it is at rest.
        field->tutorial.Update(0.5f);
        field->tutorial.MouseDown();
        // Lets the dismissed panel finish, since a new one does not replace a panel that is still
        // showing.
        field->tutorial.Update(0.5f);
    }
    // Due at once (1 - 1 = 0), then after two more wrong moves.
    EXPECT_EQ(after, (std::vector<int>{3, 2, 1, 3}));
    EXPECT_FLOAT_EQ(field->hintCooldown, field->settings.HINT_PAUSE);
    EXPECT_FALSE(player->NeedShowHint("first_wrong_match"));
}
