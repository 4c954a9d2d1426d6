// Falling and refill: chips fall into gaps one cell a step, slide past
// obstacles diagonally, and born points create new chips.
#include "match3board/Match3Board.h"

#include "core/math/Easing.h"
#include "core/math/Random.h"
#include "widgets/GameUtilities.h"

#include <algorithm>

namespace {

// A ground block starting from rest waits this long before it falls.
constexpr float kGroundFallDelay = 0.3f;

FPoint ToFPoint(const IPoint& point)
{
    return FPoint(float(point.x), float(point.y));
}

}  // namespace

// The tests run in order and the first that holds decides. A moving piece blocks its cell before
// the colour is looked at, so the cell stays closed to falls and slides until the move ends; this
// also closes a gap whose piece was given a hold.
int Match3Board::CellFallState(int x, int y) const
{
    if (!IsOnField(x, y) || cells[x][y].locks != 0)
        return kFallBlocked;
    const Match3Cell& cell = cells[x][y];
    const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
    const bool structure = piece && (piece->IsCovered() || piece->GroundHardness() != 0);
    if (piece) {
        // Ground and boxes fall only when their piece has the falling-down flag; otherwise they
        // are obstacles.
        if (structure && !piece->GetFallingDown())
            return kFallBlocked;
        if (!piece->showIce || !piece->showStones || !piece->showBox || !piece->showGranite || !piece->showGround)
            return kFallBlocked;
    }
    const bool moving = piece && piece->IsMoving();
    if (moving)
        return kFallBlocked;
    // A cell of colour kRandomChip is a gap only when neither ground nor a box fills it.
    if (cell.color != kRandomChip || structure)
        return kFallMovable;
    return cell.isBornPoint ? kFallEmptyBornPoint : kFallEmpty;
}

bool Match3Board::IsBoardBusy() const
{
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y) {
            const Match3Cell& cell = cells[x][y];
            if (cell.color == kNoCell)
                continue;
            const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
            if (cell.bonusKind != 0)
                return true;
            if (piece && (piece->IsMoving() || (piece->GroundHardness() != 0 && piece->groundCracking)))
                return true;
            const bool structure = piece && (piece->IsCovered() || piece->GroundHardness() != 0);
            // A gap that is not reachable does not count, or the board would stay busy for as long
            // as it is empty.
            if (cell.color == kRandomChip && cell.reachable && !structure)
                return true;
        }
    return false;
}

// Moves the piece of u, the cell right above t, into t, the top cell of a gap whose lowest row is
// startRow. The piece at u must exist; when a delay applies, the one at t must too, as it takes
// the hold.
void Match3Board::FallInto(int x, int t, int u, int startRow, float& delay, Match3BoardListener& listener)
{
    const bool ground = pieces[std::size_t(x)][std::size_t(u)]->GroundHardness() != 0;
    // A block whose cell has the base speed counts as starting from rest; at another speed it goes
    // on without a pause.
    if (ground && cells[x][u].fallSpeed == Match3PieceSpeed)
        delay = kGroundFallDelay;
    SwapCells(x, t, x, u);
    listener.PieceFalls(IPoint(x, u), IPoint(x, t));
    // The deeper the gap, the faster the start.
    const float extra = 6.0f * settings.DELTA_SPEED * ease(std::clamp(float(startRow) / 10.0f, 0.0f, 1.0f), 0.0f, 1.0f);
    BoardMove fall;
    fall.from = ToFPoint(CellPosition(x, u));
    fall.to = ToFPoint(CellPosition(x, t));
    fall.duration = 1.0f;
    fall.kind = 1;
    // The speed is read at u even after the swap, because fallSpeed is not among the values that
    // travel with a piece. For extra, startRow 5 feeds 0.5 to the ease, and rows from 10 on feed
    // 1.
    fall.startSpeed = cells[x][u].fallSpeed + extra;
    fall.delay = delay;
    pieces[std::size_t(x)][std::size_t(t)]->MoveTo(fall);
    if (delay > 0.0f) {
        // Nothing falls into u while the ground block waits.
        BoardMove hold = BoardMove::Stay(ToFPoint(CellPosition(x, u)), 0.0f, 0.0f, 0.1f, delay);
        hold.startSpeed = cells[x][t].fallSpeed + extra;
        pieces[std::size_t(x)][std::size_t(u)]->MoveTo(hold);
    }
    if (!ground)
        return;
    // The ground stacked on the block follows it down, bottom first.
    for (int row = u - 1; row >= 0 && pieces[std::size_t(x)][std::size_t(row)] &&
                          pieces[std::size_t(x)][std::size_t(row)]->GroundHardness() != 0;
         --row) {
        BoardMove follow;
        follow.from = ToFPoint(CellPosition(x, row));
        follow.to = ToFPoint(CellPosition(x, row + 1));
        follow.duration = 1.0f;
        follow.kind = 1;
        follow.startSpeed = cells[x][u].fallSpeed + extra;
        follow.delay = delay;
        pieces[std::size_t(x)][std::size_t(row)]->MoveTo(follow);
        // Each swap needs the gap directly below, hence bottom first: with ground in rows 3, 2 and
        // 1 over a gap at 4, row 3 has gone to 4, then 2 goes to 3 and 1 to 2. The gap's piece
        // rises to row 1 and takes its hold along.
        SwapCells(x, row + 1, x, row);
    }
    // The caller shares delay across the column, so it is cleared to keep later falls from
    // inheriting the wait.
    delay = 0.0f;
}

