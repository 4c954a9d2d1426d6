#pragma once

#include "core/Xml.h"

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

}  // namespace TestSupport
