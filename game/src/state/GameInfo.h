#pragma once

#include "common/XmlFile.h"
#include "core/data/IGameInfo.h"
#include "core/data/VariableSet.h"
#include "state/GameTables.h"
#include "state/PendingPurchase.h"
#include "state/RandomSequence.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Message;
class PlayerInfo;
class RankUpIcon;
class TText;
class ThreeD;

// A profile's unique name is accepted only in the form the game makes:
// "UN-" followed by decimal digits (it becomes part of file names).
bool IsValidUniqueName(const std::string& uniqueName);

// Makes sure the data folder holds the per-user "GameInfo.xml": a copy of the
// install copy when it has none. When the two differ in version (the
// attribute of the game mode), the install copy replaces the per-user one,
// which is first kept beside it as "GameInfo.v<old version>.xml.bak" (a
// damaged one as "GameInfo.xml.damaged", which gameInfo notes for the
// player), and in hidden-object mode the
// saved level states ("levels") are removed. A per-user file that exists but
// cannot be read is logged and left as it is. False when the data folder
// ends up without a usable file.
bool InstallUserGameInfo(const std::string& installFile, const std::string& dataFolder, int gameMode);

// The decorations' drag offset: 30 built in, "OFFSET_FOR_MOVE" once the game
// state has loaded.
extern float DecorationDragOffset;

// The game's one global state: the scoped game variables (the only
// implementation of IGameInfo; "local:" is the active player's record), the
// player profiles, the data tables read at start, the start-up flags and the
// play-time counter. Main thread only.
class GameInfo : public IGameInfo {
public:
    enum GameMode { MODE_MATCH3 = 0, MODE_ISPY = 1 };

    // What the game state asks of the screens above it. The GUI installs
    // these; until then every layer counts as not loaded and nothing is sent.
    struct ScreenHooks {
        std::function<bool(const std::string& layer)> isLayerLoaded;
        std::function<bool(const std::string& layer)> isLayerOnScreen;  // on the screen's stack
        std::function<std::string()> mainLayerName;                      // the top layer's name
        // Delivers the message straight to the widget's message operation;
        // false when the layer or the widget does not exist.
        std::function<bool(const std::string& layer, const std::string& widget, Message& message)> sendToWidget;
        // Asks the widget through its query operation; false when the layer
        // or the widget does not exist.
        std::function<bool(const std::string& layer, const std::string& widget, const Message& question,
                           Message& answer)>
            queryWidget;
        // Delivers the message to the tank on screen; false when there is no tank.
        std::function<bool(Message& message)> sendToCurrentTank;
        // The options popup's screensaver step (install or remove the system
        // screensaver after "OptionsEnableScreensaver").
        std::function<void()> applyScreensaverOption;
    };

    GameInfo();
    ~GameInfo() override;

    void SetScreenHooks(ScreenHooks hooks) { screenHooks = std::move(hooks); }
    const ScreenHooks& GetScreenHooks() const { return screenHooks; }
    // The message to the widget of the layer, when that layer is loaded.
    bool SendToWidget(const std::string& layer, const std::string& widget, Message& message);
    // The widget's answer to the question, when that layer is loaded.
    bool QueryWidget(const std::string& layer, const std::string& widget, const Message& question, Message& answer);

    // The active player's record. Before a player exists reads give the
    // default and writes are dropped (both logged).
    std::string getLocalString(const std::string& key, const std::string& defaultValue) const override;
    void setLocalString(const std::string& key, const std::string& value) override;
    std::string getLocalScopeString(const std::string& key, const std::string& defaultValue) const
    {
        return getLocalString(key, defaultValue);
    }
    int getLocalInt(const std::string& key, int defaultValue) const;
    void setLocalInt(const std::string& key, int value);
    bool getLocalBool(const std::string& key, bool defaultValue) const;
    void setLocalBool(const std::string& key, bool value);
    float getLocalFloat(const std::string& key, float defaultValue) const;
    void setLocalFloat(const std::string& key, float value);

    std::shared_ptr<PlayerInfo> GetActivePlayerInfo() const { return activePlayer; }

