/*
 * Advances the board by one frame: Update runs FieldStep first, then the tank, the tutorial and
 * the panels, which go on even when FieldStep has returned early. FieldStep moves the pieces
 * before it resolves swaps, matches and refills, because those steps act on what has just come to
 * rest. The steps talk to each other through shared flags and timers such as busy, boardIdle,
 * idleTime, selection and appearTimer, so their order is part of the logic. A pause, the editor,
 * the appearance wave and a held clock each cut the frame short at a different point. Running out
 * of time starts the wave again in reverse, and a delay later the lose sequence.
 */
#include "match3/RifGameFieldWidget.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "core/math/Random.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/time/ControllerManager.h"
#include "gui/ScreenImpl.h"
#include "match3fx/Match3TimerPanel.h"
#include "match3fx/ChipEffects.h"
#include "scene/particles/EffectsContainer.h"
#include "scene/particles/ParticleEffect.h"
#include "state/AchievementPopups.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/PlayerStatistics.h"
#include "statistics/Statistics.h"
#include "widgets/Panel.h"

#include <algorithm>
#include <utility>
#include <cmath>

namespace {

// Draws of a random cell before the lightning bonus gives up on a board
// that has no cell for it.
constexpr int kLightningDraws = 2000;

struct LetterEffect {
    const char* name;
    float x;
};
// The five letters stand 115.2 apart around the middle at 512: 281.6, 396.8, 512, 627.2 and 742.4.
// "GO" takes the middle again, and StepReadyGo adds all six in the same frame.
constexpr LetterEffect kReadyGoLetters[] = {{"R", 281.6f}, {"E", 396.8f}, {"A", 512.0f},
                                            {"D", 627.2f}, {"Y", 742.4f}, {"GO", 512.0f}};

// A drawn cell coordinate: trunc(rand() / 32768 * n).
int DrawCoordinate(int n)
{
    // Draws from 0 to 32767 give 0 to n - 1. For n = 8, a draw of 16384 gives 4 and one of 32767
    // gives 7, so the result can index a column or row directly.
    return int(float(Core::Rand()) / 32768.0f * float(n));
}

// The widget draws its effects in its own space, after its drawing: the
// screen point is placed relative to the field's origin.
void AddScreenEffect(EffectsContainer& effects, const IPoint& origin, const char* name, float x, float y)
{
    // A name that yields no effect is passed over silently. Otherwise a screen x of 512 with the
    // field's origin at 200 becomes 312.
    if (ParticleEffect* effect = effects.AddEffect(name)) {
        effect->SetPos(FPoint(x - float(origin.x), y - float(origin.y)));
        effect->Reset();
    }
}

}  // namespace

bool RifGameFieldWidget::IsOnTopLayer() const
{
    return Core::screen.GetMainLayerName() == kLayerName;
}

bool RifGameFieldWidget::IsStoppedApartFromTutorial() const
{
    return fadeMode != 0 || noMovesShown || endPhase != 0 || !IsOnTopLayer();
}

// The result tells only whether the field's layer is on top, not whether the game is stopped.
// FieldStep therefore still runs, with the clock standing, during a tutorial, a fade or the end
// phases.
bool RifGameFieldWidget::CheckGameState()
{
    const bool onTop = IsOnTopLayer();
    const bool stopped = IsStoppedApartFromTutorial() || IsTutorialShowing();
    // The message goes out only when the state changes, not each frame. The flag is stored first,
    // so a handler that reads gameStopped sees the new value.
    if (stopped != gameStopped) {
        gameStopped = stopped;
        AcceptMessage(Message("OnShangeStateGame"));
    }
    return onTop;
}

void RifGameFieldWidget::Update(float dt)
{
    FieldStep(dt, IsOnTopLayer());
    tank.Update(dt);
    UpdateTutorial(dt);
    if (!EditorActive())
        for (const auto& panel : panels)
            panel->Update(dt);
    RenderPostEffectSnapshot(dt);
}

