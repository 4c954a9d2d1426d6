// The board's cells: geometry and queries, born points and reachability,
// and the creation and exchange of pieces.
#include "match3board/Match3Board.h"

#include "core/Log.h"
#include "core/math/Random.h"
#include "widgets/GameUtilities.h"

#include <algorithm>
#include <cmath>

Match3Board::Match3Board()
{
    pieces.assign(kMaxFieldWidth, std::vector<std::shared_ptr<CellContent>>(kMaxFieldHeight));
}

// Row 0 is the top row while pixels count upwards: with 9 rows, y = 0 gives 8 * CELL_SIZE and y =
// 8 gives 0, the cell's lower edge.
IPoint Match3Board::CellPosition(int x, int y) const
{
    return IPoint(x * CELL_SIZE, (fieldHeight - y - 1) * CELL_SIZE);
}

bool Match3Board::IsOnField(int x, int y) const
{
    // The bounds come first, as cells must not be read outside them; kNoCell marks a hole in the
    // field.
    return x >= 0 && x < fieldWidth && y >= 0 && y < fieldHeight && cells[x][y].color != kNoCell;
}

bool Match3Board::IsPlainPieceCell(int x, int y) const
{
    if (!IsOnField(x, y))
        return false;
    const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
    return !piece || (piece->GroundHardness() == 0 && !piece->IsCovered());
}

// Tells whether a piece can go through the cell. The structural answer rests on the level data in
// cells, the other on the live pieces, where an empty slot lets pieces through. fallingDown lifts
// the bar of both box and ground, but not of locks. The reachable flags come from UpdateReachable,
// which has to run first.
bool Match3Board::CanPassPiece(int x, int y, bool structural) const
{
    if (!IsOnField(x, y) || !cells[x][y].reachable || cells[x][y].locks != 0)
        return false;
    const Match3Cell& cell = cells[x][y];
    if (structural)
        return (cell.box == BOX_ABSENCE || cell.fallingDown) && (cell.ground == GROUND_ABSENCE || cell.fallingDown);
    const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
    if (!piece)
        return true;
    if (piece->IsCovered() && !piece->GetFallingDown())
        return false;
    if (piece->GroundHardness() != 0 && !piece->GetFallingDown())
        return false;
    return true;
}

// Spreads shortest distances over the field, a straight step costing 1 and a diagonal one about
// 1.41, so (0, 0) to (2, 1) costs about 2.41. The caller must fill distances with values larger
// than any path beforehand: the recursion goes on only where d is smaller than the stored value,
// which also ends the step with dx = dy = 0. Holes are never entered.
void Match3Board::FillDistances(int x, int y, float* distances, float d) const
{
    if (!IsOnField(x, y) || d >= distances[x * kMaxFieldHeight + y])
        return;
    distances[x * kMaxFieldHeight + y] = d;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            FillDistances(x + dx, y + dy, distances, d + std::sqrt(float(dx * dx + dy * dy)));
}

bool Match3Board::HasLayers(const IPoint& cell) const
{
    const auto& piece = pieces[std::size_t(cell.x)][std::size_t(cell.y)];
    return cells[cell.x][cell.y].locks > 0 || (piece && piece->ice > 0);
}

bool Match3Board::AnyPieceMoving(const std::vector<IPoint>& group) const
{
    // Looks at main moves only; a hop or tremble does not count, and an empty group gives false.
    return std::any_of(group.begin(), group.end(), [this](const IPoint& c) {
        const auto& piece = pieces[std::size_t(c.x)][std::size_t(c.y)];
        return piece && piece->IsMoving();
    });
}

// A cell becomes a born point when none of the three cells above it, at y - 1, is on the field, so
// the top row qualifies apart from its holes. Marks are only added here; those set before stay.
void Match3Board::ResetBornPoints()
{
    for (int y = 0; y < fieldHeight; ++y)
        for (int x = 0; x < fieldWidth; ++x)
            if (cells[x][y].color != kNoCell && !IsOnField(x - 1, y - 1) && !IsOnField(x, y - 1) &&
                !IsOnField(x + 1, y - 1))
                cells[x][y].isBornPoint = true;
}

