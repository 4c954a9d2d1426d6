/*
 * Turns XML elements into running sprite effects. Each loader reads start and end values plus
 * timing and passes them to a constructor, which stores the start in a member and ties a tween to
 * that member's address; from then on updating the tween rewrites the member and the getter just
 * returns it. The path differs: all its segments write one shared position, a sequential group
 * plays them in turn, and its own Update refills that group when the path repeats.
 */
#include "sprites/SimpleAnimations.h"

#include "core/Log.h"
#include "core/math/Random.h"
#include "core/text/Utf8.h"
#include "core/tween/TweenEasing.h"
#include "core/xml/XmlReaders.h"
#include "sprites/SpriteAngles.h"

#include <cstdio>

namespace {

using Element = rapidxml::xml_node<char>;

using SpriteAngles::kRadiansPerDegree;

// The timing attributes every eased animation reads.
struct Timing {
    float duration = 1.0f;
    float delay = 0.0f;
    float time = 0.0f;
    Tween::EaseFunction ease;
    int repeatMode = Tween::kRepeatNone;
};

// "time" is the start time: "rand" draws one in [0, duration), other text
// reads as a number (0 when it is none).
float ReadStartTime(const Element* element, float duration)
{
    // Read as text first because the attribute may be a word. With duration 2, a random draw of
    // 0.25 starts the animation at 0.5. sscanf takes a leading number and ignores what follows it,
    // so "1.5s" gives 1.5.
    const std::string text = Xml::ReadStringOr(element, "time", "0");
    if (text == "rand")
        return Core::RandUnit() * duration;
    float value = 0.0f;
    return std::sscanf(text.c_str(), "%f", &value) == 1 ? value : 0.0f;
}

Timing ReadTiming(const Element* element)
{
    Timing timing;
    timing.duration = Xml::ReadFloatOr(element, "duration", 1.0f);
    timing.delay = Xml::ReadFloatOr(element, "delay", 0.0f);
    // Needs timing.duration already read, since a random start time is scaled by it.
    timing.time = ReadStartTime(element, timing.duration);
    timing.ease = Tween::Easing::ByName(Xml::ReadStringOr(element, "ease", "linear"), element);
    timing.repeatMode = ParseLoopMode(Xml::ReadStringOr(element, "loop", "none"));
    return timing;
}

FPoint ReadPoint(const Element* element, const char* x, const char* y)
{
    return FPoint(Xml::ReadFloatOr(element, x, 0.0f), Xml::ReadFloatOr(element, y, 0.0f));
}

}  // namespace

// The tween receives the address of alpha and an end value but no start, so alpha must hold init
// before the tween is built. Members are initialised in the order the class declares them, so
// alpha has to stay declared ahead of tween; the three classes below rely on the same order.
AlphaAnimation::AlphaAnimation(float init, float end, float time, float duration, float delay,
                               const Tween::EaseFunction& ease, int repeatMode)
    : alpha(init), tween(&alpha, end, ease, time, duration, delay, repeatMode, true)
{
}

RotationAnimation::RotationAnimation(float init, float end, float time, float duration, float delay,
                                     const Tween::EaseFunction& ease, int repeatMode)
    : angle(init), tween(&angle, end, ease, time, duration, delay, repeatMode, true)
{
}

ScaleAnimation::ScaleAnimation(const FPoint& init, const FPoint& end, float time, float duration, float delay,
                               const Tween::EaseFunction& ease, int repeatMode)
    : scale(init), tween(&scale, end, ease, time, duration, delay, repeatMode, true)
{
}

PositionAnimation::PositionAnimation(const FPoint& init, const FPoint& end, float time, float duration, float delay,
                                     const Tween::EaseFunction& ease, int repeatMode)
    : position(init), tween(&position, end, ease, time, duration, delay, repeatMode, true)
{
}

PathAnimation::PathAnimation(const FPoint& start, const FPoint& end, float duration, float delay,
                             const Tween::EaseFunction& ease, int repeatMode_)
    : position(start), repeatMode(repeatMode_)
{
    group.SetSequential(true);
    // A segment itself never repeats, whatever the path's mode: the group has to see it finish
    // before the next one can run. The path's repeat is handled in Update.
    auto first = std::make_shared<Tween::Tween<FPoint>>(&position, end, ease, 0.0f, duration, delay,
                                                        Tween::kRepeatNone, true);
    // Held twice on purpose: the group plays the segment, while this list keeps it, in path order,
    // for the refill at each repeat.
    segments.push_back(first);
    group.Add(first);
}

void PathAnimation::AddPoint(const FPoint& point, float duration, float delay, const Tween::EaseFunction& ease)
{
    auto segment = std::make_shared<Tween::Tween<FPoint>>(&position, point, ease, 0.0f, duration, delay,
                                                          Tween::kRepeatNone, true);
    // The new tween knows only the address of position, which holds where the path is now, not
    // where the previous segment will stop, so the start is set by hand. The list is never empty
    // here, as the constructor adds the first segment. Points belong before the first ping-pong
    // reversal, because that swaps the ends and the last segment's end is then its earlier point.
    segment->SetStart(segments.back()->GetEnd());
    segments.push_back(segment);
    group.Add(segment);
}

