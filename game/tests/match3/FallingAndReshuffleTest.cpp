/*
 * Drives the match-3 field through small boards drawn as text and checks what gravity, the move
 * search and the reshuffle leave behind. A test builds a level, may then overwrite single cells by
 * hand, and either calls one step directly or advances time where the motion matters. A fall or a
 * reshuffle changes the cell colours at once while the pieces are still travelling, so colour and
 * motion are checked separately. The move search and the reshuffle share hintMoveFound and
 * hintMove, which a finished reshuffle leaves set. Level rows are indexed [y][x] but cells and
 * pieces [x][y], with y growing downwards.
 */
#include "PlayRulesFixture.h"

#include "../match3fx/Match3FxTestSupport.h"

#include "scene/particles/EffectLibrary.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <set>

namespace {

// (x + y) mod 3: no swap of two neighbours makes a line.
std::vector<std::string> NoMoves(int w, int h)
{
    // One string per row, top row first. For 4 x 3 this gives 0120, 1201, 2012: equal colours
    // touch only at corners.
    std::vector<std::string> map;
    for (int y = 0; y < h; ++y) {
        std::string line;
        for (int x = 0; x < w; ++x)
            line += char('0' + (x + y) % 3);
        map.push_back(line);
    }
    return map;
}

}  // namespace

TEST_F(PlayRulesTest, AGapUnderALockFillsDiagonallyFromEitherSide)
{
    const std::vector<std::string> map = {"012", "3-4"};
    LevelRows rows = Structure(map);
    // The lock holds the chip straight above the gap at (1, 1), so only the diagonal neighbours 0
    // and 2 can fill it.
    rows[0][1].locks = 1;
    int fromLeft = 0, fromRight = 0;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        auto field = StartRows(rows);
        Paint(*field, map);
        // The side is picked at random. Thirty different seeds let the totals below show that both
        // sides occur, without asking for an even split.
        Core::SeedRand(seed * 977u);
        EXPECT_TRUE(field->FallAndRefill());
        EXPECT_EQ(field->cells[1][0].color, 1);  // the locked chip stays
        // Colour -1 marks an empty cell. The chip's old cell is emptied in the same call that
        // fills the gap, so this tells which side gave its chip.
        const bool left = field->cells[0][0].color == -1, right = field->cells[2][0].color == -1;
        EXPECT_NE(left, right) << "exactly one chip slides";
        EXPECT_EQ(field->cells[1][1].color, left ? 0 : 2);
        EXPECT_TRUE(Moving(*field, 1, 1));
        fromLeft += left;
        fromRight += right;
        EXPECT_FALSE(field->hintMoveFound);
    }
    // The two counts add up to 30, so each side must win at least 6 times.
    EXPECT_GT(fromLeft, 5);
    EXPECT_GT(fromRight, 5);
}

TEST_F(PlayRulesTest, AStackOfGroundFallsTogetherAfterAPause)
{
    LevelRows rows = Structure({"1", "2", "3", "-"});
    // Three ground pieces without chips stand above one empty cell. All are marked as falling, so
    // the lowest can move only if the two above follow in the same step.
    for (int y = 0; y < 3; ++y) {
        rows[y][0].ground = "GROUND_EMPTY";
        rows[y][0].fallingDown = true;
        rows[y][0].color = -1;
    }
    auto field = StartRows(rows);
    // Kept to prove that the piece object itself moves down a row, rather than a new one being
    // made there.
    auto bottom = field->pieces[0][2];
    ASSERT_EQ(field->CellFallState(0, 2), -3);
    ASSERT_EQ(field->CellFallState(0, 3), -1);
    EXPECT_TRUE(field->FallAndRefill());
    for (int y = 1; y <= 3; ++y) {
        ASSERT_NE(field->pieces[0][y]->GroundHardness(), 0) << y;
        EXPECT_TRUE(Moving(*field, 0, y)) << y;
    }
    EXPECT_EQ(field->pieces[0][3], bottom);
    EXPECT_EQ(field->pieces[0][0]->GroundHardness(), 0);
    // Taken before any time passes: the piece already belongs to row 3 but must still be drawn at
    // row 2.
    const float start = field->pieces[0][3]->GetMovePosition().y;
    Advance(*field, 0.25f);
    for (int y = 1; y <= 3; ++y)
        EXPECT_FLOAT_EQ(field->pieces[0][y]->GetMovePosition().y, field->CellPosition(0, y - 1).y) << y;
    EXPECT_FLOAT_EQ(start, float(field->CellPosition(0, 2).y));
    // Now 0.40 s in all. The pause has held for at least 0.25 s and is over by here; a smaller y
    // is further down the screen.
    Advance(*field, 0.15f);
    for (int y = 1; y <= 3; ++y)
        EXPECT_LT(field->pieces[0][y]->GetMovePosition().y, field->CellPosition(0, y - 1).y) << y;
}

