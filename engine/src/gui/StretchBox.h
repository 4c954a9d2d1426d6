#pragma once

#include "core/Xml.h"
#include "core/math/IRect.h"

#include <cstdint>
#include <vector>

namespace Render {
class Texture;
}

namespace GUI {

// One texture drawn over a rectangle of any size without distorting its
// borders. The picture is cut into rows (bottom first) and columns (left
// first); a fixed stripe keeps its size in texture pixels, the stretched
// stripes of an axis share what the fixed ones leave. Each cell is stretched
// over its screen cell or, in tile mode, repeated across it. The same cut
// answers pixel-exact hit tests.
class StretchBox {
public:
    struct Stripe {
        int size = 0;  // texture pixels
        bool stretched = false;
    };
    enum Mode : std::uint8_t { Stretch = 0, Tile = 1 };

    StretchBox() = default;
    // Columns from (left, right), rows from (top, bottom); mode 0 stretch, 1 tile.
    StretchBox(Render::Texture* texture, int left, int right, int top, int bottom, int mode, bool noCenter);

    // "texture", "mode", "no_center", "verticalStripes" (rows),
    // "horizontalStripes" (columns) and the borders "left", "right", "top",
    // "bottom" for an axis without listed stripes.
    void LoadFromXml(const Xml::TiXmlElement& element);
    // A fixed left column, the stretched middle, a fixed right column (fixed
    // ones only when above 0); nothing without a texture.
    void SetColumnBorders(int left, int right);
    // Bottom row, stretched middle, top row, as for the columns.
    void SetRowBorders(int top, int bottom);

    // Over the rectangle from (x1, y1) to (x2, y2); a negative extent mirrors
    // the box about its start edge.
    void Draw(float x1, float x2, float y1, float y2) const;
    void DrawRect(const IRect& rect) const;
    // Whether (x, y), relative to the start corner of the box drawn at that
    // size (magnitudes), falls on a transparent pixel or outside every cell.
    bool IsTransparentAt(float x, float y, float width, float height) const;

    // Leaves the inner cells out from now on when drawing them changes no
    // pixel: their texture pixels, and the ring around them that linear
    // filtering mixes in at their edges, are all fully transparent by the
    // texture's alpha map (without one every pixel counts as opaque), the
    // texture has no smaller levels, and it is drawn in the usual alpha
    // blend, under which a source of alpha 0 leaves the target as it was.
    // Returns whether it leaves them out.
    bool LeaveOutTransparentCentre();

    Render::Texture* GetTexture() const { return texture; }
    void SetTexture(Render::Texture* value) { texture = value; }
    Mode GetMode() const { return mode; }
    bool IsNoCenter() const { return noCenter; }
    const std::vector<Stripe>& GetRows() const { return rows; }
    const std::vector<Stripe>& GetColumns() const { return columns; }

    // Screen extent per texture pixel of the stretched stripes for a drawn
    // extent: what the fixed stripes leave, shared; 0 when nothing is left
    // or nothing stretches.
    static float StretchFactor(const std::vector<Stripe>& stripes, float extent);

private:
    // A cell neither in the first or last row nor in the first or last column.
    bool IsInner(std::size_t column, std::size_t row) const;
    // The inner cells' pixels and their one-pixel ring are all transparent.
    bool InnerPixelsTransparent() const;
    void DrawCell(const float screen[4], const float pixels[4], float textureWidth, float textureHeight) const;

    Render::Texture* texture = nullptr;  // owned by the resource manager
    Mode mode = Stretch;
    bool noCenter = false;
    std::vector<Stripe> rows;
    std::vector<Stripe> columns;
};

}  // namespace GUI
