#include "sprites/SpriteAngles.h"

#include "core/xml/XmlReaders.h"

#include <cmath>

namespace SpriteAngles {

float InOneTurn(float angle)
{
    if (!std::isfinite(angle))
        return 0.0f;
    // All whole turns at once: an angle from data may hold millions of them.
    angle = std::fmod(angle, kTwoPi);
    if (angle < 0.0f)
        angle += kTwoPi;
    return angle < kTwoPi ? angle : 0.0f;  // a tiny negative angle rounds up to a whole turn
}

float DegreesAttribute(const rapidxml::xml_node<char>* element, const char* name, int fallback)
{
    return kRadiansPerDegree * float(Xml::ReadIntOr(element, name, fallback));
}

}  // namespace SpriteAngles
