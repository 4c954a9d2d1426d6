/*
 * Answers scripts' small questions and writes their log lines, mostly by reading the active
 * player's record and the game's price tables afresh on each call. The one piece of state kept
 * here is the stopwatch, which StartTimer starts and GetTime reads, so StartTimer has to come
 * first. The tank item counts share one bounds-checked lookup of the current tank, and both time
 * queries share one reading of the local clock.
 */
#include "app/ScriptFunctions.h"

#include "common/TextConversions.h"
#include "core/Log.h"
#include "core/messages/Message.h"
#include "gui/InputSystemImpl.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"

#include <array>
#include <ctime>
#include <memory>

Core::Timer ScriptStopwatch;

namespace {

// Tank indexes that MakeBuyNewTank looks at.
constexpr int kTankScan = 9;

// Same order as the array from LocalTimeFields; the time queries walk both with one index.
const char* const kTimeKeys[] = {"Month", "Day", "Hour", "Minute"};

void LogGreen(const std::string& text)
{
    Core::htmlLog.WriteColored(text, "green");
}

// The current tank of the active player; null when there is no player or
// the current index names none of its tanks.
const TankInfo* CurrentTank()
{
    std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    // Both ends are checked before the cast to size_t below, which would turn a negative index
    // into a huge one.
    if (!player || player->currentTankIndex < 0 || player->currentTankIndex >= int(player->tanks.size()))
        return nullptr;
    // Points into the player's own vector: use it at once, and don't hold it across a change to
    // the tanks or the active player.
    return &player->tanks[std::size_t(player->currentTankIndex)];
}

int CountCurrentTankItems(const std::string& type)
{
    const TankInfo* tank = CurrentTank();
    if (!tank)
        return 0;
    int count = 0;
    for (const auto& item : tank->items)
        count += item->type == type ? 1 : 0;
    return count;
}

// The values of "Month", "Day", "Hour" and "Minute" of the local time now.
std::array<int, 4> LocalTimeFields()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the local struct rather than the static buffer that localtime shares between callers.
    localtime_r(&now, &local);
    // tm_mon counts from 0, so January becomes 1.
    return {local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

}  // namespace

std::string GetThemeItem(const std::string& decoration)
{
    return gameInfo.GetDecorationDescription(decoration).theme;
}

bool MakeBuyNewTank()
{
    std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    if (!player)
        return false;
    for (int i = 0; i < kTankScan; ++i) {
        const int price = gameInfo.GetTankPrice(i);
        const int requiredRank = gameInfo.GetTankRequiredRank(i);
        const int money = player->getInt("Money", 0);
        const int rank = player->getInt("Rank", 0);
        // The first tank over either limit ends the search, even if it is already bought, and
        // hides those after it. With 500 money and prices 100 and 500, a bought tank 0 leads on to
        // tank 1, where 500 < 500 fails and the answer is false.
        if (!(requiredRank < rank && price < money))
            return false;
        // A tank beyond the end of the player's list counts as not bought; testing the size first
        // also guards the index.
        if (i >= int(player->tanks.size()) || !player->tanks[std::size_t(i)].bought)
            return true;
    }
    return false;
}

int GetCountOfTank()
{
    std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    if (!player)
        return 0;
    int count = 0;
    for (const TankInfo& tank : player->tanks)
        count += tank.bought ? 1 : 0;
    return count;
}

bool MakeBuyNewFon()
{
    std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    if (!player)
        return false;
    const int money = player->getInt("Money", 0);
    const int rank = player->getInt("Rank", 0);
    bool affordable = false;
    for (const auto& entry : player->GetBackgrounds()) {
        const BackgroundDescription& background = gameInfo.GetBackgroundDescription(entry.first);
        // Being in the map doesn't mean being owned, so ownership is asked separately. One match
        // settles the answer, as nothing sets it back.
        if (!player->IsBackgroundBought(entry.first) && background.price < money && background.minRank < rank)
            affordable = true;
    }
    return affordable;
}

int GetCountOfFon()
{
    std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    if (!player)
        return 0;
    int count = 0;
    for (const auto& entry : player->GetBackgrounds())
        count += player->IsBackgroundBought(entry.first) ? 1 : 0;
    return count;
}

int GetCountOfPlant()
{
    return CountCurrentTankItems("plant");
}

int GetCountOfBeuaty()
{
    return CountCurrentTankItems("beauty");
}

bool IsPanelOnScreen()
{
    Message answer;
    if (!gameInfo.QueryWidget("TankLayer", "TankWidget", Message("GetWidgetState"), answer))
        return false;
    // Anything but this exact text, even an empty answer, counts as panels shown.
    return answer.getData() != "WithoutPanels";
}

IPoint GetMousePos()
{
    return Core::inputSystem.GetMousePos();
}

void StartTimer()
{
    ScriptStopwatch.Start();
}

void GetTime(const std::string& label)
{
    // No separator is added, unlike in the Write functions, so the label must bring its own.
    LogGreen(label + FloatToString(ScriptStopwatch.GetTime()));
}

void WriteMessageToLog(const std::string& text)
{
    LogGreen(text);
}

void WriteIntToLog(const std::string& label, int value)
{
    LogGreen(label + ": " + IntToString(value));
}

void WriteFloatToLog(const std::string& label, float value)
{
    LogGreen(label + ": " + FloatToString(value));
}

void WriteVector3ToLog(const std::string& label, const math::Vector3& v)
{
    LogGreen(label + ": " + FloatToString(v.x) + ", " + FloatToString(v.y) + ", " + FloatToString(v.z));
}

VariableSet GetCurTime()
{
    const std::array<int, 4> now = LocalTimeFields();
    VariableSet time;
    for (std::size_t i = 0; i < now.size(); ++i)
        time.setInt(kTimeKeys[i], now[i]);
    return time;
}

VariableSet GetPrevTime()
{
    // Read once before the loop, so that the defaults all come from the same moment.
    const std::array<int, 4> now = LocalTimeFields();
    std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    VariableSet time;
    // Without a player all four values are the current ones, and a script that compares them with
    // GetCurTime finds practically no time passed.
    for (std::size_t i = 0; i < now.size(); ++i)
        time.setInt(kTimeKeys[i], player ? player->getInt(kTimeKeys[i], now[i]) : now[i]);
    return time;
}
