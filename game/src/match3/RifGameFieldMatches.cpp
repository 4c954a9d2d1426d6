// Match groups and clearing: the match step of the field, which clears the
// groups the board finds and plans, and the clearing of one cell through
// which every rule acts.
#include "match3/RifGameFieldWidget.h"

#include "match3/BonusChips.h"
#include "state/Achievement.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"

namespace {


// Groups of five to seven; ClearCell keeps their chips 0.2 s longer.
bool IsLongMatch(const std::string& reason)
{
    return reason == "clearMatch5" || reason == "clearMatch6" || reason == "clearMatch7";
}

}  // namespace

// Merges equal sounds into one entry instead of starting each by itself. Three broken ice cells
// give a count of 3 and a factor of 0.5 + 0.5 + 0.5 = 1.5. The pan is averaged with each newcomer,
// so later sounds weigh more: 0, 1, 1 gives 0.75.
void RifGameFieldWidget::AddToSoundBatch(const std::string& name, float factor, float step, float pan)
{
    auto found = soundBatch.find(name);
    if (found == soundBatch.end()) {
        soundBatch[name] = BatchedSound{1, factor, pan};
        return;
    }
    BatchedSound& sound = found->second;
    ++sound.count;
    sound.factor += step;
    sound.pan = (sound.pan + pan) / 2.0f;
}

// Turns a matched cell into a bonus chip. The kind counts from 1, hence the kind - 1 for the name
// tables.
void RifGameFieldWidget::MakeBonusChip(const IPoint& cell, int kind, const std::string& reason)
{
    // The cell is cleared first, since ClearCell overwrites the colour and the bonus kind that are
    // set below.
    ClearCell(cell.x, cell.y, reason, 0, Explosion(), 0.0f);
    const IPoint local = CellPosition(cell.x, cell.y);
    hintPoint = IPoint(position.x + local.x + CELL_SIZE / 2, position.y + local.y + CELL_SIZE / 2);
    PostPendingMessage({kLayerName, kWidgetName, kBonusHints[kind - 1], 0.0f, false});
    Match3Cell& target = cells[cell.x][cell.y];
    target.bonusKind = kind;
    // ClearCell does not destroy a chip while its timer is zero or more, so the new bonus outlasts
    // the clearing of its own match.
    target.timer = kBonusProtection;
    target.color = kFirstBonusColor + kind;
    auto& piece = pieces[std::size_t(cell.x)][std::size_t(cell.y)];
    if (piece) {
        piece->SetAnimation(bonusNames[std::size_t(kind - 1)]);
        piece->MoveTo(BoardMove::Stay(FPoint(float(local.x), float(local.y)), 0.0f, 1.0f, 0.7f));
        if (piece->hasAnimation && !EditorActive())
            piece->StartAction(36, 71, 4, 0.0f, 40.0f);
    }
    ShowCreateBomb(cell.x, cell.y);
    PlayFieldSample("create_bonus");
}

// Returns true if any group was found, even one that was passed over because its chips still move.
// The group and the plan are members, so their storage is reused from call to call.
bool RifGameFieldWidget::ProcessMatches()
{
    Match3MatchScan scan;
    std::vector<IPoint>& group = matchGroup;
    bool found = false;
    while (board.NextMatchGroup(scan, group)) {
        ReleaseHeldClock();
        found = true;
        if (board.AnyPieceMoving(group) || group.size() < 3)
            continue;
        PlayFieldSample("match");
        // Asked anew for each group, because clearing the previous one may have taken the last
        // open goal.
        const bool goalsOpen = moneyCellsLeft > 0 || treasuresLeft > 0;
        Match3MatchPlan& plan = matchPlan;
        board.PlanMatch(group, selection, {goalsOpen, levelIndex > 1 || isBonusLevel}, plan);
        moveMatched = moveMatched || plan.swapMatch;
        // The bonus chip is made before the group is cleared, so that its protection already
        // holds.
        if (plan.makesBonus)
            MakeBonusChip(plan.bonusCell, plan.bonusKind, plan.reason);
        ClearMatchGroup(plan);
    }
    return found;
}

void RifGameFieldWidget::ClearMatchGroup(const Match3MatchPlan& plan)
{
    // Layered cells keep their chips and do not hit their neighbours.
    std::vector<IPoint>& cleared = clearedCells;
    cleared.clear();
    for (std::size_t i = 0; i < plan.cells.size(); ++i) {
        const IPoint c = plan.cells[i];
        // The layers must be tested before ClearCell, which may take off the last one; afterwards
        // a cell whose lock has just opened would pass for a cleared chip.
        if (!board.HasLayers(c))
            cleared.push_back(c);
        ClearCell(c.x, c.y, plan.reason, 0, Explosion(), plan.delays[i]);
    }
    // Neighbours are hit only after the whole group has been cleared.
    for (const IPoint& c : cleared)
        if (!board.HasLayers(c))
            HitNeighbours(c.x, c.y, "clearMatch");
    // The would-be bonus cell hits its neighbours even when no chip was made.
    if (plan.bonusKind != 0 && plan.bonusCell.x >= 0)
        HitNeighbours(plan.bonusCell.x, plan.bonusCell.y, "clearMatch");
}

