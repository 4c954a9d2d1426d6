/*
 * Runs the field's Update in time steps and checks what a step sets off: the clock, swaps, wins,
 * losses, sounds and the end sequence. StartWithTimer gives a field with the real timer panel on a
 * known board and keeps the goals open; a test waits until the board is shown, then changes the
 * state and steps on. MeetGoals zeroes the goal counts and releases the clock, so that the
 * following Update starts the win. From there endPhase moves on through the statistics to the
 * board's hiding. The last tests also use the mouse, including a whole level played by its hints.
 */
#include "PlayRulesFixture.h"

#include "match3board/Match3Panels.h"
#include "match3fx/Match3FxRegistration.h"
#include "match3fx/Match3TimerPanel.h"
#include "state/Achievement.h"
#include "state/PlayerInfo.h"
#include "state/SavedMatch3Level.h"
#include "statistics/Statistics.h"

#include <gmock/gmock.h>

class FieldStepTest : public PlayRulesTest {
protected:
    // A field with a timer panel whose coins stand right of the screen's
    // left edge, on a filler board of the level "st001".
    std::unique_ptr<RecordingField> StartWithTimer(int w, int h, int timeLimit = 120)
    {
        Install("Match3Panels.xml", R"(<root><panel name="Match3TimerPanel" x="800" y="100">
            <timer startX="40" startY="20" endX="40" endY="400"/></panel></root>)");
        RegisterMatch3FxTypes();
        InstallLevel("st001", Structure(Filler(w, h)),
                     "timeLimit=\"" + std::to_string(timeLimit) + "\" chipSetId=\"1\"");
        Xml::TiXmlElement element("RifGameFieldWidget");
        auto field = std::make_unique<RecordingField>("RifGameFieldWidget", element);
        SetMatch3PanelFactory(nullptr);
        field->levelId = "st001";
        field->StartLevel(false);
        // Done after the start, so the colours in play are the filler's own.
        Paint(*field, Filler(w, h));
        field->moneyCellsLeft = 1;  // the goals stay open
        // Sounds from the start are forgotten, so later counts cover only the test's steps.
        field->samples.clear();
        return field;
    }

    // Steps the field for t seconds in steps of dt.
    static void Run(RifGameFieldWidget& field, float t, float dt = 0.05f)
    {
        // The small slack absorbs rounding in the sum of steps: twenty steps of 0.05 may add up to
        // slightly less than 1, and without it a 1 s run could take a step too many.
        for (float done = 0.0f; done < t - 1e-4f; done += dt)
            field.Update(dt);
    }

    // Steps until the board has appeared (at most 10 s).
    static void RunUntilShown(RifGameFieldWidget& field)
    {
        for (int step = 0; step < 200 && !field.fieldShown; ++step)
            field.Update(0.05f);
        // Ends only this helper when it fails; the calling test goes on.
        ASSERT_TRUE(field.fieldShown);
    }

    std::shared_ptr<Achievement> GiveAchievement(int id)
    {
        Xml::TiXmlElement element("Achievement");
        element.SetAttribute("id", id);
        element.SetAttribute("iconId", "a");
        element.SetAttribute("intermediate", 100);
        // Replaces an achievement already held under the id, so progress starts afresh when a test
        // asks again in a loop.
        player->achievements[id] = std::make_shared<Achievement>(id, &element);
        return player->achievements[id];
    }

    // The goals met with the clock running: the next step wins.
    static void MeetGoals(RifGameFieldWidget& field)
    {
        // The clock is released too, because a held clock would keep the field from settling the
        // level.
        field.moneyCellsLeft = 0;
        field.treasuresLeft = 0;
        field.clockHeld = false;
    }
};

