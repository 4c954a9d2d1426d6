#pragma once

#include "core/curves/KeyFrameSpline.h"
#include "core/math/FPoint.h"

#include <memory>
#include <string>
#include <vector>

class TextPrinter;
namespace Render {
class Texture;
}

// A signed amount ("+50", "-25", "0") shown as a row of letters that pop
// up, drift along a flight vector, shrink and fade, optionally led by an
// icon picture. The characters are printed in the style of the text block
// "TankCoin_Money" on an even grid of the text's average character width.
// Each letter lives 1.7 s along time-keyed position, scale and opacity
// curves; letters near the middle of the row reach full size earlier and
// keep it longer than those at its ends. The owner updates and draws it in
// its own frame and drops it once it is finished.
class FlyText {
public:
    class Letter {
    public:
        // A character letter when icon is null.
        explicit Letter(Render::Texture* icon);
        void Draw();

        float duration = 1.7f;
        std::shared_ptr<TextPrinter> printer;
        KeyFrameSpline<FPoint> positionCurve;
        KeyFrameSpline<float> scaleCurve;
        KeyFrameSpline<float> alphaCurve;
        float elapsed = 0.0f;
        Render::Texture* icon;  // owned by the resource manager
    };

    // The text style of the characters and the space between the icon and them.
    struct Look {
        std::string style;
        float iconGap = 7.0f;  // pixels
    };

    // The origin centres the row horizontally and is its line; an empty
    // icon id means no icon.
    FlyText(const FPoint& origin, int amount, FPoint flight, const std::string& iconTextureId, float startDelay);
    FlyText(const FPoint& origin, int amount, FPoint flight, const std::string& iconTextureId, float startDelay,
            const Look& look);
    ~FlyText();

    void Update(float dt);
    void Draw();
    // Not before the delay has run out; then once every letter has lived
    // strictly longer than its duration.
    bool IsFinished() const;

    const std::vector<std::shared_ptr<Letter>>& GetLetters() const { return letters; }
    float GetStartDelay() const { return startDelay; }

    // The text of an amount: "+" and the digits above 0, else the digits.
    static std::string AmountText(int amount);
    static constexpr const char* kStyle = "TankCoin_Money";

private:
    float startDelay;
    std::vector<std::shared_ptr<Letter>> letters;
    FPoint flight;
};
