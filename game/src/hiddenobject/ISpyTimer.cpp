/*
 * Runs a level's count-down and draws it as a clock or as a gauge, the level's kind deciding which
 * sprites are built and which half of Update and Draw is used. Start sets the limit and kind and
 * rebuilds the sprites; after that Update lowers the time left, and the digits, lit sector,
 * warning and blinking are all derived from it. On a gauge the bubbles can set off a wobble, which
 * passes through WaitingToWobble and Wobbling back to Running. These share one state field with
 * Paused and TimeUp, so pausing replaces whatever step the wobble was at.
 */
#include "hiddenobject/ISpyTimer.h"

#include "MM/Manager.h"
#include "core/math/Easing.h"
#include "core/math/Vector3.h"
#include "resources/ResourceManager.h"
#include "hiddenobject/TextureSector.h"
#include "render/RenderDeviceInterface.h"
#include "render/DrawHelpers.h"
#include "render/Texture.h"
#include "render/text/Font.h"
#include "scene/particles/ParticleEffect.h"
#include "sprites/Sprite2D.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kWarningFraction = 0.2f;
// A fade from 0 to 1 takes 134 drawn frames, and it goes on while the timer is paused if Draw is
// still called.
constexpr float kFillStep = 0.0075f;  // per drawn frame
constexpr float kSectorStart = 0.33f;  // fractions of a turn
constexpr float kSectorSpan = 0.67f;
constexpr float kDegreesToRadians = 3.14159265f / 180.0f;

float Clamp(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

}  // namespace

ISpyTimer::ISpyTimer(int seconds, const FPoint& position)
    : playSample([](const std::string& id) { MM::manager.PlaySample(id, false); }),
      position(position),
      timeLimit(float(seconds)),
      timeLeft(float(seconds)),
      tickPeriod(float(seconds) * 0.25f)
{
    BuildSprites();
}

ISpyTimer::~ISpyTimer() = default;

void ISpyTimer::Start(int seconds, int levelKind)
{
    warningPlayed = false;
    effects.FinishAll();
    effects.KillAll();
    state = Running;
    kind = levelKind;
    timeLimit = timeLeft = float(seconds);
    tickPeriod = float(seconds) * 0.25f;
    tickCountdown = 0.0f;
    fill2Alpha = fill3Alpha = 0.0f;
    // The kind has to be set before this, because BuildSprites asks IsClock() which set to build.
    BuildSprites();
    // Fills in the clock's digits before the first draw. On a gauge with a limit above 0 the
    // countdown is 0, so the first bubbles come at once.
    Update(0.0f);
}

std::shared_ptr<Sprite2D> ISpyTimer::AddSprite(const std::string& textureName, const FPoint& at)
{
    auto sprite = std::make_shared<Sprite2D>("", textureName, at);
    sprites.push_back(sprite);
    return sprite;
}

void ISpyTimer::BuildSprites()
{
    sprites.clear();
    waterHolder.reset();
    if (IsClock()) {
        AddSprite("ISpyTimerBack", position);
        AddSprite("ISpyTimerRingDiver", position);
        // The two bubble pictures have fixed places and do not follow position.
        AddSprite("ISpyBubblesLeft", FPoint(205.0f, 15.0f));
        AddSprite("ISpyBubblesRight", FPoint(790.0f, 11.0f));
        return;
    }
    const char* fillNames[] = {"ISpyTimerFill", "ISpyTimerFill2", "ISpyTimerFill3"};
    for (size_t i = 0; i < fillTextures.size(); ++i)
        fillTextures[i] = Core::resourceManager.GetTexture(fillNames[i]);
    AddSprite("ISpyTimerBack", position);
    AddSprite("ISpyTimerRing", position);
    // The water turns and scales about a point 10 right of and 10 above its
    // centre, held by an empty sprite there.
    auto water = std::make_shared<Sprite2D>("", "ISpyTimerAqua", FPoint());
    const FPoint turningPoint = water->anchors[3] + FPoint(10.0f, -10.0f);
    water->pivot = turningPoint;
    waterHolder = std::make_shared<Sprite2D>("", position + turningPoint);
    waterHolder->AddChild(water);
    sprites.push_back(waterHolder);
    AddSprite("ISpyTimerRing2", position);
}

