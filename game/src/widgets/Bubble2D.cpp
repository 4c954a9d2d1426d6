#include "widgets/Bubble2D.h"

#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/math/Vector3.h"
#include "gui/WidgetTextures.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"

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

std::string Bubble2D::TextureName(int size, int textureType)
{
    static const char* const kNames[] = {"BubbleBig", "BubbleAverage", "BubbleSmall", "BubbleLittle"};
    static const char* const kVariants[] = {"", "Bright", "Alpha"};
    if (size < 0 || size > 3 || textureType < 0 || textureType > 2)
        return std::string();
    return std::string(kNames[size]) + kVariants[textureType];
}

// The random draws come in a fixed order: scale, acceleration, sway
// amplitude, sway speed, sway phase.
Bubble2D::Bubble2D(const Record& record)
    : type(record.type), size(record.size), scale((0.5f + Core::RandUnit()) * record.sizeMultiplier),
      swayMode(record.swayMode), swayRampDuration(record.swayRampDuration), position(record.position),
      velocity(record.velocity), repelStrength(record.repelStrength)
{
    const std::string name = TextureName(size, record.textureType);
    if (!name.empty()) {
        texture = GUI::FetchTexture(name);
        textureWidth = float(texture->GetImageRect().width);
    }
    acceleration = FPoint(0.0f, (30.0f + Core::RandUnit() * 50.0f) * AccelerationFactor(size));
    swayAmplitude = 20.0f + Core::RandUnit() * 20.0f;
    swaySpeed = 1.0f + Core::RandUnit();
    swayPhase = Core::RandUnit() * kTwoPi;
    position.y += 1.5f * textureWidth;
}

void Bubble2D::Update(float dt)
{
    velocity = velocity + acceleration * dt;
    position = position + velocity * dt;
    velocity.x -= velocity.x * dt;
    if (swayMode == 1)
        swayOffset = FPoint(std::sin(swaySpeed * age + swayPhase) * swayAmplitude, 0.0f);
    if (swayRamp < 1.0f) {
        swayOffset = swayOffset * swayRamp;
        swayRamp = swayRampDuration > 0.0f ? swayRamp + dt / swayRampDuration : 1.0f;
    }
    age += dt;
    appear = math::Clamp(0.0f, 1.0f, age * (type == 3 ? 16.0f : 8.0f));
}

void Bubble2D::Draw()
{
    if (!texture)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    const FPoint centre = GetCentre();
    device.PushMatrix();
    device.Translate(math::Vector3(centre.x, centre.y, 0.0f));
    device.ScaleUniform(scale);
    Render::PushAlpha(alpha * appear);
    const int previousBlend = device.GetBlendMode();
    if (type != 3)
        device.SetBlendMode(Render::kBlendAdd);
    const IRect image = texture->GetImageRect();
    texture->DrawF(FPoint(-0.5f * float(image.width), -0.5f * float(image.height)));
    if (type != 3)
        device.SetBlendMode(previousBlend);
    Render::PopAlpha();
    device.PopMatrix();
}

FPoint Bubble2D::GetBottomPos() const
{
    return GetCentre() - FPoint(0.0f, textureWidth * 0.5f * scale);
}

void Bubble2D::RepelFrom(const IPoint& cursor)
{
    RepelFrom(FPoint(cursor));
}

void Bubble2D::RepelFrom(const FPoint& cursor)
{
    const FPoint d = GetCentre() - cursor;
    const float length = std::max(d.Length(), 0.01f);
    if (length >= pushRadius)
        return;
    const float g = 100.0f / length - 1.0f;
    velocity = velocity + FPoint(3.0f * g * d.x, g * d.y);
}

void Bubble2D::SetAlpha(float value)
{
    alpha = math::Clamp(0.0f, 1.0f, value);
}
