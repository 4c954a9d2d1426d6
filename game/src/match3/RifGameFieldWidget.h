#pragma once

#include "core/messages/Message.h"
#include "gui/Widget.h"
#include "match3/Match3EditorHook.h"
#include "match3/Match3Tutorial.h"
#include "match3board/CellContent.h"
#include "match3board/Match3Board.h"
#include "match3board/Match3Cell.h"
#include "match3board/Match3LevelReader.h"
#include "match3board/Match3Panels.h"
#include "match3board/Match3Tuning.h"
#include "match3board/Match3Types.h"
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
class BoardAtRestBatch;
struct GroundEdges;
class Statistics;
struct SavedMatch3Cell;
class PlayerInfo;
class XmlFile;
namespace Render {
class Animation;
class ShaderProgram;
class Target;
class Texture;
}  // namespace Render

// The match-3 field: the widget "RifGameFieldWidget" of the layer
// "RifGameFieldLayer". It holds the board (cells, pieces, the tuning of
// "Match3Description.xml" and the board's own rules, Match3Board), the
// panels of "Match3Panels.xml", the level editor and the aquarium drawn
// behind the board, puts levels on the board and shows what the rules do:
// effects, sounds, panels, hints and statistics. The board's names are
// kept here and lead to the board.
class RifGameFieldWidget : public GUI::Widget, private Match3BoardListener {
public:
    static constexpr const char* kLayerName = "RifGameFieldLayer";
    static constexpr const char* kWidgetName = "RifGameFieldWidget";
    static constexpr const char* kDescriptionFile = "Match3Description.xml";
    static constexpr const char* kPanelsFile = "Match3Panels.xml";

    RifGameFieldWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~RifGameFieldWidget() override;
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    void Draw() override;
    // Draws the field and its children; its effect containers are drawn by
    // Draw, in their place among the overlays.
    void DrawWithChildren() override;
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

    // Shared field operations (the board's).
    IPoint CellPosition(int x, int y) const { return board.CellPosition(x, y); }
    void ResetBornPoints() { board.ResetBornPoints(); }
    bool IsOnField(int x, int y) const { return board.IsOnField(x, y); }
    bool IsPlainPieceCell(int x, int y) const { return board.IsPlainPieceCell(x, y); }
    bool CanPassPiece(int x, int y, bool structural) const { return board.CanPassPiece(x, y, structural); }
    void FillDistances(int x, int y, float* distances, float d) const { board.FillDistances(x, y, distances, d); }
    int GetItemPrice(const std::string& itemName) const;

    // Pieces (the board's).
    void CreatePiece(int x, int y, int locks, int paints, bool avoidLines, int colorIndex, int ice, int box,
                     bool fallingDown, bool reshufflable)
    {
        board.CreatePiece(x, y, locks, paints, avoidLines, colorIndex, ice, box, fallingDown, reshufflable);
    }
    bool UpdateReachable(int x, int y, bool levelData) { return board.UpdateReachable(x, y, levelData); }

    // Match search (the board's): taken flags of one scan, [x][y].
    using TakenFlags = Match3CellFlags;
    bool CollectColumnLine(int x, int y, int color, TakenFlags& taken, std::vector<IPoint>& group) const
    {
        return board.CollectColumnLine(x, y, color, taken, group);
    }
    bool CollectRowLine(int x, int y, int color, TakenFlags& taken, std::vector<IPoint>& group) const
    {
        return board.CollectRowLine(x, y, color, taken, group);
    }
    bool CollectMatchGroup(int x, int y, int color, TakenFlags& taken, std::vector<IPoint>& group) const
    {
        return board.CollectMatchGroup(x, y, color, taken, group);
    }

    // Matches and clearing: the board finds and plans the groups, the field
    // clears their cells.
    bool ProcessMatches();
    void ClearCell(int x, int y, const std::string& reason, int noHold, const Explosion& cause, float delay);
    // Asks for a sound of this field step: the first request of a name sets
    // factor and pan, each further one counts, adds step and averages the pan.
    void AddToSoundBatch(const std::string& name, float factor, float step, float pan);

