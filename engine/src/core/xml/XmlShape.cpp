/*
 * Puts a check of the text's shape in front of both XML parsers and logs each refusal in the same
 * words with the file's name. The check itself is done by the Platform functions, which describe a
 * problem as text; an empty text means there is none.
 */
#include "core/xml/XmlShape.h"

#include "core/Log.h"

#include <cstring>

namespace Core {

namespace {

void LogRefusal(const std::string& fileName, const std::string& problem)
{
    LogError("XML file " + fileName + " holds " + problem + "; it is not read");
}

}  // namespace

bool CheckXmlShape(const char* text, std::size_t size, const std::string& fileName)
{
    const std::string problem = Platform::FindXmlShapeProblem(text, size);
    if (problem.empty())
        return true;
    LogRefusal(fileName, problem);
    return false;
}

bool CheckXmlShape(const std::string& text, const std::string& fileName)
{
    return CheckXmlShape(text.data(), text.size(), fileName);
}

bool ParseXmlDocument(Xml::TiXmlDocument& document, const char* text, const std::string& fileName,
                      TiXmlEncoding encoding)
{
    std::string problem;
    const bool parsed = Platform::ParseXmlDocument(document, text, problem, encoding);
    // A parse that fails with no problem text is TinyXML's own error, left for the caller to log.
    if (!problem.empty())
        LogRefusal(fileName, problem);
    return parsed;
}

void ParseXmlInPlace(rapidxml::xml_document<>& document, char* text, const std::string& fileName)
{
    if (!CheckXmlShape(text, std::strlen(text), fileName))
        throw rapidxml::parse_error("the document is too deep, too wide or too large", text);
    // Parsing in place writes into text, and the nodes point into it, so the buffer must outlive
    // the document.
    document.parse<0>(text);
}

}  // namespace Core
