/*
 * Sets off bombs, lightning and matches on small boards and checks what becomes of chips, locks,
 * ground, boxes and achievements. A test builds its level with StartBombField and then calls
 * FireBonus or HitNeighbours. A bomb queues an explosion whose wave strikes cells as
 * UpdateExplosions runs, so its damage is read after Explode or after stepping the time by hand. A
 * lightning queues delayed messages instead, and HitNeighbours changes the ground or box at once.
 * Level rows are indexed [y][x] but the field's cells and pieces [x][y], so rows[1][3] becomes
 * cells[3][1].
 */
#include "BombFieldFixture.h"

#include "match3fx/ChipEffects.h"
#include "scene/particles/EffectLibrary.h"
#include "support/TempDir.h"
#include "widgets/DelayedMessageList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

namespace {

// A cracking that runs until the test ends it.
class TestCracking : public PieceEffect {
public:
    // Answers the opposite of IsRunning, so the one flag decides both and no amount of time ends
    // the crack by itself.
    bool Update(float) override { return !running; }
    bool IsRunning() const override { return running; }
    bool running = true;
};

// The cells an explosion's wave has yet to strike, since struck ones leave its list. A set merges
// duplicates, so its size counts distinct cells and it can be compared without regard to order.
std::set<std::pair<int, int>> CellsOf(const Explosion& explosion)
{
    std::set<std::pair<int, int>> cells;
    for (const IPoint& c : explosion.cells)
        cells.insert(XY(c));
    return cells;
}

}  // namespace

TEST_F(BombFieldTest, OnAnOpenBoardTheFourBombsReachTheirCellsAndPushTheRingBeyond)
{
    struct Case {
        int kind;
        std::size_t reached;
        // The largest squared distance from the bomb. A 21-cell bomb takes (9, 6), at 4 + 1 = 5,
        // but not (9, 7), at 4 + 4 = 8.
        int maxSquare;
    };
    for (const Case& c : {Case{1, 5, 1}, Case{2, 21, 5}, Case{3, 37, 10}, Case{4, 57, 17}}) {
        auto field = StartBombField(Board(14, 11));
        field->FireBonus(7, 5, c.kind, false, -2, IPoint(0, 0));
        ASSERT_EQ(field->explosions.size(), 1u);
        const auto cells = CellsOf(field->explosions[0]);
        // Exactly this many cells lie within maxSquare of the centre, so the count and the
        // distance check together prove a full disc without holes. At (7, 5) even the widest disc,
        // four cells each way, stays on the 14 by 11 board.
        EXPECT_EQ(cells.size(), c.reached) << c.kind;
        for (const auto& [x, y] : cells)
            EXPECT_LE((x - 7) * (x - 7) + (y - 5) * (y - 5), c.maxSquare) << c.kind;
        EXPECT_EQ(field->Played("bomb" + std::to_string(c.kind)), 1);
        EXPECT_EQ(field->waves.size(), 1u);
        EXPECT_EQ(field->cells[7][5].bonusKind, 0);
    }

    // A firecracker's diagonal neighbours are only nudged: 10 px outwards
    // after ONE_EXPLOID_TIME x r, then back.
    auto field = StartBombField(Board(14, 11));
    // Gives each cell a colour from 0 to 3, so that a colour of -1 further down can only mean a
    // cleared chip.
    for (int x = 0; x < 14; ++x)
        for (int y = 0; y < 11; ++y)
            field->cells[x][y].color = (x + y) % 4;
    field->FireBonus(7, 5, 1, false, -2, IPoint(0, 0));
    // One motion for each of the four diagonal neighbours, which lie just beyond the firecracker's
    // reach.
    EXPECT_EQ(field->controls.Size(), 4u);
    // The first update outlasts the wait before the push, the second catches the chip while it is
    // pushed out.
    field->controls.Update(1.0f);
    field->controls.Update(0.125f);
    const IPoint push = field->pieces[8][6]->offset;
    // Rows count downwards while the offset's y grows upwards, so outwards from (7, 5) to (8, 6)
    // is plus x and minus y. Ten pixels along the diagonal are 7.07 each way, kept as whole 7s;
    // their length of 9.9 is why the next check allows 0.2.
    EXPECT_EQ(XY(push), std::make_pair(7, -7)) << "right and down on the screen";
    EXPECT_NEAR(std::hypot(float(push.x), float(push.y)), 10.0f, 0.2f);
    EXPECT_EQ(CellsOf(field->explosions[0]).count({8, 6}), 0u);
    Explode(*field);
    EXPECT_GE(field->cells[8][6].color, 0) << "the diagonal is not damaged";
    EXPECT_EQ(field->cells[8][5].color, -1);
}

