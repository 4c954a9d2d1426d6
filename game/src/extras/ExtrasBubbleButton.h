#pragma once

#include "widgets/Button.h"

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

#include <string>

namespace Render {
class Texture;
}

// The floating button of the extras and more-games screens: a bubble
// picture with a title picture and an icon, bobbing up and down by 4 pixels,
// its icon rocking by about 1.57 degrees, growing to 105 % in about 0.18 s
// while the pointer is over it and shrinking back after. It is hit where its
// bobbing bubble is opaque. A click posts the button's messages and opens
// its link, if any, in the browser (web addresses only). On the more-games
// screen it shows its game's tooltip beside the bubble.
class ExtrasBubbleButton : public Button {
public:
    static constexpr float kHoverScale = 0.05f;  // added at full hover
    static constexpr float kHoverSpeed = 5.5f;   // hover progress per second
    static constexpr float kBobHeight = 4.0f;    // pixels

    // The extras screen's button: pictures prefix + "Icon" and + "Title",
    // and the bubble picture bubbleTextureId.
    ExtrasBubbleButton(const std::string& name, const std::string& texturePrefix, const IPoint& position,
                       const IPoint& bubbleOffset, const IPoint& iconOffset, const IPoint& titleOffset,
                       const std::string& bubbleTextureId, const std::string& link);
    // The more-games screen's button: the title picture "MoreGamesEmpty" at (0, 0).
    ExtrasBubbleButton(const std::string& name, const std::string& bubbleTextureId,
                       const std::string& iconTextureId, const IPoint& position, const IPoint& bubbleOffset,
                       const IPoint& iconOffset, const std::string& link);

    // One change a frame, over to down excepted; a change into or out of
    // over turns the hover animation round where it stands.
    bool SetState(int newState) override;
    void Draw() override;
    void Update(float dt) override;
    // A release over the button that was pressed on it clicks: over again,
    // (name, "press") and (name, "up") posted, the link opened. Nothing while
    // inactive. Always false.
    bool MouseUp(const IPoint& point) override;
    bool HitTest(const IPoint& point) override;

    // Asks the game's tooltip (style "MTGTooltips") for the text of the id:
    // below the bubble for a button in the upper half of the screen, above
    // it otherwise. Nothing when the game has no tooltip.
    void ShowTooltip(const std::string& textId);

    float GetScale() const { return scale; }
    float GetHoverProgress() const { return hoverProgress; }
    const FPoint& GetBobOffset() const { return bobOffset; }
    float GetBobPhase() const { return bobPhase; }
    float GetBobSpeed() const { return bobSpeed; }
    float GetTiltPhase() const { return tiltPhase; }
    float GetIconTilt() const { return iconTilt; }
    const std::string& GetLink() const { return link; }
    const IPoint& GetBubbleOffset() const { return bubbleOffset; }

private:
    ExtrasBubbleButton(const std::string& name, const IPoint& position, Render::Texture* bubble,
                       Render::Texture* icon, Render::Texture* title, const IPoint& bubbleOffset,
                       const IPoint& iconOffset, const IPoint& titleOffset, const std::string& link);

    Render::Texture* bubbleTexture;  // the textures are owned by the resource manager
    Render::Texture* iconTexture;
    Render::Texture* titleTexture;
    IPoint bubbleOffset;
    IPoint iconOffset;
    IPoint titleOffset;
    float scale = 1.0f;
    float hoverProgress = 0.0f;
    FPoint bobOffset;
    float bobPhase;
    float bobSpeed;    // radians per second
    float iconTilt = 0.0f;  // degrees
    float tiltPhase;   // radians; one radian a second
    std::string link;
};
