// The player's hand on the board: mouse press, move and double click, the
// selection, swaps and their undoing, and the small chip animations.
#include "match3/RifGameFieldWidget.h"

#include "gui/Cursor.h"
#include "gui/InputSystemImpl.h"
#include "MM/Manager.h"
#include "state/AchievementPopups.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "statistics/Statistics.h"
#include "widgets/Panel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A string made once: every swap counts down this player value.
const std::string kClearHintMatchCounter = "clear_hint_match_counter";

// Width in pixels that CellPan spreads over the stereo range from -1 to 1.
constexpr int kLogicalWidth = 1024;
// Frames of the chip pictures: the "selected" and the "flare" sequences.
constexpr int kSelectedFirst = 1, kSelectedLast = 35, kFlareFirst = 36, kFlareLast = 71;
constexpr float kChipFps = 40.0f;
// These are play modes, the third argument of StartAction. They are not the kind numbers that
// AnimatePiece takes, although both are small integers.
constexpr int kPlayOnce = 0, kPlayLoop = 4, kActionHop = 2, kActionTremble = 7;
// The press fast-forward of the appearance: steps of 0.1 s, at most this
// many, and this many more once the appearance timer has fired.
constexpr int kAppearanceSteps = 600;
constexpr int kStepsAfterAppearance = 10;

// True only for cells that share a side: a diagonal step sums to 2 and the cell itself to 0.
bool AreNeighbours(const IPoint& a, const IPoint& b)
{
    return std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1;
}

// Division rounding as the board's point mapping does: towards zero, one
// less for a negative dividend.
int CellIndex(int pixels)
{
    // Plain division would send pixels just outside the left or bottom edge to cell 0. If
    // CELL_SIZE were 50, pixel -1 would give 0 - 1 = -1 and stay off the board, while 49 gives 0
    // and 50 gives 1.
    return pixels / CELL_SIZE - (pixels < 0 ? 1 : 0);
}

}  // namespace

// With a null pan the sample plays without its pan being set, and a negative handle from the
// manager is left alone.
void RifGameFieldWidget::PlayFieldSample(const std::string& name, const float* pan)
{
    const int handle = MM::manager.PlaySample(name, false);
    if (pan && handle >= 0)
        MM::manager.SetSamplePan(handle, *pan);
}

// Turns a screen point into a column and a row, with row 0 at the bottom of the board, hence the
// flipped y. The result may lie outside the board, so callers must check it before indexing.
IPoint RifGameFieldWidget::CellAtPoint(const IPoint& point, bool drag) const
{
    const IPoint origin = position;
    int lx = point.x - origin.x;
    int ly = CELL_SIZE * fieldHeight - (point.y - origin.y);
    if (drag) {
        const int qx = pressPoint.x - origin.x;
        const int qy = CELL_SIZE * fieldHeight - (pressPoint.y - origin.y);
        const int dx = lx - qx, dy = ly - qy;
        const int n = int(std::sqrt(float(dx * dx + dy * dy)));
        // A quick drag may jump over the neighbouring cell between two mouse events. Once the
        // pointer is CHANGE_CELL_D away from the press, the point is therefore replaced by one a
        // single cell length from the press in the same direction. If CELL_SIZE were 50, a drag of
        // 120 pixels to the right would count as 50. The test n > 0 also keeps the divisions below
        // from dividing by zero.
        if (n > 0 && float(n) >= settings.CHANGE_CELL_D && selection.size() == 1 && pressed) {
            lx = qx + CELL_SIZE * dx / n;
            ly = qy + CELL_SIZE * dy / n;
        }
    }
    return IPoint(CellIndex(lx), CellIndex(ly));
}

// Nothing counts as on the board until the field is shown.
bool RifGameFieldWidget::PointOnBoard(const IPoint& point) const
{
    const IPoint cell = CellAtPoint(point, false);
    return fieldShown && IsOnField(cell.x, cell.y);
}

float RifGameFieldWidget::CellPan(int x) const
{
    // The centre of the cell is measured on the screen: x = 512 gives 0, the left edge -1 and the
    // right edge of the logical width 1.
    return (float(CELL_SIZE * x + CELL_SIZE / 2 + position.x) / float(kLogicalWidth)) * 2.0f - 1.0f;
}

