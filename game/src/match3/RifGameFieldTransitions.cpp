// Level transitions: the player's next level after a win, loading a named
// level, reloading the player's level, restarting the level on the board,
// leaving the statistics for the tank and the match-3 music.
#include "match3/RifGameFieldWidget.h"

#include "core/files/Files.h"
#include "core/Log.h"
#include "core/messages/MessageManagerImpl.h"
#include "match3/Match3MessageVariables.h"
#include "match3fx/Match3MoneyPanel.h"
#include "MM/Manager.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/SmallServices.h"

#include <algorithm>
#include <iterator>

namespace {

// Where a new journey starts past the table's last level, and where stepping
// back before the journey start leads.
constexpr const char* kJourneyStart = "st025";
constexpr const char* kJourneyBack = "st150";
// The level number that stepping back onto ends the journey.
constexpr int kJourneyBackNumber = 14;
// The shown level from which one more music track may play.
constexpr int kMoreTracksLevel = 50;

using LevelTable = std::map<std::string, int>;

// The fixed entry, or the first one (logged) when the table lacks it.
LevelTable::const_iterator FixedEntry(const LevelTable& table, const char* id)
{
    auto entry = table.find(id);
    if (entry == table.end()) {
        Core::LogError(std::string("Match3: the level table has no \"") + id + "\"; its first level is taken");
        // On an empty table begin() is also end(), so the result must not be read blindly.
        // GoToNextLevel tests it afterwards, and GoToPreviousLevel turns an empty table away
        // beforehand.
        entry = table.begin();
    }
    return entry;
}

bool IsBonusLevelPlayed()
{
    return gameInfo.getGlobalBool("IsBonusLevel", false);
}

}  // namespace

// Steps levelId forward and stores it, but starts nothing. Bonus levels have a counter and stored
// id of their own and leave the journey alone. The table is a map sorted by id, so "next" means
// next in text order, not by level number.
void RifGameFieldWidget::GoToNextLevel()
{
    ForgetBoard();
    if (IsBonusLevelPlayed()) {
        int n = gameInfo.getLocalInt("BonusLevel", 1) + 1;
        levelId = gameInfo.GetBonusLevelFileName(n);
        gameInfo.setLocalInt("BonusLevel", n);
        gameInfo.setLocalString("BonusLevelId", levelId);
        return;
    }
    gameInfo.setLocalInt("LevelWithoutBuy", gameInfo.getLocalInt("LevelWithoutBuy", 0) + 1);
    const LevelTable& table = gameInfo.GetMatch3LevelNumbers();
    auto entry = table.find(levelId);
    if (entry != table.end())
        ++entry;
    // Reached from the last level and also from an id the table does not know, as find() then
    // gives end(). Either way the journey count goes up by one and play continues at
    // kJourneyStart.
    if (entry == table.end()) {
        gameInfo.setLocalInt("Match3:Journey", gameInfo.getLocalInt("Match3:Journey", 0) + 1);
        entry = FixedEntry(table, kJourneyStart);
    }
    if (entry == table.end()) {
        Core::LogError("Match3: the level table is empty; the level stays " + levelId);
        // levelId, levelNumber and the stored id are left as they were, so the current level stays
        // playable.
        return;
    }
    levelId = entry->first;
    levelNumber = entry->second;
    gameInfo.setLocalString("Match3:LevelId", levelId);
}

// The counterpart of GoToNextLevel. It stops at the first level of the table, and an unknown id
// leads to the last one.
void RifGameFieldWidget::GoToPreviousLevel()
{
    ForgetBoard();
    if (IsBonusLevelPlayed()) {
        int n = gameInfo.getLocalInt("BonusLevel", 1) - 1;
        levelId = gameInfo.GetBonusLevelFileName(n);
        gameInfo.setLocalInt("BonusLevel", n);
        gameInfo.setLocalString("BonusLevelId", levelId);
        return;
    }
    const LevelTable& table = gameInfo.GetMatch3LevelNumbers();
    // This test must come first, because std::prev(table.end()) is undefined on an empty map.
    if (table.empty()) {
        Core::LogError("Match3: the level table is empty; the level stays " + levelId);
        return;
    }
    auto entry = table.find(levelId);
    if (entry == table.end())
        entry = std::prev(table.end());
    else if (entry != table.begin())
        --entry;
    const int journey = gameInfo.getLocalInt("Match3:Journey", 0);
    // Judged by the level stepped onto, not the one left. With a journey count of 2, landing on
    // number 14 lowers the count to 1 and leads to kJourneyBack instead; with a count of 0 level
    // 14 is played as usual.
    if (entry->second == kJourneyBackNumber && journey > 0) {
        gameInfo.setLocalInt("Match3:Journey", std::max(journey - 1, 0));
        entry = FixedEntry(table, kJourneyBack);
    }
    levelId = entry->first;
    levelNumber = entry->second;
    gameInfo.setLocalString("Match3:LevelId", levelId);
}

void RifGameFieldWidget::NeedIncLevel()
{
    if (!IsBonusLevelPlayed())
        GoToNextLevel();
    gameInfo.setLocalString("Match3:FinishLevelId", gameInfo.getLocalString("Match3:LevelId", ""));
    if (!IsBonusLevelPlayed())
        gameInfo.setLocalString("Match3:LevelId", levelId);
}

bool RifGameFieldWidget::LevelFileExists(const std::string& id) const
{
    // The id is tested first, so no path is built from one that IsSafeLevelId refuses.
    return IsSafeLevelId(id) && Core::FileEntryExists(LevelFilePath(id));
}