void RifGameFieldWidget::FieldStep(float dt, bool)
{
    // Nothing runs while the game state stops the field; the clock runs
    // unless the game is stopped or held.
    if (!CheckGameState())
        return;
    // The clock is stepped before the pieces, so the IsTimeOut checks later in the frame see the
    // current time.
    if (!gameStopped && !clockHeld && timerPanel)
        timerPanel->CountDown(dt, relaxMode);
    // The cells, the eye mode's fade and this frame's sounds and notices.
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y)
            cells[x][y].Update(dt);
    // Both directions change by 2 per second, so a full fade takes half a second, and the clamps
    // stop it exactly at 0 or 1.
    if (fadeMode == 0 && fieldAlpha < 1.0f)
        fieldAlpha = std::min(fieldAlpha + 2.0f * dt, 1.0f);
    else if (fadeMode == 1 && fieldAlpha > 0.0f)
        fieldAlpha = std::max(fieldAlpha - 2.0f * dt, 0.0f);
    // A frame that returns early does not reach PlaySoundBatch. Clearing here keeps its sounds
    // from being heard in a later frame.
    soundBatch.clear();
    achievementPopups.Update(dt);
    // The end glow and the hint move; a pause stops the board here.
    StepFinishGlow(dt);
    StepHintMove(dt);
    // The glow and the hint move come before this return because a tutorial shows them while the
    // board is paused.
    if (pauseRequested)
        return;
    // Counters, statistics and the restart fade; the editor stops here.
    UpdateFieldBookkeeping(dt);
    StepStatisticsAndRestart(dt);
    if (EditorActive())
        return;
    // Messages, the ready-go letters, the lose delay and the effects.
    UpdatePendingMessages(dt);
    StepReadyGo(dt);
    // A value of zero or less means no lose sequence is waiting. The sequence runs once, in the
    // frame that crosses zero.
    if (loseDelay > 0.0f) {
        loseDelay -= dt;
        if (loseDelay <= 0.0f)
            RunLoseSequence();
    }
    effectLayers.Update(dt);
    // The pieces' motions, ground removal and explosions decide whether
    // the board is busy.
    bool anyMoving = false, anyExtraMove = false, groundChanged = false;
    const bool pieceArrived = StepPieces(dt, anyMoving, anyExtraMove, groundChanged);
    // The flag starts true in each frame that gets here, and the steps below can only lower it.
    boardIdle = true;
    if (groundChanged) {
        UpdateReachable(0, 0, false);
        boardIdle = !FallAndRefill();
    }
    // Once the time is out, UpdateExplosions is not called at all, so running explosions stand
    // still and no longer keep the board busy.
    const bool explosionsBusy = !(timerPanel && timerPanel->IsTimeOut()) && UpdateExplosions(dt);
    boardIdle = boardIdle && !anyMoving && !explosionsBusy;
    // Extra moves make the board busy but do not lower boardIdle, so the two flags are not
    // opposites of each other.
    busy = anyExtraMove || anyMoving || explosionsBusy;
    if (busy) {
        idleTime = 0.0f;
        settleTime = 0.0f;
    } else {
        idleTime += dt;
    }
    // The hint's reset, the end sequence and the appearance wave.
    ClearHintStep();
    // Phase 4 lasts until a little more than one second has gathered in endPhaseTime, then phase 5
    // begins.
    if (endPhase == 4) {
        endPhaseTime += dt;
        if (endPhaseTime > 1.0f)
            endPhase = 5;
    }
    // While the wave runs, swaps, matches, landings, the level end and the time-out all wait.
    if (StepAppearance(dt))
        return;
    // Once pieces have arrived: swaps, matches, the lightning bonus, the
    // refill and the settled board's checks.
    bool bonusFired = false, swappedBack = false;
    // The first step that gets here after a level start fills the cells the
    // level leaves empty: no piece has arrived yet to set the refill going.
    if (pieceArrived || std::exchange(refillPending, false)) {
        bool matched = false;
        const bool swapResolved = StepSwapResolution(bonusFired, swappedBack, matched);
        StepLightningBonus();
        // FallAndRefill stands before boardIdle in the condition on purpose. The other way round,
        // a board already marked as not idle would skip the refill and leave the cell empty.
        for (int x = 0; x < fieldWidth; ++x)
            for (int y = 0; y < fieldHeight; ++y)
                if (cells[x][y].color == kRandomChip)
                    boardIdle = !FallAndRefill() && boardIdle;
        // Without a swap the board is matched once the refill has set the
        // chips over empty cells falling: no line clears in mid-air. Before
        // the board has appeared nothing is matched: lines the first fill
        // lands get chips dealt anew, so the player finds none and no money
        // is paid for a board not yet seen.
        if (!swapResolved && !BoardHidden())
            matched = ProcessMatches();
        else if (!swapResolved)
            board.BreakRestingLines();
        if (matched || groundChanged || bonusFired)
            boardIdle = !FallAndRefill() && boardIdle;
    }
    // With no known move this runs even in frames without an arrival, so a stuck board is noticed
    // once it is no longer busy.
    if (pieceArrived || !hintMoveFound)
        StepSettledBoard(swappedBack, bonusFired);
    StepLandings();
    // The level end, the few-cells glow and the sounds of the frame.
    StepLevelEnd(dt);
    StepFewCells(dt);
    PlaySoundBatch();
    // The time-out while the goals are open, then the flares and nudges.
    if (!IsLevelGoalReached()) {
        // StepTimeOut sets playerTime to 0, so from the next frame on this return keeps it from
        // running twice. It also skips the flares and controls below.
        if (gameStopped || playerTime <= 0 || clockHeld)
            return;
        StepTimeOut();
    }
    if (flareTimer)
        flareTimer->Update(dt);
    UpdateFlareWave(dt);
    controls.Update(dt);
}

