/*
 * Draws the animated main-menu logo: letters standing in moving water, with a shadow, bubbles, and
 * depending on the game a ship, a tank logo or an extra logo that is uncovered along a moving
 * edge. Load builds the words with two render targets each, and Start, set off by a message,
 * resets the timers and begins the show. Update moves the parts and fills the targets; DrawContent
 * then combines them on the screen, so a frame needs an Update before its drawing. Until Start has
 * run, Update and DrawContent show nothing of it.
 */
#include "popups/Quillar3DPanel.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "core/data/DataStore.h"
#include "core/math/Easing.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "popups/LogoReveal.h"
#include "popups/LogoTank.h"
#include "popups/LogoWave.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Target.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/ParticleEffect.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"

#include <algorithm>
#include <cmath>

namespace {

using LogoElement = rapidxml::xml_node<char>;

constexpr char kLogoPanelName[] = "Quillar3DPanel";
constexpr char kLogoCollectEffect[] = "LogoCollect";
// The strip is drawn on the screen at the letters target's own size, so letters seen through the
// water keep their scale.
constexpr int kLettersTargetWidth = 1024;
constexpr int kLettersTargetHeight = 350;
constexpr int kWaterTargetWidth = 800;
constexpr int kWaterTargetHeight = 200;
constexpr float kWaterStripY = 428.0f;  // the strip's bottom on the screen
// The water target's colour and alpha multiply the letters' (stage 1).
constexpr int kLogoWaterStageMode = (Render::kCombineModulate << 8) | Render::kCombineModulate;

// The pictures and points that every logo panel shares.
struct Quillar3DShared {
    Render::Texture* bubble = nullptr;  // "#LogoBubble"
    FPoint bubbleHalf;
    Render::Texture* bigBubble = nullptr;  // "#BubbleBigAlpha"
    FPoint startEffect;
    FPoint startEffect2;
};

Quillar3DShared& Quillar3DSharedParts()
{
    // One instance serves all the panels, so loading another panel replaces the start points for
    // letters loaded afterwards.
    static Quillar3DShared shared;
    return shared;
}

void LoadQuillar3DSharedPictures()
{
    Quillar3DShared& shared = Quillar3DSharedParts();
    shared.bubble = Core::resourceManager.GetTexture("#LogoBubble");
    // A missing picture gives a zero rectangle and so a zero half size; a 60 by 40 picture gives
    // (30, 20).
    const IRect rect = shared.bubble ? shared.bubble->GetImageRect() : IRect(0, 0, 0, 0);
    shared.bubbleHalf = FPoint(float(rect.width) * 0.5f, float(rect.height) * 0.5f);
    shared.bigBubble = Core::resourceManager.GetTexture("#BubbleBigAlpha");
}

Render::Texture* FindLogoTexture(const std::string& id)
{
    // An empty id means no picture and does not trouble the resource manager.
    return id.empty() ? nullptr : Core::resourceManager.GetTexture(id);
}

FPoint LogoChildPoint(const LogoElement* element, const char* name)
{
    const LogoElement* node = element->first_node(name);
    return FPoint(Xml::ReadFloatOr(node, "x", 0.0f), Xml::ReadFloatOr(node, "y", 0.0f));
}

}  // namespace

Quillar3DPanel::Quillar3DPanel(int id) : Panel(id), shipTexture(Core::resourceManager.GetTexture("#LogoShip"))
{
    name = kLogoPanelName;
    LoadQuillar3DSharedPictures();
}

Quillar3DPanel::~Quillar3DPanel()
{
    FreeTargets();
}

// The words keep their target pointers after this, so the caller must drop the words at once, as
// Load does and as the destructor does by ending their life. A second call on the same words would
// delete the targets twice.
void Quillar3DPanel::FreeTargets()
{
    if (!Render::device)
        return;
    for (LogoWord& word : words) {
        if (word.lettersTarget)
            Render::device->DeleteRenderTarget(word.lettersTarget);
        if (word.waterTarget)
            Render::device->DeleteRenderTarget(word.waterTarget);
    }
}

