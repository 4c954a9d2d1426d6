/*
 * Animates a fish for popups and screens. Create builds two halves from kindIndex: a Fish that
 * moves by itself, and a copy of the model posed here by hand. Each Update advances the smoothers,
 * then lets the attentive or the idle branch start things by queueing fin states, refilling
 * splines or setting targets. Only after that are the results read into path, first the direction
 * and then the position, which places the model for DrawModel. Until Create has made path, the
 * hand-posed half stands still. The last part hands such fish to the rank-up icons.
 */
#include "PanelFish.h"

#include "Eyes.h"
#include "Face.h"
#include "Fins.h"
#include "Fish.h"
#include "FishPath.h"
#include "GlobalAnimations.h"
#include "GregariousGroup.h"
#include "Tail.h"
#include "state/GameInfo.h"
#include "state/RankUpIcon.h"

#include "core/math/Easing.h"
#include "core/math/MathFunctions.h"
#include "core/math/Matrix4.h"
#include "core/math/Random.h"
#include "gui/InputSystemImpl.h"
#include "render/RenderDeviceInterface.h"
#include "resources/ModelAnimation.h"
#include "resources/ResourceManager.h"

#include <cmath>

namespace {

using math::kPi;
using math::Vector3;

// The y part lies between -0.4 and -0.2, so the fish comes to rest at a slightly different tilt
// each time.
Vector3 RestingFacing()
{
    return Vector3(0.0f, -0.2f - 0.2f * Core::RandUnit(), -0.8f);
}

// Evenly spaced keys with their gradients.
void SetKeys(SplinePath<Vector3>& path, std::initializer_list<Vector3> keys)
{
    // Old keys must go before new ones are added, and the gradients are worked out once the last
    // key is in.
    path.Clear();
    for (const Vector3& key : keys)
        path.addKey(key);
    path.CalculateGradient(false);
}

// A heading in [0, 2 pi) tilted by [pi/12, pi/6).
Vector3 RandomGlance()
{
    const float heading = Core::RandUnit() * 2.0f * kPi;
    const float tilt = kPi / 12.0f + Core::RandUnit() * (kPi / 12.0f);
    return Vector3(std::cos(heading) * std::cos(tilt), std::sin(tilt), std::sin(heading) * std::cos(tilt));
}

Vector3 MousePoint()
{
    const IPoint mouse = Core::inputSystem.GetMousePos();
    return Vector3(float(mouse.x), float(mouse.y), 0.0f);
}

}  // namespace

const IRect PanelFish::kRandomArea(340, 234, 200, 300);

// The random third arguments differ from timer to timer and from fish to fish, which keeps blinks,
// fins and glances out of step.
PanelFish::PanelFish()
    : facing(RestingFacing(), 2.0f, 0.5f, 0.5f, false),
      blinkTimer(8.0f, 10.0f, 5.0f + 5.0f * Core::RandUnit()),
      finsTimer(8.0f, 10.0f, 5.0f + 5.0f * Core::RandUnit()),
      eyesTimer(8.0f, 10.0f, 5.0f + 5.0f * Core::RandUnit()),
      settleTimer(999.0f),
      swayPhase(0.0f, 0.5f, 0.25f, 0.25f, false),
      swayTimer(4.0f, 6.0f, 4.0f + 2.0f * Core::RandUnit()),
      auxSmoother(0.2f, 0.33f, 0.5f, 0.5f, false),
      wobbleAmplitude(0.0f, 1.0f, 0.5f, 0.5f, false)
{
}

PanelFish::~PanelFish() = default;

IRect* PanelFish::Create()
{
    // An unknown kind doesn't stop the build: it goes on with an empty animation id.
    const FishDescription* description = gameInfo.FindFishDescription(kindIndex);
    animationId = description ? description->animationId : std::string();
    model = Core::resourceManager.GetModelAnimation(animationId);
    path = std::make_shared<FishPath>(kindIndex, Vector3(), facing.GetValue(), true);
    face = std::make_shared<::Face>(model);
    fins = std::make_shared<Fins>(animationId, model);
    fins->Set_STATE_WAIT_POSE(true, 0.6f, 0.0f);
    tail = std::make_shared<Tail>(animationId, model);
    // The eyes need the path's direction, and globalAnimations takes all the parts, so both come
    // after what they use.
    eyes = std::make_shared<Eyes>(model, path->FaceDirection(), animationId);
    globalAnimations = std::make_shared<GlobalAnimations>(model, face, fins, tail, eyes, kindIndex);
    // Two zero keys make these paths yield no offset until StartSway or Settle fills them.
    for (SplinePath<Vector3>* spline : {&swayPathA, &swayPathB, &driftPath})
        SetKeys(*spline, {Vector3(), Vector3()});
    group = std::make_shared<GregariousGroup>(kindIndex);
    FishCreateInfo info;
    info.kindIndex = kindIndex;
    info.position = Vector3(512.0f, 384.0f, 0.0f);
    info.gender = "male";
    info.name = "panelFish";
    info.animationId = animationId;
    info.satiety = 1.0f;
    info.age = 1.0f;
    info.group = group;
    info.itemName = std::to_string(kindIndex);
    info.panelFish = true;
    fish = Fish::Create(info);
    // Without a fish the model's parts still exist, so Update goes on posing the copy.
    if (!fish)
        return nullptr;
    fish->GetPath()->UseRandomArea(true, kRandomArea);
    // This points into the inner fish's path and is good only as long as that path lives.
    return &fish->GetPath()->RandomArea();
}

