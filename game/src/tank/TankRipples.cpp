/*
 * Draws the ripples that the pointer leaves on the water, and plays their sound. AddRipple starts
 * one at the press, and DragRipples adds more along the drag. With the shader, the ripples are
 * particles holding normals: CaptureForRipples draws the scene into one target and the normals
 * into a second, and DrawRippleComposition later combines the two on the screen. Without the
 * shader, AddRipple starts a plain effect instead. Both targets are shared by the two passes and
 * fitted to the screen height by PrepareRippleTargets.
 */
#include "tank/Tank.h"

#include "common/ShaderPass.h"
#include "core/math/FPoint.h"
#include "fish/FishScriptCalls.h"
#include "gui/InputSystemImpl.h"
#include "MM/Manager.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/ShaderProgram.h"
#include "render/Target.h"
#include "resources/ResourceManager.h"
#include "scene/particles/ParticleEffect.h"
#include "state/GameInfo.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRippleDistance = 20.0f;
constexpr float kRippleFadeTime = 0.5f;
const char* const kRippleSound = "Riple";  // the resource id is spelled so
const char* const kRippleShader = "Ripple";

void StartRippleAt(EffectsContainer& effects, const char* name, const FPoint& point)
{
    if (ParticleEffect* effect = effects.AddEffect(name)) {
        effect->SetPos(point);
        effect->Reset();
    }
}

// A target of the size, made again when it has another.
// The targets are 4 : 3 at the screen's height.
int RippleTargetWidth(int height)
{
    // A height of 1080 gives 1080 / 768 * 1024 = 1440, which is narrower than a 1920 wide screen.
    return int(float(height) / 768.0f * 1024.0f);
}

// Takes the pointer by reference so that the caller's member follows the new target. Creation can
// leave it null, which is why both passes test the targets before drawing.
void FitRippleTarget(Render::Target*& target, int width, int height, bool depth)
{
    if (target && target->width == width && target->height == height)
        return;
    if (target)
        Render::device->DeleteRenderTarget(target);
    target = Render::device->CreateRenderTarget(width, height, false, true, depth);
}

}  // namespace

float Tank::RipplePan(float x)
{
    // Maps x 0 to -1, 512 to 0 and 1024 to 1; the clamp covers a pointer outside that range.
    return std::clamp(2.0f * x / 1024.0f - 1.0f, -1.0f, 1.0f);
}

FPoint Tank::GlassKnockVolumeAndPan(const IPoint& point)
{
    // Volume falls as y grows: 1.0 at y 0, 0.65 at 384 and 0.3 at 768, so a knock is never silent.
    const float up = std::clamp(float(point.y) / 768.0f, 0.0f, 1.0f);
    const float across = std::clamp(float(point.x) / 1024.0f, 0.0f, 1.0f);
    return FPoint(1.0f - 0.7f * up, -1.0f + 2.0f * across);
}

void Tank::AddRipple()
{
    // Starting from zero, the first drag ripple needs the full kRippleDistance from the press.
    rippleTravel = 0.0f;
    rippling = true;
    const IPoint mouse = Core::inputSystem.GetMousePos();
    StartRippleAt(rippleShader ? rippleNormalEffects : rippleEffects, rippleShader ? "RippleNormalMove" : "Ripple",
                  FPoint(float(mouse.x), float(mouse.y)));
}

// The drag always rings the normals; without the shader they are never drawn.
void Tank::DragRipples(const IPoint& point)
{
    if (!rippling) {
        if (rippleSound != -1) {
            MM::manager.FadeSample(rippleSound, kRippleFadeTime, 0.0f);
            // Forgetting the handle lets the next drag start a new sample while this one fades
            // out.
            rippleSound = -1;
        }
        return;
    }
    const float pan = RipplePan(float(point.x));
    if (rippleSound == -1) {
        // A failed start leaves -1, so the next call tries again.
        rippleSound = MM::manager.PlaySampleEx(kRippleSound, true, 0.0f, false, 1.0f);
        if (rippleSound != -1)
            MM::manager.FadeSample(rippleSound, kRippleFadeTime, 1.0f);
    }
    if (rippleSound != -1)
        MM::manager.SetSamplePan(rippleSound, pan);
    // Sums the path length, not the distance from the start: moves of 12 and 9 make 21 and set off
    // a ripple, and the excess of 1 is dropped. lastMousePos must still hold the previous point
    // here, or nothing would add up.
    rippleTravel += std::hypot(float(point.x - lastMousePos.x), float(point.y - lastMousePos.y));
    if (rippleTravel > kRippleDistance) {
        StartRippleAt(rippleNormalEffects, "RippleNormalMove", FPoint(float(point.x), float(point.y)));
        rippleTravel = 0.0f;
        CallLuaPredicate("LeftMouseClick", point);
    }
}

