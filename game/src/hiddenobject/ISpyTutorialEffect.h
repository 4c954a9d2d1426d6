#pragma once

#include "hiddenobject/ISpyTutorialItem.h"
#include "scene/particles/EffectsContainer.h"

class ParticleEffect;

// A tutorial particle effect: started where it stands when shown, left to
// run out when hidden. It counts as gone from the moment it is hidden.
class ISpyTutorialEffect : public ISpyTutorialItem {
public:
    // Attributes "name" (required: also the particle effect's name), "x"/"y".
    void Load(const Xml::TiXmlElement& element, const std::string& prefix, float duration) override;
    void Draw() override { effects.Draw(); }
    void Update(float) override {}
    void Show() override;
    void Hide() override;
    bool IsShown() const override { return shown; }
    bool IsGone() const override { return hidden; }
    void SetPosition(const IPoint& point) override { position = FPoint(point); }
    std::string GetName() const override { return name; }

    bool shown = false, hidden = false;
    std::string name;
    FPoint position;
    EffectsContainer effects;
    ParticleEffect* current = nullptr;  // the effect of the last Show, while it is alive
};