TEST_F(FieldStepTest, TheHeldClockStopsTimeAndTheTimeOutButNotReadyGo)
{
    auto field = StartWithTimer(5, 5);
    ASSERT_TRUE(field->timerPanel);
    ASSERT_TRUE(field->clockHeld);
    // The fixture's READY_GO_EFFECT_DELAY is 1 s.
    Run(*field, 0.9f);
    EXPECT_EQ(field->Played("level_start"), 0);
    Run(*field, 0.2f);
    EXPECT_EQ(field->Played("level_start"), 1);
    RunUntilShown(*field);
    Run(*field, 3.0f);
    EXPECT_FLOAT_EQ(field->timerPanel->GetTimeLeft(), 120.0f);

    // Even an empty clock times nothing out while it is held.
    field->timerPanel->SetTimeLeft(0.0f);
    Run(*field, 0.5f);
    EXPECT_EQ(field->Played("time_out"), 0);
    EXPECT_GT(field->playerTime, 0);

    // The clock is already at zero, so the time-out follows as soon as the hold ends.
    field->ReleaseHeldClock();
    Run(*field, 0.1f);
    EXPECT_EQ(field->Played("time_out"), 1);
    EXPECT_EQ(field->playerTime, 0);
    EXPECT_GT(field->loseDelay, 0.0f);
    EXPECT_EQ(gameInfo.getLocalInt("Levels lost", 0), 1);
    // The lost board is not saved, not even before the lose delay has run.
    field->AcceptMessage(Message("SaveCurrentLevel"));
    EXPECT_FALSE(player->savedLevel.IsSaved());
}

TEST_F(FieldStepTest, TheClockRunsOnceReleasedAndStopsWhileAnotherLayerIsOnTop)
{
    auto field = StartWithTimer(5, 5);
    RunUntilShown(*field);
    field->ReleaseHeldClock();
    Run(*field, 1.0f);
    // One second has run off the 120, with room for rounding in the bound; the second run must
    // leave exactly this value.
    const float left = field->timerPanel->GetTimeLeft();
    EXPECT_LT(left, 119.5f);
    field->onTop = false;
    Run(*field, 1.0f);
    EXPECT_FLOAT_EQ(field->timerPanel->GetTimeLeft(), left);
}

TEST_F(FieldStepTest, ASwapWithoutAMatchIsUndoneAndOneFiringABonusIsNot)
{
    auto field = StartWithTimer(5, 5);
    RunUntilShown(*field);
    const auto before = Colours(*field);
    // One cell is selected already, and TrySwap adds the second and starts the swap. Two seconds
    // leave time for the pieces to go there and back.
    field->selection = {IPoint(0, 0)};
    field->TrySwap(1, 0);
    ASSERT_EQ(field->selection.size(), 2u);
    Run(*field, 2.0f);
    EXPECT_EQ(Colours(*field), before);
    EXPECT_EQ(field->Played("item_wrong"), 1);
    EXPECT_TRUE(field->selection.empty());

    // The bonus chip starts at (0, 0) and fires from (1, 0), where the swap took it. The count of
    // item_wrong staying at 1 shows that this swap was not undone.
    field->cells[0][0].bonusKind = 1;
    field->selection = {IPoint(0, 0)};
    field->TrySwap(1, 0);
    Run(*field, 2.0f);
    EXPECT_EQ(field->Played("item_wrong"), 1);
    ASSERT_EQ(field->firedBonuses.size(), 1u);
    EXPECT_EQ(XY(field->firedBonuses[0]), XY(IPoint(1, 0)));
    EXPECT_EQ(field->cells[1][0].bonusKind, 1);  // stayed where the swap took it
}

