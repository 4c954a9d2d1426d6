#pragma once

// Small readers and helpers the scrolling and insertable lists share.
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"

#include <memory>
#include <string>

namespace rapidxml {
template <class Ch>
class xml_node;
}
class UsualButton;

namespace ScrollListParts {

using Element = rapidxml::xml_node<char>;

// The child's "x", "y" (a point of 0 without the child).
FPoint ChildPoint(const Element* element, const char* child);
// The child's rectangle (empty without the child).
IRect ChildRect(const Element* element, const char* child);
// A list's scroll button: name at the child's "x", "y" with its pictures
// "textureIdBase"; it can be inactive.
std::shared_ptr<UsualButton> ScrollButton(const std::string& name, const Element* element, const char* child);
bool StartsWith(const std::string& text, const std::string& prefix);
IPoint MousePosition();

}  // namespace ScrollListParts
