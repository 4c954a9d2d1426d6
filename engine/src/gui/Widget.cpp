#include "gui/Widget.h"

#include "core/data/VariableSet.h"

namespace GUI {

namespace {

std::string NameOf(const Widget* widget)
{
    return widget->GetName();
}

// Variable sets print widgets by name. Installed before main by the object
// file that constructs widgets, so every widget a set can hold has its namer.
const bool namerInstalled = (VariableSet::SetWidgetNamer(&NameOf), true);

}  // namespace

Widget::Widget(const std::string& widgetName) : name(widgetName) {}

Widget::~Widget() = default;

}  // namespace GUI
