#pragma once

#include "core/math/Color.h"
#include "core/math/FPoint.h"
#include "core/math/FRect.h"
#include "core/math/IRect.h"

namespace math {
struct Vector3;
}

// 2D drawing through the render device in its current colour. Coordinates are
// logical screen units, origin bottom left, y up; a rectangle's (x, y) is its
// bottom-left corner; texture coordinate v = 0 is the bottom of a picture.
// Quads go to the device with their corners bottom-left, bottom-right,
// top-left, top-right. Textured drawing uses the texture bound at stage 0 and
// draws nothing while the current colour's alpha is 0.
namespace Render {

class Texture;

// The colour stack: a pushed colour is multiplied (channel x top / 255) by
// the innermost open scope (white when none), becomes the device's current
// colour and the new top. Pops restore the enclosing scope's colour, or
// white. Pushes and pops must pair; the stack does not check.
void PushColor(const Color& colour);
void PopColor();
// White with alpha round(alpha x 255), of which the low 8 bits count.
void PushAlpha(float alpha);
void PopAlpha();

void DrawRect(const IRect& rect);  // texture coordinates 0..1
void DrawRectXYWH(int x, int y, int width, int height, float uStart, float uEnd, float vStart, float vEnd);
void DrawRectUV(const IRect& rect, float uStart, float uEnd, float vStart, float vEnd);
void DrawRectUVRect(const IRect& rect, const FRect& uv);  // u from uv's x bounds, v from its y bounds
void DrawRectF(float x, float y, float width, float height);
void DrawRectFUV(float x, float y, float width, float height, const FRect& uv);
void DrawFRect(const FRect& position, const FRect& uv);
// A rectangle repeatX by repeatY times the size with texture coordinates
// 0..repeatX and 0..repeatY.
void DrawRectTiled(const IRect& rect, float repeatX, float repeatY);
void DrawRectFTiled(float x, float y, float width, float height, float repeatX, float repeatY);
// The picture turned by quarter turns clockwise (0 to 3); any other turn
// draws nothing.
void DrawRectTurned(const IRect& rect, int turn);
void DrawRectFTurned(float x, float y, float width, float height, int turn);
void DrawFRectTurned(const FRect& position, const FRect& uv, int turn);
void DrawQuad(const math::Vector3& p0, const math::Vector3& p1, const math::Vector3& p2, const math::Vector3& p3,
              float uStart, float uEnd, float vStart, float vEnd);
// Corners with their own colours (multiplied by the colour stack's top),
// drawn whatever the current colour.
void DrawQuadColors(const math::Vector3& p0, const math::Vector3& p1, const math::Vector3& p2,
                    const math::Vector3& p3, const Color& c0, const Color& c1, const Color& c2, const Color& c3,
                    float uStart, float uEnd, float vStart, float vEnd);

// Rectangles textured by stages 0 and 1, in the current colour.
void DrawRectTwoTextures(float x, float y, float width, float height, float uStart0, float uEnd0, float vStart0,
                         float vEnd0, float uStart1, float uEnd1, float vStart1, float vEnd1);
// Coordinates of each stage for the corners bottom-left, bottom-right,
// top-left, top-right.
void DrawRectTwoTexturesCorners(float x, float y, float width, float height, const FPoint stage0[4],
                                const FPoint stage1[4]);

// A line between pixel centres (both points moved by half a unit).
void DrawLine(const FPoint& a, const FPoint& b);
// The outline through the centres of the rectangle's border pixels.
void DrawRectFrame(const IRect& rect);

// An additive band of colour sweeping diagonally over the picture at (0, 0)
// as phase grows from 0 to about 1; size (2 to 5) sets how narrow it is. A
// grid of |cellsX| by |cellsY| cells carries the band; signs that differ run
// it along the other diagonal. With drawBase the picture is drawn first.
void DrawDiagonalShine(Texture& texture, int cellsX, int cellsY, float size, float phase, int maxAlpha,
                       const Color& colour, bool drawBase);
// The part of the picture that progress (0..1) uncovers from the left, its
// edge fading out over fadeWidth units.
void DrawProgressTexture(Texture& texture, const FPoint& position, float progress, float fadeWidth);
// The same, uncovered from the right.
void DrawProgressTextureFromRight(Texture& texture, const FPoint& position, float progress, float fadeWidth);

}  // namespace Render
