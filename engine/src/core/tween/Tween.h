#pragma once

#include <functional>
#include <list>
#include <memory>

// Timed interpolation of a value the caller owns: a tween drives its target
// from a start to an end value over a duration, shaped by an easing curve,
// after an optional delay; at the end it stops, starts again or runs back,
// by its repeat mode. Groups run tweens together or one after another.
// Update never allocates. Main thread only.
namespace Tween {

// From the fraction of the duration passed (0..1 in normal running) to the
// eased fraction (0 at 0 and 1 at 1 for most curves, but not bounded).
using EaseFunction = std::function<float(float)>;

// Any other value behaves as none.
enum RepeatMode { kRepeatNone = 0, kRepeatForward = 1, kRepeatPingPong = 2 };

class ITweenable {
public:
    virtual ~ITweenable();
    virtual void Restart() = 0;
    virtual void Pause() = 0;
    virtual void Play() = 0;
    // Advances by dt seconds (may be negative); answers the part of dt used.
    virtual float Update(float dt) = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool IsFinished() const = 0;
};

// A tween of a float or an FPoint (the two instances built).
//
// A step first counts the delay down (the step that uses it up moves
// nothing), then moves the time; the end is passed only when the time
// exceeds the duration. Past the end: forward starts again from the excess
// (by the remainder once the excess is more than a duration); ping-pong runs
// back from the excess, turning when the whole number of durations in the
// excess is even (or at once when the excess is within one duration); none
// stops at the end, finished, and reports the part of the step up to the
// end. Below 0 (negative steps or start times) the same rules run mirrored;
// none then stays at 0 and playing.
template <class T>
class Tween : public ITweenable {
public:
    // start = *target; a duration <= 0 becomes the largest float. A playing
    // tween without delay writes its value at the given time at once.
    Tween(T* target, const T& end, const EaseFunction& ease, float time, float duration, float delay, int repeatMode,
          bool playing);

    // Time 0, playing, the target at the start. The delay stays used up; a
    // ping-pong tween keeps the direction it last turned to.
    void Restart() override;
    void Pause() override { playing = false; }
    // Nothing for a finished tween.
    void Play() override;
    float Update(float dt) override;
    bool IsPlaying() const override { return playing; }
    bool IsFinished() const override { return finished; }

    // These move the ends only; time, flags and target stay.
    // A new start; the end stays where it was.
    void SetStart(const T& newStart);
    void SetEnd(const T& end);
    // Start and end swap.
    void Reverse();
    // A new curve, and a new duration (<= 0 becomes the largest float), for
    // the steps that follow.
    void SetEase(const EaseFunction& newEase) { ease = newEase; }
    void SetDuration(float newDuration);
    T GetStart() const { return start; }
    T GetEnd() const;

private:
    void Turn();

    bool playing;
    bool finished = false;
    T* target;
    T start;
    T delta;
    EaseFunction ease;
    float time;
    float duration;
    float delay;
    int repeatMode;
};

// Tweens run all at once (parallel) or one after another (sequential). A
// child that finishes leaves the list; the group finishes when its list
// becomes empty during an Update. A sequential group steps the next child
// by the time the finished one reported as used.
class TweenGroup : public ITweenable {
public:
    explicit TweenGroup(bool playing);
    ~TweenGroup() override;

    void SetSequential(bool value) { sequential = value; }
    // At the end, or at the front; nothing for an empty pointer or a tween
    // already held.
    void Add(std::shared_ptr<ITweenable> tween);
    void AddFirst(std::shared_ptr<ITweenable> tween);

    // A finished group plays again; its children are not touched (those that
    // finished have left it).
    void Restart() override;
    void Pause() override { playing = false; }
    void Play() override;
    // 0 while not playing; else the used time of the last child stepped.
    float Update(float dt) override;
    bool IsPlaying() const override { return playing; }
    bool IsFinished() const override { return finished; }
    std::size_t Count() const { return children.size(); }

private:
    bool Holds(const ITweenable* tween) const;
    float UpdateParallel(float dt);
    float UpdateSequential(float dt);

    std::list<std::shared_ptr<ITweenable>> children;
    bool sequential = false;
    bool playing;
    bool finished = false;
};

}  // namespace Tween
