/*
 * Drives a level to its end and checks what that leaves behind: counters in gameInfo, achievement
 * progress, the statistics record and the coins paid. A test calls Start with the kind, the time
 * limit in seconds and the found and total item counts, then steers the screen with messages and
 * Update. After an EndLevel message the tests let time pass before they read results;
 * ForceLevelEnd and the skip key act at once. Payment follows the "Close" message of the
 * statistics, through a script function that stores what it was given in "paid".
 */
#include "ScreenFixture.h"

#include "hiddenobject/ISpyDefinitions.h"
#include "state/Achievement.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "statistics/ISpyStatistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The screen's real level end over a player who holds the mode's
// achievements; "ISpyGoToTank" records what it pays.
class LevelEndTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        screen->realLevelEnd = true;
        // The document lives for one turn of the loop, so an Achievement has only its constructor
        // in which to read the element.
        for (int id : {29, 33, 34, 38}) {
            Xml::TiXmlDocument document;
            document.Parse(("<Achievement id='" + std::to_string(id) +
                            "' iconId='a' intermediate='10' advanced='25' expert='50'/>")
                               .c_str());
            player->achievements[id] = std::make_shared<Achievement>(id, document.RootElement());
        }
        // An empty string from Run means that the script raised no error. A fatal failure here
        // also keeps the test body from running, so no test starts without the function that
        // records the payment.
        ASSERT_EQ(Run("paid = nil\n"
                      "function ISpyGoToTank(message)\n"
                      "  paid = message:getPublisher() .. ' ' .. message:getIntegerParam()\n"
                      "end"),
                  "");
    }

    // The lookup is dereferenced unchecked, so pass an id that the player holds, such as the four
    // from SetUp.
    int Progress(int achievement) { return player->achievements[achievement]->GetProgress(); }
    int Local(const std::string& key) { return gameInfo.getLocalInt(key, 0); }
    int Record(const std::string& name) { return screen->statisticsRecord.getVariables().getInt(name); }
};

TEST_F(LevelEndTest, TheTimeBonusRoundsUpToWholeQuantaAndAQuantumOfZeroPaysNone)
{
    Start(ISpyLevelKind::Normal, 60, 0, 10);
    struct Case {
        float fraction;
        int bonus;
    };
    // With a maximum of 500 and a quantum of 50, a third of the time is worth 166.7 and rounds up
    // to 200. 0.301 gives 150.5 and also ends at 200, while 0.3 gives 150, exactly three quanta,
    // and stays there.
    for (const Case& c : {Case{1.0f, 500}, Case{1.0f / 3.0f, 200}, Case{0.301f, 200}, Case{0.3f, 150}, Case{0.0f, 0}})
        EXPECT_EQ(screen->TimeBonus(c.fraction), c.bonus) << c.fraction;
    // Replaces the script function that supplies the parameters, then has gameInfo update from it.
    // Half the time would be worth 250 before rounding, so the 0 expected below comes from the
    // quantum alone.
    ASSERT_EQ(Run("function GetISpyParameters(level) return { gameMode = 0, Level_Time_Limit = 60, "
                  "Money_Max_Time_Bonus = 500, Money_Quantum_Time_Bonus = 0, Money_Hint = 100 } end"),
              "");
    gameInfo.UpdateISpyParameters();
    EXPECT_EQ(screen->TimeBonus(0.5f), 0);
}