// Offers the press to the popups and the tutorial, then to the statistics, the panels and at last
// the board. True means that the press was used up; ordinary play on the board ends with false.
bool RifGameFieldWidget::MouseDown(const IPoint& point)
{
    AcceptMessage(Message("CheckEyeState"));
    if (achievementPopups.MouseDown(point) || TutorialTakesPress(point))
        return true;
    CheckGameState();
    if (statistics && endPhase == 5)
        return statistics->MouseDown(point);
    auto player = gameInfo.GetActivePlayerInfo();
    const bool restartPending = restartTimer && !restartTimer->fired;
    // The panels stay deaf while a restart is pending or the first hint is still owed. MouseMove
    // applies the same test, so hovering and pressing agree.
    if (!EditorActive() && !restartPending && player && !player->NeedShowHint("first_hint"))
        for (const auto& panel : panels)
            panel->MouseDown(point);
    pressPoint = point;
    const IPoint c = CellAtPoint(point, false);
    if (pauseRequested || gameStopped)
        return false;
    if (EditorActive()) {
        pressed = true;
        return editor->MouseDown(point, cells, fieldWidth, fieldHeight, c.x, c.y, IsOnField(c.x, c.y));
    }
    // The right button drops the selection, but not while the selected chip is still moving.
    if (Core::inputSystem.IsRightButtonDown() && selection.size() == 1) {
        const auto& piece = pieces[std::size_t(selection[0].x)][std::size_t(selection[0].y)];
        if (piece && !piece->IsMoving()) {
            PutAtRest(selection[0]);
            selection.clear();
            return true;
        }
    }
    const bool playable = IsCellOnField(c.x, c.y) && !IsLevelGoalReached();
    if (selection.size() == 1) {
        if (playable)
            ClickVisual(c);
        // With one chip selected, a press on a neighbour is the second half of a swap. TrySwap
        // makes its own checks and does nothing for a cell that is no neighbour. After a swap the
        // selection holds two cells, so the selecting code below leaves it alone.
        TrySwap(c.x, c.y);
        pressed = false;
    }
    if (!pressed) {
        // A press during the appearance finishes it at once, so that the same press can already
        // act on the board.
        if (appearTimer && (appearTimer->IsRunning() || !appearTimer->fired))
            FastForwardAppearance();
        if (playable) {
            ClickSound(c);
            pressed = true;
            const Match3Cell& cell = cells[c.x][c.y];
            // A distant cell takes over the selection. A neighbour whose swap was refused falls
            // through both branches, and the old selection stays.
            if (selection.empty() || (selection.size() == 1 && selection[0] != c && !AreNeighbours(selection[0], c))) {
                SelectCell(c);
            } else if (selection.size() == 1 && !(selection[0] != c)) {
                // Pressing the selected chip again fires a bonus of kind 1 to 4; any other chip is
                // merely put at rest. Both ways end with an empty selection.
                if (cell.bonusKind >= 1 && cell.bonusKind <= 4)
                    FireBonus(c.x, c.y, cell.bonusKind, true, -2, IPoint(0, 0));
                else
                    PutAtRest(c);
                selection.clear();
            }
            ClickVisual(c);
        } else if (clockHeld) {
            effects.KillAll();
        }
    }
    // TrySwap compares against this cell so that a blocked neighbour does not repeat its sound.
    lastClickedCell = c;
    return false;
}

// Runs Update inside a single press until the field is shown. The bound of 600 steps of 0.1 s
// amounts to 60 s of game time.
void RifGameFieldWidget::FastForwardAppearance()
{
    // The appearance ends with the field shown while a level runs; a level
    // that never shows its field (no time limit, another layer on top) must
    // not hang the press, so the steps are bounded.
    int afterFired = 0;
    for (int step = 0; step < kAppearanceSteps && !fieldShown; ++step) {
        Update(0.1f);
        // The step that first finds the timer fired is counted too, so the loop ends at the
        // eleventh count, ten steps later.
        if (appearTimer && appearTimer->fired && !appearTimer->IsRunning() && ++afterFired > kStepsAfterAppearance)
            break;
    }
    effects.KillAll();
}

