#include "hiddenobject/ISpyTimer.h"

#include "MM/Manager.h"

#include <cmath>

ISpyTimer::ISpyTimer(int seconds, const FPoint& position)
    : position(position), timeLimit(float(seconds)), timeLeft(float(seconds))
{
}

void ISpyTimer::Start(int seconds, int levelKind)
{
    warningPlayed = false;
    effects.FinishAll();
    effects.KillAll();
    state = Running;
    kind = levelKind;
    timeLimit = timeLeft = float(seconds);
    Update(0.0f);
}

void ISpyTimer::Update(float dt)
{
    const float fraction = GetFractionLeft();
    if (state == Paused || state == TimeUp || !HasLimit())
        return;
    if (timeLeft > 0.0f) {
        timeLeft -= dt;
    } else {
        state = TimeUp;
        timeLeft = 0.0f;
    }
    if (fraction < 0.2f && !warningPlayed) {
        MM::manager.PlaySample("ispy_time_is_out", false);
        warningPlayed = true;
    }
    if (IsClock())
        SetClockDigits();
}

void ISpyTimer::SetClockDigits()
{
    const float t = timeLeft < 0.0f ? 0.0f : timeLeft;
    minutesText = std::to_string(int(t) / 60);
    const int seconds = int(t - 60.0f * std::floor(t / 60.0f));
    secondsText = (seconds < 10 ? "0" : "") + std::to_string(seconds);
}
