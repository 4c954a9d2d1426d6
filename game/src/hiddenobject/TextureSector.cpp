/*
 * Draws a pie slice of a picture as a fan of triangles round its centre. SectorOutlinePoint turns
 * a fraction of the turn into a point on the square's outline, and PlaceVertex turns such a point
 * into a screen position with matching texture coordinates.
 */
#include "hiddenobject/TextureSector.h"

#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kParts = 8;
constexpr float kTwoPi = 6.2831853f;

// A point of the picture in texture units (y downward) placed in the
// picture's rectangle at the corner (y up), and its texture coordinates.
struct SectorVertex {
    FPoint position;
    FPoint uv;
};

SectorVertex PlaceVertex(Render::Texture& texture, const FPoint& corner, const FPoint& unit, float shiftX)
{
    const IRect picture = texture.GetImageRect();
    SectorVertex vertex;
    // Unit y runs downward and the screen upward, so unit.y = 1 lands on the corner's own height.
    vertex.position = FPoint(corner.x + unit.x * picture.width + shiftX, corner.y + (1.0f - unit.y) * picture.height);
    vertex.uv = FPoint(unit.x, 1.0f - unit.y);
    texture.ScaleUV(vertex.uv);
    return vertex;
}

}  // namespace

FPoint SectorOutlinePoint(float fraction)
{
    const float theta = (0.25f - fraction) * kTwoPi;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    // Stretches the direction until its longer component is 0.5, which puts the point on a side of
    // the square. For 0.125, c and s are both about 0.707, k is 0.707 and the point is (0, 1), the
    // bottom left corner.
    const float k = 0.5f / std::max(std::fabs(c), std::fabs(s));
    return FPoint(0.5f - k * c, 0.5f + k * s);
}

void DrawTextureSector(Render::Texture& texture, const FPoint& corner, float from, float to)
{
    // Written as a negation so that a NaN fraction draws nothing too.
    if (!(to > from))
        return;
    texture.Bind(0, 0);
    const SectorVertex centre = PlaceVertex(texture, corner, FPoint(0.5f, 0.5f), 0.0f);
    // The square's corners lie at odd eighths, so no part bends round one. From 0.1 to 0.3 the
    // slice is cut at 0.125 and 0.25 into three triangles.
    for (int part = 0; part < kParts; ++part) {
        const float start = std::max(from, float(part) / kParts);
        const float end = std::min(to, float(part + 1) / kParts);
        if (!(end > start))
            continue;
        const SectorVertex a = PlaceVertex(texture, corner, SectorOutlinePoint(start), 1.0f);
        const SectorVertex b = PlaceVertex(texture, corner, SectorOutlinePoint(end), 1.0f);
        Render::device->DrawTriangle(centre.position.x, centre.position.y, a.position.x, a.position.y, b.position.x,
                                     b.position.y, centre.uv.x, centre.uv.y, a.uv.x, a.uv.y, b.uv.x, b.uv.y);
    }
}
