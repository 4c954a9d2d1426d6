#pragma once

#include "core/math/FPoint.h"
#include "scene/particles/EffectsContainer.h"

#include <string>

class ParticleEffect;
namespace Render {
class Texture;
}

// The line struck through a name of the list once its item is found (the
// picture "ISpyTextStripe" stretched to the name's length, uncovered from
// the left at 180 px/s with the "StringStripe" sparkle at its front), and
// the bursts of effects along the name that draw the eye to it. Drawn
// centred on the name's point, in the name's frame.
class ISpyStringStripe : public EffectsContainer {
public:
    enum State { Idle = 0, Striking = 1, Struck = 2 };

    static constexpr float kStrikeSpeed = 180.0f;  // pixels a second

    // The length rule (pixels a character, two extras) and the stripe's
    // height shift in pixels.
    ISpyStringStripe(float perChar, float extra1, float extra2, int yShift);

    // The length: trunc(characters x perChar + extra1 + extra2), at least 1;
    // characters are code points.
    void SetText(const std::string& text);
    // Idle only: the strike-through begins.
    void Start();
    // Striking: the struck length grows by dt x 180 px, the sparkle with it.
    void Advance(float dt);
    void Draw();
    // Idle only: ten "ItemFocus" effects along the name, one burst.
    void Focus();
    // Idle only: ten "ItemTutFocus" effects along the name, left running.
    void TutorialFocus();

    ParticleEffect* trailEffect = nullptr;  // held by the container
    Render::Texture* texture = nullptr;
    std::string text;
    FPoint corner;
    float scaleX = 1.0f;
    int state = Idle;
    float length = 1.0f;    // pixels
    float progress = 0.0f;  // the struck pixels so far
    float perChar, extra1, extra2;

private:
    float HalfWidth() const { return width / 2.0f * scaleX; }
    void AddAlong(const char* effectName);

    float width = 1.0f, height = 0.0f;  // of the picture
};
