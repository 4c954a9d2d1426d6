/*
 * Reads the award screen's pictures and texts from XML elements, logging an element without its id
 * and leaving the item empty.
 */
#include "widgets/CupItems.h"

#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "gui/WidgetTextures.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"

void CupPictureItem::Load(const rapidxml::xml_node<char>* element, bool centred)
{
    position = FPoint(element);
    visibleHeight = Xml::ReadFloatOr(element, "visible_height", 1.0f);
    if (!Xml::HasAttribute(element, "id")) {
        Core::LogError("Cup picture item \"" + std::string(element->name()) + "\" has no \"id\"");
        // Cleared so that an item loaded before does not keep its old picture; the pivot is left
        // as it was.
        texture = nullptr;
        imageRect = IRect();
        return;
    }
    texture = GUI::FetchTexture(Xml::ReadString(element, "id"));
    imageRect = texture->GetImageRect();
    // Whole-number halves: a picture 101 wide gets the pivot 50.
    if (centred)
        pivot = FPoint(float(imageRect.width / 2), float(imageRect.height / 2));
}

void CupTextItem::Load(const rapidxml::xml_node<char>* element, const std::string& suffix)
{
    position = IPoint::FromXmlNode(element);
    if (!Xml::HasAttribute(element, "text_id")) {
        Core::LogError("Cup text item \"" + std::string(element->name()) + "\" has no \"text_id\"");
        // An empty text instead of null, so the pointer can be used either way.
        text = std::make_shared<TText>();
        return;
    }
    text = Core::resourceManager.GetText(Xml::ReadString(element, "text_id") + suffix);
}
