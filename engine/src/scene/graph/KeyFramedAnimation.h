#pragma once

#include "core/math/Matrix4.h"
#include "core/math/Quaternion.h"
#include "core/math/Vector3.h"
#include "scene/graph/Animation.h"

#include <limits>
#include <memory>
#include <vector>

namespace SceneGraph {

// An animation of key frames: a duration in ticks at a tick rate, and a time
// in seconds. Its length in seconds is duration / ticks per second.
class KeyFramedAnimation : public Animation {
public:
    // A tick rate of 0 becomes the duration (the animation lasts one second).
    KeyFramedAnimation(const std::string& name, float duration, float ticksPerSecond);
    // The copy's channels name the copy as their owner.
    std::shared_ptr<Animation> Clone() const override;
    // Reversing within 0.05 s of the start jumps to the end, so that the
    // animation plays from there.
    void SetReverse(bool reverse) override;
    // Rewinds to 0 as well, also when already stopped.
    void Stop() override;
    // Moves the time by speed * dt, handles passing an end by the play mode,
    // then applies every channel at the time reached (also while paused or
    // stopped), unless the weight is 0.
    void Advance(float dt) override;
    // The time of tick frame (taken modulo the rounded duration when beyond it).
    void SetFrame(int frame) override;
    // Time over length, within [0, 1]; 0 for an animation without length.
    float GetProgress() const override;

    float GetDuration() const { return duration; }
    float GetTicksPerSecond() const { return ticksPerSecond; }
    float GetTime() const { return time; }
    // Length in seconds; 0 when duration or tick rate is not positive.
    float GetLength() const;
    // The time within [0, length].
    float GetClampedTime() const;

private:
    // Handles the time having passed the end (forwards) or the start.
    void PassEnd(bool forwards);

    float duration;
    float ticksPerSecond;
    float time = 0.0f;
};

// The keys of one node in one key-framed animation. Key times are in ticks.
// The four lists are shared by the channel's copies (keys do not change after
// loading).
class KeyFramedAnimationChannel : public AnimationChannel {
public:
    struct VectorKey {
        float time;
        math::Vector3 value;
    };
    struct QuaternionKey {
        float time;
        math::Quaternion value;
    };
    struct TransformKey {
        float time;
        math::Matrix4 value;
    };

    KeyFramedAnimationChannel(const std::string& nodeName, const std::weak_ptr<KeyFramedAnimation>& owner);

    std::shared_ptr<AnimationChannel> Clone() const override;
    // The owner's pose at its clamped time: the interpolated matrix key when
    // there are matrix keys, else scale, rotation and position composed (a
    // missing list gives zero scale, no rotation, no offset). The node's pose
    // grows by (that - its local transform) * the owner's weight. dt is unused.
    // The pose of the last tick is kept: an owner that stands still (stopped,
    // paused, or held) costs no interpolation.
    void Apply(SceneNode& node, float dt) override;

    void AddPositionKey(float time, const math::Vector3& position);
    void AddRotationKey(float time, const math::Quaternion& rotation);
    void AddScalingKey(float time, const math::Vector3& scaling);
    void AddTransformKey(float time, const math::Matrix4& transform);
    // Stable sort of each list by time.
    void SortKeys();
    void SetOwner(const std::weak_ptr<KeyFramedAnimation>& animation) { owner = animation; }

    const std::vector<VectorKey>& GetPositionKeys() const { return *positions; }
    const std::vector<QuaternionKey>& GetRotationKeys() const { return *rotations; }
    const std::vector<VectorKey>& GetScalingKeys() const { return *scalings; }
    const std::vector<TransformKey>& GetTransformKeys() const { return *transforms; }

    // The index of the last key whose time is at most t (the first key when t
    // is before every key), for times of n >= 2 keys in order.
    template <class Key>
    static int FindKey(const std::vector<Key>& keys, float t);

private:
    math::Matrix4 PoseAt(float tick, float duration) const;
    // New keys make the kept pose stale.
    void ForgetPose() { poseTick = std::numeric_limits<float>::quiet_NaN(); }

    std::weak_ptr<KeyFramedAnimation> owner;
    float poseTick = std::numeric_limits<float>::quiet_NaN();  // none yet
    math::Matrix4 pose;
    std::shared_ptr<std::vector<VectorKey>> positions;
    std::shared_ptr<std::vector<QuaternionKey>> rotations;
    std::shared_ptr<std::vector<VectorKey>> scalings;
    std::shared_ptr<std::vector<TransformKey>> transforms;
};

}  // namespace SceneGraph
