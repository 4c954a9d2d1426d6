/*
 * Flies a signed number, with an optional icon before it, as a row of separate letters that pop
 * up, drift along the flight and fade. The constructor centres the row on the origin and gives
 * each letter its own curves for alpha, scale and position over a time from 0 to 1. Update first
 * uses up the start delay and then advances the letters' clocks; Draw reads the curves at elapsed
 * / duration, and IsFinished turns true once every letter is past its duration.
 */
#include "widgets/FlyText.h"

#include "core/math/MathFunctions.h"
#include "core/math/Vector3.h"
#include "gui/WidgetTextures.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "widgets/TextPrinter.h"

#include <cmath>

namespace {

template <class T>
void AddKeys(KeyFrameSpline<T>& curve, std::initializer_list<std::pair<float, T>> keys)
{
    for (const auto& key : keys)
        curve.addKey(key.first, key.second);
    // Gradients depend on the neighbouring keys, so they are worked out after the last key is in.
    curve.CalculateGradient(false);
}

}  // namespace

FlyText::Letter::Letter(Render::Texture* icon_) : icon(icon_) {}

std::string FlyText::AmountText(int amount)
{
    // Only the plus has to be added: 5 gives "+5", -5 gives "-5" and 0 gives "0". The text is
    // never empty, so the constructor can divide by its length.
    return amount > 0 ? "+" + std::to_string(amount) : std::to_string(amount);
}

FlyText::FlyText(const FPoint& origin, int amount, FPoint flight_, const std::string& iconTextureId,
                 float startDelay_)
    : FlyText(origin, amount, flight_, iconTextureId, startDelay_, Look{kStyle})
{
}

FlyText::FlyText(const FPoint& origin, int amount, FPoint flight_, const std::string& iconTextureId,
                 float startDelay_, const Look& look)
    : startDelay(startDelay_), flight(flight_)
{
    const std::string text = AmountText(amount);
    const int n = int(text.size());
    const float width = float(TextPrinter(look.style, text, FPoint()).GetTextWidth());
    const float spacing = width / float(n);
    Render::Texture* iconTexture = iconTextureId.empty() ? nullptr : GUI::FetchTexture(iconTextureId);
    const float iconSpace = iconTexture ? float(iconTexture->GetImageRect().width) + look.iconGap : 0.0f;
    // With a text 60 wide and an icon space of 40, the row starts 50 left of the origin.
    const FPoint rowStart(origin.x - (iconSpace + width) * 0.5f, origin.y);

    // Index 0 is the icon and is skipped without one; 1 to n are the characters.
    for (int i = iconTexture ? 0 : 1; i <= n; ++i) {
        // Distance from the row's middle, 0 to 1: for n = 3 the characters get 0.5, 0 and 0.5. The
        // outer ones appear later and fade earlier, here at 0.275 and 0.725 against 0.2 and 0.8 in
        // the middle. As d is at most 1, the keys stay in order around 0.5.
        const float d = std::fabs(2.0f * float(i) / float(n + 1) - 1.0f);
        auto letter = std::make_shared<Letter>(i == 0 ? iconTexture : nullptr);
        if (i > 0)
            letter->printer = std::make_shared<TextPrinter>(look.style, text.substr(std::size_t(i - 1), 1), FPoint());
        letters.push_back(letter);
        AddKeys<float>(letter->alphaCurve, {{0.0f, 0.0f}, {0.2f + 0.15f * d, 1.0f}, {0.8f - 0.15f * d, 1.0f},
                                            {1.0f, 0.0f}});
        AddKeys<float>(letter->scaleCurve, {{0.0f, 0.0f}, {0.2f + 0.15f * d, 1.3f}, {0.5f, 1.0f},
                                            {0.8f - 0.15f * d, 1.0f}, {1.0f, 0.0f}});
        // A character sits in the middle of its equal slot, while the icon's x is its left edge.
        // With spacing 20 and icon space 40, the second character is at 20 + 10 + 40 = 70.
        const float xOffset = i == 0 ? 0.0f : float(i - 1) * spacing + spacing * 0.5f + iconSpace;
        const FPoint p0 = rowStart + FPoint(xOffset, 0.0f);
        // Fast at first, then slowing: 70% of the flight is done in the first 30% of the time.
        AddKeys<FPoint>(letter->positionCurve, {{0.0f, p0}, {0.3f, p0 + flight * 0.7f}, {0.6f, p0 + flight * 0.9f},
                                                {1.0f, p0 + flight}});
    }
}

FlyText::~FlyText() = default;

void FlyText::Update(float dt)
{
    startDelay -= dt;
    if (startDelay > 0.0f)
        return;
    // The step in which the delay runs out counts in full for the letters.
    for (const auto& letter : letters)
        letter->elapsed += dt;
}

void FlyText::Draw()
{
    if (startDelay > 0.0f)
        return;
    for (const auto& letter : letters)
        letter->Draw();
}

bool FlyText::IsFinished() const
{
    if (startDelay > 0.0f)
        return false;
    for (const auto& letter : letters)
        if (!(letter->elapsed > letter->duration))
            return false;
    return true;
}

void FlyText::Letter::Draw()
{
    const float p = math::Clamp(0.0f, 1.0f, elapsed / duration);
    const FPoint position = positionCurve.getGlobalFrame(p);
    const float scale = scaleCurve.getGlobalFrame(p);
    if (printer) {
        printer->position = position;
        printer->scale = scale;
    }
    // A spline can swing past its keys, so the alpha is brought back into 0 to 1.
    Render::PushAlpha(math::Clamp(0.0f, 1.0f, alphaCurve.getGlobalFrame(p)));
    if (printer) {
        printer->Draw();
    } else if (icon) {
        const IRect image = icon->GetImageRect();
        const float w2 = float(image.width / 2), h2 = float(image.height / 2);
        Render::RenderDeviceInterface& device = *Render::device;
        device.PushMatrix();
        // Position is the middle of the icon's left edge, and the scaling is about the icon's
        // centre: a 40 by 40 icon at scale 0.5 has its corner at (x + 10, y - 10).
        device.Translate(math::Vector3(position.x, position.y - h2, 0.0f));
        device.Translate(math::Vector3(w2, h2, 0.0f));
        device.ScaleUniform(scale);
        device.Translate(math::Vector3(-w2, -h2, 0.0f));
        icon->Draw(IPoint(0, 0));
        device.PopMatrix();
    }
    Render::PopAlpha();
}
