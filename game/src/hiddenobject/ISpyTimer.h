#pragma once

#include "core/math/FPoint.h"
#include "scene/particles/EffectsContainer.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Sprite2D;
namespace Render {
class Texture;
}

// Counts down the time limit of a hidden-object level. The screen builds one
// for its whole life, starts it at every level with the level's limit and
// kind, pauses and resumes it, advances it every frame and reads the time
// left and the time-out. Gold-rush and diver levels (kinds 2 and 3) show a
// clock, whose digits it keeps; every other kind shows a gauge: a ring with
// wobbling water and a lit sector that shrinks as the time runs out, bubbling
// at every quarter of the limit.
class ISpyTimer {
public:
    enum State { Running = 0, WaitingToWobble = 1, Wobbling = 2, Paused = 3, TimeUp = 4 };

    // Running, kind 0, with seconds as limit and time left.
    ISpyTimer(int seconds, const FPoint& position);
    ~ISpyTimer();

    // Restarts for a level: the warning may play again, the bubbles end,
    // running with the new limit and kind, then one update of 0 s.
    void Start(int seconds, int kind);
    // One frame: the count-down (nothing while paused or after the time-out),
    // the warning sample "ispy_time_is_out" on the first frame with less than
    // a fifth of the time left, the clock's digits; on a gauge the bubbles
    // and the water's wobble. A time left that crossed 0 becomes the time-out
    // on the next frame. A limit of 0 or less never runs out: there is no
    // time to count.
    void Update(float dt);
    // The bubbles and sprites; then the gauge's lit sector, or the clock's
    // digits and title. The fill's change of colour steps per drawn frame.
    void Draw();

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
    float GetWobbleScale() const { return wobbleScale; }
    float GetWobbleAngle() const { return wobbleAngle; }
    float GetFill2Alpha() const { return fill2Alpha; }
    float GetFill3Alpha() const { return fill3Alpha; }
    size_t GetSpriteCount() const { return sprites.size(); }

    // Plays a sample once; tests replace it.
    std::function<void(const std::string&)> playSample;

private:
    bool IsClock() const { return kind == 2 || kind == 3; }
    void SetClockDigits();
    void BuildSprites();
    std::shared_ptr<Sprite2D> AddSprite(const std::string& textureName, const FPoint& at);
    void UpdateBubbles(float dt, float fraction);
    void UpdateWobble(float dt);
    void DrawFill();
    void DrawClock();

    int state = Running;
    int kind = 0;
    EffectsContainer effects;  // the bubbles
    FPoint position;  // where the gauge is drawn
    float timeLimit = 0.0f;  // seconds
    float timeLeft = 0.0f;
    float tickPeriod = 0.0f;  // a quarter of the limit
    float tickCountdown = 0.0f;  // seconds to the next bubbles
    float wobbleAngle = 0.0f;  // radians
    float wobbleScale = 1.0f;
    float wobbleTime = 0.0f;  // seconds spent wobbling
    float wobbleDelay = 0.0f;  // seconds spent waiting to wobble
    std::array<Render::Texture*, 3> fillTextures{};  // owned by the resource manager
    std::vector<std::shared_ptr<Sprite2D>> sprites;  // drawn and advanced in order
    std::shared_ptr<Sprite2D> waterHolder;  // turns and scales the water
    float fill2Alpha = 0.0f;
    float fill3Alpha = 0.0f;
    std::string minutesText;
    std::string secondsText;
    bool warningPlayed = false;
};
