/*
 * Advances a point, a scale and an angle by time, with the path chosen by kind. Restart sets the
 * whole state, and the constructor is just a first Restart. Update uses up the delay, then adds to
 * the elapsed time and calls Move, whose falling branches integrate speed while the others are
 * computed from Progress. TrembleTransporter keeps this clock but replaces the position after each
 * base update.
 */
#include "match3fx/Transporter.h"

#include "core/math/Interpolation.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "match3board/Match3Tuning.h"

#include <algorithm>
#include <cmath>

namespace {

const float kSqrt2 = std::sqrt(2.0f);

// The eased share of the glide of kinds 4 and 5.
float Eased(float t)
{
    // Equals (1 - cos(pi t)) / 2: 0 at the start, about 0.15 at a quarter, 0.5 halfway and 1 at
    // the end, with no speed at either end.
    return (std::cos(math::kPi * (t + 1.0f)) + 1.0f) / 2.0f;
}

// The scale pulse of kinds 4 (swell, through 1.2) and 5 (through 0.8), from
// 1 back to 1. Made once and shared by every transporter of the kind.
const SplinePath<float>& PulseCurve(bool swell)
{
    const auto make = [](float value) {
        SplinePath<float> curve;
        curve.addKey(1.0f);
        curve.addKey(value);
        curve.addKey(1.0f);
        curve.CalculateGradient(false);
        return curve;
    };
    // Statics live until the program ends, so a transporter, or a copy of it, can keep a bare
    // pointer to its curve.
    static const SplinePath<float> swellCurve = make(1.2f);
    static const SplinePath<float> squashCurve = make(0.8f);
    return swell ? swellCurve : squashCurve;
}

}  // namespace

Transporter::Transporter(const FPoint& start, const FPoint& end, float scaleFrom, float scaleTo, float duration,
                         int kind, float vx, float vy, float rotationSpeed, float delay)
{
    Restart(start, end, scaleFrom, scaleTo, duration, kind, vx, vy, rotationSpeed, delay);
}

// Every member has to be set here, since a reused transporter still carries the values of its last
// move.
void Transporter::Restart(const FPoint& start, const FPoint& end, float scaleFrom, float scaleTo, float duration,
                          int kind, float vx, float vy, float rotationSpeed, float delay)
{
    this->start = start;
    position = start;
    this->end = end;
    this->duration = duration;
    elapsed = 0.0f;
    this->scaleFrom = scaleFrom;
    scale = scaleFrom;
    this->scaleTo = scaleTo;
    this->rotationSpeed = rotationSpeed;
    angle = 0.0f;
    this->kind = static_cast<unsigned>(kind);
    this->vx = vx;
    this->vy = vy;
    this->delay = delay;
    hop.Clear();
    pulse = nullptr;
    // For a hop end.y is a height relative to start.y, not a coordinate.
    if (this->kind == kHop) {
        hop.addKey(0.0f);
        hop.addKey(end.y);
        hop.CalculateGradient(true);
    } else if (this->kind == kSwellPulse || this->kind == kSquashPulse) {
        pulse = &PulseCurve(this->kind == kSwellPulse);
    } else if (this->kind == kDiagonalFall) {
        // The sideways speed passed in is replaced by a direction, -1 or 1; equal x counts as
        // right.
        this->vx = end.x < start.x ? -1.0f : 1.0f;
    }
}

float Transporter::Progress() const
{
    return duration > 0.0f ? elapsed / duration : 1.0f;
}

bool Transporter::IsFinished()
{
    // Exact comparison works because Descend assigns end.y itself on landing.
    if (kind == kFall || kind == kDiagonalFall)
        return position.y == end.y;
    return elapsed >= duration;
}

void Transporter::Update(float dt)
{
    // The step that uses up the delay counts in full: with delay 0.05 and steps of 0.04, the
    // second step moves the point by 0.04.
    if (delay > 0.0f) {
        delay -= dt;
        if (delay > 0.0f)
            return;
        delay = 0.0f;
    }
    elapsed += dt;
    if (IsFinished())
        return;
    Move(dt);
    scale = LerpFloat(scaleFrom, scaleTo, Progress());
    angle += dt * rotationSpeed;
}

// Falling lowers y. From 105 with a step of 7 and end.y at 100, the result is 100, not 98.
void Transporter::Descend(float step)
{
    const float y = position.y - step;
    position.y = y < end.y ? end.y : y;
}

void Transporter::Move(float dt)
{
    const float t = Progress();
    switch (kind) {
    case kStraight:
        position = LerpFPoint(start, end, t);
        break;
    case kFall:
        vy += dt * Match3Gravity;
        position.x += dt * vx;
        Descend(dt * vy);
        break;
    case kHop:
        position.y = start.y + hop.getGlobalFrame(t);
        break;
    case kDiagonalFall:
        // Here vy is the speed along the slope: gravity acts on it by its 45 degree share, and
        // each axis gets the speed divided by the square root of two.
        vy += dt * Match3Gravity / kSqrt2;
        position.x += dt * vy * vx / kSqrt2;
        Descend(dt * vy / kSqrt2);
        break;
    case kSwellPulse:
    case kSquashPulse:
        position = LerpFPoint(start, end, Eased(t));
        break;
    default:
        break;
    }
}

float Transporter::GetPulseScale() const
{
    if (kind != kSwellPulse && kind != kSquashPulse)
        return 1.0f;
    // The cosine stays within 0 and 1 except for rounding, which the clamp takes off.
    return pulse ? pulse->getGlobalFrame(std::clamp(Eased(Progress()), 0.0f, 1.0f)) : 1.0f;
}

// Start and end are both the origin, so the base's glide adds nothing. The random phases keep
// pieces that tremble together from moving alike.
TrembleTransporter::TrembleTransporter(float duration)
    : Transporter(FPoint(0.0f, 0.0f), FPoint(0.0f, 0.0f), 1.0f, 1.0f, duration, kStraight, 0.0f, 0.0f, 0.0f, 0.0f),
      phase1(static_cast<float>(Core::Rand()) / 32768.0f * 500.0f),
      phase2(static_cast<float>(Core::Rand()) / 32768.0f * 500.0f)
{
}

bool TrembleTransporter::IsFinished()
{
    return elapsed >= duration;
}

void TrembleTransporter::Update(float dt)
{
    // The base call comes first: it advances the clock the sines read and writes a position that
    // is replaced below.
    Transporter::Update(dt);
    if (IsFinished()) {
        position = end;
        return;
    }
    const float s = elapsed;
    position.x = std::sin(53.0f * phase2 + 16.0f * s) * std::sin(173.0f * phase1 + 25.0f * s) * 0.77f;
    position.y = std::sin(14.0f * s + 1.0f + 173.0f * phase2) * std::sin(27.0f * s + 2.0f + 173.0f * phase1) * 0.77f;
}
