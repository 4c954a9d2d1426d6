#pragma once

#include "gui/Widget.h"

namespace GUI {

// A picture (layer type "Panel"), optionally mirrored, hit only on its
// opaque pixels and dragged unless frozen.
class Panel : public Widget {
public:
    Panel(const std::string& name, const Xml::TiXmlElement& element);

    static Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& p) override;
    void MouseMove(const IPoint& p) override;
    void Draw() override;
    // "SetTexture" (data: texture id), "SetTextureFlippedHor" (parameter != 0).
    void AcceptMessage(const Message& message) override;

    void SetTexture(Render::Texture* picture);

    Render::Texture* texture = nullptr;
    float textureWidth = 0.0f;
    bool flippedHor = false;  // mirrored by texture coordinates
    bool mirror = false;      // mirrored by the device matrix

private:
    bool HitsPicture(const IPoint& p);
};

}  // namespace GUI
