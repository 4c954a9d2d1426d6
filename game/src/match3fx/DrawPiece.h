#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

namespace Render {
class Animation;
}

// Draws a chip animation at a board position. At a total scale (scale x
// scaleFactor) of 1 without rotation it is drawn at position + offset;
// otherwise it is scaled and turned (degrees) about its centre moved by the
// offset. With flash set, a positive flashAmount draws it again additively
// at that alpha (clamped to 1) and a negative one draws it darkened, each
// channel 255 - |flashAmount| x 255. Nothing without a chip.
void DrawPiece(Render::Animation* chip, float scale, const IPoint& position, const FPoint& offset, float scaleFactor,
               bool flash, float flashAmount, float rotation);