// Each call takes one layer: box first, then ground, then ice, then lock, and the chip underneath
// survives that call. Only a bare cell loses a coat of paint, and its chip goes in the same call.
// A nonzero noHold leaves out the move that holds the chip while it is hidden.
void RifGameFieldWidget::ClearCell(int x, int y, const std::string& reason, int noHold, const Explosion& cause,
                                   float delay)
{
    Match3Cell& cell = cells[x][y];
    // Held by value, so the piece stays alive even if its slot on the board changes during the
    // calls below.
    const auto piece = pieces[std::size_t(x)][std::size_t(y)];
    if (cell.color == kNoCell || !piece || (cell.bonusKind != 0 && piece->IsMoving()))
        return;
    const float pan = CellPan(x);
    // Within this method the name hides the widget's own position; this one is relative to the
    // field.
    const IPoint position = CellPosition(x, y);
    const FPoint local(float(position.x), float(position.y));

    if (selection.size() == 1 && !(selection[0] != IPoint(x, y)) && cell.color != kRandomChip) {
        if (piece->hasAnimation && !EditorActive())
            AnimatePiece(x, y, 0);
        selection.clear();
    }
    if (piece->IsCovered()) {
        HitBox(x, y, cause);
        return;
    }
    if (piece->GroundHardness() != 0) {
        HitGround(x, y, reason, cause);
        return;
    }
    if (piece->ice > 0 || cell.locks > 0) {
        // Remembered before anything is broken, as it selects the sound, the effect and the
        // counter. A frozen and locked cell loses ice here and keeps its locks.
        const bool ice = piece->ice > 0;
        if (ice)
            AddToSoundBatch("ice_destroy", 0.5f, 0.5f, pan);
        else
            AddToSoundBatch("lock_destroy", 1.0f, 0.25f, pan);
        if (!cause.IsAreaBomb()) {
            if (delay > 0.0f)
                piece->MoveTo(BoardMove::Stay(local, 1.0f, 1.0f, 0.3f, delay));
            // The effect is given the number of layers before the hit, so it has to come ahead of
            // the decrement.
            SetLightningOrigin(ShowBreakingEffect(ice ? "BreakingIceEffect" : "BreakingLockEffect", x, y,
                                                  ice ? piece->ice : cell.locks, delay),
                               cause);
        }
        piece->SetPulse(delay + 0.4f, 0.4f);
        bool layersLeft;
        if (ice) {
            piece->BreakIce();
            piece->showIce = true;
            layersLeft = piece->ice > 0;
        } else {
            --cell.locks;
            cell.lockShown = true;
            layersLeft = cell.locks > 0;
        }
        if (!layersLeft)
            UpdateReachable(0, 0, false);
        return;
    }
    if (cell.paints > 0) {
        clearHintMatchCounter = 0;
        AddToSoundBatch("clear_gold", 1.0f, 0.25f, pan);
        // Paint 2 pays as golden and drops to 1, which pays as silver on the next clearing. The
        // cell leaves moneyCellsLeft only when no paint remains.
        const bool golden = cell.paints == 2;
        std::int32_t& count = golden ? goldenCellCount : silverCellCount;
        const int price = GetItemPrice(golden ? "goldenCell" : "silverCell");
        ShowClearPaint(x, y, golden);
        if (--count == 0)
            PlayFieldSample("last_gold2");
        ShowCellMoney(x, y, price);
        AddPanelMoney(price);
        if (--cell.paints == 0) {
            --moneyCellsLeft;
            auto player = gameInfo.GetActivePlayerInfo();
            if (moneyCellsLeft <= 3 && player && player->NeedShowHint("three_hint"))
                PostPendingMessage({kLayerName, kWidgetName, "three_hint", 1.0f, false});
        }
    }
    // An already emptied cell and a protected bonus stop here, after their paint has been taken.
    if (cell.color == kRandomChip || cell.timer >= 0.0f)
        return;
    if (cell.color >= 0 && cell.color <= 4) {
        ++levelChipsDestroyed;
        if (auto achievement = GetPlayerAchievement(6))
            if (levelChipsDestroyed > achievement->GetProgress())
                achievement->AddProgress(levelChipsDestroyed - achievement->GetProgress());
        ++chipsDestroyed;
    }
    const float hideTime = cell.appearTime + (IsLongMatch(reason) ? 0.2f : 0.0f);
    if (!noHold)
        piece->MoveTo(BoardMove::Stay(local, 0.0f, 0.0f, hideTime));
    // The colour changes before the bonus fires, so a blast that comes back to this cell stops at
    // the check above and does not fire it a second time.
    cell.color = kRandomChip;
    ShowHidePiece(x, y, hideTime);
    piece->ClearAnimationFound();
    if (cell.bonusKind != 0) {
        FireBonus(x, y, cell.bonusKind, false, -2, IPoint(0, 0));
        cell.bonusKind = 0;
    }
}
