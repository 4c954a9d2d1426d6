#pragma once

#include "core/curves/SplinePath.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

#include <rapidxml/rapidxml.hpp>

namespace Render {
class Texture;
}

// The tank logo of the promo panel in the hidden-object mode: after its
// delay it moves along its path (state 1), scaled by its scale curve; once
// the path rises above its resting place it splashes into the water (2),
// then bobs on the wave at its place (3).
class LogoTank {
public:
    enum State { kWaiting = 0, kMoving = 1, kLanded = 2, kResting = 3 };

    // Reads a "logoTank" element: "delay", "timeScale" (the speed along the
    // path per second), "x", "y", the pictures "backTex", "fishTex",
    // "frontTex" ("texId", "x", "y"), the keys "appearPath" and "appearScale".
    void Load(const rapidxml::xml_node<char>* element);
    // Back to the start of the path, waiting out the delay.
    void Restart();
    void Update(float dt);
    // Drawing in state 1 may land the logo (state 2, splash).
    void Draw(float waveTime);
    // True once when the logo has just landed; clears the splash.
    bool TakeSplash();

    int GetState() const { return state; }
    float GetProgress() const { return progress; }

private:
    struct Picture {
        Render::Texture* texture = nullptr;
        IPoint position;
    };

    void DrawPictures() const;
    void DrawAtRest(float waveTime) const;

    int state = kWaiting;
    bool splash = false;
    Picture back;
    Picture fish;
    Picture front;
    FPoint position;
    SplinePath<FPoint> path;
    SplinePath<FPoint> scale;
    float delay = 0.0f;
    float countdown = 0.0f;
    float progress = 0.0f;
    float speed = 0.0f;
};
