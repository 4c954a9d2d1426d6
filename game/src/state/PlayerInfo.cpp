/*
 * Keeps the running state of one player: the next hidden-object level, the current tank, tank
 * pollution, and what was bought or shown. ISpyInfo owns the level order, but the place in it is
 * the "LevelNumber" variable of the player's store, so GetNextLevel works on both. AddBuyingInfo
 * and RemoveBuyingInfo maintain the counts that CheckThemeAchievements reads, so a purchase has to
 * be counted before the check. Prices, rates, decoration records and the game mode come from the
 * global gameInfo, which must be loaded first.
 */
#include "state/PlayerInfo.h"

#include "core/Log.h"
#include "core/math/Random.h"
#include "core/xml/XmlReaders.h"
#include "core/xml/XmlValues.h"
#include "state/Achievement.h"
#include "state/GameInfo.h"
#include "state/RecordXml.h"
#include "state/SmallServices.h"

#include <algorithm>

using namespace RecordXml;

namespace {

// Achievement number of each decoration theme (match-3 mode only).
int ThemeAchievement(const std::string& theme)
{
    static const std::pair<const char*, int> kThemes[] = {
        {"asia", 40}, {"antique", 41}, {"farm", 42}, {"carribean", 43},
        {"space", 44}, {"beach", 45}, {"legend", 46}, {"pirate", 47}};
    for (const auto& [name, number] : kThemes) {
        if (theme == name)
            return number;
    }
    // An unlisted theme gives 0, which CheckThemeAchievements takes as no achievement to advance.
    return 0;
}

}  // namespace

std::string PlayerInfo::ISpyInfo::GetNextLevel(bool random, DataStore& player)
{
    if (random) {
        // Counters are not saved: after a restart nothing has been won yet.
        if (levelCounters.empty()) {
            Core::LogWrite("No hidden-object level won yet to replay: no random level");
            return "";
        }
        auto entry = levelCounters.begin();
        // With 3 counters a draw of 0.5 gives int(1.5) = 1, the second id in key order; how often
        // a level was won does not weight the draw.
        std::advance(entry, int(Core::RandUnit() * float(levelCounters.size())));
        return entry->first;
    }
    if (levelOrder.empty()) {
        Core::LogError("Hidden-object level order is empty: no next level");
        return "";
    }
    level = player.getInt("LevelNumber", 0);
    if (level < 0) {
        Core::LogError("Hidden-object level number " + std::to_string(level) + " is negative; the order starts again");
        // Set to the order's size so that the wrap below treats it as a finished pass: number
        // stored as 0, iter raised, order reshuffled.
        level = int(levelOrder.size());
    }
    // Wins of random replays advance the number too, so it may pass the end.
    if (level >= int(levelOrder.size())) {
        player.setInt("LevelNumber", 0);
        level = 0;
        ++iter;
        Reshuffle();
    }
    return levelOrder[std::size_t(level)];
}

void PlayerInfo::ISpyInfo::Reshuffle()
{
    const std::size_t kept = 5;
    if (levelOrder.size() < kept) {
        RandomShuffle(levelOrder.begin(), levelOrder.end());
        return;
    }
    // With 12 ids the first 7 are shuffled here and 5 of them stay in front; the other 2 are then
    // mixed with the old last 5. From 10 ids up, none of the old last five can reach the front
    // five.
    if (levelOrder.size() != kept)
        RandomShuffle(levelOrder.begin(), levelOrder.end() - kept);
    std::vector<std::string> reordered(levelOrder.begin(), levelOrder.begin() + kept);
    std::vector<std::string> rest(levelOrder.begin() + kept, levelOrder.end());
    RandomShuffle(rest.begin(), rest.end());
    reordered.insert(reordered.end(), rest.begin(), rest.end());
    levelOrder.swap(reordered);
}

void PlayerInfo::ISpyInfo::IncrementLevelCounter(const std::string& id)
{
    ++levelCounters[id];
}

int PlayerInfo::ISpyInfo::GetLevelCounter(const std::string& id) const
{
    // Uses find because operator[] would add an entry, and the random draw of GetNextLevel would
    // then offer a level never won.
    auto found = levelCounters.find(id);
    return found == levelCounters.end() ? 0 : found->second;
}

PlayerInfo::PlayerInfo(const std::string& background)
    : defaultBackground(background), iSpyInfo(std::make_shared<ISpyInfo>())
{
}

// The reference points into the tanks vector, so a later AddTankInfo can invalidate it; fetch it
// again after adding a tank.
TankInfo& PlayerInfo::GetCurrentTankInfo()
{
    if (tanks.empty()) {
        Core::LogError("Player without tanks: a first tank is added");
        AddTankInfo();
    }
    if (currentTankIndex < 0 || currentTankIndex >= int(tanks.size())) {
        Core::LogError("Current tank index " + std::to_string(currentTankIndex) + " outside the " +
                       std::to_string(tanks.size()) + " tanks of the player; the first tank is used");
        currentTankIndex = 0;
    }
    return tanks[std::size_t(currentTankIndex)];
}

