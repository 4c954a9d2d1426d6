/*
 * Runs a tail's beat and wait tracks from the queue of move records kept by FishMoveController.
 * Add_ calls append a record, while Set_ calls hand theirs to SetRecord or, for NONE, replace the
 * queue. Update then plays the queue, and an emptied queue falls back to NONE. With fish
 * animations turned off every public call does nothing, as the constructor has claimed no tracks
 * by then.
 */
#include "fish/Tail.h"

#include "scene/graph/Animation.h"

#include <iterator>

namespace {

constexpr const char* kNormalMoveTrack = "normal_move";

constexpr FishMoveController::StateTrack kTailTracks[] = {
    {Tail::NORMAL_MOVE, kNormalMoveTrack},
    {Tail::WAIT_POSE, "wait_pose"},
};

}  // namespace

Tail::Tail(const std::string& id, const std::shared_ptr<Render::ModelAnimation>& model)
    : FishMoveController(id, kTailTracks, std::size(kTailTracks), "Tail")
{
    // No state is current until the first one is set, so that one starts.
    currentState = -1;
    if (FishAnimationsTurnedOff())
        return;
    ClaimMoveTracks(model);
    Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
}

MoveState Tail::NoneRecord(float blend) const
{
    // NONE has no entry in kTailTracks, so its record is filled by hand; blend travels in playIn.
    MoveState record;
    record.state = NONE;
    record.speed = 1.0f;
    record.playIn = blend;
    record.repeat = true;
    return record;
}

void Tail::Add_STATE_NONE(float blend)
{
    if (!FishAnimationsTurnedOff())
        states.push_back(NoneRecord(blend));
}

void Tail::Set_STATE_NONE(float blend)
{
    if (!FishAnimationsTurnedOff())
        ReplaceQueue(NoneRecord(blend));
}

void Tail::Add_STATE_NORMAL_MOVE(bool repeat, float speed, float hold)
{
    if (!FishAnimationsTurnedOff())
        states.push_back(MoveRecord(NORMAL_MOVE, repeat, speed, hold));
}

void Tail::Set_STATE_NORMAL_MOVE(bool repeat, float speed, float hold)
{
    if (!FishAnimationsTurnedOff())
        SetRecord(MoveRecord(NORMAL_MOVE, repeat, speed, hold));
}

void Tail::Add_STATE_WAIT_POSE(bool repeat, float speed, float hold)
{
    if (!FishAnimationsTurnedOff())
        states.push_back(MoveRecord(WAIT_POSE, repeat, speed, hold));
}

void Tail::Set_STATE_WAIT_POSE(bool repeat, float speed, float hold)
{
    if (!FishAnimationsTurnedOff())
        SetRecord(MoveRecord(WAIT_POSE, repeat, speed, hold));
}

void Tail::SetNormalMoveSpeed(float speed)
{
    if (!FishAnimationsTurnedOff())
        SetTrackSpeed(kNormalMoveTrack, speed);
}

void Tail::Update(float dt)
{
    if (!FishAnimationsTurnedOff())
        UpdateMoves(dt);
}

void Tail::Resume()
{
    if (FishAnimationsTurnedOff() || !suspended)
        return;
    suspended = false;
    if (animationId != "turtle") {
        Set_STATE_NONE(1.0f);
        return;
    }
    // The order matters: the old queue must be gone before the append, so that the beat is the
    // first record when StartFirstState runs.
    ResetTracks();
    states.clear();
    Add_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
    StartFirstState();
}

void Tail::ResetTracks()
{
    for (auto& [name, entry] : tracks) {
        entry.track->SetWeight(0.0f);
        entry.track->Stop();
        entry.track->SetPlayMode(SceneGraph::Animation::kStopAtEnd);
    }
}

void Tail::OnQueueEmptied()
{
    // Puts a NONE record in the empty queue, fading the tracks over 1 s.
    Set_STATE_NONE(1.0f);
}
