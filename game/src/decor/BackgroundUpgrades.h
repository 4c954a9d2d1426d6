#pragma once

#include "decor/BackgroundBasic.h"

#include <memory>
#include <string>

class SmoothChangableFloat;

namespace Render {
class Target;
}

// One upgrade of a tank background: the "Sprite" elements of
// <background>/"Upgrades"/<upgrade> in the backgrounds file. Not bought, it
// is hidden until previewed (Appear): it then fades in over 0.5 s and pulses
// between 0.75 and 1.25 once a second, the part above 1 as an additive copy.
// Bought, it settles at full brightness and its sprites, copied into a render
// target, flash twice over 3 s. A static upgrade (a level's backdrop) just
// draws its sprites, whoever owns it.
class BackgroundUpgrades : public BackgroundBasic {
public:
    BackgroundUpgrades(const Element* root, const std::string& background, const std::string& upgrade,
                       bool staticDraw);
    ~BackgroundUpgrades() override;

    void Load() override;
    std::string GetName() const override { return upgradeName; }

    void Draw() override;
    void Update(float dt) override;

    void Appear();
    void SetBought();
    void Disappear();

    bool IsInFront() const { return inFront; }
    bool IsBought() const { return bought; }
    bool HasRenderTarget() const { return renderTarget != nullptr; }
    float GetAppearValue() const;
    float GetGlowValue() const;
    float GetPulse() const { return pulse; }

private:
    bool ReadBought() const;
    void DeleteRenderTarget();
    void DrawSpritesPulsing(float brightness, float glow);
    void DrawGlow(float glow);

    std::string upgradeName;
    std::shared_ptr<SmoothChangableFloat> appearFader;
    std::shared_ptr<SmoothChangableFloat> glowFader;
    Render::Target* renderTarget = nullptr;
    bool bought;
    float pulseTime = 0.0f;
    float pulse;
    bool inFront = false;
    bool staticDraw;
};
