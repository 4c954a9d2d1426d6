#pragma once

#include "core/curves/SplinePath.h"
#include "widgets/Button.h"
#include "widgets/SmoothChangable.h"

#include <memory>
#include <string>

class Distortion;
namespace Render {
class Texture;
}

// The large picture button of the tank screen's corner panels: a plate, a
// main picture and a shadow picture. A glow value eases to 0.03 while the
// pointer is over it and to -0.02 while it is pressed; the plate scales by
// 1 + 3 glow, the main picture by 1 + 5 glow and bulges into a trapezoid
// through a 5 x 5 grid, and the shadow fades in with the glow. Its position
// plus the offset is its centre. A release over it posts (name, "press")
// and (name, "up") whatever the send-messages flag says.
class TankInterfaceButton : public Button {
public:
    TankInterfaceButton(const std::string& name, const IPoint& position, const std::string& backgroundId,
                        const std::string& mainId, const std::string& shadowId, const std::string& panelName);
    ~TankInterfaceButton() override;

    bool SetState(int newState) override;
    void Draw() override;
    void Update(float dt) override;
    bool MouseUp(const IPoint& point) override;
    bool HitTest(const IPoint& point) override;

    float GetGlow() const { return glow->GetValue(); }
    float GetGlowTarget() const { return glow->GetTarget(); }
    // The plate's and the main picture's scale for the glow now.
    float GetPlateScale() const { return 1.0f + 3.0f * GetGlow(); }
    float GetMainScale() const { return 1.0f + 5.0f * GetGlow(); }
    // The shadow's opacity: glow / hover glow within 0..1.
    float GetShadowAlpha() const;
    float GetAngle() const { return angle; }
    const std::string& GetPanelName() const { return panelName; }
    Distortion& GetMainGrid() { return *mainGrid; }

    static constexpr float kHoverGlow = 0.03f;
    static constexpr float kPressedGlow = -0.02f;

protected:
    // The centre: the position plus the offset.
    FPoint Centre() const;
    // Pushes the main picture's frame (scaled and turned when needed) and
    // draws the shadow and the main picture in it.
    void DrawMainPictures();

    float angle = 0.0f;  // degrees, of the main and shadow pictures
    Render::Texture* backgroundTexture;  // the pictures belong to the resource manager
    Render::Texture* mainTexture;
    Render::Texture* shadowTexture;
    std::shared_ptr<SmoothChangable<float>> glow;
    float hoverGlow = kHoverGlow;
    std::unique_ptr<Distortion> mainGrid;
    std::unique_ptr<Distortion> shadowGrid;
    std::string panelName;
};

// The store panel's button: it draws the player to the store with a blink
// (a short wobble while a light picture pulses over it three times) every
// 30 seconds while the player's "Rank" is below 5 and the tank screen
// ("TankWidget" of "TankLayer") shows its panels with the store not yet
// opened, and at once on the message "BlinkStore".
class StoreTankInterfaceButton : public TankInterfaceButton {
public:
    StoreTankInterfaceButton(const std::string& name, const IPoint& position, const std::string& backgroundId,
                             const std::string& mainId, const std::string& shadowId, const std::string& lightId,
                             const std::string& panelName);
    ~StoreTankInterfaceButton() override;

    bool SetState(int newState) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    bool IsBlinking() const { return blinking; }
    float GetBlinkTimer() const { return blinkTimer; }
    float GetLightAlpha() const { return lightAlpha; }
    // Whether the countdown to the next blink runs now (state normal aside).
    static bool CountdownRuns();

    static constexpr float kBlinkPeriod = 30.0f;

private:
    void StartBlink();

    std::unique_ptr<Distortion> lightGrid;
    float blinkTimer = kBlinkPeriod;
    float blinkPeriod = kBlinkPeriod;
    bool blinking = false;
    float blinkTime = 0.0f;
    SplinePath<float> angleCurve;
    Render::Texture* lightTexture;
    float lightAlpha = 0.0f;
    SplinePath<float> lightCurve;
};
