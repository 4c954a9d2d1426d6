#pragma once

#include "core/math/FPoint.h"
#include "match3fx/EffectBase.h"

#include <vector>

namespace Render {
class Texture;
}

// A lightning run: a glowing strip that starts at one chip, races from chip
// to chip around the struck chips in order of their angle about the
// centroid, and stays lit, flickering, until its time is up. The field makes
// a visible one (layer 2) and a distortion one (layer 8) from the same
// lists; the constructor reorders the targets into the run's order and
// tells, per target, when the head arrives there.
class SplashEffect : public EffectBase {
public:
    static constexpr float kFlickerPeriod = 0.04f;  // seconds between texture offsets
    static constexpr float kRunTime = 1.0f;         // seconds the head takes over the whole path

    // targets (board pixels) are rewritten into the run's order: the first
    // one first when removeFirst, then the others by increasing angle about
    // the centroid from the first of them. schedule gets, per target in that
    // order, (total - 0.2, the head's arrival), then (total, 1). The looped
    // sound "lighting_run" plays until the effect is deleted.
    SplashEffect(float total, std::vector<FPoint>& targets, std::vector<FPoint>& schedule, bool removeFirst,
                 bool distortion);
    ~SplashEffect() override;

    void Update(float dt) override;
    bool IsFinished() override { return timeLeft <= 0.0f; }
    void Draw() override;

    const std::vector<FPoint>& GetPath() const { return path; }
    // Keys (time in seconds, distance along the path in pixels).
    const std::vector<FPoint>& GetHeadCurve() const { return headCurve; }
    float GetHeadDistance() const { return headDistance; }
    float GetTextureOffset() const { return textureOffset; }
    float GetTimeLeft() const { return timeLeft; }
    int GetSoundHandle() const { return soundHandle; }

private:
    void BuildRun(std::vector<FPoint>& targets, bool removeFirst);
    void BuildSchedule(std::vector<FPoint>& schedule);
    void DrawSegment(const FPoint& from, float length, float angle, float drawn);
    static float RandomOffset();

    float flickerTimer = kFlickerPeriod;
    Render::Texture* strip = nullptr;  // the pictures belong to the resource manager
    Render::Texture* dot = nullptr;
    std::vector<FPoint> path;
    float textureOffset = 0.0f;
    float total;
    float timeLeft;
    float headDistance = 0.0f;
    int soundHandle = -1;
    bool distortion;
    std::vector<FPoint> headCurve;
};
