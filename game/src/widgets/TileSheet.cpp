/*
 * Turns a tile's column and row into texture coordinates and draws that tile. The constructor
 * fixes the picture's rectangle and the tile size once; DrawTile binds the texture and asks
 * GetTileUV for the part to show. Without a texture DrawTile does nothing.
 */
#include "widgets/TileSheet.h"

#include "core/Log.h"
#include "render/DrawHelpers.h"
#include "render/Texture.h"

namespace {

int AtLeastOne(int count, const char* what)
{
    if (count > 0)
        return count;
    Core::LogError(std::string("TileSheet: ") + what + " " + std::to_string(count) + " read as 1");
    return 1;
}

}  // namespace

TileSheet::TileSheet(Render::Texture* texture_, int columns_, int rows_)
    : texture(texture_), rows(AtLeastOne(rows_, "rows")), columns(AtLeastOne(columns_, "columns"))
{
    pictureRect = FRect(0.0f, 1.0f, 0.0f, 1.0f);
    // ScaleUVRect takes a screen rectangle too; only the texture one is used afterwards.
    FRect screen(0.0f, 0.0f, 0.0f, 0.0f);
    if (texture)
        texture->ScaleUVRect(screen, pictureRect);
    tileWidth = (pictureRect.xEnd - pictureRect.xStart) / float(columns);
    tileHeight = (pictureRect.yEnd - pictureRect.yStart) / float(rows);
}

FRect TileSheet::GetTileUV(int column, int row) const
{
    // On a 4 x 2 sheet covering 0..1, column 1, row 0 gives u 0.25..0.5 and v 0.5..1.
    const float c = float(column), r = float(row);
    return FRect(c * tileWidth + pictureRect.xStart, (c + 1.0f) * tileWidth + pictureRect.xStart,
                 pictureRect.yEnd - (r + 1.0f) * tileHeight, pictureRect.yEnd - r * tileHeight);
}

void TileSheet::DrawTile(const IRect& screenRect, const int& column, const int& row) const
{
    if (!texture)
        return;
    texture->Bind(0, 0);
    Render::DrawRectUVRect(screenRect, GetTileUV(column, row));
}