TEST_F(FieldStepTest, AWinWithBothCoinsPaysEveryCoinBonusAndTellsTheScriptTwo)
{
    auto field = StartWithTimer(5, 5);
    RunUntilShown(*field);
    // Both coins need a position right of the screen's edge to count as won, so one step is run
    // before the goals are met.
    field->Update(0.05f);  // the coins take their places
    ASSERT_GT(field->timerPanel->GetGoldCoinPosition().x, 0.0f);
    ASSERT_GT(field->timerPanel->GetSilverCoinPosition().x, 0.0f);
    field->prices["simpleCoinBonus"] = 7;
    field->prices["goldCoinBonus"] = 100;
    field->prices["silverCoinBonus"] = 30;
    gameInfo.setGlobalInt("timeBonusForMatch3Level", 30);
    auto gold = GiveAchievement(52);
    field->levelIndex = 5;
    const int shown = gameInfo.GetViewLevelNumber("st001");
    MeetGoals(*field);
    field->Update(0.05f);

    // Whole-number division comes first: shown level 12 gives 12 / 5 = 2 and 2 * 30 = 60. The
    // minimum then caps the result at 500.
    const int timeBonus = std::min(shown / 5 * 30, 500);
    EXPECT_EQ(field->allTimeBonus, 7 + timeBonus + 100 + 30);
    EXPECT_EQ(gold->GetProgress(), 1);
    EXPECT_THAT(field->difficultyChanges, ::testing::ElementsAre(2));
    EXPECT_EQ(field->endPhase, 2);
    VariableSet& results = field->statisticsInfo.getVariables();
    EXPECT_EQ(results.getInt("all_time_bonus"), field->allTimeBonus);
    EXPECT_TRUE(results.getBool("goldCoinWin"));
    EXPECT_TRUE(results.getBool("silverCoinWin"));

    // Index 4 gets no time bonus; a later shown level is capped at 500.
    auto low = StartWithTimer(5, 5);
    RunUntilShown(*low);
    low->Update(0.05f);
    low->prices = field->prices;
    low->levelIndex = 4;
    MeetGoals(*low);
    low->Update(0.05f);
    EXPECT_EQ(low->allTimeBonus, 7 + 100 + 30);

    gameInfo.setLocalInt("Match3:Journey", 10);
    // From shown level 120 on the formula gives at least 120 / 5 * 30 = 720, which is above the
    // cap, so exactly 500 is expected.
    ASSERT_GE(gameInfo.GetViewLevelNumber("st001"), 120);
    auto capped = StartWithTimer(5, 5);
    RunUntilShown(*capped);
    capped->Update(0.05f);
    capped->prices = field->prices;
    capped->levelIndex = 5;
    MeetGoals(*capped);
    capped->Update(0.05f);
    EXPECT_EQ(capped->allTimeBonus, 7 + 500 + 100 + 30);
}

TEST_F(FieldStepTest, RelaxModeMovesHalfTheBonusIntoTheLevelBonus)
{
    auto field = StartWithTimer(5, 5);
    RunUntilShown(*field);
    field->prices["simpleCoinBonus"] = 7;
    field->prices["goldCoinBonus"] = 100;
    field->prices["silverCoinBonus"] = 30;
    // Index 4 keeps the time bonus out, so the sum is 7 + 100 + 30 = 137. Half of it, 68 after
    // rounding down, joins the level bonus and the time bonus is left at 0.
    field->levelIndex = 4;
    field->relaxMode = true;
    MeetGoals(*field);
    field->Update(0.05f);
    EXPECT_EQ(field->allTimeBonus, 0);
    EXPECT_EQ(field->levelBonus, gameInfo.GetLevelBonus(0) + 137 / 2);
    EXPECT_EQ(field->statisticsInfo.getVariables().getInt("all_time_bonus"), 0);
}

TEST_F(FieldStepTest, AQuickWinNeedsLessThanTenSecondsLeft)
{
    for (const auto& [left, gains] : {std::pair<float, int>{9.5f, 1}, {10.0f, 0}}) {
        auto quick = GiveAchievement(17);
        auto field = StartWithTimer(5, 5);
        RunUntilShown(*field);
        field->timerPanel->SetTimeLeft(left);
        MeetGoals(*field);
        // A step of zero length settles the win without taking time off the clock; a real step
        // would pull 10.0 below the limit.
        field->Update(0.0f);
        EXPECT_EQ(quick->GetProgress(), gains) << left << " s left";
    }
}

