/*
 * Takes one object from its place in the scene until it is gone, together with the shadows and
 * overlays tied to it. Once state is Collecting, the picture pulses and shrinks; in Leaving it
 * rises out of view, or flies along a path if it is a shell; then it is Gone. Update drives these
 * steps and Draw shows the result. stateTime runs on from one state to the next, so the formulas
 * of Leaving rely on the value that Collecting ends with.
 */
#include "hiddenobject/ISpyItem.h"

#include "core/math/Easing.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "scene/particles/ParticleEffect.h"
#include "sprites/DisplayObject2D.h"
#include "widgets/MessageVariables.h"

#include <algorithm>
#include <cmath>

namespace {

using math::kPi;
constexpr float kSwayDegrees = 5.0f;
constexpr float kGoneHeight = 2000.0f;  // global y above which a leaving item is gone
// Random points tried on the picture for the find's bubbles before they
// settle on its centre (a picture without an opaque pixel has none to hit).
constexpr int kBubbleTries = 500;

float Sway(float seconds)
{
    // The result is in radians: at one second the sine is about 0.84, which gives 4.2 degrees or
    // 0.073.
    return std::sin(seconds) * kSwayDegrees * kPi / 180.0f;
}

void Append(std::vector<std::shared_ptr<ISpySprite>>& list, const std::shared_ptr<ISpySprite>& sprite)
{
    // Null and repeated sprites are left out, so no tied sprite is faded or turned twice.
    if (sprite && std::find(list.begin(), list.end(), sprite) == list.end())
        list.push_back(sprite);
}

}  // namespace

void ISpyItem::Draw(bool foundPass)
{
    // The end of a hover effect is noticed here, not in Update, and brings the hidden overlays
    // back.
    if (effectPlaying && (!particleEffect || !particleEffects.IsAlive(particleEffect))) {
        effectPlaying = false;
        particleEffect = nullptr;
        if (hideOverlays)
            for (const auto& overlay : overlays)
                overlay->visible = true;
    }
    // These effects are drawn before the state test, so a shell's trail can still fade after the
    // item is Gone.
    effects.Draw();
    // An item to find appears only in the pass with foundPass false, a collected or leaving one
    // only in the other.
    if (state == Gone || (state == ToFind && foundPass) || (state != ToFind && !foundPass))
        return;
    if (display && !(effectPlaying && hideObject)) {
        display->Draw();
        if (glowing) {
            Render::device->SetBlendMode(Render::kBlendAdd);
            // The second, additive drawing pulses between alpha 0.2 and 0.9, and is at 0.9 when
            // glowTime is 0.
            Render::PushAlpha(std::fabs(std::sin(glowTime * 2.1f + 1.5707964f)) * 0.7f + 0.2f);
            display->Draw();
            Render::PopAlpha();
            Render::device->SetBlendMode(Render::kBlendAlpha);
        }
    }
    particleEffects.Draw();
}

void ISpyItem::Update(float dt)
{
    if (state == Gone || !display)
        return;
    if (followEffect && effects.IsAlive(followEffect))
        followEffect->SetPos(display->GetWorldOrigin());
    // The bubbles jump to a new random point of the picture on each update.
    if (bubblesEffect && effects.IsAlive(bubblesEffect))
        PlaceBubbles();
    if (hasOffset)
        TurnTiedSprites();
    if (glowing)
        glowTime += dt;
    // The state is tested once per update, so an item that turns to Leaving in UpdateCollecting
    // first moves on the next one.
    if (state == Collecting)
        UpdateCollecting(dt);
    else if (state == Leaving && IsShell())
        UpdateShellFlight(dt);
    else if (state == Leaving)
        UpdateLeaving(dt);
    display->Update(dt);
}

FPoint ISpyItem::RandomOpaquePoint() const
{
    for (int attempt = 0; attempt < kBubbleTries; ++attempt) {
        const float x = Core::RandUnit() * width;
        const FPoint tried(x, Core::RandUnit() * height);
        if (display->IsOpaqueAt(tried.ToIPoint()))
            return tried;
    }
    return FPoint(width * 0.5f, height * 0.5f);
}

