/*
 * Clips and turns integer rectangles and loads them from XML. Both readers start from an all-zero
 * rectangle and fill it through a table of member pointers that runs parallel to one shared list
 * of attribute names.
 */
#include "core/math/IRect.h"

#include "core/math/FRect.h"
#include "core/math/MathFunctions.h"
#include "core/text/StringUtils.h"
#include "core/Xml.h"

#include <rapidxml/rapidxml.hpp>

#include <utility>

namespace {

// The order must match the members array in both readers, which pairs name i with pointer i.
const char* const kAttributes[4] = {"x", "y", "width", "height"};

}  // namespace

IRect IRect::FromFRect(const FRect& rect)
{
    return rect.ToIRect();
}

IRect IRect::ClippedBy(const IRect& other) const
{
    // With x = 5, width = 10 and an other spanning 8 to 12, the edges 5 and 15 become 8 and 12, so
    // the width is 4.
    int left = math::ClampInt(other.x, other.x + other.width, x);
    int right = math::ClampInt(other.x, other.x + other.width, x + width);
    int top = math::ClampInt(other.y, other.y + other.height, y);
    int bottom = math::ClampInt(other.y, other.y + other.height, y + height);
    return IRect(left, top, right - left, bottom - top);
}

void IRect::SwapSizeForTurn(int kind)
{
    if (kind == 1 || kind == 3)
        std::swap(width, height);
}

IRect IRect::FromXmlElement(const TiXmlElement* element)
{
    IRect r;
    if (!element)
        return r;
    int* const members[4] = {&r.x, &r.y, &r.width, &r.height};
    for (int i = 0; i < 4; ++i) {
        if (const char* value = element->Attribute(kAttributes[i]))
            *members[i] = Core::StringToInt(value);
    }
    return r;
}

IRect IRect::FromXmlNode(const rapidxml::xml_node<char>* node)
{
    IRect r;
    if (!node)
        return r;
    int* const members[4] = {&r.x, &r.y, &r.width, &r.height};
    for (int i = 0; i < 4; ++i) {
        if (const rapidxml::xml_attribute<char>* attribute = node->first_attribute(kAttributes[i]))
            *members[i] = Core::ScanInt(attribute->value());
    }
    return r;
}