void Quillar3DPanel::Load(const LogoElement* element)
{
    Panel::Load(element);
    name = kLogoPanelName;
    SetState(kShown);
    LoadQuillar3DSharedPictures();
    Quillar3DShared& shared = Quillar3DSharedParts();
    // Read before the words, because LoadWord passes both points on to each letter.
    shared.startEffect = LogoChildPoint(element, "start_effect");
    shared.startEffect2 = LogoChildPoint(element, "start_effect2");

    const LogoElement* logo = element->first_node("texture");
    logoTexture = FindLogoTexture(Xml::ReadStringOr(logo, "textureId", ""));
    logoPos = IPoint(Xml::ReadIntOr(logo, "x", 0), Xml::ReadIntOr(logo, "y", 0));
    // The rectangle sizes the uncovering and sets the height of the trail, so without a logo
    // picture it is zero.
    logoRect = logoTexture ? logoTexture->GetImageRect() : IRect(0, 0, 0, 0);
    const LogoElement* shadow = element->first_node("textureShadow");
    shadowTexture = FindLogoTexture(Xml::ReadStringOr(shadow, "textureId", ""));
    shadowPos = math::Vector3(Xml::ReadFloatOr(shadow, "x", 0.0f), Xml::ReadFloatOr(shadow, "y", 0.0f), 0.0f);

    // The targets go first: once the words are cleared their pointers are gone and nothing could
    // delete them.
    FreeTargets();
    words.clear();
    for (const LogoElement* word = element->first_node("logoWord"); word; word = word->next_sibling("logoWord"))
        LoadWord(word);
    if (words.empty())
        Core::LogError("Quillar3DPanel: the panel element has no \"logoWord\"; only the shadow and logo show");
    ReadCollectInfo(element->first_node("collect_info"));

    tankLogo.reset();
    // The mode is taken once here and kept for drawing, so a change of mode shows only after
    // another Load.
    hiddenObject = gameInfo.GetGameMode() == GameInfo::MODE_ISPY;
    if (hiddenObject) {
        if (const LogoElement* tank = element->first_node("logoTank")) {
            tankLogo = std::make_unique<LogoTank>();
            tankLogo->Load(tank);
        } else {
            Core::LogError("Quillar3DPanel: the panel element has no \"logoTank\"; no tank logo comes in");
        }
    }
}

void Quillar3DPanel::LoadWord(const LogoElement* element)
{
    const Quillar3DShared& shared = Quillar3DSharedParts();
    LogoWord word;
    word.background = FindLogoTexture(Xml::ReadStringOr(element, "texFon", ""));
    const std::string waterId = Xml::ReadStringOr(element, "texWater", "");
    word.water = FindLogoTexture(waterId);
    // The water is later drawn with u running from time to time + 2, beyond the picture's edge, so
    // how it continues there depends on this address mode.
    if (word.water)
        word.water->SetAddressMode(0);
    else
        Core::LogError("Quillar3DPanel: a logo word has no water texture \"" + waterId + "\"");
    for (const LogoElement* letter = element->first_node("literal"); letter; letter = letter->next_sibling("literal")) {
        word.letters.emplace_back();
        word.letters.back().Load(letter, shared.startEffect, shared.startEffect2);
    }
    // Without a device the word is kept without targets, and the functions that fill or draw them
    // return early.
    if (Render::device) {
        word.lettersTarget = Render::device->CreateRenderTarget(kLettersTargetWidth, kLettersTargetHeight, true,
                                                                false, false);
        word.waterTarget = Render::device->CreateRenderTarget(kWaterTargetWidth, kWaterTargetHeight, true, false,
                                                              false);
    }
    // The word is moved in with its letters and targets; the local one must not be used after
    // this.
    words.push_back(std::move(word));
}

// The keys must be spelled as in the data, odd as some are. Without the element the values are 0,
// so the clock never advances and the collector's logo never appears.
void Quillar3DPanel::ReadCollectInfo(const LogoElement* element)
{
    pause = Xml::ReadFloatOr(element, "pause", 0.0f);
    timeScale = Xml::ReadFloatOr(element, "time_scale", 0.0f);
    effPause = Xml::ReadFloatOr(element, "effPause", 0.0f);
    effScale = Xml::ReadFloatOr(element, "effScale", 0.0f);
    effLength = Xml::ReadFloatOr(element, "effLenght", 0.0f);
    effOffset = Xml::ReadFloatOr(element, "effOffset", 0.0f);
    bandWidth = Xml::ReadFloatOr(element, "treangle", 0.0f);
    clockScale = Xml::ReadFloatOr(element, "golbal_scale", 0.0f);
}

