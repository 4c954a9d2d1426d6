/*
 * Animates and draws one picture of a strip. Draw records the place it is given as the target, and
 * the next Update glides towards it, so the two are meant to be called in turn. Update also runs
 * the delayed pop-in and, once the state has been set to ColouringIn from outside, takes the
 * picture through colouring and fading to Gone.
 */
#include "hiddenobject/ISpyItemSil.h"

#include "core/math/Easing.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/math/Vector3.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"

#include <algorithm>

namespace {

constexpr float kSilhouetteFitSize = 64.0f;
constexpr float kSilhouetteShownAlpha = 0.25f;
constexpr float kSilhouetteFadeRate = 1.2f;  // alpha a second
constexpr float kSilhouetteGlideGap = 20.0f;
constexpr float kSilhouetteSpeedUp = 0.85f, kSilhouetteSlowDown = 0.45f;
constexpr float kSilhouetteMinSpeed = 20.0f, kSilhouetteMaxSpeed = 150.0f;

}  // namespace

ISpyItemSil::ISpyItemSil(Render::Texture* texture_) : texture(texture_)
{
    // A start between -0.3 and -0.8 keeps the picture invisible for that many seconds and staggers
    // the pictures.
    t = -0.3f - 0.5f * Core::RandUnit();
    if (!texture)
        return;
    const IRect image = texture->GetImageRect();
    const int largest = std::max(image.width, image.height);
    // The scale only shrinks: a 128 by 64 picture gets 0.5, while a 32 by 32 one stays at 1.
    fitScale = largest > 0 ? math::Clamp(0.0f, 1.0f, kSilhouetteFitSize / float(largest)) : 1.0f;
    pivot = IPoint(int(fitScale * float(image.width / 2)), int(fitScale * float(image.height / 2)));
}

void ISpyItemSil::Update(float dt)
{
    if (state != FadingOut) {
        // Past 0 the clock runs at double speed, so the pop-in itself lasts half a second.
        t = std::min(t + (t < 0.0f ? dt : 2.0f * dt), 1.0f);
        if (t >= 0.0f) {
            // While Shown the alpha stops at 0.25, reached at t = 0.125; while colouring in it
            // climbs on from there by 1 a second.
            alpha = state == Shown ? std::min(kSilhouetteShownAlpha, 2.0f * t) : std::min(1.0f, alpha + dt);
            offset.y = ease(t, 0.0f, 1.0f);
            const float e = ease(t, 0.2f, 0.2f);
            popScale = 1.0f + 0.4f * e - 0.4f * e * e;
        }
    }
    if (state == ColouringIn) {
        colourT = std::min(colourT + dt, 1.0f);
        // Tested before grey is raised, so fading starts one update after full colour is reached.
        if (grey == 255)
            state = FadingOut;
        else
            grey = std::clamp(math::Round(ease(colourT, 0.2f, 0.2f) * 255.0f), 0, 255);
    } else if (state == FadingOut) {
        alpha -= kSilhouetteFadeRate * dt;
        if (alpha < 0.0f) {
            alpha = 0.0f;
            state = Gone;
        }
    }
    Glide(dt);
}

// Speeds up while far from the target, slows down near it; an overshoot
// within the frame lands on the target.
void ISpyItemSil::Glide(float dt)
{
    bool right = false, left = false;
    if (targetX > current.x) {
        right = true;
        speed = targetX - current.x > kSilhouetteGlideGap
                    ? math::Clamp(0.0f, kSilhouetteMaxSpeed, speed + kSilhouetteSpeedUp)
                    : math::Clamp(kSilhouetteMinSpeed, kSilhouetteMaxSpeed, speed - kSilhouetteSlowDown);
        current.x += 2.0f * dt * speed;
    }
    if (targetX < current.x) {
        left = true;
        speed = current.x - targetX > kSilhouetteGlideGap
                    ? math::Clamp(0.0f, kSilhouetteMaxSpeed, speed + kSilhouetteSpeedUp)
                    : math::Clamp(kSilhouetteMinSpeed, kSilhouetteMaxSpeed, speed - kSilhouetteSlowDown);
        current.x -= 2.0f * dt * speed;
    }
    // Both flags are set when a step to the right passed the target and the second branch turned
    // back. From 98 towards 100 at speed 150, a 0.016 s step reaches about 102.8, so the picture
    // is put on 100 and stopped.
    if (right && left) {
        speed = 0.0f;
        current.x = targetX;
    }
}

void ISpyItemSil::Draw(float x)
{
    targetX = x;
    if (!texture)
        return;
    Render::device->PushMatrix();
    // The pivot is already scaled by fitScale, so it is subtracted before the scaling.
    Render::device->Translate(
        math::Vector3(offset.x + current.x - float(pivot.x), offset.y + current.y - float(pivot.y), 0.0f));
    Render::device->Scale(fitScale * popScale, fitScale * popScale, 1.0f);
    Render::PushAlpha(alpha);
    Render::PushColor(Color::FromRGB(uint8_t(grey), uint8_t(grey), uint8_t(grey)));
    // Four times over: a pale picture at a quarter of the opacity still reads.
    for (int pass = 0; pass < 4; ++pass)
        texture->Draw(IPoint(0, 0));
    Render::PopColor();
    Render::PopAlpha();
    Render::device->PopMatrix();
}
