// The level end: the player's counters and achievements, the bonuses and the
// statistics record, and the statistics screen of a won level.
#include "hiddenobject/ISpyWidget.h"

#include "common/XmlFile.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpyMoneyPanel.h"
#include "hiddenobject/ISpyTimer.h"
#include "hiddenobject/LevelParameters.h"
#include "state/GameInfo.h"
#include "statistics/ISpyStatistics.h"

#include <array>
#include <cmath>

namespace {

constexpr int kWonAchievement = 29;
constexpr int kGoldRushAllFoundAchievement = 33;
constexpr int kNoHintAchievement = 34;
constexpr int kLastSecondsAchievement = 38;
constexpr int kLastSeconds = 10;  // whole seconds left below which achievement 38 is earned

// How a level played changes each counter of levels since a kind.
enum class CounterChange { Keep, Zero, Add };

// The index of a name here is the index of its change in CounterChanges, so both must keep the
// same order.
constexpr std::array<const char*, 5> kLevelCounters = {"LevelsAfterNormal", "LevelsAfterGoldRush", "LevelsAfterDiver",
                                                       "LevelsAfterSilhouette", "LevelsAfterDark"};

// The changes of the counters above by the kind played (0 to 5).
std::array<CounterChange, 5> CounterChanges(int kind)
{
    using C = CounterChange;
    // A normal level adds to all five counters. Each special kind zeroes LevelsAfterNormal and its
    // own counter and adds to the other three. After a dark level and two normal ones,
    // LevelsAfterNormal and LevelsAfterDark both stand at 2. Other kinds change nothing.
    switch (kind) {
    case ISpyLevelKind::Normal: return {C::Add, C::Add, C::Add, C::Add, C::Add};
    case ISpyLevelKind::GoldRush: return {C::Zero, C::Zero, C::Add, C::Add, C::Add};
    case ISpyLevelKind::Diver: return {C::Zero, C::Add, C::Zero, C::Add, C::Add};
    case ISpyLevelKind::Silhouette: return {C::Zero, C::Add, C::Add, C::Zero, C::Add};
    case ISpyLevelKind::Dark: return {C::Zero, C::Add, C::Add, C::Add, C::Zero};
    default: return {C::Keep, C::Keep, C::Keep, C::Keep, C::Keep};
    }
}

// A key that is not there yet counts from 0.
void AddToLocalInt(const std::string& key, int amount)
{
    gameInfo.setLocalInt(key, gameInfo.getLocalInt(key, 0) + amount);
}

}  // namespace

int ISpyWidget::TimeBonus(float fractionLeft) const
{
    const VariableSet parameters = gameInfo.CopyISpyParameters();
    const float maximum = ReadLevelNumber(parameters, "Money_Max_Time_Bonus");
    const float quantum = ReadLevelNumber(parameters, "Money_Quantum_Time_Bonus");
    // Written as a negation so that a NaN is turned away along with zero and negative steps,
    // before the division below.
    if (!(quantum > 0.0f))
        return 0;
    // Rounds up to whole steps. With a maximum of 100, a quantum of 30 and half the time left, 50
    // / 30 becomes 2 steps and pays 60. With all the time left it pays 4 steps, 120, so the result
    // can exceed the maximum.
    const float steps = std::ceil(maximum * fractionLeft / quantum);
    return int(steps * quantum);
}

int ISpyWidget::NoHintBonus() const
{
    return field->hintAllowed ? ReadLevelInt(gameInfo.CopyISpyParameters(), "Money_Hint") : 0;
}

int ISpyWidget::LevelBonus() const
{
    return gameInfo.GetLevelBonus(gameInfo.getLocalInt("Rank", 0));
}

// Uses the same four parts as the "gameTotal" that WriteStatisticsRecord stores; a change to one
// sum has to be made in the other. Without a money panel the money counts as 0.
int ISpyWidget::GameTotal() const
{
    const int money = moneyPanel ? moneyPanel->GetMoney() : 0;
    return TimeBonus(timer->GetFractionLeft()) + LevelBonus() + NoHintBonus() + money;
}