// The logo takes no part in input: this and HitTest answer false, the cursor state is 0 and the
// other handlers do nothing.
bool Quillar3DPanel::MouseDown(const IPoint&)
{
    return false;
}

void Quillar3DPanel::MouseMove(const IPoint&) {}

void Quillar3DPanel::MouseUp(const IPoint&) {}

bool Quillar3DPanel::HitTest(const IPoint&)
{
    return false;
}

int Quillar3DPanel::GetCursorState(const IPoint&)
{
    return 0;
}

bool Quillar3DPanel::IsStartMessage(const Message& message) const
{
    // Either message can start the logo, but only with an active player who is not marked as the
    // default one.
    if (!message.is("Init", kLogoPanelName) && !message.is("Set_STATE_APPEARANCE"))
        return false;
    const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    return player && !player->getBool("DefaultPlayer", false);
}

void Quillar3DPanel::AcceptMessage(const Message& message)
{
    Panel::AcceptMessage(message);
    if (IsStartMessage(message))
        Start(message.getIntegerParam());
}

// Puts the show back to its beginning, also when it is already running. The started flag must be
// set before the closing Update, which would otherwise return at once.
void Quillar3DPanel::Start(int parameter)
{
    // Loaded before the check below, which looks for one effect by name.
    if (parameter == 1)
        Core::EffectLibrary::LoadEffects("effects\\TankEffects.pbi", "");
    if (gameInfo.IsCollectorsEdition() && !Core::EffectLibrary::FindByName(kLogoCollectEffect))
        Core::LogError("Quillar3DPanel: no effect \"LogoCollect\" is loaded; the logo is uncovered without its trail");
    // Killing the effects makes the kept trail pointer useless, so it is cleared further down
    // before the closing Update.
    collectEffects.KillAll();
    for (LogoWord& word : words)
        for (LogoLetter& letter : word.letters)
            letter.Restart();
    if (tankLogo)
        tankLogo->Restart();
    time = 0.0f;
    bubbles.clear();
    // Only the first start sends the ship off at once; later starts leave it where it is on its
    // way or in its wait.
    if (firstStart)
        shipTimer = 0.0f;
    firstStart = false;
    clock = 0.0f;
    panelAlpha = 1.0f;
    collectEffect = nullptr;
    started = true;
    // The timer counts up to zero, so the first bubble comes after about 2 seconds.
    bubbleTimer = -2.0f;
    // A sample still playing from the previous start is stopped, so the sound does not overlap
    // itself.
    if (logoSound >= 0 && MM::manager.IsSamplePlaying(logoSound))
        MM::manager.StopSample(logoSound);
    logoSound = MM::manager.PlaySample("LogoAppear", false);
    Core::LogWrite(logoSound >= 0 ? "Quillar3DPanel: the logo starts; \"LogoAppear\" plays"
                                  : "Quillar3DPanel: the logo starts; \"LogoAppear\" cannot be played");
    // Grows by 1 per second: the shadow stays hidden for the first half second and is full after
    // 1.5 seconds.
    shadowAlpha = -0.5f;
    // A step of zero time fills the render targets, so the first drawing does not show old
    // contents.
    Update(0.0f);
}

void Quillar3DPanel::UpdateContent(float dt)
{
    // Below zero the timer counts seconds of waiting; above, it moves at 0.02 per second, so a
    // crossing from 0 to 1.3 takes 65 seconds. Then a new wait of 2 to 15 seconds begins.
    shipTimer += shipTimer < 0.0f ? dt : dt * 0.02f;
    if (shipTimer > 1.3f)
        shipTimer = -2.0f - Core::RandUnit() * 13.0f;
}

void Quillar3DPanel::Update(float dt)
{
    Panel::Update(dt);
    if (!started)
        return;
    clock += clockScale * dt;
    shadowAlpha = std::min(shadowAlpha + dt, 1.0f);
    // At 2 per second the logo fades out within half a second once the panel starts to leave.
    if (GetState() == kDisappearing || GetState() == kGoingBack)
        panelAlpha = std::max(panelAlpha - 2.0f * dt, 0.0f);
    // Letters move before their target is filled, and bubbles and time before the water target, so
    // both targets hold this frame's state.
    UpdateLetters(dt);
    for (const LogoWord& word : words)
        DrawLettersTarget(word);
    UpdateBubbles(dt);
    // At a quarter per second the water scrolls by one picture width in 4 seconds.
    time += 0.25f * dt;
    for (const LogoWord& word : words)
        DrawWaterTarget(word);
}