TEST_F(BombFieldTest, TheChainCountsBombsAndEveryThirdBombEarnsALightning)
{
    auto chains = Track(14);
    auto kinds = Track(18);
    auto field = StartBombField(Board(14, 11));
    field->settings.TO_LIGHTNING_ENOUGH = 3;
    // The fourth argument tells a bomb the player swapped from one set off by a clearing. The
    // swapped firecracker uses up its hint, while the black bomb on the next line leaves its own
    // still to be shown.
    field->FireBonus(1, 1, 1, true, -2, IPoint(0, 0));
    field->FireBonus(12, 9, 2, false, -2, IPoint(0, 0));
    EXPECT_EQ(field->bombChain, 2);
    EXPECT_EQ(chains->GetProgress(), 2);
    EXPECT_EQ(field->effectLayers.Count(2), 1u) << "the chain caption";
    EXPECT_FALSE(field->lightningEarned);
    EXPECT_FALSE(player->NeedShowHint("bomb_hint fire_cracker"));
    EXPECT_TRUE(player->NeedShowHint("bomb_hint black_bomb")) << "set off by a clearing";
    field->FireBonus(12, 1, 3, false, -2, IPoint(0, 0));
    EXPECT_TRUE(field->lightningEarned);
    // The third bomb meets TO_LIGHTNING_ENOUGH, so the count towards the next lightning starts
    // again from 0 although the chain itself goes on.
    EXPECT_EQ(field->bombsSinceLightning, 0);
    EXPECT_EQ(kinds->GetProgress(), 3);
    EXPECT_EQ(field->effectLayers.Count(2), 1u) << "the caption counts on";
    Explode(*field);
    // Explode stops as soon as the list is empty, so this further call is sure to run with no
    // explosion left, which is when the chain must be over.
    field->UpdateExplosions(0.05f);
    EXPECT_EQ(field->bombChain, 0);
    EXPECT_FALSE(field->fallEffectShown);
}

TEST_F(BombFieldTest, ASwappedLightningStrikesItsCellThePartnerAndEveryUnboxedChipOfThatColour)
{
    LevelRows rows = Board(5, 4);
    rows[3][4].box = "BOX_WITH_CHIP";
    auto field = StartBombField(rows);
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 4; ++y)
            field->cells[x][y].color = (x + y) % 3 == 0 ? 1 : 2;
    field->cells[4][3].color = 1;  // boxed
    field->cells[0][1].color = 36;  // the lightning, swapped with (1, 1)
    // The partner gets a colour other than the struck one, so it can be hit only for being the
    // partner.
    field->cells[1][1].color = 0;
    field->cells[0][1].bonusKind = 5;
    // Seven unboxed chips have colour 1: (0, 0), (0, 3), (1, 2), (2, 1), (3, 0), (3, 3) and (4,
    // 2). With the lightning's own cell and its partner that makes nine strikes, and ten messages
    // with the closing one.
    std::set<std::pair<int, int>> expected{{0, 1}, {1, 1}};
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 4; ++y)
            if (field->cells[x][y].color == 1 && !(x == 4 && y == 3))
                expected.insert({x, y});

    // The lightning at (0, 1) is given colour 1 to strike, and (1, 0) is the step from it to its
    // partner at (1, 1).
    field->FireBonus(0, 1, 5, true, 1, IPoint(1, 0));
    EXPECT_EQ(field->Played("lightning"), 1);
    EXPECT_TRUE(field->firstLightning);
    EXPECT_EQ(field->effectLayers.Count(2), 1u);
    EXPECT_EQ(field->effectLayers.Count(8), 1u);
    const auto entries = field->delayedMessages.GetEntries();
    ASSERT_EQ(entries.size(), expected.size() + 1);
    std::set<std::pair<int, int>> struck;
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        ASSERT_TRUE(entries[i].message.is("Clear cell"));
        VariableSet variables = entries[i].message.getVariables();
        struck.insert(XY(variables.getPoint("pos")));
        EXPECT_EQ(XY(variables.getPoint("lastPos")), std::make_pair(0, 1));
        // The closing message may not fall due before any strike, or the lightning would end with
        // cells still to clear.
        EXPECT_LE(entries[i].secondsLeft, entries.back().secondsLeft);
    }
    EXPECT_EQ(struck, expected);
    EXPECT_TRUE(entries.back().message.is("End lighting"));

    // Nothing is cleared until the messages arrive, so they are handed over here in their order
    // without waiting out the delays.
    for (const auto& entry : entries)
        field->AcceptMessage(entry.message);
    for (const auto& [x, y] : expected)
        EXPECT_EQ(field->cells[x][y].color, -1) << x << ", " << y;
    EXPECT_EQ(field->cells[4][3].color, 1) << "the boxed chip stays";
    EXPECT_EQ(field->Played("item_lighting"), int(expected.size()));
    EXPECT_EQ(field->Played("lighting_end"), 1);
}

