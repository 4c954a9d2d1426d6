/*
 * Reads an item's place from its element once, at construction.
 */
#include "extras/BaseInterItem.h"

#include "core/xml/XmlReaders.h"

BaseInterItem::BaseInterItem(const Xml::TiXmlElement& element)
    : position(Xml::TiReadInt(&element, "x"), Xml::TiReadInt(&element, "y"))
{
}

BaseInterItem::~BaseInterItem() = default;
