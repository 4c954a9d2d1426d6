/*
 * Works out a path through the targets, a curve of distance against time for its head, and draws
 * the part of the path the head has covered. The constructor runs BuildRun before BuildSchedule,
 * because the schedule has one entry per path point plus a closing one. Update reads the head's
 * distance from the curve and renews the texture offset, and Draw cuts the path at that distance
 * and passes each leg to DrawSegment. The looped sound is started by the constructor and stopped
 * by the destructor.
 */
#include "match3fx/SplashEffect.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "core/math/Interpolation.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kSoftEnd = 15.0f;  // pixels of fade before and after the drawn piece

// The run's leg ease: (1 - 2^(-10u)) x 1.001, exactly 1 at u = 1.
float EaseOutExpo(float u)
{
    return u >= 1.0f ? 1.0f : (1.0f - std::pow(2.0f, -10.0f * u)) * 1.001f;
}

// Sort entry of one target: its angle from the reference direction, its distance from the centroid
// and its place in the caller's list.
struct RunRecord {
    float key;
    float length;
    std::size_t index;
};

}  // namespace

SplashEffect::SplashEffect(float total_, std::vector<FPoint>& targets, std::vector<FPoint>& schedule,
                           bool removeFirst, bool distortion_)
    : total(total_), timeLeft(total_), distortion(distortion_)
{
    BuildRun(targets, removeFirst);
    BuildSchedule(schedule);
    textureOffset = RandomOffset();
    soundHandle = MM::manager.PlaySample("lighting_run", true);
}

SplashEffect::~SplashEffect()
{
    // The sample may have ended or never started, so the handle is checked before stopping it.
    if (soundHandle >= 0 && MM::manager.IsSamplePlaying(soundHandle))
        MM::manager.StopSample(soundHandle);
}

float SplashEffect::RandomOffset()
{
    return Core::RandUnit() * 0.998f;
}

void SplashEffect::BuildRun(std::vector<FPoint>& targets, bool removeFirst)
{
    // The path stays empty here; BuildSchedule then writes only the closing entry and Draw has no
    // legs.
    if (targets.empty()) {
        Core::LogError("SplashEffect: a lightning run without targets");
        return;
    }
    // The centroid counts all targets, including the first one that may be taken out below.
    FPoint centre;
    for (const FPoint& target : targets)
        centre = centre + target;
    centre = centre / static_cast<float>(targets.size());
    // Copied, not referenced, as the erase below shifts the list.
    const FPoint first = targets.front();
    if (removeFirst)
        targets.erase(targets.begin());
    // The reference direction: towards the first target left in the list, or
    // the x axis when it lies on the centroid (or none is left).
    FPoint reference(1.0f, 0.0f);
    float referenceAngle = 0.0f;
    // Closer than one pixel to the centroid a direction would be meaningless, so the x axis stands
    // in.
    if (!targets.empty() && (targets.front() - centre).Length() >= 1.0f) {
        reference = targets.front() - centre;
        referenceAngle = std::atan2(reference.y, reference.x);
    }
    std::vector<RunRecord> records;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const FPoint v = targets[i] - centre;
        const float length = v.Length();
        // A target exactly on the centroid has no angle and gets the key 0.1. Its length of 0 puts
        // the path point on the centroid whatever the angle.
        records.push_back({length == 0.0f ? 0.1f : reference.AngleTo(v), length, i});
    }
    // Stable, so targets at the same angle keep the order in which the caller listed them.
    std::stable_sort(records.begin(), records.end(),
                     [](const RunRecord& a, const RunRecord& b) { return a.key < b.key; });
    std::vector<FPoint> ordered;
    if (removeFirst) {
        path.push_back(first);
        ordered.push_back(first);
    }
    // The path point is rebuilt from angle and length, while the caller's list gets the original
    // coordinates. Both are filled in step, so index i means the same target in path, targets and
    // schedule.
    for (const RunRecord& record : records) {
        const float angle = record.key + referenceAngle;
        path.push_back(centre + FPoint(std::cos(angle) * record.length, std::sin(angle) * record.length));
        ordered.push_back(targets[record.index]);
    }
    targets = ordered;
}

void SplashEffect::BuildSchedule(std::vector<FPoint>& schedule)
{
    // Whatever the caller had in the list is replaced. The first entry keeps arrival 0, as the
    // head starts there.
    schedule.assign(path.size(), FPoint(total - 0.2f, 0.0f));
    headCurve.clear();
    headCurve.emplace_back(0.0f, 0.0f);
    const std::size_t n = path.size();
    const float step = n > 0 ? kRunTime / n : kRunTime;
    float distance = 0.0f;
    // Each leg takes 0.8 of a step and the head then rests on the point for the remaining 0.2.
    // With four points the step is 0.25 s: arrivals at 0.2, 0.45 and 0.7 s, departures at 0.25,
    // 0.5 and 0.75 s.
    for (std::size_t i = 1; i < n; ++i) {
        distance += path[i].Distance(path[i - 1]);
        const float arrival = (i - 1) * step + 0.8f * step;
        headCurve.emplace_back(arrival, distance);
        schedule[i].y = arrival;
        headCurve.emplace_back(i * step, distance);
    }
    // Holds the head at the end of the path until the run time is over.
    headCurve.emplace_back(kRunTime, distance);
    schedule.emplace_back(total, 1.0f);
}

