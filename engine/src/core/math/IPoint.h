#pragma once

#include "core/math/Vector3.h"

class TiXmlElement;
namespace rapidxml {
template <class Ch> class xml_node;
}

// An integer point; 32-bit signed coordinates.
struct IPoint {
    int x = 0;
    int y = 0;

    IPoint() = default;
    IPoint(int x_, int y_) : x(x_), y(y_) {}

    IPoint& Assign(const IPoint& other) { return *this = other; }

    IPoint operator+(const IPoint& o) const { return IPoint(x + o.x, y + o.y); }
    IPoint operator-(const IPoint& o) const { return IPoint(x - o.x, y - o.y); }
    IPoint Negated() const { return IPoint(-x, -y); }
    IPoint& Add(const IPoint& o) { x += o.x; y += o.y; return *this; }
    IPoint& operator-=(const IPoint& o) { x -= o.x; y -= o.y; return *this; }
    IPoint operator*(int n) const { return IPoint(x * n, y * n); }
    bool operator!=(const IPoint& o) const { return x != o.x || y != o.y; }

    math::Vector3 ToVector3() const { return math::Vector3(float(x), float(y), 0.0f); }

    // Int attributes "x" and "y"; a missing or unreadable one (or a null
    // element) leaves 0.
    static IPoint FromXmlElement(const TiXmlElement* element);
    // Attributes "x" and "y" read as "%d"; a missing one leaves 0, text that
    // is no number gives 0.
    static IPoint FromXmlNode(const rapidxml::xml_node<char>* node);
};
