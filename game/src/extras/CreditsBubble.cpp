/*
 * Animates one glyph of the credits in a bubble that rises to its target, bursts into droplets
 * there and forms again when the glyph leaves over the top of the screen. Start begins the arrival
 * and StartLeaving the departure; Update moves through the rest but does not leave the target by
 * itself. Both share progress, which below zero is a countdown in seconds and above it the share
 * of the phase done. Update works out position, angle, scale and alpha, and the three Draw methods
 * only read them.
 */
#include "extras/CreditsBubble.h"

#include "extras/CreditsPage.h"
#include "widgets/GameUtilities.h"

#include "core/math/Easing.h"
#include "core/math/Interpolation.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/math/Vector3.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/text/Font.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kCreditsPi = 3.14159265f;
constexpr float kCreditsScreenHeight = 768.0f;

float CreditsRadians(float degrees) { return degrees * kCreditsPi / 180.0f; }

// math::Clamp takes the limits first and the value last.
float CreditsClamp01(float value) { return math::Clamp(0.0f, 1.0f, value); }

// The unit vector along the chord, or (0, 0) for a chord of no length.
FPoint CreditsDirection(const FPoint& chord)
{
    const float length = chord.Length();
    return length > 0.0f ? chord / length : FPoint(0.0f, 0.0f);
}

}  // namespace

CreditsDroplet::CreditsDroplet(float angleDegrees, float dropletSize)
{
    // A negative start delays the droplet by up to 0.3 seconds, so those of one burst do not all
    // appear together.
    progress = RandomFloat(-0.3f, 0.0f);
    const float distance = RandomFloat(35.0f, 60.0f);
    offset = FPoint(distance, 0.0f).Rotated(CreditsRadians(RandomFloat(angleDegrees - 30.0f, angleDegrees + 30.0f)));
    size = RandomFloat(0.5f, 1.5f) * dropletSize;
    speed = RandomFloat(1.0f, 2.0f);
}

void CreditsDroplet::Update(float dt)
{
    // The wait is counted in plain seconds; speed applies only afterwards, so at speed 2 a droplet
    // goes from 0 to 1 in half a second.
    if (progress < 0.0f) {
        progress += dt;
        return;
    }
    progress += dt * speed;
    offset.y += 60.0f * dt;
}

CreditsBubble::CreditsBubble(const std::string& glyph_, float lineRadius, const FPoint& halfSize,
                             const FPoint& target_)
    : glyph(glyph_), target(target_), glyphHalfSize(halfSize)
{
    radius = lineRadius * (1.0f + 0.3f * Core::RandUnit());
    entryPoint = FPoint(target.x, RandomFloat(-110.0f, -70.0f));
    position = entryPoint;
    exitPoint = FPoint(target.x, target.y + RandomFloat(500.0f, 768.0f));
    // Makes sure the exit lies above the 768 high screen. A target at y = 200 with a draw of 550
    // gives 750, which is replaced by a height from 800 to 850.
    if (exitPoint.y < 800.0f)
        exitPoint.y = RandomFloat(800.0f, 850.0f);
    // A random starting time keeps bubbles made together from swaying in step.
    time = RandomFloat(10.0f, 20.0f);
    amplitudeTo = RandomFloat(20.0f, 50.0f);
    amplitudeRate = RandomFloat(0.5f, 1.5f);
}

void CreditsBubble::Start(float delay, int path)
{
    position = entryPoint;
    state = kArriving;
    // With a delay of 1 the glyph waits 1.2 to 1.6 seconds. Update returns early during that time,
    // so the alpha of 0 set below keeps it hidden.
    progress = RandomFloat(-0.6f, -0.2f) - delay;
    swayFrequency = RandomFloat(4.0f, 8.0f);
    popState = kWhole;
    speed = RandomFloat(0.5f, 1.0f);
    popProgress = 0.0f;
    droplets.clear();
    bobFrequency = RandomFloat(0.5f, 0.8f);
    alpha = 0.0f;
    fadeBandStart = RandomFloat(0.25f, 0.35f);
    fadeBandEnd = RandomFloat(0.8f, 0.9f);
    angle = 0.0f;
    startAngle = RandomFloat(-700.0f, 700.0f);
    scale = 1.0f;
    phase = RandomFloat(0.0f, 2.0f * kCreditsPi);
    tail = -RandomFloat(10.0f, 30.0f);
    pathIndex = path;
}

void CreditsBubble::StartLeaving()
{
    state = kLeaving;
    // One glyph in about twenty sets off within 0.3 seconds, the others after 0.5 to 0.9.
    progress = Core::RandUnit() < 0.05f ? RandomFloat(-0.3f, 0.0f) : RandomFloat(-0.9f, -0.5f);
    speed = RandomFloat(0.8f, 1.2f) * 0.5f;
    popState = kReforming;
    swayFrequency = RandomFloat(4.0f, 8.0f);
    popProgress = 0.0f;
    for (CreditsDroplet& droplet : droplets)
        droplet.progress = 1.0f;
    startAngle = RandomFloat(-700.0f, 700.0f);
}

