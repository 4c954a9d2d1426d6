/*
 * Plays one whole-body track at a time on a fish and hands the model back to its parts afterwards.
 * SetState suspends tail, eyes, fins and face and records the new state, Update starts the track
 * and blends it in, and the end of the track leads to Set_STATE_DEFAULT, which resumes the parts.
 * State 0 means that no whole-body track plays. When fish animations are turned off, these steps
 * do nothing and Finished answers true, so a waiting caller is not held up.
 */
#include "fish/GlobalAnimations.h"

#include "core/Log.h"
#include "fish/Eyes.h"
#include "fish/Face.h"
#include "fish/Fins.h"
#include "fish/Tail.h"
#include "scene/graph/Animation.h"
#include "state/GameInfo.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The whole-body states by number (0, the default, has none): the name is
// both the script's argument and the track's name. Four switch in at once,
// whatever blend time the caller gives.
struct WholeBodyState {
    const char* name;
    bool instant;
};

// The position in the table is the state number, so "sleep" is 3 and "big_scare" is 4; inserting
// an entry renumbers those after it.
const WholeBodyState kWholeBodyStates[] = {
    {nullptr, false},          {"sneeze", false},     {"laugh", false},        {"sleep", false},
    {"big_scare", true},       {"rotate_on_back", true}, {"rotate", false},   {"head_up", false},
    {"blow", false},           {"vert_rotate", true}, {"horiz_rotate", true},  {"move_on_back", false},
    {"rotate_to_normal", false}, {"scratch_head", false}, {"greet", false},    {"wink", false},
    {"chasing_tail", false},   {"flip", false},       {"snorts", false},
};

constexpr int kStateCount = int(std::size(kWholeBodyStates));

}  // namespace

int GlobalAnimations::StateOfName(const std::string& name)
{
    // Starts at 1 because entry 0 has a null name, which must not be compared with a string.
    for (int state = 1; state < kStateCount; ++state)
        if (name == kWholeBodyStates[state].name)
            return state;
    return -1;
}

const char* GlobalAnimations::NameOfState(int state)
{
    return state > 0 && state < kStateCount ? kWholeBodyStates[state].name : nullptr;
}

GlobalAnimations::GlobalAnimations(const std::shared_ptr<Render::ModelAnimation>& model, std::shared_ptr<Face> face,
                                   std::shared_ptr<Fins> fins, std::shared_ptr<Tail> tail, std::shared_ptr<Eyes> eyes,
                                   int kind)
    : kindIndex(kind), face(std::move(face)), fins(std::move(fins)), tail(std::move(tail)), eyes(std::move(eyes))
{
    if (FishAnimationsTurnedOff())
        return;
    if (!gameInfo.FindFishDescription(kind))
        Core::LogError("GlobalAnimations: there is no fish kind " + std::to_string(kind) +
                       "; the fish has no whole-body animations");
    // Claims only the tracks listed for this kind, each set to pause at its end; other names are
    // refused.
    ClaimTracks(
        model,
        [kind](const std::string& name) {
            return gameInfo.HasFishSpecificAnimation(kind, name) ? int(SceneGraph::Animation::kPauseAtEnd)
                                                                 : kTrackNotClaimed;
        },
        true);
    // Inside this body the names face, fins, tail and eyes mean the moved-from parameters. The
    // call works on the members, which are already set.
    Set_STATE_DEFAULT(1.0f);
}

void GlobalAnimations::SetState(const std::string& name, float blend, float returnAfter)
{
    if (FishAnimationsTurnedOff())
        return;
    if (tail)
        tail->Suspend(blend);
    if (eyes)
        eyes->Suspend(blend);
    if (fins)
        fins->Suspend(blend);
    if (face)
        face->Suspend(blend);
    const int state = StateOfName(name);
    // Asking for the state that already plays leaves its track, blend and return time as they are.
    if (state == currentState)
        return;
    if (state < 0) {
        Core::LogError("GlobalAnimations: fish kind " + std::to_string(kindIndex) +
                       " is told to play the unknown whole-body animation \"" + name + "\"");
    } else {
        currentState = state;
        // This affects only the whole-body track; the parts were suspended above with the caller's
        // blend time.
        if (kWholeBodyStates[state].instant)
            blend = 0.0f;
        if (!FindTrack(name))
            Core::LogError("GlobalAnimations: fish kind " + std::to_string(kindIndex) + " has no track \"" + name +
                           "\"; the parts return once its blend is done");
    }
    blendTime = blend;
    returnTime = returnAfter;
    StartState();
}

void GlobalAnimations::Set_STATE_DEFAULT(float blend)
{
    if (FishAnimationsTurnedOff())
        return;
    currentState = 0;
    if (tail)
        tail->Resume();
    if (eyes)
        eyes->Resume();
    if (fins)
        fins->Resume();
    if (face)
        face->Resume();
    blendTime = blend;
    returnTime = 0.0f;
    StartState();
}

void GlobalAnimations::StartState()
{
    // The weights are saved at the moment of the switch, before Update blends again. Clearing
    // started leaves the track's restart to the next Update.
    SaveWeights();
    started = false;
    progress = 0.0f;
}

bool GlobalAnimations::Finished() const
{
    return FishAnimationsTurnedOff() || currentState == 0;
}

void GlobalAnimations::Update(float dt)
{
    if (FishAnimationsTurnedOff())
        return;
    const char* track = NameOfState(currentState);
    if (!started) {
        if (track)
            RestartTrack(track);
        started = true;
    }
    progress += PhaseStep(dt, blendTime);
    // Progress may overshoot, so 1.2 is passed on as 1 together with the sign that the blend is
    // done.
    BlendTracks(std::min(progress, 1.0f), progress >= 1.0f, true);
    // A state whose track the model lacks ends once its blend is done, so
    // that a fish waiting for it goes on.
    if (track && progress >= 1.0f && !FindTrack(track))
        Set_STATE_DEFAULT(returnTime);
}

void GlobalAnimations::OnTrackEnd(const std::string&)
{
    // The time is passed by value, so it survives the reset of returnTime inside the call. After
    // SetState("flip", 0.5, 0.8) the way back takes 0.8 seconds.
    Set_STATE_DEFAULT(returnTime);
}
