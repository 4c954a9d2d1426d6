/*
 * Gives the store one object for an animated fish by passing calls on to its path, face, fins,
 * tail, eyes and global animations, which share one model. It does no timing of its own, so the
 * caller supplies the time steps and their order: set states and targets, update the parts, then
 * the global animations, and the model transform last. The content button's fish code follows this
 * order for both live and locked fish.
 */
#include "store/StoreFishBody.h"

#include "fish/Eyes.h"
#include "fish/Face.h"
#include "fish/Fins.h"
#include "fish/FishPath.h"
#include "fish/GlobalAnimations.h"
#include "fish/Tail.h"
#include "resources/ModelAnimation.h"

// Members are initialized in the order the class declares them, not the order written here. The
// eyes read the path's direction and the global animations take the face, fins, tail and eyes, so
// those must be declared first. The path begins at the origin facing along -z.
LiveStoreFish::LiveStoreFish(int kindIndex, const std::string& modelId,
                             const std::shared_ptr<Render::ModelAnimation>& model)
    : modelId(modelId), model(model),
      path(std::make_shared<FishPath>(kindIndex, math::Vector3(0.0f, 0.0f, 0.0f), math::Vector3(0.0f, 0.0f, -1.0f),
                                      true)),
      face(std::make_shared<Face>(model)), fins(std::make_shared<Fins>(modelId, model)),
      tail(std::make_shared<Tail>(modelId, model)),
      eyes(std::make_shared<Eyes>(model, path->FaceDirection(), modelId)),
      globalAnimations(std::make_shared<GlobalAnimations>(model, face, fins, tail, eyes, kindIndex))
{
}

LiveStoreFish::~LiveStoreFish() = default;

math::Vector3 LiveStoreFish::GetDrawPos() { return path->GetDrawPosition(); }
math::Vector3 LiveStoreFish::FaceDirection() { return path->FaceDirection(); }
void LiveStoreFish::SetFaceDirection(const math::Vector3& direction) { path->SetFaceDirection(direction); }
void LiveStoreFish::SetPosition(const math::Vector3& position) { path->SetPos(position); }
void LiveStoreFish::SetModelTransform(const math::Matrix4& transform) { path->SetExtraTransform(transform); }
void LiveStoreFish::SetSizeMultiplier(float multiplier) { path->SetSizeMultiplier(multiplier); }

void LiveStoreFish::UpdateModelTransform(float dt)
{
    path->UpdateModelTransform(dt, 0.0f, model, modelId, false, 0.0f, 0.0f);
}

bool LiveStoreFish::FaceIsNormal() { return face->IsNormal(); }
bool LiveStoreFish::FaceIsSad() { return face->IsSad(); }
void LiveStoreFish::FaceNormal(float blend, float rest) { face->Set_STATE_NORMAL(blend, rest); }
void LiveStoreFish::FaceBlink(float speed, float rest) { face->Set_STATE_BLINK(speed, rest); }

void LiveStoreFish::FaceSad(float speed, float hold, float rest, float fade)
{
    face->Set_STATE_SAD(speed, hold, rest, fade);
}

void LiveStoreFish::FaceBigSmile(float speed, float hold, float rest, float fade)
{
    face->Set_STATE_BIG_SMILE(speed, hold, rest, fade);
}

void LiveStoreFish::UpdateFace(float dt) { face->Update(dt); }
void LiveStoreFish::SetFinsNormalMove(bool repeat, float speed, float hold) { fins->Set_STATE_NORMAL_MOVE(repeat, speed, hold); }
void LiveStoreFish::AddFinsNormalMove(bool repeat, float speed, float hold) { fins->Add_STATE_NORMAL_MOVE(repeat, speed, hold); }
void LiveStoreFish::SetFinsWaitPose(bool repeat, float speed, float hold) { fins->Set_STATE_WAIT_POSE(repeat, speed, hold); }
void LiveStoreFish::AddFinsWaitPose(bool repeat, float speed, float hold) { fins->Add_STATE_WAIT_POSE(repeat, speed, hold); }
// The size is cast to int for callers that compare it with plain ints, as ExcitedFish does to
// decide when to add moves.
int LiveStoreFish::FinsQueueSize() { return int(fins->GetStatesQueueSize()); }
void LiveStoreFish::UpdateFins(float dt) { fins->Update(dt); }
void LiveStoreFish::SetTailSpeed(float speed) { tail->SetNormalMoveSpeed(speed); }
void LiveStoreFish::UpdateTail(float dt) { tail->Update(dt); }

void LiveStoreFish::EyesTurn(float duration, const math::Vector3& direction, float turnTime, float holdTime)
{
    eyes->Set_STATE_EYES_TURNING(duration, direction, turnTime, holdTime);
}

// Meant to follow EyesTurn: Glance starts a turn and then queues the directions the eyes take
// after it.
void LiveStoreFish::EyesQueueDirection(const math::Vector3& direction, float holdTime)
{
    eyes->AddNextTurningDirectionToQueue(direction, holdTime);
}

void LiveStoreFish::EyesLookAtPoint(float duration, const math::Vector3& point, float turnTime, float holdTime)
{
    eyes->Set_STATE_LOOKING_AT_THE_POINT(duration, point, turnTime, holdTime);
}

void LiveStoreFish::EyesSetPoint(const math::Vector3& point) { eyes->SetPointToLookAt(point); }
int LiveStoreFish::EyesState() { return eyes->GetState(); }

void LiveStoreFish::UpdateEyes(const math::Vector3& fishPoint, const math::Vector3& facing, float dt)
{
    // The eyes take the facing first, the reverse of this method's own order; both are vectors, so
    // the compiler would not notice a swap.
    eyes->Update(facing, fishPoint, dt);
}

void LiveStoreFish::UpdateGlobalAnimations(float dt) { globalAnimations->Update(dt); }

void LiveStoreFish::DrawModel()
{
    // A fish without a model draws nothing.
    if (model)
        model->Draw();
}

// Goes to the path's ScaleSize, apart from the multiplier that PlaceFish sets anew each frame
// through SetSizeMultiplier.
void LiveStoreFish::MultiplySize(float factor)
{
    path->ScaleSize(factor);
}

void LiveStoreFish::DrawDebugLabel(const FPoint& at) const
{
    path->DrawSizeLabel(at, modelId);
}
