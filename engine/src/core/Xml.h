#pragma once

// TinyXML, reached through the namespace Xml as the rest of the engine names it.
#include <tinyxml.h>

namespace Xml {

using ::TiXmlAttribute;
using ::TiXmlBase;
using ::TiXmlComment;
using ::TiXmlDeclaration;
using ::TiXmlDocument;
using ::TiXmlElement;
using ::TiXmlHandle;
using ::TiXmlNode;
using ::TiXmlPrinter;
using ::TiXmlText;

}  // namespace Xml
