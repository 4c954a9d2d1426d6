#pragma once

#include "fish/FishAnimationController.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// A queued stroke of the fins or the tail.
struct MoveState {
    int state = 0;
    float speed = 0.0f;     // playback speed of the state's track
    float playIn = 0.0f;    // seconds: the track's length / speed (for a suspension record, the fade time)
    float hold = 0.0f;      // seconds of the hold phase
    float progress = 0.0f;  // fraction of the current phase done; 1 = complete
    bool repeat = false;    // plays again when its hold ends, until replaced
};

// What the fins and the tail share: a queue of strokes whose first is the
// current one. It plays its track once while the tracks before it fade out
// (the play-in ends with the track's end, not on time), then holds, then
// plays again (repeating) or hands over to the next queued stroke.
class FishMoveController : public FishAnimationController {
public:
    enum Phase { PLAY_IN = 0, HOLD = 1 };

    // The track each state plays; a state not listed plays none.
    struct StateTrack {
        int state;
        const char* track;
    };

    // Fades every track of the controller out over fadeTime (seconds) and
    // freezes the queue on one blank record until Resume.
    void Suspend(float fadeTime);

    // The number of queued records; 0 while the animations are switched off.
    std::size_t GetStatesQueueSize() const;
    int GetPhase() const { return phase; }
    bool IsSuspended() const { return suspended; }
    const std::string& GetAnimationId() const { return animationId; }

protected:
    // The table lives as long as the program (a static array); `owner` names
    // the controller in log lines.
    FishMoveController(const std::string& animationId, const StateTrack* stateTracks, std::size_t count,
                       const char* owner);

    // Claims the tracks of the table with play mode 0 (stop at the end) and
    // an end handler each.
    void ClaimMoveTracks(const std::shared_ptr<Render::ModelAnimation>& model);
    MoveState MoveRecord(int state, bool repeat, float speed, float hold) const;
    // When the record's state is current and the queue is not empty, the
    // current record completes its present play and hold without repeating
    // and the new one follows; otherwise the record replaces the queue.
    void SetRecord(const MoveState& record);
    void ReplaceQueue(const MoveState& record);
    void StartFirstState();
    // The update's common steps: the suspension's fade, or the start step,
    // the phase and the play-in's blending.
    void UpdateMoves(float dt);
    void BeginHold();
    void FinishState();
    const char* TrackOfState(int state) const;
    void SetTrackSpeed(const char* track, float speed);

    // What follows when the last record is gone.
    virtual void OnQueueEmptied() = 0;
    // Called before a hold begins (the fins refill an empty queue).
    virtual void BeforeHold() {}
    // Whether a track's end begins the hold during a suspension too.
    virtual bool EndsPlayInWhileSuspended() const = 0;
    // Called once a suspension has begun.
    virtual void AfterSuspend() {}

    std::string animationId;
    std::vector<MoveState> states;
    int phase = PLAY_IN;
    bool suspended = false;

private:
    void OnTrackEnd(const std::string& trackName) override;
    void Blend();
    // The state names a track the model lacks: it keeps the play-in's time.
    bool CurrentTrackMissing() const;

    const StateTrack* stateTracks;
    std::size_t stateTrackCount;
    const char* owner;
};
