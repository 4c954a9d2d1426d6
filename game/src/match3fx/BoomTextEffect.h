#pragma once

#include "core/curves/SplinePath.h"
#include "core/curves/TimeSpline.h"
#include "match3fx/EffectBase.h"

#include <memory>
#include <string>

class TextPrinter;

// The caption where a bomb explodes: the localized word and the bomb
// counter, swelling in, holding, swelling a little more and fading while it
// drifts up half a cell. A higher counter offered by "SetBombCounter"
// restarts it from the middle, larger. Layer 2.
class BoomTextEffect : public EffectBase {
public:
    BoomTextEffect(float x, float y, float duration, int counter);
    ~BoomTextEffect() override;

    void Draw() override;
    void Update(float dt) override;
    bool IsFinished() override { return duration <= time; }
    bool AcceptMessage(const Message& message) override;

    int GetCounter() const { return counter; }
    float GetScaleFactor() const { return scaleFactor; }
    float GetTime() const { return time; }
    const std::string& GetText() const;

private:
    float x, y;
    float driftRange;
    float drift = 0.0f;
    std::string prefix;
    std::shared_ptr<TextPrinter> printer;
    float duration;
    float time = 0.0f;
    math::TimeSpline scaleCurve;
    SplinePath<float> alphaCurve;
    int counter;
    float scaleFactor = 0.8f;
};