void ISpyTimer::Update(float dt)
{
    // Taken before the time is lowered, so the warning and the bubbles judge the time left at the
    // start of the frame.
    const float fraction = GetFractionLeft();
    if (state == Paused || state == TimeUp || !HasLimit())
        return;
    // With 0.01 s left and a frame of 0.016 s the time becomes -0.006, and the next frame sets
    // TimeUp and exactly 0. Readers in between can see a value just below zero.
    if (timeLeft > 0.0f) {
        timeLeft -= dt;
    } else {
        state = TimeUp;
        timeLeft = 0.0f;
    }
    if (fraction < kWarningFraction && !warningPlayed) {
        playSample("ispy_time_is_out");
        warningPlayed = true;
    }
    if (IsClock()) {
        SetClockDigits();
        return;
    }
    UpdateBubbles(dt, fraction);
    if (state == WaitingToWobble) {
        if (wobbleDelay >= 0.5f) {
            state = Wobbling;
            wobbleDelay = 0.0f;
        } else {
            wobbleDelay += dt;
        }
    }
    // Not an else: the frame that ends the half-second wait also takes the first step of the
    // wobble.
    if (state == Wobbling)
        UpdateWobble(dt);
    for (const auto& sprite : sprites)
        sprite->Update(dt);
}

// Bubbles repeat after a quarter of the limit. With 60 s they come at 60 and near 45, 30 and 15 s
// left; the first, at fraction 1, also asks for a wobble, while those near 0.75, 0.5 and 0.25 do
// not.
void ISpyTimer::UpdateBubbles(float dt, float fraction)
{
    if (tickCountdown > 0.0f) {
        tickCountdown -= dt;
        return;
    }
    // Keeps the frame that has just set TimeUp from being turned back to WaitingToWobble.
    if (!(fraction > 0.0f))
        return;
    if (fraction > 0.9f || fraction < kWarningFraction)
        state = WaitingToWobble;
    if (ParticleEffect* bubbles = effects.AddEffect("TimerBubbles")) {
        bubbles->SetPos(FPoint(75.0f, 50.0f));
        bubbles->Reset();
    }
    playSample("ispy_timer_bubbles");
    tickCountdown = tickPeriod;
}

void ISpyTimer::UpdateWobble(float dt)
{
    wobbleTime += dt;
    if (wobbleTime <= 0.9f) {
        wobbleScale = 1.0f + 0.06f * std::sin(3.14f * ease(wobbleTime, 0.0f, 0.25f));
        wobbleAngle = 5.0f * std::sin(20.0f * wobbleTime) * kDegreesToRadians;
    } else {
        // Scale and angle run back to rest at 1 per second. They are at most 0.06 and about 0.087
        // rad (5 degrees) away, so the 0.1 s left before the wobble ends is enough to reach it.
        wobbleScale = wobbleScale > 1.0f ? std::max(1.0f, wobbleScale - dt) : 1.0f;
        wobbleAngle = wobbleAngle > 0.0f ? std::max(0.0f, wobbleAngle - dt) : std::min(0.0f, wobbleAngle + dt);
    }
    // Only gauges have a waterHolder; Update returns before this point for a clock.
    waterHolder->scaleX = waterHolder->scaleY = wobbleScale;
    waterHolder->SetAngle(wobbleAngle);
    if (wobbleTime >= 1.0f) {
        state = Running;
        wobbleTime = 0.0f;
    }
}

