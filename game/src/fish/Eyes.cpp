/*
 * Turns a queue of gaze states into weights for four paused eye tracks. Update asks the first
 * state for its target, blends the gaze towards it from where the eyes looked when the state
 * began, sets the track weights and lastly moves the queue on if a hold has run out. The gaze is a
 * direction in tank space, while turning directions are stored in the fish's frame and converted
 * when used. Set_ calls overwrite the queue and start at once; Add_ calls append a record that
 * starts when NextState brings it to the front. Whatever changes the front record must call
 * StartState afterwards.
 */
#include "fish/Eyes.h"

#include "aquarium/ThreeD.h"
#include "core/math/Matrix4.h"
#include "fish/FishAnimationController.h"
#include "gui/InputSystemImpl.h"
#include "resources/ModelAnimation.h"
#include "scene/graph/Animation.h"
#include "scene/graph/KeyFramedAnimation.h"
#include "scene/graph/ModelNode.h"
#include "state/GameInfo.h"
#include "state/SmallServices.h"
#include "widgets/GameUtilities.h"
#include "core/math/MathFunctions.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

using math::kPi;
// The farthest the eyes turn from the fish's facing (radians).
constexpr float kEyeLimit = kPi / 6.0f;
// Each eye track rests this many seconds before its end.
constexpr float kRestBeforeEnd = 0.02f;
// Goes into the assertion log as the source file, together with the fixed line number that each
// caller passes.
const char* const kAssertionFile = ".\\src\\Eyes";

// Straight ahead in the fish's frame, and also the fallback for a facing or gaze that cannot be
// normalized.
const math::Vector3 kAhead(0.0f, 0.0f, 1.0f);
const math::Vector3 kUp(0.0f, 1.0f, 0.0f);

// By Eyes::Track.
const char* const kEyeTrackNames[] = {"eyes_up", "eyes_down", "eyes_right", "eyes_left"};

// The hidden-object mode's per-model turns at which the eye tracks reach
// full weight (horizontal, vertical).
struct EyeLimits {
    const char* model;
    float horizontal;
    float vertical;
};

// A larger limit weakens the track. ApplyEyeTracks first clamps the gaze to pi/6, so the vertical
// pi/1.5 of "jack_crevalle" gives a weight of at most (pi/6) / (pi/1.5) = 0.25, and a limit of
// pi/3 gives at most 0.5. A model that is not listed keeps kEyeLimit and can reach full weight.
const EyeLimits kHiddenObjectEyeLimits[] = {
    {"coral_hogfish", kPi / 3.5f, kPi / 2.5f},
    {"indigo", kPi / 3.0f, kPi / 2.5f},
    {"jack_crevalle", kPi / 3.0f, kPi / 1.5f},
    {"orange", kPi / 3.0f, kPi / 3.0f},
    {"bird_wrasse", kPi / 3.0f, kPi / 3.0f},
    {"batfish", kPi / 3.0f, kPi / 3.0f},
    {"mandarine", kPi / 3.0f, kPi / 3.0f},
    {"parrotfish", kPi / 3.0f, kPi / 3.0f},
    {"pink_skunk_clown", kPi / 3.0f, kPi / 3.0f},
    {"clown_trigger", kPi / 3.0f, kPi / 3.0f},
    {"flyingfish", kPi / 3.0f, kPi / 3.0f},
    {"firefish", kPi / 3.0f, kPi / 4.0f},
    {"emperor", kPi / 3.0f, kPi / 4.0f},
    {"grouper", kPi / 4.0f, kPi / 4.0f},
};

// The tank point of the tilted screen plane under the mouse.
math::Vector3 CursorPoint()
{
    return TankView().Get3DScreenPosFrom2DScreenPos(Core::inputSystem.GetMousePos());
}

// The vector at length 1; the fallback for a zero or broken vector.
math::Vector3 Normalized(math::Vector3 v, const math::Vector3& fallback)
{
    const float length = v.Length();
    // The negated comparison also catches a NaN length, for which a plain "length <= 0" would be
    // false.
    if (!(length > 0.0f) || !std::isfinite(length))
        return fallback;
    return v * (1.0f / length);
}

// The turn from one direction to another; parallel ones turn about the
// vertical when they are opposite.
math::Matrix4 RotationBetween(const math::Vector3& from, const math::Vector3& to)
{
    return ThreeD::GetRotationBetween(from, to, kUp, 0.0f, false, 0.0f);
}

// A value at rest: current, start and target.
SmoothChangable<math::Vector3> AtRest(const SmoothChangable<math::Vector3>& eased, const math::Vector3& value)
{
    // Duration and easing are copied from the old value, so only the position changes.
    return SmoothChangable<math::Vector3>(value, eased.GetDuration(), eased.GetEaseA(), eased.GetEaseB(), false);
}

