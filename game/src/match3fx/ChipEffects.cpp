/*
 * Draws what happens to single chips and cells: clearing, losing paint, reshuffling, trembling
 * before removal and the burst of a new bomb chip. Most of the effects count a remaining time down
 * in Update, and Draw works out the picture from it without changing any state. The reshuffle adds
 * a second clock for its hop, while the bomb burst has no clock and lasts as long as its particle
 * container holds an effect.
 */
#include "match3fx/ChipEffects.h"

#include "core/math/FRect.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/math/Vector3.h"
#include "match3board/Match3Types.h"
#include "match3fx/DrawPiece.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/anim/Animation.h"
#include "scene/particles/EffectsContainer.h"
#include "scene/particles/ParticleEffect.h"

#include <algorithm>
#include <cmath>

namespace {

SplinePath<float> OpenSpline(std::initializer_list<float> keys)
{
    SplinePath<float> spline;
    for (float key : keys)
        spline.addKey(key);
    spline.CalculateGradient(false);
    return spline;
}

// A cleared chip's scale and white flash over its life: the same for every
// cleared chip, so made once.
const SplinePath<float>& HideScaleCurve()
{
    // Read with the share of life left, so it plays from the last key to the first: 1.0 at the
    // start, a swell to 1.1, then down to 0.3.
    static const SplinePath<float> curve = OpenSpline({0.3f, 1.0f, 1.1f, 1.0f});
    return curve;
}

const SplinePath<float>& HideFlashCurve()
{
    static const SplinePath<float> curve = OpenSpline({0.0f, 0.5f, 0.0f});
    return curve;
}

// The 60 x 60 cell square centred on the origin.
void DrawCellSquare(Render::Texture& texture)
{
    texture.DrawRectFUV(-CELL_SIZE / 2.0f, -CELL_SIZE / 2.0f, float(CELL_SIZE), float(CELL_SIZE),
                        FRect(0.0f, 1.0f, 0.0f, 1.0f));
}

}  // namespace

HidePieceEffect::HidePieceEffect(const IPoint& position, std::shared_ptr<Render::Animation> chip, float duration)
    : duration(duration),
      timeLeft(duration),
      chip(std::move(chip)),
      position(position)
{
}

void HidePieceEffect::Update(float dt)
{
    if (!IsFinished())
        timeLeft -= dt;
}

void HidePieceEffect::Draw()
{
    if (IsFinished())
        return;
    const float p = timeLeft / duration;
    // Full alpha until 34% of the life is left; at p = 0.17 it is half.
    Render::PushAlpha(std::clamp(p / 0.34f, 0.0f, 1.0f));
    DrawPiece(chip.get(), 1.0f * HideScaleCurve().getGlobalFrame(p), position, FPoint(0.0f, 0.0f), 1.0f, true,
              std::clamp(HideFlashCurve().getGlobalFrame(p), 0.0f, 1.0f), 0.0f);
    Render::PopAlpha();
}

ClearPieceEffect::ClearPieceEffect(int x, int y, Render::Texture* paintTexture, Render::Texture* glowTexture,
                                   float duration)
    : paintTexture(paintTexture), glowTexture(glowTexture), duration(duration), timeLeft(duration), x(x), y(y)
{
}

void ClearPieceEffect::Update(float dt)
{
    if (!IsFinished())
        timeLeft -= dt;
}

void ClearPieceEffect::Draw()
{
    if (IsFinished() || !glowTexture || !Render::device)
        return;
    const float p = timeLeft / duration;
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(float(x), float(y), 0.0f));
    // 1.0 at both ends of the life and 1.25 in the middle, where p is 0.5.
    Render::device->ScaleUniform(1.25f - (p - 0.5f) * (p - 0.5f));
    if (paintTexture) {
        // Squared, so the paint goes quickly at first: a quarter is left at half time.
        Render::PushAlpha(p * p);
        DrawCellSquare(*paintTexture);
        Render::PopAlpha();
    }
    Render::device->SetBlendMode(Render::kBlendAdd);
    // Rises from 0 to 0.7 at half time and falls back to 0.
    Render::PushAlpha(std::clamp(std::sin(math::kPi * p) * 0.7f, 0.0f, 1.0f));
    DrawCellSquare(*glowTexture);
    Render::PopAlpha();
    Render::device->SetBlendMode(Render::kBlendAlpha);
    Render::device->PopMatrix();
}

