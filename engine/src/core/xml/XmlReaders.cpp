/*
 * Reads and writes typed attributes for both XML parsers, and loads and saves whole TinyXML
 * documents. The attribute readers fetch text through AttributeText, which hides the difference
 * between the parsers, and pass it with a parse function through ReadOr or ReadInto. Loading runs
 * in two layers: ReadXmlDocument sorts the outcome into a result without reporting it, and
 * LoadXmlDocument turns that result into a bool and the reports.
 */
#include "core/xml/XmlReaders.h"

#include "core/Log.h"
#include "core/files/Files.h"
#include "core/files/InputStream.h"
#include "platform/AtomicFile.h"
#include "core/text/StringUtils.h"
#include "core/xml/XmlShape.h"

#include <cstdio>
#include <optional>
#include <sstream>

namespace {

// Copies by the stored length, since a rapidxml value is a pointer and a size into the parsed
// text. An empty optional means the attribute or the node is absent; a present but empty attribute
// gives an empty string, and the callers rely on that difference.
std::optional<std::string> AttributeText(const rapidxml::xml_node<>* node, const char* name)
{
    const rapidxml::xml_attribute<>* attribute = node ? node->first_attribute(name) : nullptr;
    if (!attribute)
        return std::nullopt;
    return std::string(attribute->value(), attribute->value_size());
}

// The same contract for TinyXML, whose values end with a zero. The source pointer's type picks the
// overload, which lets one template serve both parsers.
std::optional<std::string> AttributeText(const Xml::TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    if (!value)
        return std::nullopt;
    return std::string(value);
}

std::string ParseString(const std::string& text)
{
    return text;
}

int ParseInt(const std::string& text)
{
    return Core::StringToInt(text);
}

// A second integer parser beside ParseInt: this one scans as sscanf does, while ParseInt uses the
// engine's StringToInt. Which one a reader passes on is part of its behaviour, so they are not
// interchangeable.
int ScanInt(const std::string& text)
{
    return Core::ScanInt(text.c_str());
}

float ParseFloat(const std::string& text)
{
    return Core::ScanFloat(text.c_str());
}

// Compares exactly, without trimming or case folding: "True" and " 1" both read as false.
bool ParseBool(const std::string& text)
{
    return text == "true" || text == "1";
}

// Value is deduced from both the parse function and the fallback, so the two must agree exactly;
// that is why callers write 0.0f or std::string() and not a bare 0 or "". The fallback stands in
// for a missing attribute, not for bad text.
template <class Source, class Value>
Value ReadOr(const Source* source, const char* name, Value (*parse)(const std::string&), const Value& fallback)
{
    std::optional<std::string> text = AttributeText(source, name);
    return text ? parse(*text) : fallback;
}

// Writes out only when the attribute is there, so a caller can put its default in out beforehand.
// The result tells presence, not validity: "abc" read as a float sets out to 0 and gives true.
template <class Source, class Value>
bool ReadInto(const Source* source, const char* name, Value (*parse)(const std::string&), Value& out)
{
    std::optional<std::string> text = AttributeText(source, name);
    if (text)
        out = parse(*text);
    return text.has_value();
}

// The file's text as fgets reads it line by line into 2048-byte pieces (so a
// zero byte ends the text of its line).
std::string ReadTextLines(std::FILE* file)
{
    std::string text;
    char line[2048];
    // A line longer than 2047 characters arrives in several pieces, and appending them joins it
    // again.
    while (std::fgets(line, sizeof line, file))
        text += line;
    return text;
}

}  // namespace

namespace Xml {

using Node = rapidxml::xml_node<>;

bool HasAttribute(const Node* node, const char* name)
{
    return AttributeText(node, name).has_value();
}

std::string ReadString(const Node* node, const char* name)
{
    return ReadOr(node, name, ParseString, std::string());
}

std::string ReadStringOr(const Node* node, const char* name, const std::string& fallback)
{
    return ReadOr(node, name, ParseString, fallback);
}

int ReadInt(const Node* node, const char* name)
{
    return ReadOr(node, name, ParseInt, 0);
}

int ReadIntOr(const Node* node, const char* name, int fallback)
{
    return ReadOr(node, name, ParseInt, fallback);
}

int ReadScannedIntOr(const Node* node, const char* name, int fallback)
{
    return ReadOr(node, name, ScanInt, fallback);
}

float ReadFloat(const Node* node, const char* name)
{
    return ReadOr(node, name, ParseFloat, 0.0f);
}

float ReadFloatOr(const Node* node, const char* name, float fallback)
{
    return ReadOr(node, name, ParseFloat, fallback);
}

bool ReadBool(const Node* node, const char* name)
{
    return ReadOr(node, name, ParseBool, false);
}

bool ReadBoolOr(const Node* node, const char* name, bool fallback)
{
    return ReadOr(node, name, ParseBool, fallback);
}

Color ReadColor(const Node* node, const char* name)
{
    return ReadOr(node, name, Color::FromString, Color());
}

Color ReadColorOr(const Node* node, const char* name, const Color& fallback)
{
    return ReadOr(node, name, Color::FromString, fallback);
}

bool TiHasAttribute(const TiXmlElement* element, const char* name)
{
    return AttributeText(element, name).has_value();
}

std::string TiReadString(const TiXmlElement* element, const char* name)
{
    return ReadOr(element, name, ParseString, std::string());
}

std::string TiReadStringOr(const TiXmlElement* element, const char* name, const std::string& fallback)
{
    return ReadOr(element, name, ParseString, fallback);
}

int TiReadInt(const TiXmlElement* element, const char* name)
{
    return ReadOr(element, name, ParseInt, 0);
}

int TiReadIntOr(const TiXmlElement* element, const char* name, int fallback)
{
    return ReadOr(element, name, ParseInt, fallback);
}

float TiReadFloat(const TiXmlElement* element, const char* name)
{
    return ReadOr(element, name, ParseFloat, 0.0f);
}

float TiReadFloatOr(const TiXmlElement* element, const char* name, float fallback)
{
    return ReadOr(element, name, ParseFloat, fallback);
}

bool TiReadBool(const TiXmlElement* element, const char* name)
{
    return ReadOr(element, name, ParseBool, false);
}

bool TiReadBoolOr(const TiXmlElement* element, const char* name, bool fallback)
{
    return ReadOr(element, name, ParseBool, fallback);
}

// The writers use the element directly, so unlike the readers they need one that is not null.
void TiWriteString(TiXmlElement* element, const char* name, const std::string& value)
{
    element->SetAttribute(name, value.c_str());
}

void TiWriteInt(TiXmlElement* element, const char* name, int value)
{
    element->SetAttribute(name, value);
}

void TiWriteFloat(TiXmlElement* element, const char* name, float value)
{
    // The longest finite float has 39 digits before the point; with sign, point, six decimals and
    // the closing zero that is 48 bytes, so 64 are enough. Six fixed decimals also mean that
    // 0.0000001 is written as 0.000000.
    char text[64];
    std::snprintf(text, sizeof text, "%f", double(value));
    element->SetAttribute(name, text);
}

void TiWriteBool(TiXmlElement* element, const char* name, bool value)
{
    element->SetAttribute(name, value ? "true" : "false");
}

bool TiOpenDocument(TiXmlDocument& document, const std::string& fileName)
{
    return Core::LoadXmlDocument(document, fileName);
}

}  // namespace Xml

