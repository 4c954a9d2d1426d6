// The hint move, the no-moves notice and the reshuffle of the board with
// its flights of the old pictures.
#include "match3/RifGameFieldWidget.h"

#include "core/Log.h"
#include "core/math/Random.h"
#include "render/anim/Animation.h"
#include "scene/particles/ParticleEffect.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"

#include <array>

namespace {

constexpr float kReshuffleDelay = 2.2f;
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

bool RifGameFieldWidget::FindHintMove()
{
    if (hintMoveFound)
        return true;
    hintMove.clear();
    // The first level shows its own first move while the player needs it.
    auto player = gameInfo.GetActivePlayerInfo();
    if (levelIndex == 1 && player && player->NeedShowHint("first_hint")) {
        hintMove = {IPoint(4, 4), IPoint(5, 4)};
        return true;
    }
    board.PickMove(hintMove);
    return !hintMove.empty();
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
    const Match3CellFlags eligible = board.ReshuffleEligible();
    // The pictures the chips show now, copied before the re-roll replaces them.
    std::array<std::array<std::shared_ptr<Render::Animation>, kMaxFieldHeight>, kMaxFieldWidth> oldPictures{};
    if (animated)
        for (int x = 0; x < fieldWidth; ++x)
            for (int y = 0; y < fieldHeight; ++y) {
                const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
                if (eligible[x][y] && piece && piece->animation)
                    oldPictures[x][y].reset(piece->animation->Clone());
            }
    board.Reshuffle(eligible, [this] {
        hintMoveFound = false;
        hintMoveFound = FindHintMove();
        return hintMoveFound;
    });
    hintTimer = hintShown ? -settings.HIDE_HELP : 0.0f;
    if (!animated)
        return;
    PlayFieldSample("resuffle");

    // Each old picture flies to at most one cell within two cells of it.
    std::array<std::array<int, kMaxFieldHeight>, kMaxFieldWidth> flags{};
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
                ShowReplacePiece(IPoint(x, y), IPoint(x, y), oldPictures[x][y], true);
            const IPoint& from = source[x][y];
            ShowReplacePiece(from, IPoint(x, y), oldPictures[from.x][from.y], false);
        }
}
