#include "fish/Fish.h"

#include "aquarium/ThreeD.h"
#include "aquarium/Velocity.h"
#include "core/messages/Message.h"
#include "core/math/Random.h"
#include "fish/Eyes.h"
#include "fish/Face.h"
#include "fish/Fins.h"
#include "fish/FishFood.h"
#include "fish/FishPath.h"
#include "fish/Tail.h"
#include "MM/Manager.h"
#include "render/RenderDeviceInterface.h"
#include "state/GameInfo.h"
#include "state/GameTables.h"
#include "state/SmallServices.h"
#include "state/TankInfo.h"
#include "widgets/GameUtilities.h"
#include "widgets/PeriodicEvent.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFeedingMouthReach = 40.0f;  // the fish swims through the food from here
constexpr float kAppearanceTrailReach = 350.0f;

float BackBufferHeight()
{
    return Render::device ? float(Render::device->GetHeight()) : 768.0f;
}

}  // namespace

// A bought fish enters from below the middle of the screen, to the right
// when it starts left of the centre, fast until it comes into view.
void Fish::AppearanceBegin()
{
    appearanceTimer = std::make_shared<PeriodicEvent>(0.002f);
    appearanceTimeLeft = appearanceDuration;
    appearanceStarted = false;
    velocity->Set(appearingSpeed);
    const math::Vector3 start = path->Pos();
    const float side = start.x > 512.0f ? -1.0f : 1.0f;
    path->Clear();
    path->SetFaceDirection(math::Vector3(0.5f, -1.0f, 0.0f));
    const float a = 150.0f + 50.0f * Core::RandUnit();
    const float b = 250.0f + 100.0f * Core::RandUnit();
    const float depthSide = Core::RandUnit() < 0.5f ? -1.0f : 1.0f;
    const math::Vector3 target(start.x + side * b, BackBufferHeight() / 2.0f, start.z + depthSide * a);
    path->AddPoint(target, math::Vector3(target.x - start.x, 0.0f, target.z - start.z));
    fins->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
    tail->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
    if (Core::RandUnit() < 0.5f)
        face->Set_STATE_BIG_SMILE(1.0f, 5.0f, 0.0f, -1.0f);
    else
        face->Set_STATE_SMILE(1.0f, 5.0f, 0.0f, -1.0f);
    Message appeared("NewFishAppeared");
    appeared.getVariables().setVector3("pos", target);
    SendToTankWidget(appeared);
}

// Once in view the fish slows to a cruise and trails bubbles, more of them
// the nearer it is to the top of the screen.
void Fish::AppearanceStep(float dt)
{
    const float y = TankView().Get2DScreenPosFrom3DSpacePos(path->Pos()).y;
    const float height = BackBufferHeight();
    if (!appearanceStarted) {
        if (height <= y)
            return;
        appearanceStarted = true;
        velocity->Push_CHANGING_METHOD_EASE(200.0f + 100.0f * Core::RandUnit(), 0.3f, 1.0f, 0.0f);
    }
    if (appearanceTimeLeft <= 0.0f)
        return;
    appearanceTimeLeft -= dt;
    const float f = std::clamp(1.0f - (height - y) / kAppearanceTrailReach, 0.0f, 1.0f);
    const int bubbles = appearanceTimer->Update(dt * std::pow(f, 1.7f));
    const float u = 0.5f * f + 0.5f;
    for (int i = 0; i < bubbles; ++i)
        SendTrailBubble(u);
}

void Fish::SendTrailBubble(float u)
{
    const float w = 40.0f * u * u;
    const math::Vector3 face = path->FaceDirection();
    Message bubble("AddBubble");
    const float z = -w + 2.0f * w * Core::RandUnit();
    const float y = -w + 2.0f * w * Core::RandUnit();
    const float x = -w + 2.0f * w * Core::RandUnit();
    SetMessageVector3(path->Pos() + math::Vector3(x, y, z), bubble, "pos");
    SetMessageVector3(face * 50.0f, bubble, "v");
    VariableSet& variables = bubble.getVariables();
    variables.setInt("size", 2);
    variables.setInt("type", 1);
    variables.setInt("textureType", 0);
    variables.setInt("shiftType", std::min(2, int(Core::RandUnit() * 3.0f)));
    variables.setFloat("shiftAppearanceDuration", 1.0f);
    variables.setFloat("sizeMultiplier", 0.7f * u);
    variables.setFloat("disappearanceHeightShift", 300.0f);
    const float length = face.Length();
    float angle = length > 0.0f ? std::acos(std::clamp(-face.y / length, -1.0f, 1.0f)) : 0.0f;
    if (TankView().Get2DScreenPosFrom3DSpacePos(path->Pos() + face).x <
        TankView().Get2DScreenPosFrom3DSpacePos(path->Pos()).x)
        angle = -angle;
    variables.setFloat("appearanceAngle", angle);
    SendToTankWidget(bubble);
}

// Heads for the food so that the mouth, not the centre, reaches it; with
// swimThrough the path goes on 100 units beyond it.
void Fish::AimAtFood(const math::Vector3& food, bool swimThrough)
{
    path->Clear();
    const math::Vector3 mouth = path->GetMouthOffsetForHeading();
    math::Vector3 heading = food - path->Pos() - mouth;
    if (heading.Length() > 0.0f)
        heading.Normalize();
    path->AddPoint(food - mouth, heading);
    if (swimThrough)
        path->AddPoint(food - mouth + heading * 100.0f, heading);
}

