/*
 * Advances a fish by one frame. Update publishes the fish to the scripts first, then runs timers,
 * growth and the satiety bar, animates the body parts, steps the action queue and finally moves
 * the model along its path. Actions and the return to the screen come before the velocity step, so
 * a speed they set already counts in the same frame. Speed links the parts: it gives the distance
 * for the path and the playing rate of tail and fins.
 */
#include "Fish.h"

#include "Eyes.h"
#include "Face.h"
#include "Fins.h"
#include "FishPanelsManager.h"
#include "FishPath.h"
#include "FishScriptCalls.h"
#include "GlobalAnimations.h"
#include "GregariousGroup.h"
#include "SatietyProgressBar.h"
#include "Tail.h"
#include "aquarium/ThreeD.h"
#include "aquarium/Velocity.h"
#include "state/GameInfo.h"
#include "state/GameTables.h"
#include "widgets/PeriodicEvent.h"

#include "core/math/Matrix4.h"
#include "core/math/Random.h"
#include "gui/InputSystemImpl.h"
#include "resources/ModelAnimation.h"
#include "scene/graph/ModelNode.h"
#include "core/math/MathFunctions.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using math::kPi;
constexpr float kGlassClickReset = 2.0f;  // seconds after the last counted click
constexpr float kSatietyFullShare = 0.7f;
constexpr float kBarNearDistance = 50.0f;  // screen pixels from the fish
constexpr float kFeedingTimeFactor = 1.7f;
constexpr float kBrakeFloor = 70.0f;
constexpr float kAnimationUnitSpeed = 100.0f;  // speed that plays tail and fins at 1
constexpr float kLeastMovingAnimationSpeed = 0.3f;
constexpr float kReturnSpeed = 200.0f;

float Uniform(float low, float high)
{
    return low + (high - low) * Core::RandUnit();
}

}  // namespace

void Fish::Update(float dt)
{
    // Must come first: the scripts called later in this update find their fish through the global
    // "fish", which the previously updated fish may have set to itself.
    PublishToScripts(*this);
    UpdateGlassClicks(dt);
    lifetime += dt;
    Grow(dt);
    if (model && model->GetModel())
        model->GetModel()->SetShowBoundingBox(gameInfo.getGlobalBool("devMode", false) &&
                                              Core::inputSystem.IsKeyDown('B'));
    UpdateSatietyBar();
    UpdateBlinkAndGlance(dt);
    // Read before the actions run, so a feeding that starts or ends in this frame changes the time
    // scale only from the next one.
    const bool feeding = !actions.empty() && actions.front().initFunction == "INTERNAL_ACTION_FEEDING";
    // Feeding speeds up braking, parts, actions and movement, so a step of 0.02 becomes 0.034.
    // Lifetime, growth, glass clicks and blinking keep the real time.
    const float scaledDt = feeding ? kFeedingTimeFactor * dt : dt;
    BrakeAndDriveFins(scaledDt);
    UpdateParts(scaledDt);
    if (!inspectionMode)
        UpdateActions(scaledDt);
    if (FLAG_RETURNING_TO_SCREEN && !BoxSeenOnScreen())
        ReturnToScreen();
    const float distance = velocity->Update(scaledDt);
    // A fish that covered no distance this frame gives up its remaining points.
    if (distance == 0.0f && !path->Empty())
        path->Clear();
    path->UpdateModelTransform(scaledDt, distance, model, animationId, inspectionMode, inspectYaw, inspectPitch);
}

void Fish::UpdateGlassClicks(float dt)
{
    // The timer runs only while clicks are counted and stops at the limit, where the count falls
    // back to zero.
    if (glassClickCount <= 0 || glassClickTimer >= kGlassClickReset)
        return;
    glassClickTimer += dt;
    if (glassClickTimer >= kGlassClickReset)
        glassClickCount = 0;
}

void Fish::UpdateSatietyBar()
{
    const float most = kind->maxSatiety;
    float shown = satiety;
    // While satietyFull is set, the bar reads full down to 70 percent: 75 of 100 is drawn as 100.
    // Once satiety drops to 69 the flag is cleared and the true share is drawn, and eating back
    // above 70 percent does not set the flag again here.
    if (satiety > kSatietyFullShare * most && satietyFull)
        shown = most;
    else if (satiety < kSatietyFullShare * most)
        satietyFull = false;
    satietyBar->SetSatiety(most > 0.0f ? shown / most : 0.0f);
    // For these fish the fill is updated above, but showing or hiding the bar is not decided here.
    if (tutorialFish || panelFish || backdropFish)
        return;
    const FPoint seen = TankView().Get2DScreenPosFrom3DSpacePos(GetPosition());
    const IPoint mouse = Core::inputSystem.GetMousePos();
    const float dx = float(mouse.x) - seen.x;
    const float dy = float(mouse.y) - seen.y;
    const bool near = std::sqrt(dx * dx + dy * dy) < kBarNearDistance;
    const bool food = gameInfo.getGlobalString("CursorMode", "") == "FoodPanel";
    if (food || near)
        satietyBar->ShowSatiety(0.0f, food);
    else
        satietyBar->Hide();
}

void Fish::UpdateBlinkAndGlance(float dt)
{
    // The timer is updated first in the condition so that it keeps running when blinking is off or
    // the face is busy; a tick that falls then is dropped, not postponed.
    if (blinkTimer->Update(dt) > 0 && FLAG_BLINKING && face->IsNormal())
        face->Set_STATE_BLINK(1.0f, 0.0f);
    if (eyesTimer->Update(dt) > 0 && FLAG_EYES_TURNING && face->IsNormal())
        MakeEyeMovements();
}