    // Input and swapping.
    IPoint CellAtPoint(const IPoint& point, bool drag) const;
    // The point lies on a cell of the shown board.
    bool PointOnBoard(const IPoint& point) const;
    bool IsCellOnField(int x, int y) const { return IsOnField(x, y); }
    float CellPan(int x) const;
    void TrySwap(int x, int y);
    void SwapCells(int x1, int y1, int x2, int y2) { board.SwapCells(x1, y1, x2, y2); }
    void AnimatePiece(int x, int y, int kind);
    void SwapBack(int x1, int y1, int x2, int y2);
    void ReleaseHeldClock();
    void UpdateCursor(const IPoint& point);
    // Screen anchors of the first-match and wrong-move tutorials.
    IPoint FirstMatchTutorialPoint(const IPoint& a, const IPoint& b, float& angle) const;
    // The first-match panel over the hint move, marked shown for the player.
    void ShowFirstMatchTutorial(PlayerInfo& player);
    IPoint WrongMoveTutorialPoint(const IPoint& a) const;

    // Falling and refill (the board's); a step that moved anything asks for
    // a new hint move.
    int CellFallState(int x, int y) const { return board.CellFallState(x, y); }
    bool FallAndRefill();
    bool IsBoardBusy() const { return board.IsBoardBusy(); }

    // Move finder and reshuffle: the board finds the moves and deals the
    // chips; the field keeps the hint move, forces the first level's hint
    // and animates the reshuffle.
    bool FindHintMove();
    void NoMovesReshuffle();
    void Reshuffle(bool animated);

    // Messages, level transitions, bombs and explosions.
    void MouseUp(const IPoint& point) override;
    bool MouseWheel(int notches) override;
    void GoToNextLevel();
    void ForgetBoard();
    void GoToPreviousLevel();
    // Moves the running explosions; true when a cell was cleared.
    bool UpdateExplosions(float dt);
    std::vector<Explosion> explosions;
    std::int32_t bombChain = 0;
    bool fallEffectShown = false;
    // The falling debris of big bombs (the widget's own effects take the rest).
    EffectsContainer effects2;

    // The saved field, the tutorial hints and their drawing, the flare wave.
    // Saves the unfinished level into the active player's record.
    void SaveCurrentLevel();
    // A tutorial hint asked for by name: shown when the board is ready,
    // asked for again later, or dropped (always once the goals are met).
    void ShowTutorialHint(const std::string& hintId);
    // The tutorial panel's step, once a frame, paused or not.
    void UpdateTutorial(float dt) { tutorial.Update(dt); }
    // The move-hint arrows over the board when they are due, then (after
    // the statistics screen and the tooltip) the tutorial panel.
    void DrawHintArrows();
    void DrawTutorialPanel() { tutorial.Draw(); }
    // The text id of the hint on show ("" when none); a hint still
    // appearing starts to hide (the time-out).
    const std::string& CurrentTutorialText() const { return tutorial.textId; }
    void HideAppearingTutorial() { tutorial.HideIfAppearing(); }
    void DrawHint(int originX, int originY);
    void UpdateFlareWave(float dt);
    bool FindBonusChip(const std::string& hintName, IPoint& point) const;
    Match3Tutorial tutorial{[this](const Message& message) { AcceptMessage(message); },
                            [this](const std::string& sample) { PlayFieldSample(sample); }};
    float idleTime = 0.0f;
    float hintAnimTime = 0.0f;
    float flareWaveTime = 0.0f;

    // Messages to be given later.
    void PostPendingMessage(const PendingMessage& message) { pendingMessages.push_back(message); }
    void UpdatePendingMessages(float dt);

    // The board, and its state by the field's names.
    Match3Board board;
    Match3CellGrid& cells = board.cells;
    PieceGrid& pieces = board.pieces;
    std::int32_t& fieldWidth = board.fieldWidth;
    std::int32_t& fieldHeight = board.fieldHeight;
    std::vector<std::int32_t>& chipColors = board.chipColors;
    std::vector<std::string> bonusNames;