// The result already rests on the value. turnTime matters only once a later SetTarget moves it.
SmoothChangable<math::Vector3> Eased(const math::Vector3& value, float turnTime)
{
    return SmoothChangable<math::Vector3>(value, turnTime, 0.5f, 0.5f, false);
}

}  // namespace

// direction and startDirection are copied from facing, which works because the class declares
// facing before them: members are initialized in declaration order, whatever the order written
// here.
Eyes::Eyes(const std::shared_ptr<Render::ModelAnimation>& model, const math::Vector3& facingDirection,
           const std::string& name)
    : modelName(name),
      facing(Normalized(facingDirection, kAhead)),
      direction(facing),
      startDirection(facing),
      hiddenObjectHorizontalLimit(kEyeLimit),
      hiddenObjectVerticalLimit(kEyeLimit)
{
    for (const EyeLimits& limits : kHiddenObjectEyeLimits)
        if (modelName == limits.model) {
            hiddenObjectHorizontalLimit = limits.horizontal;
            hiddenObjectVerticalLimit = limits.vertical;
        }
    // With animations off the track slots stay null and the queue stays empty, so the other
    // methods have to cope with an empty queue.
    if (FishAnimationsTurnedOff())
        return;
    if (model && model->GetModel())
        for (const auto& [trackName, track] : model->GetModel()->GetAnimations()) {
            // The position in kEyeTrackNames doubles as the Track value, so "eyes_left" lands in
            // slot 3, which is LEFT. The names and the enum must keep the same order.
            const auto named = std::find(std::begin(kEyeTrackNames), std::end(kEyeTrackNames), trackName);
            if (named == std::end(kEyeTrackNames) || !track)
                continue;
            eyeTracks[std::size_t(named - std::begin(kEyeTrackNames))] = track;
            // The track rests on its pose just before its end; only its
            // weight changes afterwards.
            const auto* keyed = dynamic_cast<const SceneGraph::KeyFramedAnimation*>(track.get());
            track->SetWeight(0.0f);
            track->SetReverse(false);
            track->Play();
            // A track of 1 s is advanced by 0.98 s. One shorter than 0.02 s, or one that is not
            // key-framed and so counts as length 0, is advanced by 0.
            track->Advance(std::max(0.0f, (keyed ? keyed->GetLength() : 0.0f) - kRestBeforeEnd));
            track->Pause();
        }
    // With a hold of -1 the queue does not leave this state by itself. States appended behind it
    // wait until SetTurningDirection or SetNextTurningDirection gives it a positive hold; a Set_
    // call discards them along with it.
    Set_STATE_EYES_TURNING(0.0f, kAhead, 0.4f, -1.0f);
}

// Update tests only the global switch and not this, so the eyes still move to the front while
// suspended.
bool Eyes::Refused() const
{
    return FishAnimationsTurnedOff() || disabled;
}

int Eyes::GetState() const
{
    return states.empty() ? EYES_TURNING : states.front().type;
}

// The pointer leads into the states vector and is good only until the queue next changes, so
// callers fill the record at once.
Eyes::EyesState* Eyes::NewState(bool replaceQueue)
{
    if (Refused())
        return nullptr;
    if (!replaceQueue) {
        states.emplace_back();
        return &states.back();
    }
    // An existing front record survives with its old contents, which is why each Make method sets
    // every field, including those its type does not use.
    states.resize(1);
    return &states.front();
}

void Eyes::MakeTurning(EyesState& state, float duration, const math::Vector3& target, float turnTime, float holdTime)
{
    state.type = EYES_TURNING;
    // The lower bound keeps Update from dividing by zero when a script passes a duration of 0.
    state.duration = std::max(duration, 0.01f);
    // This type is timed by the hold of each direction, so the state's own hold is unused.
    state.holdTime = 0.0f;
    state.directions.assign(1, {target, holdTime});
    state.turner = Eased(target, turnTime);
    state.looker = SmoothChangable<math::Vector3>();
}

void Eyes::MakePoint(EyesState& state, float duration, const math::Vector3& point, float turnTime, float holdTime)
{
    state.type = LOOKING_AT_THE_POINT;
    state.duration = std::max(duration, 0.01f);
    state.holdTime = holdTime;
    state.directions.clear();
    state.turner = SmoothChangable<math::Vector3>();
    // The looker starts out on the point itself, so the first move of the eyes is timed by
    // duration; turnTime takes effect when SetNextPointToLookAt moves the point.
    state.looker = Eased(point, turnTime);
}

