#pragma once

#include "core/math/IPoint.h"
#include "widgets/Panel.h"

namespace Render {
class Texture;
}

// The decorative frame behind the main-menu buttons: one picture, moved in
// and out with the menu, with the sound "PanelMove" each time it starts to.
class ButtonsPanel : public Panel {
public:
    ButtonsPanel();
    ~ButtonsPanel() override;

    // The Panel's part; the picture of the child "texture" ("textureId") at
    // its "x", "y" relative to the panel.
    void Load(const rapidxml::xml_node<char>* element) override;
    void DrawContent(const IPoint& offset, float factor) override;
    bool MouseDown(const IPoint& point) override;
    bool HitTest(const IPoint& point) override;
    void AcceptMessage(const Message& message) override;

    Render::Texture* GetTexture() const { return texture; }
    const IPoint& GetTexturePosition() const { return texturePosition; }

private:
    Render::Texture* texture = nullptr;  // belongs to the resource manager
    IPoint texturePosition;
};
