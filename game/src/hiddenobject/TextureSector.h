#pragma once

#include "core/math/FPoint.h"

namespace Render {
class Texture;
}

// A pie slice of a square picture, for round gauges. Fractions of a turn are
// measured clockwise on the screen from the bottom centre of the picture (0
// straight down, 0.25 left, 0.5 up, 0.75 right).

// The point of the picture's square outline at the fraction, in texture
// units with x to the right and y downward (0 to 1 each).
FPoint SectorOutlinePoint(float fraction);

// Draws the part of the picture between the fractions from <= to, the
// picture's corner at corner, as at most one triangle for each eighth of the
// turn, in the current colour. The outline points sit one pixel right of the
// picture's rectangle; the centre does not. Nothing when to <= from.
void DrawTextureSector(Render::Texture& texture, const FPoint& corner, float from, float to);
