/*
 * Runs a queue of facial expressions by starting, pausing and fading the model's face tracks.
 * Update starts the front record's tracks once, then RunPhase takes the record through play-in,
 * hold, fade-out and rest, using one clock that is set back to zero between phases. The Begin
 * methods pass over phases that are too short, so one update can cross several, and FinishState
 * then starts the next record or falls back to NORMAL. Suspend swaps the queue for a blank record
 * that only times a fade, and Resume returns to NORMAL.
 */
#include "fish/Face.h"

#include "core/math/Interpolation.h"
#include "scene/graph/Animation.h"
#include "scene/graph/KeyFramedAnimation.h"

#include <iterator>

namespace {

// Phases shorter than this are passed within the update that reaches them.
constexpr float kShortestPhase = 0.01f;

// The track (or two) of each mimic state, by state number.
struct MimicTracks {
    const char* first;
    const char* second;
};

// Indexed directly by the state number, so the rows must stay in the order of Face::State.
constexpr MimicTracks kMimicTracks[] = {
    {nullptr, nullptr},             // NORMAL
    {"blink", nullptr},             // EYES_CLOSED: the blink's first half
    {"smile", nullptr},             // SMILE
    {"big_smile", nullptr},         // BIG_SMILE
    {"surprise", "deform_body"},    // SURPRISE
    {"sad", nullptr},               // SAD
    {"anger", nullptr},             // ANGER
    {"scare", "deform_body"},       // SCARE
    {"blink", nullptr},             // BLINK
    {"take_food", nullptr},         // TAKE_FOOD
    {"chew_food", nullptr},         // CHEW_FOOD
};

const MimicTracks& TracksOf(int state)
{
    // Static because a reference to it is returned; a plain local would be gone by then.
    static constexpr MimicTracks kNone{nullptr, nullptr};
    return state >= 0 && state < int(std::size(kMimicTracks)) ? kMimicTracks[state] : kNone;
}

// Expression tracks pause on their last pose (the hold keeps it); the blink
// and the food tracks stop and rewind at their end.
int FacePlayMode(const std::string& name)
{
    for (const char* once : {"blink", "take_food", "chew_food"})
        if (name == once)
            return SceneGraph::Animation::kStopAtEnd;
    for (const char* held : {"smile", "big_smile", "surprise", "sad", "anger", "scare", "deform_body"})
        if (name == held)
            return SceneGraph::Animation::kPauseAtEnd;
    return kTrackNotClaimed;
}

}  // namespace

// The opening NORMAL has no phase of any length, so the first Update runs through all four and
// FinishState replaces it with NORMAL (0, 10).
Face::Face(const std::shared_ptr<Render::ModelAnimation>& model)
{
    if (FishAnimationsTurnedOff())
        return;
    ClaimTracks(model, FacePlayMode, false);
    Set_STATE_NORMAL(0.0f, 0.0f);
}

// Hold and fade-out keep their default of 0, so NORMAL goes from its blend straight to its rest.
Face::FaceState Face::NormalRecord(float blend, float rest) const
{
    FaceState record;
    record.state = NORMAL;
    record.speed = 1.0f;
    record.playIn = blend;
    record.rest = rest;
    return record;
}

Face::FaceState Face::MimicRecord(State state, float speed, float hold, float rest, float fade) const
{
    FaceState record;
    record.state = state;
    record.speed = CheckedSpeed(speed, "Face");
    record.rest = rest;
    const float length = TrackLength(TracksOf(state).first ? TracksOf(state).first : "");
    // For a blink of 0.4 s at speed 2 the play-in is 0.4 / (2 * 2) = 0.1 s, and the default
    // fade-out is the remaining 0.2 - 0.1 = 0.1 s.
    if (state == EYES_CLOSED) {
        // Play-in closes the eyes with the blink's first half.
        record.playIn = length / (2.0f * record.speed);
        record.hold = hold;
        record.fadeOut = fade < 0.0f ? length / record.speed - record.playIn : fade;
    } else if (state == BLINK || state == TAKE_FOOD || state == CHEW_FOOD) {
        // Hold and fade-out stay 0 whatever the caller passed: these tracks play through once and
        // go straight to the rest.
        record.playIn = length / record.speed;
    } else {
        record.playIn = length / record.speed;
        record.hold = hold;
        record.fadeOut = fade < 0.0f ? record.playIn : fade;
    }
    return record;
}