TEST_F(FieldStepTest, TheEndSequenceBuildsStatisticsAfterASecondAndHidesTheBoardAfterAbout077)
{
    auto field = StartWithTimer(5, 5);
    RunUntilShown(*field);
    MeetGoals(*field);
    field->Update(0.05f);
    ASSERT_EQ(field->endPhase, 2);
    // Steps of 0.01 s place each event between two checks: the statistics between 0.99 and 1.01 s,
    // then the hiding between 0.75 and 0.78 s after that.
    Run(*field, 0.99f, 0.01f);
    EXPECT_FALSE(field->statistics);
    Run(*field, 0.02f, 0.01f);
    ASSERT_TRUE(field->statistics);
    EXPECT_EQ(field->endPhase, 3);
    EXPECT_EQ(field->Played("level_complete"), 1);
    Run(*field, 0.75f, 0.01f);
    EXPECT_EQ(field->Played("field_hide"), 0);
    Run(*field, 0.03f, 0.01f);
    EXPECT_EQ(field->Played("field_hide"), 1);
    EXPECT_EQ(field->endPhase, 4);
    EXPECT_EQ(field->playerTime, 0);

    // "CloseStat" closes the panel; the field drops it once it has gone.
    field->statistics->AcceptMessage(Message("CloseStat"));
    Run(*field, 1.0f);
    EXPECT_FALSE(field->statistics);
}

TEST_F(FieldStepTest, EveryThirdLostLevelOpensTheRelaxPopupInstead)
{
    auto field = StartWithTimer(5, 5);
    std::vector<int> counts;
    for (int loss = 0; loss < 4; ++loss) {
        // Shorter than the step of 0.05 s, so the delay runs out within one Update and a loss is
        // settled per pass.
        field->loseDelay = 0.01f;
        field->Update(0.05f);
        counts.push_back(gameInfo.getLocalInt("lose_count_m3", -1));
    }
    // The counter returns to 0 on the third loss and starts again at 1, while the difficulty goes
    // down by one on all four.
    EXPECT_THAT(counts, ::testing::ElementsAre(1, 2, 0, 1));
    EXPECT_THAT(field->difficultyChanges, ::testing::ElementsAre(-1, -1, -1, -1));
    EXPECT_FALSE(field->saveAllowed);
}

TEST_F(FieldStepTest, TheSoundBatchPlaysEachNameOnceLouderForEveryRepeat)
{
    auto field = StartMap(Filler(4, 4));
    for (int i = 0; i < 3; ++i)
        field->AddToSoundBatch("clear_gold", 1.0f, 0.25f, 0.0f);
    for (int i = 0; i < 14; ++i)
        field->AddToSoundBatch("ice_destroy", 0.5f, 0.5f, 0.0f);
    field->PlaySoundBatch();
    ASSERT_EQ(field->batched.size(), 2u);
    EXPECT_EQ(field->batched[0].name, "clear_gold");
    // Three plays are one sound and two repeats, so the volume is 1.5 + 2.6 = 4.1 and the factor 1
    // + 2 * 0.25 = 1.5.
    EXPECT_FLOAT_EQ(field->batched[0].volume, 1.5f + 1.3f * 2.0f);
    EXPECT_FLOAT_EQ(field->batched[0].factor, 1.5f);
    // Fourteen plays have 13 repeats, of which ten count: 1.5 + 13 = 14.5.
    EXPECT_FLOAT_EQ(field->batched[1].volume, 1.5f + 1.3f * 10.0f);  // at most ten repeats count
    EXPECT_TRUE(field->soundBatch.empty());
}

