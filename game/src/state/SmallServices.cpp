/*
 * Stateless helpers for random draws, text clean-up, interpolation and XML point reads; the three
 * draws all advance the one shared generator.
 */
#include "state/SmallServices.h"

#include "core/math/Random.h"
#include "core/xml/XmlReaders.h"

int RandomIntBelow(int n)
{
    return int(Core::RandUnit() * float(n));
}

int RandomIntModulo(int n)
{
    return Core::Rand() % n;
}

int RandomIntInRange(int lo, int hi)
{
    return lo + RandomIntBelow(hi - lo);
}

std::string CollapseDoubleSpaces(std::string text)
{
    // The search restarts at the front after each erased space, so "a", four spaces and "b" take
    // three passes to reach a single space.
    for (std::string::size_type at = text.find("  "); at != std::string::npos && at > 0; at = text.find("  "))
        text.erase(at, 1);
    return text;
}

namespace math {

Vector3 LerpVector3(const Vector3& a, const Vector3& b, float t)
{
    if (t <= 0.0f)
        return a;
    if (t >= 1.0f)
        return b;
    return a + (b - a) * t;
}

}  // namespace math

namespace Xml {

float ReadX(const rapidxml::xml_node<>* node)
{
    return ReadFloat(node, "x");
}

FPoint ReadPointXY(const rapidxml::xml_node<>* node)
{
    return FPoint(ReadFloat(node, "x"), ReadFloat(node, "y"));
}

}  // namespace Xml
