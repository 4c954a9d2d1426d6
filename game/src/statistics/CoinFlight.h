#pragma once

#include "core/curves/SplinePath.h"
#include "core/math/FPoint.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>

class EffectsContainer;
class ParticleEffect;
namespace Render {
class Texture;
}

// A coin picture with a particle trail flying from the timer panel to the
// bonus row along the element's curve ("spline"/"key"), bent so that it
// starts at from and lands on to.
class CoinFlight {
public:
    CoinFlight(const FPoint& from, const FPoint& to, rapidxml::xml_node<char>* element, float defaultTimeScale = 1.0f);
    ~CoinFlight();
    CoinFlight(const CoinFlight&) = delete;
    CoinFlight& operator=(const CoinFlight&) = delete;

    void Start() { started = true; }
    // True once the flight has landed, and while it is not started.
    bool Update(float dt);
    void Draw();

    bool IsStarted() const { return started; }
    bool IsDrawn() const { return started && time <= 1.0f; }
    const FPoint& GetCurrentPosition() const { return currentPosition; }

private:
    float time = 0.0f;
    FPoint startOffset, endOffset;
    Render::Texture* texture = nullptr;
    std::unique_ptr<EffectsContainer> effects;
    bool started = false;
    float timeScale = 1.0f;
    ParticleEffect* trail = nullptr;
    FPoint currentPosition;
    SplinePath<FPoint> path;
};
