#pragma once

#include "gui/Widget.h"

namespace GUI {

// A two-state toggle (layer type "CheckBox"): the "off" picture with the
// "on" picture over it while checked, and a caption. A press toggles it and
// sends "Change", then "On" or "Off".
class CheckButton : public Widget {
public:
    CheckButton(const std::string& name, const Xml::TiXmlElement& element);

    static Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& p) override;
    void Draw() override;
    // "SetState" (data > 0 checks), "Switch"; neither notifies.
    void AcceptMessage(const Message& message) override;
    // "GetState": "1" or "0".
    Message QueryState(const Message& message) override;

    IPoint textPosition{50, 0};
    Render::Texture* offTexture = nullptr;
    Render::Texture* onTexture = nullptr;
    bool checked = false;
};

}  // namespace GUI
