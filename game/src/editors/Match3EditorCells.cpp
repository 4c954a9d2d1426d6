/*
 * Turns a press or drag on the board into a change of the cell grid. EditCell works on a copy of
 * the cell, ApplyTool alters that copy by the held button and currentTool, and the copy goes back
 * into the grid only if a tool applied. Left strokes can grow the board through StoreGrowing,
 * right strokes can shrink it through Trim, and the field is then told to centre it again.
 * lastCell is shared between calls so that a drag does not repeat the tool on the cell it is still
 * over.
 */
#include "editors/Match3Editor.h"
#include "editors/Match3EditorTools.h"

#include "core/messages/Message.h"
#include "gui/InputSystemImpl.h"

#include <algorithm>

namespace {

// The ground a ground tool (15 to 28) lays.
constexpr GroundKind kToolGrounds[] = {
    GROUND_EMPTY, GROUND_WITH_GOLD, GROUND_WITH_DOUBLE_GOLD, GROUND_WITH_DIAMONDS, GROUND_WITH_DOUBLE_DIAMONDS,
    GROUND_WITH_ARTEFACT, GROUND_WITH_FIRECRACKER, GROUND_WITH_BOMB, GROUND_WITH_DYNAMITE, GROUND_WITH_NUKE,
    GROUND_WITH_LIGHTNING, GROUND_WITH_STONES, GROUND_WITH_DOUBLE_STONES, GROUND_WITH_GRANITE,
};
// Must equal the lower bound in IsGroundTool, because the table is indexed by tool minus this
// value: tool 17 gives index 2, GROUND_WITH_DOUBLE_GOLD. A wider tool range needs a longer table.
constexpr int kFirstGroundTool = 15;
using Match3EditorTools::kFirstBoxTool;
using Match3EditorTools::kBoxArtefactTool;
using Match3EditorTools::kGroundArtefactTool;

// A box over a chip does not count, since the chip below stays editable.
bool HasSpecialBox(const Match3Cell& cell)
{
    return cell.box != BOX_ABSENCE && cell.box != BOX_WITH_CHIP;
}

// A ground, or a box other than a box over a chip, makes the cell new.
void Clear(Match3Cell& cell)
{
    if (cell.ground != GROUND_ABSENCE || HasSpecialBox(cell))
        cell = Match3Cell();
}

void MakeCell(Match3Cell& cell)
{
    if (cell.color == kNoCell)
        cell.color = kRandomChip;
}

void ResetToCell(Match3Cell& cell)
{
    cell = Match3Cell();
    cell.color = kRandomChip;
}

bool ColumnEmpty(const Match3CellGrid& cells, int x, int sizeY)
{
    for (int y = 0; y < sizeY; ++y)
        if (cells[x][y].color != kNoCell)
            return false;
    return true;
}

bool RowEmpty(const Match3CellGrid& cells, int y, int sizeX)
{
    for (int x = 0; x < sizeX; ++x)
        if (cells[x][y].color != kNoCell)
            return false;
    return true;
}

// Moves the used rows up by rows (> 0) and gives the freed rows new cells.
void ShiftRows(Match3CellGrid& cells, int sizeX, std::int32_t& sizeY, int rows)
{
    for (int x = 0; x < sizeX; ++x) {
        // Runs from the highest row down so that no row is overwritten before it is copied: with 3
        // rows moved by 2, row 2 goes to 4, 1 to 3 and 0 to 2. The caller makes sure that the new
        // height fits the grid.
        for (int y = sizeY - 1; y >= 0; --y)
            cells[x][y + rows] = cells[x][y];
        for (int y = 0; y < rows; ++y)
            cells[x][y] = Match3Cell();
    }
    sizeY += rows;
}

void ShiftColumns(Match3CellGrid& cells, std::int32_t& sizeX, int sizeY, int columns)
{
    // The last column moves first, for the same reason as in ShiftRows.
    for (int x = sizeX - 1; x >= 0; --x)
        for (int y = 0; y < sizeY; ++y)
            cells[x + columns][y] = cells[x][y];
    for (int x = 0; x < columns; ++x)
        for (int y = 0; y < sizeY; ++y)
            cells[x][y] = Match3Cell();
    sizeX += columns;
}

// Grows the board to reach (x, y) and stores the cell there. The low end
// grows only while the board stays below 11 rows and 14 columns; a cell
// that still lies outside is not stored.
void StoreGrowing(Match3CellGrid& cells, std::int32_t& sizeX, std::int32_t& sizeY, int x, int y,
                  const Match3Cell& work)
{
    // With 8 rows, y = -2 gives 10, so two rows are added and the cell lands in row 0. y = -3
    // gives 11, so y stays negative and the range check below rejects the cell.
    if (y < 0 && sizeY - y < kMaxFieldHeight) {
        ShiftRows(cells, sizeX, sizeY, -y);
        y = 0;
    }
    if (x < 0 && sizeX - x < kMaxFieldWidth) {
        ShiftColumns(cells, sizeX, sizeY, -x);
        x = 0;
    }
    if (x < 0 || x >= kMaxFieldWidth || y < 0 || y >= kMaxFieldHeight)
        return;
    // New columns and rows are cleared as they join the board, because Trim leaves old contents
    // beyond the sizes. Columns are cleared over the present rows and then rows over the widened
    // board, so the new corner is covered too.
    for (; sizeX <= x; ++sizeX)
        for (int r = 0; r < sizeY; ++r)
            cells[sizeX][r] = Match3Cell();
    for (; sizeY <= y; ++sizeY)
        for (int c = 0; c < sizeX; ++c)
            cells[c][sizeY] = Match3Cell();
    cells[x][y] = work;
}

// Drops empty edge columns and rows; cells beyond the new sizes keep what
// they held.
void Trim(Match3CellGrid& cells, std::int32_t& sizeX, std::int32_t& sizeY)
{
    // On a board without cells the columns go down to 0, and RowEmpty then finds each row empty,
    // so the height ends at 0 as well.
    while (sizeX >= 1 && ColumnEmpty(cells, 0, sizeY)) {
        for (int x = 1; x < sizeX; ++x)
            for (int y = 0; y < sizeY; ++y)
                cells[x - 1][y] = cells[x][y];
        --sizeX;
    }
    while (sizeX >= 1 && ColumnEmpty(cells, sizeX - 1, sizeY))
        --sizeX;
    while (sizeY >= 1 && RowEmpty(cells, 0, sizeX)) {
        for (int y = 1; y < sizeY; ++y)
            for (int x = 0; x < sizeX; ++x)
                cells[x][y - 1] = cells[x][y];
        --sizeY;
    }
    while (sizeY >= 1 && RowEmpty(cells, sizeY - 1, sizeX))
        --sizeY;
}

// The box test comes second, so a cell with both ground and box ends up not falling.
void ApplyFallingDownRule(Match3Cell& cell)
{
    if (cell.ground != GROUND_ABSENCE)
        cell.fallingDown = true;
    if (cell.box != BOX_ABSENCE)
        cell.fallingDown = false;
}

}  // namespace