    // Construction.
    std::shared_ptr<XmlFile> description;
    Match3Settings& settings = board.settings;
    std::map<std::string, std::int32_t> prices;
    std::vector<std::shared_ptr<Panel>> panels;
    std::vector<std::shared_ptr<Panel>> panelReceivers;  // storage kept for a message's copy of panels
    std::shared_ptr<Match3MoneyPanel> moneyPanel;
    std::shared_ptr<Match3TimerPanel> timerPanel;
    std::shared_ptr<Panel> menuPanel, eyePanel;
    // The board's effects, in the nine layers the drawing interleaves.
    Match3EffectLayers effectLayers;
    // The level read last: its header values and the backgrounds list.
    std::shared_ptr<Match3LevelReader> levelReader;
    // The level editor; null when no editor is installed.
    std::shared_ptr<Match3EditorHook> editor;
    bool EditorActive() const { return editor && editor->IsActive(); }
    // The sparkle timers of treasures and iced pieces; null when
    // "Match3Description.xml" has no element for them.
    std::shared_ptr<PeriodicEvent> jewelShiningA, jewelShiningB;
    float jewelShiningQuantity = 0.0f;
    std::shared_ptr<PeriodicEvent> iceShiningTimer;
    float iceShiningQuantity = 0.0f;
    // The cells the sparkles choose from, gathered every frame into lists
    // that keep their storage so that a steady frame allocates nothing.
    struct SparkleCells {
        std::vector<IPoint> iced, icedReady, treasures, treasuresReady, treasuresIdle;
    } sparkleCells;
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
    std::string& levelId = board.levelId;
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
    std::vector<PendingMessage> duePendingMessages;  // storage kept for the due ones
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
    // The match search's group, its plan and a cleared group's chip cells,
    // kept from match to match so that matching takes no new lists.
    std::vector<IPoint> matchGroup;
    Match3MatchPlan matchPlan;
    std::vector<IPoint> clearedCells;
    IPoint lastClickedCell{-1, -1};
    std::int32_t selectedColor = -1;
    bool moveMatched = false;
    IPoint hintPoint;
    std::vector<IPoint> hintMove;

    // The field step, the play states and the level's end.
    void FieldStep(float dt, bool isTop);
    // Plays every sound asked for in this step once and empties the batch.
    void PlaySoundBatch();
    // Whether "RifGameFieldLayer" is the screen's top layer.
    virtual bool IsOnTopLayer() const;
    float loseDelay = -1.0f;
    std::int32_t levelStartSample = -1;
    std::int32_t allTimeBonus = 0;
    std::int32_t levelBonus = 0;
    std::shared_ptr<Statistics> statistics;

    // Field drawing and the pictures of cells and pieces.
    void DrawBoard();
    void DrawCellBackgrounds();
    void DrawAppearingCellBackgrounds();
    void DrawShownCellBackgrounds();
    bool IsSelectedAlone(int x, int y) const;
    void DrawSelectionSquare(const IPoint& corner);
    void DrawFewCellsGlow();
    void DrawBorder();
    void DrawIdlePieces(int mode);
    void DrawMovingPieces(int mode);
    void DrawGroundCorners(const IPoint& origin);
    void DrawPieceAt(int x, int y, const IPoint& point, bool noEdges);
    // Whether DrawPieceAt draws the cell's piece, and the ground edges it
    // draws it with.
    bool PieceDrawnWith(int x, int y, bool noEdges, GroundEdges& edges) const;
    std::shared_ptr<BoardAtRestBatch> boardAtRest;  // kept from frame to frame for its room
    void DrawOverlays();
    // A container of effects placed in the field's own frame.
    void DrawEffectContainer(EffectsContainer& container);
    // Loads the pictures of cells, pieces, the border and the money-cell flares.
    void LoadFieldPictures();
    std::shared_ptr<FieldBorder> border;
    std::array<Render::Texture*, 3> cellTextures{};  // "blue", "silver", "golden" by paints
    std::shared_ptr<Render::Animation> silverFlare, goldenFlare;

