/*
 * Reads a custom event from XML and tests points against its mask, which is looked up once at
 * construction.
 */
#include "decor/DecorationEvent.h"

#include "sprites/Sprite2D.h"

#include "core/xml/XmlReaders.h"
#include "render/Texture.h"

DecorationEvent::DecorationEvent(const rapidxml::xml_node<char>* element)
    : eName(Xml::ReadStringOr(element, "eName", "")), playerEvent(Xml::ReadStringOr(element, "playerEvent", "")),
      maskPosition(Xml::ReadIntOr(element, "x", 0), Xml::ReadIntOr(element, "y", 0))
{
    const std::string maskId = Xml::ReadStringOr(element, "maskId", "");
    if (!maskId.empty())
        mask = UploadedTexture(maskId);
}

bool DecorationEvent::HitTest(const IPoint& point) const
{
    // With the mask at (10, 20), point (15, 22) tests mask pixel (5, 2). Without a mask nothing is
    // hit.
    return mask && mask->IsOpaqueAt(IPoint(point.x - maskPosition.x, point.y - maskPosition.y));
}