void SplashEffect::Update(float dt)
{
    if (IsFinished())
        return;
    // Taken before the step is subtracted, so the first update places the head at distance 0.
    const float elapsed = total - timeLeft;
    // This value stands when the time is past the last key: the whole path stays lit.
    headDistance = headCurve.back().y;
    for (std::size_t j = 0; j + 1 < headCurve.size(); ++j) {
        const FPoint& a = headCurve[j];
        const FPoint& b = headCurve[j + 1];
        if (a.x <= elapsed && elapsed <= b.x) {
            const float u = b.x > a.x ? (elapsed - a.x) / (b.x - a.x) : 1.0f;
            headDistance = LerpFloat(a.y, b.y, EaseOutExpo(u));
            break;
        }
    }
    timeLeft -= dt;
    flickerTimer -= dt;
    // The timer is set anew rather than topped up, so a long step changes the offset once, not
    // several times.
    if (flickerTimer <= 0.0f || timeLeft <= 0.0f) {
        textureOffset = RandomOffset();
        flickerTimer = kFlickerPeriod;
    }
}

void SplashEffect::Draw()
{
    if (IsFinished())
        return;
    // The pictures are looked up once, at the first drawing, so that the run
    // itself is worked out without a device.
    if (!strip) {
        strip = Core::resourceManager.GetTexture(distortion ? "splash_remover_dist" : "splash_remover");
        dot = Core::resourceManager.GetTexture("splash_dot");
    }
    float before = 0.0f;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const FPoint d = path[i + 1] - path[i];
        const float length = d.Length();
        const float start = before;
        before += length;
        // Legs under one pixel are not drawn but still count in the running distance. With legs of
        // 100 and 80 and the head at 130, the first is drawn whole and the second for 30.
        if (start > headDistance || start + length <= 0.0f || length < 1.0f)
            continue;
        DrawSegment(path[i], length, std::atan2(d.y, d.x), std::min(length, headDistance - start));
    }
}

void SplashEffect::DrawSegment(const FPoint& from, float, float angle, float e)
{
    Render::RenderDeviceInterface& device = *Render::device;
    const IRect stripImage = strip->GetImageRect();
    const float w = static_cast<float>(stripImage.width), h = static_cast<float>(stripImage.height);
    // From here x runs along the leg and y across it, with the strip's middle on the line between
    // the two points.
    device.PushMatrix();
    device.Translate(from.ToVector3());
    device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), angle * 180.0f / math::kPi);
    device.Translate(math::Vector3(0.0f, -h / 2.0f, 0.0f));
    device.SetBlendMode(2);
    strip->Bind(0, 0);
    const float u1 = std::clamp(textureOffset, 0.0f, 1.0f);
    // The strip is shown at its own scale until the clamp: w = 400, e = 100 and offset 0.5 give
    // 0.5 to 0.75. Near the picture's right edge the range is cut at 1, and what is left of it is
    // spread over the leg.
    const float u2 = std::clamp(textureOffset + e / w, 0.0f, 1.0f);
    const auto quad = [&](float x0, float x1, float uStart, float uEnd, const Color& left, const Color& right) {
        FRect position(x0, x1, 0.0f, h);
        FRect uv(uStart, uEnd, 0.0f, 1.0f);
        // Only the adjusted uv is used afterwards; the corners come from x0, x1 and h.
        strip->ScaleUVRect(position, uv);
        Render::DrawQuadColors(math::Vector3(x0, 0.0f, 0.0f), math::Vector3(x1, 0.0f, 0.0f),
                               math::Vector3(x0, h, 0.0f), math::Vector3(x1, h, 0.0f), left, right, left, right,
                               uv.xStart, uv.xEnd, uv.yStart, uv.yEnd);
    };
    const Color opaque = Color::FromAlpha(255), clear = Color::FromAlpha(0);
    // The body first, then a fade to clear ahead of it and one behind it, their uv ranges joining
    // the body's at u2 and u1.
    quad(0.0f, e, u1, u2, opaque, opaque);
    quad(e, e + kSoftEnd, u2, std::clamp(u2 + kSoftEnd / w, 0.0f, 1.0f), opaque, clear);
    quad(-kSoftEnd, 0.0f, std::clamp(u1 - kSoftEnd / w, 0.0f, 1.0f), u1, clear, opaque);
    const float dotHalf = dot->GetImageRect().width / 2.0f;
    dot->DrawF(FPoint(e - dotHalf, 0.0f));
    dot->DrawF(FPoint(-dotHalf, 0.0f));
    // The blend mode is set to 0, not to what it was before the call.
    device.SetBlendMode(0);
    device.PopMatrix();
}
