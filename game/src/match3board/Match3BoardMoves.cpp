// The move finder and the reshuffle's deal.
#include "match3board/Match3Board.h"

#include "core/Log.h"
#include "core/math/Random.h"

namespace {

// The last colour a move or a reshuffle takes: chip colours, not bonus chips.
constexpr int kLastChipColor = 31;

}  // namespace

// The piece slot is indexed before any bounds check, so x and y must lie inside the grid.
bool Match3Board::IsPlainChip(int x, int y) const
{
    const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
    const int color = cells[x][y].color;
    return color >= 0 && color <= kLastChipColor && IsFreeNeighbour(x, y) && piece;
}

// Takes coordinates off the board, since IsOnField is asked before any cell is read. There is no
// upper limit on the colour here, and a cell without a piece passes.
bool Match3Board::IsFreeNeighbour(int x, int y) const
{
    if (!IsOnField(x, y) || cells[x][y].color < 0 || cells[x][y].locks != 0)
        return false;
    const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
    return !piece || (piece->ice == 0 && piece->GroundHardness() == 0 && !piece->IsCovered());
}

// Counts the cells next to (x, y) in direction (dx, dy), without (x, y) itself. Locks and ice do
// not end the run, only a box does, which agrees with the match search.
int Match3Board::RunThrough(int x, int y, int color, int dx, int dy, const IPoint& stop) const
{
    int run = 0;
    for (int cx = x + dx, cy = y + dy;
         IsOnField(cx, cy) && cells[cx][cy].color == color && IPoint(cx, cy) != stop; cx += dx, cy += dy) {
        const auto& piece = pieces[std::size_t(cx)][std::size_t(cy)];
        if (piece && piece->IsCovered())
            break;
        ++run;
    }
    return run;
}

std::vector<std::array<IPoint, 2>> Match3Board::FindMoves() const
{
    std::vector<std::array<IPoint, 2>> moves;
    FindMoves(moves);
    return moves;
}

void Match3Board::FindMoves(std::vector<std::array<IPoint, 2>>& moves) const
{
    moves.clear();
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y) {
            if (!IsPlainChip(x, y))
                continue;
            const int a = cells[x][y].color;
            const IPoint neighbours[] = {{x - 1, y}, {x, y - 1}, {x, y + 1}, {x + 1, y}};
            for (const IPoint& n : neighbours) {
                // Swapping equal colours would change nothing on the board.
                if (!IsFreeNeighbour(n.x, n.y) || cells[n.x][n.y].color == a)
                    continue;
                // Colour b moves to (x, y); the neighbour, which would then
                // hold a, ends a run through it.
                const int b = cells[n.x][n.y].color;
                // Only lines through (x, y) are tested; the other end of the swap has its turn
                // when the loop reaches that cell. In a row 5, 5, 2, 5 the cell holding 2 takes
                // the right-hand 5 and gets 1 + 0 + 2 = 3, a move. In a row 5, 2, 5 the stop at n
                // gives 1 + 0 + 1 = 2; without it the departing 5 would be counted too.
                int run = 1 + RunThrough(x, y, b, 1, 0, n) + RunThrough(x, y, b, -1, 0, n);
                if (run < 3)
                    run = 1 + RunThrough(x, y, b, 0, 1, n) + RunThrough(x, y, b, 0, -1, n);
                if (run >= 3)
                    moves.push_back({IPoint(x, y), n});
            }
        }
}

std::vector<IPoint> Match3Board::PickMove() const
{
    std::vector<IPoint> move;
    PickMove(move);
    return move;
}

// Although const, this rewrites foundMoves, so calls on one board must not overlap. A swap listed
// twice is twice as likely to be drawn.
void Match3Board::PickMove(std::vector<IPoint>& move) const
{
    move.clear();
    FindMoves(foundMoves);
    if (foundMoves.empty())
        return;
    const auto& chosen = foundMoves[std::size_t(Core::Rand()) % foundMoves.size()];
    move.push_back(chosen[0]);
    move.push_back(chosen[1]);
}

Match3CellFlags Match3Board::ReshuffleEligible() const
{
    Match3CellFlags eligible{};
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y) {
            const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
            const int color = cells[x][y].color;
            // A true flag implies that the piece exists, which lets Reshuffle and
            // BreakRestingLines use it without a null test.
            eligible[x][y] = color >= 0 && color <= kLastChipColor && cells[x][y].locks == 0 && piece &&
                             piece->ice == 0 && !piece->IsCovered();
        }
    return eligible;
}

// Deals at least once, even if the board already has a move. After a failure the chips of the last
// deal stay on the board.
bool Match3Board::Reshuffle(const Match3CellFlags& eligible, const std::function<bool()>& hasMove)
{
    for (int deal = 0; deal < kReshuffleDeals; ++deal) {
        for (int x = 0; x < fieldWidth; ++x)
            for (int y = 0; y < fieldHeight; ++y) {
                const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
                // The new piece is created reshufflable again, so the next deal can replace it;
                // locks, paints and ice are carried over.
                if (eligible[x][y] && piece->reshufflable)
                    CreatePiece(x, y, cells[x][y].locks, cells[x][y].paints, true, 0, piece->ice, 0, true, true);
            }
        if (hasMove())
            return true;
    }
    Core::LogError("Match3: level " + levelId + " has no move after " + std::to_string(kReshuffleDeals) +
                   " reshuffles");
    return false;
}

bool Match3Board::BreakRestingLines()
{
    bool dealt = false;
    // Each deal breaks a line without making one, so the lines run out;
    // the bound only guards against a chip set too small to avoid them.
    for (int deal = 0; deal < kMaxFieldWidth * kMaxFieldHeight; ++deal) {
        // Flags and scan start afresh for each deal, because the last one changed a colour and may
        // have split a group.
        const Match3CellFlags eligible = ReshuffleEligible();
        Match3MatchScan scan;
        std::vector<IPoint> group;
        IPoint chosen(-1, -1);
        while (chosen.x < 0 && NextMatchGroup(scan, group)) {
            // A group with a piece still in motion is not at rest and is passed over.
            if (AnyPieceMoving(group))
                continue;
            for (const IPoint& c : group)
                if (eligible[c.x][c.y] && pieces[std::size_t(c.x)][std::size_t(c.y)]->reshufflable) {
                    chosen = c;
                    break;
                }
        }
        if (chosen.x < 0)
            break;
        const auto& piece = pieces[std::size_t(chosen.x)][std::size_t(chosen.y)];
        // One chip is dealt per round, so long lines take several. In a column line of five
        // dealable chips in rows 0 to 4, new colours go to rows 0, 1 and 2 in turn, until only two
        // equal chips are left.
        CreatePiece(chosen.x, chosen.y, cells[chosen.x][chosen.y].locks, cells[chosen.x][chosen.y].paints, true, 0,
                    piece->ice, 0, true, true);
        dealt = true;
    }
    return dealt;
}
