/*
 * Builds points from the "x" and "y" attributes of either XML library's element, starting at (0,
 * 0) and replacing a coordinate only when its attribute is found.
 */
#include "core/math/IPoint.h"

#include "core/text/StringUtils.h"
#include "core/Xml.h"

#include <rapidxml/rapidxml.hpp>

IPoint IPoint::FromXmlElement(const TiXmlElement* element)
{
    IPoint p;
    if (element) {
        // The query writes its target only on success, so the default survives otherwise.
        element->QueryIntAttribute("x", &p.x);
        element->QueryIntAttribute("y", &p.y);
    }
    return p;
}

IPoint IPoint::FromXmlNode(const rapidxml::xml_node<char>* node)
{
    IPoint p;
    if (!node)
        return p;
    if (const rapidxml::xml_attribute<char>* x = node->first_attribute("x"))
        p.x = Core::ScanInt(x->value());
    if (const rapidxml::xml_attribute<char>* y = node->first_attribute("y"))
        p.y = Core::ScanInt(y->value());
    return p;
}