void ISpyItem::PlaceBubbles()
{
    // The random point counts from the picture's corner and position is its centre, hence the half
    // size taken off: in a 100 by 60 picture the point (80, 10) lies (30, -20) from the centre.
    bubblesEffect->SetPos(display->position + RandomOpaquePoint() - FPoint(width, height) * 0.5f);
}

void ISpyItem::TurnTiedSprites()
{
    // Shadows and overlays copy the angle of the item's first child, or 0 if it has none, so they
    // turn with it.
    const float angle = display->children.empty() ? 0.0f : display->children.front()->GetFirstChildAngle();
    auto turn = [angle](const std::vector<std::shared_ptr<ISpySprite>>& tied) {
        for (const auto& sprite : tied)
            if (sprite->display && !sprite->display->children.empty())
                sprite->display->children.front()->SetAngle(angle);
    };
    if (hasShadows)
        turn(shadows);
    if (hasOverlays)
        turn(overlays);
}

void ISpyItem::UpdateCollecting(float dt)
{
    stateTime += dt;
    if (stateTime <= 0.5f) {
        const float zoom = 1.0f + 0.25f * std::sin(3.14f * ease(stateTime, 0.0f, 0.25f));
        display->scaleX = display->scaleY = zoom;
    } else {
        // The shrinking slows to a stop: its rate is 0.35 per second at time 0.5 and 0 at time 1.
        display->scaleX -= dt * (1.0f - stateTime) * 0.7f;
        display->scaleY -= dt * (1.0f - stateTime) * 0.7f;
    }
    display->SetAngle(Sway(stateTime));
    if (stateTime >= 1.0f) {
        riseSpeed = 0.0f;
        state = Leaving;
        // The overshoot of the last step is cut off, so that both ways of leaving start from
        // exactly 1.
        stateTime = 1.0f;
        if (IsShell())
            StartShellFlight();
    }
}

// The screen answers "GetNextShellPos" with "ItemSetNextShellPos", which
// sets flightTarget, at once or later.
void ISpyItem::StartShellFlight()
{
    // The request goes out before the path is built, so a target that is answered at once is
    // already used for the keys below.
    SendToISpyWidget(Message("GetNextShellPos"));
    const FPoint from = display->position;
    flightPath.Clear();
    flightPath.addKey(from);
    // The middle key has the target's x at half the height: from (200, 100) to (900, 700) it is
    // (900, 400), so the shell first swings sideways and then rises.
    flightPath.addKey(FPoint(flightTarget.x, (flightTarget.y + from.y) * 0.5f));
    flightPath.addKey(flightTarget);
    flightPath.CalculateGradient(false);
    flightTrail = effects.AddEffect("ShellTrace");
    if (flightTrail) {
        flightTrail->SetPos(from);
        flightTrail->Reset();
    }
}

void ISpyItem::UpdateLeaving(float dt)
{
    // d is 0 when leaving begins and grows by 1.4 per second, so sway and fading set in gradually.
    const float d = stateTime * 0.5f - 0.5f;
    stateTime += dt * 2.8f;
    // The rise accelerates from rest: after one second riseSpeed is 19, which moves the picture at
    // 532 units per second.
    riseSpeed += dt * 19.0f;
    display->position =
        display->position + FPoint(dt * std::sin(d * 8.0f + 1.57f) * 200.0f * d * 0.05f, dt * riseSpeed * 28.0f);
    display->SetAngle(Sway(stateTime));
    display->alpha = math::Clamp(0.0f, 1.0f, display->alpha - dt * d * 0.1f);
    FadeShadows(dt * d * 8.0f);
    if (display->GetWorldOrigin().y > kGoneHeight)
        state = Gone;
}

