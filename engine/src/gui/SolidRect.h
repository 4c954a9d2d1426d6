#pragma once

#include "gui/Widget.h"

namespace GUI {

// Fills its client rectangle with the widget colour; never takes input. The
// element gives "visible", "color" ("r", "g", "b", "a", each 255 when
// absent) and "rectangle" ("x", "y", "width", "height").
class SolidRect : public Widget {
public:
    SolidRect(const std::string& name, const Xml::TiXmlElement& element);
    static Widget* Create(const Xml::TiXmlElement& element);

    void Draw() override;
};

}  // namespace GUI
