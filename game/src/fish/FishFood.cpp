#include "fish/FishFood.h"

#include "aquarium/ThreeD.h"
#include "core/math/Random.h"
#include "render/RenderDeviceInterface.h"
#include "render/DrawHelpers.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"

#include <algorithm>

namespace {

float RandomBetween(float low, float high)
{
    return low + Core::RandUnit() * (high - low);
}

}  // namespace

FoodPiece::FoodPiece(const FPoint& appearancePoint, const std::string& textureId, int satietyGiven,
                     const std::string& name, const std::string& backgroundName)
    : BaseTankItem("foodPiece", name, backgroundName),
      bottomY(RandomBetween(100.0f, 200.0f)),
      extraDepth(RandomBetween(200.0f, 1100.0f)),
      mirror(Core::RandUnit() < 0.5f ? -1.0f : 1.0f),
      satietyGiven(satietyGiven)
{
    texture = Core::resourceManager.GetTexture(textureId);
    const auto eyeAndTarget = TankView().GetEyeAndTarget();
    const math::Vector3 eye = eyeAndTarget.first;
    const math::Vector3 onScreen = TankView().Get3DScreenPosFrom2DScreenPos(appearancePoint);
    math::Vector3 sight = onScreen - eye;
    const float distance = sight.Length();
    if (distance > 0.0f)
        sight *= (distance + extraDepth) / distance;
    position = eye + sight;
    position += math::Vector3(RandomBetween(-10.0f, 10.0f), RandomBetween(-10.0f, 10.0f), RandomBetween(-10.0f, 10.0f));
}

void FoodPiece::Finish()
{
    eater = kNoFish;
    state = State::Finished;
}

void FoodPiece::Update(float dt)
{
    if (state != State::Falling)
        return;
    position.y -= kFallSpeed * dt;
    if (position.y <= bottomY && alpha >= 1.0f)
        alpha = 0.999f;
    if (alpha < 1.0f)
        alpha -= kFadeRate * dt;
    if (alpha <= 0.0f || position.y <= 0.0f) {
        alpha = std::max(alpha, 0.0f);
        Finish();
    }
}

bool FoodPiece::CanBeEatenBy(int fish) const
{
    return (state == State::Falling && alpha >= 1.0f) || (state == State::BeingEaten && eater == fish);
}

int FoodPiece::Consume()
{
    if (state == State::Finished)
        return 0;
    Finish();
    return satietyGiven;
}

void FoodPiece::Draw()
{
    if (!texture || !Render::device || state == State::Finished)
        return;
    const IRect size = texture->GetImageRect();
    TankView().PushItemTransform(position);
    Render::device->Scale(mirror, 1.0f, 1.0f);
    Render::device->Translate(math::Vector3(-0.5f * float(size.width), -0.5f * float(size.height), 0.0f));
    Render::PushAlpha(alpha);
    texture->DrawF(FPoint(0.0f, 0.0f));
    Render::PopAlpha();
    Render::device->PopMatrix();
}