// The glow takes one second to come in and one to go out. Its phase grows by 0.75 per second and
// so starts over about every 1.33 seconds. The flare timer restarts only when the glow has faded
// completely.
void RifGameFieldWidget::StepFinishGlow(float dt)
{
    if (CurrentTutorialText() == "Match3TutorialToFinish") {
        finishGlowAlpha = std::min(finishGlowAlpha + dt, 1.0f);
        finishGlowPhase += 0.75f * dt;
        if (finishGlowPhase > 1.0f)
            finishGlowPhase = 0.0f;
    } else if (finishGlowAlpha > 0.0f) {
        finishGlowAlpha -= dt;
        if (finishGlowAlpha < 0.0f) {
            finishGlowAlpha = 0.0f;
            if (flareTimer)
                flareTimer->Restart();
        }
    }
}

// Nothing happens until the appearance timer has fired. A pause also stops it, except while a
// tutorial is showing, which needs the two pieces to keep moving.
void RifGameFieldWidget::StepHintMove(float dt)
{
    const bool appeared = appearTimer && appearTimer->fired;
    if (!appeared || (pauseRequested && !IsTutorialShowing()))
        return;
    // StepSwapResolution sets the timer to minus HIDE_HELP after a matching move that used the
    // hint. The hint is put away in the frame where the count crosses zero.
    if (hintTimer < 0.0f && hintTimer + dt >= 0.0f)
        hintShown = false;
    if (hintPaused)
        return;
    hintTimer += dt;
    // The coordinates index cells and pieces below, so both must lie on the field; an empty
    // hintMove ends the step here.
    const bool twoCells = hintMove.size() == 2 && IsOnField(hintMove[0].x, hintMove[0].y) &&
                          IsOnField(hintMove[1].x, hintMove[1].y);
    if (!twoCells)
        return;
    // During a paused tutorial FieldStep returns before StepPieces, so the two pieces of the hint
    // would stand still if they were not advanced here.
    if (IsTutorialShowing())
        for (const IPoint& c : hintMove) {
            cells[c.x][c.y].flarePause -= 2.0f * dt;
            if (auto& piece = pieces[std::size_t(c.x)][std::size_t(c.y)])
                piece->Update(dt);
        }
    if (!hintShown)
        return;
    // True once per second, at the half: going from 0.49 to 0.51 the floors are 0 and 1, while
    // from 0.51 to 0.53 both are 1.
    const bool halfSecond = std::floor(hintAnimTime + dt + 0.5f) != std::floor(hintAnimTime + 0.5f);
    auto ready = [this](const IPoint& c) {
        const auto& piece = pieces[std::size_t(c.x)][std::size_t(c.y)];
        return cells[c.x][c.y].flarePause < 0.0f && piece && !piece->animating && !piece->HasExtraMove();
    };
    // Both pieces are tested before either is animated, so they start together. The test also
    // ensures that the pieces used in the loop exist.
    if (halfSecond && ready(hintMove[0]) && ready(hintMove[1]))
        for (const IPoint& c : hintMove)
            if (pieces[std::size_t(c.x)][std::size_t(c.y)]->hasAnimation)
                AnimatePiece(c.x, c.y, 5);
    hintAnimTime += dt;
}