void Match3Editor::EditCell(Match3CellGrid& cells, std::int32_t& sizeX, std::int32_t& sizeY, int x, int y,
                            bool cellExists, bool skipSameCell)
{
    // x and y may lie outside the board, even below 0, so the grid is read only when cellExists.
    if (Core::inputSystem.IsLeftButtonDown()) {
        Match3Cell work = cellExists ? cells[x][y] : Match3Cell();
        if (ApplyTool(work, skipSameCell, x, y)) {
            // Tools that need a cell, such as chips or locks, leave a missing one missing, and the
            // board must not grow for it.
            if (work.color == kNoCell)
                return;
            StoreGrowing(cells, sizeX, sizeY, x, y, work);
        }
    } else if (cellExists) {
        Match3Cell work = cells[x][y];
        if (ApplyTool(work, skipSameCell, x, y)) {
            cells[x][y] = work;
            Trim(cells, sizeX, sizeY);
        }
    } else {
        // Forgetting the cell lets a drag that returns to it apply the tool again.
        lastCell = IPoint(-1, -1);
    }
    sendToField(Message("CenterField"));
}

bool Match3Editor::ApplyTool(Match3Cell& cell, bool skipSameCell, int x, int y)
{
    if (skipSameCell && lastCell.x == x && lastCell.y == y)
        return false;
    // Remembered before the buttons are looked at, so the cell counts as visited even when nothing
    // applies.
    lastCell = IPoint(x, y);
    if (Core::inputSystem.IsLeftButtonDown() && currentTool != 0)
        ApplyLeft(cell);
    else if (Core::inputSystem.IsRightButtonDown() && currentTool != 0)
        ApplyRight(cell);
    else
        return false;
    ApplyFallingDownRule(cell);
    return true;
}

