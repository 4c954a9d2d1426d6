/*
 * Moves an animation's time in seconds and turns it into node poses by interpolating keys timed in
 * ticks. Advance steps the time, lets PassEnd apply the play mode and then runs the channels. A
 * channel reads the clamped time back from its owner, finds the surrounding keys and adds its
 * weighted difference to the node. Key lists must be in time order before the first lookup, which
 * SortKeys sees to.
 */
#include "scene/graph/KeyFramedAnimation.h"

#include "core/math/MathFunctions.h"
#include "scene/graph/SceneNode.h"

#include <algorithm>
#include <cmath>

namespace SceneGraph {

KeyFramedAnimation::KeyFramedAnimation(const std::string& name, float durationTicks, float ticksPerSecondRate)
    : Animation(name), duration(durationTicks), ticksPerSecond(ticksPerSecondRate == 0.0f ? durationTicks : ticksPerSecondRate)
{
}

std::shared_ptr<Animation> KeyFramedAnimation::Clone() const
{
    auto copy = std::make_shared<KeyFramedAnimation>(*this);
    // The cloned channels still name the source animation as owner and would follow its time until
    // they are given the copy. Channels of other kinds have no such owner and stay as cloned.
    for (auto& entry : copy->GetChannels())
        if (auto* channel = dynamic_cast<KeyFramedAnimationChannel*>(entry.second.get()))
            channel->SetOwner(copy);
    return copy;
}

float KeyFramedAnimation::GetLength() const
{
    // A damaged file may give no duration or rate: such an animation has no
    // length and stays at its start.
    const float length = duration / ticksPerSecond;
    // The quotient may be infinite or NaN here, and the tests turn such a result into 0. For
    // example, 60 ticks at 30 per second last 2 seconds.
    return duration > 0.0f && ticksPerSecond > 0.0f && std::isfinite(length) ? length : 0.0f;
}

float KeyFramedAnimation::GetClampedTime() const
{
    return math::Clamp(0.0f, GetLength(), time);
}

float KeyFramedAnimation::GetProgress() const
{
    if (!(duration > 0.0f))
        return 0.0f;
    return math::Clamp(0.0f, 1.0f, time * ticksPerSecond / duration);
}

void KeyFramedAnimation::SetReverse(bool value)
{
    reverse = value;
    if (value && time < 0.05f)
        time = GetLength();
}

void KeyFramedAnimation::Stop()
{
    Animation::Stop();
    time = 0.0f;
}

void KeyFramedAnimation::SetFrame(int frame)
{
    // With duration 60 and length 2, frame 75 becomes 75 % 60 = 15, which is 15 * 2 / 60 = 0.5
    // seconds. Frame 60 itself is not wrapped and gives the end, 2 seconds. A duration that rounds
    // to 0 ticks must not reach the modulo.
    const int ticks = math::Round(duration);
    if (frame > duration)
        frame = ticks > 0 ? frame % ticks : 0;
    time = duration > 0.0f ? frame * GetLength() / duration : 0.0f;
}

void KeyFramedAnimation::PassEnd(bool forwards)
{
    AnimationFinishedEventArgs args;
    args.reachedEnd = forwards ? 1 : 0;
    args.playMode = playMode;
    const float length = GetLength();
    switch (playMode) {
    case kLoop:
        // One step may pass the end several times; the time lands where
        // stepping back by whole lengths would leave it.
        if (!(length > 0.0f)) {
            time = 0.0f;
        } else if (forwards) {
            // With length 2, time 5 becomes 1. Time 4 leaves remainder 0 and becomes 2, since
            // playing forwards the end itself still counts as inside.
            time = std::fmod(time, length);
            if (time == 0.0f)
                time = length;
        } else {
            // fmod keeps the sign of the time: with length 2, -2.5 gives -0.5, which becomes 1.5.
            time = std::fmod(time, length);
            if (time < 0.0f)
                time += length;
        }
        break;
    case kStopAtEnd: Stop(); break;
    // The time stays past the end; GetClampedTime holds the pose at the last tick.
    case kPauseAtEnd: Pause(); break;
    // The overshoot is kept and the next steps run it back. Setting the field directly avoids the
    // jump to the end that SetReverse makes near the start.
    case kPingPong: reverse = !reverse; break;
    default: break;
    }
    // Raised after the play mode has acted, so a handler sees the resulting state and time and can
    // start the animation again.
    finished.Raise(this, args);
}

void KeyFramedAnimation::Advance(float dt)
{
    if (GetState() == kPlaying) {
        const float step = dt * speed;
        AnimationAdvanceTimeEventArgs args;
        args.timeStep = step;
        // Handlers see the time before this step. The step size is already fixed, but a change of
        // direction made by a handler counts, as reverse is read afterwards.
        advanceTime.Raise(this, args);
        // Kept in a local because PassEnd may flip reverse, and the end tested must match the
        // direction just stepped.
        const bool backwards = reverse;
        time += backwards ? -step : step;
        if (!backwards && time > GetLength())
            PassEnd(true);
        else if (backwards && time < 0.0f)
            PassEnd(false);
    }
    // Applied in any state, because ModelNode::Update resets the poses each frame and a paused
    // animation would otherwise lose its pose. The step of 0 does not matter to key-framed
    // channels, which read the owner's time.
    if (weight != 0.0f)
        ApplyChannels(0.0f);
}

KeyFramedAnimationChannel::KeyFramedAnimationChannel(const std::string& nodeName,
                                                     const std::weak_ptr<KeyFramedAnimation>& animation)
    : AnimationChannel(nodeName),
      owner(animation),
      positions(std::make_shared<std::vector<VectorKey>>()),
      rotations(std::make_shared<std::vector<QuaternionKey>>()),
      scalings(std::make_shared<std::vector<VectorKey>>()),
      transforms(std::make_shared<std::vector<TransformKey>>())
{
}

std::shared_ptr<AnimationChannel> KeyFramedAnimationChannel::Clone() const
{
    // The copy shares the key lists and still has the same owner; KeyFramedAnimation::Clone sets
    // the new one.
    return std::make_shared<KeyFramedAnimationChannel>(*this);
}

void KeyFramedAnimationChannel::AddPositionKey(float time, const math::Vector3& position)
{
    ForgetPose();
    positions->push_back({time, position});
}

void KeyFramedAnimationChannel::AddRotationKey(float time, const math::Quaternion& rotation)
{
    ForgetPose();
    rotations->push_back({time, rotation});
}

void KeyFramedAnimationChannel::AddScalingKey(float time, const math::Vector3& scaling)
{
    ForgetPose();
    scalings->push_back({time, scaling});
}

void KeyFramedAnimationChannel::AddTransformKey(float time, const math::Matrix4& transform)
{
    ForgetPose();
    transforms->push_back({time, transform});
}

void KeyFramedAnimationChannel::SortKeys()
{
    ForgetPose();
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    // Keys with equal times keep the order they were added in, and FindKey then settles on the
    // last of them.
    std::stable_sort(positions->begin(), positions->end(), byTime);
    std::stable_sort(rotations->begin(), rotations->end(), byTime);
    std::stable_sort(scalings->begin(), scalings->end(), byTime);
    std::stable_sort(transforms->begin(), transforms->end(), byTime);
}

namespace {

// Halves [a, b] until its ends are neighbours.
template <class Key>
int SearchKeys(const std::vector<Key>& keys, float t, int a, int b)
{
    while (b - a > 1) {
        const int middle = a + (b - a) / 2;
        if (t < keys[middle].time)
            b = middle;
        else
            a = middle;
    }
    // b may still be the initial upper end, which the loop never compared. With times 0, 10, 20,
    // 30 and t = 12 the range narrows to [1, 2], and 12 < 20 gives index 1.
    return t >= keys[b].time ? b : a;
}

math::Vector3 Interpolate(const math::Vector3& a, const math::Vector3& b, float f)
{
    return a.Lerp(b, f);
}

math::Quaternion Interpolate(const math::Quaternion& a, const math::Quaternion& b, float f)
{
    math::Quaternion out;
    return a.Slerp(b, f, out);
}

math::Matrix4 Interpolate(const math::Matrix4& a, const math::Matrix4& b, float f)
{
    math::Matrix4 out;
    return a.Lerp(b, f, out);
}

// The value of the keys at tick t: the last key at or before t towards the
// next one (the last towards the first across the end of the animation).
template <class Key>
auto KeyValueAt(const std::vector<Key>& keys, float t, float duration)
{
    if (keys.size() == 1)
        return keys[0].value;
    const int n = static_cast<int>(keys.size());
    const int i = KeyFramedAnimationChannel::FindKey(keys, t);
    const int next = (i + 1) % n;
    // Negative when the last key wraps to the first. With duration 30, a last key at 25 and a
    // first at 0, the span is -25 + 30 = 5, so tick 28 lies 3 / 5 = 0.6 of the way.
    float span = keys[next].time - keys[i].time;
    if (span < 0.0f)
        span += duration;
    // Keys at the same time, or a first key at 0 and a last at the duration, leave no span to
    // divide by.
    if (!(span > 0.0f))
        return keys[i].value;
    return Interpolate(keys[i].value, keys[next].value, (t - keys[i].time) / span);
}

}  // namespace

template <class Key>
int KeyFramedAnimationChannel::FindKey(const std::vector<Key>& keys, float t)
{
    const int lo = 0, hi = static_cast<int>(keys.size()) - 1;
    if (hi - lo <= 1)
        return t >= keys[hi].time ? hi : lo;
    // Keys mostly lie one per tick: try the tick's own index first (only a
    // tick that is an index of the list).
    if (t >= 0.0f && t < static_cast<float>(hi)) {
        // t below hi keeps guess + 1 inside the list. A wrong guess still bounds the search: for
        // times 0, 2, 4, 6, 8 and t = 3, guess 3 has time 6, so [0, 3] is searched and gives index
        // 1.
        const int guess = math::FloorToInt(t);
        if (keys[guess].time <= t && t < keys[guess + 1].time)
            return guess;
        return keys[guess].time <= t ? SearchKeys(keys, t, guess, hi) : SearchKeys(keys, t, lo, guess);
    }
    // With one key per tick, an animation held at its end lands here without a search.
    if (t >= static_cast<float>(hi) && t < static_cast<float>(hi) + 1.0f && t >= keys[hi].time)
        return hi;
    return SearchKeys(keys, t, lo, hi);
}

// The template's body is in this source file, so the key types that other files may search need to
// be instantiated here.
template int KeyFramedAnimationChannel::FindKey(const std::vector<VectorKey>&, float);
template int KeyFramedAnimationChannel::FindKey(const std::vector<QuaternionKey>&, float);
template int KeyFramedAnimationChannel::FindKey(const std::vector<TransformKey>&, float);

math::Matrix4 KeyFramedAnimationChannel::PoseAt(float t, float duration) const
{
    if (!transforms->empty())
        return KeyValueAt(*transforms, t, duration);
    const math::Vector3 translation = positions->empty() ? math::Vector3() : KeyValueAt(*positions, t, duration);
    const math::Quaternion rotation = rotations->empty() ? math::Quaternion() : KeyValueAt(*rotations, t, duration);
    const math::Vector3 scale = scalings->empty() ? math::Vector3() : KeyValueAt(*scalings, t, duration);
    return math::Matrix4::Compose(scale, rotation, translation);
}

void KeyFramedAnimationChannel::Apply(SceneNode& node, float)
{
    std::shared_ptr<KeyFramedAnimation> animation = owner.lock();
    if (!animation)
        return;
    const float t = animation->GetClampedTime() * animation->GetTicksPerSecond();
    // NaN equals nothing, so the pose is computed on first use and again after ForgetPose.
    if (!(t == poseTick)) {
        pose = PoseAt(t, animation->GetDuration());
        poseTick = t;
    }
    // Adding differences from the local transform lets animations blend: two at weight 0.5 each
    // add half of their own difference.
    node.AddToPoseTransform((pose - node.GetLocalTransform()) * animation->GetWeight());
}

}  // namespace SceneGraph
