/*
 * Animates one bubble of the logo's water strip from a random start to its fade-out. Move turns
 * progress and the wave into a position, and Draw reads what Move left, so Move has to run first
 * for the bubble to follow the wave.
 */
#include "popups/LogoBubble.h"

#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/math/Vector3.h"
#include "popups/LogoWave.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLogoBubbleTopY = 70.0f;  // strip height where a bubble ends its rise

}  // namespace

LogoBubble LogoBubble::MakeRandom(const FPoint& halfSize)
{
    LogoBubble bubble;
    bubble.baseX = halfSize.x + Core::RandUnit() * 800.0f;
    bubble.baseY = halfSize.y - 50.0f - Core::RandUnit() * 20.0f;
    bubble.alpha = 0.2f + Core::RandUnit() * 0.3f;
    bubble.scale = 0.05f + Core::RandUnit() * 0.06f;
    bubble.phase = Core::RandUnit() * 6.28f;
    bubble.x = bubble.baseX;
    bubble.y = bubble.baseY;
    return bubble;
}

bool LogoBubble::Move(float d, float waveTime)
{
    phase += d;
    progress += d;
    const bool finished = progress > 1.0f;
    if (finished)
        progress = 1.0f;
    // A quarter sine rises fast and slows near the top: progress 0.5 gives g of about 0.71, which
    // lifts a bubble from -50 to about 35.
    const float g = std::sin(std::min(progress, 1.0f) * math::kPi * 0.5f);
    const float l = std::sin(LogoWavePhase(baseX, waveTime));
    x = baseX + 10.0f * std::sin(10.0f * phase) * (1.0f - g) + 7.5f * l - 10.0f * g;
    float rise = baseY + g * (kLogoBubbleTopY - baseY);
    if (g <= 0.0f)
        rise = baseY;
    else if (g >= 1.0f)
        rise = kLogoBubbleTopY;
    y = 15.0f * l + rise;
    return finished;
}

void LogoBubble::Draw(Render::Texture& texture, const FPoint& halfSize) const
{
    Render::RenderDeviceInterface& device = *Render::device;
    // Full strength lasts until progress 0.6 and nothing is left at 0.8, so the bubble vanishes
    // before Move reports it finished.
    Render::PushAlpha(math::Clamp(0.0f, 1.0f, 4.0f - 5.0f * progress) * alpha);
    device.PushMatrix();
    device.Translate(math::Vector3(x, y, 0.0f));
    device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), 10.0f * std::sin(12.0f * phase));
    // w widens the bubble while flattening it, and the reverse when negative.
    const float w = 0.05f * scale * std::sin(11.0f * phase);
    device.Scale(scale + w, 0.7f * (scale - w), 1.0f);
    texture.DrawF(FPoint(-halfSize.x, -halfSize.y));
    device.PopMatrix();
    Render::PopAlpha();
}