// Refreshes the reachable flags of the whole field, then answers for one cell. A cell is reachable
// if it is a born point or one of the three cells above lets a piece down, so born points must be
// set first. A blocked cell can itself be reachable without passing anything on.
bool Match3Board::UpdateReachable(int x, int y, bool levelData)
{
    auto passesDown = [&](int cx, int cy) {
        if (!IsOnField(cx, cy))
            return false;
        const Match3Cell& cell = cells[cx][cy];
        if (!cell.reachable || cell.locks != 0)
            return false;
        if (levelData)
            return (cell.box == 0 && cell.ground == 0) || cell.fallingDown;
        const auto& piece = pieces[std::size_t(cx)][std::size_t(cy)];
        return !piece || (!piece->IsCovered() && piece->GroundHardness() == 0) || piece->GetFallingDown();
    };
    // Top to bottom matters: each row reads the flags just written for the row above it.
    for (int row = 0; row < fieldHeight; ++row)
        for (int column = 0; column < fieldWidth; ++column)
            cells[column][row].reachable = cells[column][row].isBornPoint || passesDown(column - 1, row - 1) ||
                                           passesDown(column, row - 1) || passesDown(column + 1, row - 1);
    return x >= 0 && x < kMaxFieldWidth && y >= 0 && y < kMaxFieldHeight && cells[x][y].reachable;
}

void Match3Board::ResetPieces()
{
    // Every column gets as many slots as the board has columns; the rows
    // beyond kMaxFieldHeight stay empty.
    pieces.assign(kMaxFieldWidth, std::vector<std::shared_ptr<CellContent>>(kMaxFieldWidth));
    colourFaultsLogged = 0;
}

void Match3Board::CreateLevelPiece(int x, int y, rapidxml::xml_node<char>* descriptionRoot)
{
    Match3Cell& cell = cells[x][y];
    // Ground, or a box without a chip, rules a chip out; otherwise one reason is enough: a lock,
    // ice, a born point, a chip box or a fixed colour from 0 up.
    const bool chipCell = cell.color != kNoCell && cell.ground == 0 &&
                          (cell.box == BOX_ABSENCE || cell.box == BOX_WITH_CHIP) &&
                          (cell.locks != 0 || cell.isBornPoint || cell.box == BOX_WITH_CHIP || cell.ice != 0 ||
                           cell.color >= 0);
    if (chipCell) {
        CreatePiece(x, y, cell.locks, cell.paints, cell.color == kRandomChip, cell.color, cell.ice, cell.box,
                    cell.fallingDown, cell.reshufflable);
        return;
    }
    cell.appearTime = settings.HIDE_TIME;
    cell.fallSpeed = Match3PieceSpeed;
    auto& slot = pieces[std::size_t(x)][std::size_t(y)];
    if (cell.ground != 0 && cell.ground != GROUND_BEING_REMOVED) {
        bool topGround = true;
        // Only the uppermost ground of a column keeps topGround. The level data is searched, not
        // the pieces, so the order in which cells are filled does not matter.
        for (int above = y - 1; above >= 0; --above)
            if (cells[x][above].color != kNoCell && cells[x][above].ground != 0)
                topGround = false;
        slot = std::make_shared<CellContent>("", cell.ice, cell.ground, cell.artefactNameTextId, cell.fallingDown,
                                             cell.box, topGround, descriptionRoot, cell.reshufflable);
    } else if (cell.box != 0) {
        slot = std::make_shared<CellContent>("", cell.ice, cell.ground, cell.artefactNameTextId, cell.fallingDown,
                                             cell.box, false, nullptr, cell.reshufflable);
    } else {
        slot = std::make_shared<CellContent>("", 0, 0, "", false, 0, false, nullptr, true);
    }
}

