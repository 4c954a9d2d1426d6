// The live fish of a fish tile: idle, excited, calmed and locked behaviour.
#include "store/ContentButton.h"

#include "core/math/Easing.h"
#include "core/math/MathFunctions.h"
#include "gui/InputSystemImpl.h"
#include "state/SmallServices.h"
#include "store/StoreFishBody.h"
#include "widgets/GameUtilities.h"
#include "widgets/PeriodicEvent.h"
#include "widgets/UsualButton.h"

#include <cmath>

namespace {

constexpr float kStoreFishPi = 3.14159265358979f;
constexpr float kStoreFishFarDepth = 1500.0f;             // the far point lies this far out along -z
constexpr float kStoreLockedPoseStep = 4.0f;              // seconds: settles the locked pose at once
const math::Vector3 kStoreFishAhead(0.0f, 0.0f, 1.0f);
const math::Vector3 kStoreLockedLookPoint(50.0f, -50.0f, 0.0f);
const math::Vector3 kStoreLockedFacing(1.0f, -0.5f, -1.0f);

// a coin flip of the shared generator
bool StoreFishCoinFlip()
{
    return RandomIntInRange(0, 2) != 0;
}

math::Vector3 StoreRestingSway()
{
    return math::Vector3(0.0f, -0.2f - 0.2f * RandomFloat(0.0f, 1.0f), -0.8f);
}

// (0, 0, 1) turned by a random small angle about a random axis in the screen plane.
math::Vector3 StoreGlanceDirection()
{
    const float a = RandomFloat(0.0f, 2.0f * kStoreFishPi);
    // The axis is perpendicular to (0, 0, 1), so b is the whole angle by which the glance leaves
    // straight ahead, between 15 and 30 degrees.
    const math::Vector3 axis(std::cos(a), std::sin(a), 0.0f);
    const float b = RandomFloat(kStoreFishPi / 12.0f, kStoreFishPi / 6.0f);
    return kStoreFishAhead.Transform(math::Matrix4::RotationAxis(axis, b));
}

// Both end keys are zero, so the offset read from the spline grows to the middle key and returns
// to nothing. The old keys are cleared first because the same spline is laid again for each new
// move.
void StoreThreeKeySpline(SplinePath<math::Vector3>& spline, const math::Vector3& middle)
{
    spline.Clear();
    spline.addKey(math::Vector3(0.0f, 0.0f, 0.0f));
    spline.addKey(middle);
    spline.addKey(math::Vector3(0.0f, 0.0f, 0.0f));
    spline.CalculateGradient(false);
}

}  // namespace

// Gives the fish's place relative to the clip rectangle's corner, without depth: draw x 300 with
// list origin x 20 and clip x 100 gives 220.
math::Vector3 Bookmark::ContentButton::FishListPoint(const math::Vector3& listOrigin3D, const IRect& clipRect)
{
    const math::Vector3 p = fish->GetDrawPos() + listOrigin3D;
    return math::Vector3(p.x - float(clipRect.x), p.y - float(clipRect.y), 0.0f);
}

