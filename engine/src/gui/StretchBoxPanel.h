#pragma once

#include "gui/StretchBox.h"
#include "gui/Widget.h"

namespace GUI {

// A stretch box drawn over the client rectangle (layer type
// "StretchBoxPanel"), hit on its opaque pixels. With "mouse_active" it shows
// the hover cursor and sends "down" when pressed and "click" on the release
// that follows (addressed to its layer).
class StretchBoxPanel : public Widget {
public:
    StretchBoxPanel(const std::string& name, const Xml::TiXmlElement& element);

    static Widget* Create(const Xml::TiXmlElement& element);

    bool HitTest(const IPoint& p) override;
    bool MouseDown(const IPoint& p) override;
    void MouseUp(const IPoint& p) override;
    void Draw() override;

    StretchBox box;

private:
    bool Notifies() const { return mouseActive && !name.empty(); }
};

}  // namespace GUI
