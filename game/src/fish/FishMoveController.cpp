/*
 * Runs a queue of strokes in which the front record is the current one and passes through a
 * play-in and then a hold. UpdateMoves starts the track and advances the record's progress, but
 * the play-in normally ends when the track reports its end through OnTrackEnd, which leads to
 * BeginHold and on to FinishState. FinishState either restarts a repeating stroke or moves to the
 * next one. A suspension swaps the whole queue for one blank record whose progress drives the
 * fade.
 */
#include "fish/FishMoveController.h"

#include "scene/graph/Animation.h"

#include <algorithm>

namespace {

// Holds shorter than this finish within the update that begins them.
constexpr float kShortestHold = 0.01f;

}  // namespace

// Only the pointers to the table and the owner name are kept, so both must outlive the controller.
FishMoveController::FishMoveController(const std::string& id, const StateTrack* table, std::size_t count,
                                       const char* ownerName)
    : animationId(id), stateTracks(table), stateTrackCount(count), owner(ownerName)
{
}

void FishMoveController::ClaimMoveTracks(const std::shared_ptr<Render::ModelAnimation>& model)
{
    ClaimTracks(
        model,
        [this](const std::string& name) {
            for (std::size_t i = 0; i < stateTrackCount; ++i)
                if (name == stateTracks[i].track)
                    return int(SceneGraph::Animation::kStopAtEnd);
            return kTrackNotClaimed;
        },
        true);
}

const char* FishMoveController::TrackOfState(int state) const
{
    // The first entry with the state wins; a state without an entry gives null, which callers must
    // allow for.
    for (std::size_t i = 0; i < stateTrackCount; ++i)
        if (stateTracks[i].state == state)
            return stateTracks[i].track;
    return nullptr;
}

void FishMoveController::SetTrackSpeed(const char* track, float speed)
{
    if (FishAnimationTrack* entry = FindTrack(track))
        entry->track->SetSpeed(speed);
}

MoveState FishMoveController::MoveRecord(int state, bool repeat, float speed, float hold) const
{
    MoveState record;
    record.state = state;
    // The speed is checked before it is used as a divisor below.
    record.speed = CheckedSpeed(speed, owner);
    const char* track = TrackOfState(state);
    // A track of 2 seconds at speed 4 gives a play-in of 0.5 seconds; a state without a track gets
    // 0.
    record.playIn = (track ? TrackLength(track) : 0.0f) / record.speed;
    record.hold = hold;
    record.repeat = repeat;
    return record;
}

void FishMoveController::SetRecord(const MoveState& record)
{
    if (record.state == currentState && !states.empty()) {
        // Strokes queued behind the current one are dropped. Its repeat flag must be cleared too,
        // or it would restart for ever and the new record would never get its turn.
        states.resize(1);
        states.front().repeat = false;
        states.push_back(record);
    } else {
        ReplaceQueue(record);
    }
}

void FishMoveController::ReplaceQueue(const MoveState& record)
{
    states.clear();
    states.push_back(record);
    StartFirstState();
}

void FishMoveController::StartFirstState()
{
    SaveWeights();
    // The track is not started here: the next UpdateMoves sees the cleared flag and does it.
    started = false;
    if (!states.empty())
        currentState = states.front().state;
    phase = PLAY_IN;
}

std::size_t FishMoveController::GetStatesQueueSize() const
{
    return FishAnimationsTurnedOff() ? 0 : states.size();
}

void FishMoveController::UpdateMoves(float dt)
{
    if (states.empty())
        return;
    if (suspended) {
        MoveState& blank = states.front();
        // Only the fade advances during a suspension; the return below keeps tracks, phases and
        // the queue untouched.
        blank.progress += PhaseStep(dt, blank.playIn);
        FadeOutSuspended(blank.progress);
        return;
    }
    if (!started) {
        if (const char* track = TrackOfState(currentState))
            StartTrack(track, states.front().speed);
        started = true;
    }
    // A hold that reaches 1 in this update is finished by the next one. FinishState may erase the
    // record, so this reference must not be used after the branches; the code below reads the
    // front again.
    MoveState& record = states.front();
    if (phase == PLAY_IN)
        record.progress += PhaseStep(dt, record.playIn);
    else if (record.progress >= 1.0f)
        FinishState();
    else
        record.progress += PhaseStep(dt, record.hold);
    if (phase != PLAY_IN || states.empty())
        return;
    Blend();
    // Without its track a state's play-in ends on time, once the tracks
    // before it have faded out.
    if (CurrentTrackMissing() && states.front().progress >= 1.0f)
        BeginHold();
}

void FishMoveController::Blend()
{
    const float progress = states.front().progress;
    // Progress may pass 1 while the track has yet to report its end, so the blend weight is
    // capped.
    BlendTracks(std::clamp(progress, 0.0f, 1.0f), progress >= 1.0f, true);
}

bool FishMoveController::CurrentTrackMissing() const
{
    const char* track = TrackOfState(currentState);
    // A state that the table gives no track does not count as missing, so the timed end of the
    // play-in does not apply to it.
    return track && !FindTrack(track);
}

void FishMoveController::OnTrackEnd(const std::string& trackName)
{
    if (suspended && !EndsPlayInWhileSuspended())
        return;
    // Tracks of earlier strokes may also end while they fade out; comparing names keeps them from
    // ending the current play-in.
    const char* current = TrackOfState(currentState);
    if (current && trackName == current)
        BeginHold();
}

void FishMoveController::BeginHold()
{
    // The hook may change the queue, so the emptiness test and the reference to the front have to
    // come after it.
    BeforeHold();
    if (states.empty())
        return;
    MoveState& record = states.front();
    // The same field now measures the hold, so it starts again from 0. With a hold of 0 the stroke
    // finishes at once.
    record.progress = 0.0f;
    if (record.hold < kShortestHold)
        FinishState();
    else
        phase = HOLD;
}

void FishMoveController::FinishState()
{
    if (states.empty())
        return;
    if (states.front().repeat) {
        states.front().progress = 0.0f;
        StartFirstState();
        return;
    }
    // The next stroke starts from its own progress of 0; with none left, the derived class decides
    // what follows.
    states.erase(states.begin());
    if (states.empty())
        OnQueueEmptied();
    else
        StartFirstState();
}

void FishMoveController::Suspend(float fadeTime)
{
    if (FishAnimationsTurnedOff())
        return;
    // The weights are saved before the queue is cleared. currentState keeps its value, as
    // StartFirstState is not called for the blank record.
    SaveWeightsForSuspension();
    states.clear();
    suspended = true;
    // The blank record is in its play-in: its progress measures the fade.
    phase = PLAY_IN;
    MoveState blank;
    blank.playIn = fadeTime;
    states.push_back(blank);
    AfterSuspend();
}