void PathAnimation::Update(float dt)
{
    // A path without repeat leaves the group finished, so later calls stop here and position is no
    // longer written.
    if (group.IsFinished())
        return;
    group.Update(dt);
    if (!group.IsFinished())
        return;
    if (repeatMode == Tween::kRepeatForward) {
        for (const auto& segment : segments) {
            segment->Restart();
            group.Add(segment);
        }
    } else if (repeatMode == Tween::kRepeatPingPong) {
        // Flipped before the loop, so the flag tells the direction of the pass now being queued.
        // For A to B to C, the first turn makes the segments B to A and C to B; putting each at
        // the front queues C to B, then B to A. The next turn swaps them back and appends them,
        // giving A to B, then B to C.
        reversed = !reversed;
        for (const auto& segment : segments) {
            // Saved because the next line overwrites the start with the end.
            const FPoint oldStart = segment->GetStart();
            segment->SetStart(segment->GetEnd());
            segment->SetEnd(oldStart);
            segment->Restart();
            if (reversed)
                group.AddFirst(segment);
            else
                group.Add(segment);
        }
    } else {
        // Leaves before the group's restart, so the path stays finished.
        return;
    }
    group.Restart();
}

int ParseLoopMode(const std::string& text)
{
    // "PingPong" and "pingpong" therefore mean the same; the error below still quotes the text as
    // written.
    const std::string mode = Core::Utf8ToLower(text);
    if (mode == "none")
        return Tween::kRepeatNone;
    if (mode == "forward")
        return Tween::kRepeatForward;
    if (mode == "pingpong")
        return Tween::kRepeatPingPong;
    Core::LogError("Unknown loop \"" + text + "\" (none, forward, pingpong): none is used");
    return Tween::kRepeatNone;
}

std::shared_ptr<AlphaAnimation> LoadAlphaAnimation(const Element* element)
{
    const float init = Xml::ReadFloatOr(element, "initAlpha", 0.0f);
    const float end = Xml::ReadFloatOr(element, "endAlpha", 1.0f);
    const Timing t = ReadTiming(element);
    return std::make_shared<AlphaAnimation>(init, end, t.time, t.duration, t.delay, t.ease, t.repeatMode);
}

std::shared_ptr<RotationAnimation> LoadRotationAnimation(const Element* element)
{
    // The element gives degrees and the effect works in radians: 90 becomes about 1.571. Without
    // either attribute the sprite makes one full turn.
    const float init = Xml::ReadFloatOr(element, "initAngle", 0.0f) * kRadiansPerDegree;
    const float end = Xml::ReadFloatOr(element, "endAngle", 360.0f) * kRadiansPerDegree;
    const Timing t = ReadTiming(element);
    return std::make_shared<RotationAnimation>(init, end, t.time, t.duration, t.delay, t.ease, t.repeatMode);
}

std::shared_ptr<ScaleAnimation> LoadScaleAnimation(const Element* element)
{
    // A coordinate left out reads as 0, for scale as well, so an element without "endX" and "endY"
    // shrinks the sprite to nothing.
    const FPoint init = ReadPoint(element, "initX", "initY");
    const FPoint end = ReadPoint(element, "endX", "endY");
    const Timing t = ReadTiming(element);
    return std::make_shared<ScaleAnimation>(init, end, t.time, t.duration, t.delay, t.ease, t.repeatMode);
}

std::shared_ptr<PositionAnimation> LoadPositionAnimation(const Element* element)
{
    const FPoint init = ReadPoint(element, "initX", "initY");
    const FPoint end = ReadPoint(element, "endX", "endY");
    const Timing t = ReadTiming(element);
    return std::make_shared<PositionAnimation>(init, end, t.time, t.duration, t.delay, t.ease, t.repeatMode);
}

std::shared_ptr<PathAnimation> LoadPathAnimation(const Element* element)
{
    const FPoint start = ReadPoint(element, "initX", "initY");
    const FPoint end = ReadPoint(element, "endX", "endY");
    // Read one by one instead of through ReadTiming because a path takes no start time. Duration,
    // delay and ease apply to the first segment alone, while "loop" governs the whole path.
    const float duration = Xml::ReadFloatOr(element, "duration", 1.0f);
    const float delay = Xml::ReadFloatOr(element, "delay", 0.0f);
    const Tween::EaseFunction ease = Tween::Easing::ByName(Xml::ReadStringOr(element, "ease", "linear"), element);
    const int repeatMode = ParseLoopMode(Xml::ReadStringOr(element, "loop", "none"));
    auto path = std::make_shared<PathAnimation>(start, end, duration, delay, ease, repeatMode);
    // Keys are added in document order, each starting where the last accepted one ends. If the
    // middle one of three is left out, the path runs straight from the first to the third.
    for (const Element* key = element ? element->first_node("key") : nullptr; key; key = key->next_sibling("key")) {
        if (!Xml::HasAttribute(key, "x") || !Xml::HasAttribute(key, "y")) {
            Core::LogError("A path \"key\" needs \"x\" and \"y\"; the key is left out");
            continue;
        }
        // A key does not inherit the path's timing: without its own attributes it lasts 1, has no
        // delay and moves linearly.
        path->AddPoint(ReadPoint(key, "x", "y"), Xml::ReadFloatOr(key, "duration", 1.0f),
                       Xml::ReadFloatOr(key, "delay", 0.0f),
                       Tween::Easing::ByName(Xml::ReadStringOr(key, "ease", "linear"), key));
    }
    return path;
}
