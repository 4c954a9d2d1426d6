#pragma once

#include "app/XmlFile.h"
#include "core/data/IGameInfo.h"
#include "core/data/VariableSet.h"
#include "state/GameTables.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Message;
class PlayerInfo;
class TText;

// A profile's unique name is accepted only in the form the game makes:
// "UN-" followed by decimal digits (it becomes part of file names).
bool IsValidUniqueName(const std::string& uniqueName);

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
    int GetFishDescriptionsCount() const { return int(fishDescriptions.size()); }
    // The first decoration of that name; null when there is none.
    const DecorationDescription* FindDecorationDescription(const std::string& name) const;

    int GetResourceTotal(int index) const;  // index 0..4; 0 outside
    void SetResourceTotal(int index, int value);

private:
    // Tests fill the tables through it.
    friend struct GameInfoTestAccess;

    bool screensaver = false;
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
    std::unique_ptr<XmlFile> descriptionInfo;
    std::set<std::string> tankScreenNames;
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
    std::map<int, std::vector<int>> chipSets;
    int designPanelDecorationId = -1;
    float textSpeed = 0.0f;
    int version = 0;
    std::map<int, int> levelBonuses;
    VariableSet iSpyParameters;
    GameMode gameMode = MODE_MATCH3;

    // Start-up flags that the Parts keep program-wide.
    bool speedUpLoading = false;
    bool needStat = false;

    ScreenHooks screenHooks;
};

// The one game state, built before the program's entry function; scripts
// reach it as "gameInfo".
extern GameInfo gameInfo;
