// Match groups and clearing: the group search, the match step of the field
// and the clearing of one cell through which every rule acts.
#include "match3/RifGameFieldWidget.h"

#include "state/Achievement.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "widgets/GameUtilities.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Bonus kinds: 1 firecracker, 2 black bomb, 3 dynamite, 4 nuke, 5 lightning.
constexpr int kFirstBonusColor = 31;
constexpr float kBonusProtection = 0.9f;
// How often a bonus cell is drawn from a group before a double-locked
// group gives up its bonus chip.
constexpr int kBonusCellDraws = 64;

const char* const kBonusHints[] = {"bomb_hint fire_cracker", "bomb_hint black_bomb", "bomb_hint dynamit",
                                   "bomb_hint nuke", "bomb_hint lighting"};

bool Contains(const std::vector<IPoint>& cells, const IPoint& cell)
{
    return std::any_of(cells.begin(), cells.end(), [&](const IPoint& c) { return !(c != cell); });
}

// The bonus chip a group of n cells makes; 0 for none.
int BonusKindFor(std::size_t n, bool swapMatch)
{
    if (n < 5)
        return 0;
    if (n == 5)
        return swapMatch ? 2 : 1;
    if (n == 6)
        return swapMatch ? 3 : 2;
    return swapMatch ? 4 : 2;
}

std::string MatchReason(std::size_t n)
{
    if (n >= 7)
        return "clearMatch7";
    return "clearMatch" + std::to_string(n);
}

bool IsLongMatch(const std::string& reason)
{
    return reason == "clearMatch5" || reason == "clearMatch6" || reason == "clearMatch7";
}

}  // namespace

bool RifGameFieldWidget::CollectColumnLine(int x, int y, int color, TakenFlags& taken,
                                           std::vector<IPoint>& group) const
{
    auto stops = [&](int cy) {
        if (cy < 0 || cy >= fieldHeight || cells[x][cy].color != color || taken[x][cy])
            return true;
        const auto& piece = pieces[std::size_t(x)][std::size_t(cy)];
        return IsOnField(x, cy) && piece && piece->IsCovered();
    };
    int top = y, bottom = y;
    while (!stops(top - 1))
        --top;
    while (!stops(bottom + 1))
        ++bottom;
    if (bottom - top + 1 < 3)
        return false;
    for (int cy = top; cy <= bottom; ++cy) {
        taken[x][cy] = true;
        if (!Contains(group, IPoint(x, cy)))
            group.push_back(IPoint(x, cy));
    }
    for (int cy = top; cy <= bottom; ++cy)
        CollectRowLine(x, cy, color, taken, group);
    return true;
}

bool RifGameFieldWidget::CollectRowLine(int x, int y, int color, TakenFlags& taken, std::vector<IPoint>& group) const
{
    auto stops = [&](int cx) {
        if (cx < 0 || cx >= fieldWidth || cells[cx][y].color != color || taken[cx][y])
            return true;
        const auto& piece = pieces[std::size_t(cx)][std::size_t(y)];
        return IsOnField(cx, y) && piece && piece->IsCovered();
    };
    int left = x, right = x;
    while (!stops(left - 1))
        --left;
    while (!stops(right + 1))
        ++right;
    if (right - left + 1 < 3)
        return false;
    for (int cx = left; cx <= right; ++cx) {
        taken[cx][y] = true;
        if (!Contains(group, IPoint(cx, y)))
            group.push_back(IPoint(cx, y));
    }
    for (int cx = left; cx <= right; ++cx)
        CollectColumnLine(cx, y, color, taken, group);
    return true;
}

bool RifGameFieldWidget::CollectMatchGroup(int x, int y, int color, TakenFlags& taken,
                                           std::vector<IPoint>& group) const
{
    return CollectColumnLine(x, y, color, taken, group) || CollectRowLine(x, y, color, taken, group);
}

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

IPoint RifGameFieldWidget::DrawBonusCell(const std::vector<IPoint>& group, const IPoint& mean) const
{
    const IPoint belowRight(mean.x + 1, mean.y + 1);
    auto draw = [&]() {
        if (Contains(group, belowRight))
            return belowRight;
        return group[std::size_t(RandomInt(0, int(group.size()) - 1))];
    };
    IPoint cell = draw();
    // The cell right of and below the mean always comes back the same, so
    // later draws are random; a group whose every cell has two locks makes
    // no bonus chip, reported by (-1, -1).
    for (int draws = 1; cells[cell.x][cell.y].locks > 1; ++draws) {
        if (draws >= kBonusCellDraws) {
            auto usable = std::find_if(group.begin(), group.end(),
                                       [this](const IPoint& c) { return cells[c.x][c.y].locks <= 1; });
            return usable != group.end() ? *usable : IPoint(-1, -1);
        }
        cell = group[std::size_t(RandomInt(0, int(group.size()) - 1))];
    }
    return cell;
}

void RifGameFieldWidget::MakeBonusChip(const IPoint& cell, int kind, const std::string& reason)
{
    ClearCell(cell.x, cell.y, reason, 0, Explosion(), 0.0f);
    const IPoint local = CellPosition(cell.x, cell.y);
    hintPoint = IPoint(position.x + local.x + CELL_SIZE / 2, position.y + local.y + CELL_SIZE / 2);
    PostPendingMessage({kLayerName, kWidgetName, kBonusHints[kind - 1], 0.0f, false});
    Match3Cell& target = cells[cell.x][cell.y];
    target.bonusKind = kind;
    target.timer = kBonusProtection;
    target.color = kFirstBonusColor + kind;
    auto& piece = pieces[std::size_t(cell.x)][std::size_t(cell.y)];
    if (piece) {
        piece->SetAnimation(bonusNames[std::size_t(kind - 1)]);
        piece->MoveTo(BoardMove::Stay(FPoint(float(local.x), float(local.y)), 0.0f, 1.0f, 0.7f));
        if (piece->hasAnimation && !editor->IsActive())
            piece->StartAction(36, 71, 4, 0.0f, 40.0f);
    }
    ShowCreateBomb(cell.x, cell.y);
    PlayFieldSample("create_bonus");
}

