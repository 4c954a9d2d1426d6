/*
 * Keeps track of which cells of the tank floor are taken and converts cells to points in the tank.
 * FindFreeGridCell picks a cell and takes it with its neighbours in the row; FreeFieldGridPosition
 * gives such a span back, so it needs the same cell and radius. IsTankPointVisible does not use
 * the grid, but judges by the items whose picture covers the point.
 */
#include "tank/Tank.h"

#include "aquarium/BaseTankItem.h"
#include "aquarium/ThreeD.h"
#include "core/Log.h"
#include "core/data/VariableSet.h"
#include "core/math/Random.h"
#include "widgets/MessageVariables.h"

#include <algorithm>

namespace {

int ClampGridColumn(long long column)
{
    // The column comes in as long long so that column plus or minus a huge radius cannot overflow
    // before it is clamped.
    return int(std::clamp<long long>(column, 0, Tank::kGridColumns - 1));
}

// The grid's columns from column - radius to column + radius, clamped to the
// row: a radius wider than the row costs no more than the row.
struct GridColumnSpan {
    GridColumnSpan(int column, int radius)
        : first(ClampGridColumn(static_cast<long long>(column) - radius)),
          last(ClampGridColumn(static_cast<long long>(column) + radius))
    {
    }
    int first, last;
};

bool IsGridCoveringType(const std::string& type)
{
    return type == "plant" || type == "beauty";
}

}  // namespace

// The floor is a trapezoid: x runs from -512 to 1436 in the back row (z -1800) and from -76 to
// 1000 in the front row (z -300), both centred on 462. Odd rows are shifted by half a column, so
// their last cell lies slightly beyond that edge.
math::Vector3 Tank::GridCellToTankPoint(const IPoint& cell, float height)
{
    float u = float(cell.x) / float(kGridColumns - 1);
    if (cell.y % 2 != 0)
        u += 0.5f / float(kGridColumns - 1);
    const float v = float(cell.y) / float(kGridRows - 1);
    const float backX = u * 1948.0f - 512.0f;
    const float frontX = u * 1076.0f - 76.0f;
    const float x = backX + (frontX - backX) * v;
    const float z = -1800.0f + 1500.0f * v;
    return math::Vector3(x, height, z);
}

math::Vector3 Tank::RandomGridPoint(float height) const
{
    const int column = Core::Rand() % kGridColumns;
    const int row = Core::Rand() % kGridRows;
    return GridCellToTankPoint(IPoint(column, row), height);
}

bool Tank::IsGridCellTaken(const IPoint& cell) const
{
    if (cell.x < 0 || cell.x >= kGridColumns || cell.y < 0 || cell.y >= kGridRows)
        return false;
    return floorGrid[std::size_t(cell.y)][std::size_t(cell.x)];
}

// Starts at a random cell and walks on column by column, wrapping from the front row back to
// minRow, until it is at the start again. Each allowed cell is thus tried once before (-1, -1)
// reports that none is free.
IPoint Tank::FindFreeGridCell(float height, int margin, int rows)
{
    // At least the front row, at most the whole floor.
    const int minRow = kGridRows - std::clamp(rows, 1, kGridRows);
    const int startColumn = Core::Rand() % kGridColumns;
    const int startRow = std::max(Core::Rand() % kGridRows, minRow);
    const ThreeD& view = TankView();
    int column = startColumn;
    int row = startRow;
    do {
        const auto& cells = floorGrid[std::size_t(row)];
        const GridColumnSpan span(column, margin);
        // The cell is tested by itself because a negative margin can leave the span empty.
        bool free = !cells[std::size_t(column)];
        for (int i = span.first; free && i <= span.last; ++i)
            free = !cells[std::size_t(i)];
        if (free) {
            const IPoint screen = view.Get2DScreenPosFrom3DSpacePos(GridCellToTankPoint(IPoint(column, row), height)).ToIPoint();
            // An unmarked cell may still be hidden on the screen by a plant or beauty standing
            // elsewhere, so its projected point is tested too.
            free = std::none_of(items.rbegin(), items.rend(), [&](const auto& item) {
                return IsGridCoveringType(item->GetType()) && item->IsInsideBorder(screen);
            });
        }
        if (free) {
            TakeGridCells(column, row, margin);
            return IPoint(column, row);
        }
        if (++column == kGridColumns) {
            column = 0;
            if (++row == kGridRows)
                row = minRow;
        }
    } while (column != startColumn || row != startRow);
    return IPoint(-1, -1);
}

void Tank::TakeGridCells(int column, int row, int margin)
{
    const GridColumnSpan span(column, margin);
    for (int i = span.first; i <= span.last; ++i)
        floorGrid[std::size_t(row)][std::size_t(i)] = true;
}

void Tank::FreeGridCells(const IPoint& cell, int radius)
{
    const GridColumnSpan span(cell.x, radius);
    for (int i = span.first; i <= span.last; ++i)
        floorGrid[std::size_t(cell.y)][std::size_t(i)] = false;
}

bool Tank::IsTankPointVisible(const math::Vector3& point) const
{
    const IPoint screen = TankView().Get2DScreenPosFrom3DSpacePos(point).ToIPoint();
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        const std::string& type = (*item)->GetType();
        float depth = 0.0f;
        if (IsGridCoveringType(type) && (*item)->IsInsideBorder(screen))
            depth = (*item)->GetPosition().z;
        else if ((type == "xpStar" || type == "tankCoin") && (*item)->ContainsPoint(screen))
            depth = (*item)->GetPosition().z + 10.0f;
        else
            continue;
        // The first covering item from the end of the list decides, and a greater z is nearer. A
        // point at -500 is visible before a plant at -505, but not before a coin there, whose
        // depth counts as -495.
        return point.z > depth;
    }
    return true;
}

// A cell outside the grid's rows, or no cell at all, is a caller's fault:
// logged, and nothing is freed.
void Tank::FreeFieldGridPosition(const VariableSet& variables)
{
    IPoint cell;
    if (!TryGetPoint(variables, "position", cell)) {
        Core::LogError("Tank: \"FreeFieldGridPosition\" without a \"position\"; nothing freed");
        return;
    }
    // The row is used directly as an index, so it must be tested; the columns are clamped by the
    // span. This also refuses the (-1, -1) of a failed search.
    if (cell.y < 0 || cell.y >= kGridRows) {
        Core::LogError("Tank: \"FreeFieldGridPosition\" for row " + std::to_string(cell.y) +
                       ", outside the floor grid; nothing freed");
        return;
    }
    int radius = 0;
    if (variables.findName("radius"))
        TryGetInt(variables, "radius", radius);
    FreeGridCells(cell, std::max(radius, 0));
}