TEST_F(PlayRulesTest, AFallingSelectedChipLosesItsSelectionAndBornPointsRefill)
{
    auto field = StartRows(Structure({"*01", "-23", "456"}));
    // Empties the two upper cells of column 0, the top one being its born point.
    Paint(*field, {"-01", "-23", "456"});
    field->cells[1][0].color = 0;
    field->selection = {IPoint(1, 0)};
    // Opens a gap right under the selected chip, so that chip has to fall and its selection would
    // point at a cell it has left.
    field->cells[1][1].color = -1;
    EXPECT_TRUE(field->FallAndRefill());
    EXPECT_TRUE(field->selection.empty());
    EXPECT_EQ(field->cells[1][1].color, 0);
    // The emptied born point of column 0 gets a new chip at once; the gap
    // below it waits for that chip to land.
    EXPECT_GE(field->cells[0][0].color, 0);
    EXPECT_TRUE(Moving(*field, 0, 0));
    EXPECT_EQ(field->cells[0][1].color, -1);
    EXPECT_TRUE(field->IsBoardBusy());
    // Time for the new chip to land; only then can a second fall step move it down into the gap.
    Advance(*field, 1.5f);
    EXPECT_TRUE(field->FallAndRefill());
    EXPECT_GE(field->cells[0][1].color, 0);
}

TEST_F(PlayRulesTest, TheMoveFinderListsSwapsThatMakeALine)
{
    // Swapping (2, 0) with (3, 0) turns the top row 0010 into 0001, a line of three.
    auto field = StartMap({"0010", "4561", "6145"});
    field->hintMoveFound = false;
    ASSERT_TRUE(field->FindHintMove());
    ASSERT_EQ(field->hintMove.size(), 2u);
    // The only line-making swap brings the last 0 next to the two others.
    std::set<std::pair<int, int>> cells = {XY(field->hintMove[0]), XY(field->hintMove[1])};
    EXPECT_EQ(cells, (std::set<std::pair<int, int>>{{2, 0}, {3, 0}}));
    // Set means no new search.
    field->hintMove.clear();
    // With the list emptied first, a search that ran anyway would show up as a refilled hintMove.
    field->hintMoveFound = true;
    EXPECT_TRUE(field->FindHintMove());
    EXPECT_TRUE(field->hintMove.empty());

    // A bonus chip moves only as the second cell, and never makes a line of chips.
    Paint(*field, NoMoves(4, 3));
    // The bonus stands in the middle of a board that has no moves, so a true result could only
    // come from counting the bonus itself as a move.
    field->cells[1][1].bonusKind = 1;
    field->cells[1][1].color = 32;
    field->hintMoveFound = false;
    EXPECT_FALSE(field->FindHintMove());

    // The first level forces its first hint while the player needs it.
    field->levelIndex = 1;
    ASSERT_TRUE(player->NeedShowHint("first_hint"));
    EXPECT_TRUE(field->FindHintMove());
    // The forced hint is a fixed pair and is not searched for: both cells lie outside this 4 x 3
    // board.
    EXPECT_EQ(XY(field->hintMove[0]), XY(IPoint(4, 4)));
    EXPECT_EQ(XY(field->hintMove[1]), XY(IPoint(5, 4)));
}

