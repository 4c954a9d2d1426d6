/*
 * Drives the face, fins, tail and eyes of one fish model from timers and adds small movements to a
 * position the caller sets. Update advances the facing and the hop progress, lets due timers queue
 * new states, then writes the path's facing and position afresh, so that offsets do not pile up
 * from frame to frame. Excite and Calm change the mood by setting states on the same parts.
 * BuildParts has to come first and needs model and path.
 */
#include "extras/FishAtlasDisplayFish.h"

#include "core/math/Easing.h"
#include "core/math/Matrix4.h"
#include "core/math/Random.h"
#include "fish/Eyes.h"
#include "fish/Face.h"
#include "fish/Fins.h"
#include "fish/FishPath.h"
#include "fish/GlobalAnimations.h"
#include "fish/Tail.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kScreenCentreX = 512.0f;
constexpr float kTurnReach = 225.0f;  // units off the centre for the widest turn
constexpr float kHopSeconds = 0.5f;

// The bounds may come in either order: Between(-0.2, -0.4) runs from -0.2 down to -0.4.
float Between(float low, float high) { return low + Core::RandUnit() * (high - low); }

SmoothChangable<float> RestingHop() { return SmoothChangable<float>(0.0f, kHopSeconds, 0.25f, 0.25f, false); }

// The equal end keys bring the offset back to zero when the progress reaches 1.
void SetThreeKeys(SplinePath<math::Vector3>& curve, const math::Vector3& peak)
{
    curve.Clear();
    curve.addKey(math::Vector3(0.0f, 0.0f, 0.0f));
    curve.addKey(peak);
    curve.addKey(math::Vector3(0.0f, 0.0f, 0.0f));
    curve.CalculateGradient(false);
}

}  // namespace

// The 999 s keep a glide turn from coming due until Excite or a fin burst sets a shorter time.
FishAtlasDisplayFish::FishAtlasDisplayFish()
    : direction(math::Vector3(0.0f, Between(-0.2f, -0.4f), -0.8f), 2.0f, 0.5f, 0.5f, false),
      faceTimer(8.0f, 10.0f, Between(5.0f, 10.0f)),
      finTimer(8.0f, 10.0f, Between(5.0f, 10.0f)),
      swimTimer(999.0f),
      hopValue(RestingHop()),
      hopTimer(4.0f, 6.0f, Between(4.0f, 6.0f))
{
}

void FishAtlasDisplayFish::BuildParts()
{
    face = std::make_shared<Face>(model);
    fins = std::make_shared<Fins>(animationId, model);
    fins->Set_STATE_WAIT_POSE(true, 0.6f, 0.0f);
    tail = std::make_shared<Tail>(animationId, model);
    tail->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
    eyes = std::make_shared<Eyes>(model, path->FaceDirection(), animationId);
    // Takes the four parts made above, so it has to be built after them.
    globalAnimations = std::make_shared<GlobalAnimations>(model, face, fins, tail, eyes, kind);
    // Update samples all three curves from its first call, before a hop or glide turn has filled
    // them, so each gets a zero key to rest on.
    for (SplinePath<math::Vector3>* curve : {&nodCurve, &hopCurve, &swimCurve}) {
        curve->Clear();
        curve->addKey(math::Vector3(0.0f, 0.0f, 0.0f));
    }
    swimCurve.CalculateGradient(false);
}

void FishAtlasDisplayFish::Excite()
{
    active = true;
    // One check on face covers the other parts too, because BuildParts makes them together.
    if (face) {
        eyes->Set_STATE_LOOKING_AT_THE_POINT(0.5f, math::Vector3(300.0f, 350.0f, 200.0f), 0.3f, -1.0f);
        fins->Set_STATE_NORMAL_MOVE(false, Between(1.5f, 4.0f), 0.0f);
        fins->Add_STATE_NORMAL_MOVE(false, Between(1.5f, 4.0f), 0.0f);
        face->Set_STATE_BIG_SMILE(1.0f, 9999999.0f, 0.0f, -1.0f);
    }
    hopTimer.SetTimeLeft(0.0f);
    finTimer.SetTimeLeft(Between(0.0f, 2.0f));
    faceTimer.SetTimeLeft(Between(0.0f, 2.0f));
    swimTimer.SetTimeLeft(Between(0.0f, 2.0f));
    excitedOnce = true;
}