void ISpyWidget::FinishLevel(bool force)
{
    gameInfo.setGlobalString("ISpyLevel", "");
    gameInfo.setLocalInt("DebugLevelMode", -1);
    ISpyPlayState = ISpyPlayStates::Finished;
    // Stops the clock first, because the bonuses and the seconds left are read from it further
    // down.
    timer->Pause();
    // A level that is not mostly found ends here as lost, with the play state and the two settings
    // above changed but nothing counted, recorded or saved. Force and the diver kind get past this
    // test.
    if (!field->IsMostlyFound() && !force && levelKind != ISpyLevelKind::Diver)
        return;
    levelWon = true;
    field->SaveLevelState();
    CountWonLevel();
    // This way out counts and saves the win but skips the record, the coins and the statistics
    // screen. The flag is cleared before the reload, so that the next level ends in the usual way.
    if (reloadAfterEnd) {
        gameInfo.Save();
        reloadAfterEnd = false;
        levelName = ChooseLevelName(ISpyLevelKind::Normal);
        AcceptMessage(Message("Reload"));
        return;
    }
    // The save that records the win records what the statistics will pay
    // as coins into the tank, too.
    WriteStatisticsRecord();
    // Reads back the total just written, so the coins match the record handed to the statistics
    // screen.
    gameInfo.LeaveCoinsInTank(statisticsRecord.getVariables().getInt("gameTotal"));
    gameInfo.Save();
    PlaySample("ispy_level_complete");
    statistics = std::make_shared<ISpyStatistics>(settings ? settings->GetRoot() : nullptr, statisticsRecord);
    bottomPanel->Hide();
    timer->KillEffects();
}

// The player's counters and achievements of a won level.
void ISpyWidget::CountWonLevel()
{
    // Designer levels leave the level numbers, the counters and the kind's own statistics alone,
    // but what follows this block still applies to them.
    if (levelKind != ISpyLevelKind::Designer) {
        AddToLocalInt("LevelNumber", 1);
        AddToLocalInt("AbsoluteLevelNumber", 1);
        const std::array<CounterChange, 5> changes = CounterChanges(levelKind);
        for (std::size_t i = 0; i < kLevelCounters.size(); ++i) {
            if (changes[i] == CounterChange::Zero)
                gameInfo.setLocalInt(kLevelCounters[i], 0);
            else if (changes[i] == CounterChange::Add)
                AddToLocalInt(kLevelCounters[i], 1);
        }
        // A gold rush can be won with items still missing, so the full find is checked separately.
        if (levelKind == ISpyLevelKind::GoldRush && field->AreAllFound())
            AddISpyAchievementProgress(kGoldRushAllFoundAchievement);
        if (levelKind == ISpyLevelKind::Silhouette)
            gameInfo.IncreaseStat("SilhouetteLevels", 1);
        if (levelKind == ISpyLevelKind::Dark)
            gameInfo.IncreaseStat("FlashlightLevels", 1);
    }
    AddISpyAchievementProgress(kWonAchievement);
    if (field->hintAllowed)
        AddISpyAchievementProgress(kNoHintAchievement);
    // Counts down to 0 and stays there.
    if (gameInfo.getLocalInt("LevelAfterEndGame", 0) > 0)
        AddToLocalInt("LevelAfterEndGame", -1);
    // The name must be counted before it is emptied. A gold rush does neither and leaves the
    // stored name in place.
    if (levelKind != ISpyLevelKind::GoldRush) {
        gameInfo.CountLevelPlayed(gameInfo.getLocalString("LevelName", ""));
        gameInfo.setLocalString("LevelName", "");
    }
    const int secondsLeft = timer->GetSecondsLeft();
    gameInfo.setLocalInt("passTime", secondsLeft);
    // The comparison is strict: 9 seconds left earn the achievement, 10 do not.
    if (levelKind != ISpyLevelKind::GoldRush && levelKind != ISpyLevelKind::Diver && secondsLeft < kLastSeconds)
        AddISpyAchievementProgress(kLastSecondsAchievement);
}

void ISpyWidget::WriteStatisticsRecord()
{
    VariableSet& record = statisticsRecord.getVariables();
    const int money = moneyPanel ? moneyPanel->GetMoney() : 0;
    // Each bonus is worked out once and used both for its own entry and for the total, so the
    // entries add up to "gameTotal".
    const int timeBonus = TimeBonus(timer->GetFractionLeft());
    const int levelBonus = LevelBonus();
    const int noHintBonus = NoHintBonus();
    record.setInt("totalItemsMoney", money);
    record.setInt("shellsFound", moneyPanel ? moneyPanel->GetShells() : 0);
    record.setInt("timeBonus", timeBonus);
    record.setInt("levelBonus", levelBonus);
    record.setInt("noHintBonus", noHintBonus);
    record.setInt("gameTotal", timeBonus + levelBonus + noHintBonus + money);
}
