#pragma once

#include "core/math/FRect.h"
#include "core/math/IRect.h"

namespace Render {
class Texture;
}

// A picture cut into columns x rows equal tiles, each drawn stretched over
// any screen rectangle. The tiles divide the picture's own texture
// coordinates (a padded surface's spare part or the rest of an atlas is
// never shown). Column 0 is the picture's left edge and row 0 its top; as
// texture v grows upward here, row r covers v from vEnd - (r + 1) x tile
// height to vEnd - r x tile height.
class TileSheet {
public:
    // Counts of 0 or less are logged and read 1.
    TileSheet(Render::Texture* texture, int columns, int rows);

    // The texture coordinates of one tile (xStart/xEnd for u, yStart/yEnd for v).
    FRect GetTileUV(int column, int row) const;
    // Binds the picture to stage 0 and draws the tile over the rectangle in the
    // current colour and transform. Indices are not checked: the owner passes
    // tiles of the sheet.
    void DrawTile(const IRect& screenRect, const int& column, const int& row) const;

    Render::Texture* GetTexture() const { return texture; }
    int GetColumns() const { return columns; }
    int GetRows() const { return rows; }
    const FRect& GetPictureRect() const { return pictureRect; }

private:
    Render::Texture* texture;  // owned by the resource manager
    int rows;
    int columns;
    float tileWidth;   // in texture coordinates
    float tileHeight;
    FRect pictureRect;  // the texture coordinates that cover the whole picture
};
