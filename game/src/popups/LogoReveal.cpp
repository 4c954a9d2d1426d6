/*
 * Computes the shapes that uncover a picture from left to right, without drawing or keeping state.
 * The progress gives the body's right edge, and the band width decides how far the two tips reach
 * beyond it.
 */
#include "popups/LogoReveal.h"

#include <algorithm>

namespace {

LogoRevealQuad MakeRevealQuad(const math::Vector3& a, const math::Vector3& b, const math::Vector3& c,
                              const math::Vector3& d, float uStart, float uEnd, float vStart, float vEnd)
{
    LogoRevealQuad quad;
    quad.corners = {a, b, c, d};
    quad.uStart = uStart;
    quad.uEnd = uEnd;
    quad.vStart = vStart;
    quad.vEnd = vEnd;
    return quad;
}

}  // namespace

LogoReveal ComputeLogoReveal(float r, float width, float height, float bandWidth, const FRect& uv)
{
    // Clamping keeps u inside the picture's range even if r falls outside 0..1.
    auto u = [&uv](float t) { return uv.xStart + (uv.xEnd - uv.xStart) * std::clamp(t, 0.0f, 1.0f); };
    auto at = [](float x, float y) { return math::Vector3(x, y, 0.0f); };
    const float e = height * 0.5f;
    const float x1 = width * r;
    LogoReveal reveal;
    if (bandWidth <= 0.0f || width <= 0.0f) {
        // No band to narrow the edge: the uncovered part alone.
        reveal.quads[0] = MakeRevealQuad(at(0.0f, 0.0f), at(x1, 0.0f), at(0.0f, height), at(x1, height), u(0.0f),
                                         u(r), uv.yStart, uv.yEnd);
        reveal.count = 1;
        return reveal;
    }
    const float bw = bandWidth / width;
    // w opens the edge over the first band width of progress, and c closes the tips over the last
    // one. For a 400 x 100 picture with band 80 at r 0.5, w is 1 and c is 0, so the body ends at x
    // 200 and the tips meet at x 340.
    const float w = std::min(r / bw, 1.0f);
    const float c = std::max((r - 1.0f + bw) / bw, 0.0f);
    const float m = 1.0f - c;
    const float g = w * e * (1.0f + 0.2f * m);
    const float q = 1.2f * e * c;
    const float s = g * m;
    const float b = r + m * w * bw;
    // At r = 1 m is 0, so xt equals x1 and both tips shrink to no width.
    const float xt = width * b + s;
    const float vMiddle = (uv.yStart + uv.yEnd) * 0.5f;
    reveal.quads[0] = MakeRevealQuad(at(0.0f, 0.0f), at(x1, e - g), at(0.0f, height), at(x1, e + g), u(0.0f), u(r),
                                     uv.yStart, uv.yEnd);
    reveal.quads[1] =
        MakeRevealQuad(at(x1, e - g), at(xt, e - q), at(x1, e), at(xt, e), u(r), u(b), uv.yStart, vMiddle);
    reveal.quads[2] =
        MakeRevealQuad(at(x1, e + g), at(xt, e + q), at(x1, e), at(xt, e), u(r), u(b), uv.yEnd, vMiddle);
    reveal.count = 3;
    return reveal;
}
