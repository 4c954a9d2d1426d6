// The flare wave that sweeps the resting chips diagonally from time to time,
// and the screen position of a bonus chip for the bonus tutorial hints.
#include "match3/RifGameFieldWidget.h"

#include "core/math/Random.h"

namespace {

// Seconds the wave takes from one diagonal to the next.
constexpr float kDiagonalTime = 0.15f;

// The bonus kind a bonus-chip hint names; 0 for any other name.
int BonusKindOfHint(const std::string& hintName)
{
    const char* names[] = {"bomb_hint fire_cracker", "bomb_hint black_bomb", "bomb_hint dynamit", "bomb_hint nuke",
                           "bomb_hint lighting"};
    for (int kind = 1; kind <= 5; ++kind)
        if (hintName == names[kind - 1])
            return kind;
    return 0;
}

}  // namespace

void RifGameFieldWidget::UpdateFlareWave(float dt)
{
    const int diagonals = fieldWidth + fieldHeight;
    if (flareDiagonal < 0 && nextFlareTime < 0.0f) {
        flareWaveTime = 0.0f;
        flareDiagonal = 0;
        nextFlareTime = settings.MIN_TIME_FLARE + (settings.MAX_TIME_FLARE - settings.MIN_TIME_FLARE) *
                                                      float(Core::Rand()) / 32768.0f;
    } else if (flareDiagonal >= 0 && flareDiagonal < diagonals) {
        flareWaveTime += dt;
        flareDiagonal = int(flareWaveTime / kDiagonalTime);
    } else if (flareDiagonal >= diagonals) {
        flareDiagonal = -1;
    }
    if (flareDiagonal >= 0) {
        // AnimatePiece's flare skips busy pieces, bonus chips, chips that
        // flared a moment ago and the editor.
        for (int y = flareDiagonal; y >= 0; --y) {
            const int x = flareDiagonal - y;
            if (IsOnField(x, y) && cells[x][y].color >= 0 && cells[x][y].bonusKind == 0)
                AnimatePiece(x, y, 1);
        }
    }
    nextFlareTime -= dt;
}

bool RifGameFieldWidget::FindBonusChip(const std::string& hintName, IPoint& point) const
{
    const int kind = BonusKindOfHint(hintName);
    if (kind == 0)
        return false;
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y) {
            const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
            if (IsOnField(x, y) && cells[x][y].bonusKind == kind && !(piece && piece->IsMoving())) {
                point = CellCentre(IPoint(x, y));
                return true;
            }
        }
    return false;
}
