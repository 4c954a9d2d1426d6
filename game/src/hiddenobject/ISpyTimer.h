#pragma once

#include "core/math/FPoint.h"
#include "scene/particles/EffectsContainer.h"

#include <string>

// Counts down the time limit of a hidden-object level. The screen builds one
// for its whole life, starts it at every level with the level's limit and
// kind, pauses and resumes it, advances it every frame and reads the time
// left and the time-out. Gold-rush and diver levels (kinds 2 and 3) show a
// clock, whose digits it keeps; every other kind shows a gauge.
class ISpyTimer {
public:
    enum State { Running = 0, WaitingToWobble = 1, Wobbling = 2, Paused = 3, TimeUp = 4 };

    // Running, kind 0, with seconds as limit and time left.
    ISpyTimer(int seconds, const FPoint& position);

    // Restarts for a level: the warning may play again, the bubbles end,
    // running with the new limit and kind, then one update of 0 s.
    void Start(int seconds, int kind);
    // One frame: the count-down (nothing while paused or after the time-out),
    // the warning sample "ispy_time_is_out" on the first frame with less than
    // a fifth of the time left, the clock's digits. A time left that crossed 0
    // becomes the time-out on the next frame. A limit of 0 or less never
    // runs out: there is no time to count.
    void Update(float dt);

    // True until the time-out; a paused timer counts as running.
    bool IsRunning() const { return state != TimeUp; }
    int GetSecondsLeft() const { return int(timeLeft); }
    // Time left over the limit; 1 without a limit.
    float GetFractionLeft() const { return timeLimit > 0.0f ? timeLeft / timeLimit : 1.0f; }
    bool HasLimit() const { return timeLimit > 0.0f; }
    void KillEffects() { effects.KillAll(); }
    // The screen's pause and resume; a resumed timer without time left
    // returns to the time-out on its next update.
    void Pause() { state = Paused; }
    void Resume() { state = Running; }

    int GetState() const { return state; }
    int GetKind() const { return kind; }
    float GetTimeLeft() const { return timeLeft; }
    float GetTimeLimit() const { return timeLimit; }
    const std::string& GetMinutesText() const { return minutesText; }
    const std::string& GetSecondsText() const { return secondsText; }

private:
    bool IsClock() const { return kind == 2 || kind == 3; }
    void SetClockDigits();

    int state = Running;
    int kind = 0;
    EffectsContainer effects;  // the bubbles
    FPoint position;  // where the gauge is drawn
    float timeLimit = 0.0f;  // seconds
    float timeLeft = 0.0f;
    std::string minutesText;
    std::string secondsText;
    bool warningPlayed = false;
};
