/*
 * Moves a target value from a start to an end through an easing function, and groups such tweens
 * to run side by side or in sequence. A tween stores its start and the difference to its end, and
 * each effective update writes the target from the eased share of the duration. Groups share
 * ownership of their children, drop each one once it reports finished, and finish themselves when
 * the last is gone.
 */
#include "core/tween/Tween.h"

#include "core/math/FPoint.h"

#include <cmath>
#include <limits>

namespace Tween {

ITweenable::~ITweenable() = default;

// Reads the start from the target at construction. The target is not owned and must outlive the
// tween. A duration of 0 or less becomes the largest float, which keeps the division in Update
// valid.
template <class T>
Tween<T>::Tween(T* target_, const T& end, const EaseFunction& ease_, float time_, float duration_, float delay_,
                int repeatMode_, bool playing_)
    : playing(playing_),
      target(target_),
      start(*target_),
      delta(end - *target_),
      ease(ease_),
      time(time_),
      duration(duration_ > 0.0f ? duration_ : std::numeric_limits<float>::max()),
      delay(delay_),
      repeatMode(repeatMode_)
{
    Update(0.0f);
}

template <class T>
void Tween<T>::Restart()
{
    time = 0.0f;
    playing = true;
    finished = false;
    *target = start;
}

// A finished tween stays stopped here; Restart is what clears finished.
template <class T>
void Tween<T>::Play()
{
    if (!finished)
        playing = true;
}

// Swaps the two ends: start 10 with delta 5 becomes start 15 with delta -5.
template <class T>
void Tween<T>::Turn()
{
    start = start + delta;
    delta = delta * -1.0f;
}

template <class T>
float Tween<T>::Update(float dt)
{
    if (!playing)
        return 0.0f;
    // The update that uses up the delay still leaves the target alone; movement begins with the
    // next one.
    if (delay > 0.0f) {
        delay -= dt;
        return 0.0f;
    }
    const float t = time + dt;
    float used = dt;
    if (t > duration) {
        if (repeatMode == kRepeatForward) {
            // With duration 2, t = 2.5 wraps to 0.5; t = 5 leaves 3, still too long, so fmod gives
            // 1.
            time = t - duration;
            if (time > duration)
                time = std::fmod(t, duration);
        } else if (repeatMode == kRepeatPingPong) {
            const float over = t - duration;
            if (over <= duration) {
                time = over;
                Turn();
            } else {
                const int turns = int(over / duration);
                time = over - float(turns) * duration;
                // The first end reached is not in turns, so an even count means an odd number of
                // reversals: duration 2 and over 5 give turns 2, time 1 and three reversals, which
                // equal one Turn.
                if (turns % 2 == 0)
                    Turn();
            }
        } else {
            // Only the part of the step up to the end counts: at time 1.75 of 2, a dt of 0.5 uses
            // 0.25.
            used = duration - time;
            time = duration;
            playing = false;
            finished = true;
        }
    } else if (t < 0.0f) {
        if (repeatMode == kRepeatForward) {
            time = t + duration;
            // fmod keeps the sign of t: with duration 2, t = -5 gives -1, and adding 2 gives 1.
            if (time < 0.0f)
                time = std::fmod(t, duration) + duration;
        } else if (repeatMode == kRepeatPingPong) {
            const float back = -t;
            time = back;
            if (back > duration) {
                const int turns = int(back / duration);
                time = back - float(turns) * duration;
                if (turns % 2 == 0)
                    Turn();
            }
        } else {
            used = -time;
            time = 0.0f;
        }
    } else {
        time = t;
    }
    *target = start + delta * ease(time / duration);
    return used;
}

// Keeps the end where it is: start 0, delta 10 and a new start of 4 give delta 6, so the end stays
// 10.
template <class T>
void Tween<T>::SetStart(const T& newStart)
{
    delta = delta + (start - newStart);
    start = newStart;
}

template <class T>
void Tween<T>::SetDuration(float newDuration)
{
    duration = newDuration > 0.0f ? newDuration : std::numeric_limits<float>::max();
}

template <class T>
void Tween<T>::SetEnd(const T& end)
{
    delta = end - start;
}

template <class T>
void Tween<T>::Reverse()
{
    Turn();
}

template <class T>
T Tween<T>::GetEnd() const
{
    return start + delta;
}

// The member templates are defined in this source file, so a further value type needs its own
// instantiation here to link.
template class Tween<float>;
template class Tween<FPoint>;

TweenGroup::TweenGroup(bool playing_) : playing(playing_) {}

TweenGroup::~TweenGroup() = default;

// Compares by identity, so that Add and AddFirst hold a child once and it is not updated twice in
// a frame.
bool TweenGroup::Holds(const ITweenable* tween) const
{
    for (const auto& child : children)
        if (child.get() == tween)
            return true;
    return false;
}

void TweenGroup::Add(std::shared_ptr<ITweenable> tween)
{
    if (tween && !Holds(tween.get()))
        children.push_back(std::move(tween));
}

void TweenGroup::AddFirst(std::shared_ptr<ITweenable> tween)
{
    if (tween && !Holds(tween.get()))
        children.push_front(std::move(tween));
}

void TweenGroup::Restart()
{
    if (!playing && finished) {
        playing = true;
        finished = false;
    }
}

void TweenGroup::Play()
{
    if (!finished)
        playing = true;
}

float TweenGroup::Update(float dt)
{
    if (!playing)
        return 0.0f;
    return sequential ? UpdateSequential(dt) : UpdateParallel(dt);
}

float TweenGroup::UpdateParallel(float dt)
{
    // A group without children keeps playing and waits; it finishes in the update that removes its
    // last child.
    if (children.empty())
        return 0.0f;
    float used = 0.0f;
    for (auto it = children.begin(); it != children.end();) {
        const std::shared_ptr<ITweenable> child = *it;  // held while it runs
        used = child->Update(dt);
        if (child->IsFinished())
            it = children.erase(it);
        else
            ++it;
    }
    if (children.empty()) {
        playing = false;
        finished = true;
    }
    return used;
}

float TweenGroup::UpdateSequential(float dt)
{
    if (children.empty())
        return 0.0f;
    float used = children.front()->Update(dt);
    while (children.front()->IsFinished()) {
        children.pop_front();
        // Must come before the next front(), which is undefined on an empty container. The
        // following child is updated in the same call and may finish there too.
        if (children.empty()) {
            playing = false;
            finished = true;
            return used;
        }
        used = children.front()->Update(used);
    }
    return used;
}

}  // namespace Tween
