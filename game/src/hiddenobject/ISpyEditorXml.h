#pragma once

#include "core/Xml.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

// A deep copy of a parsed level-file element (attributes and child elements)
// as an element the editor can change and print.
std::shared_ptr<Xml::TiXmlElement> CopyToTinyXml(const rapidxml::xml_node<char>& element);

// An editor copy of one object's element in the form the level loader reads:
// printed and parsed again in memory. It owns the text and the parsed tree.
class TmpObjectDocument {
public:
    explicit TmpObjectDocument(const Xml::TiXmlElement& element);
    TmpObjectDocument(const TmpObjectDocument&) = delete;
    TmpObjectDocument& operator=(const TmpObjectDocument&) = delete;

    // The copied element; null when the copy does not parse (logged).
    rapidxml::xml_node<char>* GetElement() const;

private:
    std::vector<char> text;
    rapidxml::xml_document<char> document;
};
