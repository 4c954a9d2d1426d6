/*
 * Reads a whole XML file into a buffer and parses it there, so the tree and the buffer must live
 * and change together. The constructor and Reload throw on failure, while Open turns that into a
 * log line and null.
 */
#include "common/XmlFile.h"

#include "core/Log.h"
#include "core/files/Files.h"
#include "core/files/RegularFile.h"
#include "core/xml/XmlShape.h"

#include <string>

namespace {

std::vector<char> ReadWhole(const std::string& fileName)
{
    std::string text;
    switch (Core::ReadRegularFile(Core::ResolveDiskPath(fileName), text)) {
    case Core::RegularFileRead::CannotOpen:
        throw XmlFile::Error("cannot open file " + fileName);
    case Core::RegularFileRead::CannotRead:
        throw XmlFile::Error("cannot read file " + fileName);
    case Core::RegularFileRead::Read:
        break;
    }
    std::vector<char> bytes(text.begin(), text.end());
    // The parser works on zero-terminated text, so an empty file still gives a buffer of one byte.
    bytes.push_back('\0');
    return bytes;
}

}  // namespace

XmlFile::XmlFile(const std::string& name) : fileName(name), buffer(ReadWhole(name)), document(new Document)
{
    Parse(buffer, *document);
}

XmlFile::~XmlFile() = default;

std::shared_ptr<XmlFile> XmlFile::Open(const std::string& fileName)
{
    try {
        return std::make_shared<XmlFile>(fileName);
    } catch (const std::exception& error) {
        Core::LogError("XML file \"" + fileName + "\": " + error.what());
        return nullptr;
    }
}

rapidxml::xml_node<>* XmlFile::GetRoot() const
{
    return document->first_node();
}

void XmlFile::Reload()
{
    // Both steps that can throw work on locals, so a failure leaves the members untouched.
    // Swapping vectors keeps their storage in place, so the new tree's pointers stay valid.
    std::vector<char> newBuffer = ReadWhole(fileName);
    auto newDocument = std::make_unique<Document>();
    Parse(newBuffer, *newDocument);
    document = std::move(newDocument);
    buffer.swap(newBuffer);
}

void XmlFile::Parse(std::vector<char>& text, Document& into) const
{
    try {
        Core::ParseXmlInPlace(into, text.data(), fileName);
    } catch (const rapidxml::parse_error& error) {
        // The offset counts from the buffer's start, or is -1 when the parser gives no place.
        std::ptrdiff_t offset = error.where<char>() ? error.where<char>() - text.data() : -1;
        throw Error(fileName + ": " + error.what() + " at byte " + std::to_string(offset));
    }
}
