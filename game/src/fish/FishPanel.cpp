/*
 * Drives one panel through its fade-in, display time and fade-out, and draws its content at the
 * moving anchor. Show, Hide and matching messages only switch the state; UpdatePanel does the
 * timing, so a panel that is not updated stays as it is. A single progress value from 0 to 1
 * serves both fades and gives the opacity in Draw.
 */
#include "FishPanel.h"

#include "aquarium/ThreeD.h"

#include "core/math/Easing.h"
#include "core/math/MathFunctions.h"
#include "core/messages/Message.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"

FishPanel::FishPanel(bool drawInFirstPass, const PathPoint& anchor, const math::Vector3& offset,
                     bool removeWhenHidden, float scale, float appearTime, float disappearTime, float duration,
                     const std::string& removeCondition)
    : appearTime(appearTime),
      disappearTime(disappearTime),
      drawInFirstPass(drawInFirstPass),
      scale(scale),
      offset(offset),
      remainingTime(duration),
      hasDuration(duration > 0.0f),
      removeWhenHidden(removeWhenHidden),
      anchor(anchor),
      removeCondition(removeCondition)
{
}

void FishPanel::Enter(State next)
{
    // Progress is left alone, so a fade that turns round continues from the opacity it had
    // reached.
    state = next;
    stateTime = 0.0f;
}

void FishPanel::Show(float newDelay)
{
    if (newDelay > 0.0f) {
        if (state == kHidden)
            Enter(kWaiting);
        delay = newDelay;
        return;
    }
    if (state != kAppearing && state != kShown)
        Enter(kAppearing);
}

void FishPanel::Hide()
{
    // A waiting panel goes this way too: its progress is 0, so the next time step ends the fade.
    // Repeated calls change nothing.
    if (state != kHidden && state != kDisappearing)
        Enter(kDisappearing);
}

void FishPanel::AcceptMessage(const Message& message)
{
    if ((message.getPublisher() == "ActionFinished" && removeCondition == "REMOVE_CONDITION_ACTION_FINISHED") ||
        (message.getPublisher() == "BehaviourFinished" && removeCondition == "REMOVE_CONDITION_BEHAVIOUR_FINISHED"))
        Hide();
}

// A fade time of 0 makes an infinite step, which ends the fade at once.
void FishPanel::UpdatePanel(float dt, const PathPoint& newAnchor)
{
    anchor = newAnchor;
    stateTime += dt;
    switch (state) {
    case kWaiting:
        progress = 0.0f;
        if (stateTime > delay)
            Enter(kAppearing);
        break;
    case kAppearing:
        // With a fade of 0.5 seconds and steps of 0.2, progress runs 0.4, 0.8, 1.2; the third step
        // caps it at 1 and the panel counts as shown.
        progress += dt / appearTime;
        if (progress > 1.0f) {
            progress = 1.0f;
            Enter(kShown);
            shownTime = 0.0f;
        }
        break;
    case kShown:
        // Without a duration the panel stays until Hide is called, directly or by a message.
        if (hasDuration) {
            shownTime += dt;
            remainingTime -= dt;
            if (remainingTime < 0.0f)
                Enter(kDisappearing);
        }
        break;
    case kDisappearing:
        progress -= dt / disappearTime;
        if (progress < 0.0f) {
            progress = 0.0f;
            Enter(kHidden);
        }
        break;
    case kHidden:
        break;
    }
}

float FishPanel::FadeAlpha() const
{
    return math::Clamp(0.0f, 1.0f, ease(progress, 0.5f, 0.5f));
}

void FishPanel::Draw()
{
    if (state == kHidden)
        return;
    // The offset is applied before the scale, so scaling changes the content's size but not its
    // distance from the anchor.
    const math::Vector3 at = anchor.position + offset;
    Render::device->PushMatrix();
    Render::device->Translate(at);
    // The tilt is converted from radians to degrees for Rotate.
    Render::device->Rotate(math::Vector3(1.0f, 0.0f, 0.0f), TankView().GetTilt() * 180.0f / 3.1415927f);
    Render::device->ScaleUniform(scale);
    Render::PushAlpha(FadeAlpha());
    DrawContent();
    Render::PopAlpha();
    Render::device->PopMatrix();
}
