/*
 * Reads points, rectangles and scroll buttons from child elements for the lists, with defaults
 * where the element or the child is missing, so that callers need no checks of their own.
 */
#include "widgets/ScrollListParts.h"

#include "core/xml/XmlReaders.h"
#include "gui/InputSystemImpl.h"
#include "widgets/UsualButton.h"

namespace ScrollListParts {

FPoint ChildPoint(const Element* element, const char* child)
{
    const Element* node = element ? element->first_node(child) : nullptr;
    return node ? FPoint(node) : FPoint();
}

IRect ChildRect(const Element* element, const char* child)
{
    const Element* node = element ? element->first_node(child) : nullptr;
    return node ? IRect::FromXmlNode(node) : IRect();
}

// The result is never null: without the child the button is still made, at the default position.
std::shared_ptr<UsualButton> ScrollButton(const std::string& name, const Element* element, const char* child)
{
    const Element* node = element ? element->first_node(child) : nullptr;
    const IPoint position = node ? IPoint::FromXmlNode(node) : IPoint();
    const std::string textures = node ? Xml::ReadString(node, "textureIdBase") : std::string();
    return std::make_shared<UsualButton>(name, position, 3.0f, textures, true, -1);
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // At most prefix.size() characters are compared, so a shorter text simply differs.
    return text.compare(0, prefix.size(), prefix) == 0;
}

IPoint MousePosition()
{
    return Core::inputSystem.GetMousePos();
}

}  // namespace ScrollListParts