void Bookmark::ContentButton::UpdateFish(float dt, const math::Vector3& listOrigin3D,
                                         const math::Matrix4& worldMatrix, const IRect& clipRect, float itemWidth,
                                         bool resetIdleTimers, bool lookAtCursor, bool locked)
{
    const math::Vector3 listPoint = FishListPoint(listOrigin3D, clipRect);
    if (locked) {
        // A locked fish is still placed on each call so that it follows its tile, while the pose
        // is struck once; the zero step below refreshes the transform without letting time pass.
        PlaceFish(listOrigin3D, worldMatrix, true);
        if (!lockedPoseSet)
            PoseLockedFish(listPoint);
        fish->UpdateModelTransform(0.0f);
        return;
    }
    const math::Vector3 farPoint = listPoint - math::Vector3(0.0f, 0.0f, kStoreFishFarDepth);
    swayDirection->Update(dt);
    excitement->Update(dt);
    dartPhase->Update(dt);
    fogAlpha->Update(dt);
    fishSize->Update(dt);
    if (excited)
        ExcitedFish(dt, farPoint);
    else
        IdleFish(dt, resetIdleTimers);
    // The direction is rebuilt from sway and nod each frame, which keeps the turn that
    // TurnToListMiddle adds from piling up over frames.
    fish->SetFaceDirection(swayDirection->GetValue() + nodSpline.getGlobalFrame(dartPhase->GetValue()));
    TurnToListMiddle(clipRect, itemWidth);
    if (cursorGazeTime > 0.0f)
        GazeAtMouse(dt, lookAtCursor, farPoint);
    fish->UpdateFace(dt);
    if (modelId != "turtle")
        fish->UpdateFins(dt);
    fish->UpdateTail(dt);
    // The eyes need the facing after the turn to the middle, and the model transform needs the
    // position and size that PlaceFish sets, so these calls keep their order.
    fish->UpdateEyes(listPoint, fish->FaceDirection(), dt);
    fish->UpdateGlobalAnimations(dt);
    PlaceFish(listOrigin3D, worldMatrix, false);
    fish->UpdateModelTransform(dt);
}

void Bookmark::ContentButton::IdleFish(float dt, bool resetIdleTimers)
{
    if (resetIdleTimers)
        for (PeriodicEvent* timer : {blinkTimer.get(), finsTimer.get(), glanceTimer.get()})
            timer->SetTimeLeft(RandomFloat(0.0f, 2.0f));
    // The timer is updated on the left of the && so that it keeps running during a cursor gaze; a
    // glance that falls due then is dropped, not postponed.
    if (glanceTimer->Update(dt) > 0 && cursorGazeTime <= 0.0f)
        Glance();
    if (blinkTimer->Update(dt) > 0 && fish->FaceIsNormal())
        fish->FaceBlink(1.0f, 0.0f);
    if (finsTimer->Update(dt) > 0 && StoreFishCoinFlip()) {
        // The speeds rise and fall: r = 1.2 gives 1.2, 1.8, 1.8 and 1.2 before the three wait
        // poses, of which only the last is passed repeat as true.
        const float r = RandomFloat(1.0f, 2.0f);
        fish->SetFinsNormalMove(false, r, 0.0f);
        fish->AddFinsNormalMove(false, 1.5f * r, 0.0f);
        fish->AddFinsNormalMove(false, 1.5f * r, 0.0f);
        fish->AddFinsNormalMove(false, r, 0.0f);
        fish->AddFinsWaitPose(false, r, 0.0f);
        fish->AddFinsWaitPose(false, 1.0f, 0.0f);
        fish->AddFinsWaitPose(true, 0.6f, 0.0f);
        swayTimer->SetTimeLeft(0.5f);
    }
    if (swayTimer->Update(dt) > 0) {
        // In effect this parks the timer; the next fin burst brings it back to 0.5 seconds, so a
        // new sway follows half a second after the fins start.
        swayTimer->SetTimeLeft(999.0f);
        swayDirection->SetTarget(StoreRestingSway());
        // The value is still the old direction here, so the middle key is ten times the mean of
        // old and new: (0, -0.2, -0.8) and (0, -0.4, -0.8) give (0, -3, -8). PlaceFish reads the
        // spline by the direction's own progress.
        StoreThreeKeySpline(swaySpline, (swayDirection->GetValue() + swayDirection->GetTarget()) * 5.0f);
    }
    fish->SetTailSpeed(0.3f);
}

void Bookmark::ContentButton::Glance()
{
    const math::Vector3 first = StoreGlanceDirection();
    fish->EyesTurn(0.3f, first, 0.3f, RandomFloat(0.5f, 1.5f));
    if (StoreFishCoinFlip()) {
        const math::Vector3 second = StoreGlanceDirection();
        fish->EyesQueueDirection(second, RandomFloat(0.5f, 1.5f));
    }
    fish->EyesQueueDirection(kStoreFishAhead, -1.0f);
}