// The flight's share is read from the eased time, whose curve turns back
// after its end: a time past the end counts as the end, so that no step
// length can carry a shell over its arrival.
void ISpyItem::UpdateShellFlight(float dt)
{
    // stateTime starts at 1 and gains 0.75 per second, so the time reaches its cap after about
    // 1.33 seconds. The added 0.01 gives the arrival test below a margin.
    const float p = ease(std::min(stateTime - 1.0f, 1.0f), 0.5f, 0.2f) + 0.01f;
    stateTime += dt * 0.75f;
    display->position = flightPath.getGlobalFrame(p);
    if (flightTrail && effects.IsAlive(flightTrail))
        flightTrail->SetPos(display->position);
    FadeShadows(dt * p * 12.0f);
    // Shrinking stops at a drawn width of 32: a picture 80 wide stops near scale 0.4.
    if (display->scaleX * std::floor(width) > 32.0f && p > 0.2f) {
        display->scaleX -= dt;
        display->scaleY -= dt;
    }
    if (p > 0.9f)
        display->alpha = math::Clamp(0.0f, 1.0f, display->alpha - 2.0f * dt);
    if (p >= 1.0f) {
        // The trail is told to finish, not killed, and Gone makes Update return early, so
        // "AddShell" is sent once per shell.
        effects.FinishAll();
        SendToISpyWidget(Message("ISpyField", "AddShell"));
        state = Gone;
    }
}

void ISpyItem::FadeShadows(float amount)
{
    if (!hasShadows)
        return;
    for (const auto& shadow : shadows)
        if (shadow->display)
            shadow->display->alpha = math::Clamp(0.0f, 1.0f, shadow->display->alpha - amount);
}

bool ISpyItem::MouseMove(const IPoint& point)
{
    ISpySprite::MouseMove(point);
    // The result tells only whether the hover effect applies; what the base class returns is not
    // used.
    return Hover(point);
}

bool ISpyItem::Hover(const IPoint& point)
{
    if (!hasParticleEffect || state != ToFind)
        return false;
    if (display && display->ContainsPoint(point)) {
        StartParticleEffect();
        return true;
    }
    // effectPlaying stays set until Draw sees that the effect has died, so coming back to the item
    // cannot start a second one meanwhile.
    if (effectPlaying)
        particleEffects.FinishAll();
    return false;
}

void ISpyItem::AcceptMessage(const Message& message)
{
    if (message.is("ItemSetNextShellPos"))
        TryGetFPoint(message.getVariables(), "pos", flightTarget);
}

void ISpyItem::SetParticleEffect(const std::string& name, bool hideObject_, bool hideOverlays_)
{
    hasParticleEffect = true;
    effectName = name;
    hideObject = hideObject_;
    hideOverlays = hideOverlays_;
}

void ISpyItem::StartParticleEffect()
{
    if (effectPlaying || !display)
        return;
    particleEffect = particleEffects.AddEffect(effectName);
    if (!particleEffect) {  // logged by the container; the item stops asking for it
        hasParticleEffect = false;
        return;
    }
    particleEffect->SetPos(display->position);
    particleEffect->Reset();
    effectPlaying = true;
    if (hideOverlays)
        for (const auto& overlay : overlays)
            overlay->visible = false;
}

void ISpyItem::AddShadow(const std::shared_ptr<ISpySprite>& sprite)
{
    Append(shadows, sprite);
    hasShadows = true;
}

void ISpyItem::AddOverlay(const std::shared_ptr<ISpySprite>& sprite)
{
    const std::size_t before = overlays.size();
    Append(overlays, sprite);
    hasOverlays = true;
    // An unchanged size means the sprite was null or already listed; testing it first keeps the
    // null from being dereferenced.
    if (overlays.size() == before || !display || !sprite->display)
        return;
    // The overlay gets the item's own grid, so both are distorted alike.
    if (std::shared_ptr<Distortion> grid = display->GetDistortion())
        sprite->display->SetDistortion(grid);
}

void ISpyItem::ClearOverlays()
{
    overlays.clear();
    hasOverlays = false;
}

void ISpyItem::ReleaseLinks()
{
    // The containers own these effects, so the pointers are dropped before KillAll ends what they
    // point to.
    flightTrail = followEffect = bubblesEffect = particleEffect = nullptr;
    shadows.clear();
    overlays.clear();
    effects.KillAll();
    particleEffects.KillAll();
}

void ISpyItem::OnHit()
{
    // Hits after the first find are ignored; state itself is not changed here.
    if (state != ToFind)
        return;
    effectPlaying = false;
    // A hit cuts the hover effect off at once, while moving the mouse away lets it finish.
    particleEffects.KillAll();
    glowing = false;
}