TEST_F(BombFieldTest, ExplosionWavesBreakOneLayerEachAndOverlappingOnesHitASharedCellOnceEach)
{
    LevelRows rows = Board(7, 3);
    rows[1][3].locks = 2;
    auto field = StartBombField(rows);
    field->FireBonus(2, 1, 1, false, -2, IPoint(0, 0));
    Explode(*field);
    EXPECT_EQ(field->cells[3][1].locks, 1) << "one lock per wave";
    EXPECT_TRUE(field->cells[3][1].lockShown) << "the clearing shows the lock beneath again";

    field->cells[3][1].locks = 2;
    // The first blast cleared the chip at (2, 1), so both centres are given one before the bombs
    // go off there.
    field->cells[2][1].color = field->cells[4][1].color = 0;
    field->FireBonus(2, 1, 1, false, -2, IPoint(0, 0));
    field->FireBonus(4, 1, 1, false, -2, IPoint(0, 0));
    Explode(*field);
    EXPECT_EQ(field->cells[3][1].locks, 0);
    // Three blasts of five cells each make 15 sounds; the shared cell (3, 1) sounds once for
    // either of the last two waves.
    EXPECT_EQ(field->Played("item_exploid"), 5 + 5 + 5);
}

TEST_F(BombFieldTest, GoldEarthReachedByAWaveFliesOnceAndCountsOnce)
{
    auto gold = Track(9);
    auto earth = Track(8);
    LevelRows rows = Board(5, 3);
    rows[1][3].ground = "GROUND_WITH_GOLD";
    auto field = StartBombField(rows);
    ASSERT_EQ(field->treasuresLeft, 1);
    field->FireBonus(2, 1, 1, false, -2, IPoint(0, 0));
    Explode(*field);
    ASSERT_EQ(field->treasureFlights.size(), 1u);
    const auto& flight = field->treasureFlights[0];
    EXPECT_EQ(XY(flight.cell), std::make_pair(3, 1));
    EXPECT_EQ(flight.flight, "NuggetsFlight");
    EXPECT_EQ(flight.tail, "goldParticle");
    EXPECT_EQ(flight.amount, 25);
    EXPECT_EQ(flight.layer, 6);
    EXPECT_EQ(field->treasuresLeft, 0);
    // The achievement counts nuggets, not the amount flown: one for these 25, and two for the 50
    // of a double-gold box.
    EXPECT_EQ(gold->GetProgress(), 1);
    EXPECT_EQ(earth->GetProgress(), 1);
    EXPECT_EQ(field->Played("gold_fly"), 1);
    EXPECT_EQ(field->pieces[3][1]->GetGroundType(), 0);
    EXPECT_TRUE(field->pieces[3][1]->showGround);
}

