#include "sprites/SpriteAngles.h"

#include "core/xml/XmlReaders.h"

namespace SpriteAngles {

float InOneTurn(float angle)
{
    while (angle < 0.0f)
        angle += kTwoPi;
    while (angle >= kTwoPi)
        angle -= kTwoPi;
    return angle;
}

float DegreesAttribute(const rapidxml::xml_node<char>* element, const char* name, int fallback)
{
    return kRadiansPerDegree * float(Xml::ReadIntOr(element, name, fallback));
}

}  // namespace SpriteAngles