    bool IsScreensaver() const { return screensaver; }
    void SetScreensaver(bool value) { screensaver = value; }
    GameMode GetGameMode() const { return gameMode; }
    void SetGameMode(int mode);  // other values than 0 and 1 are ignored
    const std::string& GetMode() const { return modeString; }
    void SetModeFromCommandLine(const std::string& text);
    std::string GetISpyPrefix() const { return iSpyPrefix; }
    void SetISpyPrefix(const std::string& prefix) { iSpyPrefix = prefix; }
    bool SpeedUpLoading() const { return speedUpLoading; }
    void SetSpeedUpLoading(bool value) { speedUpLoading = value; }
    bool IsCollectorsEdition() const { return collectorsEdition; }
    void SetCollectorsEdition(bool value) { collectorsEdition = value; }
    bool HasExtrasButton() const { return extrasButton; }
    void SetExtrasButton(bool value) { extrasButton = value; }
    // The settings' "need_stat": statistics are kept and written.
    bool NeedStat() const { return needStat; }
    void SetNeedStat(bool value) { needStat = value; }
    float GetTextSpeed() const { return textSpeed; }
    void SetTextSpeed(float value) { textSpeed = value; }
    float GetTimeSpeed() const { return timeSpeed; }
    // Ctrl + wheel in developer mode changes the engine's game speed.
    void ChangeTimeSpeed(int steps);
    bool IsDeveloperEditMode() const { return developerEditMode; }
    void SetDeveloperEditMode(bool value) { developerEditMode = value; }

    // Play time, not counted while the load screen is on top.
    void AddGameTime(float dt);
    float getGameTime() const { return totalGameTime / 60.0f; }  // minutes

    // The tank view (the aquarium's camera and depth model), which the
    // application makes at start-up once the game mode is known; null before.
    ThreeD* GetThreeD() const { return threeD; }
    void SetThreeD(ThreeD* view) { threeD = view; }

    // The store's purchase waiting for the tank.
    PendingPurchase& GetPendingPurchase() { return pendingPurchase; }

    int GetDecorationIdForDesignPanel() const { return designPanelDecorationId; }
    void SetDecorationIdForDesignPanel(int id) { designPanelDecorationId = id; }
    std::set<std::string>& GetTankScreenNames() { return tankScreenNames; }

    // The tank tutorials shown to the active player.
    bool TutorialWasShow(const std::string& name) const;
    void TutorialSetShow(const std::string& name, bool shown = true);
    void ClearShownTutorials();
    bool IsISpyHelperDisabled(int id) const;
    void SetISpyHelperDisabled(int id, bool disabled);

    // The tank screen and the match-3 field on screen store their state into
    // the active player's record (nothing is written to disk).
    void SaveTankInfo();
    // Every profile's tanks without a name get their default names.
    void AfterLoadTexts();
    void ApplyOptions();
    void AssertWithLogging(bool condition, const std::string& message) const;
    void AssertWithLoggingAt(bool condition, const std::string& message, const std::string& file, int line) const;
    void ContinueSavedGame() {}

    // The "stat:" counters of the active player's record.
    void IncreaseStat(const std::string& name, int n);
    int GetStat(const std::string& name) const;

    // Seconds to leave a text of that many characters on screen.
    float GetReadingTime(int letters) const;
    float GetReadingTimeForText(TText& text) const;

    // The bonus levels of this edition ("ConutBonusLevels", or
    // "ConutBonusLevelsCE" in the collector's edition), held to 0..999.
    int GetBonusLevelCount() const;

    // Fish kind i in file order; an index outside the table is logged and
    // answered with a default kind.
    const FishDescription& GetFishDescription(int i) const;
    const FishDescription* FindFishDescription(int i) const;  // null outside the table
    // Reads the fish table named by the global "Fishes", with the kinds'
    // prices from the store file named by "StoreFilename" (Load does it with
    // the other tables).
    void LoadFishes();
    // Reads the decorations file named by the global "Decorations" again
    // (Load does it with the other tables); the developer's reset uses it.
    void LoadDecorations();
    int GetFishDescriptionsCount() const { return int(fishDescriptions.size()); }
    // The first decoration of that name; null when there is none.
    const DecorationDescription* FindDecorationDescription(const std::string& name) const;

    int GetResourceTotal(int index) const;  // index 0..4; 0 outside
    void SetResourceTotal(int index, int value);

    // "GameInfo.xml" and the player list.

