#pragma once

#include "core/curves/SplinePath.h"
#include "core/math/FPoint.h"
#include "scene/particles/EffectsContainer.h"

#include <functional>
#include <string>

class ParticleEffect;

// The hint's flight: the trail "HintSleif" along a curve from the hint
// button to an item, then the burst "HintShow" there. A flight lasts about
// three seconds.
class ISpyHint : public EffectsContainer {
public:
    ISpyHint();

    // From (x0, y0) to (x1, y1), through a control point that bows the curve
    // upwards (or sideways for a mostly vertical flight), kept on the screen.
    // A flight under way is replaced; its trail fades where it is.
    void Start(float x0, float y0, float x1, float y1);
    void Update(float dt);
    // The flight ends without its burst.
    void Stop();

    bool IsFlying() const { return flying; }
    float GetProgress() const { return t; }
    // The curve's second key; (0, 0) before the first flight.
    FPoint GetControlPoint() const;

    // Plays a sample once; tests replace it.
    std::function<void(const std::string&)> playSample;

private:
    ParticleEffect* trailEffect = nullptr;  // owned by the container
    float t = 0.0f;  // 0 to 1 along the path
    SplinePath<FPoint> path;
    bool flying = false;
};
