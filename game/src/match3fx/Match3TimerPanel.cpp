/*
 * Runs the match-3 hourglass: the countdown, two coins that drop off the scale as time passes, and
 * a float riding on the liquid. The panel, the coins and the float share one Timer, so a change of
 * its time moves them all. StartLevel prepares everything; CountDown, DrainTime and SetTimeLeft
 * change the time, while Update only animates and leaves it alone. The statistics message starts a
 * second mode in which the glass is emptied without losing coins or timing out. DrawContent draws
 * liquid, glass and coins.
 */
#include "match3fx/Match3TimerPanel.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "core/data/VariableSet.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "match3board/Match3Tuning.h"
#include "render/Distortion.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/anim/Animation.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/ParticleEffect.h"
#include "state/GameInfo.h"
#include "widgets/Bubble2D.h"
#include "widgets/PeriodicEvent.h"
#include "widgets/TextPrinter.h"
#include "widgets/Tooltip.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The time between two peaks of the low-time glow, whose brightness follows the absolute sine of
// three times the phase.
constexpr float kShinePeriod = math::kPi / 3.0f;

// A normal level shows its coins at these shares and drains at rates that
// still lose them at the level's own shares.
constexpr float kNormalGoldShare = 0.7f;
constexpr float kNormalSilverShare = 0.4f;

// A float variable of the message; a missing or mistyped one is logged and reads 0.
float FloatVariable(const Message& message, const std::string& variable)
{
    VariableSet variables = message.getVariables();
    if (variables.findName(variable)) {
        // A value of another kind throws; the empty handler lets control fall through to the log
        // line, as for a missing name.
        try {
            return variables.getFloat(variable);
        } catch (const VariableSet::KindMismatch&) {
        }
    }
    Core::LogError("Match3TimerPanel: " + message.ToString() + " has no float \"" + variable + "\"");
    return 0.0f;
}

math::Vector3 Point3(const FPoint& p)
{
    return math::Vector3(p.x, p.y, 0.0f);
}

}  // namespace

float Match3TimerPanel::Timer::Share() const
{
    // With no limit set the glass counts as empty, which also avoids dividing by zero.
    if (timeLimit <= 0.0f)
        return 0.0f;
    return std::clamp(timeLeft / timeLimit, 0.0f, 1.0f);
}

FPoint Match3TimerPanel::Timer::SurfacePoint(float share) const
{
    // Share 0 lies at the scale's start, share 1 at its end: between heights 20 and 180 a share of
    // 0.25 gives 60.
    return scaleStart + (scaleEnd - scaleStart) * share;
}

// Coin.

Match3TimerPanel::Coin::Coin(std::shared_ptr<Timer> timer_, std::function<void(const std::string&)> sound_)
    : sound(std::move(sound_)), timer(std::move(timer_))
{
}

Match3TimerPanel::Coin::~Coin() = default;

void Match3TimerPanel::Coin::Load(const rapidxml::xml_node<char>* element)
{
    glowName = Xml::ReadStringOr(element, "glow", "");
    glow.reset();
    // The effect is copied from the library, so each coin runs its own glow. An unknown name
    // leaves it null, which Update and Draw test for.
    if (!glowName.empty())
        if (ParticleEffect* prototype = Core::EffectLibrary::FindEffect(glowName))
            glow = std::make_unique<ParticleEffect>(*prototype);
    if (auto* tooltip = element->first_node("tooltip")) {
        tooltipText = Xml::ReadStringOr(tooltip, "id", "");
        tooltipTime = Xml::ReadFloatOr(tooltip, "tooltip_time", 0.0f);
        tooltipOffset = IPoint(Xml::ReadIntOr(tooltip, "x", 0), Xml::ReadIntOr(tooltip, "y", 0));
    }
    if (auto* top = element->first_node("top")) {
        topTexture = Core::TextureRef(Xml::ReadStringOr(top, "textureId", ""));
        topOffset = FPoint(top);
    }
    if (auto* coin = element->first_node("coin")) {
        animationId = Xml::ReadStringOr(coin, "animationId", "");
        basePosition = FPoint(coin);
    }
}

