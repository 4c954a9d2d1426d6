/*
 * Shows a cup on a panel with fireworks, then flies it along a curve to a small copy of itself.
 * The constructor reads the layout, "InitShowCupWidget" resets the state for one show, and Update
 * carries it through appearing, shown and hiding. The phase, phaseProgress and shownTime are the
 * state the animation rests on; CurrentLook works out scales, alphas and positions from them on
 * request. When hiding ends, "HideCupWidget" is posted.
 */
#include "popups/CupWidget.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "core/math/Easing.h"
#include "core/math/Interpolation.h"
#include "core/math/Random.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "gui/WidgetTextures.h"
#include "render/Texture.h"
#include "render/text/Font.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "scene/particles/ParticleEffect.h"
#include "state/GameInfo.h"
#include "state/SmallServices.h"
#include "widgets/MessageVariables.h"

#include <algorithm>
#include <cmath>

namespace {

using CupNode = rapidxml::xml_node<char>;

constexpr float kCupSoundFadeTime = 0.3f;
constexpr float kCupFireworksTime = 4.0f;
constexpr float kCupFirstShot = 0.1f;
constexpr float kCupPressDelay = -2.0f;  // shownTime at the start; presses count from 0
constexpr float kCupHalfScreen = 512.0f;
const char* const kCupFishFont = "a_RoundSans15_blue";

float CupUnit()
{
    return Core::RandUnit();
}

const CupNode* CupChild(const CupNode* info, const char* name)
{
    const CupNode* child = info->first_node(name);
    if (!child)
        Core::LogError("CupWidget: the layout \"" + Xml::ReadString(info, "name") + "\" has no \"" + name + "\"");
    return child;
}

// The keys of a designed appearing curve: "scale" into one curve, "x", "y",
// "z" into the other, both with the gradients of an open curve.
void ReadCupAppearCurve(const CupNode* curve, SplinePath<float>& scale, SplinePath<math::Vector3>& path)
{
    scale.Clear();
    path.Clear();
    // A missing curve skips the loop and leaves both paths empty.
    for (const CupNode* key = curve ? curve->first_node("key") : nullptr; key; key = key->next_sibling("key")) {
        scale.addKey(Xml::ReadFloatOr(key, "scale", 0.0f));
        path.addKey(math::Vector3(Xml::ReadFloatOr(key, "x", 0.0f), Xml::ReadFloatOr(key, "y", 0.0f),
                                  Xml::ReadFloatOr(key, "z", 0.0f)));
    }
    scale.CalculateGradient(false);
    path.CalculateGradient(false);
}

float CupClamp(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

CupWidget::FireworkSound::FireworkSound(float delay_, float x_) : delay(delay_), x(x_) {}

CupWidget::FireworkSound::~FireworkSound()
{
    // Dropping a sound fades it, so clearing fireworkSounds is enough to quiet the fireworks.
    FadeOut();
}

CupWidget::FireworkSound::FireworkSound(FireworkSound&& other) noexcept
    : delay(other.delay), sample(other.sample), x(other.x)
{
    // The source gives up its sample; otherwise its destructor would fade a sound that now belongs
    // to the new object, for example when the vector grows.
    other.sample = -1;
}

CupWidget::FireworkSound& CupWidget::FireworkSound::operator=(FireworkSound&& other) noexcept
{
    if (this != &other) {
        // The sample held so far is faded before it is replaced, or nothing would be left to stop
        // it by.
        FadeOut();
        delay = other.delay;
        sample = other.sample;
        x = other.x;
        other.sample = -1;
    }
    return *this;
}

void CupWidget::FireworkSound::FadeOut()
{
    if (sample != -1 && MM::manager.IsSamplePlaying(sample))
        MM::manager.FadeSample(sample, kCupSoundFadeTime, 0.0f);
    sample = -1;
}

// A negative delay counts up and the shot plays as it passes 0; when the shot has ended, the
// explosion plays. True tells the caller to drop the object.
bool CupWidget::FireworkSound::Update(float dt)
{
    if (delay < 0.0f) {
        delay += dt;
        if (delay > 0.0f) {
            delay = 0.0f;
            // Picks one of three sounds: a draw of 0.7 gives int(2.1) + 1 = 3.
            const int k = int(3.0f * CupUnit()) + 1;
            const float volume = 0.5f + 0.5f * CupUnit();
            sample = MM::manager.PlaySampleEx("GameFireworkShot" + std::to_string(k), false, volume, false, 1.0f);
        }
        return false;
    }
    if (sample == -1 || MM::manager.IsSamplePlaying(sample))
        return false;
    // Forgets the finished shot. The explosion's sample is never stored, so removing this object
    // does not cut it short.
    sample = -1;
    const int k = RandomIntInRange(1, 4);
    const float volume = 0.8f + 0.2f * CupUnit();
    const int explosion =
        MM::manager.PlaySampleEx("GameFireworkExplode" + std::to_string(k), false, volume, false, 1.0f);
    MM::manager.SetSamplePan(explosion, ExplosionPan(x));
    return true;
}

CupWidget::CupWidget(const std::string& widgetName, const Xml::TiXmlElement& element)
    : GUI::Widget(widgetName, element)
{
    const std::string layout = Xml::TiReadString(&element, "name");
    const CupNode* info = gameInfo.GetDescriptionInfo(layout);
    if (!info) {
        Core::LogError("CupWidget: \"TankMatch3Settings.xml\" has no info \"" + layout +
                       "\"; the cup is not shown");
        return;
    }
    ReadLayout(info);
}

CupWidget::~CupWidget() = default;

GUI::Widget* CupWidget::Create(const Xml::TiXmlElement& element)
{
    return new CupWidget(Xml::TiReadString(&element, "name"), element);
}

void CupWidget::ReadLayout(const CupNode* info)
{
    // Set before the parts are read: a missing part is logged and the cup still shows, while
    // without a layout StartShow asks to be hidden at once.
    hasLayout = true;
    if (const CupNode* node = CupChild(info, "CupBack"))
        back.Load(node, false);
    const CupNode* big = info->first_node("CupItemBig");
    const CupNode* small = info->first_node("CupItemSmall");
    for (std::size_t i = 0; i < bigCups.size(); ++i) {
        if (!big || !small) {
            Core::LogError("CupWidget: the layout \"" + Xml::ReadString(info, "name") +
                           "\" has fewer than three \"CupItemBig\" or \"CupItemSmall\"");
            break;
        }
        // Big and small cups are paired by their order in the layout, and cupIndex later picks
        // from both.
        bigCups[i].Load(big, true);
        smallCups[i].Load(small, true);
        big = big->next_sibling("CupItemBig");
        small = small->next_sibling("CupItemSmall");
    }
    const CupNode* description = CupChild(info, "DescriptionText");
    const CupNode* caption = CupChild(info, "CaptionText");
    for (std::size_t i = 0; i < 3; ++i) {
        // Slots 0 to 2 hold the descriptions and 3 to 5 the captions, one for each cup; slot 6 is
        // the text for clicking on.
        if (description)
            texts[i].Load(description, std::to_string(i));
        if (caption)
            texts[i + 3].Load(caption, std::to_string(i));
    }
    if (const CupNode* click = CupChild(info, "ClickToContinueText"))
        texts[6].Load(click, "");
    if (const CupNode* fish = CupChild(info, "Fish")) {
        fishTexture = GUI::FetchTexture(Xml::ReadString(fish, "id"));
        fishPos = IPoint(Xml::ReadIntOr(fish, "x", 0), Xml::ReadIntOr(fish, "y", 0));
    }
    ReadCupAppearCurve(CupChild(info, "appearSplinePanel"), panelScaleCurve, panelPathCurve);
    ReadCupAppearCurve(CupChild(info, "appearSplineCup"), cupScaleCurve, cupPathCurve);
    // Progress per second: 0.5 makes the cup take two seconds to appear.
    appearTimeScale = Xml::ReadFloatOr(info, "time_scale_appear", 0.0f);
    hideTimeScale = Xml::ReadFloatOr(info, "time_scale_hide", 0.0f);
    hideKeys.clear();
    if (const CupNode* hide = CupChild(info, "hideSplineCup")) {
        for (const CupNode* key = hide->first_node("key"); key; key = key->next_sibling("key"))
            hideKeys.push_back(FPoint(key));
    }
}

void CupWidget::BuildHidePath(const std::vector<FPoint>& keys, const FPoint& start, const FPoint& end,
                              SplinePath<FPoint>& path)
{
    path.Clear();
    // With one key the division by last below would be 0 / 0, and with none there is no front or
    // back to read.
    if (keys.size() < 2) {
        Core::LogError("CupWidget: \"hideSplineCup\" has " + std::to_string(keys.size()) +
                       " keys, fewer than two; the cup flies straight to its thumbnail");
        path.addKey(start);
        path.addKey(end);
        path.CalculateGradient(false);
        return;
    }
    const FPoint a = start - keys.front();
    const FPoint b = end - keys.back();
    const float last = float(keys.size() - 1);
    // Bends the designed curve to the real ends by shifting each key, from a at the first to b at
    // the last. Keys from (0, 0) to (100, 0), with start (200, 100) and end (600, 500), give
    // shifts of (200, 100) and (500, 500), and the keys between get an eased mix.
    for (std::size_t i = 0; i < keys.size(); ++i)
        path.addKey(keys[i] + LerpFPoint(a, b, ease(float(i) / last, 0.3f, 0.3f)));
    path.CalculateGradient(false);
}

float CupWidget::ExplosionPan(float x)
{
    // Maps the screen's x to a pan: 0 gives -1, 512 gives 0 and 768 gives 0.5.
    return (x - kCupHalfScreen) / kCupHalfScreen;
}

float CupWidget::DrawClusteredUnit()
{
    const float pi = float(M_PI);
    const float o = pi * CupUnit() - pi / 2.0f;
    // Both halves are flat around o = 0, so results gather near 0.5: draws of 0.25 and 0.75 give
    // about 0.35 and 0.65, and half of all draws land between them.
    return o > 0.0f ? 1.0f - std::cos(o) / 2.0f : std::cos(o) / 2.0f;
}

void CupWidget::AcceptMessage(const Message& message)
{
    if (message.is("InitShowCupWidget")) {
        StartShow(message);
    } else if (message.is("OnHideCupWidget")) {
        phase = kHiding;
        phaseProgress = 0.0f;
    }
}

void CupWidget::StartShow(const Message& message)
{
    if (!hasLayout) {
        Core::LogError("CupWidget \"" + name + "\": no layout; the cup is hidden at once");
        Core::messageManager.putMessage(Message("HideCupWidget"));
        return;
    }
    MM::manager.PlaySample("NewPulchThumb", false);
    if (!TryGetFPoint(message.getVariables(), "end_pos", endPos))
        Core::LogError("CupWidget: \"InitShowCupWidget\" without an FPoint \"end_pos\"; the cup ends at " +
                       std::to_string(endPos.x) + ", " + std::to_string(endPos.y));
    // Indexes the cup arrays, so it is held to 0 to 2; a parameter of 5 shows the last cup.
    cupIndex = std::clamp(message.getIntegerParam(), 0, 2);
    phaseProgress = 0.0f;
    phase = kAppearing;
    // Needs both endPos and cupIndex, so it comes after them.
    BuildHidePath(hideKeys, bigCups[std::size_t(cupIndex)].position, endPos, hidePath);
    appearEffects.KillAll();
    if (ParticleEffect* effect = appearEffects.AddEffect("CupAppearBottom")) {
        effect->SetPos(FPoint(0.0f, 0.0f));
        effect->Reset();
    }
    fireworkEffects.KillAll();
    shownTime = kCupPressDelay;
    fireworksTime = kCupFireworksTime;
    nextShotTimer = kCupFirstShot;
    fishInfoText = Core::resourceManager.GetText("CupFishInfo" + std::to_string(cupIndex))->GetPlainText();
    PlaceFishLine();
}

// The fish text and picture as one line centred on fishPos.
void CupWidget::PlaceFishLine()
{
    const int textWidth = Render::GetStringWidth(fishInfoText, kCupFishFont);
    const int pictureWidth = fishTexture ? fishTexture->surfaceWidth : 0;
    const int pictureHeight = fishTexture ? fishTexture->surfaceHeight : 0;
    // Half the joint width to the left of fishPos: at x 512, a text of 200 and a picture of 56
    // start at 384, and the picture follows at 584. The text must be set before, as its width is
    // measured here.
    fishTextPos = IPoint(fishPos.x + (textWidth + pictureWidth) / -2, fishPos.y);
    fishPicturePos = IPoint(fishTextPos.x + textWidth, fishPos.y + pictureHeight / -2);
}

bool CupWidget::MouseDown(const IPoint&)
{
    // shownTime starts at -2 when the show begins and grows in every phase, so a click counts only
    // two seconds after the start and once the cup has finished appearing.
    if (phase == kShown && shownTime > 0.0f) {
        phaseProgress = 0.0f;
        phase = kHiding;
        fireworkSounds.clear();
    }
    return true;
}

bool CupWidget::MouseDoubleClick(const IPoint&)
{
    return false;
}

bool CupWidget::MouseWheel(int)
{
    return false;
}

void CupWidget::Update(float dt)
{
    shownTime += dt;
    UpdatePhase(dt);
    UpdateFireworks(dt);
    for (std::size_t i = 0; i < fireworkSounds.size();) {
        if (fireworkSounds[i].Update(dt))
            fireworkSounds.erase(fireworkSounds.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
}

void CupWidget::UpdatePhase(float dt)
{
    if (phase == kAppearing) {
        phaseProgress += dt * appearTimeScale;
        if (phaseProgress > 1.0f) {
            // The shown phase reuses the progress as a two-second ramp for its glow and sway.
            // Starting from 0 joins on smoothly, since the appearing glow has also come down to 0.
            phaseProgress = 0.0f;
            phase = kShown;
        }
    } else if (phase == kShown) {
        phaseProgress = std::min(phaseProgress + dt * 0.5f, 1.0f);
    } else if (phase == kHiding && phaseProgress < 1.0f) {
        phaseProgress += dt * hideTimeScale;
        if (phaseProgress > 1.0f) {
            // At 1 the condition above no longer holds, so later updates don't post the message
            // again.
            phaseProgress = 1.0f;
            appearEffects.KillAll();
            fireworkEffects.KillAll();
            Core::messageManager.putMessage(Message("HideCupWidget"));
        }
    }
}

void CupWidget::UpdateFireworks(float dt)
{
    if (fireworksTime <= 0.0f)
        return;
    fireworksTime -= dt;
    nextShotTimer -= dt;
    if (nextShotTimer < 0.0f)
        LaunchFirework();
}

// The draws of the shared generator in their order: the next shot's time,
// the effect, x, the side, y, then the sound's delay.
void CupWidget::LaunchFirework()
{
    // Shots follow at 0.25 to 0.5 seconds, roughly eight to sixteen in the four seconds of
    // fireworks.
    nextShotTimer = 0.25f + 0.25f * CupUnit();
    const int k = int(3.0f * CupUnit()) + 1;
    float x = LerpFloat(100.0f, 424.0f, DrawClusteredUnit());
    // Half of the shots move to the right side: x lies in 100 to 424 or 612 to 936, leaving the
    // middle free for the cup.
    if (int(100.0f * CupUnit()) < 50)
        x += 512.0f;
    const float y = LerpFloat(200.0f, 750.0f, DrawClusteredUnit());
    if (ParticleEffect* effect = fireworkEffects.AddEffect("fireworks" + std::to_string(k))) {
        effect->SetPos(FPoint(x, y));
        effect->Reset();
    }
    // The sound waits up to 0.3 seconds, and x goes along for panning the explosion.
    fireworkSounds.emplace_back(0.3f * CupUnit() - 0.3f, x);
}

CupWidget::Look CupWidget::CurrentLook() const
{
    Look look;
    const float d = phaseProgress;
    const float t = shownTime;
    const FPoint bigPosition = bigCups[std::size_t(cupIndex)].position;
    look.cupPosition = math::Vector3(bigPosition.x, bigPosition.y, 0.0f);
    if (phase == kAppearing) {
        look.panelScale = panelScaleCurve.getGlobalFrame(d);
        look.cupScale = cupScaleCurve.getGlobalFrame(d);
        // The panel is opaque halfway through and the cup already at a quarter.
        look.panelAlpha = CupClamp(2.0f * d);
        look.darkness = d;
        look.bigCupAlpha = CupClamp(4.0f * d);
        look.glow = 0.4f * std::sin(float(M_PI) * d);
        look.cupPosition = cupPathCurve.getGlobalFrame(d);
        look.panelPosition = panelPathCurve.getGlobalFrame(d);
    } else if (phase == kShown) {
        // d ramps both waves in; at full strength the glow runs from 0 to 0.4 and the scale from
        // 0.94 to 1.06.
        look.glow = (0.2f * std::sin(2.0f * t) + 0.2f) * d;
        look.cupScale = 1.0f + 0.06f * d * std::sin(2.0f * t);
    } else if (phase == kHiding) {
        const std::size_t i = std::size_t(cupIndex);
        look.glow = (0.2f * std::sin(2.0f * t) + 0.2f) * (1.0f - d);
        look.darkness = 1.0f - d;
        look.panelAlpha = CupClamp(1.0f - 1.5f * d);
        // Ratio of the visible heights, which keeps both cups equally tall during the flight. With
        // 300 and 60, q is 0.2; halfway the big cup at scale 0.6 and the small one at 3 are both
        // 180 high. A height of 0 would divide by zero, hence the fallbacks to 1.
        const float q = bigCups[i].visibleHeight != 0.0f ? smallCups[i].visibleHeight / bigCups[i].visibleHeight : 1.0f;
        look.cupScale = LerpFloat(1.0f, q, d);
        look.smallCupScale = q != 0.0f ? LerpFloat(1.0f / q, 1.0f, d) : 1.0f;
        const FPoint at = hidePath.getGlobalFrame(d);
        look.cupPosition = math::Vector3(at.x, at.y, 0.0f);
        // The cups change over in the last 30 percent of the flight: at d = 0.85, v is 0.5 and
        // both have an alpha of about 0.71.
        const float v = CupClamp((d - 0.7f) / 0.3f);
        const float halfPi = float(M_PI) / 2.0f;
        look.bigCupAlpha = CupClamp(std::cos(v * halfPi));
        look.smallCupAlpha = CupClamp(std::sin(v * halfPi));
        look.effectAlpha = 1.0f - CupClamp(5.0f * d);
    }
    return look;
}

int CupWidget::GetDarknessAlpha() const
{
    return int(CurrentLook().darkness * 150.0f);
}