void Face::Add(const FaceState& record)
{
    if (!FishAnimationsTurnedOff())
        states.push_back(record);
}

void Face::AddMimic(State state, float speed, float hold, float rest, float fade)
{
    if (!FishAnimationsTurnedOff())
        states.push_back(MimicRecord(state, speed, hold, rest, fade));
}

void Face::Set_STATE_NORMAL(float blend, float rest)
{
    if (!FishAnimationsTurnedOff())
        ReplaceQueue(NormalRecord(blend, rest));
}

void Face::SetMimic(State state, float speed, float hold, float rest, float fade)
{
    if (FishAnimationsTurnedOff())
        return;
    // Done before the comparison below, so asking for the current mimic again still clears what
    // waits behind it. The new speed and times are then ignored.
    if (states.size() > 1)
        states.resize(1);
    if (!states.empty() && state == currentState)
        return;
    ReplaceQueue(MimicRecord(state, speed, hold, rest, fade));
}

// The record must not be an element of states, since clear would destroy it before it is copied.
void Face::ReplaceQueue(const FaceState& record)
{
    states.clear();
    states.push_back(record);
    StartFirstState();
}

// Needs a non-empty queue. The tracks themselves are started by RunStartStep in the next Update,
// because started is cleared here.
void Face::StartFirstState()
{
    SaveWeights();
    started = false;
    currentState = states.front().state;
    phase = PLAY_IN;
}

void Face::Update(float dt)
{
    if (FishAnimationsTurnedOff() || states.empty())
        return;
    if (suspended) {
        UpdateSuspended(dt);
        return;
    }
    RunStartStep();
    // Must run before RunPhase, which adds dt and may leave the play-in: this step looks ahead to
    // see whether that is about to happen.
    if (currentState == EYES_CLOSED)
        HoldBlinkAtMiddle(dt);
    RunPhase(dt);
}

void Face::UpdateSuspended(float dt)
{
    FaceState& blank = states.front();
    blank.elapsed += dt;
    // The blank record's playIn holds the fade time: 0.25 s into a 0.5 s fade gives 0.5. A fade
    // time of 0 counts as finished at once.
    FadeOutSuspended(blank.playIn > 0.0f ? blank.elapsed / blank.playIn : 1.0f);
}

void Face::RunStartStep()
{
    if (started)
        return;
    const float speed = states.front().speed;
    if (currentState == EYES_CLOSED) {
        // The blink always starts from its beginning.
        if (FishAnimationTrack* blink = FindTrack("blink")) {
            blink->track->Stop();
            blink->track->Play();
            blink->track->SetSpeed(speed);
            // Hold and FadeOut skip entries marked as fading, so the mark has to go for them to
            // handle the blink.
            blink->fading = false;
        }
    } else {
        const MimicTracks& own = TracksOf(currentState);
        if (own.first)
            StartTrack(own.first, speed);
        if (own.second)
            StartTrack(own.second, speed);
    }
    started = true;
}

// In the update that ends the play-in, the blink is moved to its middle
// (eyes shut) and paused there for the hold; the fade-out opens the eyes by
// fading the paused track out.
void Face::HoldBlinkAtMiddle(float dt)
{
    const FaceState& record = states.front();
    // The same test as PlayIn makes after adding dt. With a play-in of 0.1 s, 0.09 s elapsed and a
    // dt of 0.016 s, this is the update that ends it.
    if (phase != PLAY_IN || record.playIn > record.elapsed + dt)
        return;
    FishAnimationTrack* blink = FindTrack("blink");
    if (!blink)
        return;
    // For the 0.4 s blink at speed 2 the middle is 0.1 * 2 = 0.2 s. From a track time of 0.18 s
    // the step is 0.02 / 2 = 0.01 s, which the speed scales back to 0.02 s.
    auto* keyed = dynamic_cast<SceneGraph::KeyFramedAnimation*>(blink->track.get());
    // Advance scales by the track's speed: dividing by it lands on the middle
    // at any speed.
    if (keyed && keyed->GetSpeed() > 0.0f)
        keyed->Advance((record.playIn * record.speed - keyed->GetTime()) / keyed->GetSpeed());
    blink->track->Pause();
}