bool RifGameFieldWidget::ProcessMatches()
{
    TakenFlags taken{};
    bool found = false;
    for (int x = 0; x < fieldWidth; ++x) {
        for (int y = 0; y < fieldHeight; ++y) {
            const Match3Cell& start = cells[x][y];
            const auto& startPiece = pieces[std::size_t(x)][std::size_t(y)];
            if (taken[x][y] || start.color < 0 || start.color >= 32 ||
                (startPiece && (startPiece->IsCovered() || startPiece->GroundHardness() != 0)))
                continue;
            std::vector<IPoint> group;
            if (!CollectMatchGroup(x, y, start.color, taken, group))
                continue;
            ReleaseHeldClock();
            found = true;
            const bool anyMoving = std::any_of(group.begin(), group.end(), [this](const IPoint& c) {
                const auto& piece = pieces[std::size_t(c.x)][std::size_t(c.y)];
                return piece && piece->IsMoving();
            });
            if (anyMoving || group.size() < 3)
                continue;
            PlayFieldSample("match");

            const int n = int(group.size());
            IPoint sum(0, 0);
            for (const IPoint& cell : group)
                sum = IPoint(sum.x + cell.x, sum.y + cell.y);
            const IPoint mean(sum.x / n, sum.y / n);

            IPoint bonusCell(-1, -1);
            bool swapMatch = false;
            if (selection.size() == 2) {
                if (Contains(group, selection[0]))
                    bonusCell = selection[0];
                else if (Contains(group, selection[1]))
                    bonusCell = selection[1];
                swapMatch = bonusCell.x >= 0;
                moveMatched = moveMatched || swapMatch;
            }
            const std::string reason = MatchReason(group.size());

            const int bonusKind = BonusKindFor(group.size(), swapMatch);
            if (bonusKind != 0) {
                if (!swapMatch)
                    bonusCell = DrawBonusCell(group, mean);
                const bool goalsOpen = moneyCellsLeft > 0 || treasuresLeft > 0;
                if (bonusCell.x >= 0 && goalsOpen && (levelIndex > 1 || swapMatch || isBonusLevel)) {
                    MakeBonusChip(bonusCell, bonusKind, reason);
                    group.erase(std::find_if(group.begin(), group.end(), [&](const IPoint& c) { return !(c != bonusCell); }));
                }
            }

            // Iced and locked cells of a swap-made group break later the
            // farther they lie from the swap.
            auto layered = [this](const IPoint& c) {
                const auto& piece = pieces[std::size_t(c.x)][std::size_t(c.y)];
                return cells[c.x][c.y].locks > 0 || (piece && piece->ice > 0);
            };
            std::vector<float> delays(group.size(), 0.0f);
            int layeredCount = 0;
            for (std::size_t i = 0; i < group.size() && selection.size() > 1; ++i) {
                const IPoint& c = group[i];
                const IPoint& s = (c.x == selection[0].x || c.y == selection[0].y) ? selection[0] : selection[1];
                if (layered(c)) {
                    delays[i] = float(std::abs(c.x - s.x) + std::abs(c.y - s.y) - 1);
                    ++layeredCount;
                }
            }
            std::vector<IPoint> cleared;
            for (std::size_t i = 0; i < group.size(); ++i) {
                const IPoint c = group[i];
                if (!layered(c))
                    cleared.push_back(c);
                ClearCell(c.x, c.y, reason, 0, Explosion(), layeredCount >= 2 ? delays[i] * 0.14f : 0.0f);
            }
            for (const IPoint& c : cleared)
                if (!layered(c))
                    HitNeighbours(c.x, c.y, "clearMatch");
            if (bonusKind != 0 && bonusCell.x >= 0)
                HitNeighbours(bonusCell.x, bonusCell.y, "clearMatch");
        }
    }
    return found;
}

void RifGameFieldWidget::ClearCell(int x, int y, const std::string& reason, int noHold, const Explosion& cause,
                                   float delay)
{
    Match3Cell& cell = cells[x][y];
    const auto piece = pieces[std::size_t(x)][std::size_t(y)];
    if (cell.color == kNoCell || !piece || (cell.bonusKind != 0 && piece->IsMoving()))
        return;
    const float pan = CellPan(x);
    const IPoint position = CellPosition(x, y);
    const FPoint local(float(position.x), float(position.y));

    if (selection.size() == 1 && !(selection[0] != IPoint(x, y)) && cell.color != kRandomChip) {
        if (piece->hasAnimation && !editor->IsActive())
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
        const bool ice = piece->ice > 0;
        if (ice)
            AddToSoundBatch("ice_destroy", 0.5f, 0.5f, pan);
        else
            AddToSoundBatch("lock_destroy", 1.0f, 0.25f, pan);
        if (!cause.IsAreaBomb()) {
            if (delay > 0.0f)
                piece->MoveTo(BoardMove::Stay(local, 1.0f, 1.0f, 0.3f, delay));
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
    cell.color = kRandomChip;
    ShowHidePiece(x, y, hideTime);
    piece->ClearAnimationFound();
    if (cell.bonusKind != 0) {
        FireBonus(x, y, cell.bonusKind, false, -2, IPoint(0, 0));
        cell.bonusKind = 0;
    }
}