// Puts the coin back on the scale at the share of time where it will be lost. A negative threshold
// places it at the present surface instead; such a coin does not fall by time, since
// IsBelowSurface asks for a positive one.
void Match3TimerPanel::Coin::Reset(float threshold_)
{
    threshold = threshold_;
    lost = false;
    scaleOffset = timer->SurfacePoint(threshold_ < 0.0f ? timer->Share() : threshold_);
    // Fetched anew each time, because a coin that fell out of view or was removed has dropped its
    // animation.
    animation = animationId.empty() ? nullptr : Core::resourceManager.GetAnimation(animationId);
    if (!animationId.empty() && !animation)
        Core::LogError("Match3TimerPanel: no animation \"" + animationId + "\" for a coin");
    hitRect = IRect();
    // Centred on the coin's point: a 40 by 30 frame gives a rectangle from (-20, -15) with that
    // size.
    if (animation)
        hitRect = IRect(-animation->frameWidth / 2, -animation->frameHeight / 2, animation->frameWidth,
                        animation->frameHeight);
    position = basePosition;
    angle = 0.0f;
    const float speed = 100.0f + 100.0f * Core::RandUnit();
    // The same range of spin speed, 100 to 200, in either direction with even odds.
    spinSpeed = Core::RandUnit() >= 0.5f ? speed : -speed;
    velocity = FPoint();
    timeSinceLost = 0.0f;
}

IPoint Match3TimerPanel::Coin::CoinPoint() const
{
    return (position + scaleOffset).ToIPoint();
}

bool Match3TimerPanel::Coin::IsBelowSurface() const
{
    // Strictly above the share: a threshold of 0.7 holds while 70 of 100 seconds are left and is
    // passed just under that.
    return threshold > 0.0f && threshold > timer->Share();
}

void Match3TimerPanel::Coin::Update(float dt, const IPoint& panelPosition)
{
    // MouseMove loads this timer; while it runs the tooltip is shown again every frame, and once
    // the mouse rests it runs out after the loaded time.
    if (tooltipTimer > 0.0f) {
        tooltipTimer -= dt;
        if (Tooltip* tooltip = Tooltip::Global()) {
            const IPoint coin = CoinPoint() + panelPosition;
            const IPoint anchor(coin.x - hitRect.width / 2 + tooltipOffset.x, coin.y + tooltipOffset.y);
            tooltip->ShowText(tooltipText, anchor, 1, 0.5f, "", IPoint(0, 0), 1.0f);
        }
    }
    if (lost) {
        if (glow)
            glow->Update(dt);
        if (animation) {
            animation->Update(dt);
            // The speed changes before the position, so the coin already moves in its first
            // falling step.
            velocity.y -= Match3Gravity * dt;
            position = position + velocity * dt;
            spinSpeed += dt;
            angle += dt * spinSpeed;
            timeSinceLost += dt;
            // Well below the panel the coin needs no more work: dropping the animation ends both
            // its fall and its drawing.
            if ((position + scaleOffset).y < -100.0f)
                animation.reset();
        }
    }
    // Stands after the falling code, so a coin lost now starts to fall in the next update. The
    // test on lost makes the sound play once per Reset, and statistics mode keeps the draining
    // glass from knocking coins off.
    if (!timer->statisticsMode && IsBelowSurface() && !lost) {
        if (glow) {
            glow->SetPos(FPoint(0.0f, 0.0f));
            glow->Reset();
        }
        lost = true;
        if (sound)
            sound("Match3Money");
    }
}

