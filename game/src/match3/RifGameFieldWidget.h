#pragma once

#include "core/messages/Message.h"
#include "editors/Match3Editor.h"
#include "gui/Widget.h"
#include "match3/CellContent.h"
#include "match3/Match3Cell.h"
#include "match3/Match3Panels.h"
#include "match3/Match3Tuning.h"
#include "match3/Match3Types.h"
#include "match3fx/Match3EffectLayers.h"
#include "tank/Tank.h"
#include "widgets/DelayedMessageList.h"
#include "widgets/PeriodicEvent.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Match3MoneyPanel;
class Match3TimerPanel;
class FieldBorder;
class Statistics;
namespace Render {
class Animation;
class Texture;
}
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
    bool MouseDown(const IPoint& point) override;
    bool MouseDoubleClick(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;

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

    // Match search: taken flags of one scan, [x][y].
    using TakenFlags = std::array<std::array<bool, kMaxFieldHeight>, kMaxFieldWidth>;
    bool CollectColumnLine(int x, int y, int color, TakenFlags& taken, std::vector<IPoint>& group) const;
    bool CollectRowLine(int x, int y, int color, TakenFlags& taken, std::vector<IPoint>& group) const;
    bool CollectMatchGroup(int x, int y, int color, TakenFlags& taken, std::vector<IPoint>& group) const;

    // Matches and clearing.
    bool ProcessMatches();
    void ClearCell(int x, int y, const std::string& reason, int noHold, const Explosion& cause, float delay);
    // Asks for a sound of this field step: the first request of a name sets
    // factor and pan, each further one counts, adds step and averages the pan.
    void AddToSoundBatch(const std::string& name, float factor, float step, float pan);

    // Input and swapping.
    IPoint CellAtPoint(const IPoint& point, bool drag) const;
    bool IsCellOnField(int x, int y) const { return IsOnField(x, y); }
    float CellPan(int x) const;
    void TrySwap(int x, int y);
    void SwapCells(int x1, int y1, int x2, int y2);
    void AnimatePiece(int x, int y, int kind);
    void SwapBack(int x1, int y1, int x2, int y2);
    void ReleaseHeldClock();
    void UpdateCursor(const IPoint& point);
    // Screen anchors of the first-match and wrong-move tutorials.
    IPoint FirstMatchTutorialPoint(const IPoint& a, const IPoint& b, float& angle) const;
    IPoint WrongMoveTutorialPoint(const IPoint& a) const;

    // Falling and refill.
    int CellFallState(int x, int y) const;
    bool FallAndRefill();
    bool IsBoardBusy() const;

    // Move finder and reshuffle.
    bool FindHintMove();
    void NoMovesReshuffle();
    void Reshuffle(bool animated);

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
    std::shared_ptr<Match3MoneyPanel> moneyPanel;
    std::shared_ptr<Match3TimerPanel> timerPanel;
    std::shared_ptr<Panel> menuPanel, eyePanel;
    // The board's effects, in the nine layers the drawing interleaves.
    Match3EffectLayers effectLayers;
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

    // Play rules. The press point and the pressed flag are the widget's
    // own: pressed means a chip was pressed and not yet dragged into a swap.
    struct BatchedSound {
        std::int32_t count = 0;
        float factor = 0.0f;
        float pan = 0.0f;
    };
    std::map<std::string, BatchedSound> soundBatch;
    std::vector<IPoint> selection;
    IPoint lastClickedCell{-1, -1};
    std::int32_t selectedColor = -1;
    bool moveMatched = false;
    IPoint hintPoint;
    std::vector<IPoint> hintMove;

    // The field step, the play states and the level's end.
    void FieldStep(float dt, bool isTop);
    // Plays every sound asked for in this step once and empties the batch.
    void PlaySoundBatch();
    // Explosions under way; they advance with the bombs' rules.
    virtual bool UpdateExplosions(float) { return false; }
    // The flare wave over the money cells.
    virtual void UpdateFlareWave(float) {}
    // The post-effect picture of this frame.
    virtual void RenderPostEffectSnapshot(float) {}
    // Whether "RifGameFieldLayer" is the screen's top layer.
    virtual bool IsOnTopLayer() const;
    // The text of the tutorial hint on show; a hint still appearing starts
    // to hide. They come with the tutorial.
    virtual std::string CurrentTutorialText() const { return std::string(); }
    virtual void HideAppearingTutorial() {}
    // The hint arrows and the tutorial panel over the board.
    virtual void DrawHintArrows() {}
    virtual void DrawTutorialPanel() {}
    float loseDelay = -1.0f;
    std::int32_t levelStartSample = -1;
    float idleTime = 0.0f;
    float hintAnimTime = 0.0f;
    float fieldTime = 0.0f;
    std::vector<float> matchTimes;
    std::int32_t allTimeBonus = 0;
    std::int32_t levelBonus = 0;
    std::shared_ptr<Statistics> statistics;

    // Field drawing and the pictures of cells and pieces.
    void DrawBoard();
    void DrawCellBackgrounds();
    void DrawFewCellsGlow();
    void DrawBorder();
    void DrawIdlePieces(int mode);
    void DrawMovingPieces(int mode);
    void DrawGroundCorners(const IPoint& origin);
    void DrawPieceAt(int x, int y, const IPoint& point, bool noEdges);
    void DrawOverlays();
    // Loads the pictures of cells, pieces, the border and the money-cell flares.
    void LoadFieldPictures();
    std::shared_ptr<FieldBorder> border;
    std::array<Render::Texture*, 3> cellTextures{};  // "blue", "silver", "golden" by paints
    std::shared_ptr<Render::Animation> silverFlare, goldenFlare;

protected:
    // Plays a sample of the field, panned when pan is given (-1..1).
    virtual void PlayFieldSample(const std::string& name, const float* pan = nullptr);
    // A sample whose handle the field keeps; -1 when none plays.
    virtual int PlayFieldSampleHandle(const std::string& name);
    // One entry of the step's sound batch.
    virtual void PlayBatchedSample(const std::string& name, float volume, float factor, float pan);
    // Tells the difficulty script ("ChangeDifficult", or "ChangeBonusDifficult"
    // on a bonus level) how the level went: -1 lost, 0 to 2 won.
    virtual void CallDifficultyScript(int change);
    // Later rules of the field; they do nothing until those land.
    // Setting off a bonus chip and the hits of a match on its neighbours.
    virtual void FireBonus(int, int, int, bool, int, const IPoint&) {}
    virtual void HitNeighbours(int, int, const std::string&) {}

    // The money of broken paints on the money panel.
    virtual void AddPanelMoney(int) {}

    // One picture of the animated reshuffle: the old picture of from flies
    // to (and turns into the new chip of) to; fadeOnly: it only fades out.
    virtual void ShowReplacePiece(const IPoint& from, const IPoint& to, bool fadeOnly);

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
    // The saved field and the tutorial.
    void RestoreSavedField() {}
    bool TutorialTakesPress(const IPoint&) { return false; }
    bool IsTutorialShowing() const { return false; }
    void ShowTutorial(const std::string&, const IPoint&, float) {}

    // Boxes and ground.
    void HitBox(int, int, const Explosion&) {}
    void HitGround(int, int, const std::string&, const Explosion&) {}

    // The level's end.
    bool CheckGameState();

    // Breaking and money effects.
    void ShowBreakingEffect(const char*, int, int, int, float) {}
    void ShowCellMoney(int, int, int) {}

    // Piece visuals.
    void ShowHidePiece(int x, int y, float hideTime);
    void ShowClearPaint(int x, int y, bool golden);
    void ShowCreateBomb(int x, int y);

    // Play rules: match clearing, swapping, falling and reshuffling helpers.
    IPoint DrawBonusCell(const std::vector<IPoint>& group, const IPoint& mean) const;
    void MakeBonusChip(const IPoint& cell, int kind, const std::string& reason);
    void ClickSound(const IPoint& cell);
    void ClickVisual(const IPoint& cell);
    void SelectCell(const IPoint& cell);
    void PutAtRest(const IPoint& cell);
    void StartExchange(const IPoint& a, const IPoint& b);
    void FastForwardAppearance();
    void FallInto(int x, int t, int u, int startRow, float& delay);
    bool SlideDiagonally(const std::array<std::array<bool, kMaxFieldHeight>, kMaxFieldWidth>& reserved);
    bool IsPlainChip(int x, int y) const;
    bool IsFreeNeighbour(int x, int y) const;
    int RunThrough(int x, int y, int color, int dx, int dy) const;

    int colourTriesLogged = 0;

    // Parts of the field step.
    void StepFinishGlow(float dt);
    void StepHintMove(float dt);
    void StepStatisticsAndRestart(float dt);
    void StepReadyGo(float dt);
    bool StepPieces(float dt, bool& anyMoving, bool& anyExtraMove, bool& groundChanged);
    bool StepSwapResolution(bool& bonusFired, bool& swappedBack);
    void StepLightningBonus();
    void StepSettledBoard(bool swappedBack, bool bonusFired);
    void StepLandings();
    void StepFewCells(float dt);
    void StepTimeOut();
    void RunLoseSequence();
    bool StepAppearance(float dt);
    void ClearHintStep();
    // The level's end.
    void StepLevelEnd(float dt);
    void ComputeWinBonuses();
    void WriteWonStatistics(bool goldWin, bool silverWin);
    void RunWonPhase();
    void StartDisappearance();
    // The level start's part of the step and the end: counters back to idle,
    // the statistics panel closed (restart) or dropped.
    void ResetPlayState(bool restart);
    bool wasMoving[kMaxFieldWidth][kMaxFieldHeight] = {};
    bool busy = false;
    bool refillPending = false;
};