TEST_F(LevelEndTest, AWonLevelAdvancesTheCountersWritesTheRecordAndOpensTheStatistics)
{
    Start(ISpyLevelKind::Silhouette, 100, 10, 10);
    // The starting counts tell the rules apart: a silhouette level zeroes its own counter and the
    // normal one, raises the dark one from 1 to 2 and takes LevelAfterEndGame from 3 down to 2.
    gameInfo.setLocalInt("LevelsAfterNormal", 4);
    gameInfo.setLocalInt("LevelsAfterSilhouette", 6);
    gameInfo.setLocalInt("LevelsAfterDark", 1);
    gameInfo.setLocalInt("LevelAfterEndGame", 3);
    gameInfo.setLocalString("LevelName", "Wreck");
    const int absolute = Local("AbsoluteLevelNumber");
    screen->AcceptMessage(Message("ISpyField", "AddMoney", 40));
    screen->AcceptMessage(Message("ResumeTimer"));  // the level's start popup has gone
    screen->Update(95.5f);  // 4.5 s left: achievement 38
    screen->AcceptMessage(Message("EndLevel"));
    screen->Update(1.0f);
    ASSERT_EQ(screen->finishedLevels, 1);
    EXPECT_EQ(ISpyPlayState, ISpyPlayStates::Finished);
    EXPECT_EQ(screen->timer->GetState(), ISpyTimer::Paused);
    EXPECT_EQ(Local("AbsoluteLevelNumber"), absolute + 1);
    EXPECT_EQ(Local("LevelsAfterNormal"), 0);
    EXPECT_EQ(Local("LevelsAfterSilhouette"), 0);
    EXPECT_EQ(Local("LevelsAfterDark"), 2);
    EXPECT_EQ(Local("LevelAfterEndGame"), 2);
    EXPECT_EQ(gameInfo.GetStat("SilhouetteLevels"), 1);
    EXPECT_EQ(gameInfo.getLocalString("LevelName", "?"), "");
    EXPECT_EQ(gameInfo.GetActivePlayerInfo()->iSpyInfo->GetLevelCounter("Wreck"), 1);
    // The clock still runs during the Update after EndLevel: 4.5 - 1.0 leaves 3.5 s, stored as
    // whole seconds.
    EXPECT_EQ(Local("passTime"), 3);
    EXPECT_EQ(Progress(29), 1);
    EXPECT_EQ(Progress(34), 1);
    EXPECT_EQ(Progress(38), 1);
    // 3.5 s of 100 left: 17.5 / 50 rounds up to one quantum.
    EXPECT_EQ(Record("timeBonus"), 50);
    EXPECT_EQ(Record("noHintBonus"), 100);
    EXPECT_EQ(Record("totalItemsMoney"), 40);
    // 50 for the time, 100 for using no hint and 40 collected make 190.
    EXPECT_EQ(Record("gameTotal"), 190);
    EXPECT_EQ(screen->Played("ispy_level_complete"), 1);
    ASSERT_NE(screen->statistics, nullptr);
    EXPECT_EQ(screen->statistics->GetTotalMoney(), 190);
    EXPECT_EQ(screen->bottomPanel->state, ISpyWidget::PanelManager::Disappearing);
}

TEST_F(LevelEndTest, GoldRushKeepsItsLevelNameAndDiverAndGoldRushEarnNoLastSecondsAchievement)
{
    // Both kinds run on the same player and gameInfo, so progress and counters carry over from the
    // first turn to the second, and the checks after the loop depend on this order.
    for (int kind : {ISpyLevelKind::GoldRush, ISpyLevelKind::Diver}) {
        Start(kind, 100, 10, 10);
        gameInfo.setLocalString("LevelName", "Reef");
        gameInfo.setLocalInt("LevelAfterEndGame", 0);
        screen->AcceptMessage(Message("ResumeTimer"));
        screen->Update(99.5f);
        screen->AcceptMessage(Message("EndLevel"));
        screen->Update(1.0f);
        EXPECT_EQ(Progress(38), 0) << kind;
        EXPECT_EQ(Local("LevelAfterEndGame"), 0);
    }
    EXPECT_EQ(Progress(33), 1);  // the gold rush with everything found
    EXPECT_EQ(Local("LevelsAfterGoldRush"), 1);  // zeroed by the gold rush, then the diver level
    EXPECT_EQ(gameInfo.getLocalString("LevelName", "?"), "");  // the diver level cleared it
}

TEST_F(LevelEndTest, ALostLevelEndsWithoutCountingAndAForcedReloadSkipsTheStatistics)
{
    Start(ISpyLevelKind::Normal, 100, 5, 10);
    const int absolute = Local("AbsoluteLevelNumber");
    screen->AcceptMessage(Message("EndLevel"));
    screen->Update(1.0f);
    EXPECT_EQ(screen->statistics, nullptr);
    EXPECT_EQ(Local("AbsoluteLevelNumber"), absolute);
    EXPECT_EQ(Progress(29), 0);
    // Without this flag the same call opens the statistics, as the next test shows. With it the
    // level still counts, though only five of ten items are found, and the flag is used up.
    screen->reloadAfterEnd = true;
    screen->ForceLevelEnd();
    EXPECT_EQ(Local("AbsoluteLevelNumber"), absolute + 1);
    EXPECT_FALSE(screen->reloadAfterEnd);
    EXPECT_EQ(screen->statistics, nullptr);
    EXPECT_EQ(screen->Played("ispy_level_complete"), 0);
}

