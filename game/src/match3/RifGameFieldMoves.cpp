// The move finder, the no-moves notice and the reshuffle of the board.
#include "match3/RifGameFieldWidget.h"

#include "core/Log.h"
#include "core/math/Random.h"
#include "scene/particles/ParticleEffect.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"

#include <array>

namespace {

constexpr int kLastChipColor = 31;
constexpr float kReshuffleDelay = 2.2f;
constexpr int kReshuffleAttempts = 500;
constexpr float kReshuffleShow = 1.1f;
constexpr int kFlightTries = 12;
// Flight flags of a cell: it was given a flight; its old picture flies.
constexpr int kGivenFlight = 1, kIsSource = 2;

int RandomStep()
{
    return int(Core::RandUnit() * 5.0f) - 2;
}

template <typename IsFree>
IPoint NearestFreePicture(const IPoint& cell, const IsFree& isFree)
{
    IPoint best = cell;
    int bestDistance = -1;
    for (int x = 0; x < kMaxFieldWidth; ++x)
        for (int y = 0; y < kMaxFieldHeight; ++y) {
            const int distance = (x - cell.x) * (x - cell.x) + (y - cell.y) * (y - cell.y);
            if (isFree(IPoint(x, y)) && (bestDistance < 0 || distance < bestDistance)) {
                best = IPoint(x, y);
                bestDistance = distance;
            }
        }
    return best;
}

}  // namespace

bool RifGameFieldWidget::IsPlainChip(int x, int y) const
{
    const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
    const int color = cells[x][y].color;
    return color >= 0 && color <= kLastChipColor && IsFreeNeighbour(x, y) && piece;
}

bool RifGameFieldWidget::IsFreeNeighbour(int x, int y) const
{
    if (!IsOnField(x, y) || cells[x][y].color < 0 || cells[x][y].locks != 0)
        return false;
    const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
    return !piece || (piece->ice == 0 && piece->GroundHardness() == 0 && !piece->IsCovered());
}

int RifGameFieldWidget::RunThrough(int x, int y, int color, int dx, int dy) const
{
    int run = 0;
    for (int cx = x + dx, cy = y + dy; IsCellOnField(cx, cy) && cells[cx][cy].color == color; cx += dx, cy += dy) {
        const auto& piece = pieces[std::size_t(cx)][std::size_t(cy)];
        if (piece && piece->IsCovered())
            break;
        ++run;
    }
    return run;
}

bool RifGameFieldWidget::FindHintMove()
{
    if (hintMoveFound)
        return true;
    hintMove.clear();
    std::vector<std::array<IPoint, 2>> moves;
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y) {
            if (!IsPlainChip(x, y))
                continue;
            const int a = cells[x][y].color;
            const IPoint neighbours[] = {{x - 1, y}, {x, y - 1}, {x, y + 1}, {x + 1, y}};
            for (const IPoint& n : neighbours) {
                if (!IsFreeNeighbour(n.x, n.y) || cells[n.x][n.y].color == a)
                    continue;
                const int b = cells[n.x][n.y].color;
                cells[x][y].color = b;
                cells[n.x][n.y].color = a;
                int run = 1 + RunThrough(x, y, b, 1, 0) + RunThrough(x, y, b, -1, 0);
                if (run < 3)
                    run = 1 + RunThrough(x, y, b, 0, 1) + RunThrough(x, y, b, 0, -1);
                if (run >= 3)
                    moves.push_back({IPoint(x, y), n});
                cells[x][y].color = a;
                cells[n.x][n.y].color = b;
            }
        }
    auto player = gameInfo.GetActivePlayerInfo();
    if (levelIndex == 1 && player && player->NeedShowHint("first_hint")) {
        hintMove = {IPoint(4, 4), IPoint(5, 4)};
        return true;
    }
    if (moves.empty())
        return false;
    const auto& chosen = moves[std::size_t(Core::Rand()) % moves.size()];
    hintMove = {chosen[0], chosen[1]};
    return true;
}

void RifGameFieldWidget::NoMovesReshuffle()
{
    noMovesShown = true;
    delayedMessages.Post(kLayerName, kWidgetName, Message("Reshuffle"), kReshuffleDelay, false);
    if (ParticleEffect* effect = effects.AddEffect("NoMovesReshuffle")) {
        // The widget draws its effects in its own space.
        effect->SetPos(FPoint(512.0f - float(position.x), 512.0f - float(position.y)));
        effect->Reset();
    }
    PlayFieldSample("no_more_moves");
    ++reshuffleCount;
}

void RifGameFieldWidget::Reshuffle(bool animated)
{
    using CellFlags = std::array<std::array<int, kMaxFieldHeight>, kMaxFieldWidth>;
    CellFlags eligible{};
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y) {
            const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
            const int color = cells[x][y].color;
            eligible[x][y] = color >= 0 && color <= kLastChipColor && cells[x][y].locks == 0 && piece &&
                             piece->ice == 0 && !piece->IsCovered();
        }
    for (int attempt = 0; attempt < kReshuffleAttempts; ++attempt) {
        for (int x = 0; x < fieldWidth; ++x)
            for (int y = 0; y < fieldHeight; ++y) {
                const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
                if (eligible[x][y] && piece->reshufflable)
                    CreatePiece(x, y, cells[x][y].locks, cells[x][y].paints, true, 0, piece->ice, 0, true, true);
            }
        hintMoveFound = false;
        hintMoveFound = FindHintMove();
        if (hintMoveFound)
            break;
    }
    if (!hintMoveFound)
        Core::LogError("Match3: level " + levelId + " has no move after " + std::to_string(kReshuffleAttempts) +
                       " reshuffles");
    hintTimer = hintShown ? -settings.HIDE_HELP : 0.0f;
    if (!animated)
        return;
    PlayFieldSample("resuffle");

    // Each old picture flies to at most one cell within two cells of it.
    CellFlags flags{};
    std::array<std::array<IPoint, kMaxFieldHeight>, kMaxFieldWidth> source{};
    for (int x = fieldWidth - 1; x >= 0; --x)
        for (int y = fieldHeight - 1; y >= 0; --y) {
            if (!eligible[x][y])
                continue;
            flags[x][y] &= kIsSource;
            auto isFree = [&](const IPoint& c) {
                return IsOnField(c.x, c.y) && eligible[c.x][c.y] && !(flags[c.x][c.y] & kIsSource);
            };
            IPoint from(-1, -1);
            for (int tries = 0; tries < kFlightTries && from.x < 0; ++tries) {
                const int dx = RandomStep();
                const int dy = RandomStep();
                if (isFree(IPoint(x + dx, y + dy)))
                    from = IPoint(x + dx, y + dy);
            }
            // After the refused tries the cell takes its own picture back;
            // when that one already flies elsewhere, the nearest free one,
            // so that no picture flies twice.
            if (from.x < 0)
                from = isFree(IPoint(x, y)) ? IPoint(x, y) : NearestFreePicture(IPoint(x, y), isFree);
            flags[from.x][from.y] |= kIsSource;
            flags[x][y] |= kGivenFlight;
            source[x][y] = from;
        }
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y) {
            if (!eligible[x][y])
                continue;
            const IPoint position = CellPosition(x, y);
            pieces[std::size_t(x)][std::size_t(y)]->MoveTo(
                BoardMove::Stay(FPoint(float(position.x), float(position.y)), 0.0f, 0.0f, kReshuffleShow));
            if (!(flags[x][y] & kIsSource))
                ShowReplacePiece(IPoint(x, y), IPoint(x, y), true);
            ShowReplacePiece(source[x][y], IPoint(x, y), false);
        }
}