// Spreads n droplets from 0 to 360 degrees inclusive: n = 4 gives 0, 120, 240 and 360. The test
// for n > 1 avoids a division by zero.
float CreditsBubble::DropletAngle(int i, int n) { return n > 1 ? 360.0f * float(i) / float(n - 1) : 0.0f; }

void CreditsBubble::UpdateAmplitude(float dt)
{
    amplitudeBlend += dt * amplitudeRate;
    if (amplitudeBlend > 1.0f) {
        // The amplitude just reached becomes the next start, so the sway changes size without a
        // jump, and resetting the blend keeps it within 0 to 1.
        amplitudeFrom = amplitudeTo;
        amplitudeTo = RandomFloat(10.0f, 50.0f);
        amplitudeBlend = 0.0f;
        amplitudeRate = RandomFloat(0.5f, 1.5f);
    }
}

FPoint CreditsBubble::Sway() const
{
    const float amplitude = LerpFloat(amplitudeFrom, amplitudeTo, amplitudeBlend);
    // The vertical part stays within 10 units, as its inner factor runs from 0.2 to 1. The 0.893
    // makes it drift out of step with the horizontal part, so the glyph does not swing along one
    // line.
    return FPoint(std::sin(time * swayFrequency) * amplitude,
                  std::sin(time * swayFrequency * 0.893f) * (std::sin(time * 3.2342f + 0.33f) * 0.4f + 0.6f) * 10.0f);
}

void CreditsBubble::Update(float dt, const CreditsSharedResources& shared)
{
    time += dt;
    UpdateAmplitude(dt);
    if (progress < 0.0f) {
        progress += dt;
        return;
    }
    const float v = position.y / kCreditsScreenHeight;
    // Fades the glyph near the top, using the last frame's height: with fadeBandEnd = 0.8, y =
    // 691.2 gives v = 0.9 and alpha 0.5. Arrive replaces this alpha and the scale below with its
    // own.
    alpha = (v < fadeBandStart || v <= fadeBandEnd) ? 1.0f : CreditsClamp01((1.0f - v) / (1.0f - fadeBandEnd));
    scale = 1.0f;
    const FPoint sway = Sway();
    if (state == kArriving) {
        Arrive(dt, sway, shared);
    } else if (state == kInPlace) {
        position = target;
        angle = 0.0f;
        progress = std::min(1.0f, progress + 2.5f * dt);
    } else if (state == kLeaving) {
        Leave(dt, sway);
    }
    // Must follow the state's step, which sets position anew; the bob and the bounce in UpdatePop
    // are then offsets that do not add up from frame to frame.
    position.y += 3.0f * std::sin(bobFrequency * time);
    UpdatePop(dt);
    for (CreditsDroplet& droplet : droplets)
        droplet.Update(dt);
    droplets.erase(std::remove_if(droplets.begin(), droplets.end(),
                                  [](const CreditsDroplet& droplet) { return droplet.IsFinished(); }),
                   droplets.end());
}

void CreditsBubble::Arrive(float dt, const FPoint& sway, const CreditsSharedResources& shared)
{
    progress += dt * speed;
    const float e = ease(progress, 0.3f, 0.2f);
    const FPoint q = LerpFPoint(entryPoint, target, e) + sway * (1.0f - e);
    // Pop changes popState, so the burst happens once per arrival.
    if (progress > 0.8f && popState == kWhole)
        Pop();
    angle = LerpFloat(startAngle, 0.0f, e);
    scale = 0.1f + 0.9f * e;
    const bool onPath = pathIndex >= 0 && pathIndex < int(shared.paths.size());
    const float alphaScale = onPath ? shared.paths[pathIndex].alphaScale : CreditsSharedResources::kDefaultAlphaScale;
    // A larger alphaScale makes the glyph opaque sooner: with 4 it is reached at e = 0.25.
    alpha = CreditsClamp01(e * alphaScale);
    if (progress > 1.0f) {
        state = kInPlace;
        progress = 0.0f;
    }
    // Blends from the bubble path to the swaying straight line: the weight is 0 up to e = 1/3, 0.5
    // at e = 2/3 and 1 at e = 1, so the glyph ends at its target wherever the path leads.
    position = LerpFPoint(PathPoint(e, shared, q), q, CreditsClamp01(1.5f * e - 0.5f));
}

