/*
 * Shows one text object, which messages replace as a whole. The style is taken from the text in
 * the XML and kept, so "CreateText" still uses it after "SetText" has swapped the text.
 */
#include "gui/StaticText.h"

#include "core/xml/XmlReaders.h"
#include "gui/ButtonXml.h"
#include "resources/ResourceManager.h"

namespace GUI {

namespace {

// One leading '#' is dropped, so "#title" looks up "title". An unknown id yields an empty text,
// never null, which lets the constructor ask for its style straight away.
std::shared_ptr<TText> LocalisedText(const std::string& id)
{
    std::shared_ptr<TText> text = Core::resourceManager.GetText(!id.empty() && id[0] == '#' ? id.substr(1) : id);
    return text ? text : std::make_shared<TText>();
}

}  // namespace

StaticText::StaticText(const std::string& widgetName, const Xml::TiXmlElement& element) : Widget(widgetName, element)
{
    if (const Xml::TiXmlElement* source = element.FirstChildElement("text")) {
        if (const char* id = source->Attribute("id"))
            shown = LocalisedText(id);
        else
            shown = std::make_shared<TText>(source);
        style = shown->GetStyle();
    }
}

Widget* StaticText::Create(const Xml::TiXmlElement& element)
{
    return new StaticText(Xml::TiReadString(&element, "name"), element);
}

bool StaticText::MouseDown(const IPoint&)
{
    return false;
}

void StaticText::Draw()
{
    // Null until a text element or a message supplies a text.
    if (shown)
        shown->Draw(static_cast<float>(position.x), static_cast<float>(position.y));
}

void StaticText::AcceptMessage(const Message& message)
{
    if (message.is("SetText"))
        shown = LocalisedText(message.getData());
    else if (message.is("CreateText"))
        shown = std::make_shared<TText>(message.getData(), std::string(), &style);
}

}  // namespace GUI
