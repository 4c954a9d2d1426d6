/*
 * Plays levels on the hidden-object screen without input from a player: a level is started with a
 * kind, a time limit and counts of found and wanted items, then messages and timed updates drive
 * it. The tests follow a level through its start popup, the time-out, the delay before its end and
 * the payment on leaving for the tank. Results are read from the screen's own fields, the queued
 * messages, the log and the script's variables. Since messages are queued and ends are delayed,
 * the order of updates and reads matters throughout.
 */
#include "ScreenFixture.h"

#include "fixtures/QueuedMessages.h"
#include "fixtures/RecordingDevice.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyItem.h"
#include "sprites/Sprite2D.h"
#include "widgets/MessageVariables.h"

#include <gmock/gmock.h>

#include <string>

namespace {

using ::testing::HasSubstr;

TEST_F(ScreenTest, TheLevelKindDecidesWhetherTheTimerRuns)
{
    for (int kind : {0, 1, 2, 3, 4, 5, 6}) {
        Start(kind, 60, 0, 10);
        screen->Update(1.0f);
        // Every kind but the normal one and the walk-through waits behind its start popup.
        const bool paused = kind != 0 && kind != 6;
        EXPECT_EQ(screen->timer->GetState() == ISpyTimer::Paused, paused) << "kind " << kind;
        if (paused) {
            EXPECT_EQ(screen->field->levelFinished, 1) << "kind " << kind;
        }
        // Kind 6 is not paused and still keeps its 60 s, so the paused state alone does not tell
        // whether time is counted; of these kinds only 0 loses the second.
        const float expected = kind == 6 || paused ? 60.0f : 59.0f;
        EXPECT_FLOAT_EQ(screen->timer->GetTimeLeft(), expected) << "kind " << kind;
    }
    // The start popup's "ResumeTimer" lets a waiting level run.
    Start(4, 60, 0, 10);
    screen->AcceptMessage(Message("ResumeTimer"));
    screen->Update(1.0f);
    EXPECT_FLOAT_EQ(screen->timer->GetTimeLeft(), 59.0f);
    // The waiting level holds the field's levelFinished at 1, and resuming must clear it together
    // with the pause.
    EXPECT_EQ(screen->field->levelFinished, 0);
    screen->AcceptMessage(Message("PauseTimer"));
    screen->Update(1.0f);
    EXPECT_FLOAT_EQ(screen->timer->GetTimeLeft(), 59.0f);
}

TEST_F(ScreenTest, ATimeOutWithSeventyPercentFoundWinsTwoPointThreeSecondsLater)
{
    // 7 of 10 is exactly 70 %, so the limit itself already wins.
    Start(0, 5, 7, 10);
    ASSERT_TRUE(RunToTimeOut());
    EXPECT_EQ(screen->finishedLevels, 0);
    float waited = 0.1f;  // the frame of the time-out counts
    // The bound of 5 s ends the loop if the level never finishes.
    while (screen->finishedLevels == 0 && waited < 5.0f) {
        screen->Update(0.1f);
        waited += 0.1f;
    }
    EXPECT_EQ(screen->finishedLevels, 1);
    // The wait is counted in steps of 0.1 s, so the tolerance is one frame and a little rounding.
    EXPECT_NEAR(waited, 2.3f, 0.11f);
    EXPECT_EQ(screen->Played("ispy_time_out"), 0);
    EXPECT_TRUE(TakeQueuedMessages().empty());
}

TEST_F(ScreenTest, ALostTimeOutSaysTimeIsUpAndOpensTheLosePopupTwoSecondsLater)
{
    // The effects must be loaded first, or the time-out has no "TimeIsUp" to start.
    ASSERT_TRUE(Core::EffectLibrary::LoadEffects(SampleData() + "/effects/Match3Play.xml", "Common"));
    // The effects are shared by all fields, so the count is compared with its value before the
    // level and not with 0.
    const std::size_t running = ISpyField::findEffects.Count();
    // 16 of 23 is 69.6 %, which would round to 70: the share must be compared unrounded for this
    // level to be lost.
    Start(0, 5, 16, 23);
    ASSERT_TRUE(RunToTimeOut());
    EXPECT_EQ(screen->Played("ispy_time_out"), 1);
    EXPECT_EQ(ISpyField::findEffects.Count(), running + 1);  // the field's "TimeIsUp"
    // The running effect is ended before the library it was loaded from is cleared, and does not
    // stay behind in the shared list.
    ISpyField::findEffects.KillAll();
    Core::EffectLibrary::Clear();
    // With the frame of the time-out, 18 frames make 1.9 s, just short of the two seconds; the
    // four after them reach 2.3 s.
    for (int frame = 0; frame < 18; ++frame)
        screen->Update(0.1f);
    EXPECT_TRUE(TakeQueuedMessages().empty());
    for (int frame = 0; frame < 4; ++frame)
        screen->Update(0.1f);
    std::vector<Message> queued = TakeQueuedMessages();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_TRUE(queued[0].is("ISpyLoseLayer", "Init"));
    std::string name, layer, widget;
    TryGetString(queued[0].getVariables(), "name", name);
    TryGetString(queued[0].getVariables(), "callingLayerName", layer);
    TryGetString(queued[0].getVariables(), "callingWidgetName", widget);
    EXPECT_EQ(name + " " + layer + " " + widget, "LoseLifePopup ISpyLayer ISpyWidget");
    EXPECT_EQ(screen->bottomPanel->state, ISpyWidget::PanelManager::Disappearing);
    EXPECT_EQ(screen->finishedLevels, 0);
    // The level cannot end any more.
    screen->AcceptMessage(Message("EndLevel"));
    for (int frame = 0; frame < 30; ++frame)
        screen->Update(0.1f);
    EXPECT_EQ(screen->finishedLevels, 0);
    EXPECT_TRUE(TakeQueuedMessages().empty());
}

TEST_F(ScreenTest, ADiverLevelThatRunsOutOfTimeIsWon)
{
    // None of 30 items is found, which would lose a level of kind 0; kind 3 wins by lasting out
    // its time. It begins paused, so it has to be resumed before the time can run.
    Start(3, 5, 0, 30);
    screen->AcceptMessage(Message("ResumeTimer"));
    ASSERT_TRUE(RunToTimeOut());
    for (int frame = 0; frame < 30; ++frame)
        screen->Update(0.1f);
    EXPECT_EQ(screen->finishedLevels, 1);
    EXPECT_EQ(screen->Played("ispy_time_out"), 0);
}

TEST_F(ScreenTest, TheLastFindEndsTheLevelASecondLaterUnlessTheTimeRunsOutMeanwhile)
{
    Start(0, 60, 10, 10);
    screen->AcceptMessage(Message("EndLevel"));
    for (int frame = 0; frame < 9; ++frame)
        screen->Update(0.1f);
    EXPECT_EQ(screen->finishedLevels, 0);
    // 0.9 s have passed, and 0.15 s more lands clearly beyond the second, so the result does not
    // hang on how ten steps of 0.1 add up.
    screen->Update(0.15f);
    EXPECT_EQ(screen->finishedLevels, 1);

    // A time-out within that second restarts the delay at 2.3 s, and the
    // level ends once.
    Start(0, 2, 10, 10);
    screen->Update(1.9f);
    screen->AcceptMessage(Message("EndLevel"));
    ASSERT_TRUE(RunToTimeOut());
    // The frame of the time-out has already taken its 0.1 s from the new 2.3 s.
    EXPECT_NEAR(screen->endDelay, 2.2f, 1e-5f);
    for (int frame = 0; frame < 40; ++frame)
        screen->Update(0.1f);
    // The counter runs on from the first level of this test, so 2 means one end more; ending by
    // both the find and the time-out would give 3.
    EXPECT_EQ(screen->finishedLevels, 2);
}

TEST_F(ScreenTest, NothingTimesOutBeforeTheFirstReload)
{
    // Ten seconds pass with no level started, when the timer still has no limit.
    for (int frame = 0; frame < 100; ++frame)
        screen->Update(0.1f);
    EXPECT_FALSE(screen->timeOutHandled);
    EXPECT_EQ(screen->finishedLevels, 0);
    EXPECT_TRUE(TakeQueuedMessages().empty());
}

TEST_F(ScreenTest, AfterAScriptErrorTheNextLevelGetsThePreviousParameters)
{
    Start(5, 90, 0, 10);
    // Defining the function succeeds; the error is raised only when the reload calls it. The level
    // therefore keeps kind 5 and 90 s from the call before.
    ASSERT_EQ(Run("function GetISpyParameters(level) error('no level table') end"), "");
    screen->AcceptMessage(Message("Reload"));
    EXPECT_EQ(screen->levelKind, 5);
    EXPECT_EQ(screen->timeLimit, 90);
    EXPECT_THAT(Logged(), HasSubstr("LUA: Error in call GetISpyParameters"));
}

TEST_F(ScreenTest, AParameterMissingOrWrittenAsAFractionReadsSafely)
{
    ASSERT_EQ(Run("function GetISpyParameters(level) return { Level_Time_Limit = 45.75 } end"), "");
    // Each level tells each missing name once, however often it is read.
    for (int level = 1; level <= 2; ++level) {
        screen->AcceptMessage(Message("Reload"));
        screen->Update(0.1f);
        EXPECT_EQ(screen->levelKind, 0);
        // The fraction is cut off, not rounded: 45.75 gives 45. The kind, which the table lacks,
        // reads as 0.
        EXPECT_EQ(screen->timeLimit, 45);
        const std::string log = Logged();
        int told = 0;
        for (auto at = log.find("\"gameMode\""); at != std::string::npos; at = log.find("\"gameMode\"", at + 1))
            ++told;
        // The log is read from its beginning both times, so one line a level gives 1 after the
        // first and 2 after the second.
        EXPECT_EQ(told, level);
    }
}

// What the script "ISpyGoToTank" was given.
class LeavingTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The function stores the publisher, the amount and the shells as one string. Shells start
        // at -1 so that a message without "AddShells" can be told from one that brings 0.
        ASSERT_EQ(Run("paid = nil\n"
                      "function ISpyGoToTank(message)\n"
                      "  local shells = -1\n"
                      "  if message:getVariables():findName('AddShells') then\n"
                      "    shells = message:getVariables():getInt('AddShells') end\n"
                      "  paid = message:getPublisher() .. ' ' .. message:getIntegerParam() .. ' ' .. shells\n"
                      "end"),
                  "");
    }

    void Leave(const std::string& type)
    {
        Message leave("FromGameToTank");
        leave.getVariables().setString("ExitToTankType", type);
        screen->AcceptMessage(leave);
    }
};

