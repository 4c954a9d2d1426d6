/*
 * Draws a chip at a scale and an angle, with an optional flash. DrawPiece checks the chip and the
 * device and sets up the transform; DrawFlashed then does the drawing and relies on those checks.
 */
#include "match3fx/DrawPiece.h"

#include "core/math/Color.h"
#include "core/math/Vector3.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/anim/Animation.h"

#include <algorithm>
#include <cmath>

namespace {

void DrawFlashed(Render::Animation& chip, const IPoint& at, bool flash, float flashAmount)
{
    if (flash && flashAmount < 0.0f) {
        // An amount of -0.5 gives 127 per channel; -1 or less gives black.
        const auto channel = static_cast<std::uint8_t>(255.0f - std::min(1.0f, -flashAmount) * 255.0f);
        Render::PushColor(Color::FromRGBA(channel, channel, channel, 255));
        chip.DrawAt(at);
        Render::PopColor();
        return;
    }
    chip.DrawAt(at);
    if (!flash || flashAmount <= 0.0f)
        return;
    Render::device->SetBlendMode(Render::kBlendAdd);
    Render::PushAlpha(std::clamp(flashAmount, 0.0f, 1.0f));
    chip.DrawAt(at);
    Render::PopAlpha();
    Render::device->SetBlendMode(Render::kBlendAlpha);
}

}  // namespace

void DrawPiece(Render::Animation* chip, float scale, const IPoint& position, const FPoint& offset, float scaleFactor,
               bool flash, float flashAmount, float rotation)
{
    if (!chip || !Render::device)
        return;
    const float total = scale * scaleFactor;
    if (total == 1.0f && rotation == 0.0f) {
        // No matrix is pushed on this path, and the offset is cut to whole pixels: 2.7 becomes 2.
        DrawFlashed(*chip, position + IPoint(int(offset.x), int(offset.y)), flash, flashAmount);
        return;
    }
    const IPoint half(chip->frameWidth / 2, chip->frameHeight / 2);
    Render::device->PushMatrix();
    Render::device->Translate(
        math::Vector3(float(position.x + half.x) + offset.x, float(position.y + half.y) + offset.y, 0.0f));
    Render::device->ScaleUniform(total);
    if (rotation != 0.0f)
        Render::device->Rotate(math::Vector3(0.0f, 0.0f, 1.0f), rotation);
    // The origin now lies at the chip's centre, so drawing from minus half the frame makes the
    // scaling and the rotation work about that centre.
    DrawFlashed(*chip, half.Negated(), flash, flashAmount);
    Render::device->PopMatrix();
}
