#pragma once

#include "core/data/DataStore.h"
#include "state/SavedMatch3Level.h"
#include "state/TankInfo.h"

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Achievement;

// A decoration of type "beauty" the player has bought, with how many.
struct BuyingInfo {
    std::string theme;
    int count = 0;

    bool HasCount(int n) const { return count >= n; }
    void SetCount(int n) { count = n; }
};

// One bonus level of the player: the stars won (0 while not yet won) and a
// text the bonus-level code keeps with it.
struct BonusLevelEntry {
    int stars = 0;
    std::string text;
};

// One player profile. The DataStore base is the player's "local:" variables;
// the rest are the player's tanks, inventory, purchases, achievements, the
// unfinished match-3 level and the hidden-object level order. Written into
// and read from a "Player" element (the per-user "GameInfo.xml" and the
// new-player template "EmptyPlayerInfo.xml" hold such elements).
class PlayerInfo : public DataStore {
public:
    static constexpr int kFishKinds = 18;  // entries of fishBoughtOnce

    // The order in which the player meets the hidden-object levels.
    class ISpyInfo {
    public:
        // Random: a level drawn among those with counters (empty, logged,
        // when none has one). Otherwise the level at the player's
        // "LevelNumber", the order reshuffled (and a pass counted) once the
        // number has reached or passed the order's end.
        std::string GetNextLevel(bool random, DataStore& player);
        // The ids before the last five shuffled, the first five kept in front
        // and the rest shuffled behind them, so that the levels played last
        // do not come first again.
        void Reshuffle();
        void IncrementLevelCounter(const std::string& id);
        int GetLevelCounter(const std::string& id) const;

        std::vector<std::string> levelOrder;
        int level = 0;
        int iter = 0;
        std::map<std::string, int> levelCounters;  // not stored
    };

    explicit PlayerInfo(const std::string& defaultBackground);

    int GetCurrentTankId() const { return currentTankIndex; }
    void SetCurrentTankNumber(int n) { currentTankIndex = n - 1; }  // n counts from 1
    // The current tank. An index outside the tank list (damaged data) is
    // logged and replaced by 0; a player without tanks gets one.
    TankInfo& GetCurrentTankInfo();
    int GetTankInfoValue(int i);  // recomputes tank i's pulchritude
    int GetTankLevel(int i) const;
    void AddTankInfo();
    void SetDefaultTankNames();
    // Pollution of every tank for dt seconds of a match-3 level.
    void PolluteTanks(float dt);

    std::map<std::string, std::map<std::string, bool>>& GetBackgrounds() { return backgrounds; }
    // The flags are created (false) when asked for; "Default" is the background itself.
    bool IsBackgroundBought(const std::string& name);
    void SetBackgroundBought(const std::string& name);
    bool IsBackgroundUpgradeBought(const std::string& background, const std::string& upgrade);
    void SetBackgroundUpgradeBought(const std::string& background, const std::string& upgrade, bool value = true);

    bool NeedShowHint(const std::string& name) const;
    void SetHintShown(const std::string& name, bool shown);

    // Counts a bought decoration of type "beauty"; other types are not counted.
    void AddBuyingInfo(const std::string& name, const std::string& theme);
    void RemoveBuyingInfo(const std::string& name);

    bool IsAllAchievmensMaxStage() const;
    void ResetOneSessionAchievements();
    // After a decoration of the theme was bought and counted: the theme's
    // achievement when the player owns every decoration of the theme, and
    // achievement 48 when the player owns every decoration.
    void CheckThemeAchievements(const std::string& theme, int themeTotal, int allTotal);

    // Stores totalPlayerTime into the base store first.
    void Write(Xml::TiXmlElement* playerElement);
    // isNewPlayer: the element is the new-player template, whose inventory
    // decorations count as bought.
    void Read(const Xml::TiXmlElement* playerElement, bool isNewPlayer);

    bool activated = false;  // not stored
    std::string defaultBackground;
    int currentTankIndex = 0;
    std::map<std::string, std::map<std::string, bool>> backgrounds;
    std::map<std::string, BuyingInfo> buyingInfo;
    std::set<std::string> match3Hints;
    float runPlayerTime = 0.0f;  // not stored
    float totalPlayerTime = 0.0f;
    std::vector<BonusLevelEntry> bonusLevels;
    std::array<bool, kFishKinds> fishBoughtOnce{};
    std::shared_ptr<ISpyInfo> iSpyInfo;
    std::vector<std::string> tankTutorial;
    std::vector<std::pair<int, bool>> iSpyHelpers;  // (id, disable)
    std::map<int, std::shared_ptr<Achievement>> achievements;
    std::vector<TankInfo> tanks;
    std::vector<std::shared_ptr<TankInfo::ItemInfo>> itemInfosBuffer;
    SavedMatch3Level savedLevel;
    // The inventory's "itemInfo" elements speeded loading did not read,
    // written again before the inventory.
    std::vector<std::shared_ptr<const Xml::TiXmlElement>> unreadInventory;

private:
    void WriteModeRecords(Xml::TiXmlElement* playerElement) const;
    void ReadInventory(const Xml::TiXmlElement* playerElement, bool isNewPlayer);
    void ReadAchievements(const Xml::TiXmlElement* playerElement);
    void ReadModeRecords(const Xml::TiXmlElement* playerElement);
    void ReadBonusLevels(const Xml::TiXmlElement* playerElement);
};
