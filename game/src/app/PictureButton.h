#pragma once

#include "gui/Widget.h"

namespace Render {
class Texture;
}

// A picture with a caption above it that answers a click: a release over the
// picture after a press on it logs the click and puts the message
// (name, "click") in the message queue, which brings it to the layer's
// handler. Its element names the picture with "texture" and the caption's
// text id with "text".
class PictureButton : public GUI::Widget {
public:
    PictureButton(const std::string& name, const Xml::TiXmlElement& element);
    // The widget type's creator: named by the element's "name".
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    void Draw() override;
    void MouseUp(const IPoint& p) override;
    // "Layer" / "Init", forwarded by the layer's script: back to its own colours.
    void AcceptMessage(const Message& message) override;

private:
    Render::Texture* picture = nullptr;
};