void Face::RunPhase(float dt)
{
    FaceState& record = states.front();
    switch (phase) {
    case PLAY_IN: PlayIn(record, dt); break;
    case HOLD: Hold(record, dt); break;
    case FADE_OUT: FadeOut(record, dt); break;
    default:
        // The clock is tested before dt is added, so the rest ends in the update after the one
        // that fills it; Hold works the same way.
        if (record.rest <= record.elapsed)
            FinishState();
        else
            record.elapsed += dt;
        break;
    }
}

void Face::PlayIn(FaceState& record, float dt)
{
    // Also keeps the division below away from a play-in of 0.
    if (record.playIn < kShortestPhase) {
        BeginHold();
        return;
    }
    record.elapsed += dt;
    const bool done = record.playIn <= record.elapsed;
    BlendTracks(record.elapsed / record.playIn, done, false);
    if (done)
        BeginHold();
}

void Face::Hold(FaceState& record, float dt)
{
    if (record.elapsed >= record.hold) {
        BeginFadeOut();
        return;
    }
    for (auto& [name, entry] : tracks)
        if (!entry.fading && entry.track->GetState() != SceneGraph::Animation::kPaused)
            entry.track->Pause();
    record.elapsed += dt;
}

void Face::FadeOut(FaceState& record, float dt)
{
    if (record.elapsed >= record.fadeOut || record.fadeOut < kShortestPhase) {
        BeginRest();
        return;
    }
    record.elapsed += dt;
    const bool done = record.fadeOut <= record.elapsed;
    for (auto& [name, entry] : tracks) {
        if (entry.fading)
            continue;
        // At 0.05 s of a 0.2 s fade-out the weight is 0.75. The update that completes the fade
        // also stops the tracks, and the next one begins the rest.
        entry.track->SetWeight(LerpFloat(1.0f, 0.0f, record.elapsed / record.fadeOut));
        if (done)
            StopUnlessStopped(*entry.track);
    }
}

// Moves on at once when the hold is too short. The chain through BeginFadeOut and BeginRest can
// end in FinishState, which erases the record, so callers must not use it afterwards.
void Face::BeginHold()
{
    FaceState& record = states.front();
    record.elapsed = 0.0f;
    if (record.hold < kShortestPhase)
        BeginFadeOut();
    else
        phase = HOLD;
}

void Face::BeginFadeOut()
{
    FaceState& record = states.front();
    record.elapsed = 0.0f;
    if (record.fadeOut < kShortestPhase)
        BeginRest();
    else
        phase = FADE_OUT;
}

void Face::BeginRest()
{
    FaceState& record = states.front();
    record.elapsed = 0.0f;
    if (record.rest < kShortestPhase)
        FinishState();
    else
        phase = REST;
}

// Refilling an emptied queue with NORMAL means that Update finds a front record next time; once
// its 10 s rest is over, another NORMAL follows.
void Face::FinishState()
{
    states.erase(states.begin());
    if (!states.empty())
        StartFirstState();
    else
        Set_STATE_NORMAL(0.0f, 10.0f);
}

void Face::Suspend(float fadeTime)
{
    if (FishAnimationsTurnedOff())
        return;
    // Saved before the queue is emptied. The interrupted mimics are not kept for Resume.
    SaveWeightsForSuspension();
    states.clear();
    suspended = true;
    FaceState blank;
    blank.playIn = fadeTime;
    states.push_back(blank);
}

void Face::Resume()
{
    // Without the suspended test, a stray call would cut off a running mimic.
    if (FishAnimationsTurnedOff() || !suspended)
        return;
    suspended = false;
    Set_STATE_NORMAL(0.0f, 10.0f);
}

void Face::Reset()
{
    if (FishAnimationsTurnedOff())
        return;
    states.clear();
    Set_STATE_NORMAL(0.0f, 10.0f);
}

bool Face::IsNormal() const
{
    return FishAnimationsTurnedOff() || currentState == NORMAL;
}

bool Face::IsSad() const
{
    return FishAnimationsTurnedOff() || currentState == SAD;
}

// Looks at the front record rather than at currentState, so the blank record of a suspension,
// whose state is NORMAL, counts as open eyes.
bool Face::AreEyesOpen() const
{
    if (FishAnimationsTurnedOff() || states.empty())
        return true;
    const int first = states.front().state;
    return first != EYES_CLOSED && first != BLINK;
}

bool Face::IsMimicEnded() const
{
    // A mimic waiting behind NORMAL counts as not ended. With animations off since construction
    // the queue is empty and the answer is true.
    return states.size() < 2 && IsNormal();
}
