/*
 * Turns stroke requests into records on the queue inherited from FishMoveController and restocks
 * that queue when it runs dry. Each request passes a gate first: nothing is queued while fish
 * animations are off or for a turtle, and a seahorse is also refused the pose along the body.
 * Update fills an empty queue before it advances the moves, and the overridden hooks ask for a
 * default record in the same way.
 */
#include "fish/Fins.h"

#include <iterator>

namespace {

// The table and SetNormalMoveSpeed must name the same track, so both take it from here.
constexpr const char* kNormalMoveTrack = "plavnik_normal_move";

constexpr FishMoveController::StateTrack kFinTracks[] = {
    {Fins::PARALLEL_TO_THE_BODY, "plavnik_crowded"},
    {Fins::NORMAL_MOVE, kNormalMoveTrack},
    {Fins::NORMAL_MOVE2, "plavnik_normal_move2"},
    {Fins::WAIT_POSE, "plavnik_wait_pose"},
};

}  // namespace

Fins::Fins(const std::string& id, const std::shared_ptr<Render::ModelAnimation>& model)
    : FishMoveController(id, kFinTracks, std::size(kFinTracks), "Fins")
{
    currentState = NORMAL_MOVE;
    if (FishAnimationsTurnedOff())
        return;
    ClaimMoveTracks(model);
    // Refused for a seahorse and a turtle, whose queue this call leaves as it was.
    Set_STATE_PARALLEL_TO_THE_BODY(1.0f);
}

void Fins::Add_STATE_NORMAL_MOVE(bool repeat, float speed, float hold)
{
    if (!FishAnimationsTurnedOff() && !IsTurtle())
        states.push_back(MoveRecord(NORMAL_MOVE, repeat, speed, hold));
}

void Fins::Set_STATE_NORMAL_MOVE(bool repeat, float speed, float hold)
{
    if (!FishAnimationsTurnedOff() && !IsTurtle())
        SetRecord(MoveRecord(NORMAL_MOVE, repeat, speed, hold));
}

void Fins::Add_STATE_NORMAL_MOVE2(bool repeat, float speed, float hold)
{
    if (!FishAnimationsTurnedOff() && !IsTurtle())
        states.push_back(MoveRecord(NormalMove2State(), repeat, speed, hold));
}

void Fins::Set_STATE_NORMAL_MOVE2(bool repeat, float speed, float hold)
{
    if (!FishAnimationsTurnedOff() && !IsTurtle())
        SetRecord(MoveRecord(NormalMove2State(), repeat, speed, hold));
}

void Fins::Add_STATE_WAIT_POSE(bool repeat, float speed, float hold)
{
    if (!FishAnimationsTurnedOff() && !IsTurtle())
        states.push_back(MoveRecord(WAIT_POSE, repeat, speed, hold));
}

void Fins::Set_STATE_WAIT_POSE(bool repeat, float speed, float hold)
{
    if (!FishAnimationsTurnedOff() && !IsTurtle())
        SetRecord(MoveRecord(WAIT_POSE, repeat, speed, hold));
}

void Fins::Set_STATE_PARALLEL_TO_THE_BODY(float speed)
{
    if (!FishAnimationsTurnedOff() && !IsTurtle() && !IsSeahorse())
        SetRecord(MoveRecord(PARALLEL_TO_THE_BODY, true, speed, 0.0f));
}

void Fins::SetNormalMoveSpeed(float speed)
{
    if (!FishAnimationsTurnedOff() && !IsTurtle())
        SetTrackSpeed(kNormalMoveTrack, speed);
}

void Fins::Update(float dt)
{
    if (FishAnimationsTurnedOff())
        return;
    if (states.empty()) {
        // A turtle refuses this too, and its fins stay without a state.
        if (IsSeahorse() || IsTurtle())
            Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
        else
            Set_STATE_PARALLEL_TO_THE_BODY(1.0f);
        // UpdateMoves is reached only with at least one record queued.
        if (states.empty())
            return;
    }
    UpdateMoves(dt);
}

void Fins::Resume()
{
    if (FishAnimationsTurnedOff() || !suspended)
        return;
    // Cleared before the setter, so a fish that refuses the pose is resumed all the same.
    suspended = false;
    Set_STATE_PARALLEL_TO_THE_BODY(1.0f);
}

void Fins::OnQueueEmptied()
{
    // A seahorse gets nothing from this; if its queue is empty at the next Update, that queues
    // NORMAL_MOVE.
    Set_STATE_PARALLEL_TO_THE_BODY(1.0f);
}

void Fins::BeforeHold()
{
    // Records already waiting are left alone; only an empty queue gets a repeating stroke.
    if (states.empty())
        Add_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
}