TEST_F(PlayRulesTest, WithoutMovesTheBoardIsReshuffledLaterAndKeepsItsFixedChips)
{
    LevelRows rows = Structure(NoMoves(6, 6));
    // Four cells that must keep their colour, each for another reason: a lock at (0, 0), ice at
    // (3, 2), a box at (1, 4) and, set below, a bonus at (5, 5).
    rows[0][0].locks = 1;
    rows[2][3].ice = 1;
    rows[4][1].box = "BOX_WITH_CHIP";
    auto field = StartRows(rows);
    Paint(*field, NoMoves(6, 6));
    field->cells[5][5].bonusKind = 2;
    field->cells[5][5].color = 33;
    field->hintMoveFound = false;
    ASSERT_FALSE(field->FindHintMove());
    const auto before = Colours(*field);

    // This only announces the reshuffle: it shows the notice, plays the sound and queues a message
    // to the field. The colours change when that message arrives.
    field->NoMovesReshuffle();
    EXPECT_TRUE(field->noMovesShown);
    EXPECT_EQ(field->Played("no_more_moves"), 1);
    EXPECT_EQ(field->reshuffleCount, 1);
    const auto& entries = field->delayedMessages.GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message.getPublisher(), "Reshuffle");
    EXPECT_FLOAT_EQ(entries[0].secondsLeft, 2.2f);
    EXPECT_EQ(Colours(*field), before);

    // Delivers the queued message by hand instead of waiting out the 2.2 s.
    field->AcceptMessage(Message("Reshuffle"));
    EXPECT_FALSE(field->noMovesShown);
    EXPECT_TRUE(field->hintMoveFound);
    EXPECT_EQ(field->hintMove.size(), 2u);
    EXPECT_FALSE(HasLine(*field));
    EXPECT_EQ(field->Played("resuffle"), 1);
    const auto after = Colours(*field);
    EXPECT_NE(after, before);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {3, 2}, {1, 4}, {5, 5}})
        EXPECT_EQ(after[y][x], before[y][x]) << x << "," << y;

    // Every re-rolled cell receives one flight; every old picture flies at most once.
    std::set<std::pair<int, int>> sources, targets;
    for (const auto& flight : field->flights) {
        // Flights that only fade a picture out have no part in the pairing of old and new cells.
        if (flight.fadeOnly)
            continue;
        EXPECT_TRUE(sources.insert(XY(flight.from)).second);
        EXPECT_TRUE(targets.insert(XY(flight.to)).second);
    }
    // 36 cells less the 4 fixed ones gives 32 targets. As repeated sources fail above, equal sizes
    // mean 32 different sources too.
    EXPECT_EQ(targets.size(), 36u - 4u);
    EXPECT_EQ(sources.size(), targets.size());
    EXPECT_TRUE(Moving(*field, 2, 2));
    EXPECT_FALSE(Moving(*field, 0, 0));
}

TEST_F(PlayRulesTest, AnAnimatedReshuffleFliesCopiesOfThePicturesTheChipsShowedBefore)
{
    auto field = StartMap(NoMoves(5, 5));
    Match3FxTest::SheetSource sheets;
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y) {
            field->pieces[x][y]->animation = Match3FxTest::MakeChip(sheets);
            // The id records the cell where the picture stood before the reshuffle, so each flight
            // can be matched with its starting cell.
            field->pieces[x][y]->animation->id = "old " + std::to_string(x) + "," + std::to_string(y);
        }
    field->Reshuffle(true);
    ASSERT_FALSE(field->flights.empty());
    for (const auto& flight : field->flights) {
        const auto& [x, y] = XY(flight.from);
        ASSERT_TRUE(flight.oldPicture) << x << "," << y;
        EXPECT_EQ(flight.oldPicture->id, "old " + std::to_string(x) + "," + std::to_string(y));
        // A copy: the effect keeps it while the re-rolled piece lets its own go.
        EXPECT_NE(flight.oldPicture, field->pieces[x][y]->animation);
    }
}