void Match3Board::CreatePiece(int x, int y, int locks, int paints, bool avoidLines, int colorIndex, int ice, int box,
                              bool fallingDown, bool reshufflable)
{
    Match3Cell& cell = cells[x][y];
    cell.locks = locks;
    cell.paints = paints;
    cell.ice = ice;
    cell.appearTime = settings.HIDE_TIME;
    cell.flarePause = 0.0f;
    cell.fallSpeed = Match3PieceSpeed;
    cell.bonusKind = 0;
    cell.hasPiece = true;
    // A reference to the slot, so both ways below fill the grid itself. A piece that something
    // else still holds must not change under its holder, so that case gets a new object.
    std::shared_ptr<CellContent>& piece = pieces[std::size_t(x)][std::size_t(y)];
    // The piece the cell held, when nothing else holds it (a cleared chip
    // that the fall has carried up), becomes the new piece from a clean
    // start: a refill takes no new memory.
    if (piece && piece.use_count() == 1)
        *piece = CellContent("", ice, 0, "", fallingDown, box, false, nullptr, reshufflable);
    else
        piece = std::make_shared<CellContent>("", ice, 0, "", fallingDown, box, false, nullptr, reshufflable);

    const int n = int(chipColors.size());
    if (n == 0) {
        if (colourFaultsLogged++ == 0)
            Core::LogError("Match3: level " + levelId + " has no chip colours; its chips stay empty");
        cell.color = kRandomChip;
        return;
    }
    int chosen = avoidLines ? LineFreeColour(x, y) : colorIndex;
    // Only a given colorIndex can fail here, as LineFreeColour stays within the set: with 5
    // colours, index 5 becomes 0.
    if (chosen < 0 || chosen >= n) {
        Core::LogError("Match3: level " + levelId + " asks for the chip colour " + std::to_string(chosen) +
                       ", which its chip set lacks; colour 0 is used");
        chosen = 0;
    }
    cell.color = chosen;
    // cell.color keeps the index, while the animation's name takes the entry behind it: with
    // chipColors 2, 4, 6, index 1 asks for ChipAnimation4.
    piece->SetAnimation("ChipAnimation" + std::to_string(chipColors[std::size_t(chosen)]));
}

int Match3Board::LineFreeColour(int x, int y) const
{
    // The colour of a neighbour; cells off the field never match.
    auto colourAt = [this](int cx, int cy) { return IsOnField(cx, cy) ? cells[cx][cy].color : kNoCell; };
    auto completesLine = [&](int j) {
        // Two neighbours on each side are enough: a line of three through (x, y) has its other two
        // both before it, one on each side or both after it.
        const int row[4] = {colourAt(x - 2, y), colourAt(x - 1, y), colourAt(x + 1, y), colourAt(x + 2, y)};
        const int column[4] = {colourAt(x, y - 2), colourAt(x, y - 1), colourAt(x, y + 1), colourAt(x, y + 2)};
        for (const int* line : {row, column})
            if ((line[0] == j && line[1] == j) || (line[1] == j && line[2] == j) || (line[2] == j && line[3] == j))
                return true;
        return false;
    };
    const int n = int(chipColors.size());
    // The drawn colour itself is tried last: with n = 4 and h = 2 the order is 3, 0, 1, 2.
    int h = RandomInt(0, n - 1);
    int chosen = h;
    // Every colour is tried once, starting after the random pick; when each
    // completes a line the last one tried is taken.
    for (int tries = 0; tries < n; ++tries) {
        chosen = (h + 1) % n;
        if (!completesLine(chosen))
            break;
        h = chosen;
    }
    return chosen;
}

// Exchanges what travels with the pieces. The rest of Match3Cell, such as locks and paints,
// belongs to the place and stays; no motion is started here.
void Match3Board::SwapCells(int x1, int y1, int x2, int y2)
{
    std::swap(pieces[std::size_t(x1)][std::size_t(y1)], pieces[std::size_t(x2)][std::size_t(y2)]);
    Match3Cell& a = cells[x1][y1];
    Match3Cell& b = cells[x2][y2];
    std::swap(a.color, b.color);
    std::swap(a.bonusKind, b.bonusKind);
    std::swap(a.appearTime, b.appearTime);
    std::swap(a.flarePause, b.flarePause);
}