TEST_F(LeavingTest, LeavingThroughTheMenuWithNothingFoundPaysNothing)
{
    Start(0, 60, 0, 0);
    Leave("menu");
    // The leading space is an empty publisher: without "AddTankCoins" there is an amount of 0, and
    // no shells are named.
    EXPECT_EQ(String("paid"), " 0 -1");
    EXPECT_TRUE(gameInfo.getLocalBool("FastFinishLevel", false));
    EXPECT_EQ(screen->bottomPanel->state, ISpyWidget::PanelManager::Disappearing);
}

TEST_F(LeavingTest, LeavingThroughTheMenuAtSeventyPercentPaysTheBonusesOfThatMoment)
{
    Start(0, 100, 7, 10);
    screen->AcceptMessage(Message("ISpyField", "AddMoney", 40));
    screen->Update(50.0f);  // half the time left: 250 of the time bonus
    Leave("menu");
    // Level bonus 0 (no table), time bonus 250, no hint used 100, money 40.
    EXPECT_EQ(String("paid"), "AddTankCoins 390 -1");
    // What is still to find is stored on leaving: 10 - 7 = 3.
    EXPECT_EQ(gameInfo.getLocalInt("remainingItems", -1), 3);
}

TEST_F(LeavingTest, TheStatisticsExitPaysTheRecordedTotalAndShells)
{
    Start(0, 100, 10, 10);
    screen->levelWon = true;  // as the level end sets it
    // The record is filled by hand in place of a level's end, with numbers that no bonus sum here
    // would give, so the payment must come from the record.
    screen->statisticsRecord.getVariables().setInt("gameTotal", 725);
    screen->statisticsRecord.getVariables().setInt("shellsFound", 2);
    screen->AcceptMessage(Message("Statistics", "Close"));
    EXPECT_EQ(String("paid"), "AddTankCoins 725 2");
    Start(0, 100, 6, 10);
    // Leaving a lost level pays nothing, and nothing of the 725 coins and 2 shells paid before
    // carries over.
    Leave("lose");
    EXPECT_EQ(String("paid"), " 0 -1");
}