    // Per-frame work of the field step that leaves the board alone.
    // UpdateFieldBookkeeping runs, in this order, the music dip with the
    // field clock, the cell tooltip, the play-time statistics and the
    // developer's reload key.
    void UpdateFieldBookkeeping(float dt);
    void UpdateMusicDip(float dt);
    void UpdateTooltip(float dt);
    void UpdatePlayStatistics(float dt);
    void UpdateReloadKey();
    // The name of what lies in a cell ("Lock", "Ice", ...; "" for nothing)
    // and the tooltip's show delay for it.
    std::string CellTooltipName(int x, int y, float& delay) const;
    // The sparkles that run over iced pieces and treasures.
    void UpdateSparkles(float dt);
    // The statistics of a successful move: chips destroyed, matches, chip
    // types and the moves of the last 10 seconds of field time.
    void RecordMoveStatistics();

    float musicDuckPhase = 1.0f;
    float musicDuckSpeed = 1.0f;
    float musicDuckDepth = 0.0f;
    float fieldTime = 0.0f;
    std::vector<float> matchTimes;
    // Held once for the whole program: the play seconds not yet counted and
    // the latch that makes a held reload key reload once.
    static float playSeconds;
    static bool reloadKeyLatch;

    // Post effects: explosions send shock waves through the picture of the
    // field, which is drawn into a render target while a wave or a painter of
    // the distortion map is live ("ShowPostEffect"). While neither is, the
    // passes would leave the picture as drawn: the snapshot is taken once as
    // the rest begins and the field draws straight to the screen.
    struct Wave {
        float x = 0.0f, y = 0.0f;  // centre in target coordinates, y from the top
        float strength = 0.0f;
        float reach = 0.0f;
        float radius = 0.0f;
        float amplitude = 0.0f;
        float riseEnd = 0.0f, holdEnd = 0.0f, endTime = 0.0f;
        float age = 0.0f;
        float speed = 0.0f;  // growth of the radius in pixels per second

        void UpdateWave(float dt);
    };
    void InitPostEffects();
    // false: makes sure the three targets exist at 1024 x 768; true: deletes them.
    void EnsureRenderTargets(bool release);
    // A shock wave of the post effects at a screen point; none while they are off.
    virtual void AddWave(const IPoint& point, float amplitude, float reach, float speed, float riseEnd,
                         float holdEnd, float endTime);
    void UpdateWaves(float dt);
    // Draws the field into the first target and runs the passes over it;
    // at rest only in the first frame of the rest.
    void RenderPostEffectSnapshot(float dt);
    // True when neither pass would change the picture.
    bool PostEffectPassesIdle() const;
    void ApplyWaves();
    void ApplyDistortion();
    // Puts the finished picture on the whole screen.
    void DrawPostEffectResult();
    // Under a field drawn straight to the screen at rest: the snapshot's clear.
    void DrawSnapshotBackdrop();

    bool postEffectsEnabled = false;
    Render::ShaderProgram* wavesShader = nullptr;
    Render::ShaderProgram* distortionShader = nullptr;
    // A (the field's picture), B (the passes' other side), M (distortion map).
    std::array<Render::Target*, 3> renderTargets{};
    bool drawingSnapshot = false;
    // Set by the snapshot step while the passes are idle: the field draws
    // itself to the screen as without post effects.
    bool postEffectsResting = false;
    // Whether the last frame drew the field in opaque white (no fade).
    bool drawnInPlainColour = false;
    std::vector<Wave> waves;

protected:
    // The break of an obstacle of the cell: the effect of that class name
    // ("BreakingBoxEffect", "BreakingIceEffect", ...) with its element of the
    // description, count being the box kind, ice layers, locks or stones
    // level; byExplosion leaves out the burst and sparks. Added to effect
    // layer 5 and answered (for a lightning's origin); null when the name or
    // its element is unknown (logged).
    EffectBase* ShowBreakingEffect(const char* name, int x, int y, int count, float delay, bool byExplosion = false);
    // Hands a lightning's origin cell to a break it caused (blast id, forced,
    // factor 0.5); other causes and a null effect are ignored.
    void SetLightningOrigin(EffectBase* effect, const Explosion& cause);

