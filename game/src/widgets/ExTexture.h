#pragma once

#include "gui/Widget.h"

namespace Render {
class Texture;
}

// The layer widget of type "Texture": one picture (the element's "id")
// drawn with its lower-left corner at the widget's position; otherwise a
// plain GUI::Widget. An element without "id" is logged and draws nothing.
class ExTexture : public GUI::Widget {
public:
    ExTexture(const std::string& name, const Xml::TiXmlElement& element);
    // The widget type's creator: named by the element's "name".
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    void Draw() override;

    Render::Texture* GetTexture() const { return texture; }

private:
    Render::Texture* texture = nullptr;  // owned by the resource manager
};