void Tank::PrepareRippleTargets(bool release)
{
    if (!Render::device)
        return;
    if (release) {
        if (sceneTarget)
            Render::device->DeleteRenderTarget(sceneTarget);
        if (rippleTarget)
            Render::device->DeleteRenderTarget(rippleTarget);
        return;
    }
    const int height = Render::device->GetHeight();
    const int width = RippleTargetWidth(height);
    FitRippleTarget(sceneTarget, width, height, true);
    FitRippleTarget(rippleTarget, width, height, false);
}

IPoint Tank::GetRippleTargetSize() const
{
    return sceneTarget ? IPoint(sceneTarget->width, sceneTarget->height) : IPoint(0, 0);
}

void Tank::CaptureForRipples()
{
    // Cleared first, so that whichever return is taken, an old capture does not count as a new
    // one.
    sceneCaptured = false;
    if (!rippleShader || !Render::device || RipplesShowNothing())
        return;
    PrepareRippleTargets(false);
    if (!sceneTarget || !rippleTarget)
        return;
    Render::device->SetMatrixMode(Render::kMatrixWorld);
    Render::device->PushMatrix();
    Render::device->LoadMatrix(math::Matrix4().SetIdentity());
    // Set just around the nested Draw, so that code reached from it can tell this pass from the
    // one on the screen.
    capturing = true;
    Render::device->BeginRenderToTarget(sceneTarget, Color::FromRGBA(0, 0, 0, 0));
    Draw();
    Render::device->EndRenderToTarget();
    capturing = false;
    Render::device->BeginRenderToTarget(rippleTarget, Color::FromRGBA(0, 0, 0, 0));
    // The ripples are placed in 1024 x 768 coordinates, so they are scaled to the target, by
    // 1.40625 at 1440 x 1080.
    Render::device->Scale(float(rippleTarget->width) / 1024.0f, float(rippleTarget->height) / 768.0f, 1.0f);
    rippleNormalEffects.Draw();
    Render::device->EndRenderToTarget();
    Render::device->PopMatrix();
    sceneCaptured = true;
}

// Needs a device, which CaptureForRipples checks first. On a 4 : 3 screen without ripples the
// capture can be left out; on a 1920 x 1080 screen the widths 1440 and 1920 differ, so it is made
// even with no ripple.
bool Tank::RipplesShowNothing() const
{
    return rippleNormalEffects.Count() == 0 && RippleTargetWidth(Render::device->GetHeight()) == Render::device->GetWidth();
}

void Tank::TakeRippleShader()
{
    if (gameInfo.getGlobalBool("ShowPostEffect", false) && Core::resourceManager.HasShader(kRippleShader))
        rippleShader = Core::resourceManager.GetShader(kRippleShader);
}

// The scene picture of the last capture, bent by the ripple normals, fills
// the screen; the scene itself is not drawn again.
bool Tank::DrawRippleComposition()
{
    // rippleShader must be set before this is called; false tells the caller that nothing was
    // drawn.
    PrepareRippleTargets(false);
    if (!sceneTarget || !rippleTarget)
        return false;
    Render::RenderDeviceInterface& device = *Render::device;
    // The targets keep the picture upright (y up, like the screen), so it is
    // only scaled onto the screen.
    device.PushMatrix();
    // Must come before the shader's matrix constant is set, since that is taken from the current
    // matrices. From 1440 x 1080 to 1920 x 1080 it stretches x by 1.333 and leaves y alone.
    device.Scale(float(device.GetWidth()) / float(sceneTarget->width),
                 float(device.GetHeight()) / float(sceneTarget->height), 1.0f);
    SetModelViewProjConstant(*rippleShader);
    const float texel[4] = {1.0f / float(rippleTarget->surfaceWidth), 1.0f / float(rippleTarget->surfaceHeight), 0.0f,
                            0.0f};
    SetPixelConstantIfUsed(*rippleShader, "tcOffsets", texel, 4);
    rippleShader->Bind();
    {
        const OpaqueCopy opaque;
        sceneTarget->Bind(0, 0);
        rippleTarget->Bind(1, 0);
        FRect uv(0.0f, 1.0f, 0.0f, 1.0f);
        sceneTarget->ScaleUV(uv);
        Render::DrawRectXYWH(0, 0, sceneTarget->width, sceneTarget->height, uv.xStart, uv.xEnd, uv.yStart, uv.yEnd);
    }
    rippleShader->Unbind();
    device.PopMatrix();
    return true;
}