void FishAtlasDisplayFish::Calm()
{
    active = false;
    if (!face)
        return;
    tail->SetNormalMoveSpeed(0.3f);
    eyes->Set_STATE_EYES_TURNING(0.5f, direction.GetValue(), 0.3f, -1.0f);
    if (face->IsSad())
        face->Set_STATE_NORMAL(1.0f, 0.0f);
    else
        face->Set_STATE_SAD(1.0f, 1.0f, 0.0f, -1.0f);
    fins->Set_STATE_WAIT_POSE(true, 0.6f, 0.0f);
}

void FishAtlasDisplayFish::Update(float dt, const math::Vector3& offset, const math::Vector3& extra)
{
    if (!face || !path)
        return;
    direction.Update(dt);
    hopValue.Update(dt);
    if (faceTimer.Update(dt) > 0)
        FireFaceTimer();
    if (excitedOnce) {
        TopUpFins();
        // Runs after hopValue has advanced, so a new hop is first shown at its zero key.
        if (hopTimer.Update(dt) > 0)
            StartHop();
    }
    // Starting again from the resting facing drops last frame's turn towards the centre and the
    // page's slider turn.
    path->SetFaceDirection(direction.GetValue() + nodCurve.getGlobalFrame(hopValue.GetValue()));
    FaceTowardsScreenCentre(position.x + offset.x);
    face->Update(dt);
    if (animationId != "turtle")
        fins->Update(dt);
    tail->Update(dt);
    // The page writes facing after this call, so the eyes work with the previous frame's facing.
    eyes->Update(facing, math::Vector3(300.0f + extra.x, 350.0f, 500.0f), dt);
    globalAnimations->Update(dt);
    const float glide = ease(direction.GetProgress(), 0.5f, 0.5f);
    path->SetPos(position + depthOffset + swimCurve.getGlobalFrame(glide) +
                 hopCurve.getGlobalFrame(hopValue.GetValue()));
}

// Four times in five a blink with the next firing in 4..6 s, else a smile
// with the next in 6..10 s; the time left set here replaces the timer's period.
void FishAtlasDisplayFish::FireFaceTimer()
{
    const int n = int(100.0f * Core::RandUnit());
    if (n < 80) {
        face->Set_STATE_BLINK(1.0f, 0.0f);
        faceTimer.SetTimeLeft(Between(4.0f, 6.0f));
    } else {
        face->Set_STATE_BIG_SMILE(1.0f, 10.0f, 0.0f, -1.0f);
        faceTimer.SetTimeLeft(Between(6.0f, 10.0f));
    }
}

void FishAtlasDisplayFish::TopUpFins()
{
    if (fins->GetStatesQueueSize() >= 2)
        return;
    for (int i = 0; i < 3; ++i)
        fins->Add_STATE_NORMAL_MOVE(false, Between(1.5f, 4.0f), 0.0f);
    for (int i = 0; i < 2; ++i)
        fins->Add_STATE_NORMAL_MOVE(false, Between(0.5f, 1.0f), 0.0f);
}

// A nod upwards by 0.1..0.2 and a dart of 5 units along the level facing, both
// out and back over the hop.
void FishAtlasDisplayFish::StartHop()
{
    SetThreeKeys(nodCurve, math::Vector3(0.0f, Between(0.1f, 0.2f), 0.0f));
    // Without y the dart stays level: a facing of (0, -0.3, -0.8) becomes (0, 0, -1) and peaks at
    // (0, 0, -5). A vertical facing leaves a zero vector, which must not be normalized.
    math::Vector3 level = direction.GetValue();
    level.y = 0.0f;
    if (level.Length() > 0.0f)
        level.Normalize();
    SetThreeKeys(hopCurve, level * 5.0f);
    hopValue = RestingHop();
    hopValue.SetTarget(1.0f);
}

void FishAtlasDisplayFish::FaceTowardsScreenCentre(float screenX)
{
    // At x = 737 this is 225 / 225 = 1, the full 30 degrees; the clamp holds it there further out.
    const float w = std::clamp((screenX - kScreenCentreX) / kTurnReach, -1.0f, 1.0f);
    if (w == 0.0f)
        return;
    const float angle = (w > 0.0f ? 1.0f : -1.0f) * ease(std::fabs(w), 0.0f, 1.0f) * kMostTurn;
    path->SetFaceDirection(path->Direction().TransformNormal(math::Matrix4::RotationY(angle)));
}