void Match3Editor::ApplyLeft(Match3Cell& cell) const
{
    const int tool = currentTool;
    if (tool == 6 || tool == 7 || tool == 8) {
        Clear(cell);
        MakeCell(cell);
        if (tool == 8)
            cell.paints = 2;
        else if (tool == 7 && cell.paints != 2)
            cell.paints = 1;
    } else if (IsGroundTool(tool)) {
        // Laying ground on a cell without it drops paint, locks, ice and box. On existing ground
        // only the kind changes.
        if (cell.ground == GROUND_ABSENCE)
            ResetToCell(cell);
        cell.ground = kToolGrounds[tool - kFirstGroundTool];
        if (tool == kGroundArtefactTool)
            cell.artefactNameTextId = artefact.nameTextId;
    } else if (IsBoxTool(tool)) {
        if (cell.box == BOX_ABSENCE)
            ResetToCell(cell);
        // Relies on the box values following BOX_EMPTY in the same order as the tools.
        cell.box = BOX_EMPTY + (tool - kFirstBoxTool);
        if (tool == kBoxArtefactTool)
            cell.artefactNameTextId = artefact.nameTextId;
    } else if (cell.color != kNoCell) {
        if (tool == 14)
            cell.isBornPoint = true;
        else if (cell.ground == GROUND_ABSENCE && !HasSpecialBox(cell))
            ApplyLeftToContents(cell);
    }
}

// Chips, locks, ice, a box over the chip and the reshuffle flag of a cell
// without ground or special box.
void Match3Editor::ApplyLeftToContents(Match3Cell& cell) const
{
    // Locks and ice shut each other out. Tool 10 raises one lock to two and tool 12 does the same
    // for ice, while 9 and 11 never lower a double one.
    switch (currentTool) {
    case 13: cell.box = BOX_WITH_CHIP; break;
    case 9:
        if (cell.locks == 0 && cell.ice == 0)
            cell.locks = 1;
        break;
    case 10:
        if (cell.ice == 0)
            cell.locks = 2;
        break;
    case 11:
        if (cell.ice == 0 && cell.locks == 0)
            cell.ice = 1;
        break;
    case 12:
        if (cell.locks == 0)
            cell.ice = 2;
        break;
    case 49: cell.reshufflable = false; break;
    default:
        // Tools 1 to 5 stand for chip colours 0 to 4.
        if (currentTool >= 1 && currentTool <= 5)
            cell.color = currentTool - 1;
    }
}

void Match3Editor::ApplyRight(Match3Cell& cell) const
{
    const int tool = currentTool;
    if (tool == 6) {
        Clear(cell);
        // Each right stroke takes one paint layer and the next one removes the cell: 2, 1, 0, then
        // gone.
        if (--cell.paints < 0)
            cell = Match3Cell();
    } else if (tool == 7 || tool == 8) {
        Clear(cell);
        cell.paints = std::max(0, cell.paints - 1);
    } else if (IsGroundTool(tool)) {
        if (cell.ground != GROUND_ABSENCE)
            ResetToCell(cell);
    } else if (IsBoxTool(tool)) {
        if (HasSpecialBox(cell))
            ResetToCell(cell);
    } else if (cell.color != kNoCell) {
        if (tool == 14)
            cell.isBornPoint = false;
        else if (cell.ground == GROUND_ABSENCE && !HasSpecialBox(cell))
            ApplyRightToContents(cell);
    }
}

void Match3Editor::ApplyRightToContents(Match3Cell& cell) const
{
    // Either lock tool takes one lock off and either ice tool one layer of ice, so a double one
    // needs two strokes.
    switch (currentTool) {
    case 9:
    case 10: cell.locks = std::max(0, cell.locks - 1); break;
    case 11:
    case 12: cell.ice = std::max(0, cell.ice - 1); break;
    case 13: cell.box = BOX_ABSENCE; break;
    case 49: cell.reshufflable = true; break;
    default:
        if (currentTool >= 1 && currentTool <= 5)
            cell.color = kRandomChip;
    }
}