    // A treasure's shine (an iced piece would start its ice sparkle, which
    // the board does not show) and the restart of its particle effect.
    virtual void StartPieceShine(int x, int y);
    virtual void StartPieceSecondShine(int x, int y);

    // Plays a sample of the field, panned when pan is given (-1..1).
    virtual void PlayFieldSample(const std::string& name, const float* pan = nullptr);
    // A sample whose handle the field keeps; -1 when none plays.
    virtual int PlayFieldSampleHandle(const std::string& name);
    // One entry of the step's sound batch.
    virtual void PlayBatchedSample(const std::string& name, float volume, float factor, float pan);
    // Tells the difficulty script ("ChangeDifficult", or "ChangeBonusDifficult"
    // on a bonus level) how the level went: -1 lost, 0 to 2 won.
    virtual void CallDifficultyScript(int change);
    // Setting off a bonus chip and the hits of a match on its neighbours
    // (virtual: the rule tests record them).
    virtual void FireBonus(int x, int y, int kind, bool byPlayer, int lightningColor, const IPoint& offset);
    virtual void HitNeighbours(int x, int y, const std::string& reason);

    // Messages, level transitions, bombs and explosions: a treasure's flight
    // from the cell to the money panel (artefact: the caption flight, amount
    // unused); whether the level-complete screen is shown, and a message
    // handed to it.
    virtual void ShowTreasureFlight(int x, int y, const std::string& flight, const std::string& tail, int amount,
                                    bool artefact, int layer);
    virtual bool IsStatisticsShown() const;
    virtual void SendToStatistics(const Message& message);
    virtual void StatisticsMouseUp(const IPoint& point);
    // Cross-fades the music to a track over time seconds.
    virtual void PlayMatch3Track(const std::string& track, float time);

    // The money of broken paints on the money panel.
    virtual void AddPanelMoney(int amount);

    // One picture of the animated reshuffle: the old picture of from flies
    // to (and turns into the new chip of) to; fadeOnly: it only fades out.
    // The old picture flies from `from` and turns into the chip now in `to`,
    // or only fades out at `from`.
    virtual void ShowReplacePiece(const IPoint& from, const IPoint& to,
                                  const std::shared_ptr<Render::Animation>& oldPicture, bool fadeOnly);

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
    void LeaveUnreadableLevel();
    void ChooseBackground(const Xml::TiXmlElement* level);
    void WriteLevelStatistics(float coefficient);
    LevelContents CountAndCreatePieces();
    void RequestTutorialHints(const LevelContents& contents);
    void UploadBoardGroups(const LevelContents& contents);
    void SendToPanels(const std::string& messageName);
    void Reload();
    void LoadLevelMessage(const Message& message);
    // The level's file is there, also when it cannot be opened: such a
    // level is not skipped but refused as damaged when it starts.
    bool LevelFileExists(const std::string& id) const;
    // Messages, level transitions, bombs and explosions.
    void HandleFirstChain(const Message& message);
    void HandleSecondChain(const Message& message);
    void HandleThirdChain(const Message& message);
    void HandleKeyPress(const Message& message);
    void ChangeBackground(const Message& message);
    void DrawLockMessage(const Message& message);
    void OpenLosePopup();
    void MakeDeveloperBonus(const IPoint& cell, int key);
    void ClearForDeveloper();
    void StrikeCell(const Message& message);
    void SweepRemovedGround();
    void ConnectEditor();
    void NeedIncLevel();
    void RestartLevel();
    void CloseStatistics();
    void ChangeMatch3Track(const Message& message);
    void FireAreaBomb(int x, int y, Explosion& explosion);
    void FireLightning(int x, int y, int lightningColor, const IPoint& offset);
    std::vector<FPoint> LightningTargets(int x, int y, int color, const IPoint& offset) const;
    void ScheduleStrikes(int x, int y, const std::vector<FPoint>& targets, const std::vector<FPoint>& schedule);
    // The screen point at the centre of a cell, and the cell of such a point.
    FPoint CellScreenCentre(int x, int y) const;
    // The centre of a cell in the field's own frame, where its effect
    // containers are drawn.
    FPoint CellFieldCentre(int x, int y) const;
    IPoint CellOfScreenCentre(const FPoint& point) const;
    void ShowChain(int x, int y);
    // The wave of the explosion at radius w reaches the cell unless it is
    // beyond the front or its piece moves: true when it did.
    bool ReachBlastCell(const IPoint& cell, const Explosion& explosion, float w);
    void ShowWaveBreak(int x, int y);
    void StartTreasureFlight(int x, int y, int kind, bool inBox);
    void CollectTreasure(int x, int y, int kind, bool inBox, bool fly);
    void FreeBonusChip(int x, int y, int kind, bool fromBox);

