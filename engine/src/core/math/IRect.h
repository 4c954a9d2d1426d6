#pragma once

#include "core/math/IPoint.h"

class TiXmlElement;
namespace rapidxml {
template <class Ch> class xml_node;
}
struct FRect;

// An integer rectangle: corner (x, y), right edge x + width, far edge y + height.
struct IRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    IRect() = default;
    IRect(int x_, int y_, int width_, int height_) : x(x_), y(y_), width(width_), height(height_) {}

    // Truncates every member toward zero.
    static IRect FromFRect(const FRect& rect);

    // All four edges inside.
    bool Contains(const IPoint& p) const { return x <= p.x && p.x <= x + width && y <= p.y && p.y <= y + height; }
    // Right and far edges outside.
    bool ContainsHalfOpen(const IPoint& p) const { return x <= p.x && p.x < x + width && y <= p.y && p.y < y + height; }

    void Inflate(int d) { x -= d; y -= d; width += 2 * d; height += 2 * d; }

    bool operator==(const IRect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    bool operator!=(const IRect& o) const { return !(*this == o); }

    IRect MovedTo(int newX, int newY) const { return IRect(newX, newY, width, height); }
    IRect MovedBy(int dx, int dy) const { return IRect(x + dx, y + dy, width, height); }
    // Each edge clamped into the other rectangle's range of that axis, so a
    // rectangle wholly outside collapses to size 0 on the nearest edge.
    IRect ClippedBy(const IRect& other) const;
    // Swaps width and height for kind 1 or 3 (a quarter or three-quarter turn).
    void SwapSizeForTurn(int kind);

    // Attributes "x", "y", "width", "height" by Core::StringToInt; a missing
    // one (or a null element) gives 0.
    static IRect FromXmlElement(const TiXmlElement* element);
    // The same attributes read as "%d"; missing or no number gives 0.
    static IRect FromXmlNode(const rapidxml::xml_node<char>* node);
};
