#pragma once

#include "gui/Widget.h"

#include <memory>

namespace GUI {

// A text on the screen (layer type "Text"): a localised text of the text
// sheets or one laid out from the layer file or a message. Never takes a press.
class StaticText : public Widget {
public:
    StaticText(const std::string& name, const Xml::TiXmlElement& element);

    static Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& p) override;
    void Draw() override;
    // "SetText" (data: text id), "CreateText" (data: text to lay out in the
    // style read from the layer file).
    void AcceptMessage(const Message& message) override;

    const TText* GetShownText() const { return shown.get(); }

    TextStyle style;

private:
    std::shared_ptr<TText> shown;  // a localised text is shared with the text sheets
};

}  // namespace GUI
