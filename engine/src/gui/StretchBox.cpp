/*
 * Draws a picture cut into columns and rows, where fixed stripes keep their pixel size and
 * stretched ones share the remaining space. Spans turns the stripes into matching screen and
 * texture ranges; Draw and IsTransparentAt both use it, so hit testing follows what is drawn. The
 * border setters read the picture's size, so the texture must be set before they are called.
 * noCenter leaves out the inner cells in drawing and makes them transparent to hit tests.
 */
#include "gui/StretchBox.h"

#include "core/math/FRect.h"
#include "core/math/Vector3.h"
#include "core/xml/XmlReaders.h"
#include "gui/WidgetTextures.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"

#include <cmath>
#include <cstdlib>

namespace GUI {

namespace {

// "%d" of an attribute; text that is not a number gives 0.
int ScanInt(const Xml::TiXmlElement& element, const char* name)
{
    const char* text = element.Attribute(name);
    // atoi must not be given null, so a missing attribute is handled separately.
    return text ? std::atoi(text) : 0;
}

// Appends in document order; a missing list leaves the stripes untouched, which LoadFromXml relies
// on when it tests for empty.
void ReadStripes(const Xml::TiXmlElement* list, std::vector<StretchBox::Stripe>& stripes)
{
    if (!list)
        return;
    for (const Xml::TiXmlElement* stripe = list->FirstChildElement("stripe"); stripe;
         stripe = stripe->NextSiblingElement("stripe")) {
        StretchBox::Stripe s;
        s.size = ScanInt(*stripe, "size");
        const char* type = stripe->Attribute("type");
        s.stretched = type && std::string(type) == "stretched";
        stripes.push_back(s);
    }
}

// The screen ranges and texture ranges of an axis's stripes, accumulated from 0.
struct Span {
    float screenStart, screenEnd;
    int textureStart, size;
};

// Stripes of 10, 20 (stretched) and 10 over an extent of 100 get factor 4: screen ranges 0-10,
// 10-90 and 90-100, with texture starts 0, 10 and 30.
std::vector<Span> Spans(const std::vector<StretchBox::Stripe>& stripes, float extent)
{
    const float factor = StretchBox::StretchFactor(stripes, extent);
    std::vector<Span> spans;
    float screen = 0.0f;
    int texture = 0;
    for (const StretchBox::Stripe& stripe : stripes) {
        const float length = stripe.stretched ? stripe.size * factor : static_cast<float>(stripe.size);
        spans.push_back({screen, screen + length, texture, stripe.size});
        screen += length;
        texture += stripe.size;
    }
    return spans;
}

}  // namespace

StretchBox::StretchBox(Render::Texture* picture, int left, int right, int top, int bottom, int boxMode,
                       bool withoutCenter)
    : texture(picture), mode(boxMode == Tile ? Tile : Stretch), noCenter(withoutCenter)
{
    SetColumnBorders(left, right);
    SetRowBorders(top, bottom);
}

void StretchBox::LoadFromXml(const Xml::TiXmlElement& element)
{
    if (const char* id = element.Attribute("texture")) {
        texture = FetchTexture(id);
    }
    if (const char* modeText = element.Attribute("mode")) {
        const std::string value = modeText;
        if (value == "stretch")
            mode = Stretch;
        else if (value == "tile" || value == "tiled")
            mode = Tile;
    }
    // Presence alone counts, whatever the attribute's value.
    if (element.Attribute("no_center"))
        noCenter = true;
    // Vertical stripes are stacked along y and so become rows; horizontal ones become columns.
    ReadStripes(element.FirstChildElement("verticalStripes"), rows);
    ReadStripes(element.FirstChildElement("horizontalStripes"), columns);
    const int left = ScanInt(element, "left"), right = ScanInt(element, "right");
    const int top = ScanInt(element, "top"), bottom = ScanInt(element, "bottom");
    // The plain borders below are only a fallback for an axis without stripes, and need the
    // picture's size.
    if (!texture)
        return;
    if (rows.empty())
        SetRowBorders(top, bottom);
    if (columns.empty())
        SetColumnBorders(left, right);
}

// A 64 pixel wide picture with borders 10 and 14 becomes stripes of 10, 40 (stretched) and 14. A
// border of 0 adds no stripe, which leaves fewer than three columns and hence no inner cell.
void StretchBox::SetColumnBorders(int left, int right)
{
    columns.clear();
    if (!texture)
        return;
    if (left > 0)
        columns.push_back({left, false});
    columns.push_back({texture->imageWidth - left - right, true});
    if (right > 0)
        columns.push_back({right, false});
}

// Rows run from the bottom up: the bottom border comes first and starts at texture y 0.
void StretchBox::SetRowBorders(int top, int bottom)
{
    rows.clear();
    if (!texture)
        return;
    if (bottom > 0)
        rows.push_back({bottom, false});
    rows.push_back({texture->imageHeight - top - bottom, true});
    if (top > 0)
        rows.push_back({top, false});
}

// All stretched stripes share one factor, so they divide the free space in proportion to their
// sizes. If the fixed stripes alone fill the extent, the factor is 0: fixed 10 + 10 over 15
// collapses the middle and still takes up 20.
float StretchBox::StretchFactor(const std::vector<Stripe>& stripes, float extent)
{
    float stretchSum = 0.0f, fixedSum = 0.0f;
    for (const Stripe& stripe : stripes)
        (stripe.stretched ? stretchSum : fixedSum) += static_cast<float>(stripe.size);
    const float free = extent - fixedSum;
    return stretchSum > 0.0f && free > 0.0f ? free / stretchSum : 0.0f;
}

bool StretchBox::IsInner(std::size_t column, std::size_t row) const
{
    // Inner means touching no outer edge. In a 3 by 3 grid that is only the cell (1, 1); with two
    // columns or rows there is none.
    return column != 0 && column + 1 != columns.size() && row != 0 && row + 1 != rows.size();
}

// Only ever switches noCenter on. The result is also true when the centre was already being left
// out.
bool StretchBox::LeaveOutTransparentCentre()
{
    if (InnerPixelsTransparent())
        noCenter = true;
    return noCenter;
}

bool StretchBox::InnerPixelsTransparent() const
{
    // Smaller mip levels blend neighbouring pixels, so checking the full-size picture proves
    // something only when there is a single level.
    if (!texture || texture->mipLevels != 1 || columns.size() < 3 || rows.size() < 3)
        return false;
    auto innerStart = [](const std::vector<Stripe>& stripes) { return stripes.front().size; };
    auto innerEnd = [](const std::vector<Stripe>& stripes) {
        int end = 0;
        // Summing all but the last stripe gives the first pixel of the last stripe, already one
        // past the inner cells. Stripes 10, 40 and 14 have inner pixels 10 to 49, and the check
        // runs from 9 to 50.
        for (std::size_t i = 0; i + 1 < stripes.size(); ++i)
            end += stripes[i].size;
        return end;
    };
    // The ring reaches one pixel past the inner cells on every side; past
    // the picture's edge the address mode decides what is read.
    const int left = innerStart(columns) - 1, right = innerEnd(columns);
    const int bottom = innerStart(rows) - 1, top = innerEnd(rows);
    if (left < 0 || bottom < 0 || right >= texture->imageWidth || top >= texture->imageHeight)
        return false;
    for (int y = bottom; y <= top; ++y)
        for (int x = left; x <= right; ++x)
            if (!texture->IsPixelTransparent(x, y))
                return false;
    return true;
}

void StretchBox::Draw(float x1, float x2, float y1, float y2) const
{
    if (!texture)
        return;
    // The early returns stand before PushMatrix, so each push meets its pop.
    texture->Bind(0, 0);
    const float textureWidth = static_cast<float>(texture->imageWidth);
    const float textureHeight = static_cast<float>(texture->imageHeight);
    if (textureWidth <= 0.0f || textureHeight <= 0.0f)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    device.Translate(math::Vector3(x1, y1, 0.0f));
    float width = x2 - x1, height = y2 - y1;
    // Swapped ends mirror the box. With x1 = 100 and x2 = 40 the origin is 100 and the x axis is
    // flipped, so the stripes are laid out over a positive width of 60 and run towards 40.
    if (width < 0.0f || height < 0.0f)
        device.Scale(width < 0.0f ? -1.0f : 1.0f, height < 0.0f ? -1.0f : 1.0f, 1.0f);
    width = std::fabs(width);
    height = std::fabs(height);
    const std::vector<Span> columnSpans = Spans(columns, width);
    const std::vector<Span> rowSpans = Spans(rows, height);
    for (std::size_t c = 0; c < columnSpans.size(); ++c) {
        for (std::size_t r = 0; r < rowSpans.size(); ++r) {
            if (noCenter && IsInner(c, r))
                continue;
            const Span& column = columnSpans[c];
            const Span& row = rowSpans[r];
            const float screen[4] = {column.screenStart, column.screenEnd, row.screenStart, row.screenEnd};
            const float pixels[4] = {static_cast<float>(column.textureStart),
                                     static_cast<float>(column.textureStart + column.size),
                                     static_cast<float>(row.textureStart), static_cast<float>(row.textureStart + row.size)};
            DrawCell(screen, pixels, textureWidth, textureHeight);
        }
    }
    device.PopMatrix();
}

// screen and pixels: x start, x end, y start, y end.
void StretchBox::DrawCell(const float screen[4], const float pixels[4], float textureWidth, float textureHeight) const
{
    // Turns texture pixels into fractions of the picture's size, as texture coordinates require.
    auto draw = [&](float sx0, float sx1, float sy0, float sy1, float tx0, float tx1, float ty0, float ty1) {
        FRect position(sx0, sx1, sy0, sy1);
        FRect uv(tx0 / textureWidth, tx1 / textureWidth, ty0 / textureHeight, ty1 / textureHeight);
        texture->ScaleUVRect(position, uv);
        Render::DrawFRect(position, uv);
    };
    if (mode == Stretch) {
        draw(screen[0], screen[1], screen[2], screen[3], pixels[0], pixels[1], pixels[2], pixels[3]);
        return;
    }
    const float cellWidth = screen[1] - screen[0], cellHeight = screen[3] - screen[2];
    const float tileWidth = pixels[1] - pixels[0], tileHeight = pixels[3] - pixels[2];
    // A stripe of size 0 has no tile to repeat.
    if (tileWidth <= 0.0f || tileHeight <= 0.0f)
        return;
    // Whole tiles that fit; the loops run one step further for the cut remainder. A cell of 100
    // with a tile of 40 gives nx = 2 and widths 40, 40 and 20. At exactly 80 the remainder is 0
    // and is skipped.
    const int nx = static_cast<int>(cellWidth / tileWidth), ny = static_cast<int>(cellHeight / tileHeight);
    if (nx < 0 || ny < 0)
        return;
    for (int a = 0; a <= nx; ++a) {
        const float w = a == nx ? cellWidth - tileWidth * nx : tileWidth;
        for (int b = 0; b <= ny; ++b) {
            const float h = b == ny ? cellHeight - tileHeight * ny : tileHeight;
            if (w <= 0.0f || h <= 0.0f)
                continue;  // an empty tile: nothing to show
            const float x = screen[0] + a * tileWidth, y = screen[2] + b * tileHeight;
            // The texture range shrinks with w and h, so the last tile is cropped and not
            // squeezed.
            draw(x, x + w, y, y + h, pixels[0], pixels[0] + w, pixels[2], pixels[2] + h);
        }
    }
}

void StretchBox::DrawRect(const IRect& rect) const
{
    Draw(static_cast<float>(rect.x), static_cast<float>(rect.x + rect.width), static_cast<float>(rect.y),
         static_cast<float>(rect.y + rect.height));
}

// x and y count from the box's origin, before any mirroring. Points outside all stripes are
// transparent.
bool StretchBox::IsTransparentAt(float x, float y, float width, float height) const
{
    if (!texture)
        return true;
    const std::vector<Span> columnSpans = Spans(columns, std::fabs(width));
    const std::vector<Span> rowSpans = Spans(rows, std::fabs(height));
    for (std::size_t c = 0; c < columnSpans.size(); ++c) {
        const Span& column = columnSpans[c];
        // Both ends are inclusive, so a point on a shared border belongs to the earlier stripe,
        // whose cell returns first.
        if (x < column.screenStart || x > column.screenEnd)
            continue;
        for (std::size_t r = 0; r < rowSpans.size(); ++r) {
            const Span& row = rowSpans[r];
            if (y < row.screenStart || y > row.screenEnd)
                continue;
            if (noCenter && IsInner(c, r))
                return true;
            int px, py;
            if (mode == Tile) {
                // This also keeps the remainder below from dividing by 0.
                if (column.size <= 0 || row.size <= 0)
                    return true;  // no tile to repeat
                // The remainder folds the point back into the first tile: x 95 in a column
                // starting at 10 on screen and in the texture, with size 40, gives 85 % 40 = 5 and
                // pixel 15.
                px = column.textureStart + static_cast<int>(x - column.screenStart) % column.size;
                py = row.textureStart + static_cast<int>(y - row.screenStart) % row.size;
            } else {
                // Here the offset is scaled back instead: 60 into a stripe of size 40 drawn 80
                // wide is texture offset 30.
                const float columnExtent = column.screenEnd - column.screenStart;
                const float rowExtent = row.screenEnd - row.screenStart;
                // A collapsed stripe shows its first texture pixel.
                px = column.textureStart +
                     static_cast<int>(columnExtent > 0.0f ? column.size * (x - column.screenStart) / columnExtent : 0.0f);
                py = row.textureStart +
                     static_cast<int>(rowExtent > 0.0f ? row.size * (y - row.screenStart) / rowExtent : 0.0f);
            }
            return texture->IsPixelTransparent(px, py);
        }
    }
    return true;
}

}  // namespace GUI