void Quillar3DPanel::UpdateLetters(float dt)
{
    for (LogoWord& word : words)
        for (LogoLetter& letter : word.letters)
            letter.Update(dt);
    if (!tankLogo)
        return;
    tankLogo->Update(dt);
    // The tank has just been moved, so its splash is noticed in the same frame. The letters have
    // already had their step, so the squeeze shows from their next update.
    if (!tankLogo->TakeSplash())
        return;
    for (LogoWord& word : words)
        for (LogoLetter& letter : word.letters)
            if (letter.GetNum() == 1)
                letter.Squeeze(0.3f, 0.75f);
}

void Quillar3DPanel::UpdateBubbles(float dt)
{
    // Move returns true for a bubble that is finished, and that removes it. Bubbles run at half
    // speed.
    bubbles.erase(std::remove_if(bubbles.begin(), bubbles.end(),
                                 [this, dt](LogoBubble& bubble) { return bubble.Move(dt * 0.5f, time); }),
                  bubbles.end());
    bubbleTimer += dt;
    // At most one bubble is born per update, however long the frame, with 0.1 to 0.2 seconds
    // between births.
    if (bubbleTimer > 0.0f) {
        bubbles.push_back(LogoBubble::MakeRandom(Quillar3DSharedParts().bubbleHalf));
        bubbleTimer = -(0.1f + Core::RandUnit() * 0.1f);
    }
}

LogoLetter::Look Quillar3DPanel::LetterLook() const
{
    // One look is shared by the letters of a pass, so they follow the same wave time in the
    // targets and on the screen.
    LogoLetter::Look look;
    look.waveTime = time;
    look.bigBubble = Quillar3DSharedParts().bigBubble;
    look.hiddenObject = hiddenObject;
    return look;
}

void Quillar3DPanel::DrawLetters(int mode) const
{
    const LogoLetter::Look look = LetterLook();
    for (const LogoWord& word : words)
        for (const LogoLetter& letter : word.letters)
            letter.Draw(mode, look);
}

// The bases of the word's letters, where the water strip will show them.
void Quillar3DPanel::DrawLettersTarget(const LogoWord& word) const
{
    if (!word.lettersTarget)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    device.BeginRenderToTarget(word.lettersTarget, Color::FromRGBA(0, 0, 0, 0));
    device.PushMatrix();
    // Shifts the strip's bottom to the target's: a point at screen height 500 lands at 72.
    // DrawWaterStrip draws the target at the same height, which puts it back.
    device.Translate(math::Vector3(0.0f, -kWaterStripY, 0.0f));
    const LogoLetter::Look look = LetterLook();
    for (const LogoLetter& letter : word.letters)
        letter.Draw(LogoLetter::kDrawBase, look);
    device.PopMatrix();
    device.EndRenderToTarget();
}

// The moving water: the letters' bases (hidden-object mode) or the
// background and the ship, the scrolling water picture and the bubbles.
void Quillar3DPanel::DrawWaterTarget(const LogoWord& word) const
{
    if (!word.waterTarget)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    const IRect strip(0, 0, kWaterTargetWidth, kWaterTargetHeight);
    device.BeginRenderToTarget(word.waterTarget, Color::FromRGBA(0, 0, 0, 0));
    if (hiddenObject) {
        device.PushMatrix();
        // Screen point (100, 488) becomes the target's origin. This has to agree with
        // DrawWaterStrip, which places the target 100 to the right and, in this mode, 60 above the
        // strip's bottom at 428.
        device.Translate(math::Vector3(-100.0f, -488.0f, 0.0f));
        const LogoLetter::Look look = LetterLook();
        for (const LogoLetter& letter : word.letters)
            letter.Draw(LogoLetter::kDrawBase, look);
        device.PopMatrix();
    } else {
        if (word.background)
            word.background->DrawRectUV(strip, 0.0f, 1.0f, 0.0f, 1.0f);
        DrawShip();
    }
    if (word.water)
        word.water->DrawRectUV(strip, time, time + 2.0f, 0.0f, 1.0f);
    // Bubbles are added onto the water's colour, so they brighten it, and the blend mode must be
    // put back for the drawing that follows.
    const Quillar3DShared& shared = Quillar3DSharedParts();
    if (shared.bubble) {
        device.SetBlendMode(Render::kBlendAdd);
        for (const LogoBubble& bubble : bubbles)
            bubble.Draw(*shared.bubble, shared.bubbleHalf);
        device.SetBlendMode(Render::kBlendAlpha);
    }
    device.EndRenderToTarget();
}

