// XML documents as the engine loads them: through its file loading into
// TinyXML, and into the fast parser, with every attribute of every element
// read by the attribute readers of both, and the TinyXML elements read as
// the variable sets and data tables of saved files.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "core/data/DataStore.h"
#include "core/data/VariableSet.h"
#include "core/xml/XmlReaders.h"
#include "core/xml/XmlShape.h"

#include <rapidxml/rapidxml.hpp>

#include <string>
#include <vector>

namespace {

void ReadTinyElements(const Xml::TiXmlElement* element)
{
    for (; element; element = element->NextSiblingElement()) {
        for (const Xml::TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next()) {
            const char* name = attribute->Name();
            Xml::TiReadInt(element, name);
            Xml::TiReadFloat(element, name);
            Xml::TiReadBool(element, name);
            Xml::TiReadString(element, name);
            float value = 0;
            Core::ReadFloatFromElement(element, name, value);
        }
        DataStore table;
        table.ReadXml(element);
        VariableSet variables;
        variables.ReadXml(element);
        variables.ToString();
        ReadTinyElements(element->FirstChildElement());
    }
}

void ReadFastNodes(const rapidxml::xml_node<>* node)
{
    for (; node; node = node->next_sibling()) {
        if (node->type() != rapidxml::node_element)
            continue;
        for (const rapidxml::xml_attribute<>* attribute = node->first_attribute(); attribute;
             attribute = attribute->next_attribute()) {
            const std::string name(attribute->name(), attribute->name_size());
            Xml::ReadInt(node, name.c_str());
            Xml::ReadScannedIntOr(node, name.c_str(), 0);
            Xml::ReadFloat(node, name.c_str());
            Xml::ReadBool(node, name.c_str());
            Xml::ReadColor(node, name.c_str());
        }
        ReadFastNodes(node->first_node());
    }
}

}  // namespace

int FuzzXmlDocument(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    FuzzSupport::WriteFile("fuzz.xml", data, size);
    Xml::TiXmlDocument document;
    if (Core::LoadXmlDocument(document, "fuzz.xml"))
        ReadTinyElements(document.RootElement());

    std::vector<char> text(data, data + size);
    text.push_back('\0');
    rapidxml::xml_document<> fast;
    try {
        Core::ParseXmlInPlace(fast, text.data(), "fuzz.xml");
    } catch (const rapidxml::parse_error&) {
        return 0;
    }
    ReadFastNodes(fast.first_node());
    return 0;
}
