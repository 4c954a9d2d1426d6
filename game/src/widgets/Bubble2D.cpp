/*
 * Moves a bubble about the screen and draws it at its place. Begin sets the motion values once the
 * base is ready. Update works out velocity, position and sway first and calls the base last,
 * because the base's highlight asks GetTilt for the centre as it is after the move. RepelFrom both
 * dents the rim and changes the velocity.
 */
#include "widgets/Bubble2D.h"

#include "core/math/Random.h"
#include "core/math/Vector3.h"
#include "render/RenderDeviceInterface.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Upward acceleration factor of the smaller classes.
float AccelerationFactor(int size)
{
    if (size == 2)
        return 1.3f;
    if (size == 3)
        return 1.8f;
    return 1.0f;
}

}  // namespace

// The random draws come in a fixed order: scale (the base), acceleration,
// sway amplitude, sway speed, sway phase.
Bubble2D::Bubble2D(const Record& record)
    : Bubble(record.size, record.sizeMultiplier, 0.0f, record.textureType, record.type)
{
    Begin(record);
}

void Bubble2D::Reset(const Record& record)
{
    Bubble::Reset(record.size, record.sizeMultiplier, 0.0f, record.textureType, record.type);
    Begin(record);
}

void Bubble2D::Begin(const Record& record)
{
    swayMode = record.swayMode;
    swayRampDuration = record.swayRampDuration;
    position = record.position;
    velocity = record.velocity;
    repelStrength = record.repelStrength;
    swayRamp = 0.0f;
    swayOffset = FPoint();
    acceleration = FPoint(0.0f, (30.0f + Core::RandUnit() * 50.0f) * AccelerationFactor(GetSize()));
    swayAmplitude = 20.0f + Core::RandUnit() * 20.0f;
    swaySpeed = 1.0f + Core::RandUnit();
    swayPhase = Core::RandUnit() * kTwoPi;
    // Needs the picture's width, so the base constructor or Reset must have run first.
    position.y += 1.5f * GetTextureWidth();
}

void Bubble2D::Update(float dt)
{
    velocity = velocity + acceleration * dt;
    position = position + velocity * dt;
    // Only the sideways speed decays, losing a share dt each step; the vertical speed has no such
    // drag.
    velocity.x -= velocity.x * dt;
    if (swayMode == 1)
        swayOffset = FPoint(std::sin(swaySpeed * GetAge() + swayPhase) * swayAmplitude, 0.0f);
    // The offset is scaled before the ramp advances: with a duration of 2 and dt = 0.5 the factors
    // run 0, 0.25, 0.5. A duration of zero or less gives the full sway from the second update on.
    if (swayRamp < 1.0f) {
        swayOffset = swayOffset * swayRamp;
        swayRamp = swayRampDuration > 0.0f ? swayRamp + dt / swayRampDuration : 1.0f;
    }
    Bubble::Update(dt);
}

void Bubble2D::Draw()
{
    if (!Render::device)
        return;
    const FPoint centre = GetCentre();
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(centre.x, centre.y, 0.0f));
    Bubble::Draw();
    Render::device->PopMatrix();
}

float Bubble2D::GetTilt()
{
    return TiltTowardsLight(GetCentre());
}

FPoint Bubble2D::GetBottomPos() const
{
    return GetCentre() - FPoint(0.0f, GetTextureWidth() * 0.5f * GetScale());
}

void Bubble2D::RepelFrom(const IPoint& cursor)
{
    RepelFrom(FPoint(cursor));
}

void Bubble2D::RepelFrom(const FPoint& cursor)
{
    const FPoint d = GetCentre() - cursor;
    // repelStrength affects the dent alone: at strength 2, Poke's limit of 100 is reached at a
    // distance of 50 pixels.
    Poke(d * repelStrength);
    const float length = std::max(d.Length(), 0.01f);
    if (length >= pushRadius)
        return;
    // Falls to zero at 100 pixels, so the push has no sudden edge. A centre 25 pixels to the right
    // of the cursor gives 3, and velocity.x gains 225.
    const float g = 100.0f / length - 1.0f;
    velocity = velocity + FPoint(3.0f * g * d.x, g * d.y);
}