// While the button is held, a move may complete a swap or drag in the editor; without the button
// it makes plain chips flare under the pointer.
void RifGameFieldWidget::MouseMove(const IPoint& point)
{
    mouseMoved = true;
    if (statistics) {
        statistics->MouseMove(point);
        UpdateCursor(point);
        return;
    }
    auto player = gameInfo.GetActivePlayerInfo();
    const bool restartPending = restartTimer && !restartTimer->fired;
    if (!EditorActive() && !restartPending && player && !player->NeedShowHint("first_hint"))
        for (const auto& panel : panels)
            panel->MouseMove(point);
    if (pauseRequested || gameStopped) {
        // Dropping the press here keeps a drag from going on by itself when the pause ends.
        pressed = false;
        return;
    }
    // The editor needs the exact cell under the pointer, so the drag correction applies only in
    // play.
    const IPoint c = CellAtPoint(point, !EditorActive());
    const bool onField = IsCellOnField(c.x, c.y);
    if (pressed && EditorActive()) {
        editor->MouseDrag(point, cells, fieldWidth, fieldHeight, c.x, c.y, IsOnField(c.x, c.y));
    } else if (pressed) {
        if (!EditorActive() && selection.size() == 1) {
            // Off the field the arrays must not be indexed, so the piece is then null. The const
            // reference keeps the temporary of the conditional alive.
            const auto& piece = onField ? pieces[std::size_t(c.x)][std::size_t(c.y)] : nullptr;
            if (AreNeighbours(selection[0], c) && onField && cells[c.x][c.y].color >= 0 && piece &&
                piece->GroundHardness() == 0 && !piece->IsCovered() && !piece->IsMoving() && !IsLevelGoalReached())
                ClickVisual(c);
            // A successful swap clears pressed and leaves two cells selected, so further moves of
            // the same drag cannot swap again.
            TrySwap(c.x, c.y);
        }
    } else if (onField && !EditorActive() && !IsLevelGoalReached()) {
        const Match3Cell& cell = cells[c.x][c.y];
        const auto& piece = pieces[std::size_t(c.x)][std::size_t(c.y)];
        // Mouse moves arrive in quick succession; the flarePause test in AnimatePiece keeps them
        // from restarting the flare each time.
        if (cell.color >= 0 && cell.locks == 0 && piece && !piece->IsCovered() && cell.bonusKind == 0)
            AnimatePiece(c.x, c.y, 1);
    }
    UpdateCursor(point);
}

// Fires a bonus chip at once, without the select and press again that MouseDown asks for. While
// the statistics exist they get the double click as an ordinary press.
bool RifGameFieldWidget::MouseDoubleClick(const IPoint& point)
{
    if (statistics)
        return statistics->MouseDown(point);
    AcceptMessage(Message("CheckEyeState"));
    const IPoint c = CellAtPoint(point, false);
    if (EditorActive() || !IsCellOnField(c.x, c.y) || IsLevelGoalReached())
        return false;
    const Match3Cell& cell = cells[c.x][c.y];
    const auto& piece = pieces[std::size_t(c.x)][std::size_t(c.y)];
    // A lightning chip is never fired by the mouse.
    if (cell.bonusKind < 1 || cell.bonusKind > 4 || !piece || piece->IsMoving())
        return false;
    // The held clock goes first, because releasing it kills all effects and would take those of
    // the blast with it.
    ReleaseHeldClock();
    FireBonus(c.x, c.y, cell.bonusKind, true, -2, IPoint(0, 0));
    selection.clear();
    return true;
}

