/*
 * Projects points through a transform to viewport pixels and keeps the rectangle around them.
 * Points go in through Add or AddBox; LiesWithin and InnerPixels then answer from the gathered
 * bounds, and refuse when the reach is not known.
 */
#include "render/PixelReach.h"

#include <algorithm>
#include <cmath>

namespace Render {

namespace {

// Points nearer the eye than this (in clip w) are taken as behind it.
constexpr float kNearestW = 1e-4f;

}  // namespace

PixelReach::PixelReach(const math::Matrix4& transform, const IRect& pixels) : toClip(transform), viewport(pixels) {}

void PixelReach::Add(const math::Vector3& point)
{
    const float* m = toClip.m;
    const float x = point.x * m[0] + point.y * m[4] + point.z * m[8] + m[12];
    const float y = point.x * m[1] + point.y * m[5] + point.z * m[9] + m[13];
    const float w = point.x * m[3] + point.y * m[7] + point.z * m[11] + m[15];
    // Dividing by a w near or below zero would throw the point to a false place, so one such point
    // makes the whole reach unknown, and later points do not undo that. The negated test also
    // catches a NaN.
    if (!(w > kNearestW) || !std::isfinite(x) || !std::isfinite(y)) {
        known = false;
        return;
    }
    // Clip -1 to 1 becomes the viewport's span, with y flipped: in 800 x 600 at the origin, x/w =
    // 0.5 and y/w = 0.5 give pixel (600, 150).
    const float px = float(viewport.x) + (x / w + 1.0f) * 0.5f * float(viewport.width);
    const float py = float(viewport.y) + (1.0f - y / w) * 0.5f * float(viewport.height);
    // The first point sets the bounds; starting from zeros would pull the origin in.
    if (!added) {
        bounds = FRect(px, px, py, py);
        added = true;
        return;
    }
    bounds.xStart = std::min(bounds.xStart, px);
    bounds.xEnd = std::max(bounds.xEnd, px);
    bounds.yStart = std::min(bounds.yStart, py);
    bounds.yEnd = std::max(bounds.yEnd, py);
}

void PixelReach::AddBox(const math::Vector3& low, const math::Vector3& high)
{
    // The three bits of corner pick low or high per axis: 5 takes high x, low y, high z.
    for (int corner = 0; corner < 8; ++corner)
        Add(math::Vector3(corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z));
}

bool PixelReach::LiesWithin(const IRect& rect, float margin) const
{
    return IsKnown() && rect.width > 0 && rect.height > 0 && bounds.xStart - margin >= float(rect.x) &&
           bounds.xEnd + margin <= float(rect.x + rect.width) && bounds.yStart - margin >= float(rect.y) &&
           bounds.yEnd + margin <= float(rect.y + rect.height);
}

IRect PixelReach::InnerPixels(float margin) const
{
    if (!IsKnown())
        return IRect();
    // Rounded inward so that only whole pixels inside remain: 10.2 to 20.7 with margin 0.5 gives
    // 11 to 20, a width of 9.
    const int left = int(std::ceil(bounds.xStart + margin)), right = int(std::floor(bounds.xEnd - margin));
    const int top = int(std::ceil(bounds.yStart + margin)), bottom = int(std::floor(bounds.yEnd - margin));
    return right > left && bottom > top ? IRect(left, top, right - left, bottom - top) : IRect();
}

}  // namespace Render