TEST_F(ScreenTest, APanelOfAnotherNameEndsThePanels)
{
    // The panels are read at the reload, so the file has to be installed before it. The second
    // money panel stands behind the unknown name and must not be made, which leaves two.
    Install("ISpyPanels.xml", "<root><ISpyWidget><panel name='ISpyMenuPanel'/><panel name='ISpyMoneyPanel'/>"
                              "<panel name='Strange'/><panel name='ISpyMoneyPanel'/></ISpyWidget></root>");
    screen->AcceptMessage(Message("Reload"));
    ASSERT_EQ(screen->panels.size(), 2u);
    EXPECT_EQ(screen->panels[0]->GetName(), "ISpyMenuPanel");
    EXPECT_EQ(screen->panels[1], screen->moneyPanel);
    EXPECT_THAT(Logged(), HasSubstr("\"Strange\" ends the panels"));
}

TEST_F(ScreenTest, TheFieldsMoneyAndShellsReachTheMoneyPanel)
{
    Start(0, 60, 0, 10);
    ASSERT_NE(Money(), nullptr);
    EXPECT_EQ(Money()->stage, 1);
    screen->AcceptMessage(Message("ISpyField", "AddMoney", 30));
    // A negative amount is taken off: 30 - 5 = 25.
    screen->AcceptMessage(Message("ISpyField", "AddMoney", -5));
    screen->AcceptMessage(Message("ISpyField", "AddShell"));
    EXPECT_EQ(Money()->money, 25);
    EXPECT_EQ(Money()->shells, 1);
    screen->AcceptMessage(Message("RestartScene"));
    EXPECT_EQ(Money()->money, 0);
}