// One to four glances, each tilted pi/12 to pi/6 off straight ahead.
void Fish::MakeEyeMovements()
{
    // The bound is drawn anew at every test. The first glance is certain, while a third needs a
    // draw of at least 0.5, since int(4 * 0.5) + 1 is 3.
    for (int made = 0; made < int(4.0f * Core::RandUnit()) + 1; ++made) {
        const float heading = Uniform(0.0f, 2.0f * kPi);
        const float tilt = Uniform(kPi / 12.0f, kPi / 6.0f);
        const math::Vector3 axis(std::cos(heading), std::sin(heading), 0.0f);
        // The axis lies in the xy plane, at right angles to straight ahead (0, 0, 1), so the
        // rotation tilts the view by exactly the drawn angle, towards a random side.
        const math::Vector3 direction =
            math::Vector3(0.0f, 0.0f, 1.0f).TransformNormal(math::Matrix4::RotationAxis(axis, tilt));
        // Eyes at rest start a turn. If they are already turning, the first glance sets the next
        // direction and later ones queue behind it.
        if (eyes->GetState() != Eyes::EYES_TURNING)
            eyes->Set_STATE_EYES_TURNING(0.5f, direction, 0.3f, Uniform(0.5f, 1.5f));
        else if (made == 0)
            eyes->SetNextTurningDirection(direction, Uniform(0.5f, 1.5f));
        else
            eyes->AddNextTurningDirectionToQueue(direction, Uniform(0.5f, 1.5f));
    }
}

// A fish whose path has run out brakes to 70; one on its way plays its tail
// and fins at its speed, never slower than 0.3.
void Fish::BrakeAndDriveFins(float dt)
{
    const float v = velocity->Get();
    if (path->Empty()) {
        // At or below the floor nothing is touched, so tail and fins keep their last rate.
        if (v <= kBrakeFloor)
            return;
        // Braking is proportional to speed: 170 with a step of 0.1 becomes 153, while 72 would
        // become 64.8 and is held at 70.
        const float braked = std::max(kBrakeFloor, v - v * dt);
        velocity->Set(braked);
        tail->SetNormalMoveSpeed(braked / kAnimationUnitSpeed);
        fins->SetNormalMoveSpeed(braked / kAnimationUnitSpeed);
        return;
    }
    // A speed of 150 plays at 1.5; a speed of 20 would give 0.2 and is raised to 0.3.
    const float speed = std::max(v / kAnimationUnitSpeed, kLeastMovingAnimationSpeed);
    tail->SetNormalMoveSpeed(speed);
    fins->SetNormalMoveSpeed(speed);
}

void Fish::UpdateParts(float dt)
{
    face->Update(dt);
    if (animationId != "turtle")
        fins->Update(dt);
    tail->Update(dt);
    eyes->Update(path->FaceDirection(), path->GetEyesPosition(), dt);
    globalAnimations->Update(dt);
    panels->Update(dt);
    // The three sines run at different rates, so the offset drifts without a short repeat and
    // stays within 100 on each axis. GregariousGroup adds it to the lead's position to keep
    // members apart.
    wanderPhase += dt / 5.0f;
    wanderVector = 100.0f * math::Vector3(std::sin(0.33f * wanderPhase), std::sin(1.26f * wanderPhase),
                                          std::sin(kPi * wanderPhase));
}

void Fish::UpdateActions(float dt)
{
    actionTime += dt;
    if (panelFish) {
        if (actions.empty())
            AddActionToQueue("Action_1_BEHAVIOUR_IDLE_SWIMMING", "", "FINISH_CONDITION_EMPTY_PATH", 0.0f, "");
    } else {
        SelectNextBehaviour();
        // A second attempt in the same frame when the first selection left the queue empty. It can
        // still be empty afterwards, hence the checks before each front().
        if (actions.empty())
            SelectNextBehaviour();
        if (!actions.empty() && actions.front().initFunction == "INTERNAL_ACTION_FEEDING")
            FeedingStep(dt);
        else if (!actions.empty() && actions.front().initFunction == "INTERNAL_ACTION_APPEARANCE")
            AppearanceStep(dt);
    }
    if (!actions.empty())
        CheckActionFinished();
    if (behaviour && behaviour->name == "BEHAVIOUR_IDLE_GREGARIOUS_SWIMMING" && gregarious && group)
        group->UpdateFish(dt, *this, IRect(0, 0, 1024, 768));
}

// The eight corners of the model's box where the model stands; a model
// without a box stands for its position alone.
bool Fish::BoxSeenOnScreen() const
{
    const SceneGraph::ModelNode* node = model ? model->GetModel().get() : nullptr;
    if (!node || !std::isfinite(node->GetBoundingBox().min.x) || !std::isfinite(node->GetBoundingBox().max.x))
        return TankView().IsOnScreen(path->Pos());
    const SceneGraph::BoundingBox& box = node->GetBoundingBox();
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of the corner number picks one axis: corner 5, binary 101, takes max x, min y
        // and max z.
        const math::Vector3 local(corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                                  corner & 4 ? box.max.z : box.min.z);
        if (TankView().IsOnScreen(local.Transform(node->GetLocalTransform())))
            return true;
    }
    return false;
}

void Fish::ReturnToScreen()
{
    path->Clear();
    // The fish turns back the way it came. The pending speed changes are cleared before the new
    // speed is set, so that none of them overrides it.
    path->SetFaceDirection(path->FaceDirection() * -1.0f);
    velocity->Clear();
    velocity->Set(kReturnSpeed);
    SetBehaviour("BEHAVIOUR_IDLE_SWIMMING", VariableSet());
}
