// Post effects of the match-3 field: the field is drawn into a render target;
// each live shock wave bends that picture in a pass of the shader
// "PostEffectWaves", and a pass of "PostEffectDistortion" displaces it by the
// distortion map that effect layer 8 paints, while that layer has effects.
// The field's frame then puts the finished picture on the screen. While no
// pass would change the picture (the board at rest), the snapshot is drawn
// once and the field draws straight to the screen, the same picture without
// the target's clear and copy (the aquarium behind the board moves every
// frame, so a kept snapshot could not stand for it).
#include "match3/RifGameFieldWidget.h"

#include "common/ShaderPass.h"
#include "core/math/Color.h"
#include "core/math/IRect.h"
#include "core/Log.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/ShaderProgram.h"
#include "render/Target.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kTargetWidth = 1024, kTargetHeight = 768;
constexpr const char* kWavesShader = "PostEffectWaves";
constexpr const char* kDistortionShader = "PostEffectDistortion";
enum { kPicture = 0, kOther = 1, kMap = 2 };
// The effect layer that paints the distortion map.
constexpr int kDistortionLayer = 8;

Render::ShaderProgram* FindShader(const char* id)
{
    if (Core::resourceManager.HasShader(id))
        return Core::resourceManager.GetShader(id);
    Core::LogError(std::string("Match3 post effects: no shader \"") + id + "\" declared; its pass is skipped");
    return nullptr;
}

}  // namespace

void RifGameFieldWidget::Wave::UpdateWave(float dt)
{
    age += dt;
    float envelope;
    if (age < riseEnd) {
        envelope = age / riseEnd;
    } else if (age < holdEnd) {
        envelope = 1.0f;
    } else if (endTime > holdEnd) {
        const float fall = std::clamp((endTime - age) / (endTime - holdEnd), 0.0f, 1.0f);
        envelope = fall * fall;
    } else {
        envelope = 0.0f;  // no fall time: the wave is over at its hold's end
    }
    strength = envelope * amplitude;
    radius = age <= riseEnd ? 0.0f : (age - riseEnd) * speed;
}

void RifGameFieldWidget::InitPostEffects()
{
    waves.clear();
    postEffectsEnabled = gameInfo.getGlobalBool("ShowPostEffect", false);
    if (!postEffectsEnabled)
        return;
    wavesShader = FindShader(kWavesShader);
    distortionShader = FindShader(kDistortionShader);
    EnsureRenderTargets(true);
}

void RifGameFieldWidget::EnsureRenderTargets(bool release)
{
    if (!Render::device)
        return;
    for (std::size_t i = 0; i < renderTargets.size(); ++i) {
        Render::Target*& target = renderTargets[i];
        if (release) {
            if (target)
                Render::device->DeleteRenderTarget(target);
            continue;
        }
        if (target && target->width == kTargetWidth && target->height == kTargetHeight)
            continue;
        if (target)
            Render::device->DeleteRenderTarget(target);
        // Only the first, into which the field is drawn, has a depth surface.
        target = Render::device->CreateRenderTarget(kTargetWidth, kTargetHeight, false, true, i == kPicture);
    }
}

void RifGameFieldWidget::AddWave(const IPoint& point, float amplitude, float reach, float speed, float riseEnd,
                                 float holdEnd, float endTime)
{
    // Only the snapshot step ages waves; without post effects none would end.
    if (!postEffectsEnabled)
        return;
    Wave wave;
    wave.x = static_cast<float>(point.x);
    wave.y = static_cast<float>(kTargetHeight - point.y);
    wave.reach = reach;
    wave.amplitude = amplitude;
    wave.riseEnd = riseEnd;
    wave.holdEnd = holdEnd;
    wave.endTime = endTime;
    wave.speed = speed;
    waves.push_back(wave);
}

void RifGameFieldWidget::UpdateWaves(float dt)
{
    for (auto it = waves.begin(); it != waves.end();) {
        it->UpdateWave(dt);
        it = it->endTime < it->age ? waves.erase(it) : it + 1;
    }
}

bool RifGameFieldWidget::PostEffectPassesIdle() const
{
    return (waves.empty() || !wavesShader) && (effectLayers.Count(kDistortionLayer) == 0 || !distortionShader);
}

void RifGameFieldWidget::RenderPostEffectSnapshot(float dt)
{
    if (!postEffectsEnabled || !Render::device)
        return;
    EnsureRenderTargets(false);
    UpdateWaves(dt);
    const bool restBegins = !postEffectsResting;
    // Drawn straight, the field would take the colour of its layer's fade,
    // which the snapshot's opaque copy does not.
    postEffectsResting = PostEffectPassesIdle() && drawnInPlainColour;
    if (postEffectsResting && !restBegins)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    device.BeginRenderToTarget(renderTargets[kPicture], Color::FromRGBA(0, 0, 0, 255));
    drawingSnapshot = true;
    device.PushMatrix();
    Draw();
    device.PopMatrix();
    drawingSnapshot = false;
    device.EndRenderToTarget();
    ApplyWaves();
    ApplyDistortion();
}