// The outermost layer decides the sound: box, ground, ice, lock, then the bare chip. A frozen chip
// in a locked cell therefore sounds like ice. The cell must be on the board.
void RifGameFieldWidget::ClickSound(const IPoint& cell)
{
    const auto& piece = pieces[std::size_t(cell.x)][std::size_t(cell.y)];
    const char* sound = "item_click";
    if (piece && piece->IsCovered())
        sound = "box_click";
    else if (piece && piece->GroundHardness() == 1)
        sound = "ground_click";
    else if (piece && piece->GroundHardness() == 2)
        sound = "granit_click";
    else if (piece && piece->ice > 0)
        sound = "ice_click";
    else if (cells[cell.x][cell.y].locks > 0)
        sound = "lock_click";
    const float pan = CellPan(cell.x);
    PlayFieldSample(sound, &pan);
}

// Only locked or frozen chips react visibly to a press; with two locks both pictures move.
void RifGameFieldWidget::ClickVisual(const IPoint& c)
{
    if (!IsCellOnField(c.x, c.y))
        return;
    Match3Cell& cell = cells[c.x][c.y];
    const auto& piece = pieces[std::size_t(c.x)][std::size_t(c.y)];
    if (!piece)
        return;
    if (cell.locks > 0) {
        piece->Touch();
        cell.lock.Click();
        if (cell.locks == 2)
            cell.secondLock.Click();
    } else if (piece->ice > 0) {
        piece->Touch();
    }
}

// Resting is kind 0 of AnimatePiece: a plain chip stops, a bonus chip returns to its looping
// flare.
void RifGameFieldWidget::PutAtRest(const IPoint& cell)
{
    const auto& piece = pieces[std::size_t(cell.x)][std::size_t(cell.y)];
    if (piece && piece->hasAnimation && !EditorActive())
        AnimatePiece(cell.x, cell.y, 0);
}

// Takes only a free chip: coloured, at rest, without lock, ice, box or ground. A refusal returns
// before the old selection is touched, so that one survives. The caller must pass a cell on the
// board.
void RifGameFieldWidget::SelectCell(const IPoint& c)
{
    const Match3Cell& cell = cells[c.x][c.y];
    const auto& piece = pieces[std::size_t(c.x)][std::size_t(c.y)];
    if (cell.color < 0 || cell.locks != 0 || !piece || piece->IsCovered() || piece->ice > 0 ||
        piece->GroundHardness() != 0 || piece->IsMoving())
        return;
    if (selection.size() == 1) {
        PutAtRest(selection[0]);
        selection.clear();
    }
    selection.push_back(c);
    selectedColor = cell.color;
    AnimatePiece(c.x, c.y, 2);
}

// Swaps the one selected chip with the given neighbour and starts the animation. Any coordinates
// may be passed, as cells off the field are refused before they are indexed. Whether the swap
// makes a match is not judged here; SwapBack undoes one.
void RifGameFieldWidget::TrySwap(int x, int y)
{
    const IPoint t(x, y);
    if (selection.size() != 1 || !AreNeighbours(selection[0], t) || !IsCellOnField(x, y))
        return;
    const auto& target = pieces[std::size_t(x)][std::size_t(y)];
    if (!target || target->GroundHardness() != 0 || target->IsCovered() || target->IsMoving())
        return;
    const IPoint s = selection[0];
    const Match3Cell& cell = cells[x][y];
    // A lock or ice on the target blocks the swap. The sound plays once per visited cell, since
    // lastClickedCell is set to the target at the end even when nothing was swapped.
    if (cell.locks > 0) {
        if (t != lastClickedCell)
            PlayFieldSample("lock_click");
    } else if (target->ice > 0) {
        if (t != lastClickedCell)
            PlayFieldSample("ice_click");
    } else if (cell.color >= 0 || (cell.color == kRandomChip && cells[s.x][s.y].bonusKind != 5)) {
        PlayFieldSample("item_move");
        pressed = false;
        // This must precede SwapCells, because afterwards the picked chip is no longer found at s.
        AnimatePiece(s.x, s.y, 4);
        // Two selected cells mark a swap under way: the checks for a size of 1 then refuse a
        // further swap or deselection.
        selection.push_back(t);
        SwapCells(s.x, s.y, x, y);
        StartExchange(t, s);
        // Counts down from 2 when the value is not set yet and stops at zero: 2, 1, 0, 0.
        gameInfo.setLocalInt(kClearHintMatchCounter, std::max(gameInfo.getLocalInt(kClearHintMatchCounter, 2) - 1, 0));
    }
    lastClickedCell = t;
}

