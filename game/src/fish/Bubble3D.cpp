/*
 * Moves and draws one bubble in tank space. Step integrates the rise, while Update adds the sway
 * as a separate offset, lets sideways speed fade after a push and ends the bubble above the
 * screen. What is drawn, clicked and shadowed is position plus swayOffset, so the path itself
 * stays free of the sway.
 */
#include "Bubble3D.h"

#include "aquarium/ThreeD.h"
#include "widgets/GameUtilities.h"

#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "gui/WidgetTextures.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTwoPi = 6.28318530718f;

float AccelerationFactor(int size)
{
    return size == 2 ? 1.3f : size == 3 ? 1.8f : 1.0f;
}

float ShadowFactor(int size)
{
    return size == 1 ? 0.5f : size == 2 ? 0.25f : size == 3 ? 0.125f : 1.0f;
}

}  // namespace

// The random draws: scale (the base), sway amplitude, sway speed, sway phase.
Bubble3D::Bubble3D(const Record& record)
    : Bubble(record.size, record.sizeMultiplier, record.appearanceAngle, record.textureType, record.type),
      BaseTankItem("bubble", "bubble", ""), shiftType(record.shiftType),
      acceleration(math::Vector3(0.0f, 100.0f * AccelerationFactor(record.size), 0.0f)),
      shiftAppearanceDuration(record.shiftAppearanceDuration),
      disappearanceHeightShift(record.disappearanceHeightShift), shadowTexture(GUI::FetchTexture("BubbleShadow")),
      shadowScale(ShadowFactor(record.size)), position(record.pos), velocity(record.v)
{
    // The amplitude falls between 20 and 70 units and the speed between 1 and 2 radians a second,
    // so bubbles made together soon drift apart.
    swayAmplitude = 20.0f + Core::RandUnit() * 50.0f;
    swaySpeed = 1.0f + Core::RandUnit();
    swayPhase = Core::RandUnit() * kTwoPi;
    // Type 3 keeps the given point, since its owner sets the place.
    if (Bubble::GetType() != 3)
        position.y += 1.5f * GetTextureWidth();
}

void Bubble3D::Update(float dt)
{
    if (pushed) {
        // Only the sideways speed fades, by a tenth in a step of 0.1 seconds; the rise is left to
        // the acceleration.
        velocity.x -= dt * velocity.x;
        velocity.z -= dt * velocity.z;
    }
    const float a = swaySpeed * GetAge() + swayPhase;
    if (shiftType == 1)
        swayOffset = math::Vector3(std::sin(a) * swayAmplitude, 0.0f, 0.0f);
    else if (shiftType == 2)
        swayOffset = math::Vector3(std::cos(a) * swayAmplitude, 0.0f, std::sin(a) * swayAmplitude);
    // The offset is computed afresh above for types 1 and 2, so the ramp does not multiply up from
    // frame to frame. It starts at 0, and a duration that is not positive brings the full sway
    // from the second update on.
    swayOffset = swayOffset * math::Clamp(0.0f, 1.0f, swayRamp);
    swayRamp += shiftAppearanceDuration > 0.0f ? dt / shiftAppearanceDuration : 1.0f;
    Bubble::Update(dt);
    // Half the scaled width stands for the radius, so the test uses the bubble's upper edge
    // instead of its centre.
    const math::Vector3 top = position + swayOffset + math::Vector3(0.0f, GetTextureWidth() * 0.5f * GetScale(), 0.0f);
    const float screenHeight = Render::device ? float(Render::device->GetBackBufferHeight()) : 768.0f;
    if (TankView().Get2DScreenPosFrom3DSpacePos(top).y > screenHeight + disappearanceHeightShift)
        SetState(2);
}

void Bubble3D::Step(float dt)
{
    if (Bubble::GetType() != 3) {
        // Velocity changes first and the new value moves the bubble: from rest, class 3 gains 18
        // units a second in 0.1 seconds and rises 1.8 units.
        velocity = velocity + acceleration * dt;
        position = position + velocity * dt;
    }
    Bubble::Step(dt);
}

FPoint Bubble3D::ScreenCentre() const
{
    return TankView().Get2DScreenPosFrom3DSpacePos(position + swayOffset);
}

float Bubble3D::GetTilt()
{
    return TiltTowardsLight(ScreenCentre());
}

// 15 % opaque at the floor, gone 300 units above it.
void Bubble3D::DrawShadow()
{
    if (!shadowTexture)
        return;
    const IRect size = shadowTexture->GetImageRect();
    const float height = position.y + swayOffset.y;
    // For a width of 100, a centre at height 50 gives 0.15, at 200 it gives 0.075 and from 350 on
    // 0.
    const float strength = math::Clamp(0.0f, 1.0f, 1.0f - (height - GetTextureWidth() * 0.5f) / 300.0f) * 0.15f;
    Render::device->PushMatrix();
    Render::device->Translate(ProjectOntoXZ(position + swayOffset));
    Render::device->ScaleUniform(shadowScale * GetScale());
    // Shifting by half the picture after the scaling keeps the shadow centred on its floor point
    // at any scale.
    Render::device->Translate(math::Vector3(-0.5f * float(size.width), -0.5f * float(size.height), 0.0f));
    Render::PushAlpha(math::Clamp(0.0f, 1.0f, strength) * GetAppear());
    shadowTexture->DrawF(FPoint(0.0f, 0.0f));
    Render::PopAlpha();
    Render::device->PopMatrix();
}

void Bubble3D::Draw()
{
    if (!Render::device)
        return;
    // The shadow comes first so that the bubble is painted over it.
    DrawShadow();
    TankView().PushItemTransform(position + swayOffset);
    Bubble::Draw();
    Render::device->PopMatrix();
}

bool Bubble3D::MouseDown(const IPoint& point)
{
    const FPoint d = ScreenCentre() - FPoint(point);
    Poke(d);
    // The lower limit avoids dividing by zero when the click hits the exact centre.
    const float length = std::max(d.Length(), 0.01f);
    if (length < pushRadius) {
        pushed = true;
        // The push weakens with distance: 50 pixels away g is 1, so a click 50 pixels to the left
        // adds 350 to velocity.x. Sideways it counts seven times as much as upwards.
        const float g = 100.0f / length - 1.0f;
        velocity.x += 7.0f * g * d.x;
        velocity.y += g * d.y;
    }
    return false;
}
