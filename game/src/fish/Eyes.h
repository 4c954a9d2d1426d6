#pragma once

#include "core/math/Vector3.h"
#include "widgets/SmoothChangable.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Render {
class ModelAnimation;
}
namespace SceneGraph {
class Animation;
}

// A fish's eyes. The model's four eye tracks ("eyes_up", "eyes_down",
// "eyes_right", "eyes_left") rest on their extreme poses, and every frame
// their weights are set so that the eyes point along the current eye
// direction, never more than pi/6 from the fish's facing. Where the eyes
// look is decided by a queue of states whose first is the current one:
// turning to directions in the fish's own frame (+Z straight ahead, +Y up),
// watching a tank point, or following the cursor (the tank point of the
// tilted screen plane under the mouse, as the tank view sees it). Scripts
// reach it through the fish's "GetEyes". Main thread only.
class Eyes {
public:
    enum Type { EYES_TURNING = 0, LOOKING_AT_THE_POINT = 1, LOOKING_AT_THE_CURSOR = 2 };

    // direction: the fish's facing; modelName: its kind's model name (the
    // hidden-object mode weights some models' eye tracks differently).
    // Starts with the eyes straight ahead for good.
    Eyes(const std::shared_ptr<Render::ModelAnimation>& model, const math::Vector3& direction,
         const std::string& modelName);

    // Once per frame, also while suspended; the fish passes its facing and the
    // tank position of its eyes. dt in seconds.
    void Update(const math::Vector3& facing, const math::Vector3& eyesPosition, float dt);
    int GetState() const;  // the current state's type

    // Turns the eyes straight ahead over fadeTime seconds and freezes the
    // queue until Resume; the script operations do nothing meanwhile.
    void Suspend(float fadeTime);
    void Resume();

    // Every state: duration is the seconds over which the eyes move from where
    // they look to the state's target (at least 0.01); holdTime the seconds
    // the state (or a direction) lasts, 0 or less for good; turnTime the
    // seconds an eased direction or point takes to reach a new target.
    void Add_STATE_EYES_TURNING(float duration, const math::Vector3& direction, float turnTime, float holdTime);
    void Add_STATE_LOOKING_AT_THE_POINT(float duration, const math::Vector3& point, float turnTime, float holdTime);
    void Add_STATE_LOOKING_AT_THE_CURSOR(float duration, float holdTime);
    void Set_STATE_EYES_TURNING(float duration, const math::Vector3& direction, float turnTime, float holdTime);
    void Set_STATE_LOOKING_AT_THE_POINT(float duration, const math::Vector3& point, float turnTime, float holdTime);
    void Set_STATE_LOOKING_AT_THE_CURSOR(float duration, float holdTime);

    // The direction and point operations log an assertion when the current
    // state is of another type, and then change nothing (the two queue
    // operations work on that state's own direction list).
    void SetPointToLookAt(const math::Vector3& point);      // the gaze jumps
    void SetNextPointToLookAt(const math::Vector3& point);  // the gaze eases
    void SetTurningDirection(const math::Vector3& direction, float holdTime);
    void SetNextTurningDirection(const math::Vector3& direction, float holdTime);
    void AddNextTurningDirectionToQueue(const math::Vector3& direction, float holdTime);
    // -1 while switched off or suspended.
    int GetTurningDirectionsQueueSize();
    void SetTurningDuration(float turnTime);

    const math::Vector3& GetEyesDirection() const { return direction; }
    std::size_t GetQueueSize() const { return states.size(); }
    bool IsSuspended() const { return disabled; }

private:
    struct TimedDirection {
        math::Vector3 direction;  // in the fish's frame
        float holdTime = 0.0f;    // seconds; 0 or less for good
    };
    struct EyesState {
        int type = EYES_TURNING;
        float duration = 0.01f;
        float holdTime = 0.0f;                      // types 1 and 2
        SmoothChangable<math::Vector3> turner;      // type 0: eased direction in the fish's frame
        std::vector<TimedDirection> directions;     // type 0: looked at in turn
        SmoothChangable<math::Vector3> looker;      // type 1: eased tank point
    };
    enum Track { UP, DOWN, RIGHT, LEFT, kTrackCount };

    // The script operations' guard: switched off or suspended.
    bool Refused() const;
    // The record a new state is written into: appended, or (replaceQueue)
    // the queue's only one, whose storage is reused. Null when refused.
    EyesState* NewState(bool replaceQueue);
    static void MakeTurning(EyesState& state, float duration, const math::Vector3& direction, float turnTime,
                            float holdTime);
    static void MakePoint(EyesState& state, float duration, const math::Vector3& point, float turnTime,
                          float holdTime);
    static void MakeCursor(EyesState& state, float duration, float holdTime);
    void StartState();
    void NextState();
    // Whether the current state is of that type; logs the message (with its
    // line) when it is not.
    bool CurrentIs(int type, const char* message, int line) const;

    math::Vector3 Target(EyesState& state, float dt);
    math::Vector3 TurningTarget(EyesState& state, float dt);
    void ApplyEyeTracks();
    void AdvanceQueue(EyesState& state, float dt);

    bool disabled = false;
    std::string modelName;
    bool started = false;
    float elapsed = 0.0f;
    std::array<std::shared_ptr<SceneGraph::Animation>, kTrackCount> eyeTracks;
    std::vector<EyesState> states;
    math::Vector3 eyesPosition;
    math::Vector3 facing;
    math::Vector3 direction;
    math::Vector3 startDirection;
    // The turn (radians) at which a horizontal and a vertical eye track
    // reach full weight in the hidden-object mode; pi/6 elsewhere.
    float hiddenObjectHorizontalLimit;
    float hiddenObjectVerticalLimit;
};