// Without a bubble path the letter goes straight to its place.
FPoint CreditsBubble::PathPoint(float p, const CreditsSharedResources& shared, FPoint fallback) const
{
    if (pathIndex < 0 || pathIndex >= int(shared.paths.size()))
        return fallback;
    const CreditsSharedResources::BubblePath& bubblePath = shared.paths[pathIndex];
    const float step = 1.0f / bubblePath.alphaScale;
    // Starting u at step keeps u - step from going below 0 for p from 0 to 1. With alphaScale 4, u
    // runs from 0.25 to 1 and the chord's other end from 0 to 0.75.
    const float u = step + (1.0f - step) * p;
    const FPoint point = bubblePath.path.getGlobalFrame(u);
    const FPoint d = CreditsDirection(point - bubblePath.path.getGlobalFrame(u - step));
    const FPoint across(-d.y, d.x);
    // The glyph trails the path by tail, a lag that shrinks to nothing at p = 1, and weaves across
    // it in two full waves that widen to 80 units.
    return point + d * (tail * (1.0f - p)) + across * (p * 80.0f * std::sin(4.0f * kCreditsPi * p + phase));
}

void CreditsBubble::Pop()
{
    popState = kPopping;
    // Gives 3 to 6 droplets for a draw from 0 up to but not including 1.
    const int n = 3 + int(4.0f * Core::RandUnit());
    for (int i = 0; i < n; ++i)
        droplets.emplace_back(DropletAngle(i, n), 0.3f * radius);
}

void CreditsBubble::Leave(float dt, const FPoint& sway)
{
    progress += dt * speed;
    if (progress >= 1.0f)
        state = kGone;
    // Starts slowly and speeds up: half the progress covers only 0.29 of the way. The sway is
    // scaled by h as well, so the glyph leaves its target without a jump.
    const float h = 1.0f - std::cos(progress * kCreditsPi / 2.0f);
    position = LerpFPoint(target, exitPoint, h) + sway * h;
    angle = LerpFloat(0.0f, startAngle, h);
}

void CreditsBubble::UpdatePop(float dt)
{
    if (popState == kPopping) {
        popProgress += 3.0f * dt;
        if (popProgress >= 1.0f) {
            popState = kPopped;
            popProgress = 0.0f;
        }
    } else if (popState == kReforming) {
        popProgress = std::min(1.0f, popProgress + dt);
        // A bounce that is 0 at both ends of the re-forming and reaches 7.5 units at popProgress
        // 0.25.
        position.y += std::sin(2.0f * kCreditsPi * popProgress) * 10.0f * (1.0f - popProgress);
    }
}

void CreditsBubble::DrawGlyph()
{
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(position.x, position.y, 0.0f));
    Render::device->Rotate(math::Vector3(0.0f, 0.0f, 1.0f), angle);
    Render::device->ScaleUniform(scale);
    Render::PushAlpha(alpha);
    // Printing from minus half the glyph's size puts its centre at the origin, so it turns and
    // scales about its middle.
    Render::PrintStringF(-glyphHalfSize.x, -glyphHalfSize.y, glyph, 1.0f, Render::AlignLeft, false);
    Render::PopAlpha();
    Render::device->PopMatrix();
}

void CreditsBubble::DrawBubble(const CreditsSharedResources& shared)
{
    float k = 1.0f;
    float r = radius * scale;
    if (popState == kPopping) {
        k = 1.0f - popProgress;
        // A bursting bubble swells to twice its radius while k fades it out; halfway it is 1.29
        // times as wide at half strength.
        r *= 2.0f - std::cos(popProgress * kCreditsPi / 2.0f);
    } else if (popState == kPopped) {
        k = 0.0f;
    } else if (popState == kReforming) {
        k = popProgress;
    }
    const float halfHeight = r * (1.05f + 0.1f * std::sin(2.3532f * time + 0.213423f));
    Render::PushAlpha(CreditsClamp01(alpha * k * 0.8f));
    Render::DrawRectFUV(position.x - r, position.y - halfHeight, 2.0f * r, 2.0f * halfHeight, shared.bubbleUV);
    Render::PopAlpha();
    // Leaves out k, so the droplets stay visible after the bubble itself has gone.
    Render::PushAlpha(0.4f * alpha);
    for (const CreditsDroplet& droplet : droplets) {
        if (droplet.progress < 0.0f)
            continue;
        const float half = droplet.size * droplet.progress;
        // The droplet starts at 0.4 of its offset and ends at 1.4 of it, growing from nothing on
        // the way.
        const FPoint centre = position + droplet.offset * (std::sin(droplet.progress * kCreditsPi / 2.0f) + 0.4f);
        Render::DrawRectFUV(centre.x - half, centre.y - half, 2.0f * half, 2.0f * half, shared.bubbleUV);
    }
    Render::PopAlpha();
}

void CreditsBubble::DrawShadow(const CreditsSharedResources& shared)
{
    // The shadow widens with height, from 2 radii at y = 0 or below to 5 at 600 and 8 from 1200
    // up.
    const float half = (CreditsClamp01(position.y / 1200.0f) * 6.0f + 2.0f) * radius * scale;
    Render::PushAlpha(0.2f * alpha);
    Render::DrawRectFUV(position.x - half, position.y - half, 2.0f * half, 2.0f * half, shared.shadowUV);
    Render::PopAlpha();
}