// Stores no target, because Target reads the cursor afresh on every update.
void Eyes::MakeCursor(EyesState& state, float duration, float holdTime)
{
    state.type = LOOKING_AT_THE_CURSOR;
    state.duration = std::max(duration, 0.01f);
    state.holdTime = holdTime;
    state.directions.clear();
    state.turner = SmoothChangable<math::Vector3>();
    state.looker = SmoothChangable<math::Vector3>();
}

void Eyes::Add_STATE_EYES_TURNING(float duration, const math::Vector3& target, float turnTime, float holdTime)
{
    if (EyesState* state = NewState(false))
        MakeTurning(*state, duration, target, turnTime, holdTime);
}

void Eyes::Add_STATE_LOOKING_AT_THE_POINT(float duration, const math::Vector3& point, float turnTime, float holdTime)
{
    if (EyesState* state = NewState(false))
        MakePoint(*state, duration, point, turnTime, holdTime);
}

void Eyes::Add_STATE_LOOKING_AT_THE_CURSOR(float duration, float holdTime)
{
    if (EyesState* state = NewState(false))
        MakeCursor(*state, duration, holdTime);
}

void Eyes::Set_STATE_EYES_TURNING(float duration, const math::Vector3& target, float turnTime, float holdTime)
{
    // The record has to be filled before StartState, and a refused call must not restart the clock
    // of the state that is running.
    if (EyesState* state = NewState(true)) {
        MakeTurning(*state, duration, target, turnTime, holdTime);
        StartState();
    }
}

void Eyes::Set_STATE_LOOKING_AT_THE_POINT(float duration, const math::Vector3& point, float turnTime, float holdTime)
{
    if (EyesState* state = NewState(true)) {
        MakePoint(*state, duration, point, turnTime, holdTime);
        StartState();
    }
}

void Eyes::Set_STATE_LOOKING_AT_THE_CURSOR(float duration, float holdTime)
{
    if (EyesState* state = NewState(true)) {
        MakeCursor(*state, duration, holdTime);
        StartState();
    }
}

// Restarts the clock for the front record and takes the present gaze as the start of its blend.
// Clearing started makes TurningTarget set up the turner on the next update.
void Eyes::StartState()
{
    if (Refused())
        return;
    elapsed = 0.0f;
    started = false;
    direction = Normalized(direction, kAhead);
    startDirection = direction;
}

void Eyes::NextState()
{
    if (Refused() || states.empty())
        return;
    // With no state left the default one follows, written over the last
    // record so that its storage is kept.
    if (states.size() == 1) {
        Set_STATE_EYES_TURNING(0.0f, kAhead, 0.4f, -1.0f);
        return;
    }
    // The next record moves into the front slot here, so a reference to the old front must not be
    // used after this.
    states.erase(states.begin());
    StartState();
}

void Eyes::Suspend(float fadeTime)
{
    if (FishAnimationsTurnedOff())
        return;
    // This must come before disabled is set, since NewState would refuse it afterwards. For the
    // same reason a second Suspend leaves the running fade as it is.
    Set_STATE_EYES_TURNING(fadeTime, kAhead, 0.3f, -1.0f);
    disabled = true;
}

// Suspend overwrote the earlier queue, so nothing of it comes back: the eyes go on looking
// straight ahead until a script call changes that.
void Eyes::Resume()
{
    if (!FishAnimationsTurnedOff())
        disabled = false;
}

void Eyes::Update(const math::Vector3& newFacing, const math::Vector3& newEyesPosition, float dt)
{
    if (FishAnimationsTurnedOff())
        return;
    // Target and ApplyEyeTracks read these members, so they are stored before either runs.
    facing = newFacing;
    eyesPosition = newEyesPosition;
    if (states.empty())
        return;
    EyesState& state = states.front();
    elapsed += dt;
    // With a duration of 0.5 s and 0.2 s elapsed the blend is 0.4. With the minimum of 0.01 s a
    // 0.016 s frame already gives 1, and the gaze then follows the target directly.
    const float blend = std::clamp(elapsed / state.duration, 0.0f, 1.0f);
    const math::Vector3 target = Normalized(Target(state, dt), direction);
    // Halfway between opposite directions the blend is a zero vector; the gaze then keeps its last
    // direction for that frame.
    direction = Normalized(math::LerpVector3(startDirection, target, blend), direction);
    ApplyEyeTracks();
    // Comes last because it may erase or overwrite the record that state refers to.
    AdvanceQueue(state, dt);
}

