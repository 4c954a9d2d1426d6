#pragma once

#include "core/math/Color.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"

class ISpySprite;

// Untextured rectangles of the hidden-object editor's parts, in a colour.
void FillEditorRect(const IRect& rect, const Color& colour);
void OutlineEditorRect(const IRect& rect, const Color& colour);
// The object's picture centred on centre over a white square of that side,
// scaled down to fit the square; nothing without a picture.
void DrawEditorPreview(const ISpySprite& object, const IPoint& centre, int side);