void Fish::FeedingBegin()
{
    FLAG_FIXING_TRAJECTORY = false;
    FLAG_EYES_TURNING = false;
    foodEaten = false;
    feedingTimer = std::make_shared<PeriodicEvent>(0.2f);
    feedingState = 0;
    if (!targetFood)
        return;
    const math::Vector3 food = targetFood->GetPosition();
    AimAtFood(food, false);
    tail->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
    fins->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
    velocity->Clear();
    velocity->Push_CHANGING_METHOD_EASE(300.0f + 300.0f * Core::RandUnit(), 1.0f, 0.5f, 0.5f);
    eyes->Set_STATE_LOOKING_AT_THE_POINT(0.3f, food, 0.3f, -1.0f);
}

void Fish::FeedingStep(float dt)
{
    // A finished piece (taken by another fish) is gone even before it fades.
    if (!targetFood || targetFood->IsFinished() ||
        (!targetFood->CanBeEatenBy(GetUniqueId()) && !targetFood->IsVisible())) {
        feedingState = 2;
        return;
    }
    const math::Vector3 food = targetFood->GetPosition();
    LookAtFood(food);
    const float distance = food.Distance(path->GetMouthPosition());
    if (feedingState == 0)
        ApproachFood(dt, food, distance);
    else if (feedingState == 1)
        EatFood();
}

// A global animation turns the eyes straight ahead for good; once it has
// ended, a feeding fish looks back at its food instead of moving a gaze its
// eyes no longer have.
void Fish::LookAtFood(const math::Vector3& food)
{
    if (eyes->GetState() == Eyes::LOOKING_AT_THE_POINT)
        eyes->SetPointToLookAt(food);
    else
        eyes->Set_STATE_LOOKING_AT_THE_POINT(0.3f, food, 0.3f, -1.0f);
}

void Fish::ApproachFood(float dt, const math::Vector3& food, float distance)
{
    if (feedingTimer->Update(dt) > 0 || path->Empty())
        AimAtFood(food, false);
    if (distance < feedingDistance && !foodEaten) {
        foodEaten = true;
        face->Reset();
        face->Set_STATE_TAKE_FOOD(1.0f, 0.1f);
        face->Add_STATE_CHEW_FOOD(1.0f, 0.0f);
        face->Add_STATE_CHEW_FOOD(1.0f, 0.0f);
        face->Add_STATE_CHEW_FOOD(1.0f, 1.0f);
        face->Add_STATE_BIG_SMILE(1.0f, 2.0f, 0.0f, -1.0f);
    }
    if (distance < kFeedingMouthReach) {
        AimAtFood(food, true);
        feedingState = 1;
    }
}

// Pulls the food in while the fish swims through it; the meal counts once
// the fish is through.
void Fish::EatFood()
{
    targetFood->MoveToMouth(path->GetMouthPosition(), path->GetThroatPosition(), GetUniqueId());
    if (!path->Empty())
        return;
    MM::manager.PlaySample("FishEating", false);
    const int nutrition = targetFood->Consume();
    const float most = kind->maxSatiety;
    if (satiety < most) {
        if (gameInfo.TutorialWasShow("ThisIsStarBegining")) {
            satiety = std::min(satiety + float(nutrition), most + 1.0f);
        } else {
            const int piece = gameInfo.getLocalInt("tutorial_num_piece", 0) + 1;
            satiety = piece == 3 ? most : float(piece) * most / 3.0f;
            gameInfo.setLocalInt("tutorial_num_piece", piece);
        }
    }
    if (nutrition > 0 && satiety >= most) {
        satietyFull = true;
        AnnounceStar();
    }
    feedingState = 2;
    if (satiety >= most)
        timeFromEating = 0.0f;
}

// A full fish drops an experience star worth more for higher ranks (15
// while the star tutorial has not begun).
void Fish::AnnounceStar()
{
    Message star("AddStar");
    if (gameInfo.TutorialWasShow("ThisIsStarBegining")) {
        const int quality = std::clamp(gameInfo.getLocalInt("Rank", 0) / 5, 1, 25);
        star = Message("AddStar", quality * RandomIntInRange(3, 7));
        star.getVariables().setInt("count", 1);
    } else {
        star = Message("AddStar", 15);
    }
    star.getVariables().setFPoint("Position", TankView().Get2DScreenPosFrom3DSpacePos(path->Pos()));
    SendToTankWidget(star);
}

void Fish::FeedingFinish()
{
    FLAG_FIXING_TRAJECTORY = true;
    FLAG_EYES_TURNING = true;
    targetFood.reset();
}

// Ages the fish and lets it grow hungry; a kind without stages stays at stage 0.
void Fish::Grow(float dt)
{
    stage = 0;
    age += TankInfo::ageIncreasingMultiplierInGame * dt;
    const int stages = int(kind->stages.size());
    while (stage + 1 < stages && age > kind->stages[std::size_t(stage)].age)
        ++stage;
    const float perUnit = TankInfo::oneSatietyDecreaseTimeInGame;
    if (perUnit > 0.0f)
        satiety = std::max(0.0f, satiety - dt / perUnit);
    timeFromEating += dt;
}
