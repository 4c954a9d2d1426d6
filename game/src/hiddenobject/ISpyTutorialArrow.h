#pragma once

#include "hiddenobject/ISpyTutorialItem.h"

namespace Render {
class Texture;
}

// A tutorial arrow: one of four pictures chosen by its angle and turned by
// it, with a shadow; once grown in it pulses, glows and bounces along its
// own axis until hidden.
class ISpyTutorialArrow : public ISpyTutorialItem {
public:
    ISpyTutorialArrow();
    ISpyTutorialArrow(const ISpyTutorialArrow&) = delete;
    ISpyTutorialArrow& operator=(const ISpyTutorialArrow&) = delete;

    // Attributes "name", "x"/"y" (top-left corner of the picture, 0), the
    // four pictures "textureUpId", "textureDownId", "textureLeftId",
    // "textureRightId" ("ArrowUp", ...), "angle" (degrees, 0).
    void Load(const Xml::TiXmlElement& element, const std::string& prefix, float duration) override;
    void Draw() override;
    void Update(float dt) override;
    void Show() override;
    void Hide() override;
    bool IsShown() const override { return fade.IsShown(); }
    bool IsGone() const override { return fade.IsGone(); }
    void SetPosition(const IPoint& point) override { center = point + halfPicture; }
    std::string GetName() const override { return name; }

    // Picks the picture and the pulse: (45, 125] up and (225, 315] down pulse
    // vertically, (125, 225] left and every other angle right horizontally.
    void SetAngle(float degrees);

    std::string name;
    Render::Texture* texture = nullptr;
    Render::Texture* textureUp = nullptr;
    Render::Texture* textureDown = nullptr;
    Render::Texture* textureLeft = nullptr;
    Render::Texture* textureRight = nullptr;
    float angle = 0.0f;  // degrees
    IPoint center;       // the picture's centre on screen
    IPoint halfPicture;  // half the picture's size, truncated
    float glowAlpha = 0.0f;
    FPoint bounceOffset;
    ISpyTutorialFade fade;
    bool verticalPulse = false;

private:
    Tween::Tween<float> glowTween;
    Tween::Tween<FPoint> pulseTween;   // on fade.scale once grown in
    Tween::Tween<FPoint> bounceTween;  // on bounceOffset
};
