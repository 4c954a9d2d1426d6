#pragma once

#include "core/Xml.h"
#include "platform/XmlShape.h"

#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <string>

// The engine's and the game's way into the XML parsers. Every reader of a
// file parses through ParseXmlDocument or ParseXmlInPlace, which look at the
// text's shape first (platform/XmlShape.h) and refuse documents too deep, too
// wide or too large before either parser runs (a test of the engine checks
// that no other source file calls the parsers).
namespace Core {

constexpr int kMaxXmlDepth = Platform::kMaxXmlDepth;
constexpr int kMaxXmlAttributes = Platform::kMaxXmlAttributes;
constexpr std::size_t kMaxXmlBytes = Platform::kMaxXmlBytes;
constexpr long long kMaxXmlElements = Platform::kMaxXmlElements;

// True when the text passes the first look of platform/XmlShape.h (a null
// text passes). Otherwise logs an error naming the file and answers false.
bool CheckXmlShape(const char* text, std::size_t size, const std::string& fileName);
bool CheckXmlShape(const std::string& text, const std::string& fileName);

// Checks the shape of the zero-terminated text and parses it into the
// document. False when the shape is refused (logged; the document then
// carries TinyXML's parsing error) or TinyXML reports an error; the caller
// logs the latter as it sees fit.
bool ParseXmlDocument(Xml::TiXmlDocument& document, const char* text, const std::string& fileName,
                      TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);

// Checks the shape of the zero-terminated text, then parses it in place
// with rapidxml's default flags. Throws rapidxml::parse_error for a refused
// shape as for any other document rapidxml cannot read, so that every
// caller's one handler covers both.
void ParseXmlInPlace(rapidxml::xml_document<>& document, char* text, const std::string& fileName);

}  // namespace Core