void ISpyTimer::SetClockDigits()
{
    const float t = timeLeft < 0.0f ? 0.0f : timeLeft;
    minutesText = std::to_string(int(t) / 60);
    // For 125.7 s the minutes are 2 and the rest is 5.7, cut to 5 and shown as "05".
    const int seconds = int(t - 60.0f * std::floor(t / 60.0f));
    secondsText = (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

void ISpyTimer::Draw()
{
    effects.Draw();
    for (const auto& sprite : sprites)
        sprite->Draw();
    if (IsClock())
        DrawClock();
    else
        DrawFill();
}

void ISpyTimer::DrawFill()
{
    const float fraction = GetFractionLeft();
    // Each later colour fades in over the one before, from 0.4 and then from 0.2 of the time, and
    // stays until the next Start.
    if (fraction < 0.4f && fill2Alpha < 1.0f)
        fill2Alpha = Clamp(fill2Alpha + kFillStep, 0.0f, 1.0f);
    if (fraction < kWarningFraction && fill3Alpha < 1.0f)
        fill3Alpha = Clamp(fill3Alpha + kFillStep, 0.0f, 1.0f);
    if (!fillTextures[0])
        return;
    const IRect picture = fillTextures[0]->GetImageRect();
    const int halfWidth = picture.width / 2;
    const int halfHeight = picture.height / 2;
    const FPoint corner(float(-halfWidth), float(-halfHeight));
    const float from = kSectorStart;
    // A full timer ends the sector at 1.0, and half the time ends it at 0.665.
    const float to = kSectorStart + kSectorSpan * fraction;
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(position.x + 16.0f + halfWidth, position.y + halfHeight, 0.0f));
    if (fill2Alpha < 1.0f)
        DrawTextureSector(*fillTextures[0], corner, from, to);
    if (fill2Alpha > 0.0f && fill3Alpha < 1.0f && fillTextures[1]) {
        Render::PushAlpha(fill2Alpha);
        DrawTextureSector(*fillTextures[1], corner, from, to);
        Render::PopAlpha();
    }
    if (fill3Alpha > 0.0f && fillTextures[2]) {
        Render::PushAlpha(fill3Alpha);
        DrawTextureSector(*fillTextures[2], corner, from, to);
        // The last colour blinks.
        Render::device->SetBlendMode(Render::kBlendAdd);
        // The clamp drops the negative half of the sine, so the glow is dark for half of each 1.26
        // s cycle. It follows timeLeft and stands still while paused.
        Render::PushAlpha(Clamp(std::sin(5.0f * timeLeft), 0.0f, 1.0f));
        DrawTextureSector(*fillTextures[2], corner, from, to);
        Render::PopAlpha();
        Render::device->SetBlendMode(Render::kBlendAlpha);
        Render::PopAlpha();
    }
    Render::device->PopMatrix();
}

void ISpyTimer::DrawClock()
{
    const std::string text = minutesText + ":" + secondsText;
    Render::BindFont("Crystal30");
    if (GetFractionLeft() < kWarningFraction) {
        // The digits pulse while the time runs short.
        const float pulse = std::sin(12.0f * timeLeft);
        // The plain digits keep at least 0.85 opacity, so they stay readable; the additive print
        // below brightens them by up to 0.15 in the positive half of the same sine.
        Render::PushAlpha(Clamp(pulse, 0.85f, 1.0f));
        Render::PrintString(107, 46, text, 1.0f, Render::AlignLeft, false);
        Render::PopAlpha();
        Render::device->SetBlendMode(Render::kBlendAdd);
        Render::PushAlpha(Clamp(pulse, 0.0f, 0.15f));
        Render::PrintString(107, 46, text, 1.0f, Render::AlignLeft, false);
        Render::PopAlpha();
        Render::device->SetBlendMode(Render::kBlendAlpha);
    } else {
        Render::PrintString(107, 46, text, 1.0f, Render::AlignLeft, false);
    }
    Render::BindFont("a_RoundSans14_cyan");
    if (kind == 3)
        Render::PrintString(133, 32, "Deep Diving", 0.76f, Render::AlignCenter, false);
    else
        Render::PrintString(133, 32, "Gold Rush", 0.79f, Render::AlignCenter, false);
}