// Gives a tank-space vector of any length, even zero when the point coincides with the eyes;
// Update normalizes it and falls back to the present gaze.
math::Vector3 Eyes::Target(EyesState& state, float dt)
{
    switch (state.type) {
    case LOOKING_AT_THE_POINT:
        started = true;
        state.looker.Update(dt);
        return state.looker.GetValue() - eyesPosition;
    case LOOKING_AT_THE_CURSOR:
        started = true;
        return CursorPoint() - eyesPosition;
    default: return TurningTarget(state, dt);
    }
}

// The turner works in the fish's frame; on the state's first update it
// starts from where the eyes look now and eases to the state's direction.
math::Vector3 Eyes::TurningTarget(EyesState& state, float dt)
{
    if (!started) {
        // MakeTurning left the turner resting on its target, so the target is read out before
        // AtRest overwrites it with the present gaze.
        const math::Vector3 target = state.turner.GetValue();
        const math::Matrix4 toFishFrame = RotationBetween(facing, kAhead);
        state.turner = AtRest(state.turner, direction.TransformNormal(toFishFrame));
        state.turner.SetTarget(target);
        started = true;
    }
    state.turner.Update(dt);
    // Converted with the current facing on each update, so a held direction turns along with the
    // fish.
    return state.turner.GetValue().TransformNormal(RotationBetween(kAhead, facing));
}

// Brings the gaze into the fish's frame, clamps it to a cone of kEyeLimit around straight ahead,
// then splits it into a horizontal and a vertical angle, each of which drives one track of its
// pair.
void Eyes::ApplyEyeTracks()
{
    facing = Normalized(facing, kAhead);
    math::Vector3 eye = Normalized(direction, kAhead);
    // Into the fish's frame: level the facing, then turn it onto +Z.
    const math::Vector3 level(facing.x, 0.0f, facing.z);
    const float pitch = AngleBetweenVectors(facing, level, 0.0f);
    const float yaw = AngleBetweenVectors(kAhead, level, 0.0f);
    // A level facing has a zero cross product with its levelled copy, which is no usable axis, so
    // nearly level facings skip this step.
    if (pitch > 0.01f)
        eye = eye.TransformNormal(math::Matrix4::RotationAxis(facing.CrossProduct(level), pitch));
    // The angle does not tell left from right, so the sign of facing.x picks the way round. A
    // facing along +X has a yaw of pi/2 and is turned by 3pi/2, a quarter turn back.
    eye = eye.TransformNormal(math::Matrix4::RotationY(facing.x > 0.0f ? 2.0f * kPi - yaw : yaw));
    const float turn = AngleBetweenVectors(kAhead, eye, 0.0f);
    if (turn > kEyeLimit) {
        math::Vector3 axis = eye.CrossProduct(kAhead);
        if (axis.Length() < 1e-6f)
            axis = kUp;  // straight behind: any axis through the fish turns it back
        // Only the excess is turned back: a gaze pi/2 off the facing turns by pi/3 and ends at
        // pi/6.
        eye = eye.TransformNormal(math::Matrix4::RotationAxis(axis, turn - kEyeLimit));
    }
    // A gaze of (0.5, 0, 0.866) gives pi/6 horizontally and 0 vertically, which outside the
    // hidden-object mode is full weight for LEFT and none for the vertical pair.
    const float horizontal = AngleBetweenVectors(math::Vector3(eye.x, 0.0f, eye.z), kAhead, 0.0f);
    const float vertical = AngleBetweenVectors(math::Vector3(0.0f, eye.y, eye.z), kAhead, 0.0f);
    const bool hiddenObjectMode = gameInfo.GetGameMode() == GameInfo::MODE_ISPY;
    const float horizontalLimit = hiddenObjectMode ? hiddenObjectHorizontalLimit : kEyeLimit;
    const float verticalLimit = hiddenObjectMode ? hiddenObjectVerticalLimit : kEyeLimit;
    // All four are cleared first, or the track of the side just left would keep its weight when
    // the gaze crosses the middle.
    for (const auto& track : eyeTracks)
        if (track)
            track->SetWeight(0.0f);
    if (const auto& sideways = eyeTracks[eye.x > 0.0f ? LEFT : RIGHT])
        sideways->SetWeight(std::clamp(horizontal / horizontalLimit, 0.0f, 1.0f));
    if (const auto& upOrDown = eyeTracks[eye.y > 0.0f ? UP : DOWN])
        upOrDown->SetWeight(std::clamp(vertical / verticalLimit, 0.0f, 1.0f));
}