ReplacePieceEffect::ReplacePieceEffect(const IPoint& from, const IPoint& to, std::shared_ptr<Render::Animation> oldChip,
                                       std::shared_ptr<Render::Animation> newChip, float total, float minDelayShare)
    : timeLeft(total), oldChip(std::move(oldChip)), newChip(std::move(newChip)), from(from), to(to)
{
    // With RandUnit between 0 and 1 and minDelayShare up to 0.4, the wait takes at most 0.4 and
    // the hop at most 0.6 of the total, so the hop fits into it. A total of 1 s, a minDelayShare
    // of 0.2 and two draws of 0.5 give a wait of 0.3 s and a hop of 0.425 s.
    const float delayShare = minDelayShare + Core::RandUnit() * (0.4f - minDelayShare);
    const float hopShare = 0.25f + Core::RandUnit() * 0.35f;
    hop = std::make_shared<RandomTimer>(total * hopShare, true, 0.0f, 0.0f, total * delayShare);

    xTrack.AddKey(0.0f, float(from.x));
    xTrack.AddKey(1.0f, float(to.x));
    yTrack.AddKey(0.0f, float(from.y));
    // From y 60 to 120 the key of 130 lies at 0.8; from 120 to 60 it lies at 0.2. A hop within a
    // row gets no extra key and stays level.
    if (from.y != to.y)  // 10 pixels past the higher end
        yTrack.AddKey(from.y < to.y ? 0.8f : 0.2f, float(std::max(from.y, to.y) + 10));
    yTrack.AddKey(1.0f, float(to.y));
    // Two keys at 0.1: the squash comes back only towards the end.
    for (auto key : {std::make_pair(0.0f, 1.0f), {0.1f, 0.8f}, {0.5f, 1.1f}, {0.1f, 0.8f}, {1.0f, 1.0f}})
        scaleTrack.AddKey(key.first, key.second);
    rotationTrack.AddKey(0.0f, 0.0f);
    // Only a hop that changes both column and row tilts; the angle is back at 0 on landing.
    if (from.x != to.x && from.y != to.y)
        rotationTrack.AddKey(0.5f, from.x < to.x ? 45.0f : -45.0f);
    rotationTrack.AddKey(1.0f, 0.0f);
    for (math::TimeSpline* track : {&xTrack, &yTrack, &scaleTrack, &rotationTrack})
        track->CalculateTangents(false);
}

void ReplacePieceEffect::Update(float dt)
{
    hop->Update(dt);
    timeLeft = std::max(timeLeft - dt, 0.0f);
}

void ReplacePieceEffect::Draw()
{
    if (!Render::device)
        return;
    // The timer is not running both before and after the hop; fired tells the two apart, so the
    // old chip is drawn at its cell first and the new one at its own cell afterwards.
    if (hop->IsRunning()) {
        // The share of the hop done; 0 right at its start.
        const float q = hop->period > 0.0f ? 1.0f - hop->remaining / hop->period : 1.0f;
        Render::device->PushMatrix();
        Render::device->Translate(math::Vector3(xTrack.GetValue(q), yTrack.GetValue(q), 0.0f));
        Render::device->Rotate(math::Vector3(0.0f, 0.0f, 1.0f), rotationTrack.GetValue(q));
        Render::device->Scale(1.0f, scaleTrack.GetValue(q), 1.0f);
        if (oldChip) {
            Render::PushAlpha(1.0f - q);
            oldChip->DrawAt(IPoint(0, 0));
            Render::PopAlpha();
        }
        if (newChip) {
            Render::PushAlpha(q);
            newChip->DrawAt(IPoint(0, 0));
            Render::PopAlpha();
        }
        Render::device->PopMatrix();
    } else if (!hop->fired) {
        if (oldChip)
            oldChip->DrawAt(from);
    } else if (newChip) {
        newChip->DrawAt(to);
    }
}

SplashRemoverEffect::SplashRemoverEffect(const IPoint& position, std::shared_ptr<Render::Animation> chip, float life,
                                         float calmTime)
    : life(life), chip(std::move(chip)), position(position), calmTime(calmTime)
{
}

void SplashRemoverEffect::Update(float dt)
{
    if (IsFinished())
        return;
    life -= dt;
    // Runs on below zero; Draw uses the negative part as the clock of the trembling.
    calmTime -= dt;
}

void SplashRemoverEffect::Draw()
{
    if (IsFinished() || !chip || !Render::device)
        return;
    const float c = calmTime;
    const bool trembling = c < 0.0f;
    if (trembling) {
        // One pixel for the first 0.4 s of trembling, then growing to 2.5 pixels at 1 s; at c =
        // -0.8 it is 2.
        const float amplitude = std::clamp(-2.5f * c, 1.0f, 2.5f);
        Render::device->PushMatrix();
        Render::device->Translate(math::Vector3(std::sin(16.0f * c) * std::sin(25.0f * c) * amplitude,
                                                std::sin(14.0f * c + 1.0f) * std::sin(27.0f * c + 2.0f) * amplitude,
                                                0.0f));
    }
    chip->DrawAt(position);
    if (trembling)
        Render::device->PopMatrix();
}

CreateBombEffect::CreateBombEffect(int x, int y) : effects(std::make_unique<EffectsContainer>())
{
    if (ParticleEffect* effect = effects->AddEffect("CreateBonusEffect")) {
        effect->SetPos(FPoint(float(x), float(y)));
        effect->Reset();
    }
}

// Defined here because the header only declares EffectsContainer, and unique_ptr needs the
// complete type to delete it.
CreateBombEffect::~CreateBombEffect() = default;

bool CreateBombEffect::IsFinished()
{
    return effects->Count() == 0;
}

void CreateBombEffect::Draw()
{
    if (!IsFinished())
        effects->Draw();
}
