#pragma once

#include "scene/graph/AnimationEvents.h"

#include <map>
#include <memory>
#include <string>

namespace SceneGraph {

class SceneNode;

// What one animation does to one node.
class AnimationChannel {
public:
    explicit AnimationChannel(const std::string& nodeName) : name(nodeName) {}
    virtual ~AnimationChannel() = default;
    virtual std::shared_ptr<AnimationChannel> Clone() const = 0;
    // Adds the channel's weighted pose to the node.
    virtual void Apply(SceneNode& node, float dt) = 0;

    // The name of the node the channel was made for.
    const std::string& GetName() const { return name; }

private:
    std::string name;
};

// A named animation of a model's nodes: it advances every frame and adds its
// weighted pose to the nodes of its channels, so that several animations
// blend. Play modes say what happens when the end (playing backwards: the
// start) is passed.
class Animation {
public:
    enum State { kStopped = 0, kPlaying = 1, kPaused = 2 };
    enum PlayMode { kStopAtEnd = 0, kPauseAtEnd = 1, kLoop = 2, kPingPong = 3 };
    // Several channels may target one node; the map holds the nodes weakly,
    // ordered by their ownership.
    using Channels = std::multimap<std::weak_ptr<SceneNode>, std::shared_ptr<AnimationChannel>,
                                   std::owner_less<std::weak_ptr<SceneNode>>>;

    explicit Animation(const std::string& name);
    // Copies everything but the events, which start empty; every channel is
    // replaced by its clone.
    Animation(const Animation& other);
    Animation& operator=(const Animation&) = delete;
    virtual ~Animation();

    virtual std::shared_ptr<Animation> Clone() const;
    virtual void SetReverse(bool reverse);
    virtual void Play();
    virtual void Pause();
    virtual void Stop();
    // Applies every channel at speed * dt while playing.
    virtual void Advance(float dt);
    virtual void SetFrame(int frame);
    virtual float GetProgress() const;

    const std::string& GetName() const { return name; }
    int GetState() const { return state; }
    int GetPlayMode() const { return playMode; }
    // Any value; those outside the enumeration only raise finished at the end.
    void SetPlayMode(int mode) { playMode = mode; }
    float GetSpeed() const { return speed; }
    // A negative speed plays backwards at its size.
    void SetSpeed(float value);
    float GetWeight() const { return weight; }
    void SetWeight(float value);
    bool IsReverse() const { return reverse; }

    void AddChannel(const std::shared_ptr<SceneNode>& node, const std::shared_ptr<AnimationChannel>& channel);
    Channels& GetChannels() { return channels; }
    const Channels& GetChannels() const { return channels; }

    Event<AnimationStartedEventArgs> started;
    Event<AnimationFinishedEventArgs> finished;
    Event<AnimationStateChangedEventArgs> stateChanged;
    Event<AnimationAdvanceTimeEventArgs> advanceTime;

protected:
    // Raises state changed, then sets the state.
    void ChangeState(int newState);
    // Every channel whose node still lives, in channel order.
    void ApplyChannels(float dt);

    bool reverse = false;
    float speed = 1.0f;
    float weight = 1.0f;
    int playMode = kLoop;

private:
    std::string name;
    Channels channels;
    int state = kStopped;
};

}  // namespace SceneGraph
