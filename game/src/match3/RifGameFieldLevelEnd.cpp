/*
 * Carries a won level from the last cleared goal to the hidden field, one phase at a time, driven
 * by the frame time. StepLevelEnd leaves phase 0 when the goal is reached, has the bonuses
 * computed and the awards given in the same step, then waits twice: first to create the
 * statistics, then to hide the field. The amounts travel through statisticsInfo, from which the
 * statistics are built, so they must be written before phase 2 ends. The remaining methods reset
 * the play state or pass messages and mouse releases to the statistics while these exist.
 */
#include "match3/RifGameFieldWidget.h"

#include "common/XmlFile.h"
#include "match3fx/Match3TimerPanel.h"
#include "state/Achievement.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/PlayerStatistics.h"
#include "statistics/Statistics.h"
#include "widgets/Panel.h"

#include <algorithm>

namespace {

// Upper limit of the part of the time bonus that grows with the level number.
constexpr int kTimeBonusCap = 500;
constexpr float kQuickWinSeconds = 10.0f;

// An achievement that cannot be found is passed over in silence.
void AchievementGains(int number)
{
    if (auto achievement = GetPlayerAchievement(number))
        achievement->AddProgress(1);
}

// Uses find because the map is const; a name without a price counts as 0.
int PriceOrZero(const std::map<std::string, std::int32_t>& prices, const std::string& name)
{
    auto found = prices.find(name);
    return found == prices.end() ? 0 : found->second;
}

}  // namespace

void RifGameFieldWidget::StepLevelEnd(float dt)
{
    if (endPhase == 0) {
        if (!IsLevelGoalReached() || playerTime <= 0)
            return;
        if (auto player = gameInfo.GetActivePlayerInfo())
            player->savedLevel.time = timerPanel ? timerPanel->GetTimeLeft() : 0.0f;
        // With restored set, the bonus fields keep the values they have and achievement 52 gains
        // nothing.
        if (!restored)
            ComputeWinBonuses();
        endPhase = 1;
    }
    // This is a separate if, not an else, so the step that detects the win also runs phase 1.
    if (endPhase == 1) {
        RunWonPhase();
    } else if (endPhase == 2) {
        endPhaseTime += dt;
        if (endPhaseTime <= 1.0f)
            return;
        endPhaseTime = 0.0f;
        endPhase = 3;
        // Without a description the statistics are built from a null root.
        rapidxml::xml_node<char>* root = description ? description->GetRoot() : nullptr;
        statistics = std::make_shared<Statistics>(root, timerPanel, statisticsInfo);
        effectLayers.AcceptMessage(Message("GiveMoney"));
        PlayFieldSample("level_complete");
        musicDuckPhase = 0.0f;
        musicDuckSpeed = 0.15f;
        musicDuckDepth = 3.0f;
        if (eyePanel)
            eyePanel->AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
    } else if (endPhase == 3) {
        // The factor shortens this wait to 1 / 1.3, about 0.77 s, against the full second of phase
        // 2.
        endPhaseTime += 1.3f * dt;
        if (endPhaseTime <= 1.0f)
            return;
        endPhaseTime = 0.0f;
        endPhase = 4;
        PlayFieldSample("field_hide");
        // Phase 0 requires a playerTime above zero, so this also keeps a new win from starting
        // there.
        playerTime = 0;
        StartDisappearance();
    }
}

// Fills allTimeBonus and levelBonus and publishes them for the statistics. A coin counts as won
// while its position on the timer panel is above zero; relax mode counts both as won.
void RifGameFieldWidget::ComputeWinBonuses()
{
    const bool goldWin = relaxMode || (timerPanel && timerPanel->GetGoldCoinPosition().x > 0.0f);
    const bool silverWin = relaxMode || (timerPanel && timerPanel->GetSilverCoinPosition().x > 0.0f);
    allTimeBonus = PriceOrZero(prices, "simpleCoinBonus");
    if (levelIndex >= 5 && silverWin) {
        // The integer division comes first, so the bonus rises every five levels. With a setting
        // of 30, level 23 gives 4 * 30 = 120, and level 100 gives 600, which is cut to 500.
        const int tb = gameInfo.GetViewLevelNumber(levelId) / 5 * gameInfo.getGlobalInt("timeBonusForMatch3Level", 0);
        allTimeBonus += std::min(tb, kTimeBonusCap);
    }
    if (goldWin) {
        allTimeBonus += PriceOrZero(prices, "goldCoinBonus");
        AchievementGains(52);
    }
    if (silverWin)
        allTimeBonus += PriceOrZero(prices, "silverCoinBonus");
    auto player = gameInfo.GetActivePlayerInfo();
    if (gameInfo.getGlobalBool("IsBonusLevel", false) && player) {
        const int stars = goldWin ? 3 : silverWin ? 2 : 1;
        // Stars are only ever raised here, so a poorer repeat keeps the better result.
        if (levelIndex >= 0 && std::size_t(levelIndex) < player->bonusLevels.size() &&
            player->bonusLevels[std::size_t(levelIndex)].stars < stars)
            player->bonusLevels[std::size_t(levelIndex)].stars = stars;
    }
    if (timerPanel)
        gameInfo.setLocalFloat("LostTimeInLastMatch3", timerPanel->GetTimeLeftFraction());
    levelBonus = gameInfo.GetLevelBonus(gameInfo.getLocalInt("Rank", 0));
    // Relax mode turns half of the time bonus into level bonus: 100 and 75 become 137 and 0. This
    // has to happen before the results are stored below.
    if (relaxMode) {
        levelBonus += allTimeBonus / 2;
        allTimeBonus = 0;
    }
    VariableSet& results = statisticsInfo.getVariables();
    results.setInt("levelBonus", levelBonus);
    gameInfo.setLocalInt("Levels lost", 0);
    results.setInt("all_time_bonus", allTimeBonus);
    results.setBool("goldCoinWin", goldWin);
    results.setBool("silverCoinWin", silverWin);
    // The record reads the results stored above and the texts and counters cleared below, so the
    // call has to stay between them.
    if (gameInfo.NeedStat())
        WriteWonStatistics(goldWin, silverWin);
    achievementsText.clear();
    lightningCount = 0;
    reshuffleCount = 0;
}

