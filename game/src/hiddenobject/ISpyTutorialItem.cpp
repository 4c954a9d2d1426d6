/*
 * Drives the alpha and scale that a tutorial item fades and grows with: showing and hiding both
 * turn the same two tweens round, and the hidden flag tells which way they run.
 */
#include "hiddenobject/ISpyTutorialItem.h"

namespace {

float ISpyTutorialLinear(float t)
{
    return t;
}

float ISpyTutorialEaseIn(float t)
{
    return t * t;
}

// Fast at first, then slowing: halfway through, t = 0.5 gives 2 * 0.5 - 0.25 = 0.75, where the
// ease-in curve gives 0.25.
float ISpyTutorialEaseOut(float t)
{
    return 2.0f * t - t * t;
}

}  // namespace

ISpyTutorialFade::ISpyTutorialFade()
    : alphaTween(&alpha, 0.0f, ISpyTutorialLinear, 0.0f, 1.0f, 0.0f, Tween::kRepeatNone, false),
      scaleTween(&scale, FPoint(0.0f, 0.0f), ISpyTutorialLinear, 0.0f, 1.0f, 0.0f, Tween::kRepeatNone, false)
{
}

void ISpyTutorialFade::SetDuration(float duration)
{
    alphaTween.SetDuration(duration);
    scaleTween.SetDuration(duration);
}

// Both tweens run the other way from where they stand, with a new curve,
// from their new start.
void ISpyTutorialFade::Turn(const Tween::EaseFunction& ease)
{
    alphaTween.Reverse();
    scaleTween.Reverse();
    alphaTween.SetEase(ease);
    scaleTween.SetEase(ease);
    alphaTween.Restart();
    scaleTween.Restart();
}

bool ISpyTutorialFade::Show()
{
    // Turning the tweens round in mid-hide would start a show from a half-faded state, so the
    // caller has to wait for the hide to end.
    if (hidden && (alphaTween.IsPlaying() || scaleTween.IsPlaying()))
        return false;
    Turn(ISpyTutorialEaseIn);
    hidden = false;
    return true;
}

bool ISpyTutorialFade::Hide()
{
    if (hidden)
        return false;
    Turn(ISpyTutorialEaseOut);
    hidden = true;
    return true;
}

void ISpyTutorialFade::Update(float dt)
{
    alphaTween.Update(dt);
    scaleTween.Update(dt);
}