void Match3TimerPanel::Coin::MouseMove(const IPoint& point)
{
    // Takes away the same vertical offset that Draw adds, so the test fits the coin as it is seen.
    // The point must be in panel space.
    const IPoint p = point - CoinPoint() - IPoint(0, static_cast<int>(kSilverOffsetY));
    const bool inside = p.x >= hitRect.x && p.x <= hitRect.x + hitRect.width && p.y >= hitRect.y &&
                        p.y <= hitRect.y + hitRect.height;
    // Leaving the coin, or losing it, ends the tooltip's timer at once; each move over it starts
    // the time afresh.
    tooltipTimer = inside && !lost ? tooltipTime : -1.0f;
}

void Match3TimerPanel::Coin::Draw()
{
    if (!animation)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    // Moved first and rotated second, so the coin spins about its own centre. The glow shares this
    // frame, which is why Update sets it at the origin.
    device.Translate(Point3(position + scaleOffset));
    device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), angle);
    if (lost && glow)
        glow->Draw();
    animation->DrawAt(IPoint(hitRect.x, hitRect.y + static_cast<int>(kSilverOffsetY)));
    device.PopMatrix();
}

void Match3TimerPanel::Coin::DrawTop()
{
    Render::Texture* texture = topTexture.Get();
    if (!texture)
        return;
    const IRect image = texture->GetImageRect();
    // Leaves out the coin's own position, so this picture stays on the scale when the coin falls.
    const FPoint at = topOffset + scaleOffset - FPoint(image.width / 2.0f, image.height / 2.0f) +
                      FPoint(0.0f, kSilverOffsetY);
    texture->DrawF(at);
}

// Float.

Match3TimerPanel::Float::Float(std::shared_ptr<Timer> timer_) : timer(std::move(timer_))
{
    // The splash on landing: 5 pixels down, 2 up, then level. The keys run from 0 to 1 and
    // PlaceFor stretches them over the fade-in time.
    splash.addKey(0.0f, FPoint(0.0f, 0.0f));
    splash.addKey(0.3f, FPoint(0.0f, -5.0f));
    splash.addKey(0.7f, FPoint(0.0f, 2.0f));
    splash.addKey(1.0f, FPoint(0.0f, 0.0f));
    splash.CalculateGradient(false);
}

Match3TimerPanel::Float::~Float() = default;

void Match3TimerPanel::Float::Load(const rapidxml::xml_node<char>* element)
{
    timeText = std::make_unique<TextPrinter>("Match3Timer_TimeLeftText", "", FPoint(element));
}

void Match3TimerPanel::Float::Reset()
{
    // State 0 is fading in, 1 is floating and 2 is out of time, which freezes the tilt. PlaceFor
    // moves it forward; only this call sets it back.
    state = 0;
    angle = 0.0f;
    clock = 0.0f;
    splashTime = 0.0f;
    fallSpeed = 0.0f;
    height = kDropHeight;
    surfaceLine = timer->scaleStart.y;
}

void Match3TimerPanel::Float::Update(float dt)
{
    // Two sines of different pace keep the tilt within 3 either way without a short, visible
    // cycle.
    if (state != 2)
        angle = 3.0f * std::sin(1.41f * clock) * std::sin(0.26f * clock);
    if (height > 0.0f) {
        fallSpeed -= Match3Gravity * dt;
        // Stops exactly at zero, which starts the splash in the same step.
        height = std::max(height + fallSpeed * dt, 0.0f);
    }
    if (height <= 0.0f)
        splashTime += dt;
}