void RifGameFieldWidget::StepStatisticsAndRestart(float dt)
{
    if (statistics && !statistics->Update(dt))
        statistics.reset();
    delayedMessages.Update(dt);
    UpdateSparkles(dt);
    if (!restartTimer)
        return;
    restartTimer->Update(dt);
    if (!restartTimer->fired)
        return;
    // The timer is dropped before the work, so the block runs once per fade. The ready-go delay
    // set next is counted down by StepReadyGo.
    restartTimer.reset();
    readyGoDelay = settings.READY_GO_EFFECT_DELAY;
    if (restartRequested) {
        StartLevel(true);
        restartRequested = false;
    } else {
        loseDelay = -1.0f;
        DropFieldEffects();
        if (appearTimer)
            appearTimer->Update(0.001f);
        Core::controllerManager.Update(0.0f);
    }
    // The start sound of the previous try is cut off; -1 marks that none is held. StepReadyGo
    // stores a new handle when its delay runs out.
    if (levelStartSample >= 0)
        MM::manager.StopSample(levelStartSample);
    levelStartSample = -1;
}

void RifGameFieldWidget::DropFieldEffects()
{
    effectLayers.Clear();
    for (EffectsContainer* container : {&effects, &effects2}) {
        container->UnpauseAll();
        container->KillAll();
    }
}

// The cooldown read by ClearHintStep is lowered here on each call, before the early return. The
// sound plays even when the letters are switched off, and its handle is kept so that a restart can
// stop it.
void RifGameFieldWidget::StepReadyGo(float dt)
{
    hintCooldown -= dt;
    if (readyGoDelay <= 0.0f)
        return;
    readyGoDelay -= dt;
    if (readyGoDelay > 0.0f)
        return;
    if (readyGoLetters)
        for (const LetterEffect& letter : kReadyGoLetters)
            AddScreenEffect(effects, position, letter.name, letter.x, 384.0f);
    levelStartSample = PlayFieldSampleHandle("level_start");
}

// The result is true as soon as one piece's Update returns false; the loop still goes on, since
// the other pieces must move too. The three flags are only raised here, so the caller has to pass
// them in as false.
bool RifGameFieldWidget::StepPieces(float dt, bool& anyMoving, bool& anyExtraMove, bool& groundChanged)
{
    bool pieceArrived = false;
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y) {
            Match3Cell& cell = cells[x][y];
            const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
            // Cleared before the skip below, so that a cell without a piece does not carry last
            // frame's motion into StepLandings.
            wasMoving[x][y] = false;
            if (cell.color == kNoCell || !piece)
                continue;
            const bool wasTreasureGround = piece->groundType == 15;
            // Speed and motion are taken before the piece is updated. StepLandings compares them
            // with the state afterwards to find the pieces that stopped in this frame.
            cell.fallSpeed = piece->GetSpeed();
            wasMoving[x][y] = piece->IsMoving();
            if (!piece->Update(dt))
                pieceArrived = true;
            anyMoving = anyMoving || piece->IsMoving();
            anyExtraMove = anyExtraMove || piece->HasExtraMove();
            if (cell.timer > 0.0f)
                cell.timer -= dt;
            cell.flarePause -= dt;
            // A ground that was of type 15 before the update and is not now makes FieldStep work
            // out reachability again and refill.
            if (wasTreasureGround && piece->groundType != 15)
                groundChanged = true;
        }
    return pieceArrived;
}

void RifGameFieldWidget::ClearHintStep()
{
    auto player = gameInfo.GetActivePlayerInfo();
    // The hint is limited to the first level index outside bonus levels. It is due while the
    // player still needs it, or again after five matching moves, and only on a visible board that
    // has rested for over 0.1.
    const bool due = idleTime > 0.1f && !IsLevelGoalReached() && levelIndex == 1 && !isBonusLevel && player &&
                     (player->NeedShowHint("clear_hint") || clearHintMatchCounter >= 5) && !IsTutorialShowing() &&
                     gameInfo.getLocalInt("clear_hint_match_counter", 2) == 0 &&
                     !(appearTimer && appearTimer->IsRunning()) && fieldShown;
    if (!due)
        return;
    std::vector<IPoint> painted;
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y)
            if (IsOnField(x, y) && cells[x][y].paints > 0)
                painted.push_back(IPoint(x, y));
    if (painted.empty())
        return;
    const IPoint c = painted[std::size_t(Core::Rand()) % painted.size()];
    // The row is counted from the bottom: on a field 8 cells high, y = 0 lands seven cells from
    // the origin and y = 7 lands none. The 30 moves the point inside the cell.
    hintPoint = IPoint(position.x + CELL_SIZE * c.x + 30, position.y + CELL_SIZE * (fieldHeight - c.y - 1) + 30);
    if (hintCooldown > 0.0f)
        return;
    // Restarting the count together with marking the hint as shown means that five more matching
    // moves are needed before the counter can bring it back.
    clearHintMatchCounter = 0;
    player->SetHintShown("clear_hint", true);
    ShowTutorial("Match3TutorialToFinish", IPoint(1100, 560), 0.0f);
}