// Call it after SwapCells: each piece is looked up in the cell it now belongs to and slides there
// from the other one.
void RifGameFieldWidget::StartExchange(const IPoint& picked, const IPoint& other)
{
    // The picked chip (now in picked) passes in front with the 1.2 pulse;
    // the other chip (now in other) comes the opposite way with 0.8.
    auto exchange = [this](const IPoint& to, const IPoint& from, int kind) {
        const auto& piece = pieces[std::size_t(to.x)][std::size_t(to.y)];
        if (!piece)
            return;
        const IPoint a = CellPosition(from.x, from.y), b = CellPosition(to.x, to.y);
        BoardMove move;
        move.from = FPoint(float(a.x), float(a.y));
        move.to = FPoint(float(b.x), float(b.y));
        move.duration = settings.EXCHANGE_TIME;
        move.kind = kind;
        piece->MoveTo(move);
    };
    exchange(other, picked, 5);
    exchange(picked, other, 4);
}

// Kind 0 puts the chip at rest, 1 flares it once, 2 loops the selected frames, 3 hops, 4 plays the
// selected frames once and 5 flares with a tremble. Chips without an animation are skipped, and so
// are all chips while the editor is active.
void RifGameFieldWidget::AnimatePiece(int x, int y, int kind)
{
    const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
    if (!piece || !piece->hasAnimation || EditorActive())
        return;
    Match3Cell& cell = cells[x][y];
    // A bonus chip keeps its own flare loop, so only resting and selecting may change it.
    if (cell.bonusKind != 0 && kind != 0 && kind != 2)
        return;
    const bool busy = piece->animating || piece->HasExtraMove();
    switch (kind) {
    case 0:
        if (cell.bonusKind != 0)
            piece->StartAction(kFlareFirst, kFlareLast, kPlayLoop, 0.0f, kChipFps);
        else
            piece->ResetMotion();
        break;
    case 1:
    case 5:
        // The flare needs an idle chip and a flarePause below zero; starting it sets the pause
        // anew.
        if (cell.flarePause < 0.0f && !busy) {
            piece->StartAction(kFlareFirst, kFlareLast, kind == 5 ? kActionTremble : kPlayOnce, 0.0f, kChipFps);
            cell.flarePause = settings.PAUSE_BEFORE_FLARE;
        }
        break;
    case 2:
        piece->StartAction(kSelectedFirst, kSelectedLast, kPlayLoop, 0.0f, kChipFps);
        break;
    case 3:
        // A faster fall gives a bigger hop value, but the speed counts up to five times
        // Match3PieceSpeed only: a chip falling at eight times that speed is treated as one at
        // five. The speed then goes back to the base value for the next fall.
        piece->StartAction(0, 0, kActionHop, settings.SOFT * std::min(cell.fallSpeed, 5.0f * Match3PieceSpeed),
                           kChipFps);
        cell.fallSpeed = Match3PieceSpeed;
        break;
    case 4:
        piece->StartAction(kSelectedFirst, kSelectedLast, kPlayOnce, 0.0f, kChipFps);
        break;
    default:
        break;
    }
}

// Undoes a swap that made no match. The first cell is the one the picked chip came from and
// returns to.
void RifGameFieldWidget::SwapBack(int x1, int y1, int x2, int y2)
{
    const int wrong = gameInfo.getLocalInt("wrong_match", 1);
    gameInfo.setLocalInt("wrong_match", wrong - 1);
    auto player = gameInfo.GetActivePlayerInfo();
    if (player)
        player->SetHintShown("first_wrong_match", true);
    const float pan = CellPan(x1);
    PlayFieldSample("item_wrong", &pan);
    const int levelNumberShown = gameInfo.getLocalInt("LevelNumber", 0);
    // The counter starts at 1, so the first wrong move brings it to 0 and may open the tutorial.
    // It is then set to 3, so the next chance comes with the third wrong move after that. If
    // another condition fails, the counter stays at or below zero and the next wrong move tries
    // again.
    if (!IsLevelGoalReached() && hintCooldown <= 0.0f && wrong - 1 <= 0 && !IsTutorialShowing() &&
        (levelNumberShown == 1 || levelNumberShown == 2)) {
        gameInfo.setLocalInt("wrong_match", 3);
        ShowTutorial("Match3TutorialWrongMatch", WrongMoveTutorialPoint(IPoint(x1, y1)), 0.0f);
        hintCooldown = settings.HINT_PAUSE;
    }
    SwapCells(x1, y1, x2, y2);
    // The chip the player picked (now back in a) passes in front again.
    StartExchange(IPoint(x1, y1), IPoint(x2, y2));
}