// Copies the outcome into the record of the viewed level. The time played is the stored init_time
// minus the time left.
void RifGameFieldWidget::WriteWonStatistics(bool goldWin, bool silverWin)
{
    LevelStatistics& record = playerStatistics.GetLevel(viewLevelNumber);
    const float timeLeft = timerPanel ? timerPanel->GetTimeLeft() : 0.0f;
    record.SetFloat("game_time", record.GetFloat("init_time") - timeLeft);
    VariableSet& results = statisticsInfo.getVariables();
    int money = 0;
    // Adds up six amounts from the results; two of them are stored by ComputeWinBonuses just
    // before the call.
    for (const char* name : {"all_time_bonus", "levelBonus", "totalArtefactMoney", "totalGoldMoney",
                             "totalDiamondsMoney", "totalCellsMoney"})
        money += results.getInt(name);
    record.SetInt("money", money);
    record.SetInt("money_gold", goldWin ? 1 : 0);
    record.SetInt("money_silver", silverWin ? 1 : 0);
    record.SetString("ashieves", achievementsText);
    record.SetInt("light_count", lightningCount);
    record.SetInt("reshuffle_count", reshuffleCount);
    if (isBonusLevel) {
        // A bonus level without a record of the player has no stars yet.
        auto player = gameInfo.GetActivePlayerInfo();
        const bool known = player && levelIndex >= 0 && std::size_t(levelIndex) < player->bonusLevels.size();
        record.SetInt("bonus_stars", known ? player->bonusLevels[std::size_t(levelIndex)].stars : 0);
    }
}

void RifGameFieldWidget::RunWonPhase()
{
    const float timeLeft = timerPanel ? timerPanel->GetTimeLeft() : 0.0f;
    // This looks at the time left, not the time spent: a win with 9.5 s remaining counts, one with
    // 10 s does not.
    if (timeLeft < kQuickWinSeconds)
        AchievementGains(17);
    HideAppearingTutorial();
    if (auto player = gameInfo.GetActivePlayerInfo())
        player->PolluteTanks((timerPanel ? timerPanel->GetTimeLimit() : 0.0f) - timeLeft);
    int change = 0;
    // The script gets 2 with the gold coin still in reach, 1 with only the silver one, and
    // otherwise 0.
    if (timerPanel && timerPanel->GetGoldCoinPosition().x >= 0.0f)
        change = 2;
    else if (timerPanel && timerPanel->GetSilverCoinPosition().x >= 0.0f)
        change = 1;
    CallDifficultyScript(change);
    for (const auto& panel : {menuPanel, eyePanel})
        if (panel)
            panel->AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
    endPhase = 2;
    endPhaseTime = 0.0f;
}

// On a restart, open statistics are told to close themselves and stay alive for that; otherwise
// they are dropped at once.
void RifGameFieldWidget::ResetPlayState(bool restart)
{
    if (statistics && restart)
        statistics->AcceptMessage(Message("CloseStat"));
    else
        statistics.reset();
    loseDelay = -1.0f;
    idleTime = 0.0f;
    hintAnimTime = 0.0f;
    allTimeBonus = levelBonus = 0;
    soundBatch.clear();
    refillPending = true;
}

bool RifGameFieldWidget::IsStatisticsShown() const
{
    // The statistics exist from the end of phase 2 on; AcceptMessage filters its messages by this
    // answer.
    return statistics != nullptr;
}

void RifGameFieldWidget::SendToStatistics(const Message& message)
{
    if (statistics)
        statistics->AcceptMessage(message);
}

void RifGameFieldWidget::StatisticsMouseUp(const IPoint& point)
{
    if (statistics)
        statistics->MouseUp(point);
}