// A board without an appearance timer counts as visible, so matching is not held back there.
bool RifGameFieldWidget::BoardHidden() const
{
    return !fieldShown && appearTimer && !appearTimer->fired;
}

bool RifGameFieldWidget::StepAppearance(float dt)
{
    if (!appearTimer)
        return false;
    // The wave does not start or go on until the board has been at rest for more than 0.1, so
    // pieces still falling in from the first fill delay it.
    if (idleTime > 0.1f)
        appearTimer->Update(dt);
    if (appearTimer->IsRunning()) {
        // One piece of code serves both directions: with playerTime at 0 after a time-out the
        // delays run backwards, and below the field ends up hidden instead of shown.
        const float s = playerTime != 0 ? appearWaveSpeed : -appearWaveSpeed;
        for (int x = 0; x < fieldWidth; ++x)
            for (int y = 0; y < fieldHeight; ++y)
                appearDelays[x][y] += s * dt;
        return true;
    }
    if (appearTimer->fired && appearTimer->RemainingShare() == 1.0f)
        fieldShown = playerTime != 0;
    return false;
}

// Nothing is resolved until both selected pieces have stopped; a selected cell without a piece
// does not hold it up. True means the selection was used up, which also tells FieldStep not to
// match the board a second time.
bool RifGameFieldWidget::StepSwapResolution(bool& bonusFired, bool& swappedBack, bool& matched)
{
    const bool swapDone = selection.size() == 2 && [this] {
        for (const IPoint& c : selection) {
            const auto& piece = pieces[std::size_t(c.x)][std::size_t(c.y)];
            if (piece && piece->IsMoving())
                return false;
        }
        return true;
    }();
    if (!swapDone)
        return false;
    IPoint a = selection[0], b = selection[1];
    // A bonus is moved into a, so the code below handles a swap from either side alike. The
    // selection itself keeps its order.
    if (cells[a.x][a.y].bonusKind == 0 && cells[b.x][b.y].bonusKind != 0)
        std::swap(a, b);
    const int kind = cells[a.x][a.y].bonusKind;
    if (kind != 0) {
        int color = -2;
        // Swapped with a plain piece, kind 5 takes that piece's colour. Swapped with another
        // bonus, it sets that one off first and then fires with -2, the value passed when no
        // colour is chosen.
        if (kind == 5) {
            const int otherKind = cells[b.x][b.y].bonusKind;
            if (otherKind == 0)
                color = cells[b.x][b.y].color;
            else
                FireBonus(b.x, b.y, otherKind, true, -2, IPoint(0, 0));
        }
        FireBonus(a.x, a.y, kind, true, color, IPoint(b.x - a.x, b.y - a.y));
        bonusFired = true;
    }
    matched = ProcessMatches();
    // A match alone is not enough for a move to stand: without moveMatched the pieces are swapped
    // back, unless a bonus fired.
    if (matched && moveMatched) {
        if (levelIndex == 1)
            ++clearHintMatchCounter;
        auto player = gameInfo.GetActivePlayerInfo();
        // Asked at every matching move: the hint's name (too long to be kept
        // in a string's own room) is made once.
        static const std::string firstWrongMatchHint = "first_wrong_match";
        gameInfo.setLocalInt("wrong_match", player && player->NeedShowHint(firstWrongMatchHint) ? 1 : 3);
        RecordMoveStatistics();
        hintTimer = hintShown ? -settings.HIDE_HELP : 0.0f;
        PlayFieldSample("item_success");
        boardIdle = !FallAndRefill() && boardIdle;
        moveMatched = false;
    } else if (!bonusFired) {
        SwapBack(selection[0].x, selection[0].y, selection[1].x, selection[1].y);
        swappedBack = true;
    }
    selection.clear();
    pressed = false;
    return true;
}

