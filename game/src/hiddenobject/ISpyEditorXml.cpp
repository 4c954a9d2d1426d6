/*
 * Carries an object's element between two XML libraries: one way as a deep copy into a TinyXML
 * tree, the other by printing such a tree and parsing the text into rapidxml nodes.
 */
#include "hiddenobject/ISpyEditorXml.h"

#include "core/Log.h"
#include "core/xml/XmlShape.h"

std::shared_ptr<Xml::TiXmlElement> CopyToTinyXml(const rapidxml::xml_node<char>& element)
{
    // Sizes are passed along because rapidxml names and values need not end in a zero.
    auto copy = std::make_shared<Xml::TiXmlElement>(std::string(element.name(), element.name_size()));
    for (const rapidxml::xml_attribute<char>* attribute = element.first_attribute(); attribute;
         attribute = attribute->next_attribute())
        copy->SetAttribute(std::string(attribute->name(), attribute->name_size()),
                           std::string(attribute->value(), attribute->value_size()));
    for (const rapidxml::xml_node<char>* child = element.first_node(); child; child = child->next_sibling()) {
        // Only child elements are copied; text and comments are left out.
        if (child->type() == rapidxml::node_element)
            copy->InsertEndChild(*CopyToTinyXml(*child));
    }
    return copy;
}

TmpObjectDocument::TmpObjectDocument(const Xml::TiXmlElement& element)
{
    Xml::TiXmlPrinter printer;
    element.Accept(&printer);
    text.assign(printer.Str().begin(), printer.Str().end());
    // The parser needs a closing zero, and its nodes point into this buffer, so text must stay
    // unchanged while the tree is used.
    text.push_back('\0');
    try {
        Core::ParseXmlInPlace(document, text.data(), "ISpy\\GUI\\tmp_object.xml");
    } catch (const rapidxml::parse_error& error) {
        Core::LogError(std::string("The editor's copy of an object does not parse: ") + error.what());
        document.clear();
    }
}

rapidxml::xml_node<char>* TmpObjectDocument::GetElement() const
{
    return document.first_node();
}
