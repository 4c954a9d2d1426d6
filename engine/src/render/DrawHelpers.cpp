/*
 * Turns requests for rectangles, turned pictures, lines and progress pictures into calls on the
 * render device. Plain rectangles end in DrawQuadArea, which takes the device's current colour;
 * PushColor and PopColor set that colour from a stack shared by the whole program. DrawQuadColors
 * multiplies by the top of that stack instead, so a colour set directly on the device does not
 * reach it. The shine and the fading progress edges are built on DrawQuadColors, and therefore
 * follow the colour scopes as well.
 */
#include "render/DrawHelpers.h"

#include "core/math/Interpolation.h"
#include "core/math/MathFunctions.h"
#include "core/math/Vector3.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/Vertex.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>

namespace Render {

namespace {

// The stack is created on first use, so a push during static initialisation finds it ready.
std::deque<Color>& ColourStack()
{
    static std::deque<Color> stack;
    return stack;
}

// The device's current colour, or 0 when its alpha is 0 and nothing is to be drawn.
uint32_t DrawingColour()
{
    // A drawable colour has a nonzero top byte, so 0 cannot be mistaken for one: opaque black is
    // 0xFF000000.
    const uint32_t colour = device->GetCurrentColorArgb();
    return (colour >> 24) != 0 ? colour : 0;
}

// An upright quad over [x0, x1] x [y0, y1] with one texture-coordinate rectangle.
void DrawQuadArea(float x0, float y0, float x1, float y1, float uStart, float uEnd, float vStart, float vEnd)
{
    const uint32_t colour = DrawingColour();
    if (colour == 0)
        return;
    const math::Vector3 p0(x0, y0, 0.0f), p1(x1, y0, 0.0f), p2(x0, y1, 0.0f), p3(x1, y1, 0.0f);
    device->DrawQuadAltUV(&p0, &p1, &p2, &p3, colour, colour, colour, colour, uStart, uEnd, vStart, vEnd);
}

}  // namespace

void PushColor(const Color& colour)
{
    std::deque<Color>& stack = ColourStack();
    // Each entry already holds the product of the scopes around it, so only the top is needed.
    // Alpha 128 pushed inside alpha 128 gives about 64.
    Color product = colour;
    if (!stack.empty())
        product *= stack.back();
    device->SetCurrentColor(product);
    stack.push_back(product);
}

void PopColor()
{
    std::deque<Color>& stack = ColourStack();
    if (!stack.empty())
        stack.pop_back();
    // An extra pop on an empty stack is harmless and sets the default colour. A colour set
    // directly on the device before the outermost push is not brought back.
    device->SetCurrentColor(stack.empty() ? Color() : stack.back());
}

void PushAlpha(float alpha)
{
    // An alpha of 0.5 gives 127.5, rounded to 128. Keep alpha within 0 to 1, since 1.01 gives 258,
    // which wraps to 2.
    PushColor(Color::FromAlpha(uint8_t(std::llround(alpha * 255.0f))));
}

void PopAlpha()
{
    PopColor();
}

void DrawRect(const IRect& rect)
{
    DrawRectUV(rect, 0.0f, 1.0f, 0.0f, 1.0f);
}

void DrawRectXYWH(int x, int y, int width, int height, float uStart, float uEnd, float vStart, float vEnd)
{
    DrawQuadArea(float(x), float(y), float(x + width), float(y + height), uStart, uEnd, vStart, vEnd);
}

void DrawRectUV(const IRect& rect, float uStart, float uEnd, float vStart, float vEnd)
{
    DrawRectXYWH(rect.x, rect.y, rect.width, rect.height, uStart, uEnd, vStart, vEnd);
}

void DrawRectUVRect(const IRect& rect, const FRect& uv)
{
    DrawRectUV(rect, uv.xStart, uv.xEnd, uv.yStart, uv.yEnd);
}

void DrawRectF(float x, float y, float width, float height)
{
    DrawQuadArea(x, y, x + width, y + height, 0.0f, 1.0f, 0.0f, 1.0f);
}

void DrawRectFUV(float x, float y, float width, float height, const FRect& uv)
{
    DrawQuadArea(x, y, x + width, y + height, uv.xStart, uv.xEnd, uv.yStart, uv.yEnd);
}

void DrawFRect(const FRect& position, const FRect& uv)
{
    DrawQuadArea(position.xStart, position.yStart, position.xEnd, position.yEnd, uv.xStart, uv.xEnd, uv.yStart,
                 uv.yEnd);
}

void DrawRectTiled(const IRect& rect, float repeatX, float repeatY)
{
    DrawRectFTiled(float(rect.x), float(rect.y), float(rect.width), float(rect.height), repeatX, repeatY);
}

void DrawRectFTiled(float x, float y, float width, float height, float repeatX, float repeatY)
{
    // A 10 x 10 rectangle with repeats 3 and 2 covers 30 x 20 units. The picture repeats only if
    // the bound texture's addressing wraps coordinates beyond 1.
    DrawQuadArea(x, y, x + width * repeatX, y + height * repeatY, 0.0f, repeatX, 0.0f, repeatY);
}

void DrawRectTurned(const IRect& rect, int turn)
{
    DrawFRectTurned(FRect(rect), FRect(0.0f, 1.0f, 0.0f, 1.0f), turn);
}

void DrawRectFTurned(float x, float y, float width, float height, int turn)
{
    // FRect takes both x bounds before the y bounds, unlike the x, y, width, height order of the
    // parameters.
    DrawFRectTurned(FRect(x, x + width, y, y + height), FRect(0.0f, 1.0f, 0.0f, 1.0f), turn);
}

void DrawFRectTurned(const FRect& position, const FRect& uv, int turn)
{
    // The turn indexes the corner table below, so it must be checked first.
    if (turn < 0 || turn > 3)
        return;
    const uint32_t colour = DrawingColour();
    if (colour == 0)
        return;
    // The texture corners (uStart, vStart), (uEnd, vStart), (uEnd, vEnd),
    // (uStart, vEnd) in turning order; the quad's bottom-left corner takes
    // the turn-th of them, and so on round the quad.
    const float corners[4][2] = {{uv.xStart, uv.yStart}, {uv.xEnd, uv.yStart}, {uv.xEnd, uv.yEnd}, {uv.xStart, uv.yEnd}};
    // With turn 1 the quad's bottom-left shows the picture's bottom-right corner and its
    // bottom-right shows the picture's top-right, which is a quarter turn clockwise.
    const float* bottomLeft = corners[turn];
    const float* bottomRight = corners[(turn + 1) % 4];
    const float* topRight = corners[(turn + 2) % 4];
    const float* topLeft = corners[(turn + 3) % 4];
    const math::Vector3 p0(position.xStart, position.yStart, 0.0f), p1(position.xEnd, position.yStart, 0.0f),
        p2(position.xStart, position.yEnd, 0.0f), p3(position.xEnd, position.yEnd, 0.0f);
    // The device takes top-left before top-right, so the last two pairs are passed against the
    // turning order.
    device->DrawQuad(&p0, &p1, &p2, &p3, colour, colour, colour, colour, bottomLeft[0], bottomLeft[1],
                     bottomRight[0], bottomRight[1], topLeft[0], topLeft[1], topRight[0], topRight[1]);
}

void DrawQuad(const math::Vector3& p0, const math::Vector3& p1, const math::Vector3& p2, const math::Vector3& p3,
              float uStart, float uEnd, float vStart, float vEnd)
{
    const uint32_t colour = DrawingColour();
    if (colour == 0)
        return;
    device->DrawQuad(&p0, &p1, &p2, &p3, colour, colour, colour, colour, uStart, vStart, uEnd, vStart, uStart, vEnd,
                     uEnd, vEnd);
}

void DrawQuadColors(const math::Vector3& p0, const math::Vector3& p1, const math::Vector3& p2,
                    const math::Vector3& p3, const Color& c0, const Color& c1, const Color& c2, const Color& c3,
                    float uStart, float uEnd, float vStart, float vEnd)
{
    // The corners are copied so they can be multiplied. There is no early exit for alpha 0,
    // because one clear corner may belong to a fade whose other corners are visible.
    Color colours[4] = {c0, c1, c2, c3};
    const std::deque<Color>& stack = ColourStack();
    if (!stack.empty())
        for (Color& colour : colours)
            colour *= stack.back();
    device->DrawQuad(&p0, &p1, &p2, &p3, colours[0].ToARGB(), colours[1].ToARGB(), colours[2].ToARGB(),
                     colours[3].ToARGB(), uStart, vStart, uEnd, vStart, uStart, vEnd, uEnd, vEnd);
}

void DrawRectTwoTexturesCorners(float x, float y, float width, float height, const FPoint stage0[4],
                                const FPoint stage1[4])
{
    // One array serves all calls and is overwritten by each, so calls must not overlap on
    // different threads.
    static VertexTwoUV vertices[4];
    const uint32_t colour = DrawingColour();
    if (colour == 0)
        return;
    const float xs[4] = {x, x + width, x, x + width};
    const float ys[4] = {y, y, y + height, y + height};
    for (int i = 0; i < 4; ++i)
        vertices[i] = VertexTwoUV{xs[i], ys[i], 0.0f, colour, stage0[i].x, stage0[i].y, stage1[i].x, stage1[i].y};
    device->DrawQuadTwoUV(vertices);
}

void DrawRectTwoTextures(float x, float y, float width, float height, float uStart0, float uEnd0, float vStart0,
                         float vEnd0, float uStart1, float uEnd1, float vStart1, float vEnd1)
{
    const FPoint stage0[4] = {{uStart0, vStart0}, {uEnd0, vStart0}, {uStart0, vEnd0}, {uEnd0, vEnd0}};
    const FPoint stage1[4] = {{uStart1, vStart1}, {uEnd1, vStart1}, {uStart1, vEnd1}, {uEnd1, vEnd1}};
    DrawRectTwoTexturesCorners(x, y, width, height, stage0, stage1);
}

void DrawLine(const FPoint& a, const FPoint& b)
{
    // Pixel 3 spans 3 to 4, so its centre is at 3.5.
    const math::Vector3 from(a.x + 0.5f, a.y + 0.5f, 0.0f), to(b.x + 0.5f, b.y + 0.5f, 0.0f);
    device->DrawLine(&from, &to);
}

void DrawRectFrame(const IRect& rect)
{
    const float left = float(rect.x), bottom = float(rect.y);
    // A rectangle at x 10 with width 5 covers pixels 10 to 14, hence the minus 1.
    const float right = float(rect.x + rect.width - 1), top = float(rect.y + rect.height - 1);
    const FPoint corners[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    for (int i = 0; i < 4; ++i)
        DrawLine(corners[i], corners[(i + 1) % 4]);
}

// Draws the band as a grid of quads whose corner alphas follow a sine hump across the diagonal.
// Neither cell count may be 0, because the corner positions divide by them, and maxAlpha has to
// fit in 0 to 255.
void DrawDiagonalShine(Texture& texture, int cellsX, int cellsY, float size, float phase, int maxAlpha,
                       const Color& colour, bool drawBase)
{
    if (drawBase)
        texture.Draw(IPoint(0, 0));
    texture.Bind(0, 514);
    device->SetBlendMode(2);
    FRect area(texture.GetImageRect());
    FRect uv(0.0f, 1.0f, 0.0f, 1.0f);
    // The corner, u and v helpers below interpolate what this call leaves in the two rectangles,
    // so it has to come first.
    texture.ScaleUVRect(area, uv);
    const int columns = std::abs(cellsX), rows = std::abs(cellsY);
    const bool sameSign = (cellsX > 0) == (cellsY > 0);
    const float centre = size * phase, half = size / 2.0f;
    auto cornerColour = [&](int gx, int gy) {
        // The index runs from 0 to columns + rows. It grows towards the top right when the signs
        // agree and towards the bottom right when they differ.
        const int index = sameSign ? gx + gy : gx + (rows - gy);
        // With size 2 and phase 0.5 the strength falls from 1 at index 0 to 0 at the far corner.
        // The sine is 0 at both ends and peaks at strength 0.5, so the middle diagonal gets
        // maxAlpha. The band has left the picture once phase reaches 0.5 + 1 / size: 1 for size 2,
        // 0.7 for size 5.
        const float strength = math::Clamp(0.0f, 1.0f, centre - half * float(index) / float(columns + rows));
        const int alpha = math::LerpInt(0, maxAlpha, math::Sin(math::kTwoPi / 2.0f * strength));
        return Color::FromRGBA(colour.red, colour.green, colour.blue, uint8_t(alpha));
    };
    auto u = [&](int gx) { return LerpFloat(uv.xStart, uv.xEnd, float(gx) / float(columns)); };
    auto v = [&](int gy) { return LerpFloat(uv.yStart, uv.yEnd, float(gy) / float(rows)); };
    auto corner = [&](int gx, int gy) {
        return math::Vector3(LerpFloat(area.xStart, area.xEnd, float(gx) / float(columns)),
                             LerpFloat(area.yStart, area.yEnd, float(gy) / float(rows)), 0.0f);
    };
    // Neighbouring cells compute the same colour for a shared corner, so the band has no seams.
    for (int gy = 0; gy < rows; ++gy)
        for (int gx = 0; gx < columns; ++gx)
            DrawQuadColors(corner(gx, gy), corner(gx + 1, gy), corner(gx, gy + 1), corner(gx + 1, gy + 1),
                           cornerColour(gx, gy), cornerColour(gx + 1, gy), cornerColour(gx, gy + 1),
                           cornerColour(gx + 1, gy + 1), u(gx), u(gx + 1), v(gy), v(gy + 1));
    // Blend mode 0 is set whatever mode was active before, so a caller using another one must set
    // it again.
    device->SetBlendMode(0);
}

namespace {

// What the progress pictures share: the picture's area and texture
// coordinates, and the uncovered share of its width.
struct ProgressArea {
    FRect rect;
    FRect uv;
    float width = 0.0f;
    float height = 0.0f;

    explicit ProgressArea(Texture& texture) : rect(texture.GetImageRect()), uv(0.0f, 1.0f, 0.0f, 1.0f)
    {
        // Width and height are taken after this call so that they match the adjusted rectangle.
        texture.ScaleUVRect(rect, uv);
        width = rect.xEnd - rect.xStart;
        height = rect.yEnd - rect.yStart;
    }

    // Maps share 0 to the left texture coordinate and 1 to the right one. It does not clamp, so
    // callers limit shares beyond that range.
    float U(float share) const { return uv.xStart + (uv.xEnd - uv.xStart) * share; }
};

const Color kOpaque = Color::FromAlpha(255);
const Color kClear = Color::FromAlpha(0);

}  // namespace

// Draws the filled part as a plain rectangle, then a strip to its right that fades from opaque to
// clear. The rectangle uses the device's current colour and the strip the colour stack, so tint
// both through PushColor to keep them matched.
void DrawProgressTexture(Texture& texture, const FPoint& position, float progress, float fadeWidth)
{
    texture.Bind(0, 0);
    const ProgressArea area(texture);
    // The shares below divide by the width.
    if (area.width <= 0.0f)
        return;
    const float s0 = area.rect.xStart / area.width, s1 = area.rect.xEnd / area.width;
    // For a rectangle from 0 to 200, s0 is 0 and s1 is 1, so progress 0.25 fills 50 units and a
    // quarter of the u range.
    const float fill = s0 > progress ? 0.0f : progress > s1 ? 1.0f : (progress - s0) / (s1 - s0);
    const float filled = area.width * fill;
    const float uFill = area.U(fill);
    const float x = position.x + area.rect.xStart, y = position.y + area.rect.yStart;
    DrawRectFUV(x, y, filled, area.height, FRect(area.uv.xStart, uFill, area.uv.yStart, area.uv.yEnd));
    // The strip stays inside the picture: with 190 of 200 units filled, a fadeWidth of 32 is cut
    // to 10.
    const float strip = std::min(fadeWidth, area.width - filled);
    // At fill 0 the strip is left out too, so no faded edge shows before progress begins.
    if (strip <= 0.0f || fill <= 0.0f)
        return;
    const float x0 = x + filled, x1 = x0 + strip, y1 = y + area.height;
    // The strip's u starts at uFill, where the filled part ended, so the picture continues across
    // the join.
    DrawQuadColors(math::Vector3(x0, y, 0.0f), math::Vector3(x1, y, 0.0f), math::Vector3(x0, y1, 0.0f),
                   math::Vector3(x1, y1, 0.0f), kOpaque, kClear, kOpaque, kClear, uFill,
                   std::min(area.U(strip / area.width + fill), 1.0f), area.uv.yStart, area.uv.yEnd);
}

// Mirrors DrawProgressTexture: the filled part ends at the right edge and the strip lies to its
// left, clear on its outer side.
void DrawProgressTextureFromRight(Texture& texture, const FPoint& position, float progress, float fadeWidth)
{
    texture.Bind(0, 0);
    const ProgressArea area(texture);
    if (area.width <= 0.0f)
        return;
    const float s0 = area.rect.xStart / area.width, s1 = area.rect.xEnd / area.width;
    // For a rectangle from 0 to 200, progress 0.25 gives fill 0.25; the filled part then starts
    // 150 units in, with u taken at share 0.75.
    const float fill =
        progress < 1.0f - s1 ? 0.0f : 1.0f - progress < s0 ? 1.0f : (progress - (1.0f - s1)) / (s1 - s0);
    const float filled = area.width * fill;
    const float uFill = area.U(1.0f - fill);
    const float x = position.x + area.rect.xStart + area.width - filled, y = position.y + area.rect.yStart;
    DrawRectFUV(x, y, filled, area.height, FRect(uFill, area.uv.xEnd, area.uv.yStart, area.uv.yEnd));
    const float strip = std::min(fadeWidth, area.width - filled);
    if (strip <= 0.0f || fill <= 0.0f)
        return;
    const float x0 = x - strip, y1 = y + area.height;
    // The left u lies one strip before uFill and is held at 0 or above.
    DrawQuadColors(math::Vector3(x0, y, 0.0f), math::Vector3(x, y, 0.0f), math::Vector3(x0, y1, 0.0f),
                   math::Vector3(x, y1, 0.0f), kClear, kOpaque, kClear, kOpaque,
                   std::max(area.U(1.0f - fill - strip / area.width), 0.0f), uFill, area.uv.yStart, area.uv.yEnd);
}

}  // namespace Render
