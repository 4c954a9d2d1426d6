#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace SceneGraph {

class Animation;

// Arguments of an animation's events. Each begins with a flag the engine
// never sets.
struct AnimationStartedEventArgs {
    bool handled = false;
};

struct AnimationStateChangedEventArgs {
    bool handled = false;
    int previousState = 0;
    int newState = 0;
};

struct AnimationFinishedEventArgs {
    bool handled = false;
    int reachedEnd = 0;  // 1 past the end playing forwards, 0 past the start playing backwards
    int playMode = 0;    // the play mode in force
};

struct AnimationAdvanceTimeEventArgs {
    bool handled = false;
    float timeStep = 0.0f;  // seconds times speed
};

// A receiver's member function taking (sender, arguments).
template <class Args>
class Delegate {
public:
    template <class Receiver>
    Delegate(Receiver* receiver, void (Receiver::*function)(Animation* sender, const Args& args))
        : call([receiver, function](Animation* sender, const Args& args) { (receiver->*function)(sender, args); })
    {
    }

    void operator()(Animation* sender, const Args& args) const { call(sender, args); }

private:
    std::function<void(Animation*, const Args&)> call;
};

// The delegates of one event of an animation, called in the order added.
template <class Args>
class Event {
public:
    using Handle = int;

    virtual ~Event() = default;
    // The handle removes this delegate again.
    Handle Add(const Delegate<Args>& delegate)
    {
        delegates.emplace_back(++lastHandle, delegate);
        return lastHandle;
    }
    void Remove(Handle handle)
    {
        for (auto entry = delegates.begin(); entry != delegates.end(); ++entry)
            if (entry->first == handle) {
                delegates.erase(entry);
                return;
            }
    }
    virtual void Clear() { delegates.clear(); }
    // A delegate may add or remove delegates; those calls take effect at the
    // next raise.
    virtual void Raise(Animation* sender, const Args& args)
    {
        const auto called = delegates;
        for (const auto& entry : called)
            entry.second(sender, args);
    }
    bool Empty() const { return delegates.empty(); }

private:
    std::vector<std::pair<Handle, Delegate<Args>>> delegates;
    Handle lastHandle = 0;
};

}  // namespace SceneGraph
