#pragma once

#include "core/math/Color.h"
#include "core/math/IRect.h"

// Untextured rectangles of the hidden-object editor's parts, in a colour.
void FillEditorRect(const IRect& rect, const Color& colour);
void OutlineEditorRect(const IRect& rect, const Color& colour);