TEST_F(BombFieldTest, MatchesWearStonesDownAndCrackEarthInTwoSteps)
{
    auto previous = CellContent::makeGroundCracking;
    std::shared_ptr<TestCracking> cracking;
    // Keeps hold of the crack the field starts, so the test can decide when it ends.
    CellContent::makeGroundCracking = [&cracking] { return cracking = std::make_shared<TestCracking>(); };
    LevelRows rows = Board(3, 3);
    rows[1][1].ground = "GROUND_WITH_DOUBLE_STONES";
    auto field = StartBombField(rows);
    auto& piece = field->pieces[1][1];
    // What each match leaves: double stones become single, single stones become bare earth, and
    // the third match only starts the crack, so the type stays GROUND_EMPTY. A type of 0 means no
    // ground is left.
    const int expected[] = {GROUND_WITH_STONES, GROUND_EMPTY, GROUND_EMPTY};
    for (int ground : expected) {
        field->HitNeighbours(1, 0, "clearMatch");
        EXPECT_EQ(piece->GetGroundType(), ground);
    }
    ASSERT_TRUE(cracking) << "the third match starts the crack";
    field->HitNeighbours(1, 2, "clearMatch");
    EXPECT_EQ(piece->GetGroundType(), GROUND_EMPTY) << "nothing while it cracks";
    cracking->running = false;
    // No piece is updated in this test, so the removal is marked as pending by hand; the message
    // then takes the earth away and clears the mark.
    piece->groundRemovalPending = true;
    field->AcceptMessage(Message("AddGroundRemovingEffect"));
    EXPECT_EQ(piece->GetGroundType(), 0);
    EXPECT_FALSE(piece->groundRemovalPending);
    // The factory is static and its replacement refers to this test's local pointer, so the
    // previous one is put back before that pointer goes.
    CellContent::makeGroundCracking = previous;
}

TEST_F(BombFieldTest, GraniteGoesOnlyToBombsAndLightningAndGivesNoEarthAchievement)
{
    auto earth = Track(8);
    auto granite = Track(10);
    LevelRows rows = Board(3, 3);
    rows[1][1].ground = "GROUND_WITH_GRANITE";
    auto field = StartBombField(rows);
    field->HitNeighbours(1, 0, "clearMatch");
    EXPECT_EQ(field->pieces[1][1]->GetGroundType(), GROUND_WITH_GRANITE);
    // A firecracker at (1, 0) reaches one cell each way, so its wave strikes the granite at (1,
    // 1).
    field->FireBonus(1, 0, 1, false, -2, IPoint(0, 0));
    Explode(*field);
    EXPECT_EQ(field->pieces[1][1]->GetGroundType(), 0);
    EXPECT_EQ(earth->GetProgress(), 0);
    EXPECT_EQ(granite->GetProgress(), 1);
}

TEST_F(BombFieldTest, AMatchOpensABoxBesideItWithItsTreasureOrBonusChip)
{
    auto gold = Track(9);
    auto boxes = Track(11);
    LevelRows rows = Board(4, 1);
    rows[0][1].box = "BOX_WITH_DOUBLE_GOLD";
    rows[0][3].box = "BOX_WITH_DYNAMITE";
    auto field = StartBombField(rows);
    const int treasures = field->treasuresLeft;
    field->HitNeighbours(0, 0, "clearMatch");
    // The cell (2, 0) lies between the two boxes. The one at (1, 0) is already open and must not
    // pay again, which the single flight below confirms.
    field->HitNeighbours(2, 0, "clearMatch");
    EXPECT_FALSE(field->pieces[1][0]->IsCovered());
    EXPECT_FALSE(field->pieces[3][0]->IsCovered());
    ASSERT_EQ(field->treasureFlights.size(), 1u);
    EXPECT_EQ(field->treasureFlights[0].tail, "doubleGoldParticle");
    EXPECT_EQ(field->treasureFlights[0].amount, 50);
    EXPECT_EQ(field->treasureFlights[0].layer, 7);
    EXPECT_EQ(field->treasuresLeft, treasures - 1);
    EXPECT_EQ(gold->GetProgress(), 2);
    EXPECT_EQ(boxes->GetProgress(), 2);
    // A box with a bonus leaves a live bonus chip in its cell: kind 3 has colour 34, as kind 4 has
    // 35 and kind 5 has 36. It is no treasure, so treasuresLeft fell by one only.
    EXPECT_EQ(field->cells[3][0].bonusKind, 3);
    EXPECT_EQ(field->cells[3][0].color, 34);
    EXPECT_FLOAT_EQ(field->cells[3][0].timer, 0.9f);
    ASSERT_FALSE(field->pendingMessages.empty());
    EXPECT_EQ(field->pendingMessages.back().messageName, "bomb_hint dynamit");
    EXPECT_FLOAT_EQ(field->pendingMessages.back().delay, 1.5f);
    EXPECT_NO_THROW(field->HitNeighbours(0, 0, "clearMatch")) << "neighbours off the board are passed over";
}