// May remove the record passed in, so neither it nor its directions are touched after NextState.
void Eyes::AdvanceQueue(EyesState& state, float dt)
{
    if (state.type != EYES_TURNING) {
        // elapsed includes the blend, so a hold of 2 s with a duration of 0.5 s leaves about 1.5 s
        // on the target.
        if (state.holdTime > 0.0f && elapsed > state.holdTime)
            NextState();
        return;
    }
    // A first direction held for good is never dropped.
    if (state.directions.empty() || state.directions.front().holdTime <= 0.0f)
        return;
    float& hold = state.directions.front().holdTime;
    hold -= dt;
    if (hold > 0.0f)
        return;
    // Two directions of 1 s and 2 s keep the state for about 3 s: when the first runs out the
    // turner eases on to the second, and when that runs out the next state starts. Time overrun in
    // a frame is not carried over.
    if (state.directions.size() > 1) {
        state.directions.erase(state.directions.begin());
        state.turner.SetTarget(state.directions.front().direction);
    } else {
        NextState();
    }
}

// An empty queue counts as a mismatch, so a true result also guarantees that states.front()
// exists. Callers test Refused first, which keeps calls made while suspended out of the log.
bool Eyes::CurrentIs(int type, const char* message, int line) const
{
    const bool matches = !states.empty() && states.front().type == type;
    if (!matches)
        gameInfo.AssertWithLoggingAt(false, message, kAssertionFile, line);
    return matches;
}

void Eyes::SetPointToLookAt(const math::Vector3& point)
{
    if (Refused() || !CurrentIs(LOOKING_AT_THE_POINT,
                                "SetPointToLookAt called while state isn't STATE_LOOKING_AT_THE_POINT", 296))
        return;
    EyesState& state = states.front();
    // The jump skips the looker's easing only; if the state's opening blend is still running, the
    // gaze goes on blending towards the new point.
    state.looker = AtRest(state.looker, point);
}

void Eyes::SetNextPointToLookAt(const math::Vector3& point)
{
    if (Refused() || !CurrentIs(LOOKING_AT_THE_POINT,
                                "SetNextPointToLookAt called while state isn't STATE_LOOKING_AT_THE_POINT", 305))
        return;
    states.front().looker.SetTarget(point);
}

void Eyes::SetTurningDirection(const math::Vector3& target, float holdTime)
{
    if (Refused() ||
        !CurrentIs(EYES_TURNING, "SetTurningDirection called while state isn't STATE_EYES_TURNING", 314))
        return;
    EyesState& state = states.front();
    // Replaces the whole list, so directions queued behind the current one are dropped as well.
    state.directions.assign(1, {target, holdTime});
    state.turner = AtRest(state.turner, target);
}

void Eyes::SetNextTurningDirection(const math::Vector3& target, float holdTime)
{
    if (Refused() ||
        !CurrentIs(EYES_TURNING, "SetNextTurningDirection called while state isn't STATE_EYES_TURNING", 325))
        return;
    EyesState& state = states.front();
    state.directions.assign(1, {target, holdTime});
    // Unlike SetTurningDirection, this keeps the turner's present value and eases from there.
    state.turner.SetTarget(target);
}

void Eyes::AddNextTurningDirectionToQueue(const math::Vector3& target, float holdTime)
{
    if (Refused() || states.empty())
        return;
    // The result is ignored on purpose of the call's contract: a mismatch is logged, yet the
    // direction still joins the front record's list, which Target and AdvanceQueue read only for
    // EYES_TURNING.
    CurrentIs(EYES_TURNING, "AddNextTurningDirectionToQueue called while state isn't STATE_EYES_TURNING", 336);
    states.front().directions.push_back({target, holdTime});
}

int Eyes::GetTurningDirectionsQueueSize()
{
    if (Refused())
        return -1;
    if (states.empty())
        return 0;
    CurrentIs(EYES_TURNING, "GetTurningDirectionsQueueSize called while state isn't STATE_EYES_TURNING", 345);
    // Counts the direction being looked at as well as those waiting.
    return int(states.front().directions.size());
}

void Eyes::SetTurningDuration(float turnTime)
{
    if (Refused() || states.empty())
        return;
    EyesState& state = states.front();
    const bool turning = state.type == EYES_TURNING;
    if (!turning && state.type != LOOKING_AT_THE_POINT)
        gameInfo.AssertWithLoggingAt(false,
                                     "SetEyesTurningDuration called while state isn't STATE_LOOKING_AT_THE_POINT or "
                                     "STATE_EYES_TURNING",
                                     kAssertionFile, 355);
    // Reaches only the current state; queued ones keep the turn time they were made with. A cursor
    // state has no eased value, so nothing changes for it.
    if (turning)
        state.turner.SetDuration(turnTime);
    else if (state.type == LOOKING_AT_THE_POINT)
        state.looker.SetDuration(turnTime);
}