void RifGameFieldWidget::ApplyWaves()
{
    if (waves.empty() || !wavesShader)
        return;
    EnsureRenderTargets(false);
    Render::RenderDeviceInterface& device = *Render::device;
    Render::Target* source = renderTargets[kPicture];
    Render::Target* destination = renderTargets[kOther];
    const float globalTransform[4] = {static_cast<float>(device.GetBackBufferWidth()),
                                      static_cast<float>(device.GetBackBufferHeight()), 0.0f, 0.0f};
    for (const Wave& wave : waves) {
        device.BeginRenderToTarget(destination, Color::FromRGBA(0, 0, 0, 0));
        SetModelViewProjConstant(*wavesShader);
        const float constant[8] = {wave.x, wave.y, wave.strength, wave.reach, wave.radius, 0.0f, 0.0f, 0.0f};
        SetPixelConstantIfUsed(*wavesShader, "wave", constant, 8);
        SetVertexConstantIfUsed(*wavesShader, "globalTransform", globalTransform, 4);
        wavesShader->Bind();
        {
            const OpaqueCopy opaque;
            source->Draw(FPoint(0.0f, 0.0f));
        }
        device.EndRenderToTarget();
        wavesShader->Unbind();
        std::swap(source, destination);
    }
    renderTargets[kPicture] = source;
    renderTargets[kOther] = destination;
}

void RifGameFieldWidget::ApplyDistortion()
{
    if (!distortionShader)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    EnsureRenderTargets(false);
    Render::Target* map = renderTargets[kMap];
    device.BeginRenderToTarget(map, Color::FromRGBA(0, 0, 0, 255));
    // The layer's painters draw in screen units, whatever they leave behind
    // on the matrix stack goes with the scope.
    device.PushMatrix();
    device.Scale(static_cast<float>(renderTargets[kPicture]->width) / kTargetWidth,
                 static_cast<float>(renderTargets[kPicture]->height) / kTargetHeight, 1.0f);
    effectLayers.DrawLayer(kDistortionLayer);
    device.PopMatrix();
    device.EndRenderToTarget();
    // A layer without effects leaves the map black, through which the pass
    // would copy the picture's colours unchanged: the picture is kept as it
    // is (only its alpha, which nothing on the screen reads, stays as drawn).
    if (effectLayers.Count(kDistortionLayer) == 0)
        return;

    Render::Target* source = renderTargets[kPicture];
    Render::Target* destination = renderTargets[kOther];
    device.BeginRenderToTarget(destination, Color::FromRGBA(0, 0, 0, 0));
    SetModelViewProjConstant(*distortionShader);
    const float offset[4] = {1.0f / static_cast<float>(map->surfaceWidth), 1.0f / static_cast<float>(map->surfaceHeight),
                             0.0f, 0.0f};
    SetPixelConstantIfUsed(*distortionShader, "offset", offset, 4);
    distortionShader->Bind();
    {
        const OpaqueCopy opaque;
        source->Bind(0, 0);
        map->Bind(1, 0);
        FRect uv(0.0f, 1.0f, 0.0f, 1.0f);
        source->ScaleUV(uv);
        Render::DrawRectXYWH(0, 0, source->width, source->height, uv.xStart, uv.xEnd, uv.yStart, uv.yEnd);
    }
    device.EndRenderToTarget();
    distortionShader->Unbind();
    renderTargets[kPicture] = destination;
    renderTargets[kOther] = source;
}

void RifGameFieldWidget::DrawSnapshotBackdrop()
{
    // What the snapshot's clear leaves under the field: opaque black over
    // the whole screen, replacing whatever lies below the field's layer.
    const OpaqueCopy opaque;
    Render::device->BindStage0(nullptr);
    Render::PushColor(Color::FromRGBA(0, 0, 0, 255));
    Render::DrawRect(IRect(0, 0, kTargetWidth, kTargetHeight));
    Render::PopColor();
}

void RifGameFieldWidget::DrawPostEffectResult()
{
    if (!Render::device)
        return;
    EnsureRenderTargets(false);
    Render::RenderDeviceInterface& device = *Render::device;
    const OpaqueCopy opaque;
    Render::Target* picture = renderTargets[kPicture];
    // The targets keep the picture upright (y up, like the screen), so it
    // is only scaled onto the logical screen.
    device.PushMatrix();
    device.Scale(static_cast<float>(kTargetWidth) / picture->width,
                 static_cast<float>(kTargetHeight) / picture->height, 1.0f);
    picture->Draw(FPoint(0.0f, 0.0f));
    device.PopMatrix();
}