TEST_F(FieldStepTest, ALightningBonusOnABoardWithoutACandidateIsSkipped)
{
    auto field = StartMap({"0", "1"});
    // Both chips of the board are locked, which leaves the lightning no cell to choose.
    for (int y = 0; y < 2; ++y)
        field->cells[0][y].locks = 1;
    field->lightningEarned = true;
    // A move of 0.01 s ends inside the step of 0.05 s, so the board comes to rest during the
    // Update that must drop the earned lightning.
    field->pieces[0][0]->MoveTo(BoardMove::Stay(FPoint(0.0f, 60.0f), 1.0f, 1.0f, 0.01f));
    field->Update(0.05f);
    EXPECT_FALSE(field->lightningEarned);
    EXPECT_EQ(field->lightningCount, 0);
}

TEST_F(FieldStepTest, TheSampleFirstLevelIsWonByPlayingTheHintMoveWithTheMouse)
{
    for (const char* name : {"Match3Description.xml", "ChipSets.xml", "Match3Levels/st001.xml"})
        Install(name, TestSupport::ReadWholeFile(SampleData() + "/" + name));
    // The base fixture has already read its own chip sets, so the sample file is loaded over them.
    gameInfo.LoadChipSets();
    Xml::TiXmlElement element("RifGameFieldWidget");
    auto field = std::make_unique<RecordingField>("RifGameFieldWidget", element);
    field->levelId = "st001";
    field->StartLevel(false);
    ASSERT_GT(field->moneyCellsLeft, 0);
    int moves = 0;
    // Bounded at 36000 steps, or 600 s of play, so a level that cannot be won ends in a failed
    // check.
    for (int step = 0; step < 60 * 600 && field->endPhase == 0; ++step) {
        field->Update(1.0f / 60.0f);
        // A move is made only on a resting board with a complete hint of two cells and nothing
        // selected. The short idle time keeps the presses apart from the previous move.
        const bool ready = field->fieldShown && field->boardIdle && field->hintMoveFound &&
                           field->hintMove.size() == 2 && field->selection.empty() && field->idleTime > 0.2f;
        if (!ready)
            continue;
        const IPoint a = field->hintMove[0], b = field->hintMove[1];
        // The first press selects a cell and the second, on its neighbour, starts the swap.
        field->MouseDown(Centre(*field, a.x, a.y));
        field->MouseDown(Centre(*field, b.x, b.y));
        ++moves;
    }
    EXPECT_GT(moves, 0);
    EXPECT_NE(field->endPhase, 0) << moves << " moves; money cells left " << field->moneyCellsLeft;
    EXPECT_EQ(field->moneyCellsLeft, 0);
    EXPECT_EQ(field->Played("time_out"), 0);
}

TEST_F(FieldStepTest, TheStatisticsPanelTakesTheMouseOnceTheBoardHasGone)
{
    auto field = StartWithTimer(5, 5);
    RunUntilShown(*field);
    MeetGoals(*field);
    // Four seconds cover the wait for the statistics and the hiding of the board, which brings
    // endPhase to 5.
    Run(*field, 4.0f);
    ASSERT_EQ(field->endPhase, 5);
    ASSERT_TRUE(field->statistics);
    // A press skips the panel's show; the board no longer takes it.
    const auto before = Colours(*field);
    EXPECT_FALSE(field->MouseDown(Centre(*field, 1, 1)));
    EXPECT_TRUE(field->selection.empty());
    EXPECT_EQ(Colours(*field), before);
    // A point off the screen lies over no button, so the state must be 0.
    EXPECT_EQ(field->statistics->GetButtonsState(IPoint(-100, -100)), 0);
}

TEST_F(FieldStepTest, ALevelWhoseCellsStartEmptyFillsFromItsBornPoints)
{
    // Only the top row has born points, so the lower rows can fill solely by chips falling
    // through. The 300 steps give them 5 s, after which no empty cell, written '-', may remain.
    auto field = StartRows(Structure({"*****", "-----", "-----", "-----"}));
    for (int step = 0; step < 300; ++step)
        field->Update(1.0f / 60.0f);
    for (const std::string& line : Colours(*field))
        EXPECT_EQ(line.find('-'), std::string::npos) << line;
    EXPECT_TRUE(field->boardIdle);
}
