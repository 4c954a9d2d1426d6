/*
 * Shows one upgrade of a tank background through three values: a fade, a pulse and a glow. Update
 * advances them, rereads from the active player whether the upgrade is bought, and redraws a
 * screen-sized copy of the sprites while a render target exists. Draw combines the values and adds
 * that copy for the flash. Appear creates the target; Update frees it once the fade-out or the
 * flash has ended.
 */
#include "decor/BackgroundUpgrades.h"

#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Target.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "widgets/SmoothChangableFloat.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kUpgradeAppearSeconds = 0.5f;
constexpr float kUpgradeGlowSeconds = 3.0f;
constexpr float kUpgradePi = 3.14159265f;

}  // namespace

BackgroundUpgrades::BackgroundUpgrades(const Element* root, const std::string& background, const std::string& upgrade,
                                       bool staticDraw)
    : BackgroundBasic(root, background, "DefaultBackground"), upgradeName(upgrade), staticDraw(staticDraw)
{
    // Read before the faders are made because it sets their start: an owned upgrade begins at 1,
    // settled with no fade or flash, and one not owned begins at 0, hidden.
    bought = ReadBought();
    const float start = bought ? 1.0f : 0.0f;
    appearFader = std::make_shared<SmoothChangableFloat>(start, kUpgradeAppearSeconds, 0.5f, 0.5f, false);
    glowFader = std::make_shared<SmoothChangableFloat>(start, kUpgradeGlowSeconds, 0.5f, 0.5f, false);
    pulse = start;
}

BackgroundUpgrades::~BackgroundUpgrades()
{
    DeleteRenderTarget();
}

bool BackgroundUpgrades::ReadBought() const
{
    const auto player = gameInfo.GetActivePlayerInfo();
    return player && player->IsBackgroundUpgradeBought(name, upgradeName);
}

void BackgroundUpgrades::Load()
{
    const Element* own = root ? root->first_node(name.c_str()) : nullptr;
    const Element* list = own ? own->first_node("Upgrades") : nullptr;
    const Element* element = list ? list->first_node(upgradeName.c_str()) : nullptr;
    if (!element) {
        Core::LogError("Tank background \"" + name + "\": no upgrade \"" + upgradeName + "\" under \"Upgrades\"");
        return;
    }
    if (!element->first_node())
        return;
    inFront = Xml::ReadBoolOr(element, "front", false);
    LoadSprites(element);
}

float BackgroundUpgrades::GetAppearValue() const
{
    return appearFader->GetValue();
}

float BackgroundUpgrades::GetGlowValue() const
{
    return glowFader->GetValue();
}

void BackgroundUpgrades::Appear()
{
    appearFader->SetTarget(1.0f);
    // The target is made only while the cached flag still says not bought, so SetBought has a copy
    // to flash only if a preview made one or no Update has seen the purchase yet.
    if (!bought && !renderTarget && Render::device)
        renderTarget = Render::device->CreateRenderTarget(Render::device->GetWidth(), Render::device->GetHeight(),
                                                          true, true, true);
}

void BackgroundUpgrades::SetBought()
{
    Appear();
    glowFader->SetTarget(1.0f);
}

void BackgroundUpgrades::Disappear()
{
    // Read again because the flag may date from the last Update, and an upgrade bought since then
    // must not fade out.
    bought = ReadBought();
    if (!bought)
        appearFader->SetTarget(0.0f);
}

void BackgroundUpgrades::DeleteRenderTarget()
{
    if (renderTarget && Render::device)
        Render::device->DeleteRenderTarget(renderTarget);
    renderTarget = nullptr;
}

void BackgroundUpgrades::Update(float dt)
{
    BackgroundBasic::Update(dt);
    appearFader->Update(dt);
    glowFader->Update(dt);
    // Only the phase within one swing matters; keeping it small keeps sin exact.
    pulseTime = std::fmod(pulseTime + 2.0f * dt, 2.0f);
    bought = ReadBought();
    if (bought) {
        // From 1.25 the clamp drops the pulse to 1 at once; from 0.75 it climbs there in 0.125 s.
        // Clamping yields exactly 1, which the equality test below relies on.
        pulse = std::clamp(pulse + 2.0f * dt, 0.0f, 1.0f);
        if (pulse == 1.0f && glowFader->GetValue() == 1.0f)
            DeleteRenderTarget();
    } else {
        // pulseTime runs at 2 per second, so a full swing takes one second: 0.5 gives 1.25, 1
        // gives 1 and 1.5 gives 0.75.
        pulse = 1.0f + 0.25f * std::sin(kUpgradePi * pulseTime);
        if (appearFader->GetValue() == 0.0f)
            DeleteRenderTarget();
    }
    if (renderTarget && Render::device) {
        Render::Target* target = renderTarget;
        renderTarget = nullptr;  // the copy is being drawn, not drawn from
        Render::device->BeginRenderToTarget(target, Color::FromRGBA(0, 0, 0, 0));
        BackgroundBasic::Draw();
        Render::device->EndRenderToTarget();
        renderTarget = target;
    }
}

void BackgroundUpgrades::Draw()
{
    if (staticDraw) {
        BackgroundBasic::Draw();
        return;
    }
    const float appear = appearFader->GetValue();
    if (appear == 0.0f)
        return;
    const float brightness = pulse * appear;
    // One run of the glow fader from 0 to 1 covers two cosine waves: 0.25 and 0.75 give 1, while
    // 0, 0.5 and 1 give about 0.
    const float glow = (1.0f - std::cos(4.0f * kUpgradePi * glowFader->GetValue())) / 2.0f;
    DrawSpritesPulsing(brightness, glow);
    DrawGlow(glow);
}

void BackgroundUpgrades::DrawSpritesPulsing(float brightness, float glow)
{
    if (brightness < 1.0f) {
        Render::PushAlpha(brightness);
        BackgroundBasic::Draw();
        Render::PopAlpha();
        return;
    }
    BackgroundBasic::Draw();
    // Brightness above 1 needs a second, additive pass: 1.25 adds a copy at alpha 0.25. During a
    // flash the pass is left out, and DrawGlow does the brightening.
    if (brightness > 1.0f && glow == 0.0f && Render::device) {
        Render::device->SetBlendMode(Render::kBlendAdd);
        Render::PushAlpha(brightness - 1.0f);
        BackgroundBasic::Draw();
        Render::PopAlpha();
        Render::device->SetBlendMode(Render::kBlendAlpha);
    }
}

void BackgroundUpgrades::DrawGlow(float glow)
{
    if (glow <= 0.0f || !renderTarget || !Render::device)
        return;
    Render::device->SetBlendMode(Render::kBlendAdd);
    Render::PushAlpha(std::min(glow, 1.0f));
    renderTarget->Draw(FPoint(0.0f, 0.0f));
    Render::PopAlpha();
    Render::device->SetBlendMode(Render::kBlendAlpha);
}