IPoint RifGameFieldWidget::WrongMoveTutorialPoint(const IPoint& a) const
{
    const IPoint cell = CellPosition(a.x, a.y);
    return IPoint(position.x + cell.x, position.y + cell.y);
}

// Reads two cells from hintMove without checking, so the caller must make sure they exist, as
// ReleaseHeldClock does.
void RifGameFieldWidget::ShowFirstMatchTutorial(PlayerInfo& player)
{
    float angle = 0.0f;
    const IPoint anchor = FirstMatchTutorialPoint(hintMove[0], hintMove[1], angle);
    player.SetHintShown("first_hint", true);
    ShowTutorial("Match3TutorialFirstMatch", anchor, angle);
    hintPaused = false;
    hintCooldown = settings.HINT_PAUSE;
}

IPoint RifGameFieldWidget::FirstMatchTutorialPoint(const IPoint& a, const IPoint& b, float& angle) const
{
    const IPoint origin = position;
    // The point is the middle of the pair, with rows counted from the bottom. Multiplying before
    // halving keeps the half cell: with a CELL_SIZE of 50, 8 rows and a vertical pair in rows 2
    // and 3, y is 50 * 9 / 2 + 25 = 250, the border between the two cells.
    IPoint point(origin.x + CELL_SIZE * (a.x + b.x) / 2 + CELL_SIZE / 2,
                 origin.y + CELL_SIZE * (2 * fieldHeight - a.y - b.y - 2) / 2 + CELL_SIZE / 2);
    if (a.x == b.x) {
        // A vertical pair: the arrow points from the pair's right edge.
        point.x += CELL_SIZE / 2;
        angle = 0.0f;
    } else {
        // A horizontal pair is pointed at from its lower edge, with the picture turned.
        point.y += CELL_SIZE / 2;
        angle = 270.0f;
    }
    return point;
}

// Ends the held clock at the first match or fired bonus and does nothing when no clock is held.
void RifGameFieldWidget::ReleaseHeldClock()
{
    if (!clockHeld)
        return;
    auto player = gameInfo.GetActivePlayerInfo();
    // The tutorial opens only on level 1 and with a complete hint move. The exact comparison with
    // TIME_BEFORE_HELP works because that very value is stored below once the tutorial has been
    // shown.
    const bool due = !IsLevelGoalReached() && player && player->NeedShowHint("first_hint") && levelIndex == 1 &&
                     hintTimer != 0.0f && hintTimer != settings.TIME_BEFORE_HELP && !IsTutorialShowing() &&
                     hintMove.size() == 2;
    if (due) {
        ShowFirstMatchTutorial(*player);
        hintTimer = settings.TIME_BEFORE_HELP;
    } else if (levelIndex != 1 && player) {
        // On other levels the first hint is marked as shown without a tutorial; the mouse handlers
        // withhold input from the panels while it is needed.
        player->SetHintShown("first_hint", true);
    }
    clockHeld = false;
    effects.KillAll();
}

void RifGameFieldWidget::UpdateCursor(const IPoint& point)
{
    if (EditorActive())
        return;
    int state = 0;
    // The strongest state wins: pressed (2) over active (1). With 0 the cursor is not touched
    // here.
    for (const auto& panel : panels)
        state = std::max(state, panel->GetCursorState(point));
    if (statistics)
        state = std::max(state, statistics->GetButtonsState(point));
    if (!Core::cursor)
        return;
    if (state == 1)
        Core::cursor->SetActive();
    else if (state == 2)
        Core::cursor->SetPressed();
}