void RifGameFieldWidget::StepLightningBonus()
{
    // A busy board leaves lightningEarned set, so the bonus waits for a later call. Once the flag
    // is cleared below, a failed search uses the bonus up.
    if (busy || !lightningEarned || IsLevelGoalReached())
        return;
    lightningEarned = false;
    // The cell must be a plain, unlocked and uncovered one without ice or hard ground. It also
    // needs a neighbour on the field that is not empty, so there is something to swap the bonus
    // with.
    auto qualifies = [this](int x, int y) {
        const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
        if (!IsOnField(x, y) || cells[x][y].bonusKind != 0 || cells[x][y].locks != 0 || !piece ||
            piece->GroundHardness() != 0 || piece->IsCovered() || piece->GetIce() != 0)
            return false;
        const IPoint around[] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
        for (const IPoint& n : around)
            if (IsOnField(n.x, n.y) && cells[n.x][n.y].color != kRandomChip)
                return true;
        return false;
    };
    int x = -1, y = -1;
    // Cells are drawn at random until one qualifies. The limit is what ends the loop on a board
    // where none does.
    for (int draw = 0; draw < kLightningDraws && x < 0; ++draw) {
        const int cx = DrawCoordinate(fieldWidth), cy = DrawCoordinate(fieldHeight);
        if (qualifies(cx, cy))
            x = cx, y = cy;
    }
    if (x < 0) {
        Core::LogWrite("Match3: level " + levelId + " has no cell for the lightning bonus; it is skipped");
        return;
    }
    ++lightningCount;
    Match3Cell& cell = cells[x][y];
    cell.color = 36;
    // Cell and piece are changed together, since the rules read the cell and the screen shows the
    // piece. Names count from 0 and kinds from 1, so kind 5 takes bonusNames[4].
    cell.bonusKind = 5;
    cell.timer = 0.9f;
    pieces[std::size_t(x)][std::size_t(y)]->SetAnimation(bonusNames[4]);
    AnimatePiece(x, y, 0);
    ShowCreateBomb(x, y);
    PlayFieldSample("create_bonus");
    auto player = gameInfo.GetActivePlayerInfo();
    if (player && player->NeedShowHint("lighting_hint")) {
        hintPoint = position + CellPosition(x, y) + IPoint(CELL_SIZE / 2, CELL_SIZE / 2);
        // The message has no delay, and the queue is stepped right away instead of waiting for the
        // next frame.
        PostPendingMessage({kLayerName, kWidgetName, "bomb_hint lighting", 0.0f, false});
        UpdatePendingMessages(0.1f);
    }
}

// Once the board rests, the old hint move is discarded and searched for again, because the pieces
// it named may have gone.
void RifGameFieldWidget::StepSettledBoard(bool swappedBack, bool bonusFired)
{
    if (busy || noMovesShown)
        return;
    hintMoveFound = false;
    hintShown = false;
    hintMoveFound = FindHintMove();
    UpdateReachable(0, 0, false);
    const bool timeOver = timerPanel && timerPanel->IsTimeOut();
    // A reshuffle needs more than a missing move: a swap on its way back, a bonus just fired, a
    // reached goal or a finished clock each hold it off.
    if (!hintMoveFound && !swappedBack && !bonusFired && !IsLevelGoalReached() && !IsBoardBusy() && !timeOver)
        NoMovesReshuffle();
    hintTimer = hintShown ? -settings.HIDE_HELP : 0.0f;
    hintShown = false;
}

void RifGameFieldWidget::StepLandings()
{
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y) {
            const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
            // Only a piece that was moving before this frame's update and was faster than
            // PIECE_SPEED can land, so ordinary swaps at that speed make no bounce or sound.
            if (!wasMoving[x][y] || !piece || cells[x][y].fallSpeed <= settings.PIECE_SPEED)
                continue;
            if (piece->IsMoving() || piece->IsCovered() || piece->GroundHardness() != 0 || !piece->hasAnimation)
                continue;
            const auto& below = IsOnField(x, y + 1) ? pieces[std::size_t(x)][std::size_t(y + 1)] : nullptr;
            // Rows grow downwards. A piece has landed on the field's edge or on a filled cell
            // whose piece is at rest; above an empty cell or a piece still falling it has not.
            const bool landed = !IsOnField(x, y + 1) ||
                                (cells[x][y + 1].color != kRandomChip && !(below && below->IsMoving()));
            if (landed) {
                AnimatePiece(x, y, 3);
                PlayFieldSample("item_fall");
            }
        }
}

