#pragma once

#include "gui/Widget.h"

namespace Render {
class Texture;
}

namespace GUI {

// An animated round button hit inside its circle: a ball picture ("core")
// with an optional fill overlay ("core2", filled to "BlendFactor" / 255),
// a caption picture that swells and glows while hovered, shading overlays
// that cross-fade when pressed, a press offset, an optional fixed turn and
// particle effects. An active button sends "down" when pressed over its
// circle (with the sample "RoundButtonClick") and "press" when released
// there; "Active" with 0 or 1 turns it off or on.
class RoundButton : public Widget {
public:
    // A picture drawn at its image size with the coordinates of the picture
    // inside its power-of-two surface.
    struct Picture {
        Render::Texture* texture = nullptr;
        float width = 0, height = 0;
        float u = 1, v = 1;

        void Set(Render::Texture* value);
        // Only the lower share of the picture's height, at natural scale.
        void Draw(float x, float y, float share = 1.0f) const;
    };

    RoundButton(const std::string& name, const Xml::TiXmlElement& element);
    static Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& p) override;
    void MouseUp(const IPoint& p) override;
    void MouseMove(const IPoint& p) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    bool IsInCircle(const IPoint& p) const;

    Picture core, core2, caption, captionShadow, shadowNormal, shadowPressed, board;
    IPoint boardOffset;
    int radius = 0;
    IPoint centre;
    bool active = true;
    float pressAnim = 0;
    bool clickAnim = false;
    float pressShiftX = 0, pressShiftY = 0;
    int pressAlpha = 0;
    float angle = 0;
    bool rotate = false;
    float spin = 0;
    // The button's own effects, drawn inside its turn; the widget's shared
    // container (drawn by DrawWithChildren) holds none of them.
    EffectsContainer ownEffects;
    ParticleEffect* magic = nullptr;  // in ownEffects
    ParticleEffect* activeMagic = nullptr;
    float hoverAnim = 0;
    float blendFactor = 0;
    IPoint textOffset, pressOffset;

private:
    void ReadBall(const Xml::TiXmlElement& ball);
    ParticleEffect* AddOwnEffect(const std::string& effectName);
    void Turn() const;
};

}  // namespace GUI