    // Reads the data folder's "GameInfo.xml" (UserDataFolder) with every
    // profile, then the data tables of the mode from the current folder.
    // Afterwards there is always an active profile. A damaged file (one that
    // does not parse, or that the XML shape check refuses) is moved aside as
    // "GameInfo.xml.damaged" and the game starts from the install copy; a
    // file that exists but cannot be read is left alone, and this run
    // writes no state over it.
    void Load();
    // Writes the data folder's "GameInfo.xml" with the game variables and
    // every profile (and the statistics, with "need_stat"). False when the
    // file could not be written, or must not be (logged; the old file stays).
    bool Save();
    // The player's saved game was kept aside as damaged at start (by Load or
    // by InstallUserGameInfo, which tells through this).
    void NoteSavedGameKeptAside() { savedGameKeptAside = true; }
    // True the first time it is asked after the saved game could not be read
    // at start (kept aside, or left alone and never written over): the
    // player is told once.
    bool TakeSavedGameNotice();
    // True the first time it is asked after a save of this run failed to
    // write the file (a read-only folder, a full disk; the old file stays):
    // the player is told once.
    bool TakeFailedSaveNotice();
    // A new profile from "EmptyPlayerInfo.xml" with a new unique name; false
    // when the name is taken. Not made active, not written.
    bool AddNewPlayer(const std::string& name);
    void DeletePlayer(const std::string& name);
    // Renames a profile; a name that is taken is refused. The active profile
    // stays the active one, under its new name when it is the one renamed.
    void RenamePlayer(const std::string& oldName, const std::string& newName);
    void setActivePlayer(const std::string& name);
    const std::string& getName() const { return activePlayerName; }
    std::string getPlayerName(int i) const;  // name order; empty outside the list
    int getNumberOfPlayers() const { return int(players.size()); }
    bool NoPlayers() const { return players.empty(); }
    bool isPlayerExist(const std::string& name) const { return players.count(name) != 0; }
    PlayerInfo& CurrentPlayerInfo();
    void ActivatePlayerByName();
    void AddPlayerTime(float dt);
    // The time the program last ended (seconds since 1970) as the last save
    // stored it, to the second.
    long long GetExitTime() const;
    const std::string& GetScreensaverPlayer() const { return screensaverPlayer; }
    void SetScreensaverPlayer(const std::string& name) { screensaverPlayer = name; }
    int GetScreensaverTankId() const { return screensaverTankId; }
    void SetScreensaverTankId(int id) { screensaverTankId = id; }
    int GetVersion() const { return version; }

    // The tank data tables.
    BackgroundDescription& GetBackgroundDescription(const std::string& name);  // adds an empty one for a new name
    // The upgrade of that name, else the background's first upgrade.
    const BackgroundUpgrade& GetBackgroundUpgrade(const std::string& background, const std::string& upgrade);
    const std::vector<std::string>& GetBuyableBackgrounds() const { return buyableBackgrounds; }
    std::string GetFishSpecificAnimation(int i, const std::string& event) const;
    bool HasFishSpecificAnimation(int i, const std::string& name) const;
    // The first decoration of that name; otherwise logged and the last one.
    const DecorationDescription& GetDecorationDescription(const std::string& name) const;
    const std::vector<DecorationDescription>& GetDecorationDescriptions() const { return decorationDescriptions; }
    std::string GetRandomNameNewDecoration(bool affordable);
    std::string GetMtgLink(const std::string& id) const;
    // The entry of the links table under that id; null (not logged) when
    // the table has none.
    const MtgLink* FindMtgLink(const std::string& id) const;
    rapidxml::xml_node<>* GetDecorationsRoot() const { return decorationsRoot; }
    std::shared_ptr<XmlFile> GetCommonDescriptions() const { return commonDescriptions; }

    // Money, prices, experience and ranks.
    static constexpr int kMoneyLimit = 10000000;  // the most money a player holds
    // The player's variable of the money a won level paid as coins into the
    // tank that the player has not collected yet.
    static constexpr const char* kCoinsLeftInTank = "CoinsLeftInTank";
    // A won level's money counts as left in the tank from the save that
    // records the win until each of its coins is collected, so that a game
    // ended before that (a crash, a kill) pays it at its next start.
    void LeaveCoinsInTank(int amount);
    void CollectCoinLeftInTank(int value);
    // The money the player's last run left in the tank joins the player's
    // money (logged); none is then left.
    static void PayCoinsLeftInTank(const std::string& name, PlayerInfo& player);
    bool CheckMoney(int price);
    bool CheckShells(int price) const;
    int GetPulchritudeForPrice(int price) const;
    void AddExperienceForPrice(int price, const FPoint& position, bool wait);
    int GetTankPrice(int i) const;
    int GetTankRequiredRank(int i) const;
    int GetExperienceForRank(int r) const;
    // False when no rank is loaded (GetExperienceForRank then logs and gives 0).
    bool HasRankTable() const { return !rankTable.empty(); }
    int GetRankUpCoins(int r) const;
    // The active player's unique name; empty (logged) when it is not of the
    // form the game makes, so that no file is named after it.
    std::string GetUniqueName() const;
    int NextUniqueId();
    int Random(const std::string& name, int min, int max);
    std::string GetNextISpyLevel(bool random);
    void IncrementLevelCounter(const std::string& levelId);
    // The hidden-object screen's names for the two above: its order holds
    // level variants, and the counters count the variants won.
    std::string NextISpyLevelVariant(bool random) { return GetNextISpyLevel(random); }
    void CountLevelPlayed(const std::string& variantId) { IncrementLevelCounter(variantId); }
    // Completed passes through the active player's order; 0 without a player.
    int GetISpyLevelPasses() const;
    int GetCostLevel(const std::string& levelId) const;
    float GetCurrentTankPolution() const;  // 0 without a positive "maxPollution"
    int GetCurrentFishesCount() const;
    void CollectDecorationsByTheme(const std::string& name);

