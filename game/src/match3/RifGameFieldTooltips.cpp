// The tooltip that names what lies in the cell under the mouse, and the
// sparkles that run over iced pieces and treasures.
#include "match3/RifGameFieldWidget.h"

#include "gui/InputSystemImpl.h"
#include "state/SmallServices.h"
#include "widgets/Tooltip.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// Ground kinds 1 to 14; 0 and 15 have no name.
const std::array<const char*, 15> kGroundNames = {
    "",
    "GroundEmpty",
    "GroundWithStones",
    "GroundWithDoubleStones",
    "GroundWithGold",
    "GroundWithDoubleGold",
    "GroundWithDiamonds",
    "GroundWithDoubleDiamonds",
    "GroundWithGranit",
    "GroundWithArtefact",
    "GroundWithFirecracker",
    "GroundWithBomb",
    "GroundWithDynamite",
    "GroundWithNuke",
    "GroundWithLightning",
};
// Indexed by the cell's bonusKind, so the order must follow the kinds: kind 2 gives "Bomb" and so
// the text id "Match3BombTooltip". CellTooltipName starts at kind 1 and does not read the empty
// entry.
const std::array<const char*, 6> kBonusNames = {"", "Firecracker", "Bomb", "Dynamit", "Nuke", "Lightning"};

constexpr float kIceDelayFactor = 1.2f;
constexpr int kScreenMiddle = 384;

// Pieces of the board named by their cells.
using CellList = std::vector<IPoint>;

// When the timer fires in this step and list is not empty: one cell of
// ready (when there is one), chosen uniformly, is started; then the timer's
// time left is divided by max(1, |list| x quantity).
template <class Start>
void Sparkle(PeriodicEvent* timer, float dt, const CellList& list, const CellList& ready, float quantity,
             Start start)
{
    // Update stands before the empty test so that the timer keeps running while the board has
    // nothing to shine. A firing that falls in such a step starts nothing and is not shortened.
    if (!timer || timer->Update(dt) == 0 || list.empty())
        return;
    if (!ready.empty())
        start(ready[static_cast<std::size_t>(RandomIntBelow(static_cast<int>(ready.size())))]);
    // More cells bring the next sparkle sooner: 10 cells with a quantity of 0.5 divide the time
    // left by 5, while 1 cell gives max(1, 0.5) and leaves it alone. The count is that of list,
    // not of ready, so the pace holds while effects are still running.
    timer->SetTimeLeft(timer->GetTimeLeft() / std::max(1.0f, static_cast<float>(list.size()) * quantity));
}

}  // namespace

// Each later test overwrites the name, so their order is the priority, from the strongest: box,
// bonus, lock, ice, ground. An empty result tells UpdateTooltip to show nothing. The delay is
// written in every case.
std::string RifGameFieldWidget::CellTooltipName(int x, int y, float& delay) const
{
    const Match3Cell& cell = cells[x][y];
    const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
    std::string name;
    const int ground = piece ? piece->GetGroundType() : 0;
    if (ground > 0 && ground < static_cast<int>(kGroundNames.size()))
        name = kGroundNames[static_cast<std::size_t>(ground)];
    // Higher levels wait longer: level 1 gives 6 / 3 = 2, level 4 gives 3, and from level 10 on
    // the delay stays at 5.
    delay = std::clamp((static_cast<float>(levelNumber) + 5.0f) / 3.0f, 2.0f, 5.0f);
    const int ice = piece ? piece->GetIce() : 0;
    if (ice == 1 || ice == 2) {
        name = ice == 1 ? "Ice" : "DoubleIce";
        // A lock, bonus or box below replaces the name but keeps this factor: a locked, iced piece
        // at level 4 is named "Lock" after 3 x 1.2 = 3.6.
        delay *= kIceDelayFactor;
    }
    if (cell.locks == 1 || cell.locks == 2)
        name = cell.locks == 1 ? "Lock" : "DoubleLock";
    if (cell.bonusKind > 0 && cell.bonusKind < static_cast<int>(kBonusNames.size()))
        name = kBonusNames[static_cast<std::size_t>(cell.bonusKind)];
    if (piece && piece->GetBox() != 0)
        name = "BoxEmpty";
    return name;
}

void RifGameFieldWidget::UpdateTooltip(float dt)
{
    Tooltip& tooltip = Tooltip::EnsureGlobal();
    // Runs before the tests below, so a tooltip already on screen goes on being updated when no
    // new one may be shown.
    tooltip.Update(dt);
    const IPoint cell = CellAtPoint(Core::inputSystem.GetMousePos(), false);
    const int x = cell.x, y = cell.y;
    // The range tests must come before cells[x][y], since the mouse may lie outside the field.
    if (x < 0 || x >= fieldWidth || y < 0 || y >= fieldHeight || cells[x][y].color == kNoCell ||
        EditorActive() || IsLevelGoalReached() || !fieldShown || !mouseMoved || gameStopped)
        return;
    float delay = 0.0f;
    const std::string name = CellTooltipName(x, y, delay);
    const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
    const FPoint moved = piece ? piece->GetMovePosition() : FPoint(0.0f, 0.0f);
    // A non-zero move offset means that the piece is not at rest in its cell, so the computed
    // point would not match its picture.
    if (name.empty() || moved.x != 0.0f || moved.y != 0.0f)
        return;
    const int cx = position.x + CELL_SIZE * x + CELL_SIZE / 2;
    const int cy = position.y + CELL_SIZE * (fieldHeight - y - 1) + CELL_SIZE / 2;
    // A centre up to 384 takes the cell edge with the larger y, a higher one the edge with the
    // smaller y, so the tooltip's point lies on the side facing the middle of the screen.
    const int side = cy <= kScreenMiddle ? 1 : -1;
    tooltip.ShowText("Match3" + name + "Tooltip", IPoint(cx, cy + CELL_SIZE / 2 * side), side == 1 ? 3 : 1, delay, "",
                     IPoint(0, 0), 1.0f);
}

void RifGameFieldWidget::UpdateSparkles(float dt)
{
    if (EditorActive())
        return;
    auto& [iced, icedReady, treasures, treasuresReady, treasuresIdle] = sparkleCells;
    for (CellList* list : {&iced, &icedReady, &treasures, &treasuresReady, &treasuresIdle})
        list->clear();
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y) {
            const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
            if (cells[x][y].color == kNoCell || !piece)
                continue;
            const IPoint at(x, y);
            // Ice is tested first, so an iced treasure counts as ice and joins the jewel lists
            // once its ice is gone.
            if (piece->GetIce() != 0) {
                iced.push_back(at);
                if (!piece->HasRunningEffect())
                    icedReady.push_back(at);
            } else if (piece->IsTreasure()) {
                treasures.push_back(at);
                if (!piece->HasRunningEffect())
                    treasuresReady.push_back(at);
                if (!piece->IsTreasureSparkleRunning())
                    treasuresIdle.push_back(at);
            }
        }
    const auto shine = [this](const IPoint& at) { StartPieceShine(at.x, at.y); };
    Sparkle(iceShiningTimer.get(), dt, iced, icedReady, iceShiningQuantity, shine);
    Sparkle(jewelShiningA.get(), dt, treasures, treasuresReady, jewelShiningQuantity, shine);
    // The idle list was gathered before the first jewel timer could start a shine in this same
    // step, so StartPieceSecondShine asks the piece again before it restarts anything.
    Sparkle(jewelShiningB.get(), dt, treasures, treasuresIdle, jewelShiningQuantity,
            [this](const IPoint& at) { StartPieceSecondShine(at.x, at.y); });
}
