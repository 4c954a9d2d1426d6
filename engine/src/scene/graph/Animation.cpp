/*
 * Runs the playback state and the base step of an animation. Play, Pause and Stop go through
 * ChangeState, and Advance passes the scaled time to the channels. Direction is kept apart from
 * speed, which is stored without its sign.
 */
#include "scene/graph/Animation.h"

#include "scene/graph/SceneNode.h"

#include <cmath>

namespace SceneGraph {

Animation::Animation(const std::string& animationName) : name(animationName) {}

Animation::Animation(const Animation& other)
    : reverse(other.reverse),
      speed(other.speed),
      weight(other.weight),
      playMode(other.playMode),
      name(other.name),
      channels(other.channels),
      state(other.state)
{
    // The copied map still shares the other animation's channels, so cloning lets the copy's
    // channels change on their own.
    for (auto& entry : channels)
        entry.second = entry.second->Clone();
}

Animation::~Animation() = default;

std::shared_ptr<Animation> Animation::Clone() const
{
    return std::make_shared<Animation>(*this);
}

void Animation::SetReverse(bool value)
{
    reverse = value;
}

void Animation::ChangeState(int newState)
{
    AnimationStateChangedEventArgs args;
    args.previousState = state;
    args.newState = newState;
    // Handlers run while GetState() still gives the old state; newState is stored after them.
    stateChanged.Raise(this, args);
    state = newState;
}

void Animation::Play()
{
    if (state == kPlaying)
        return;
    // Read before ChangeState overwrites it: resuming from a pause raises stateChanged but not
    // started.
    const bool fromStop = state == kStopped;
    ChangeState(kPlaying);
    if (fromStop)
        started.Raise(this, AnimationStartedEventArgs());
}

void Animation::Pause()
{
    if (state == kPlaying)
        ChangeState(kPaused);
}

void Animation::Stop()
{
    if (state != kStopped)
        ChangeState(kStopped);
}

void Animation::ApplyChannels(float dt)
{
    for (auto& entry : channels)
        if (std::shared_ptr<SceneNode> node = entry.first.lock())
            entry.second->Apply(*node, dt);
}

void Animation::Advance(float dt)
{
    if (state != kPlaying)
        return;
    const float step = speed * dt;
    ApplyChannels(step);
    AnimationAdvanceTimeEventArgs args;
    args.timeStep = step;
    advanceTime.Raise(this, args);
}

void Animation::SetFrame(int) {}

float Animation::GetProgress() const
{
    return 0.0f;
}

void Animation::SetSpeed(float value)
{
    // A value of -2 gives speed 2 and reverse true. The field is set directly, so an override of
    // SetReverse does not run.
    speed = std::fabs(value);
    reverse = value < 0.0f;
}

void Animation::SetWeight(float value)
{
    weight = std::fabs(value);
}

void Animation::AddChannel(const std::shared_ptr<SceneNode>& node, const std::shared_ptr<AnimationChannel>& channel)
{
    channels.emplace(node, channel);
}

}  // namespace SceneGraph