    // The saved field and the tutorial.
    void RestoreSavedField();
    void RestoreSavedCell(const SavedMatch3Cell& saved);
    bool TutorialTakesPress(const IPoint&) { return tutorial.MouseDown(); }
    bool IsTutorialShowing() const { return tutorial.IsShowing(); }
    // A panel without an arrow (the first-match, wrong-move and clear hints).
    void ShowTutorial(const std::string& textId, const IPoint& point, float angle)
    {
        tutorial.Show(textId, point, angle, false);
    }
    bool IsHintReady() const;
    void RepostHint(const std::string& hintId, float delay);
    void HandleCellHint(const std::string& hintId);
    void HandleBonusChipHint(const std::string& hintId);
    void HandleDoubleHint(const std::string& hintId);
    // The cells a hint may point at, column by column; empty for other ids.
    std::vector<IPoint> HintTargets(const std::string& hintId) const;
    IPoint CellCentre(const IPoint& cell) const;
    void DrawHintPair(float gap, float squash);

    // Boxes and ground.
    void HitBox(int x, int y, const Explosion& cause);
    void HitGround(int x, int y, const std::string& reason, const Explosion& cause);

    // The level's end.
    bool CheckGameState();
    // The field stands still for a reason other than a tutorial panel: a
    // fade, the no-moves notice, the level's end or another layer on top.
    bool IsStoppedApartFromTutorial() const;

    // Breaking and money effects.
    // The price of a broken paint rising over the cell.
    void ShowCellMoney(int x, int y, int price);

    // Piece visuals.
    void ShowHidePiece(int x, int y, float hideTime);
    void ShowClearPaint(int x, int y, bool golden);
    void ShowCreateBomb(int x, int y);

    // Play rules: match clearing, swapping and falling helpers.
    void ClearMatchGroup(const Match3MatchPlan& plan);
    void MakeBonusChip(const IPoint& cell, int kind, const std::string& reason);
    void ClickSound(const IPoint& cell);
    void ClickVisual(const IPoint& cell);
    void SelectCell(const IPoint& cell);
    void PutAtRest(const IPoint& cell);
    void StartExchange(const IPoint& a, const IPoint& b);
    void FastForwardAppearance();
    // A falling piece loses the selection and its chip animation restarts.
    void PieceFalls(const IPoint& from, const IPoint& to) override;

    // Parts of the field step.
    void StepFinishGlow(float dt);
    void StepHintMove(float dt);
    void StepStatisticsAndRestart(float dt);
    void StepReadyGo(float dt);
    // Ends every effect of the field's containers and layers at once.
    void DropFieldEffects();
    bool StepPieces(float dt, bool& anyMoving, bool& anyExtraMove, bool& groundChanged);
    // Resolves a finished swap, matched telling whether it made a line;
    // false when no swap was waiting.
    // The board of a level start has not appeared yet.
    bool BoardHidden() const;
    bool StepSwapResolution(bool& bonusFired, bool& swappedBack, bool& matched);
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
