#pragma once

#include "core/Xml.h"

#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <string>

// The one way into the XML parsers. Both recurse once per level of nested
// elements, so a deep enough document overflows the stack; TinyXML compares
// each attribute of an element with all those before it, so an element with
// tens of thousands of attributes takes seconds. Every reader of a file,
// engine and game alike, parses through ParseXmlDocument or ParseXmlInPlace,
// which look at the text's shape first and refuse such documents before
// either parser runs (a test of the engine checks that no other source file
// calls the parsers).
namespace Core {

constexpr int kMaxXmlDepth = 1000;
constexpr int kMaxXmlAttributes = 1000;
constexpr std::size_t kMaxXmlBytes = std::size_t(32) << 20;

// True when the text (read up to size bytes or its first zero byte) is at
// most kMaxXmlBytes long, no element of it lies more than kMaxXmlDepth levels
// deep and none has more than kMaxXmlAttributes attributes. Otherwise logs an
// error naming the file and answers false. Comments, CDATA sections and
// quoted attribute values are skipped as the parsers skip them; anything the
// parsers would refuse anyway may be counted generously.
bool CheckXmlShape(const char* text, std::size_t size, const std::string& fileName);
bool CheckXmlShape(const std::string& text, const std::string& fileName);

// Checks the shape of the zero-terminated text and parses it into the
// document. False when the shape is refused (the document then carries
// TinyXML's parsing error) or TinyXML reports an error; the caller logs the
// latter as it sees fit.
bool ParseXmlDocument(Xml::TiXmlDocument& document, const char* text, const std::string& fileName,
                      TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);

// Checks the shape of the zero-terminated text, then parses it in place
// with rapidxml's default flags. Throws rapidxml::parse_error for a refused
// shape as for any other document rapidxml cannot read, so that every
// caller's one handler covers both.
void ParseXmlInPlace(rapidxml::xml_document<>& document, char* text, const std::string& fileName);

}  // namespace Core
