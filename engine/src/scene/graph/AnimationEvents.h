#pragma once

#include <cstddef>
#include <cstring>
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

// A receiver's member function taking (sender, arguments). A plain value
// (the receiver, the member function and a caller), so that copying one
// never allocates.
template <class Args>
class Delegate {
public:
    template <class Receiver>
    Delegate(Receiver* receiver, void (Receiver::*function)(Animation* sender, const Args& args))
        : object(receiver), call(&Call<Receiver>)
    {
        static_assert(sizeof function <= sizeof member, "member function pointers of this size are not kept");
        std::memcpy(member, &function, sizeof function);
    }

    void operator()(Animation* sender, const Args& args) const { call(*this, sender, args); }

private:
    template <class>
    friend class Event;
    Delegate() = default;

    template <class Receiver>
    static void Call(const Delegate& self, Animation* sender, const Args& args)
    {
        void (Receiver::*function)(Animation*, const Args&);
        std::memcpy(&function, self.member, sizeof function);
        (static_cast<Receiver*>(self.object)->*function)(sender, args);
    }

    void* object = nullptr;
    void (*call)(const Delegate&, Animation*, const Args&) = nullptr;
    alignas(void*) unsigned char member[2 * sizeof(void*)] = {};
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
    // next raise. The delegates are called from a copy, made on the stack
    // (without allocating) when there are few.
    virtual void Raise(Animation* sender, const Args& args)
    {
        const std::size_t count = delegates.size();
        if (count > kCopiedOnStack) {
            const auto called = delegates;
            for (const auto& entry : called)
                entry.second(sender, args);
            return;
        }
        Delegate<Args> called[kCopiedOnStack];
        for (std::size_t i = 0; i < count; ++i)
            called[i] = delegates[i].second;
        for (std::size_t i = 0; i < count; ++i)
            called[i](sender, args);
    }
    bool Empty() const { return delegates.empty(); }

private:
    static constexpr std::size_t kCopiedOnStack = 8;

    std::vector<std::pair<Handle, Delegate<Args>>> delegates;
    Handle lastHandle = 0;
};

}  // namespace SceneGraph
