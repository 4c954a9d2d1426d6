#pragma once

#include "decor/BaseBeauty.h"

#include "scene/particles/ParticleEffect.h"

#include <optional>

// A particle-effect piece ("effect"): a copy of the effect library's
// prototype "name", placed at the piece's position and drawn without fog by
// its version-2 systems. A name the library lacks leaves the piece empty: it
// draws and updates nothing.
class EffectBeauty : public BaseBeauty {
public:
    explicit EffectBeauty(const rapidxml::xml_node<char>* element);

    void Draw() override;
    void Update(float dt) override;
    // The prototype's textures (the decoration's resources).
    void UploadResources() override;
    void ReleaseResources() override;
    // A fresh copy of the prototype, reset and stepped by 0.0001 s so that it
    // shows at once.
    void Restart() override;
    std::string GetTypeName() const override { return "effect"; }
    // "name"; "minPause" and "maxPause" ("%f") when they differ from 5 and 10.
    void WriteDescription(rapidxml::xml_node<char>* element, rapidxml::memory_pool<char>& pool) const override;

    // Null for a name the library lacks.
    const ParticleEffect* GetEffect() const { return effect ? &*effect : nullptr; }

private:
    std::string name;
    // Pause lengths (seconds) kept for the developer save; not shown.
    float minPause = 5.0f;
    float maxPause = 10.0f;
    std::optional<ParticleEffect> effect;
};
