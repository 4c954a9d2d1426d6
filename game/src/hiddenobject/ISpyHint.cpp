/*
 * Moves a point along a curve of three keys with a trail effect behind it, then ends with a burst
 * and a sound. Start builds the path, Update advances t until it reaches 1, and Stop drops the
 * flight without the ending.
 */
#include "hiddenobject/ISpyHint.h"

#include "MM/Manager.h"
#include "scene/particles/ParticleEffect.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFlightSpeed = 0.33f;  // of the path per second

}  // namespace

ISpyHint::ISpyHint() : playSample([](const std::string& id) { MM::manager.PlaySample(id, false); })
{
}

void ISpyHint::Start(float x0, float y0, float x1, float y1)
{
    t = 0.0f;
    path.Clear();
    path.addKey(FPoint(x0, y0));
    const float dx = x0 - x1;
    const float dy = y0 - y1;
    // From (100, 700) to (500, 600) dx is -400 and dy is 100, so the control point is x 300 and y
    // 850, which the clamp lowers to 680.
    FPoint control;
    if (std::fabs(dy) <= std::fabs(dx))
        control = FPoint(std::clamp(x0 - 0.5f * dx, 40.0f, 970.0f), std::clamp(y0 + std::fabs(1.5f * dy), 100.0f, 680.0f));
    else
        control = FPoint(std::clamp(x0 - 1.5f * dx, 40.0f, 970.0f), std::clamp(y0 - 0.5f * dy, 100.0f, 680.0f));
    path.addKey(control);
    path.addKey(FPoint(x1, y1));
    path.CalculateGradient(false);
    // The trail of a flight still under way fades where it is.
    if (trailEffect && IsAlive(trailEffect))
        trailEffect->Finish();
    trailEffect = AddEffect("HintSleif");
    if (trailEffect) {
        trailEffect->SetPos(FPoint(x0, y0));
        trailEffect->Reset();
    }
    flying = true;
}

void ISpyHint::Update(float dt)
{
    if (!flying)
        return;
    t += kFlightSpeed * dt;
    // A long step can carry t past 1; the limit puts the burst on the last key.
    const FPoint at = path.getGlobalFrame(std::min(t, 1.0f));
    if (trailEffect && IsAlive(trailEffect))
        trailEffect->SetPos(at);
    if (t < 1.0f)
        return;
    t = 0.0f;
    flying = false;
    if (ParticleEffect* burst = AddEffect("HintShow")) {
        burst->SetPos(at);
        burst->Reset();
    }
    // This comes after the burst is added, so it reaches the burst as well as the trail.
    FinishAll();
    playSample("ispy_hint_done");
}

void ISpyHint::Stop()
{
    t = 0.0f;
    flying = false;
    path.Clear();
    KillAll();
    trailEffect = nullptr;
}

FPoint ISpyHint::GetControlPoint() const
{
    return path.getSectors() >= 1 ? path.getFrame(1, 0.0f) : FPoint();
}
