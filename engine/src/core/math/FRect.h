#pragma once

#include "core/math/IRect.h"

// A float rectangle held by its edges (texture coordinates, screen areas).
struct FRect {
    float xStart = 0.0f;
    float xEnd = 0.0f;
    float yStart = 0.0f;
    float yEnd = 0.0f;

    FRect() = default;
    FRect(float xStart_, float xEnd_, float yStart_, float yEnd_)
        : xStart(xStart_), xEnd(xEnd_), yStart(yStart_), yEnd(yEnd_)
    {
    }
    FRect(const IRect& r)
        : xStart(float(r.x)), xEnd(float(r.x + r.width)), yStart(float(r.y)), yEnd(float(r.y + r.height))
    {
    }

    // Truncates every member toward zero.
    IRect ToIRect() const
    {
        return IRect(int(xStart), int(yStart), int(xEnd - xStart), int(yEnd - yStart));
    }
};