void Bookmark::ContentButton::ExcitedFish(float dt, const math::Vector3& farPoint)
{
    // Tops the queue up before it runs dry: three brisk moves and two slow ones are added once
    // fewer than two are left.
    if (fish->FinsQueueSize() < 2) {
        for (int k = 0; k < 3; ++k)
            fish->AddFinsNormalMove(false, RandomFloat(1.5f, 4.0f), 0.0f);
        for (int k = 0; k < 2; ++k)
            fish->AddFinsNormalMove(false, RandomFloat(0.5f, 1.0f), 0.0f);
    }
    if (dartTimer->Update(dt) > 0) {
        StoreThreeKeySpline(nodSpline, math::Vector3(0.0f, RandomFloat(0.1f, 0.2f), 0.0f));
        // Flattened and normalized, the sway gives a level dart of fixed length whatever its tilt:
        // (0, -0.3, -0.8) becomes (0, 0, -1) and the middle key (0, 0, -5).
        math::Vector3 forward = ProjectOntoXZ(swayDirection->GetValue());
        forward.Normalize();
        StoreThreeKeySpline(dartSpline, forward * 5.0f);
        // One phase drives both the nod and the dart, so both splines are laid before it restarts
        // from 0.
        dartPhase->SetValue(0.0f);
        dartPhase->SetTarget(1.0f);
    }
    fish->SetTailSpeed(1.0f);
    if (cursorGazeTime <= 0.0f)
        fish->EyesSetPoint(farPoint);
}

void Bookmark::ContentButton::TurnToListMiddle(const IRect& clipRect, float itemWidth)
{
    const float middleX = float(clipRect.x) + float(clipRect.width) / 2.0f;
    // The tile's distance from the middle is measured in one and a half item widths and cut to -1
    // to 1: with items 200 wide, 300 or more to the right gives 1 and the full turn of 30 degrees.
    // A zero width gives no turn instead of a division by zero.
    const float f = itemWidth != 0.0f
                        ? math::Clamp(-1.0f, 1.0f, (button->GetPosition().x - middleX) / (itemWidth * 1.5f))
                        : 0.0f;
    const float angle = math::Sign(f) * ease(std::fabs(f), 0.0f, 1.0f) * kStoreFishPi / 6.0f;
    fish->SetFaceDirection(fish->FaceDirection().Transform(math::Matrix4::RotationY(angle)));
}

void Bookmark::ContentButton::GazeAtMouse(float dt, bool lookAtCursor, const math::Vector3& farPoint)
{
    cursorGazeTime -= dt;
    if (excited && cursorGazeTime < 0.0f) {
        fish->EyesLookAtPoint(0.5f, farPoint, 0.3f, -1.0f);
        return;
    }
    const IPoint mouse = Core::inputSystem.GetMousePos();
    const math::Vector3 mousePoint(float(mouse.x), float(mouse.y), 0.0f);
    // In state 1 only the point is moved, because calling EyesLookAtPoint every frame would start
    // the look over each time; lookAtCursor asks for such a fresh start.
    if (lookAtCursor || fish->EyesState() != 1)
        fish->EyesLookAtPoint(0.5f, mousePoint, 0.3f, -1.0f);
    else
        fish->EyesSetPoint(mousePoint);
}

void Bookmark::ContentButton::PlaceFish(const math::Vector3& listOrigin3D, const math::Matrix4& worldMatrix,
                                        bool locked)
{
    const float t = animationTime;
    const float x = 10.0f * std::sin(1.26f * t) * std::sin(2.1f * t);
    const float z = 15.0f * std::sin(kStoreFishPi * t) * std::sin(t);
    const math::Vector3 wobble(x, 0.0f, (x + z) / 4.0f);
    const FPoint place = button->GetPosition();
    const math::Vector3 base(place.x, place.y, 0.0f);
    // The dart is weighted by the excitement, so one cut short by CalmFish fades out with that
    // glide instead of jumping back.
    fish->SetPosition(base + wobble + dartSpline.getGlobalFrame(dartPhase->GetValue()) * excitement->GetValue() +
                      pictureOffset + swaySpline.getGlobalFrame(ease(swayDirection->GetProgress(), 0.5f, 0.5f)));
    math::Matrix4 transform;
    worldMatrix.Multiply(math::Matrix4::Translation(listOrigin3D * -1.0f), transform);
    fish->SetModelTransform(transform);
    float size = fishSize->GetValue() * pictureScale;
    const int state = button->GetState();
    if (!locked && (state == 1 || state == 2))
        size *= hoverScale;
    fish->SetSizeMultiplier(size);
}

