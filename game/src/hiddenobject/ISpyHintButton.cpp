/*
 * Wraps a button that gives one hint and then has to refill. OnMouseDown disables it and starts
 * the countdown, Update runs the countdown, and Draw enables the button again once nothing is
 * left, so a refill is not complete until a Draw follows the last Update.
 */
#include "hiddenobject/ISpyHintButton.h"

#include "core/messages/Message.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "render/DrawHelpers.h"
#include "render/Texture.h"
#include "scene/particles/ParticleEffect.h"
#include "state/GameInfo.h"
#include "widgets/UsualButton.h"

namespace {

constexpr float kButtonSpeed = 3.0f;
constexpr float kReadyShare = 0.91f;  // the share of the refill time after which the hint is ready
constexpr float kProgressEdge = 4.0f;  // pixels of the progress picture's soft edge
constexpr int kUsedHintsAchievement = 37;

}  // namespace

ISpyHintButton::ISpyHintButton(const std::string& name, int x, int y)
    : button(std::make_shared<UsualButton>(name, IPoint(x, y), kButtonSpeed, "ISpyHint", true, -1)),
      position(x, y),
      upTexture(button->GetUpTexture())
{
    progressCorner = position;
    // The progress picture is placed by its corner, the button by its centre: a picture 100 wide
    // at x 500 starts at 450.
    if (upTexture) {
        const IRect size = upTexture->GetImageRect();
        progressCorner = IPoint(x - size.width / 2, y - size.height / 2);
    }
}

ISpyHintButton::~ISpyHintButton() = default;

bool ISpyHintButton::OnMouseDown(const IPoint& point)
{
    if (!button->HitTest(point))
        return false;
    // A press during the refill still counts as a hit but sends no hint.
    if (!available)
        return true;
    button->Disable();
    refillLeft = refillTime;
    available = false;
    if (ParticleEffect* pressed = effects.AddEffect("HintPressed")) {
        pressed->SetPos(FPoint(position));
        pressed->Reset();
    }
    effects.FinishAll();
    Message hint("ShowHint");
    hint.getVariables().setFPoint("pos", FPoint(position));
    SendToISpyWidget(hint);
    gameInfo.IncreaseStat("UsedHints", 1);
    AddISpyAchievementProgress(kUsedHintsAchievement);
    return true;
}

void ISpyHintButton::Update(float dt)
{
    button->Update(dt);
    // Restart leaves the button available with a full refillLeft, so the countdown must wait for
    // the first press.
    if (available || !(refillLeft > 0.0f))
        return;
    refillLeft -= dt;
    // With a refill time of 60 seconds, the rest is dropped when less than 5.4 seconds are left.
    if (GetRefillProgress() > kReadyShare)
        refillLeft = 0.0f;
}

float ISpyHintButton::GetRefillProgress() const
{
    // A refill time of zero counts as done, which avoids the division.
    return refillTime > 0.0f ? 1.0f - refillLeft / refillTime : 1.0f;
}

void ISpyHintButton::Draw()
{
    button->Draw();
    if (refillLeft > 0.0f) {
        if (upTexture)
            Render::DrawProgressTexture(*upTexture, FPoint(progressCorner), GetRefillProgress(), kProgressEdge);
    } else if (!available) {
        // This branch runs once per refill, because available is set here.
        button->Enable(IPoint(-1, -1));
        available = true;
        StartRefillEffect();
    }
    effects.Draw();
}

void ISpyHintButton::StartRefillEffect()
{
    if (ParticleEffect* refill = effects.AddEffect("HintRefill")) {
        refill->SetPos(FPoint(position));
        refill->Reset();
    }
}

void ISpyHintButton::Restart(float seconds)
{
    refillTime = seconds;
    refillLeft = refillTime;
    available = true;
    button->Enable(IPoint(-1, -1));
    StartRefillEffect();
}

void ISpyHintButton::MouseMove(const IPoint& point)
{
    button->MouseMove(point);
}
