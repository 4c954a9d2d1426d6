#pragma once

#include "FishPanel.h"

#include "scene/particles/ParticleEffect.h"

#include <list>
#include <memory>
#include <string>

// A particle effect hung on a fish panel's anchor: the hearts a happy fish
// blows, the glitter of a star trace. A name the effect library lacks gives
// an empty effect that has ended at once.
//
// worldSpace: the effect is placed at the x and y of anchor + offset each
// time it draws, without the panel's scale; otherwise it sits at the origin
// of the panel's frame.
class Fish2DParticleEffect : public FishPanel {
public:
    Fish2DParticleEffect(const PathPoint& anchor, const std::string& effectName, bool worldSpace,
                         const math::Vector3& offset, bool removeWhenHidden, float appearTime, float disappearTime,
                         const std::string& removeCondition);

    void Draw() override;
    bool IsFinished() override { return FishPanel::IsFinished() || IsEffectEnded(); }
    void UpdatePanel(float dt, const PathPoint& newAnchor) override;
    void DrawContent() override { effect.Draw(); }
    // "Hearts…" plays "FishHearts"; then the effect starts again.
    void Show(float delay) override;

    // The effect stops emitting; its particles die out.
    void FinishEffect() { effect.Finish(); }
    bool IsEffectEnded() const { return effect.finished; }
    const std::string& GetEffectName() const { return effectName; }

    // The part of the name before its "Left" (else "Right") found past the
    // first character; empty without either.
    static std::string BaseName(const std::string& effectName);

private:
    FPoint WorldPoint() const;

    std::string effectName;
    ParticleEffect effect;
    bool worldSpace;
};

// The glittering trail behind a flying star, coin or shell. Its owner
// drives it; each Show starts one more trail (rightName when the flight goes
// right, else leftName), Hide lets every trail die out.
class StarTrace : public FishPanel {
public:
    StarTrace(const PathPoint& anchor, const std::string& rightName, const std::string& leftName, float direction,
              float scale, float appearTime, float disappearTime);

    void Draw() override;
    void Hide() override;
    void Show(float delay) override;
    void UpdatePanel(float dt, const PathPoint& newAnchor) override;

    const std::list<std::shared_ptr<Fish2DParticleEffect>>& GetTraces() const { return traces; }

private:
    float direction;
    std::list<std::shared_ptr<Fish2DParticleEffect>> traces;
    std::string rightName;
    std::string leftName;
};