    // The puzzle modes' tables.
    void LoadArtefacts();
    const std::map<std::string, ArtefactDescription>& GetArtefacts() const { return artefacts; }
    // An existing "ChipSets.xml" that cannot be read leaves no chip sets and
    // is never written over; the save then fails (logged).
    void LoadChipSets();
    bool SaveChipSets() const;
    void AddChipSet(int chip);
    void SetChip(int setId, int index, int chip);
    std::map<int, std::vector<int>>& GetChipSets() { return chipSets; }
    void LoadLevelBonuses();
    int GetLevelBonus(int level) const;
    void BuildMatch3LevelNumbers();
    // The match-3 level table: level id to level number, ordered by id.
    const std::map<std::string, int>& GetMatch3LevelNumbers() const { return match3LevelNumbers; }
    int GetCurrentLevelId(std::string id = "") const;
    int GetViewLevelNumber(std::string id = "") const;
    // The id of bonus level n, wrapping n into the edition's bonus levels;
    // level 1's id (and n = 1) when the level's file is missing.
    std::string GetBonusLevelFileName(int& n) const;
    void LoadDescriptionInfo();
    void ClearDescriptionInfo(bool force);
    rapidxml::xml_node<>* GetDescriptionInfo(const std::string& name);
    void UpdateISpyParameters();
    VariableSet CopyISpyParameters() const;

    // Appends the icons of what the rank unlocks: fish, decorations, then
    // buyable backgrounds, each in table order.
    void GetRankUpIcons(std::vector<std::shared_ptr<RankUpIcon>>& out, int rank);

private:
    // Tests fill the tables through it.
    friend struct GameInfoTestAccess;

    void LoadPlayers(const Xml::TiXmlElement* root);
    void StoreExitTime(PlayerInfo& player) const;
    void AfterActivation(const std::string& name);
    void LoadBackgrounds();
    void ReadBackgroundUpgrades(rapidxml::xml_node<>* root, const std::string& name, const std::string& file,
                                BackgroundDescription& background);
    void ReadFishKind(const Xml::TiXmlElement* element, FishDescription& kind) const;
    void LoadRankTable();
    void LoadTankPrices();
    void LoadCommonDescriptions();
    void LoadMtgLinks();
    bool InCurrentTank(const std::string& name);

    bool screensaver = false;
    bool userFileUnreadable = false;  // "GameInfo.xml" could not be read at Load: never written over
    bool savedGameKeptAside = false;
    bool savedGameNoticeTaken = false;
    bool saveFailed = false;  // a save of this run could not write "GameInfo.xml"
    bool failedSaveNoticeTaken = false;
    bool extrasButton = false;
    std::string iSpyPrefix;
    std::vector<std::string> buyableBackgrounds;
    bool collectorsEdition = false;
    std::array<int, 5> resourceTotals{};
    std::vector<RankEntry> rankTable;
    std::shared_ptr<XmlFile> decorationsDocument;
    rapidxml::xml_node<>* decorationsRoot = nullptr;
    std::shared_ptr<XmlFile> commonDescriptions;
    std::map<std::string, int> match3LevelNumbers;
    std::string screensaverPlayer;
    int screensaverTankId = -1;
    std::map<std::string, MtgLink> mtgLinks;
    float totalGameTime = 0.0f;
    bool developerEditMode = false;
    bool descriptionInfoFresh = false;
    std::shared_ptr<XmlFile> descriptionInfo;
    std::set<std::string> tankScreenNames;
    ThreeD* threeD = nullptr;  // owned by the application
    std::string modeString;
    float timeSpeed = 1.0f;
    std::map<std::string, std::shared_ptr<PlayerInfo>> players;
    std::string activePlayerName;
    std::shared_ptr<PlayerInfo> activePlayer;
    std::vector<TankPrice> tankPrices;
    std::vector<FishDescription> fishDescriptions;
    std::vector<DecorationDescription> decorationDescriptions;
    std::map<std::string, BackgroundDescription> backgrounds;
    std::map<std::string, ArtefactDescription> artefacts;
    bool chipSetsFileUnreadable = false;
    std::map<int, std::vector<int>> chipSets;
    int designPanelDecorationId = -1;
    float textSpeed = 0.0f;
    int version = 0;
    std::map<std::string, RandomSequence> randomSequences;
    std::map<int, int> levelBonuses;
    VariableSet iSpyParameters;
    GameMode gameMode = MODE_MATCH3;

    // Start-up flags, set once from the command line and the settings and
    // read by the whole program.
    bool speedUpLoading = false;
    bool needStat = false;

    ScreenHooks screenHooks;
    PendingPurchase pendingPurchase;
};

// The one game state, built before the program's entry function; scripts
// reach it as "gameInfo".
extern GameInfo gameInfo;