// The offset from the middle, 512, is clamped to 225 pixels either way and eased. At 737 or beyond
// v is 1 and the turn pi/6, at 512 it is 0, and at 287 it is -pi/6.
float PanelFish::SideTurn(float screenX)
{
    const float v = math::Clamp(-1.0f, 1.0f, (screenX - 512.0f) / 225.0f);
    return float(math::Sign(v)) * ease(std::fabs(v), 0.0f, 1.0f) * kPi / 6.0f;
}

// Products of sines make each axis start at 0. Phase 0.5 gives z 7.19 and x 5.11, so y is a
// quarter of their sum, 3.08.
Vector3 PanelFish::Wobble(float p)
{
    const float z = 15.0f * std::sin(kPi * p) * std::sin(p);
    const float x = 10.0f * std::sin(1.26f * p) * std::sin(2.1f * p);
    return Vector3(x, (x + z) * 0.25f, z);
}

void PanelFish::Update(float dt, float x, float y)
{
    (void)y;
    if (fish)
        fish->Update(dt);
    if (!path)
        return;
    facing.Update(dt);
    wobbleAmplitude.Update(dt);
    swayPhase.Update(dt);
    auxSmoother.Update(dt);
    if (attentive)
        UpdateAttentive(dt);
    else
        UpdateIdle(dt);
    TurnFacing(x);
    // The time left runs down in UpdateIdle only, so an attentive spell doesn't use it up.
    if (eyesFollowTime > 0.0f && !attentive) {
        if (eyes->GetState() == Eyes::LOOKING_AT_THE_POINT)
            eyes->SetPointToLookAt(MousePoint());
        else
            eyes->Set_STATE_LOOKING_AT_THE_POINT(0.5f, MousePoint(), 0.3f, -1.0f);
    }
    UpdateParts(dt);
    // All offsets are added afresh to basePosition each frame, so nothing accumulates and the
    // owner can move the fish at will.
    const Vector3 position = basePosition + swayPathB.getGlobalFrame(swayPhase.GetValue()) +
                             Wobble(wobblePhase) * wobbleAmplitude.GetValue() +
                             driftPath.getGlobalFrame(ease(facing.GetProgress(), 0.5f, 0.5f)) + extraOffset;
    path->SetPos(position);
    path->UpdateModelTransform(dt, 0.0f, model, animationId, false, 0.0f, 0.0f);
}

void PanelFish::UpdateAttentive(float dt)
{
    // Refilling with five moves at a time keeps the queue from running dry without growing it
    // every frame.
    if (fins->GetStatesQueueSize() < 2) {
        for (int i = 0; i < 3; ++i)
            fins->Add_STATE_NORMAL_MOVE(false, 1.5f + 2.5f * Core::RandUnit(), 0.0f);
        for (int i = 0; i < 2; ++i)
            fins->Add_STATE_NORMAL_MOVE(false, 0.5f + 0.5f * Core::RandUnit(), 0.0f);
    }
    // swayTimer runs only while attentive, but Update advances swayPhase in both moods, so a sway
    // once begun is finished.
    if (swayTimer.Update(dt) > 0)
        StartSway();
    tail->SetNormalMoveSpeed(1.0f);
    const Vector3 mouse = MousePoint();
    eyes->Set_STATE_LOOKING_AT_THE_POINT(0.5f, mouse, 0.3f, -1.0f);
    eyes->SetPointToLookAt(mouse + Vector3(0.0f, 0.0f, 1500.0f));
}

// Both paths start and end at zero, so setting the phase back from 1 to 0 causes no jump. A lifts
// the facing's y by 0.1 to 0.2 midway; B moves the fish 5 units ahead and back.
void PanelFish::StartSway()
{
    SetKeys(swayPathA, {Vector3(), Vector3(0.0f, 0.1f + 0.1f * Core::RandUnit(), 0.0f), Vector3()});
    Vector3 ahead = facing.GetValue();
    ahead.Normalize();
    SetKeys(swayPathB, {Vector3(), ahead * 5.0f, Vector3()});
    swayPhase = SmoothChangable<float>(0.0f, 0.5f, 0.25f, 0.25f, false);
    swayPhase.SetTarget(1.0f);
}

