#pragma once

#include "core/curves/KeyFrameSpline.h"
#include "core/math/FPoint.h"

#include <memory>
#include <string>
#include <vector>

class TextPrinter;

// The animated title of a statistics screen: the lines "Level" and
// "Complete" assemble letter by letter in the middle of the screen, hold, and
// then every letter flies, turning once, to a character of the caption
// ("Statistics") and turns into it. The animation lasts kDuration seconds;
// the screen fades its own panel in with GetScreenAlpha.
class LevelCompleteEffect {
public:
    class Letter {
    public:
        void Draw(bool shadowPass) const;

        std::shared_ptr<TextPrinter> targetPrinter;
        KeyFrameSpline<float> targetScaleX, targetScaleY, targetAlpha;
        bool firstForTarget = false;
        std::shared_ptr<TextPrinter> sourcePrinter;
        KeyFrameSpline<FPoint> path;
        KeyFrameSpline<float> sourceScaleX, sourceScaleY, sourceAlpha, angle, shadowAlpha;
        KeyFrameSpline<FPoint> shadowOffset;
        float time = 0.0f;
        int targetIndex = -1;  // the caption character it turns into
    };

    // titlePosition: the point the caption is centred on; its letters rest on its y.
    explicit LevelCompleteEffect(const FPoint& titlePosition);

    void Update(float dt);
    void Draw() const;
    // Past 90 % of the animation (3.15 s, compared in seconds so that Skip's
    // clock is not yet past it).
    bool IsNearlyDone() const { return time > kSkipTime; }
    float GetScreenAlpha() const;
    // Every letter to its final place at once; only the screen's fade-in remains.
    void Skip();

    const std::vector<std::shared_ptr<Letter>>& GetFirstLineLetters() const { return firstLineLetters; }
    const std::vector<std::shared_ptr<Letter>>& GetSecondLineLetters() const { return secondLineLetters; }

    static constexpr float kDuration = 3.5f;
    static constexpr float kSkipTime = 3.15f;

private:
    struct LineConstants;
    struct Caption;
    void BuildLine(const std::string& textId, const LineConstants& line, const Caption& caption,
                   std::vector<int>& useCounts, std::vector<std::shared_ptr<Letter>>& letters);

    std::vector<std::shared_ptr<Letter>> firstLineLetters, secondLineLetters;
    float time = 0.0f;
    KeyFrameSpline<float> screenFade;
    FPoint titlePosition;
};

// The hidden-object statistics screen's title is the same animation.
using ISpyLevelCompleteEffect = LevelCompleteEffect;

// A caption character for one more source letter: one not yet used, else
// one used once, at random; -1 when every character is used twice (or the
// caption is empty).
int PickTargetLetter(std::vector<int>& useCounts);