// Works out where and how tilted the float is drawn, and also advances its state, so the state
// changes only when the float is drawn.
FPoint Match3TimerPanel::Float::PlaceFor(float fade, float& drawnAngle)
{
    const float f = std::clamp(fade, 0.0f, 1.0f);
    FPoint base = timer->SurfacePoint(timer->Share()) + FPoint(0.0f, height) +
                  splash.getGlobalFrame(std::clamp(splashTime / kFadeInTime, 0.0f, 1.0f));
    // Keeps the float from dipping under the drawn surface, even during the downward part of the
    // splash.
    base.y = std::max(base.y, surfaceLine);
    if (state == 0 && clock > kFadeInTime)
        state = 1;
    // The exact comparison works because the code that lowers the time clamps it to zero.
    if (state == 1 && !timer->statisticsMode && timer->timeLeft == 0.0f)
        state = 2;
    // As the liquid fades out the float settles 6 pixels lower; with the 10 added below it stands
    // 31 above the base at full fade and 25 at none.
    base.y += 15.0f + 6.0f * f;
    float bob = 0.5f;
    drawnAngle = angle;
    if (f < 1.0f) {
        // Blends the tilt towards -20 as the liquid goes. A fade of 0.5 and an angle of 2 give 0.5
        // * 22 - 20 = -9; the bobbing stops as well.
        drawnAngle = f == 0.0f ? -20.0f : f * (angle + 20.0f) - 20.0f;
        bob = 0.0f;
    }
    base.y += 10.0f + bob * std::sin(4.0f * clock);
    return base;
}

void Match3TimerPanel::Float::Draw(float fade)
{
    float drawnAngle = 0.0f;
    const FPoint at = PlaceFor(fade, drawnAngle);
    Render::Texture* texture = height > 10.0f ? flying.Get() : floating.Get();
    const IRect image = texture->GetImageRect();
    // Read after PlaceFor, which may have just ended the fade-in, and kept in a variable so that
    // the alpha push and pop always match.
    const bool fading = state == 0;
    if (fading)
        Render::PushAlpha(std::clamp(clock / kFadeInTime, 0.0f, 1.0f));
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    device.Translate(Point3(at));
    device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), drawnAngle);
    texture->DrawF(FPoint(-image.width / 2.0f, -image.height / 2.0f));
    device.PopMatrix();
    if (fading)
        Render::PopAlpha();
    if (timeText && gameInfo.getGlobalBool("devMode", false)) {
        timeText->text = TimeText(timer->timeLeft);
        timeText->Draw();
    }
}

