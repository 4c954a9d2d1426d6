// The match search and what a match group does: its bonus chip and the
// delays of its layered cells.
#include "match3board/Match3Board.h"

#include "widgets/GameUtilities.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Colours from here on are bonus chips, which never match.
constexpr int kFirstBonusChipColour = 32;
// How often a bonus cell is drawn from a group before a double-locked
// group gives up its bonus chip.
constexpr int kBonusCellDraws = 64;
// Seconds a layered cell of a swap-made group breaks later per cell of
// distance from the swap beyond the first.
constexpr float kLayerDelayStep = 0.14f;

bool Contains(const std::vector<IPoint>& cells, const IPoint& cell)
{
    return std::any_of(cells.begin(), cells.end(), [&](const IPoint& c) { return !(c != cell); });
}

// Bonus kinds: 1 firecracker, 2 black bomb, 3 dynamite, 4 nuke; 0 none.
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

}  // namespace

bool Match3Board::CollectColumnLine(int x, int y, int color, Match3CellFlags& taken, std::vector<IPoint>& group) const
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

bool Match3Board::CollectRowLine(int x, int y, int color, Match3CellFlags& taken, std::vector<IPoint>& group) const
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

bool Match3Board::CollectMatchGroup(int x, int y, int color, Match3CellFlags& taken, std::vector<IPoint>& group) const
{
    return CollectColumnLine(x, y, color, taken, group) || CollectRowLine(x, y, color, taken, group);
}

bool Match3Board::NextMatchGroup(Match3MatchScan& scan, std::vector<IPoint>& group) const
{
    for (; scan.x < fieldWidth; ++scan.x, scan.y = 0) {
        for (; scan.y < fieldHeight; ++scan.y) {
            const int x = scan.x, y = scan.y;
            const Match3Cell& start = cells[x][y];
            const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
            if (scan.taken[x][y] || start.color < 0 || start.color >= kFirstBonusChipColour ||
                (piece && (piece->IsCovered() || piece->GroundHardness() != 0)))
                continue;
            group.clear();
            if (CollectMatchGroup(x, y, start.color, scan.taken, group)) {
                ++scan.y;
                return true;
            }
        }
    }
    return false;
}

Match3MatchPlan Match3Board::PlanMatch(std::vector<IPoint> group, const std::vector<IPoint>& selection,
                                       const Match3BonusRules& rules) const
{
    Match3MatchPlan plan;
    PlanMatch(group, selection, rules, plan);
    return plan;
}

void Match3Board::PlanMatch(const std::vector<IPoint>& group, const std::vector<IPoint>& selection,
                            const Match3BonusRules& rules, Match3MatchPlan& plan) const
{
    plan.swapMatch = false;
    plan.bonusCell = IPoint(-1, -1);
    plan.makesBonus = false;
    const int n = int(group.size());
    IPoint sum(0, 0);
    for (const IPoint& cell : group)
        sum = IPoint(sum.x + cell.x, sum.y + cell.y);
    const IPoint mean(sum.x / n, sum.y / n);

    if (selection.size() == 2) {
        if (Contains(group, selection[0]))
            plan.bonusCell = selection[0];
        else if (Contains(group, selection[1]))
            plan.bonusCell = selection[1];
        plan.swapMatch = plan.bonusCell.x >= 0;
    }
    plan.reason = MatchReason(group.size());
    plan.bonusKind = BonusKindFor(group.size(), plan.swapMatch);
    plan.cells.assign(group.begin(), group.end());
    if (plan.bonusKind != 0) {
        if (!plan.swapMatch)
            plan.bonusCell = DrawBonusCell(group, mean);
        plan.makesBonus =
            plan.bonusCell.x >= 0 && rules.goalsOpen && (rules.onCascades || plan.swapMatch);
        if (plan.makesBonus)
            plan.cells.erase(std::find_if(plan.cells.begin(), plan.cells.end(),
                                          [&](const IPoint& c) { return !(c != plan.bonusCell); }));
    }
    LayerDelays(plan.cells, selection, plan.delays);
}

IPoint Match3Board::DrawBonusCell(const std::vector<IPoint>& group, const IPoint& mean) const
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

void Match3Board::LayerDelays(const std::vector<IPoint>& group, const std::vector<IPoint>& selection,
                              std::vector<float>& delays) const
{
    // Iced and locked cells of a swap-made group break later the farther
    // they lie from the swap, when there are two or more of them.
    delays.assign(group.size(), 0.0f);
    int layeredCount = 0;
    for (std::size_t i = 0; i < group.size() && selection.size() > 1; ++i) {
        const IPoint& c = group[i];
        const IPoint& s = (c.x == selection[0].x || c.y == selection[0].y) ? selection[0] : selection[1];
        if (HasLayers(c)) {
            delays[i] = float(std::abs(c.x - s.x) + std::abs(c.y - s.y) - 1);
            ++layeredCount;
        }
    }
    for (float& delay : delays)
        delay = layeredCount >= 2 ? delay * kLayerDelayStep : 0.0f;
}