FPoint Quillar3DPanel::ShipPosition() const
{
    // While waiting the ship stands at 1000, beyond the 800 wide target. Crossing, it goes right
    // to left: 0.5 gives 400 and 1.3 gives -240, past the left edge. Its height swings between 50
    // and 80.
    const float x = shipTimer < 0.0f ? 1000.0f : (1.0f - shipTimer) * float(kWaterTargetWidth);
    return FPoint(x, 65.0f + 15.0f * std::sin(LogoWavePhase(x, time)));
}

void Quillar3DPanel::DrawShip() const
{
    if (!shipTexture)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    const FPoint at = ShipPosition();
    const float a = LogoWavePhase(at.x, time);
    device.PushMatrix();
    device.Translate(math::Vector3(at.x, at.y, 0.0f));
    // Cosine is the slope of the sine that sets the height, so the ship tilts with the wave it
    // rides, slightly shifted by the 0.2.
    device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), 20.0f * std::cos(a + 0.2f));
    shipTexture->Draw(shipOffset);
    device.PopMatrix();
}

void Quillar3DPanel::DrawContent(const IPoint&, float)
{
    if (!started)
        return;
    // The fade covers everything up to the matching pop. Drawing runs back to front: shadow, extra
    // logo and trail, the letters' backs, the tank, the water, and the letters' fronts last.
    Render::PushAlpha(panelAlpha);
    DrawShadow();
    if (gameInfo.IsCollectorsEdition())
        DrawCollectorsLogo();
    collectEffects.Draw();
    DrawLetters(LogoLetter::kDrawBack);
    if (tankLogo)
        tankLogo->Draw(time);
    for (const LogoWord& word : words)
        DrawWaterStrip(word);
    DrawLetters(LogoLetter::kDrawFront);
    Render::PopAlpha();
}

void Quillar3DPanel::DrawShadow() const
{
    if (shadowAlpha <= 0.0f || !shadowTexture)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    Render::PushAlpha(shadowAlpha);
    device.PushMatrix();
    device.Translate(shadowPos);
    device.ScaleUniform(4.0f);
    shadowTexture->Draw(IPoint(0, 0));
    device.PopMatrix();
    Render::PopAlpha();
}

void Quillar3DPanel::DrawCollectorsLogo()
{
    RunCollectEffect();
    if (!logoTexture)
        return;
    // The share uncovered so far: with pause 2 and time_scale 0.5, clock 3 gives 0.5. Up to 0
    // nothing is drawn, below 1 a part, and past 1 the plain picture.
    const float r = (clock - pause) * timeScale;
    if (r > 0.0f && r < 1.0f)
        DrawRevealedLogo(r);
    else if (r > 1.0f)
        logoTexture->Draw(logoPos);
}

// The trail that runs along the uncovering edge of the logo.
void Quillar3DPanel::RunCollectEffect()
{
    // The trail has its own pause and speed, so the data must match them to the uncovering for the
    // two edges to run together.
    const float e = (clock - effPause) * effScale;
    if (e <= 0.0f)
        return;
    // With the logo at x 300, length 400 and offset 20, half-way gives 300 + 200 - 20 = 480, at
    // the middle of the logo's height.
    const FPoint at(float(logoPos.x) + e * effLength - effOffset, float(logoPos.y) + float(logoRect.height) * 0.5f);
    // Created only before the end of the run, otherwise a finished trail would start again in the
    // next frame.
    if (!collectEffect && e < 1.0f && Core::EffectLibrary::FindByName(kLogoCollectEffect)) {
        collectEffect = collectEffects.AddEffect(kLogoCollectEffect);
        if (collectEffect) {
            collectEffect->SetPos(at);
            collectEffect->Reset();
        }
    }
    // The effect may have died inside its container, so it is checked before each use of the
    // pointer.
    if (!collectEffect || !collectEffects.IsAlive(collectEffect))
        return;
    collectEffect->SetPos(at);
    if (e > 1.0f) {
        collectEffect->Finish();
        // The ending effect is moved 1000 to the right, away from the logo, and the pointer is
        // dropped so that it is not moved again.
        collectEffect->SetPos(FPoint(at.x + 1000.0f, at.y));
        collectEffect = nullptr;
    }
}

