/*
 * Reads a float point from XML attributes and measures the turn from one point's direction to
 * another's.
 */
#include "core/math/FPoint.h"

#include "core/text/StringUtils.h"

#include <rapidxml/rapidxml.hpp>

FPoint::FPoint(const rapidxml::xml_node<char>* node)
{
    if (!node)
        return;
    if (const rapidxml::xml_attribute<char>* ax = node->first_attribute("x"))
        x = Core::ScanFloat(ax->value());
    if (const rapidxml::xml_attribute<char>* ay = node->first_attribute("y"))
        y = Core::ScanFloat(ay->value());
}

float FPoint::AngleTo(const FPoint& other) const
{
    float angle = other.GetAngle() - GetAngle();
    // From 3 to -3 radians the difference is -6; one added turn gives about 0.283.
    while (angle < 0.0f)
        angle += math::kTwoPi;
    while (angle >= math::kTwoPi)
        angle -= math::kTwoPi;
    return angle;
}