// The shell flies to the point the screen gave in about 1.33 s (1 / 0.75)
// and is counted on the panel once.
TEST_F(ScreenTest, AFoundShellFliesToItsPointAndIsCountedOnce)
{
    Start(0, 60, 0, 10);
    auto shell = std::make_shared<ISpyItem>(std::make_shared<Sprite2D>("", FPoint(300.0f, 200.0f)));
    shell->width = shell->height = 40.0f;
    shell->group = "shells";
    shell->hasGroup = true;
    // The shell is put into the field by hand and set to Collecting directly, which stands in for
    // the click that would find it.
    screen->field->items.push_back(shell);
    shell->state = ISpyItem::Collecting;
    float flight = 0.0f;
    // At most 1000 steps of 0.01 s, so a shell that never arrives fails the check below after 10 s
    // of game time and does not hang the test.
    for (int frame = 0; frame < 1000 && shell->state != ISpyItem::Gone; ++frame) {
        shell->Update(0.01f);
        // Only the flight itself is timed; the steps spent in Collecting before it do not count.
        if (shell->state == ISpyItem::Leaving)
            flight += 0.01f;
    }
    ASSERT_EQ(shell->state, ISpyItem::Gone);
    EXPECT_NEAR(flight, 1.33f, 0.1f);
    // The money panel's first slot (its default place) answered the flight.
    EXPECT_NEAR(shell->display->position.x, 225.0f, 1.0f);
    EXPECT_NEAR(shell->display->position.y, 746.0f, 1.0f);
    EXPECT_EQ(Money()->shells, 1);
    // A shell that is gone may still be updated and must not report itself a second time.
    shell->Update(0.5f);
    EXPECT_EQ(Money()->shells, 1);
}

TEST_F(ScreenTest, AReloadGivesAFreshlyActivatedPlayerAUniqueName)
{
    player->activated = true;
    gameInfo.setGlobalInt("nextUniqueId", 7);
    Start(0, 60, 0, 10);
    // The name is made from the counter's value before it is raised: 7 goes into the name and 8 is
    // kept for the next player. Clearing the flag keeps a later reload from naming this player
    // again.
    EXPECT_EQ(gameInfo.getLocalString("uniqueName", ""), "UN-7");
    EXPECT_FALSE(player->activated);
    EXPECT_EQ(gameInfo.getGlobalInt("nextUniqueId", 0), 8);
}

// The field's switch into the editor makes the screen restart the scene,
// which replaces the field while its message still runs (checked by the
// address sanitizer).
TEST_F(ScreenTest, AFieldReplacedWhileItHandlesAMessageStaysAliveToTheEnd)
{
    Start(0, 60, 0, 10);
    ISpyField* before = screen->field.get();
    screen->field->SetEditorOn(true);
    screen->AcceptMessage(Message("EnableEditorMode"));
    // The old pointer is only compared, never followed. As the old field is still alive when its
    // successor is made, the two cannot share an address.
    EXPECT_NE(screen->field.get(), before);
    EXPECT_FALSE(screen->field->IsEditorOn());
}

TEST_F(ScreenTest, TheLockedFieldsCursorShowsBetweenHeights71And717)
{
    Start(0, 60, 0, 10);
    screen->field->missLocked = true;
    // Both limits belong to the range, so the heights on either side of each are tried.
    for (const auto& [y, shown] : std::vector<std::pair<int, bool>>{{70, false}, {71, true}, {717, true}, {718, false}}) {
        // Each height gets a device of its own, so a texture bound for an earlier height cannot
        // count for this one.
        RecordingDevice device;
        screen->MouseMove(IPoint(300, y));
        screen->Draw();
        bool bound = false;
        for (const auto& bind : device.binds)
            bound = bound || bind.texture == screen->clickDisallowedTexture;
        EXPECT_EQ(bound, shown) << "y " << y;
    }
}

}  // namespace
