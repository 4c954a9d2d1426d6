/*
 * Collects what the board draws in a frame and draws it in an order that the grouper chooses from
 * textures and rectangles. Add sorts a piece into one of three cases: a resting chip under its
 * sheet, resting ground as single pictures, or a whole piece without a texture. Entries keep plain
 * pointers to the pieces, so these must stay alive and unchanged from Add to Draw.
 */
#include "match3/BoardAtRestBatch.h"

#include "match3board/CellContent.h"
#include "match3board/Match3Types.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"

#include <cstddef>

namespace {

// Whether DrawCellContent draws the piece's ground (rather than a box or a chip).
bool DrawsGround(const CellContent& piece)
{
    const int kind = piece.GetGroundType();
    return !(piece.IsCovered() && piece.showBox) && kind >= 1 && kind <= 14 && piece.showGround;
}

}  // namespace

void BoardAtRestBatch::Add(const CellContent& piece, const IPoint& corner, const GroundEdges& edges)
{
    const Entry whole{Drawing::kWhole, &piece, corner, edges, GroundPicture()};
    if (Render::Texture* sheet = RestingChipPicture(piece)) {
        // A chip at rest covers its cell square exactly.
        Push(whole, sheet, IRect(corner.x, corner.y, CELL_SIZE, CELL_SIZE));
        return;
    }
    if (!DrawsGround(piece) || !RestsOnItsCell(piece)) {
        // The cell and the eight round it. A piece that may reach further gets the rectangle that
        // stands for the whole screen, so it keeps its place among all the others.
        const IRect nearCells(corner.x - CELL_SIZE, corner.y - CELL_SIZE, 3 * CELL_SIZE, 3 * CELL_SIZE);
        Push(whole, nullptr, StaysNearItsCell(piece) ? nearCells : Render::DrawOrderGrouper::kEverywhere);
        return;
    }
    const GroundPictures pictures = GroundPicturesOf(piece, corner, edges);
    for (std::size_t i = 0; i < pictures.count; ++i) {
        const GroundPicture& picture = pictures.pictures[i];
        Push(Entry{Drawing::kGroundPicture, &piece, corner, edges, picture}, picture.texture, picture.bounds);
    }
}

void BoardAtRestBatch::Push(const Entry& entry, const void* texture, const IRect& bounds)
{
    // Both lists grow together, since the grouper's order is given as indices into entries.
    entries.push_back(entry);
    grouper.Add(texture, bounds);
}

void BoardAtRestBatch::Draw()
{
    if (Render::device)
        for (std::size_t index : grouper.Order()) {
            const Entry& entry = entries[index];
            if (entry.drawing == Drawing::kGroundPicture)
                DrawGroundPicture(entry.picture);
            else
                DrawCellContent(*entry.piece, entry.corner, false, entry.edges);
        }
    // Done without a device too, so that a frame that was not drawn leaves nothing for the next
    // one.
    entries.clear();
    grouper.Clear();
}