TEST_F(BombFieldTest, TheSampleDataCarriesTheBombEffectsAndSounds)
{
    const std::string resources = TestSupport::ReadWholeFile(SampleData() + "/Match3PlayResources.xml");
    for (const char* id : {"field_appear", "bomb1", "bomb2", "bomb3", "bomb4", "lightning", "lighting_end",
                           "item_lighting", "item_exploid", "box_destroy", "stones_destroy", "granite_destroy",
                           "ground_destroy", "gold_fly", "diamonds_fly", "artefact_fly"}) {
        // Looks for the exact text, so in the resource file each path must directly follow its id,
        // one space apart.
        EXPECT_NE(resources.find("id=\"" + std::string(id) + "\" path=\"sounds/" + id + ".ogg\""), std::string::npos)
            << id;
        EXPECT_TRUE(std::filesystem::exists(SampleData() + "/sounds/" + id + ".ogg")) << id;
    }
    ASSERT_TRUE(Core::EffectLibrary::LoadEffects(SampleData() + "/effects/Match3Bombs.xml", "Common"));
    for (const char* name : {"FireCrackerEffect", "ChipRemoverBomb", "BlackBombEffect", "DynamitEffect", "NukeEffect",
                             "TerrificFall", "SpectacularFall"})
        EXPECT_NE(Core::EffectLibrary::FindEffect(name), nullptr) << name;

    // A dynamite and a nuke in one chain show the falling debris once.
    auto field = StartBombField(Board(14, 11));
    field->FireBonus(3, 5, 3, false, -2, IPoint(0, 0));
    field->FireBonus(10, 5, 4, false, -2, IPoint(0, 0));
    EXPECT_EQ(field->effects2.Count(), 1u);
    EXPECT_EQ(field->effects.Count(), 2u);
    // The field still holds running effects, so it is let go while the library is filled. The
    // library is shared by the whole program and is emptied for the tests that follow.
    field.reset();
    Core::EffectLibrary::Clear();
}

TEST_F(BombFieldTest, ALightningBreaksStonesHarderThanAMatchAndFreesBonusChipsFromEarth)
{
    struct Case {
        const char* ground;
        const char* reason;
        int left;
    };
    // A lightning beside the stones takes two layers where a match takes one: double stones drop
    // to bare earth, and single stones go together with their earth. The 1 left by the match is
    // GROUND_EMPTY. Granite withstands a lightning that strikes next to it.
    for (const Case& c : {Case{"GROUND_WITH_DOUBLE_STONES", "lightningClear", GROUND_EMPTY},
                          Case{"GROUND_WITH_STONES", "lightningClear", 0}, Case{"GROUND_WITH_STONES", "clearMatch", 1},
                          Case{"GROUND_WITH_GRANITE", "lightningClear", GROUND_WITH_GRANITE},
                          Case{"GROUND_WITH_NUKE", "lightningClear", 0}}) {
        LevelRows rows = Board(3, 3);
        rows[1][1].ground = c.ground;
        auto field = StartBombField(rows);
        field->HitNeighbours(1, 0, c.reason);
        EXPECT_EQ(field->pieces[1][1]->GetGroundType(), c.left) << c.ground << " " << c.reason;
        if (std::string(c.ground) == "GROUND_WITH_NUKE") {
            EXPECT_EQ(field->cells[1][1].bonusKind, 4);
            EXPECT_EQ(field->cells[1][1].color, 35);
        }
    }
}

