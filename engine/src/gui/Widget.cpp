#include "gui/Widget.h"

namespace GUI {

Widget::Widget(const std::string& widgetName) : name(widgetName) {}

Widget::~Widget() = default;

}  // namespace GUI
