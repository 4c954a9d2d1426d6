#pragma once

#include "core/curves/KeyFrameSpline.h"
#include "core/math/FPoint.h"
#include "match3fx/EffectBase.h"
#include "match3fx/KeptEffectMemory.h"

#include <memory>
#include <string>
#include <vector>

class TextPrinter;
namespace Render {
class Texture;
}

// A coin and an amount (or a free text) rising from where money was earned:
// every glyph pops up after its own slight delay, overshoots, rises by the
// given size and fades out with a soft shadow. Lives 1.7 s after the delay.
class MoneyIncreasing : public EffectBase, public KeptEffectMemory<MoneyIncreasing> {
public:
    struct Letter {
        float duration = 1.7f;
        std::shared_ptr<TextPrinter> printer;  // null for the coin
        Render::Texture* picture = nullptr;    // the coin; null for a character
        KeyFrameSpline<FPoint> position;
        KeyFrameSpline<float> scale;
        KeyFrameSpline<float> alpha;
        float elapsed = 0.0f;
    };

    MoneyIncreasing(const FPoint& position, int amount, float size, float delay);
    MoneyIncreasing(const FPoint& position, const std::string& text, float size, float delay);
    // The letters are kept as spares for the next figure.
    ~MoneyIncreasing() override;

    void Draw() override;
    void Update(float dt) override;
    bool IsFinished() override;

    const std::vector<std::shared_ptr<Letter>>& GetLetters() const { return letters; }
    // The amount in decimal, or the free text.
    const std::string& GetText() const { return shownText; }

private:
    void Build(const FPoint& position, const std::string& text, float delay, bool freeText);
    // A letter of an ended figure brought back to a fresh start (a glyph's
    // with its printer, for a glyph), or a new one.
    static std::shared_ptr<Letter> TakeLetter(bool glyph);

    std::vector<std::shared_ptr<Letter>> letters;
    float size;
    std::string shownText;
};