void Bookmark::ContentButton::PoseLockedFish(const math::Vector3& listPoint)
{
    // The flag makes this a one-time step for UpdateFish. SetLockedFishPose starts the face, fins
    // and eyes states first, and the long updates then carry the parts through their blends.
    lockedPoseSet = true;
    SetLockedFishPose();
    fish->UpdateFace(kStoreLockedPoseStep);
    if (modelId != "turtle")
        fish->UpdateFins(kStoreLockedPoseStep);
    fish->UpdateTail(kStoreLockedPoseStep);
    if (fish->EyesState() == 1)
        fish->EyesSetPoint(kStoreLockedLookPoint);
    else
        fish->EyesLookAtPoint(0.5f, kStoreLockedLookPoint, 0.3f, -1.0f);
    fish->SetFaceDirection(kStoreLockedFacing);
    fish->UpdateEyes(listPoint, fish->FaceDirection(), kStoreLockedPoseStep);
    fish->UpdateGlobalAnimations(kStoreLockedPoseStep);
    fish->UpdateModelTransform(kStoreLockedPoseStep);
}

// Switches UpdateFish over to ExcitedFish and sends the glides to full excitement, no fog and full
// size; the first dart is due after 0.5 to 1 second.
void Bookmark::ContentButton::ExciteFish(const math::Vector3& listOrigin3D, const IRect& clipRect)
{
    if (!fish)
        return;
    const math::Vector3 farPoint = FishListPoint(listOrigin3D, clipRect) - math::Vector3(0.0f, 0.0f, kStoreFishFarDepth);
    fish->EyesLookAtPoint(0.5f, farPoint, 0.3f, -1.0f);
    fish->SetFinsNormalMove(false, 1.5f + 2.5f * RandomFloat(0.0f, 1.0f), 0.0f);
    fish->AddFinsNormalMove(false, 1.5f + 2.5f * RandomFloat(0.0f, 1.0f), 0.0f);
    fish->FaceBigSmile(1.0f, 10000000.0f, 0.0f, -1.0f);
    excitement->SetTarget(1.0f);
    dartTimer->SetTimeLeft(0.5f + 0.5f * RandomFloat(0.0f, 1.0f));
    fogAlpha->SetTarget(0.0f);
    fishSize->SetTarget(1.0f);
    excited = true;
}

// A fish that is already sad gets its normal face back, any other turns sad for a hold of 1.
void Bookmark::ContentButton::CalmFish()
{
    if (!fish)
        return;
    fish->EyesTurn(0.5f, swayDirection->GetValue(), 0.3f, -1.0f);
    if (fish->FaceIsSad())
        fish->FaceNormal(1.0f, 0.0f);
    else
        fish->FaceSad(1.0f, 1.0f, 0.0f, -1.0f);
    fish->SetFinsWaitPose(true, 0.6f, 0.0f);
    excitement->SetTarget(0.0f);
    fogAlpha->SetTarget(0.2f);
    fishSize->SetTarget(0.9f);
    excited = false;
}

// Unlike CalmFish it leaves the fog and size targets alone and holds the sad face practically for
// good. UpdateFish does not advance the glides of a locked fish, so the excitement starts falling
// only once the tile is updated as unlocked.
void Bookmark::ContentButton::SetLockedFishPose()
{
    if (!fish)
        return;
    fish->EyesTurn(0.5f, swayDirection->GetValue(), 0.3f, -1.0f);
    fish->FaceSad(1.0f, 10000000.0f, 0.0f, -1.0f);
    fish->SetFinsWaitPose(true, 0.6f, 0.0f);
    excitement->SetTarget(0.0f);
    excited = false;
}