// Takes the stored level, finds one that has a file, and starts it. A bonus level skips that
// search and takes its number and id straight from the player's values.
void RifGameFieldWidget::Reload()
{
    gameInfo.setLocalInt("AchievmentsInMatch3", 0);
    if (!IsBonusLevelPlayed()) {
        const LevelTable& table = gameInfo.GetMatch3LevelNumbers();
        levelId = gameInfo.getLocalString("Match3:LevelId", "");
        auto entry = table.find(levelId);
        if (entry == table.end())
            entry = table.begin();
        // Goes forward from the stored level to the first one with a file. If ids A, B and C are
        // listed, B is stored and B has no file, C is loaded; if C has none either, the search
        // below starts again at A.
        while (entry != table.end() && !LevelFileExists(entry->first))
            ++entry;
        if (entry == table.end() && !table.empty()) {
            Core::LogError("Match3: no level file from \"" + levelId +
                           "\" to the end of the level table; the first level with a file is loaded");
            entry = std::find_if(table.begin(), table.end(),
                                 [this](const auto& level) { return LevelFileExists(level.first); });
        }
        // If no level has a file, levelId keeps the stored id, and the start below is still made
        // with it.
        if (entry != table.end())
            levelId = entry->first;
        else
            Core::LogError("Match3: no level of the level table has a file");
        levelNumber = gameInfo.GetCurrentLevelId(levelId);
    } else {
        levelNumber = gameInfo.getLocalInt("BonusLevel", 1);
        int n = levelNumber;
        levelId = gameInfo.getLocalString("BonusLevelId", gameInfo.GetBonusLevelFileName(n));
    }
    // These two keep the level as it was started. RestartLevel reads them back when levelNumber
    // and the stored id may already have moved on.
    levelIndex = levelNumber;
    levelIdCopy = levelId;
    StartLevel(false);
    AcceptMessage(Message("ChangeMatch3Track"));
    restartTimer = std::make_shared<RandomTimer>(0.25f, true, 0.0f, 0.0f, 0.0f);
    PlayFieldSample("field_appear");
    mouseMoved = false;
    delayedMessages.Post(kLayerName, kWidgetName, Message("AppearMatch3Panels"), 0.3f, false);
}

void RifGameFieldWidget::LoadLevelMessage(const Message& message)
{
    std::string id;
    if (!ReadMessageVariable(message, "levelId", id, true))
        return;
    // Tested before any member is changed, so a refused message leaves the current level as it is.
    if (!IsSafeLevelId(id)) {
        Core::LogError("Match3: \"LoadLevel\" names the level \"" + id + "\", which is no file name; refused");
        return;
    }
    // The variable is optional: without it the level is started with restart false.
    bool restart = false;
    ReadMessageVariable(message, "restart", restart, false);
    levelId = id;
    levelNumber = levelIndex = gameInfo.GetCurrentLevelId(levelId);
    levelIdCopy = levelId;
    StartLevel(restart);
}

// Only requests the restart: it sets the flag and a timer of 0.5, and sends the panels away.
// StartLevel is not called here.
void RifGameFieldWidget::RestartLevel()
{
    restartRequested = true;
    restartTimer = std::make_shared<RandomTimer>(0.5f, true, 0.0f, 0.0f, 0.0f);
    PlayFieldSample("field_appear");
    SendToPanels("Set_STATE_DISAPPEARANCE");
    // With the statistics open, the number and the stored id go back to the level last started.
    // Otherwise the board is left in mid-play, and the music changes with a time of 4 instead of
    // the default 2.
    if (IsStatisticsShown()) {
        SendToStatistics(Message("CloseStat"));
        levelNumber = levelIndex;
        gameInfo.setLocalString("Match3:LevelId", levelIdCopy);
    } else {
        Message music("ChangeMatch3Track");
        music.getVariables().setFloat("time", 4.0f);
        AcceptMessage(music);
    }
}

void RifGameFieldWidget::ForgetBoard()
{
    // The board on screen is over or no longer the board of `levelId`: a
    // later "SaveCurrentLevel" must not keep it, or the next start of a level
    // would show it and pay its statistics again.
    saveAllowed = false;
    // A level number of -1 marks the player's saved level as empty. Without an active player there
    // is nothing to mark.
    if (auto player = gameInfo.GetActivePlayerInfo())
        player->savedLevel.levelNum = -1;
}

// Adds the bonuses of the statistics to the panel's money and sends the sum with the exit message:
// 500 on the panel, 120 and 30 as bonuses give 650. A missing panel or bonus counts as 0.
void RifGameFieldWidget::CloseStatistics()
{
    // The won level is paid and left: nothing of it is kept.
    ForgetBoard();
    effectLayers.Clear();
    SendToPanels("Set_STATE_DISAPPEARANCE");
    int money = moneyPanel ? moneyPanel->GetMoney() : 0;
    for (const char* name : {"all_time_bonus", "levelBonus"}) {
        int amount = 0;
        if (ReadMessageVariable(statisticsInfo, name, amount, false))
            money += amount;
    }
    Message exit("FromGameToTank");
    exit.getVariables().setString("ExitToTankType", "statistics");
    exit.getVariables().setInt("Money", money);
    Core::messageManager.putMessage(exit);
}

void RifGameFieldWidget::ChangeMatch3Track(const Message& message)
{
    const int shown = gameInfo.GetViewLevelNumber(levelId);
    float time = 2.0f;
    ReadMessageVariable(message, "time", time, false);
    // Gives Track1 to Track7 below level 50 and Track1 to Track8 from there on. The previous track
    // is not excluded, so the same one may be drawn twice running.
    const int track = 1 + RandomIntBelow(shown < kMoreTracksLevel ? 7 : 8);
    PlayMatch3Track("Track" + std::to_string(track), time);
}

void RifGameFieldWidget::PlayMatch3Track(const std::string& track, float time)
{
    MM::manager.ChangeTrack(track, time);
}
