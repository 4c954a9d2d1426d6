#pragma once

#include "core/curves/KeyFrameSpline.h"
#include "core/math/FPoint.h"
#include "match3fx/EffectBase.h"
#include "render/text/Font.h"

#include <memory>
#include <string>
#include <vector>

class EffectsContainer;
namespace Render {
class Texture;
}

// The font of the field's animated texts ("LetterFont32").
extern std::string FieldTextFont;

// A short text spelt out letter by letter where a flying object lands (the
// end of its path): after a start delay of rise + 0.95 x flightTime each
// letter pops out of the landing point to its place in the line (with a
// "Hlop" puff), hovers, then drifts upwards and away. The flight time and
// the path are copied at construction: the flying object may be gone
// before the letters have landed. One letter per UTF-8 character.
class FieldTextAnimation : public EffectBase {
public:
    struct Letter {
        Letter(EffectsContainer* effects, const std::string& character, const FPoint& home,
               const KeyFrameSpline<FPoint>& path);
        // True once the letter has drifted away.
        bool Update(float dt);
        // bubble: the glow under a rising letter; none when null.
        void Draw(const Render::FontRef& font, Render::Texture* bubble) const;

        EffectsContainer* effects;
        KeyFrameSpline<FPoint> path;
        int state = 0;  // 0 popping out, 1 hovering, 2 drifting away, 3 done
        float speed = 1.3f;
        float swing;  // degrees
        std::string character;
        FPoint home;  // relative to the landing point
        float progress = 0.0f;
        float clock;
        FPoint wobbleStart, wobbleEnd;
    };

    FieldTextAnimation(const std::string& textId, float flightTime, float rise, const KeyFrameSpline<FPoint>& path,
                       const std::string& soundName);
    ~FieldTextAnimation() override;

    void Draw() override;
    void Update(float dt) override;
    bool IsFinished() override { return finished; }

    const std::vector<Letter>& GetLetters() const { return letters; }
    float GetClock() const { return clock; }

protected:
    // Plays the landing sound (overridden by tests).
    virtual void PlaySound(const std::string& name);

private:
    std::string soundName;
    std::unique_ptr<EffectsContainer> effects;
    bool finished = false;
    float elapsed = 0.0f;
    float clock;
    Render::FontRef font;  // FieldTextFont, looked up (and reported missing) once
    Render::Texture* bubble = nullptr;  // "#BubbleBigAlpha", looked up once
    std::vector<Letter> letters;
};
