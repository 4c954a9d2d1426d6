#pragma once

#include "core/curves/SplinePath.h"
#include "hiddenobject/ISpySprite.h"
#include "scene/particles/EffectsContainer.h"

class ParticleEffect;

// A scene object that can be found: it carries the sprites tied to it (its
// shadows, drawn under it, and its overlays, drawn over it), its money, an
// optional particle effect that plays while the pointer is over it, and the
// animation of its find. A found item first swells and sways (Collecting,
// one second), then rises off the top of the screen while fading (Leaving,
// gone once its global y passes 2000) or, as a shell, flies to the shells
// panel in about 1.33 s and is counted there ("ISpyField"/"AddShell").
class ISpyItem : public ISpySprite {
public:
    enum State { Collecting = 0, Leaving = 1, ToFind = 2, Gone = 3 };

    using ISpySprite::ISpySprite;

    bool HasShadows() const override { return hasShadows; }
    bool HasOverlays() const override { return hasOverlays; }
    // Items to find draw in the scene's normal pass (foundPass false), found
    // ones still on their way in its found pass; a gone item draws only its
    // own effects.
    void Draw(bool foundPass) override;
    // Nothing once gone; else the effects follow the item, the tied sprites
    // take its swing, and the find animation advances by state.
    void Update(float dt) override;
    bool MouseMove(const IPoint& point) override;
    // With a particle effect and still to be found: over the picture the
    // effect starts (true); off it a playing effect runs out (false).
    bool Hover(const IPoint& point) override;
    // "ItemSetNextShellPos": the point "pos" becomes the end of its flight.
    void AcceptMessage(const Message& message) override;
    const std::vector<std::shared_ptr<ISpySprite>>* GetShadows() const override { return &shadows; }
    const std::vector<std::shared_ptr<ISpySprite>>* GetOverlays() const override { return &overlays; }

    // The effect of that name plays over the item while the pointer is on
    // it; hideObject and hideOverlays hide the picture and the overlays
    // meanwhile.
    void SetParticleEffect(const std::string& name, bool hideObject, bool hideOverlays);
    // Unless it plays already: the effect starts at the item's position.
    void StartParticleEffect();
    // Appended unless already there. An overlay draws through the item's
    // distortion grid, when the item's picture has one, so that it moves
    // with the item's picture effects.
    void AddShadow(const std::shared_ptr<ISpySprite>& sprite);
    void AddOverlay(const std::shared_ptr<ISpySprite>& sprite);
    void ClearOverlays();
    // Breaks the references between the item, the sprites tied to it and
    // its effects, which the field's lists would otherwise keep alive.
    void ReleaseLinks();
    bool IsShell() const { return group == "shells"; }

    std::vector<std::shared_ptr<ISpySprite>> shadows, overlays;
    EffectsContainer effects;  // the item's own: a shell's trail, the find's bubbles
    // Effects held by `effects` (not owned): a flying shell's trail, one kept
    // on the item's position, the bubbles placed on its picture.
    ParticleEffect* flightTrail = nullptr;
    ParticleEffect* followEffect = nullptr;
    ParticleEffect* bubblesEffect = nullptr;
    int state = ToFind;
    float stateTime = 0.0f;  // seconds of the current animation, as the states count them
    float riseSpeed = 0.0f;
    int money = 10;
    SplinePath<FPoint> flightPath;
    FPoint flightTarget;  // where a shell flies to the panel
    bool rotateShadow = true;  // the shadows swing with the item
    EffectsContainer particleEffects;
    ParticleEffect* particleEffect = nullptr;  // held by particleEffects
    std::string effectName;
    bool effectPlaying = false;
    bool hasParticleEffect = false;
    bool hideObject = true;
    bool hideOverlays = true;
    bool glowing = false;  // pulses for the tutorial
    float glowTime = 0.0f;
    // A random opaque point of the picture, from its corner; the middle when
    // 500 tries found none.
    FPoint RandomOpaquePoint() const;

protected:
    void OnHit() override;

private:
    void PlaceBubbles();
    void TurnTiedSprites();
    void UpdateCollecting(float dt);
    void StartShellFlight();
    void UpdateLeaving(float dt);
    void UpdateShellFlight(float dt);
    void FadeShadows(float amount);
};