TEST_F(PlayRulesTest, AReshuffleAtTheLevelStartPlaysNothingAndLeavesAMove)
{
    // New colours are drawn at random, so several seeds are tried; each must give a board with a
    // move and no ready line.
    for (unsigned seed = 1; seed <= 5; ++seed) {
        Core::SeedRand(seed);
        auto field = StartMap(NoMoves(5, 5));
        field->hintMoveFound = false;
        // Cleared so that the check for no flights below speaks of Reshuffle alone.
        field->flights.clear();
        field->Reshuffle(false);
        EXPECT_TRUE(field->hintMoveFound) << seed;
        EXPECT_FALSE(HasLine(*field)) << seed;
        EXPECT_TRUE(field->samples.empty());
        EXPECT_TRUE(field->flights.empty());
        EXPECT_FALSE(Moving(*field, 2, 2));
    }
}

TEST_F(PlayRulesTest, TheSampleDataCarriesThePlaySoundsAndTheNoMovesEffect)
{
    const std::string resources = TestSupport::ReadWholeFile(SampleData() + "/Match3PlayResources.xml");
    for (const char* id : {"match", "item_move", "item_wrong", "item_fall", "item_click", "lock_click", "ice_click",
                           "box_click", "ground_click", "granit_click", "create_bonus", "no_more_moves", "resuffle",
                           "ice_destroy", "lock_destroy", "clear_gold", "last_gold2"}) {
        // The search is for the exact text, so attribute order and spacing in the XML matter: id
        // comes first, then path.
        EXPECT_NE(resources.find("id=\"" + std::string(id) + "\" path=\"sounds/" + id + ".ogg\""), std::string::npos)
            << id;
        EXPECT_TRUE(std::filesystem::exists(SampleData() + "/sounds/" + id + ".ogg")) << id;
    }

    ASSERT_TRUE(Core::EffectLibrary::LoadEffects(SampleData() + "/effects/Match3Play.xml", "Common"));
    EXPECT_NE(Core::EffectLibrary::FindEffect("NoMovesReshuffle"), nullptr);
    auto field = StartMap(NoMoves(4, 4));
    field->NoMovesReshuffle();
    EXPECT_EQ(field->effects.Count(), 1u);
    // The field holds a running effect, so it is destroyed before the shared effect library is
    // emptied.
    field.reset();
    Core::EffectLibrary::Clear();
}

TEST_F(PlayRulesTest, ALineOverEmptyCellsFallsIntoThemBeforeItIsMatched)
{
    // The top row is a ready line hanging over a gap. Matching it in place would be wrong here,
    // since falling has to come first.
    auto field = StartMap({"111", "---", "232"});
    // The board has appeared; the first step resolves what the level left.
    field->appearTimer->Update(999.0f);
    field->fieldShown = true;
    field->Update(1.0f / 60.0f);
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(field->cells[x][1].color, 1) << x << ": the line falls as a whole";
        EXPECT_TRUE(Moving(*field, x, 1)) << x;
    }
    EXPECT_EQ(field->Played("match"), 0);
    // At most 5 s of steps. Stopping at the first match lets the row below be checked before later
    // steps change the board.
    for (int step = 0; step < 300 && field->Played("match") == 0; ++step)
        field->Update(1.0f / 60.0f);
    EXPECT_EQ(field->Played("match"), 1);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(field->cells[x][2].color, (x == 1 ? 3 : 2)) << "the row below keeps its chips";
}
