#pragma once

#include "core/messages/Message.h"
#include "editors/Match3Editor.h"
#include "gui/Widget.h"
#include "match3/CellContent.h"
#include "match3/Match3Cell.h"
#include "match3/Match3Panels.h"
#include "match3/Match3Tuning.h"
#include "match3/Match3Types.h"
#include "tank/Tank.h"
#include "widgets/DelayedMessageList.h"
#include "widgets/PeriodicEvent.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class XmlFile;

// The match-3 field: the widget "RifGameFieldWidget" of the layer
// "RifGameFieldLayer". It holds the board (cells and pieces), the tuning of
// "Match3Description.xml", the panels of "Match3Panels.xml", the level editor
// and the aquarium drawn behind the board, and puts levels on the board.
class RifGameFieldWidget : public GUI::Widget {
public:
    static constexpr const char* kLayerName = "RifGameFieldLayer";
    static constexpr const char* kWidgetName = "RifGameFieldWidget";
    static constexpr const char* kDescriptionFile = "Match3Description.xml";
    static constexpr const char* kPanelsFile = "Match3Panels.xml";

    RifGameFieldWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~RifGameFieldWidget() override;
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    // Construction and placement.
    void LoadPanels();
    void CenterField();
    void PrepareAppearance();
    bool IsLevelGoalReached() const { return moneyCellsLeft == 0 && treasuresLeft == 0; }

    // Level start.
    void StartLevel(bool restart);

    // Shared field operations.
    IPoint CellPosition(int x, int y) const;
    void ResetBornPoints();
    bool IsOnField(int x, int y) const;
    bool IsPlainPieceCell(int x, int y) const;
    bool CanPassPiece(int x, int y, bool structural) const;
    void FillDistances(int x, int y, float* distances, float d) const;
    int GetItemPrice(const std::string& itemName) const;

    // Pieces.
    void CreatePiece(int x, int y, int locks, int paints, bool avoidLines, int colorIndex, int ice, int box,
                     bool fallingDown, bool reshufflable);
    bool UpdateReachable(int x, int y, bool levelData);

    // Messages to be given later.
    void PostPendingMessage(const PendingMessage& message) { pendingMessages.push_back(message); }
    void UpdatePendingMessages(float dt);

    // The board.
    Match3CellGrid cells;
    PieceGrid pieces;
    std::int32_t fieldWidth = 0;
    std::int32_t fieldHeight = 0;
    std::vector<std::int32_t> chipColors;
    std::vector<std::string> bonusNames;

    // Construction.
    std::shared_ptr<XmlFile> description;
    Match3Settings settings;
    std::map<std::string, std::int32_t> prices;
    std::vector<std::shared_ptr<Panel>> panels;
    std::shared_ptr<Panel> moneyPanel, timerPanel, menuPanel, eyePanel;
    std::shared_ptr<Match3Editor> editor;
    // The sparkle timers of treasures and iced pieces; null when
    // "Match3Description.xml" has no element for them.
    std::shared_ptr<PeriodicEvent> jewelShiningA, jewelShiningB;
    float jewelShiningQuantity = 0.0f;
    std::shared_ptr<PeriodicEvent> iceShiningTimer;
    float iceShiningQuantity = 0.0f;
    std::shared_ptr<RandomTimer> appearTimer;
    float appearDelays[kMaxFieldWidth][kMaxFieldHeight] = {};
    float appearWaveSpeed = 0.0f;
    std::shared_ptr<RandomTimer> flareTimer;
    float nextFlareTime = 0.0f;
    std::int32_t flareCell = -1;
    float readyGoDelay = 0.0f;
    float secondCountdown = -1.0f;
    Tank tank;
    bool firstLightning = false;

    // Level.
    std::string levelId;
    std::int32_t levelNumber = -1;
    std::string levelIdCopy;
    std::int32_t levelIndex = -1;
    std::int32_t viewLevelNumber = 0;
    float settleTime = 0.0f;
    float finishGlowAlpha = 0.0f, finishGlowPhase = 0.0f;
    bool saveAllowed = true;
    bool boardIdle = false;
    bool noMovesShown = false;
    std::int32_t clearHintMatchCounter = 0;
    GameControlList controls;
    float fieldAlpha = 1.0f;
    std::int32_t fadeMode = 0;
    std::array<bool, 4> bonusKindUsed{};
    bool gameStopped = false;
    std::int32_t reshuffleCount = 0;
    std::int32_t lightningCount = 0;
    bool isBonusLevel = false;
    bool restored = false;
    std::int32_t levelChipsDestroyed = 0;
    std::int32_t chipsDestroyed = 0;
    Message statisticsInfo;
    std::int32_t initTime = 0;
    bool clockHeld = true;
    std::int32_t endPhase = 0;
    float endPhaseTime = 0.0f;
    std::int32_t playerTime = 0;
    bool fieldShown = false;
    std::string achievementsText;
    bool relaxMode = false;
    bool pauseRequested = false, hintPaused = false;
    std::int32_t bombsSinceLightning = 0;
    bool lightningEarned = false;
    std::int32_t flareDiagonal = -1;
    std::int32_t treasuresLeft = 0;
    std::int32_t moneyCellsLeft = 0;
    std::int32_t silverCellCount = 0, goldenCellCount = 0;
    std::int32_t moneyCellsTotal = 0;
    bool hurryUpShown = false;
    bool hintShown = false;
    float hintTimer = 0.0f;
    bool hintMoveFound = false;
    bool readyGoLetters = true;
    float hintCooldown = 0.0f;
    std::shared_ptr<RandomTimer> fewCellsTimer;
    std::shared_ptr<RandomTimer> restartTimer;
    bool restartRequested = false;
    bool mouseMoved = false;
    std::vector<PendingMessage> pendingMessages;
    // Full messages the field sends itself later ("AppearMatch3Panels").
    DelayedMessageList delayedMessages;

private:
    // What the cells of a level hold, for the hints and the resource groups.
    struct LevelContents {
        int greatestIce = 0;
        int greatestLocks = 0;
        bool anyGround = false, anyGold = false, anyGranite = false, anyBox = false, anyTreasure = false,
             anyArtefact = false;
    };

    void ReadDescription();
    bool StartLevelFromDocument(bool restart, const Xml::TiXmlElement* level);
    void ChooseBackground(const Xml::TiXmlElement* level);
    void WriteLevelStatistics(float coefficient);
    LevelContents CountAndCreatePieces();
    void RequestTutorialHints(const LevelContents& contents);
    void UploadBoardGroups(const LevelContents& contents);
    void SendToPanels(const std::string& messageName);
    void Reload();
    void LoadLevelMessage(const Message& message);
    bool LevelFileExists(const std::string& id) const;

    // Operations of the field's later rules; they do nothing until those land.
    bool FindHintMove() { return false; }
    bool IsBoardBusy() const { return false; }
    void Reshuffle() {}
    void RestoreSavedField() {}

    int colourTriesLogged = 0;
};