TEST_F(LevelEndTest, ForcedEndsAndTimedOutDiverLevelsPayTheTotalTheStatisticsShow)
{
    Start(ISpyLevelKind::Normal, 100, 2, 10);
    screen->AcceptMessage(Message("ISpyField", "AddMoney", 30));
    screen->ForceLevelEnd();
    ASSERT_NE(screen->statistics, nullptr);
    // The first press skips the show, the next one closes the screen.
    EXPECT_FALSE(screen->MouseDown(IPoint(10, 10)));
    screen->Update(0.01f);
    EXPECT_TRUE(screen->MouseDown(IPoint(10, 10)));
    EXPECT_FALSE(screen->MouseDown(IPoint(10, 10)));
    // ISpyGoToTank then gets a message with the publisher "AddTankCoins" and the total as its
    // integer, so a total of 190 would read "AddTankCoins 190".
    screen->AcceptMessage(Message("Statistics", "Close"));
    EXPECT_EQ(String("paid"), "AddTankCoins " + std::to_string(screen->statistics->GetTotalMoney()));

    // A diver level timed out at half found is won and pays.
    Start(ISpyLevelKind::Diver, 10, 15, 30);
    screen->AcceptMessage(Message("ResumeTimer"));
    ASSERT_TRUE(RunToTimeOut(0.5f));
    screen->Update(3.0f);
    ASSERT_NE(screen->statistics, nullptr);
    EXPECT_EQ(Record("timeBonus"), 0);
    screen->AcceptMessage(Message("Statistics", "Close"));
    EXPECT_EQ(String("paid"), "AddTankCoins " + std::to_string(Record("gameTotal")));
    EXPECT_GT(Record("gameTotal"), 0);
}

// The developer's "*" in a level in play: counted won, no statistics, and
// the next level starts with its full time; otherwise it does nothing.
TEST_F(LevelEndTest, TheSkipKeyEndsALevelInPlayAsWonAndStartsTheNextOnlyInDeveloperMode)
{
    // 42 is the character code of "*".
    const auto pressSkip = [this] { screen->AcceptMessage(Message("KeyPress", "42")); };
    Start(ISpyLevelKind::Normal, 100, 2, 10);
    const int absolute = Local("AbsoluteLevelNumber");
    ISpyPlayState = ISpyPlayStates::Playing;
    pressSkip();
    EXPECT_EQ(screen->finishedLevels, 0) << "without developer mode";

    gameInfo.setGlobalBool("devMode", true);
    screen->AcceptMessage(Message("ResumeTimer"));
    // Using up 30 of the 100 seconds gives the check for a full timer its meaning: without a new
    // start it would read about 0.7.
    screen->Update(30.0f);
    pressSkip();
    EXPECT_EQ(screen->finishedLevels, 1);
    EXPECT_EQ(Local("AbsoluteLevelNumber"), absolute + 1);
    EXPECT_EQ(Progress(29), 1);
    EXPECT_FALSE(screen->reloadAfterEnd);
    EXPECT_EQ(screen->statistics, nullptr);
    EXPECT_EQ(screen->Played("ispy_level_complete"), 0);
    EXPECT_FLOAT_EQ(screen->timer->GetFractionLeft(), 1.0f) << "the next level has started";

    struct Case {
        const char* what;
        int playState;
        int kind;
    };
    // Play state and kind are written straight into the running screen, one blocked combination
    // per case. The count staying at 1 shows that none of the presses ended a level.
    for (const Case& c : {Case{"loading", ISpyPlayStates::Loading, ISpyLevelKind::Normal},
                          Case{"finished", ISpyPlayStates::Finished, ISpyLevelKind::Normal},
                          Case{"designer walk-through", ISpyPlayStates::Playing, ISpyLevelKind::Designer}}) {
        ISpyPlayState = c.playState;
        screen->levelKind = c.kind;
        pressSkip();
        EXPECT_EQ(screen->finishedLevels, 1) << c.what;
    }

    // Once a lost time-out has been acted on, the lose popup's path runs alone.
    Start(ISpyLevelKind::Normal, 1, 2, 10);
    screen->AcceptMessage(Message("ResumeTimer"));
    ASSERT_TRUE(RunToTimeOut());
    // Put back to Playing by hand, so that the play state can't be what turns the key press away.
    ISpyPlayState = ISpyPlayStates::Playing;
    pressSkip();
    EXPECT_EQ(screen->finishedLevels, 1);
    EXPECT_FALSE(screen->reloadAfterEnd);
}

}  // namespace
