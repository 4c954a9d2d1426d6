/*
 * Builds playable copies of keyed paths, with optional random shifts, and moves a point along them
 * on a clock that runs from 0 to 1.
 */
#include "scene/particles/ParticleTrack.h"

#include "scene/particles/ParticleServices.h"

#include <cmath>

void TrackInstance::Advance(float dt)
{
    // A path that does not loop stops here once past its end.
    if (time > 1.0f)
        return;
    if (duration > 0.0f) {
        // Whole rounds are dropped first: a dt of 5 with duration 2 adds 0.5.
        float step = dt - duration * std::trunc(dt / duration);
        if (step < 0.0f)
            step += duration;
        time += step / duration;
    }
    if (looped && time > 1.0f)
        time -= 1.0f;
    point = path.keys.empty() ? FPoint(0.0f, 0.0f) : path.GetPoint(time);
}

void ParticleTrack::BuildInstance(TrackInstance& instance, bool randomise) const
{
    instance.path.keys.resize(keys.size());
    instance.path.closed = closed;
    auto drawOffset = [] {
        // Named locals fix the order, y before x; the order of evaluating function arguments is
        // unspecified. Offsets are drawn even when randomise is off.
        const float oy = ParticleMath::Uniform(-1.0f, 1.0f);
        const float ox = ParticleMath::Uniform(-1.0f, 1.0f);
        return FPoint(ox, oy);
    };
    FPoint offset = drawOffset();
    for (std::size_t k = 0; k < keys.size(); ++k) {
        math::PointCurve::Key& out = instance.path.keys[k];
        out.point = FPoint(keys[k].x, keys[k].y);
        if (randomise)
            out.point = FPoint(out.point.x + offset.x * keys[k].spreadX, out.point.y + offset.y * keys[k].spreadY);
        if (!similar)
            offset = drawOffset();
        out.cornerIn = keys[k].cornerIn != 0;
        out.cornerOut = keys[k].cornerOut != 0;
    }
    if (!instance.path.keys.empty())
        instance.path.Recalculate();
    instance.duration = duration;
    instance.time = 0.0f;
    instance.looped = looped;
    instance.Advance(0.0f);
}
