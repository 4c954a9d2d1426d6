#pragma once

#include "core/math/Color.h"
#include "core/Xml.h"

#include <rapidxml/rapidxml.hpp>

#include <string>

// Attribute readers for the two XML parsers: rapidxml nodes (most data files)
// and TinyXML elements (the Ti... set, for files the system also writes).
// Attribute names are matched exactly. A plain reader expects the attribute
// and gives the type's zero value (empty, 0, false, opaque white) when it is
// missing; an "Or" reader gives its default only when the attribute is
// missing, so a present but empty or unreadable value still reads as zero.
// A null node or element has no attributes.
namespace Xml {

bool HasAttribute(const rapidxml::xml_node<>* node, const char* name);
std::string ReadString(const rapidxml::xml_node<>* node, const char* name);
std::string ReadStringOr(const rapidxml::xml_node<>* node, const char* name, const std::string& fallback);
// The engine's decimal parser (StringToInt).
int ReadInt(const rapidxml::xml_node<>* node, const char* name);
int ReadIntOr(const rapidxml::xml_node<>* node, const char* name, int fallback);
// As sscanf "%d" (leading spaces and a sign allowed; 0 when no number).
int ReadScannedIntOr(const rapidxml::xml_node<>* node, const char* name, int fallback);
// As sscanf "%f"; 0 when the value holds no number.
float ReadFloat(const rapidxml::xml_node<>* node, const char* name);
float ReadFloatOr(const rapidxml::xml_node<>* node, const char* name, float fallback);
// True exactly for "true" and "1".
bool ReadBool(const rapidxml::xml_node<>* node, const char* name);
bool ReadBoolOr(const rapidxml::xml_node<>* node, const char* name, bool fallback);
// Color::FromString.
Color ReadColor(const rapidxml::xml_node<>* node, const char* name);
Color ReadColorOr(const rapidxml::xml_node<>* node, const char* name, const Color& fallback);

bool TiHasAttribute(const TiXmlElement* element, const char* name);
std::string TiReadString(const TiXmlElement* element, const char* name);
std::string TiReadStringOr(const TiXmlElement* element, const char* name, const std::string& fallback);
int TiReadInt(const TiXmlElement* element, const char* name);
int TiReadIntOr(const TiXmlElement* element, const char* name, int fallback);
float TiReadFloat(const TiXmlElement* element, const char* name);
float TiReadFloatOr(const TiXmlElement* element, const char* name, float fallback);
bool TiReadBool(const TiXmlElement* element, const char* name);
bool TiReadBoolOr(const TiXmlElement* element, const char* name, bool fallback);

// Writers set the attribute in place when it exists, else append it.
void TiWriteString(TiXmlElement* element, const char* name, const std::string& value);
void TiWriteInt(TiXmlElement* element, const char* name, int value);
void TiWriteFloat(TiXmlElement* element, const char* name, float value);  // "%f": 1.500000
void TiWriteBool(TiXmlElement* element, const char* name, bool value);    // "true" / "false"

// Core::LoadXmlDocument under the document's name.
bool TiOpenDocument(TiXmlDocument& document, const std::string& fileName);

}  // namespace Xml

namespace Core {

// What reading an XML document came to.
enum class XmlFileRead { Parsed, Missing, Empty, Unparsable };

// Loads and parses an XML document through the engine's lookup: the packs'
// entry, else the disk file (language folder first), and reports nothing. A
// file whose lines hold no text sets TinyXML's error "Failed to open file"
// and counts as empty; a document too deep or too wide for the parser counts
// as unparsable.
XmlFileRead ReadXmlDocument(Xml::TiXmlDocument& document, const std::string& fileName,
                            TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);

// What an empty file is to a caller: nothing to say (an optional file), or
// as damaged as one that does not parse.
enum class EmptyXmlFile { Silent, Damaged };

// ReadXmlDocument, true when the document parsed. A missing file is reported
// (ReportDataFileFault) as "File not found", a parse error as "XML"; an empty
// file gives false, silently or reported as "XML" as the caller says.
bool LoadXmlDocument(Xml::TiXmlDocument& document, const std::string& fileName,
                     TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING, EmptyXmlFile empty = EmptyXmlFile::Silent);

// Writes the document (as TinyXML prints it) in place of the disk file at
// once: a failure leaves the old file whole. False when it cannot be written.
bool SaveXmlDocument(const Xml::TiXmlDocument& document, const std::string& fileName);

// These set out and return true when the attribute is present, and return
// false, leaving out unchanged, when it is absent. Bools are true exactly for
// "true" and "1"; floats are scanned as "%f" (0 for no number).
bool ReadBoolFromElement(const Xml::TiXmlElement* element, const char* name, bool& out);
bool ReadFloatFromElement(const Xml::TiXmlElement* element, const char* name, float& out);
// Integers scanned as "%d" (0 for no number).
bool ReadIntFromElement(const Xml::TiXmlElement* element, const char* name, int& out);
bool ReadBoolFromNode(const rapidxml::xml_node<>* node, const char* name, bool& out);

}  // namespace Core

bool ReadAttributeToString(const Xml::TiXmlElement* element, const char* name, std::string& out);

// The float as a default-configured text stream writes it (six significant
// digits, exponent form for very large or small values).
std::string FloatToString(float value);
