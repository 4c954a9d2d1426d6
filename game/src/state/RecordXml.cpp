/*
 * Reads typed attributes with fallbacks, and loads, saves and sets aside the XML files that hold
 * game state. The Required readers differ from the Or readers in logging an absent attribute; both
 * then go on with the fallback. SaveDocument prints the document to text and passes it to the
 * atomic writer, while LoadDocument reads the whole file and then parses it. Once a load has
 * failed, ExistsButUnreadable tells whether something still stands at the name, and
 * KeepDamagedCopy moves the file away.
 */
#include "state/RecordXml.h"

#include "core/Log.h"
#include "core/files/RegularFile.h"
#include "core/xml/XmlShape.h"
#include "core/xml/XmlValues.h"
#include "platform/AtomicFile.h"

#include <cstdio>
#include <sys/stat.h>

namespace RecordXml {

namespace {

void LogMissing(const Xml::TiXmlElement* element, const char* name)
{
    Core::LogError(std::string("Attribute \"") + name + "\" missing in \"" + element->Value() + "\" (" +
                   Xml::PlaceOf(element) + "); its default is used");
}

}  // namespace

std::string RequiredString(const Xml::TiXmlElement* element, const char* name, const std::string& fallback)
{
    const char* value = element->Attribute(name);
    if (value)
        return value;
    LogMissing(element, name);
    return fallback;
}

int RequiredInt(const Xml::TiXmlElement* element, const char* name, int fallback)
{
    // Preset because a failed read leaves the variable alone, so the fallback comes through.
    int value = fallback;
    if (!Xml::ReadCheckedAttribute(element, name, value))
        LogMissing(element, name);
    return value;
}

float RequiredFloat(const Xml::TiXmlElement* element, const char* name, float fallback, float low, float high)
{
    float value = fallback;
    if (!Xml::ReadCheckedAttribute(element, name, value, low, high))
        LogMissing(element, name);
    return value;
}

bool RequiredBool(const Xml::TiXmlElement* element, const char* name, bool fallback)
{
    const char* value = element->Attribute(name);
    if (!value) {
        LogMissing(element, name);
        return fallback;
    }
    // The fallback covers only an absent attribute: other text, "True" or an empty string
    // included, reads as false.
    return std::string(value) == "true" || std::string(value) == "1";
}

std::string StringOr(const Xml::TiXmlElement* element, const char* name, const std::string& fallback)
{
    const char* value = element->Attribute(name);
    return value ? std::string(value) : fallback;
}

int IntOr(const Xml::TiXmlElement* element, const char* name, int fallback, int low, int high)
{
    int value = fallback;
    // The result is ignored because absence is allowed here; value then still holds the fallback.
    Xml::ReadCheckedAttribute(element, name, value, low, high);
    return value;
}

float FloatOr(const Xml::TiXmlElement* element, const char* name, float fallback, float low, float high)
{
    float value = fallback;
    Xml::ReadCheckedAttribute(element, name, value, low, high);
    return value;
}

bool BoolOr(const Xml::TiXmlElement* element, const char* name, bool fallback)
{
    const char* value = element->Attribute(name);
    if (!value)
        return fallback;
    // As in RequiredBool, text such as "yes" gives false even when the fallback is true.
    return std::string(value) == "true" || std::string(value) == "1";
}

std::string PrintDocument(const Xml::TiXmlDocument& document)
{
    Xml::TiXmlPrinter printer;
    printer.SetIndent("    ");
    document.Accept(&printer);
    return printer.Str();
}

bool SaveDocument(const Xml::TiXmlDocument& document, const std::string& fileName)
{
    // The text is complete before the writer is called, so printing never touches the file.
    if (Platform::WriteFileAtomically(fileName, PrintDocument(document)))
        return true;
    Core::LogError("Cannot write \"" + fileName + "\"; the file on disk is left as it was");
    return false;
}

bool LoadDocument(Xml::TiXmlDocument& document, const std::string& fileName, bool quietWhenMissing)
{
    std::string text;
    if (Core::ReadRegularFile(fileName, text) != Core::RegularFileRead::Read) {
        struct stat status;
        // quietWhenMissing silences only a file that is not there; one that exists but cannot be
        // read is still logged. stat follows links, so a link with a missing target counts as
        // missing here.
        if (!quietWhenMissing || ::stat(fileName.c_str(), &status) == 0)
            Core::LogError("Cannot open \"" + fileName + "\"");
        return false;
    }
    document.SetValue(fileName);
    // A text can parse and still have no root, for instance one holding only a comment. It is
    // refused so that callers can use RootElement() without a check.
    if (!Core::ParseXmlDocument(document, text.c_str(), fileName) || !document.RootElement()) {
        Core::LogError("\"" + fileName + "\" does not parse: " +
                       (document.Error() ? std::string(document.ErrorDesc()) : "no root element") + " (line " +
                       std::to_string(document.ErrorRow()) + ")");
        return false;
    }
    return true;
}

}  // namespace RecordXml

namespace RecordXml {

bool ExistsButUnreadable(const std::string& fileName)
{
    struct stat status;
    // lstat looks at the link itself, so a link whose target is missing counts as present and goes
    // on to the read below, which fails.
    if (::lstat(fileName.c_str(), &status) != 0)
        return false;
    std::string bytes;
    // The bytes are thrown away; reading them all is what shows an error in the middle of the
    // file.
    return Core::ReadRegularFile(fileName, bytes) != Core::RegularFileRead::Read;
}

void KeepDamagedCopy(const std::string& fileName)
{
    const std::string copy = fileName + ".damaged";
    // The copy stays in the same folder, so the rename does not have to cross file systems.
    if (std::rename(fileName.c_str(), copy.c_str()) == 0)
        Core::LogError("The damaged file \"" + fileName + "\" is kept as \"" + copy + "\"");
    else
        Core::LogError("The damaged file \"" + fileName + "\" could not be moved aside");
}

}  // namespace RecordXml
