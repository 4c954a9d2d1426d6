#pragma once

#include "scene/graph/AnimationEvents.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Render {
class ModelAnimation;
}
namespace SceneGraph {
class Animation;
}

// True while the global bool "fish:TurnOffAllAnimations" of the game state
// is set (default false): every fish animation controller and the eyes then
// do nothing. Read anew at every call, never cached, so that a script can
// switch it at any time.
bool FishAnimationsTurnedOff();

// What a claim rule answers for a track a controller leaves alone.
constexpr int kTrackNotClaimed = -1;

// A fraction of a phase of length `duration` (seconds) that dt covers; a
// phase without length is covered in one step.
float PhaseStep(float dt, float duration);

// One model track that a controller owns.
struct FishAnimationTrack {
    std::shared_ptr<SceneGraph::Animation> track;  // shared with the model's animation table
    float length = 0.0f;                           // seconds; 0 for a track without key frames
    float savedWeight = 0.0f;                      // the weight when the current state (or the suspension) began
    bool fading = true;                            // belongs to an earlier state and fades out
    SceneGraph::Event<SceneGraph::AnimationFinishedEventArgs>::Handle endHandler = 0;  // 0: none subscribed
};

// The common ground of the fish animation controllers (face, fins, tail and
// whole-body animations): a table of the model tracks a controller owns,
// ordered by name, and the blending by which a new state takes the tracks
// over from whatever played before it. A controller sets the weights of its
// own tracks only; the tracks live on with the model. Main thread only.
class FishAnimationController {
public:
    FishAnimationController(const FishAnimationController&) = delete;
    FishAnimationController& operator=(const FishAnimationController&) = delete;
    // Unsubscribes the end handlers, so a model that outlives its fish never
    // calls a controller that is gone.
    virtual ~FishAnimationController();

    int GetCurrentState() const { return currentState; }
    std::size_t GetTrackCount() const { return tracks.size(); }

protected:
    using Tracks = std::map<std::string, FishAnimationTrack, std::less<>>;
    // The play mode a controller gives a track it claims, or kTrackNotClaimed.
    using ClaimRule = std::function<int(const std::string& trackName)>;

    FishAnimationController() = default;

    // Takes every track of the model's animation table that the rule claims:
    // weight 0, stopped, the rule's play mode, and (when reactsToEnd) the end
    // handler subscribed once. A missing model gives no tracks.
    void ClaimTracks(const std::shared_ptr<Render::ModelAnimation>& model, const ClaimRule& playModeOf,
                     bool reactsToEnd);
    FishAnimationTrack* FindTrack(std::string_view name);
    const FishAnimationTrack* FindTrack(std::string_view name) const;
    float TrackLength(std::string_view name) const;  // 0 for a track the table lacks

    // Every track remembers its weight and is marked to fade out.
    void SaveWeights();
    // Plays the track unless it plays already (a paused track continues, a
    // stopped one starts from its beginning) at the speed; it belongs to the
    // current state from now on. Nothing for a track the table lacks.
    void StartTrack(std::string_view name, float speed);
    // Stops and plays the track, so it always runs from its beginning at its
    // own speed.
    void RestartTrack(std::string_view name);
    // Play-in at progress p: fading tracks go from their saved weights to 0
    // and are stopped once `done`; the current state's tracks get 1 or, with
    // fromSavedWeight, go from their saved weights to 1.
    void BlendTracks(float p, bool done, bool fromSavedWeight);
    // The suspension's start: every weight is remembered; fading flags stay.
    void SaveWeightsForSuspension();
    // The suspension's fade at progress p: saved weight x (1 - p), every
    // track stopped once p >= 1.
    void FadeOutSuspended(float p);
    static void StopUnlessStopped(SceneGraph::Animation& track);
    // A playback speed from a script: one that is not a positive number
    // would stall the state for good, so it is logged with the controller's
    // name and 1 is used.
    static float CheckedSpeed(float speed, const char* controller);

    // Called when a claimed track reaches its end (every play mode raises it).
    virtual void OnTrackEnd(const std::string& trackName);

    Tracks tracks;
    bool started = false;  // the current state's start step has run
    int currentState = 0;

private:
    void TrackFinished(SceneGraph::Animation* sender, const SceneGraph::AnimationFinishedEventArgs& args);
};
