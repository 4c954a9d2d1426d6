/*
 * Builds the animated glyphs of a line of text and draws each of them at a moment t. MakeLine
 * splits the text, measures how far along the line each character stands and has Make fill the
 * curves; Draw later reads those curves at one t and turns them into a transform, an opacity and a
 * glyph. Make gives keys to each curve except glowAlpha, and a letter without glow keys is drawn
 * without the glow.
 */
#include "statistics/StatisticsLetter.h"

#include "core/math/Vector3.h"
#include "core/text/Utf8.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/Font.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "widgets/TextPrinter.h"

#include <algorithm>

namespace {

// Scale keys 0, 0 at start, overshoot at 70 % of the window, 1 at end, 1;
// the keys at start and end are left out at the ends of t.
void AddGrowKeys(KeyFrameSpline<float>& scale, float start, float end, float overshoot)
{
    scale.addKey(0.0f, 0.0f);
    if (start != 0.0f)
        scale.addKey(start, 0.0f);
    // For a window of 0.1 to 0.4 this key falls at 0.1 + 0.7 * 0.3 = 0.31. Keys are added by
    // rising t, so start must lie below end and both within 0..1.
    scale.addKey(start + 0.7f * (end - start), overshoot);
    if (end != 1.0f)
        scale.addKey(end, 1.0f);
    scale.addKey(1.0f, 1.0f);
    scale.CalculateGradient(false);
}

template <class T>
void AddConstant(KeyFrameSpline<T>& curve, const T& value)
{
    // Two equal keys at both ends of t hold the value over the whole range.
    curve.addKey(0.0f, value);
    curve.addKey(1.0f, value);
    curve.CalculateGradient(false);
}

}  // namespace

float PrinterAnchorShift(const TextPrinter& printer)
{
    const float width = static_cast<float>(printer.GetTextWidth());
    switch (printer.GetStyle().hAlign) {
    case kTextLeft:
        return 0.0f;
    case kTextRight:
        return width;
    default:
        // Any other alignment counts as centred: a glyph 20 wide with its left edge at 100 gets
        // its anchor at 110.
        return width * 0.5f;
    }
}

std::vector<std::string> SplitCharacters(const std::string& text)
{
    std::vector<std::string> characters;
    std::size_t index = 0;
    while (index < text.size()) {
        const std::size_t from = index;
        Core::Utf8NextChar(text, index);
        // Without headway the loop would not end, so it stops here and the rest of the text is
        // dropped.
        if (index <= from)
            break;
        characters.push_back(text.substr(from, index - from));
    }
    return characters;
}

float StyleTextWidth(const std::string& styleId, const std::string& text)
{
    return static_cast<float>(TextPrinter(styleId, text, FPoint()).GetTextWidth());
}

std::shared_ptr<Statistics::Letter> Statistics::Letter::Make(const std::string& styleId,
                                                             const std::string& character, const FPoint& place,
                                                             float start, float end, float overshoot)
{
    auto letter = std::make_shared<Letter>();
    letter->printer = std::make_shared<TextPrinter>(styleId, character, FPoint());
    const FPoint anchor(place.x + PrinterAnchorShift(*letter->printer), place.y);
    AddConstant(letter->path, anchor);
    AddGrowKeys(letter->scaleX, start, end, overshoot);
    AddGrowKeys(letter->scaleY, start, end, overshoot);
    // Opacity follows the same window as the size but has no overshoot key.
    letter->alpha.addKey(0.0f, 0.0f);
    if (start != 0.0f)
        letter->alpha.addKey(start, 0.0f);
    if (end != 1.0f)
        letter->alpha.addKey(end, 1.0f);
    letter->alpha.addKey(1.0f, 1.0f);
    letter->alpha.CalculateGradient(false);
    AddConstant(letter->angle, 0.0f);
    // The shadow is fully transparent here, so the shadow pass shows nothing until shadowAlpha
    // gets other keys.
    AddConstant(letter->shadowAlpha, 0.0f);
    AddConstant(letter->shadowOffset, FPoint());
    return letter;
}

std::vector<std::shared_ptr<Statistics::Letter>> Statistics::Letter::MakeLine(
    const std::string& styleId, const std::string& text, const FPoint& origin, float overshoot,
    float (*start)(int i, int n), float windowLength)
{
    const std::vector<std::string> characters = SplitCharacters(text);
    const int n = static_cast<int>(characters.size());
    std::vector<std::shared_ptr<Letter>> letters;
    std::string before;
    for (int i = 0; i < n; ++i) {
        // The whole text before the character is measured as one piece, not summed from single
        // glyph widths, so the letters stand as they would in the unsplit line.
        const float x = StyleTextWidth(styleId, before);
        const float s = start(i, n);
        letters.push_back(Make(styleId, characters[i], origin + FPoint(x, 0.0f), s, s + windowLength, overshoot));
        before += characters[i];
    }
    return letters;
}

void Statistics::Letter::DrawGlyph() const
{
    if (texture)
        texture->DrawF(FPoint(-texture->GetImageRect().width * 0.5f, -texture->GetImageRect().height * 0.5f));
    else if (printer)
        printer->Draw();
}

void Statistics::Letter::Draw(bool shadowPass, float t) const
{
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    const FPoint place = path.getGlobalFrame(t);
    // The glyph is scaled and turned about its own anchor and only then moved to its place, so
    // growing does not shift it along the line.
    device.Translate(math::Vector3(place.x, place.y, 0.0f));
    device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), angle.getGlobalFrame(t));
    device.Scale(scaleX.getGlobalFrame(t), scaleY.getGlobalFrame(t), 1.0f);
    // Clamped because a spline can swing past the values of its keys.
    Render::PushAlpha(std::clamp(alpha.getGlobalFrame(t), 0.0f, 1.0f));
    if (shadowPass) {
        Render::PushAlpha(std::clamp(shadowAlpha.getGlobalFrame(t), 0.0f, 1.0f));
        Render::PushColor(Color::FromRGB(0, 0, 0));
        const FPoint shadow = shadowOffset.getGlobalFrame(t);
        // The shadow's shift is applied inside the letter's rotation and scale, so it turns and
        // grows with the glyph.
        device.PushMatrix();
        device.Translate(math::Vector3(shadow.x, shadow.y, 0.0f));
        DrawGlyph();
        device.PopMatrix();
        Render::PopColor();
        Render::PopAlpha();
    } else {
        DrawGlyph();
        // The glow is the same glyph drawn again additively over itself; alpha blending is set
        // again afterwards for the next letter.
        if (!glowAlpha.getKeys().empty()) {
            device.SetBlendMode(Render::kBlendAdd);
            Render::PushAlpha(std::clamp(glowAlpha.getGlobalFrame(t), 0.0f, 1.0f));
            DrawGlyph();
            Render::PopAlpha();
            device.SetBlendMode(Render::kBlendAlpha);
        }
    }
    Render::PopAlpha();
    device.PopMatrix();
}
