// Money, prices, beauty points, experience and ranks, unique ids, random
// bags, hidden-object level counters and the current tank's values.
#include "state/GameInfo.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "state/PlayerInfo.h"
#include "state/RandomSequence.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace {

// Brings a 64-bit result back to int by holding it at the nearer end, so 3,000,000,000 becomes
// INT_MAX instead of wrapping to a negative number.
int ClampToInt(long long value)
{
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The table's column beyond its end: the last value plus k steps that grow
// by perStep each (k = index - n + 1), computed wide so that it holds to the
// int range instead of overflowing.
long long Extrapolated(long long last, long long step, long long k, long long perStep)
{
    // With last = 1200, step = 200 and perStep = 250, k = 1 gives 1200 + 1 * (250 + 200) = 1650
    // and k = 2 gives 1200 + 2 * (500 + 200) = 2600. The k squared term can pass the range of long
    // long for a huge index, hence the floating-point sum.
    long double value = (long double)last + (long double)k * ((long double)perStep * k + step);
    // The clamp has to come before the cast, because converting a floating value that does not fit
    // the integer type is undefined.
    return (long long)std::clamp<long double>(value, INT_MIN, INT_MAX);
}

}  // namespace

// A negative amount counts as zero, so this can only raise the counter. The sum is made in 64 bits
// and then cut at kMoneyLimit.
void GameInfo::LeaveCoinsInTank(int amount)
{
    const long long left = (long long)getLocalInt(kCoinsLeftInTank, 0) + std::max(amount, 0);
    setLocalInt(kCoinsLeftInTank, int(std::min<long long>(left, kMoneyLimit)));
}

// The counter stops at zero: with 30 left and a coin of 50 it becomes 0. A negative value takes
// nothing off.
void GameInfo::CollectCoinLeftInTank(int value)
{
    const int left = getLocalInt(kCoinsLeftInTank, 0);
    if (left > 0)
        setLocalInt(kCoinsLeftInTank, std::max(left - std::max(value, 0), 0));
}

// LoadPlayers calls this on a freshly read record, after its numbers are held in range. It works
// on the given player because that one is not yet in the list and need not become the active one.
void GameInfo::PayCoinsLeftInTank(const std::string& name, PlayerInfo& player)
{
    const int left = player.getInt(kCoinsLeftInTank, 0);
    if (left <= 0)
        return;
    const long long money = (long long)player.getInt("Money", 0) + left;
    player.setInt("Money", int(std::min<long long>(money, kMoneyLimit)));
    // Clearing the counter along with the payment keeps the next load from paying the same coins
    // again.
    player.setInt(kCoinsLeftInTank, 0);
    Core::LogWrite("Player \"" + name + "\": the " + std::to_string(left) +
                   " coins a won level left in the tank are paid");
}

// When the balance is too low, the tank on screen gets a "CheckMoney" message, and the balance is
// read a second time because handling it may have changed the money. With no hook set, or when the
// hook returns false, the answer is false.
bool GameInfo::CheckMoney(int price)
{
    if (getLocalInt("Money", 0) >= price)
        return true;
    Message collect("CheckMoney", "need_echo");
    if (!screenHooks.sendToCurrentTank || !screenHooks.sendToCurrentTank(collect))
        return false;
    return getLocalInt("Money", 0) >= price;
}

bool GameInfo::CheckShells(int price) const
{
    // Unlike CheckMoney, this sends the tank no message; the stored count alone decides.
    return getLocalInt("Shells", 0) >= price;
}

// Rounds to the nearest point, then cuts down to a multiple of ten, at most 12000. With a
// "PriceToPulch" of 0.5 a price of 75 gives 37.5, then 38, then 30.
int GameInfo::GetPulchritudeForPrice(int price) const
{
    double points = std::round(double(price) * double(getGlobalFloat("PriceToPulch", 0.0f)));
    points = std::clamp(points, double(INT_MIN), double(INT_MAX));
    int p = int(points);
    return std::min(p / 10 * 10, 12000);
}

// Adds no experience itself: the amount travels in an "AddStar" message to the tank widget. With a
// "PriceToExp" of 0.25 a price of 30 gives 7.5 and a star worth 7.
void GameInfo::AddExperienceForPrice(int price, const FPoint& position, bool wait)
{
    double experience = std::trunc(double(price) * double(getGlobalFloat("PriceToExp", 0.0f)));
    // Less than one whole point sends no star; written as a negated comparison, the test also
    // stops a NaN.
    if (!(experience >= 1.0))
        return;
    Message star("AddStar", ClampToInt((long long)std::min(experience, double(INT_MAX))));
    star.getVariables().setFPoint("Position", position);
    if (wait)
        star.getVariables().setBool("wait", true);
    SendToWidget("TankLayer", "TankWidget", star);
}

// Past the end of the table each further tank costs 4000 more than the one before: with 10 rows
// ending at 50000, index 11 gives 50000 + 4000 * 2 = 58000. A negative index gets the first row.
int GameInfo::GetTankPrice(int i) const
{
    const int n = int(tankPrices.size());
    if (n == 0) {
        Core::LogError("No tank prices are loaded");
        return 0;
    }
    if (i < n)
        return tankPrices[std::size_t(std::max(i, 0))].price;
    return ClampToInt((long long)tankPrices.back().price + 4000LL * ((long long)i - n + 1));
}