int PlayerInfo::GetTankInfoValue(int i)
{
    if (i < 0 || i >= int(tanks.size()))
        return 0;
    return tanks[std::size_t(i)].RecomputePulchritude();
}

int PlayerInfo::GetTankLevel(int i) const
{
    if (i < 0 || i >= int(tanks.size()))
        return 0;
    return tanks[std::size_t(i)].level;
}

void PlayerInfo::AddTankInfo()
{
    tanks.emplace_back(int(tanks.size()), defaultBackground);
}

void PlayerInfo::SetDefaultTankNames()
{
    for (TankInfo& tank : tanks)
        tank.SetDefaultNameIfEmpty();
}

void PlayerInfo::PolluteTanks(float dt)
{
    const float max = gameInfo.getGlobalFloat("maxPollution", 0.0f);
    const float rate = gameInfo.getGlobalFloat("pollutionIncreasingMultiplierInGame", 0.0f);
    for (TankInfo& tank : tanks) {
        if (!(tank.pollution < max))
            continue;
        float increase = rate * dt;
        // A long step is replaced by a random 5 to 15 percent of max: with max 100 an increase of
        // 30 becomes something between 5 and 15, while 6 is used as it is.
        if (increase > 0.1f * max)
            increase = (Core::RandUnit() * 0.1f + 0.05f) * max;
        tank.pollution = std::min(tank.pollution + increase, max);
    }
}

bool PlayerInfo::IsBackgroundBought(const std::string& name)
{
    return backgrounds[name]["Default"];
}

void PlayerInfo::SetBackgroundBought(const std::string& name)
{
    backgrounds[name]["Default"] = true;
}

bool PlayerInfo::IsBackgroundUpgradeBought(const std::string& background, const std::string& upgrade)
{
    return backgrounds[background][upgrade];
}

void PlayerInfo::SetBackgroundUpgradeBought(const std::string& background, const std::string& upgrade, bool value)
{
    backgrounds[background][upgrade] = value;
}

bool PlayerInfo::NeedShowHint(const std::string& name) const
{
    // Asked every frame a hint shows: the key is made once.
    static const std::string showHintsKey = "OptionsShowHints";
    if (!getBool(showHintsKey, true))
        return false;
    return match3Hints.count(name) == 0;
}

void PlayerInfo::SetHintShown(const std::string& name, bool shown)
{
    if (shown)
        match3Hints.insert(name);
    else
        match3Hints.erase(name);
}

void PlayerInfo::AddBuyingInfo(const std::string& name, const std::string& theme)
{
    const DecorationDescription* decoration = gameInfo.FindDecorationDescription(name);
    if (!decoration || decoration->type != "beauty")
        return;
    auto entry = buyingInfo.find(name);
    // The theme is stored with the first copy; later calls raise the count and leave the theme
    // alone.
    if (entry == buyingInfo.end())
        entry = buyingInfo.emplace(name, BuyingInfo{theme, 0}).first;
    ++entry->second.count;
}

void PlayerInfo::RemoveBuyingInfo(const std::string& name)
{
    auto entry = buyingInfo.find(name);
    if (entry == buyingInfo.end())
        return;
    entry->second.count = std::max(entry->second.count - 1, 0);
    // Erased at zero because CheckThemeAchievements takes the map's size as the number of
    // different decorations owned.
    if (entry->second.count == 0)
        buyingInfo.erase(entry);
}

bool PlayerInfo::IsAllAchievmensMaxStage() const
{
    // An empty achievement map also gives true, as all_of does on an empty range.
    return std::all_of(achievements.begin(), achievements.end(),
                       [](const auto& entry) { return entry.second->GetState() == 2; });
}

void PlayerInfo::ResetOneSessionAchievements()
{
    for (auto& entry : achievements)
        entry.second->ResetSession();
}

void PlayerInfo::CheckThemeAchievements(const std::string& theme, int themeTotal, int allTotal)
{
    // Counts different decorations, not copies: two of the same one count once toward themeTotal.
    int owned = int(std::count_if(buyingInfo.begin(), buyingInfo.end(), [&](const auto& entry) {
        return entry.second.theme == theme && entry.second.count > 0;
    }));
    auto advance = [this](int number) {
        auto found = achievements.find(number);
        if (found != achievements.end())
            found->second->AddProgress(1);
    };
    if (owned >= themeTotal && gameInfo.GetGameMode() == GameInfo::MODE_MATCH3) {
        if (int number = ThemeAchievement(theme))
            advance(number);
    }
    if (int(buyingInfo.size()) >= allTotal)
        advance(48);
}