namespace Core {

bool SaveXmlDocument(const Xml::TiXmlDocument& document, const std::string& fileName)
{
    // The whole text is built in memory before the disk is touched.
    Xml::TiXmlPrinter printer;
    document.Accept(&printer);
    return Platform::WriteFileAtomically(ResolveDiskPath(fileName), printer.Str());
}

XmlFileRead ReadXmlDocument(Xml::TiXmlDocument& document, const std::string& fileName, TiXmlEncoding encoding)
{
    // The document may have been used before, so its old nodes and error go first. This happens
    // before the file is opened: after a missing file the caller holds an empty document that
    // already carries the new name, which PlaceOf later uses in log lines.
    document.Clear();
    document.ClearError();
    document.SetValue(fileName);
    InputStream file;
    if (!file.Open(fileName))
        return XmlFileRead::Missing;
    if (file.GetSize() == 0)
        return XmlFileRead::Empty;
    std::string text;
    // A stream with its data in memory is copied by size; otherwise the text is read from the
    // stream's FILE. The parse below takes a C string, so a zero byte in copied data ends the
    // document there, while ReadTextLines loses only the rest of that piece.
    if (file.GetData()) {
        text.assign(file.GetData(), std::size_t(file.GetSize()));
    } else {
        text = ReadTextLines(file.GetFile());
        if (text.empty()) {
            // The size was not zero, yet no text came out, for instance when each line begins with
            // a zero byte. Unlike the zero-size case above, this one leaves an error on the
            // document.
            document.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, encoding);
            return XmlFileRead::Empty;
        }
    }
    return ParseXmlDocument(document, text.c_str(), fileName, encoding) ? XmlFileRead::Parsed
                                                                        : XmlFileRead::Unparsable;
}

bool LoadXmlDocument(Xml::TiXmlDocument& document, const std::string& fileName, TiXmlEncoding encoding,
                     EmptyXmlFile empty)
{
    switch (ReadXmlDocument(document, fileName, encoding)) {
    case XmlFileRead::Parsed:
        return true;
    case XmlFileRead::Missing:
        ReportDataFileFault("File not found", fileName);
        return false;
    case XmlFileRead::Unparsable:
        ReportDataFileFault("XML", fileName + ": Error while parsing XML-file");
        return false;
    case XmlFileRead::Empty:
        // Only the report depends on the caller's choice; an empty file gives false either way.
        if (empty == EmptyXmlFile::Damaged)
            ReportDataFileFault("XML", fileName + ": the file is empty");
        break;
    }
    return false;
}

bool ReadBoolFromElement(const Xml::TiXmlElement* element, const char* name, bool& out)
{
    return ReadInto(element, name, ParseBool, out);
}

bool ReadFloatFromElement(const Xml::TiXmlElement* element, const char* name, float& out)
{
    return ReadInto(element, name, ParseFloat, out);
}

bool ReadIntFromElement(const Xml::TiXmlElement* element, const char* name, int& out)
{
    // The leading :: picks this file's ScanInt, which takes a std::string as ReadInto requires.
    // Inside Core the bare name would find Core::ScanInt first, which is the one called with a C
    // string.
    return ReadInto(element, name, ::ScanInt, out);
}

bool ReadBoolFromNode(const rapidxml::xml_node<>* node, const char* name, bool& out)
{
    return ReadInto(node, name, ParseBool, out);
}

}  // namespace Core

bool ReadAttributeToString(const Xml::TiXmlElement* element, const char* name, std::string& out)
{
    return ReadInto(element, name, ParseString, out);
}

// Six digits do not always read back as the same float: 1234567 becomes "1.23457e+06".
// Xml::FloatAttributeText keeps the exact value.
std::string FloatToString(float value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}
