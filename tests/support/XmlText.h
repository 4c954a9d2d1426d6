#pragma once

#include "core/Xml.h"
#include "core/xml/XmlShape.h"

#include <string>

namespace TestSupport {

// The XML text of a node on one line, without indentation.
inline std::string PrintedXml(const Xml::TiXmlNode& node)
{
    Xml::TiXmlPrinter printer;
    printer.SetIndent("");
    printer.SetLineBreak("");
    node.Accept(&printer);
    return printer.Str();
}

// A saved game as wide as the shape limits allow element by element: 32 MB
// of elements of a thousand attributes each, which the whole file's budget
// refuses (TinyXML alone took half a minute and more on it).
inline std::string WidestGameState()
{
    std::string element = "<e";
    for (int i = 0; i < Core::kMaxXmlAttributes; ++i)
        element += " a" + std::to_string(i) + "=\"0\"";
    element += "/>";
    std::string wide = "<root><GameInfo>";
    while (wide.size() + element.size() + 32 < Core::kMaxXmlBytes)
        wide += element;
    return wide + "</GameInfo></root>";
}

// A saved game of 32 MB made of empty elements, millions of them, each
// within every per-element limit.
inline std::string EmptiestGameState()
{
    std::string many = "<root><GameInfo>";
    many.reserve(Core::kMaxXmlBytes);
    while (many.size() + 32 < Core::kMaxXmlBytes)
        many += "<e/>";
    return many + "</GameInfo></root>";
}

}  // namespace TestSupport