void PanelFish::UpdateIdle(float dt)
{
    eyesFollowTime -= dt;
    // The timer stands first in the condition so that it runs on even when the glance is refused;
    // a refused glance is dropped, not kept. The blink and fin timers below work the same way.
    if (eyesTimer.Update(dt) > 0 && eyesFollowTime <= 0.0f)
        GlanceAbout();
    if (blinkTimer.Update(dt) > 0 && face->IsNormal())
        face->Set_STATE_BLINK(1.0f, 0.0f);
    if (finsTimer.Update(dt) > 0 && Core::RandUnit() < 0.5f)
        FlourishFins();
    if (settleTimer.Update(dt) > 0)
        Settle();
    tail->SetNormalMoveSpeed(0.3f);
}

void PanelFish::GlanceAbout()
{
    const Vector3 ahead(0.0f, 0.0f, 1.0f);
    eyes->Set_STATE_EYES_TURNING(0.5f, ahead, 0.3f, 5.0f);
    eyes->Set_STATE_EYES_TURNING(0.3f, RandomGlance(), 0.3f, 0.5f + Core::RandUnit());
    if (Core::RandUnit() < 0.5f)
        eyes->AddNextTurningDirectionToQueue(RandomGlance(), 0.5f + Core::RandUnit());
    // Straight ahead goes in last, so the glances end there.
    eyes->AddNextTurningDirectionToQueue(ahead, -1.0f);
}

// All lengths but the last two come from one draw: with r2 = 1.2 the moves get 1.2, 1.8, 1.8 and
// 1.2. The closing wait poses bring the fins to rest, and settleTimer is armed for Settle.
void PanelFish::FlourishFins()
{
    const float r2 = 1.0f + Core::RandUnit();
    fins->Set_STATE_NORMAL_MOVE(false, r2, 0.0f);
    fins->Add_STATE_NORMAL_MOVE(false, 1.5f * r2, 0.0f);
    fins->Add_STATE_NORMAL_MOVE(false, 1.5f * r2, 0.0f);
    fins->Add_STATE_NORMAL_MOVE(false, r2, 0.0f);
    fins->Add_STATE_WAIT_POSE(false, r2, 0.0f);
    fins->Add_STATE_WAIT_POSE(false, 1.0f, 0.0f);
    fins->Add_STATE_WAIT_POSE(true, 0.6f, 0.0f);
    settleTimer.SetTimeLeft(0.5f);
}

// The new target must be set before the middle is taken. Going from y -0.2 to -0.4 the middle is
// (0, -0.3, -0.8), so the drift's key is (0, -3, -8). Update reads this path by the progress of
// the turn, so the fish drifts out and back while it turns.
void PanelFish::Settle()
{
    settleTimer.SetTimeLeft(999.0f);
    facing.SetTarget(RestingFacing());
    const Vector3 middle = (facing.GetValue() + facing.GetTarget()) * 0.5f;
    SetKeys(driftPath, {Vector3(), middle * 10.0f, Vector3()});
}

void PanelFish::TurnFacing(float x)
{
    // The side turn is applied to a temporary direction and not stored in facing, so it doesn't
    // add up over frames. UpdateParts must follow, as the eyes read the direction set here.
    const Vector3 direction = facing.GetValue() + swayPathA.getGlobalFrame(swayPhase.GetValue());
    path->SetFaceDirection(direction.Transform(math::Matrix4::RotationY(SideTurn(x + basePosition.x))));
}

// A turtle's fins never move.
void PanelFish::UpdateParts(float dt)
{
    face->Update(dt);
    if (animationId != "turtle")
        fins->Update(dt);
    tail->Update(dt);
    eyes->Update(path->FaceDirection(), path->GetEyesPosition() + basePosition - Vector3(100.0f, 100.0f, 0.0f), dt);
    globalAnimations->Update(dt);
}

void PanelFish::DrawModel()
{
    if (model && Render::device)
        model->Draw();
}

namespace {

// A rank-up icon's live fish: the panel fish at the icon's point.
class PanelFishView : public RankUpIcon::FishView {
public:
    explicit PanelFishView(int kind)
    {
        // Create reads kindIndex, so it has to be set first.
        fish.kindIndex = kind;
        fish.Create();
    }
    void SetPosition(const math::Vector3& position) override { fish.basePosition = position; }
    void Update(float dt, const FPoint& point) override { fish.Update(dt, point.x, point.y); }
    void DrawModel() override { fish.DrawModel(); }

private:
    PanelFish fish;
};

}  // namespace

void InstallPanelFishMaker()
{
    // Starting from the present makers and replacing only the fish entry keeps the others as they
    // were.
    RankUpIcon::Makers makers = RankUpIcon::GetMakers();
    makers.fish = [](int kind) -> std::unique_ptr<RankUpIcon::FishView> {
        return std::make_unique<PanelFishView>(kind);
    };
    RankUpIcon::SetMakers(std::move(makers));
}
