#pragma once

#include "ShowcasePage.h"

#include "scene/particles/EffectsContainer.h"

#include <memory>
#include <string>

class ParticleEffect;
namespace Render {
class Animation;
class ModelAnimation;
class StreamingAnimation;
}  // namespace Render

// The animation resources of the tank, which has no screen of its own yet:
// the atlas animation "animation", the streamed animation "streaming", the
// model "model" swimming with its animation "swim", and the particle effect
// "effect" (restarted every "every" seconds) at "effectX", "effectY". The
// pages file loads and uploads the resources.
class MediaPage : public ShowcasePage {
public:
    explicit MediaPage(const rapidxml::xml_node<char>* element);
    ~MediaPage() override;

    void Open() override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;

private:
    void StartEffect();
    void DrawModel();

    std::string animationId, streamingId, modelId, effectName;
    IPoint effectPlace;
    float every = 3.5f;
    float effectClock = 0.0f;
    std::shared_ptr<Render::Animation> animation;
    std::shared_ptr<Render::StreamingAnimation> streaming;
    std::shared_ptr<Render::ModelAnimation> model;
    EffectsContainer effects;
    ParticleEffect* effect = nullptr;
};