// Unlike the price, the required rank does not grow past the table: a larger index gets the last
// row's rank.
int GameInfo::GetTankRequiredRank(int i) const
{
    if (tankPrices.empty()) {
        Core::LogError("No tank prices are loaded");
        return 0;
    }
    return tankPrices[std::size_t(std::clamp(i, 0, int(tankPrices.size()) - 1))].minRank;
}

int GameInfo::GetExperienceForRank(int r) const
{
    const int n = int(rankTable.size());
    if (n == 0) {
        Core::LogError("No ranks are loaded");
        return 0;
    }
    if (r < n)
        return rankTable[std::size_t(std::max(r, 0))].experience;
    // The last difference in the table sets the starting slope; a table of one row has none, so
    // the slope is 0 there.
    long long step = n >= 2 ? (long long)rankTable[std::size_t(n - 1)].experience - rankTable[std::size_t(n - 2)].experience : 0;
    return int(Extrapolated(rankTable.back().experience, step, (long long)r - n + 1, 250));
}

int GameInfo::GetRankUpCoins(int r) const
{
    const int n = int(rankTable.size());
    if (n == 0) {
        Core::LogError("No ranks are loaded");
        return 0;
    }
    if (r < n)
        return rankTable[std::size_t(std::max(r, 0))].money;
    long long step = n >= 2 ? (long long)rankTable[std::size_t(n - 1)].money - rankTable[std::size_t(n - 2)].money : 0;
    // The limit of 10000 applies only past the table; a row's own value is returned as it stands.
    // With a last value of 500 and a step of 100, the first rank beyond gives 500 + (50 + 100) =
    // 650.
    return int(std::min<long long>(Extrapolated(rankTable.back().money, step, (long long)r - n + 1, 50), 10000));
}

// An empty result means there is no usable name, and callers must not build a file name from it. A
// player without the variable gets "UN-0".
std::string GameInfo::GetUniqueName() const
{
    std::string name = getLocalString("uniqueName", "UN-0");
    if (IsValidUniqueName(name))
        return name;
    Core::LogError("The unique name \"" + name + "\" of player \"" + activePlayerName +
                   "\" is not one the game makes; no file is named after it");
    return "";
}

// Hands out the stored value and stores the one after it. At INT_MAX the counter stays put instead
// of overflowing.
int GameInfo::NextUniqueId()
{
    int value = getGlobalInt("nextUniqueId", 0);
    setGlobalInt("nextUniqueId", value == INT_MAX ? value : value + 1);
    return value;
}

// Each name has its own sequence, created and filled on first use, so draws under one name do not
// disturb another. Later calls pass their range on to the existing sequence.
int GameInfo::Random(const std::string& name, int min, int max)
{
    auto found = randomSequences.find(name);
    if (found == randomSequences.end()) {
        found = randomSequences.emplace(name, RandomSequence()).first;
        found->second.Refill(min, max, -1);
    }
    return found->second.Next(min, max);
}

std::string GameInfo::GetNextISpyLevel(bool random)
{
    return activePlayer ? activePlayer->iSpyInfo->GetNextLevel(random, *activePlayer) : "";
}

void GameInfo::IncrementLevelCounter(const std::string& levelId)
{
    if (activePlayer)
        activePlayer->iSpyInfo->IncrementLevelCounter(levelId);
}

int GameInfo::GetISpyLevelPasses() const
{
    return activePlayer ? activePlayer->iSpyInfo->iter : 0;
}

int GameInfo::GetCostLevel(const std::string& levelId) const
{
    return activePlayer ? activePlayer->iSpyInfo->GetLevelCounter(levelId) : 0;
}

// A share of "maxPollution", not an amount: 25 of 100 gives 0.25. The test on the maximum prevents
// a division by zero, and the result is not capped at 1.
float GameInfo::GetCurrentTankPolution() const
{
    float max = getGlobalFloat("maxPollution", 0.0f);
    if (!activePlayer || !(max > 0.0f))
        return 0.0f;
    return activePlayer->GetCurrentTankInfo().pollution / max;
}

int GameInfo::GetCurrentFishesCount() const
{
    return activePlayer ? activePlayer->GetCurrentTankInfo().fishCount : 0;
}

void GameInfo::CollectDecorationsByTheme(const std::string& name)
{
    std::string theme = "no_theme";
    const DecorationDescription* bought = FindDecorationDescription(name);
    if (bought && bought->type == "beauty")
        theme = bought->theme;
    if (theme == "no_theme" || !activePlayer)
        return;
    // The purchase is recorded before the achievements are checked, so that the check can count
    // it.
    activePlayer->AddBuyingInfo(name, theme);
    int all = 0;
    int ofTheme = 0;
    for (const DecorationDescription& decoration : decorationDescriptions) {
        // Collector's items count only in the collector's edition; otherwise the totals would
        // include decorations outside the player's edition. Five counted decorations with two of
        // the theme give ofTheme = 2 and all = 5.
        if (decoration.type != "beauty" || (decoration.isCollectorsItem && !collectorsEdition))
            continue;
        ++all;
        if (decoration.theme == theme)
            ++ofTheme;
    }
    activePlayer->CheckThemeAchievements(theme, ofTheme, all);
}