void Quillar3DPanel::DrawRevealedLogo(float r) const
{
    Render::RenderDeviceInterface& device = *Render::device;
    FPoint uvEnd(1.0f, 1.0f);
    // The end coordinates are scaled by the texture first, so the quads are cut from the part that
    // holds the picture.
    logoTexture->ScaleUV(uvEnd);
    const LogoReveal reveal = ComputeLogoReveal(r, float(logoRect.width), float(logoRect.height), bandWidth,
                                                FRect(0.0f, uvEnd.x, 0.0f, uvEnd.y));
    logoTexture->Bind(0, 0);
    device.PushMatrix();
    // The pivot of the stretch lies 200 to the left of the logo, so the logo also slides right as
    // it widens. Where ease gives 0.5 the factor is 1.1 and the left edge moves by 20; where it
    // gives 0 or 1 there is no stretch.
    device.Translate(math::Vector3(float(logoPos.x) - 200.0f, float(logoPos.y), 0.0f));
    device.Scale(1.0f + 0.1f * std::sin(math::kPi * ease(r, 0.3f, 0.3f)), 1.0f, 1.0f);
    device.Translate(math::Vector3(200.0f, 0.0f, 0.0f));
    for (int i = 0; i < reveal.count; ++i) {
        const LogoRevealQuad& quad = reveal.quads[i];
        Render::DrawQuad(quad.corners[0], quad.corners[1], quad.corners[2], quad.corners[3], quad.uStart, quad.uEnd,
                         quad.vStart, quad.vEnd);
    }
    device.PopMatrix();
}

// The letters' bases seen through the water: the letters' target on stage 0
// and, with multitexturing, the water target multiplied in on stage 1.
void Quillar3DPanel::DrawWaterStrip(const LogoWord& word) const
{
    if (!word.lettersTarget || !word.waterTarget)
        return;
    const float below = hiddenObject ? 60.0f : 40.0f;  // strip units under the water target
    float waterHeight = float(kWaterTargetHeight);
    // Kept at 1 or more because the height is a divisor below.
    if (word.water)
        waterHeight = float(std::max(word.water->GetImageRect().height, 1));
    FRect letters(0.0f, 1.0f, 0.0f, 1.0f);
    word.lettersTarget->ScaleUV(letters);
    // Water coordinates for the strip's corners: u runs from -100 / 800 = -0.125 to 924 / 800 =
    // 1.155, because the strip sticks out 100 to the left of the water target and 124 to the
    // right. In hidden-object mode v starts at -60 / 200 = -0.3.
    FRect water(-100.0f / float(kWaterTargetWidth), float(kLettersTargetWidth - 100) / float(kWaterTargetWidth),
                -below / float(kWaterTargetHeight), (float(kLettersTargetHeight) - below) / waterHeight);
    word.waterTarget->ScaleUV(water);
    const FPoint stage0[4] = {{letters.xStart, letters.yStart}, {letters.xEnd, letters.yStart},
                              {letters.xStart, letters.yEnd}, {letters.xEnd, letters.yEnd}};
    const FPoint stage1[4] = {{water.xStart, water.yStart}, {water.xEnd, water.yStart}, {water.xStart, water.yEnd},
                              {water.xEnd, water.yEnd}};
    // Without multitexturing only the letters' target is bound, and the strip shows the letters'
    // bases without water over them.
    const bool multitexturing = gameInfo.getGlobalBool("UseMultitexturing", false);
    word.lettersTarget->Bind(0, 0);
    if (multitexturing)
        word.waterTarget->Bind(1, kLogoWaterStageMode);
    Render::DrawRectTwoTexturesCorners(0.0f, kWaterStripY, float(kLettersTargetWidth), float(kLettersTargetHeight),
                                       stage0, stage1);
    // Stage 1 must be released, or the water would go on colouring whatever is drawn next.
    if (multitexturing)
        Render::device->UnbindTextures();
}
