#pragma once

#include "core/curves/SplinePath.h"
#include "core/curves/TimeSpline.h"
#include "core/math/IPoint.h"
#include "match3fx/EffectBase.h"
#include "match3fx/KeptEffectMemory.h"

#include <memory>

class EffectsContainer;
class RandomTimer;
namespace Render {
class Animation;
class Texture;
}

// A cleared chip: it swells, flashes white and shrinks away while it fades
// over the last third of its life. Layer 0.
class HidePieceEffect : public EffectBase, public KeptEffectMemory<HidePieceEffect> {
public:
    HidePieceEffect(const IPoint& position, std::shared_ptr<Render::Animation> chip, float duration);

    void Draw() override;
    void Update(float dt) override;
    bool IsFinished() override { return timeLeft <= 0.0f; }

private:
    float duration;
    float timeLeft;
    std::shared_ptr<Render::Animation> chip;
    IPoint position;
};

// A cell loses its silver or golden paint: the paint fades under a glow that
// swells and shrinks. x, y: the cell's centre. Layer 0.
class ClearPieceEffect : public EffectBase, public KeptEffectMemory<ClearPieceEffect> {
public:
    // The textures belong to the resources; without a glow nothing is drawn.
    ClearPieceEffect(int x, int y, Render::Texture* paintTexture, Render::Texture* glowTexture, float duration);

    void Draw() override;
    void Update(float dt) override;
    bool IsFinished() override { return timeLeft <= 0.0f; }

private:
    Render::Texture* paintTexture;
    Render::Texture* glowTexture;
    float duration;
    float timeLeft;
    int x, y;
};

// A reshuffle: the old chip waits at its cell, hops to the new cell while
// it turns into the new chip, then the new chip stays there until the
// total time is used up. Layer 0.
class ReplacePieceEffect : public EffectBase {
public:
    // The effect keeps its own copies of the two pictures; either may be null.
    ReplacePieceEffect(const IPoint& from, const IPoint& to, std::shared_ptr<Render::Animation> oldChip,
                       std::shared_ptr<Render::Animation> newChip, float total, float minDelayShare);

    void Draw() override;
    void Update(float dt) override;
    bool IsFinished() override { return timeLeft <= 0.0f; }

private:
    float timeLeft;
    std::shared_ptr<Render::Animation> oldChip;
    std::shared_ptr<Render::Animation> newChip;
    math::TimeSpline xTrack, yTrack, scaleTrack, rotationTrack;
    std::shared_ptr<RandomTimer> hop;
    IPoint from, to;
};

// A chip a lightning run is about to destroy: still while calm, then
// trembling harder until it is removed. Layer 0.
class SplashRemoverEffect : public EffectBase {
public:
    SplashRemoverEffect(const IPoint& position, std::shared_ptr<Render::Animation> chip, float life, float calmTime);

    void Draw() override;
    void Update(float dt) override;
    bool IsFinished() override { return life <= 0.0f; }

private:
    float life;
    std::shared_ptr<Render::Animation> chip;
    IPoint position;
    float calmTime;
};

// The particle burst "CreateBonusEffect" where a bomb chip is made; over
// when the particle effect has ended. Layer 1.
class CreateBombEffect : public EffectBase {
public:
    CreateBombEffect(int x, int y);
    ~CreateBombEffect() override;

    void Draw() override;
    void Update(float) override {}
    bool IsFinished() override;

private:
    std::unique_ptr<EffectsContainer> effects;
};