std::string Match3TimerPanel::Float::TimeText(float seconds)
{
    // Cuts to whole seconds and pads them: 65.9 reads 1:05, and a negative time reads 0:00.
    const int whole = static_cast<int>(std::max(seconds, 0.0f));
    const int minutes = whole / 60, rest = whole % 60;
    return std::to_string(minutes) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

// The panel.

Match3TimerPanel::Match3TimerPanel()
    : Panel(0),
      timer(std::make_shared<Timer>()),
      goldCoin(std::make_shared<Coin>(timer, [this](const std::string& id) { PlaySampleAt(id, 1.0f); })),
      silverCoin(std::make_shared<Coin>(timer, [this](const std::string& id) { PlaySampleAt(id, 1.0f); })),
      floatObject(std::make_shared<Float>(timer)),
      bubbleTimer(std::make_unique<PeriodicEvent>(0.0f, kLongestBubblePeriod, 0.0f))
{
    name = "Match3TimerPanel";
}

Match3TimerPanel::~Match3TimerPanel()
{
    ReleaseTargets();
}

void Match3TimerPanel::Load(const rapidxml::xml_node<char>* element)
{
    Panel::Load(element);
    if (auto* node = element->first_node("timer")) {
        timer->scaleStart = FPoint(Xml::ReadFloatOr(node, "startX", 0.0f), Xml::ReadFloatOr(node, "startY", 0.0f));
        timer->scaleEnd = FPoint(Xml::ReadFloatOr(node, "endX", 0.0f), Xml::ReadFloatOr(node, "endY", 0.0f));
    }
    if (auto* node = element->first_node("goldCoin"))
        goldCoin->Load(node);
    if (auto* node = element->first_node("silverCoin"))
        silverCoin->Load(node);
    if (auto* node = element->first_node("float"))
        floatObject->Load(node);
}

// Chooses drain rates so that a normal level shows the coins at fixed marks yet loses them at its
// own shares. With 100 seconds and shares 0.5 and 0.25, goldRate is 0.3 / 0.5 = 0.6, silverRate
// 0.3 / 0.25 = 1.2 and finalRate 0.4 / 0.25 = 1.6. The shown time then takes 50 seconds to reach
// 70, 25 more to reach 40 and 25 more to reach 0, 100 in all. A bonus level runs at rate 1 with
// the coins at their given shares.
void Match3TimerPanel::StartLevel(float timeLimit, float goldShare, float silverShare, bool bonusLevel)
{
    KeepSpareBubbles();
    floatObject->Reset();
    goldRate = silverRate = finalRate = 1.0f;
    if (bonusLevel) {
        goldCoin->Reset(goldShare);
        silverCoin->Reset(silverShare);
    } else {
        goldCoin->Reset(kNormalGoldShare);
        silverCoin->Reset(kNormalSilverShare);
        // Each test guards its division; a stretch of no length keeps rate 1.
        if (goldShare != 1.0f)
            goldRate = (1.0f - kNormalGoldShare) / (1.0f - goldShare);
        if (goldShare != silverShare)
            silverRate = (kNormalGoldShare - kNormalSilverShare) / (goldShare - silverShare);
        if (silverShare != 0.0f)
            finalRate = kNormalSilverShare / silverShare;
    }
    timer->statisticsMode = false;
    timer->timeLimit = timer->timeLeft = timeLimit;
    lowTime = false;
    // That is 0.32 of the limit, a little under the silver coin's mark of 0.4 on a normal level.
    reliefFloor = timeLimit * 0.4f * 0.8f;
}

void Match3TimerPanel::CountDown(float dt, bool relaxed)
{
    float& timeLeft = timer->timeLeft;
    // The coins mark the stretch: goldRate until the gold coin is lost, silverRate until the
    // silver one is, then finalRate. A coin removed by RemoveCoin counts as lost here too.
    if (!silverCoin->IsLost()) {
        timeLeft = std::max(timeLeft - dt * (goldCoin->IsLost() ? silverRate : goldRate), 0.0f);
    } else if (relaxed && timeLeft <= reliefFloor) {
        // Relief holds the time at the floor and also lifts it back up if it had already fallen
        // lower.
        timeLeft = reliefFloor;
    } else {
        timeLeft = std::max(timeLeft - dt * finalRate, 0.0f);
    }
    if (!lowTime)
        return;
    const float share = timer->Share();
    // Plays as the phase crosses the end of a period, so at most once per call. The volume grows
    // as the glass empties: a share of 0.04 gives 0.6, and from 0.1 upwards there is no sound.
    if (shinePhase < kShinePeriod && shinePhase + dt >= kShinePeriod &&
        (timer->statisticsMode || timeLeft != 0.0f) && share < 0.1f)
        PlaySampleAt("time_shine", (0.1f - share) * 10.0f);
    shinePhase += dt;
    // Takes off all whole periods at once, so a long step still lands inside the range.
    if (shinePhase >= kShinePeriod)
        shinePhase -= std::floor(shinePhase / kShinePeriod) * kShinePeriod;
}

bool Match3TimerPanel::IsTimeOut() const
{
    // A glass emptied by the statistics is not a time-out.
    return !timer->statisticsMode && timer->timeLeft == 0.0f;
}

FPoint Match3TimerPanel::CoinScreenPoint(const Coin& coin, const IPoint& panelPosition)
{
    // A point of (-1, -1) tells the caller that the coin is gone.
    if (coin.IsLost())
        return FPoint(-1.0f, -1.0f);
    FPoint point = coin.GetPosition() + coin.GetScaleOffset() + FPoint(0.0f, kSilverOffsetY);
    if (point.x > 0.0f && point.y > 0.0f)
        point = point + FPoint(panelPosition);
    return point;
}

// Takes the coin away without fall or sound: with the flag already set, Update skips its losing
// branch, and with no animation nothing is drawn.
void Match3TimerPanel::RemoveCoin(Coin& coin)
{
    coin.DropAnimation();
    coin.SetLost(true);
}

FPoint Match3TimerPanel::GetGoldCoinPosition() const
{
    return CoinScreenPoint(*goldCoin, position);
}

FPoint Match3TimerPanel::GetSilverCoinPosition() const
{
    return CoinScreenPoint(*silverCoin, position);
}

void Match3TimerPanel::DrainTime(float dt)
{
    // Starts at minus the pause and counts up, so draining waits until it reaches zero. The sound
    // goes with the first draining step.
    timer->statisticsDelay += dt;
    if (timer->statisticsDelay < 0.0f)
        return;
    timer->timeLeft = std::max(timer->timeLeft - dt * timer->statisticsDrainRate, 0.0f);
    if (!timer->statisticsSoundPlayed) {
        timer->statisticsSoundPlayed = true;
        PlaySampleAt("StatFloat", 1.0f);
    }
}

void Match3TimerPanel::SetTimeLeft(float seconds)
{
    // Never below zero, which the exact tests for an empty timer rely on.
    timer->timeLeft = std::max(seconds, 0.0f);
}

bool Match3TimerPanel::MouseDown(const IPoint& point)
{
    // A panel on its way out ignores clicks; otherwise every click is taken, though only those
    // above its foot stir the bubbles.
    if (GetState() == kDisappearing || GetState() == kGoingBack)
        return false;
    const IPoint local = point - position;
    if (local.y > 37)
        RepelBubbles(local);
    return true;
}

void Match3TimerPanel::MouseMove(const IPoint& point)
{
    const IPoint local = point - position;
    goldCoin->MouseMove(local);
    silverCoin->MouseMove(local);
}

void Match3TimerPanel::Update(float dt)
{
    Panel::Update(dt);
    // The order matters: the colour and height come first, and the bubbles move before
    // RenderLiquid draws them into the target.
    UpdateLiquidColour();
    elapsed += dt;
    goldCoin->Update(dt, position);
    silverCoin->Update(dt, position);
    floatObject->Update(dt);
    floatObject->clock = elapsed;
    UpdateBubbles(dt);
    RenderLiquid(dt);
}

void Match3TimerPanel::AcceptMessage(const Message& message)
{
    Panel::AcceptMessage(message);
    if (message.is("Layer", "Init")) {
        MakeTargets();
    } else if (message.is("Layer", "Deinit")) {
        ReleaseTargets();
    } else if (message.is("StatisticStart")) {
        timer->statisticsDelay = -FloatVariable(message, "pause");
        timer->statisticsMode = true;
        timer->statisticsSoundPlayed = false;
        // A drain of no duration empties the glass in its first step instead
        // of dividing by zero.
        const float duration = FloatVariable(message, "duration");
        // The whole rest of the time spread over the duration: 40 seconds left and a duration of 2
        // drain 20 a second.
        timer->statisticsDrainRate =
            duration > 0.0f ? timer->timeLeft / duration : std::numeric_limits<float>::max();
    }
}

void Match3TimerPanel::DrawContent(const IPoint&, float)
{
    // Sets and restores its own transform, so the panel's offset is applied again below for the
    // front glass and the coins.
    DrawGlassAndLiquid();
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    device.Translate(math::Vector3(static_cast<float>(position.x), static_cast<float>(position.y), 0.0f));
    pictures.glassTop->DrawF(FPoint(0.0f, 0.0f));
    silverCoin->DrawTop();
    silverCoin->Draw();
    goldCoin->DrawTop();
    // Hides only the coin; its mark on the scale is still drawn.
    if (goldCoinVisible)
        goldCoin->Draw();
    device.PopMatrix();
}

void Match3TimerPanel::PlaySampleAt(const std::string& id, float volume)
{
    MM::manager.PlaySampleEx(id, false, volume, false, 1.0f);
}
