#pragma once

#include "core/math/FRect.h"
#include "core/math/Vector3.h"

#include <array>

// The collector's-edition logo uncovered from left to right: at progress r
// (0..1) a body covering the picture up to W x r, narrowing towards its right
// edge, and two tips that run ahead to a point on the middle line. Corners
// are in the picture's own frame (origin at its bottom-left corner, y up) in
// the order of Render::DrawQuad: the first and third corners take uStart,
// the others uEnd; the first two take vStart, the others vEnd.
struct LogoRevealQuad {
    std::array<math::Vector3, 4> corners;
    float uStart = 0.0f;
    float uEnd = 0.0f;
    float vStart = 0.0f;
    float vEnd = 0.0f;
};

struct LogoReveal {
    std::array<LogoRevealQuad, 3> quads;  // body, then the tips below and above the middle line
    int count = 0;
};

// width, height: the picture's size; bandWidth: the width of the narrowing
// band in picture units; uv: the picture's texture coordinates (u from its
// xStart to xEnd, v from yStart to yEnd). With no band (0 or less) or no
// width there are no tips and the body is the plain uncovered part.
LogoReveal ComputeLogoReveal(float r, float width, float height, float bandWidth, const FRect& uv);
