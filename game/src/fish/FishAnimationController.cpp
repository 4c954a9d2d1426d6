/*
 * Blends a fish's model tracks from one animation state to the next. ClaimTracks fills the table;
 * on a state change SaveWeights marks every track as fading, StartTrack or RestartTrack takes back
 * those the new state uses, and BlendTracks then moves the weights as progress goes from 0 to 1.
 * Suspension has its own pair of methods, which leave the fading marks untouched.
 */
#include "fish/FishAnimationController.h"

#include "core/Log.h"
#include "core/math/Interpolation.h"
#include "resources/ModelAnimation.h"
#include "scene/graph/Animation.h"
#include "scene/graph/KeyFramedAnimation.h"
#include "scene/graph/ModelNode.h"
#include "state/GameInfo.h"

#include <cmath>

namespace {

const std::string kTurnOffAllAnimations = "fish:TurnOffAllAnimations";

float LengthOf(const SceneGraph::Animation& track)
{
    // The pointer form of dynamic_cast gives null for another kind of track, which then counts as
    // having length 0.
    const auto* keyed = dynamic_cast<const SceneGraph::KeyFramedAnimation*>(&track);
    return keyed ? keyed->GetLength() : 0.0f;
}

}  // namespace

bool FishAnimationsTurnedOff()
{
    return gameInfo.getGlobalBool(kTurnOffAllAnimations, false);
}

float PhaseStep(float dt, float duration)
{
    // With dt 0.1 and duration 0.4 the step is 0.25. The test also prevents a division by zero.
    return duration > 0.0f ? dt / duration : 1.0f;
}

FishAnimationController::~FishAnimationController()
{
    for (auto& [name, entry] : tracks)
        if (entry.endHandler != 0)
            entry.track->finished.Remove(entry.endHandler);
}

void FishAnimationController::ClaimTracks(const std::shared_ptr<Render::ModelAnimation>& model,
                                          const ClaimRule& playModeOf, bool reactsToEnd)
{
    if (!model || !model->GetModel())
        return;
    for (const auto& [name, track] : model->GetModel()->GetAnimations()) {
        const int playMode = playModeOf(name);
        if (playMode == kTrackNotClaimed || !track)
            continue;
        track->SetWeight(0.0f);
        track->Stop();
        track->SetPlayMode(playMode);
        FishAnimationTrack& entry = tracks[name];
        entry.track = track;
        entry.length = LengthOf(*track);
        entry.savedWeight = 0.0f;
        // With a saved weight of 0 and the fading mark set, a blend holds the track at 0 until a
        // state starts it.
        entry.fading = true;
        if (reactsToEnd && entry.endHandler == 0)
            entry.endHandler = track->finished.Add({this, &FishAnimationController::TrackFinished});
    }
}

FishAnimationTrack* FishAnimationController::FindTrack(std::string_view name)
{
    auto found = tracks.find(name);
    return found == tracks.end() ? nullptr : &found->second;
}

const FishAnimationTrack* FishAnimationController::FindTrack(std::string_view name) const
{
    auto found = tracks.find(name);
    return found == tracks.end() ? nullptr : &found->second;
}

float FishAnimationController::TrackLength(std::string_view name) const
{
    const FishAnimationTrack* entry = FindTrack(name);
    return entry ? entry->length : 0.0f;
}

void FishAnimationController::SaveWeights()
{
    for (auto& [name, entry] : tracks) {
        entry.savedWeight = entry.track->GetWeight();
        // Has to run before StartTrack: called afterwards, it would mark the new state's own
        // tracks as fading too.
        entry.fading = true;
    }
}

void FishAnimationController::StartTrack(std::string_view name, float speed)
{
    FishAnimationTrack* entry = FindTrack(name);
    if (!entry)
        return;
    // A track shared by two successive states is not rewound, so the motion runs on without a
    // jump.
    if (entry->track->GetState() != SceneGraph::Animation::kPlaying)
        entry->track->Play();
    entry->track->SetSpeed(speed);
    entry->fading = false;
}

void FishAnimationController::RestartTrack(std::string_view name)
{
    FishAnimationTrack* entry = FindTrack(name);
    if (!entry)
        return;
    entry->track->Stop();
    entry->track->Play();
    entry->fading = false;
}

void FishAnimationController::BlendTracks(float p, bool done, bool fromSavedWeight)
{
    for (auto& [name, entry] : tracks) {
        SceneGraph::Animation& track = *entry.track;
        if (entry.fading) {
            // A saved weight of 0.8 at p 0.25 becomes 0.6. In the branch below, a saved weight of
            // 0.2 at p 0.5 also becomes 0.6, on its way up to 1.
            track.SetWeight(LerpFloat(entry.savedWeight, 0.0f, p));
            if (done)
                StopUnlessStopped(track);
        } else {
            track.SetWeight(fromSavedWeight ? LerpFloat(entry.savedWeight, 1.0f, p) : 1.0f);
        }
    }
}

void FishAnimationController::SaveWeightsForSuspension()
{
    for (auto& [name, entry] : tracks)
        entry.savedWeight = entry.track->GetWeight();
}

void FishAnimationController::FadeOutSuspended(float p)
{
    for (auto& [name, entry] : tracks) {
        SceneGraph::Animation& track = *entry.track;
        // The two ends are set exactly, so a p outside 0 to 1 can give neither a negative weight
        // nor one above the saved weight.
        if (p <= 0.0f) {
            track.SetWeight(entry.savedWeight);
        } else if (p >= 1.0f) {
            track.SetWeight(0.0f);
            StopUnlessStopped(track);
        } else {
            track.SetWeight(entry.savedWeight * (1.0f - p));
        }
    }
}

void FishAnimationController::StopUnlessStopped(SceneGraph::Animation& track)
{
    if (track.GetState() != SceneGraph::Animation::kStopped)
        track.Stop();
}

float FishAnimationController::CheckedSpeed(float speed, const char* controller)
{
    // NaN fails the comparison and infinity fails isfinite, so both fall through to the logged
    // default.
    if (speed > 0.0f && std::isfinite(speed))
        return speed;
    Core::LogError(std::string(controller) + ": playback speed " + std::to_string(speed) +
                   " is not a positive number; 1 is used");
    return 1.0f;
}

void FishAnimationController::OnTrackEnd(const std::string&) {}

void FishAnimationController::TrackFinished(SceneGraph::Animation* sender,
                                            const SceneGraph::AnimationFinishedEventArgs&)
{
    // The switch is read when the event arrives: a track end raised while animations are off is
    // dropped, not delivered later.
    if (sender && !FishAnimationsTurnedOff())
        OnTrackEnd(sender->GetName());
}
