#pragma once

#include "core/Xml.h"

#include <string>

namespace GUI {
class Widget;
}

// The process-wide table from a layer file's element name to the function
// that makes that kind of widget. Filled at start-up, read afterwards.
namespace Core {

// Makes a widget from its element (named by the element's "name" attribute);
// the caller owns the result. Null when no widget could be made.
using WidgetCreator = GUI::Widget* (*)(const Xml::TiXmlElement& element);

// Adds the type unless the name (case-sensitive) is taken or the creator is
// null. The first registration wins, so whoever wants to replace an engine
// type registers before RegisterEngineWidgetTypes. Returns whether it was added.
bool RegisterWidgetType(const std::string& name, WidgetCreator creator);

// The widget the element's name stands for, or null when the name is not registered.
GUI::Widget* CreateWidgetFromXml(const Xml::TiXmlElement& element);

// Registers the engine's own seventeen widget types.
void RegisterEngineWidgetTypes();

}  // namespace Core