// Makes at most one slide, lowest row first, so that the caller can rescan the columns: the cell
// left behind may now be filled from straight above. Row 0 has no row above to slide from.
bool Match3Board::SlideDiagonally(const Match3CellFlags& reserved)
{
    for (int y = fieldHeight - 1; y >= 1; --y)
        for (int x = 0; x < fieldWidth; ++x) {
            if (CellFallState(x, y) != kFallEmpty || reserved[x][y])
                continue;
            auto candidate = [&](int cx) {
                return cx >= 0 && cx < fieldWidth && CellFallState(cx, y - 1) == kFallMovable && !reserved[cx][y - 1];
            };
            const bool left = candidate(x - 1), right = candidate(x + 1);
            if (!left && !right)
                continue;
            int source = left ? x - 1 : x + 1;
            if (left && right)
                source = RandomInt(0, 1) == 0 ? x - 1 : x + 1;
            SwapCells(x, y, source, y - 1);
            BoardMove slide;
            slide.from = ToFPoint(CellPosition(source, y - 1));
            slide.to = ToFPoint(CellPosition(x, y));
            slide.duration = 1.0f;
            slide.kind = 3;
            slide.startSpeed = cells[source][y - 1].fallSpeed + settings.DELTA_SPEED;
            pieces[std::size_t(x)][std::size_t(y)]->MoveTo(slide);
            return true;
        }
    return false;
}

// The chip keeps the cell's paints but has no locks, ice or box. Its colour is drawn without
// avoiding lines, so a refill can complete a match. With no chip colours, index 0 is passed and
// the remainder by zero is avoided.
void Match3Board::BornChip(int x, int y)
{
    const int n = int(chipColors.size());
    CreatePiece(x, y, 0, cells[x][y].paints, false, n > 0 ? Core::Rand() % n : 0, 0, 0, true, true);
    BoardMove appear;
    appear.from = ToFPoint(CellPosition(x, y - 1));
    appear.to = ToFPoint(CellPosition(x, y));
    appear.startScale = 0.0f;
    appear.duration = 0.1f;
    appear.kind = 1;
    appear.startSpeed = Match3PieceSpeed;
    pieces[std::size_t(x)][std::size_t(y)]->MoveTo(appear);
}

bool Match3Board::FallAndRefill(Match3BoardListener& listener)
{
    bool moved = false;
    for (bool slid = true; slid;) {
        // Cells filled from straight above, which no diagonal slide fills.
        Match3CellFlags reserved{};
        for (int x = 0; x < fieldWidth; ++x) {
            float delay = 0.0f;
            // Going upwards lets a whole stack move in one pass: with row 5 empty and chips in 4
            // and 3, the chip of 4 drops to 5, then that of 3 to 4.
            for (int y = fieldHeight - 1; y >= 0; --y) {
                const int state = CellFallState(x, y);
                if (state == kFallEmpty) {
                    // t climbs to the top of the run of gaps, as a piece drops one cell a step.
                    // For gaps in rows 4 to 6, y = 6 gives t = 4 and u = 3.
                    int t = y;
                    while (t > 0 && CellFallState(x, t - 1) == kFallEmpty)
                        --t;
                    if (t == 0)
                        continue;
                    const int u = t - 1;
                    const int above = CellFallState(x, u);
                    const auto& upper = pieces[std::size_t(x)][std::size_t(u)];
                    if (above == kFallMovable) {
                        FallInto(x, t, u, y, delay, listener);
                        moved = true;
                    } else if (!(above == kFallEmptyBornPoint || (upper && upper->IsMoving() && IsOnField(x, u)))) {
                        // An obstacle is above, so the run stays unreserved and open to diagonal
                        // slides.
                        continue;
                    }
                    for (int row = t; row <= y; ++row)
                        reserved[x][row] = true;
                } else if (state == kFallEmptyBornPoint) {
                    BornChip(x, y);
                    moved = true;
                }
            }
        }
        slid = SlideDiagonally(reserved);
        moved = moved || slid;
    }
    return moved;
}