// The timer is made once, when few painted cells are left, and then only updated while the field
// is shown. StartLevelFromDocument drops it for the next try.
void RifGameFieldWidget::StepFewCells(float dt)
{
    if (fieldShown && fewCellsTimer)
        fewCellsTimer->Update(dt);
    else if (moneyCellsLeft <= settings.TOO_LITTLE_PIECES && !fewCellsTimer && levelIndex != 1)
        fewCellsTimer = std::make_shared<RandomTimer>(2.0f, false, 4.0f, 4.0f, 2.0f);
}

void RifGameFieldWidget::PlaySoundBatch()
{
    for (const auto& [name, sound] : soundBatch) {
        // Equal sounds of one frame are merged into a single louder one: one gives 1.5, three give
        // 4.1, and from eleven on it stays at 14.5.
        const float volume = 1.5f + 1.3f * float(std::clamp(sound.count - 1, 0, 10));
        PlayBatchedSample(name, volume, sound.factor, sound.pan);
    }
    soundBatch.clear();
}

void RifGameFieldWidget::PlayBatchedSample(const std::string& name, float volume, float factor, float pan)
{
    const int handle = MM::manager.PlaySampleEx(name, false, volume, false, factor);
    // A negative handle means that no sample was started, so there is nothing to pan.
    if (handle >= 0)
        MM::manager.SetSamplePan(handle, pan);
}

int RifGameFieldWidget::PlayFieldSampleHandle(const std::string& name)
{
    return MM::manager.PlaySample(name, false);
}

// Two stages share this step: a warning that hurryUpShown limits to once per try, and the time-out
// itself, which setting playerTime to 0 keeps from repeating.
void RifGameFieldWidget::StepTimeOut()
{
    if (!timerPanel)
        return;
    if (timerPanel->IsLowTime() && !hurryUpShown) {
        PlayFieldSample("time_is_out");
        AddScreenEffect(effects, position, "HurryUp", 512.0f, 654.0f);
        hurryUpShown = true;
    }
    if (!timerPanel->IsTimeOut() || playerTime <= 0)
        return;
    PlayFieldSample("time_out");
    ForgetBoard();
    gameInfo.setLocalInt("Levels lost", gameInfo.getLocalInt("Levels lost", 0) + 1);
    playerTime = 0;
    StartDisappearance();
    SendToPanels("Set_STATE_DISAPPEARANCE");
    AddScreenEffect(effects, position, "TimeIsUp", 512.0f, 384.0f);
    // FieldStep counts this down and then calls RunLoseSequence, so the board has time to
    // disappear before the lose panel comes.
    loseDelay = settings.LOSE_LIFE_DELAY;
    HideAppearingTutorial();
}

// The old timer has already fired, so a new one with the same period is made for the way out.
// Without an earlier timer the period is 0.
void RifGameFieldWidget::StartDisappearance()
{
    const float period = appearTimer ? appearTimer->period : 0.0f;
    appearTimer = std::make_shared<RandomTimer>(period, true, 0.0f, 0.0f, 0.0f);
}

void RifGameFieldWidget::RunLoseSequence()
{
    CallDifficultyScript(-1);
    saveAllowed = false;
    if (gameInfo.NeedStat())
        playerStatistics.GetLevel(viewLevelNumber).SetFloat("game_time", -1.0f);
    int count = gameInfo.getLocalInt("lose_count_m3", 0);
    // The count grows to 1 and 2 on the first two losses, which show the lose panel. The third
    // finds 2, offers the relax popup instead and starts again from 0. Bonus levels show the panel
    // and leave the count alone.
    if (count > 1 && !isBonusLevel) {
        Message popup("PopupGroupLayer", "Init");
        popup.getVariables().setString("name", "CheckRelaxPopup");
        popup.getVariables().setString("callingLayerName", kLayerName);
        popup.getVariables().setString("callingWidgetName", kWidgetName);
        Core::messageManager.putMessage(popup);
        count = 0;
    } else {
        AcceptMessage(Message("RunMatch3LosePanel"));
        if (!isBonusLevel)
            ++count;
    }
    loseDelay = -1.0f;
    gameInfo.setLocalInt("lose_count_m3", count);
}

// Bonus and ordinary levels have separate difficulties, each with its own script function. A loss
// passes -1.
void RifGameFieldWidget::CallDifficultyScript(int change)
{
    CallLuaFunctionWithInt(isBonusLevel ? "ChangeBonusDifficult" : "ChangeDifficult", change);
}
