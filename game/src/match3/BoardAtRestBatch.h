#pragma once

#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "match3/CellPictures.h"
#include "render/DrawOrderGrouper.h"

#include <vector>

class CellContent;

// The board's pieces at rest gathered in drawing order and drawn so that
// pictures of one texture reach the device together: chips at rest by their
// sheet, shown ground picture by picture (its empty ground, each edge, its
// decoration and kind), everything else whole. A picture is drawn before
// another it overlaps when it was added before it, so the board looks as it
// does drawn piece by piece.
class BoardAtRestBatch {
public:
    // Adds what DrawCellContent draws of the piece at the cell's corner.
    void Add(const CellContent& piece, const IPoint& corner, const GroundEdges& edges);
    // Draws everything added and empties the batch; the room it took stays
    // for the next frame's pieces.
    void Draw();

private:
    enum class Drawing { kWhole, kGroundPicture };
    struct Entry {
        Drawing drawing;
        const CellContent* piece;
        IPoint corner;
        GroundEdges edges;
        GroundPicture picture;
    };

    // Adds the entry, drawn with the texture over the rectangle.
    void Push(const Entry& entry, const void* texture, const IRect& bounds);

    std::vector<Entry> entries;
    Render::DrawOrderGrouper grouper;
};