TEST_F(BombFieldTest, TheWaveFrontMovesACellPerExplosionStepAndTheBlastVanishesTogether)
{
    auto field = StartBombField(Board(14, 11));
    field->settings.ONE_EXPLOID_TIME = 0.1f;
    field->settings.HIDE_TIME = 0.2f;
    field->FireBonus(5, 5, 4, false, -2, IPoint(0, 0));
    EXPECT_FLOAT_EQ(field->cells[5][5].appearTime, 0.1f * 4 + 0.2f) << "the bomb's own chip";
    // The explosion may vanish in the very update that strikes its last cells, so an empty list
    // counts as reached and is tested before the first entry is read.
    auto reached = [&](int x, int y) {
        return field->explosions.empty() || CellsOf(field->explosions[0]).count({x, y}) == 0;
    };
    field->UpdateExplosions(0.01f);
    EXPECT_TRUE(reached(6, 5) && reached(4, 5) && reached(5, 6) && reached(5, 4)) << "the first frame";
    // A cell is struck once the front is within one cell of it, so the direct neighbours go in the
    // first update, with the front only 0.01 / 0.1 = 0.1 cells out. Their chips then last (4 + 2 -
    // 0.1) x 0.1 + 0.2 = 0.79 s.
    EXPECT_FLOAT_EQ(field->cells[6][5].appearTime, (4.0f + 2.0f - 0.1f) * 0.1f + 0.2f);
    float time = 0.01f;
    while (!reached(9, 6) && time < 1.0f) {
        field->UpdateExplosions(0.01f);
        time += 0.01f;
    }
    EXPECT_NEAR(time, 0.312f, 0.011f) << "sqrt 17 is reached once the front passes 3.12 cells";
    // With the strike at 0.32 s the front is 3.2 cells out and the chip lasts (6 - 3.2) x 0.1 +
    // 0.2 = 0.48 s, so it goes at 0.8 s, just as the direct neighbours do at 0.01 + 0.79.
    const float gone = time + field->cells[9][6].appearTime;
    EXPECT_NEAR(gone, (4 + 2) * 0.1f + 0.2f, 0.02f) << "every chip of the blast goes at about the same time";
}

TEST_F(BombFieldTest, ARestartAfterAnExplosionLeavesTheNewBoardWholeAndDropsTheOldTrysLeftovers)
{
    LevelRows rows = Board(8, 8);
    // Neighbours differ by 1 along a row and by 2 along a column, modulo 4, so the board starts
    // without a match.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            rows[std::size_t(y)][std::size_t(x)].color = (x + 2 * y) % 4;
    auto field = StartBombField(rows);
    field->FireBonus(4, 4, 4, false, -2, IPoint(0, 0));  // a nuke, still on its way out
    ASSERT_EQ(field->explosions.size(), 1u);
    field->effectLayers.Add(0, new ReplacePieceEffect(IPoint(0, 0), IPoint(60, 0), nullptr, nullptr, 1.1f, 0.0f));
    field->selection = {IPoint(0, 0), IPoint(1, 0)};
    // These cells lie outside the 8 by 8 board, so a hint that outlived the restart would be
    // caught below.
    field->hintMove = {IPoint(12, 9), IPoint(13, 9)};

    field->StartLevel(true);
    EXPECT_TRUE(field->explosions.empty());
    EXPECT_EQ(field->effectLayers.Count(), 0u);
    EXPECT_TRUE(field->selection.empty());
    for (const IPoint& c : field->hintMove)
        EXPECT_TRUE(field->IsOnField(c.x, c.y)) << c.x << "," << c.y;

    // The old blast's time passes: every cell of the new board keeps its chip.
    for (int step = 0; step < 200; ++step) {
        // Explode would return at once, as no explosion is left, so the same updates are run here
        // in full: 200 steps of 0.05 s are ten seconds, far longer than the old blast.
        for (int x = 0; x < field->fieldWidth; ++x)
            for (int y = 0; y < field->fieldHeight; ++y)
                if (field->pieces[x][y])
                    field->pieces[x][y]->Update(0.05f);
        field->UpdateExplosions(0.05f);
    }
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            EXPECT_GE(field->cells[x][y].color, 0) << x << "," << y;
}

TEST_F(BombFieldTest, EveryBrokenLayerOfIceCountsForTheIceAchievement)
{
    auto ice = Track(13);
    auto field = StartBombField(Board(3, 3));
    auto& piece = field->pieces[1][1];
    // Two layers in one cell, broken by direct calls without any match: counting layers gives 2
    // where counting cells would give 1.
    piece->ice = 2;
    piece->BreakIce();
    piece->BreakIce();
    EXPECT_EQ(piece->GetIce(), 0);
    EXPECT_EQ(ice->GetProgress(), 2);
}
