/*
 * Shows the player's coins, and in the derived panel the shells, as numbers that follow the record
 * in gameInfo. Amounts are written to the record by AddMoney, ChangeShells and AddShells;
 * UpdateContent reads it back each frame, rolling the shown coins toward it and copying the shells
 * directly. Messages add amounts, start arrival effects and flying texts, and switch the tutorial
 * blink. Load has to come first, because it sets the pictures, the labels and the starting number.
 * The looping count sound is held by a handle, with -1 for none.
 */
#include "tankscreen/MoneyPanel.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "gui/InputSystemImpl.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectsContainer.h"
#include "scene/particles/ParticleEffect.h"
#include "state/Achievement.h"
#include "state/GameInfo.h"
#include "tankscreen/TankButtonPanels.h"
#include "widgets/FlyText.h"
#include "widgets/MessageVariables.h"
#include "widgets/TextPrinter.h"
#include "widgets/Tooltip.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMoneyAchievement = 22;
constexpr int kMoneyShortcutKey = 77;  // M
constexpr float kCounterSoundRise = 2.0f;     // volume per second
constexpr float kCounterSoundFadeSpan = 50.0f;  // coins left at which the sound starts to fade
constexpr float kMoneyTooltipDelay = 0.2f;
const FPoint kCoinEffectPoint(124.0f, 724.0f);
const FPoint kHiddenObjectCoinEffectPoint(85.0f, 722.0f);
const FPoint kHiddenObjectShellEffectPoint(216.0f, 723.0f);

// A missing child gives (0, 0), which puts its picture or label at the panel's own position.
FPoint MoneyPanelChildPoint(const rapidxml::xml_node<char>* child)
{
    return child ? FPoint(Xml::ReadFloatOr(child, "x", 0.0f), Xml::ReadFloatOr(child, "y", 0.0f)) : FPoint();
}

// A child that the panel needs; a missing one is logged and read as empty.
const rapidxml::xml_node<char>* MoneyPanelChild(const rapidxml::xml_node<char>* element, const char* child)
{
    const rapidxml::xml_node<char>* node = element ? element->first_node(child) : nullptr;
    if (!node)
        Core::LogError(std::string("MoneyPanel: the panel element has no \"") + child + "\"; its defaults are used");
    return node;
}

Render::Texture* MoneyPanelTexture(const rapidxml::xml_node<char>* child, const char* defaultId)
{
    const std::string id = Xml::ReadStringOr(child, "textureId", defaultId);
    // An empty id gives a null picture without a lookup. Drawing skips null pictures, and HitTest
    // answers false without a background.
    return id.empty() ? nullptr : Core::resourceManager.GetTexture(id);
}

void DrawMoneyPanelPicture(Render::Texture* picture, const FPoint& at)
{
    if (picture)
        picture->DrawF(at);
}

bool HiddenObjectMode()
{
    return gameInfo.GetGameMode() == GameInfo::MODE_ISPY;
}

}  // namespace

MoneyPanel::MoneyPanel(int id) : Panel(id), effects(std::make_unique<EffectsContainer>())
{
    name = "MoneyPanel";
}

MoneyPanel::~MoneyPanel()
{
    // The sample loops, so it would play on after the panel is gone.
    StopCounterSound();
}

void MoneyPanel::Load(const rapidxml::xml_node<char>* element)
{
    Panel::Load(element);
    // Set again after the base has read the element, so the name stays "MoneyPanel" whatever was
    // loaded, for a JewelryPanel as well.
    name = "MoneyPanel";
    blinkTime = 0.0f;
    blinking = false;
    StopCounterSound();
    // Taken after Panel::Load, since the children's places are stored as screen positions and are
    // not shifted again when drawn.
    const FPoint origin(float(position.x), float(position.y));
    const rapidxml::xml_node<char>* background = MoneyPanelChild(element, "background");
    backgroundTexture = MoneyPanelTexture(background, "MoneyPanelBackground");
    backgroundPos = origin + MoneyPanelChildPoint(background);
    const rapidxml::xml_node<char>* coin = MoneyPanelChild(element, "coin");
    coinTexture = MoneyPanelTexture(coin, "CoinWithShade");
    coinPos = origin + MoneyPanelChildPoint(coin);
    const rapidxml::xml_node<char>* money = MoneyPanelChild(element, "money");
    moneyText = std::make_shared<TextPrinter>(Xml::ReadStringOr(money, "textId", ""), "",
                                              origin + MoneyPanelChildPoint(money));
    // Starts at the recorded sum, so that loading the panel does not set off a roll from 0.
    shownMoney = gameInfo.getLocalInt("Money", 0);
}

void MoneyPanel::UpdateContent(float dt)
{
    // Reads the record anew each frame, so money changed elsewhere makes the counter roll too.
    RollCounter(double(gameInfo.getLocalInt("Money", 0)), dt);
}

// The speed is recomputed every frame from the remaining difference: a
// tenfold slower roll each time it falls below a power of ten.
void MoneyPanel::RollCounter(double target, float dt)
{
    // Exact equality works as the end test because an overshoot is set to the target below. The
    // return also keeps a zero difference out of log10.
    if (shownMoney == target) {
        StopCounterSound();
        return;
    }
    const float difference = float(target - shownMoney);
    // With 250 missing, log10 is about 2.4 and the decade 2, so the speed is 1000 a second; with 5
    // missing it is 10. Below one coin the logarithm is negative, and max keeps the decade at 0.
    // copysign turns the speed around when money was spent.
    const int decade = std::max(0, int(std::log10(std::fabs(difference))));
    const double speed = std::copysign(std::pow(10.0, decade + 1), double(difference));
    shownMoney += speed * double(dt);
    // With 3 coins missing at 10 a second, a frame of 0.5 s would add 5; the counter stops at the
    // target instead of swinging around it.
    if ((speed > 0.0) ? shownMoney > target : shownMoney < target)
        shownMoney = target;
    // A hidden panel has already rolled on at this point and only stays silent, so its number is
    // up to date when it is shown.
    if (GetState() != kShown) {
        StopCounterSound();
        return;
    }
    if (counterSound == -1) {
        counterSound = MM::manager.PlaySample("MoneyCounter", true);
        counterVolume = 0.0f;
    }
    // The smallest of three limits: a rise that reaches full volume after half a second, the coins
    // left divided by 50, and 1. With 25 coins left the volume is at most 0.5, so the sound fades
    // out as the counter arrives.
    counterVolume = std::min({counterVolume + kCounterSoundRise * dt,
                              float(std::fabs(target - shownMoney)) / kCounterSoundFadeSpan, 1.0f});
    // A handle that no longer plays is dropped, and the next rolling frame asks for the sample
    // again.
    if (counterSound != -1 && MM::manager.IsSamplePlaying(counterSound))
        MM::manager.SetSampleVolume(counterSound, counterVolume);
    else
        counterSound = -1;
}

void MoneyPanel::StopCounterSound()
{
    // RollCounter calls this on every frame at rest, so it has to do nothing when no sound is
    // held.
    if (counterSound == -1)
        return;
    if (MM::manager.IsSamplePlaying(counterSound))
        MM::manager.StopSample(counterSound);
    counterVolume = 0.0f;
    counterSound = -1;
}

void MoneyPanel::AddMoney(int amount)
{
    // Added in 64 bits, because the sum of two ints can overflow before it is clamped. With 300
    // coins, an amount of -1000 gives -700 and is stored as 0.
    const long long sum = (long long)gameInfo.getLocalInt("Money", 0) + amount;
    const int stored = int(std::clamp<long long>(sum, 0, GameInfo::kMoneyLimit));
    if (std::shared_ptr<Achievement> achievement = GetPlayerAchievement(kMoneyAchievement))
        achievement->AddProgress(amount);
    gameInfo.IncreaseStat("MoneyEarned", amount);
    gameInfo.setLocalInt("Money", stored);
}

void MoneyPanel::ChangeShells(int delta)
{
    const long long sum = (long long)gameInfo.getLocalInt("Shells", 0) + delta;
    // With 995 shells, a delta of 10 gives 1005 and stores 1000; the surplus is lost.
    gameInfo.setLocalInt("Shells", int(std::clamp<long long>(sum, 0, kShellLimit)));
}

void MoneyPanel::Update(float dt)
{
    Panel::Update(dt);
    if (blinking)
        blinkTime += dt;
    Tooltip* tooltip = Tooltip::Global();
    if (tooltip && HitTest(Core::inputSystem.GetMousePos()))
        tooltip->ShowById("TankMoney", "TankMoneyTooltip", kMoneyTooltipDelay);
}

bool MoneyPanel::HitTest(const IPoint&)
{
    if (!backgroundTexture)
        return false;
    const IPoint mouse = Core::inputSystem.GetMousePos();
    // The mouse relative to the picture's corner, rounded to the nearest pixel: a corner at 10.4
    // and a mouse at 15 give 4.6, so pixel 5.
    const IPoint p(int(std::lround(float(mouse.x) - backgroundPos.x)), int(std::lround(float(mouse.y) - backgroundPos.y)));
    const IRect image = backgroundTexture->GetImageRect();
    // The bounds are tested first, so IsOpaqueAt is asked only about pixels inside the picture.
    return p.x >= 0 && p.y >= 0 && p.x < image.width && p.y < image.height && backgroundTexture->IsOpaqueAt(p);
}

void MoneyPanel::MouseWheel(int steps)
{
    if (!gameInfo.getGlobalBool("devMode", false) || !Core::inputSystem.IsKeyDown(kMoneyShortcutKey))
        return;
    const int sign = steps > 0 ? 1 : -1;
    // Each notch is added and clamped on its own; -3 steps take 1000 coins and 10 shells three
    // times.
    for (int i = 0; i < std::abs(steps); ++i) {
        AddMoney(sign * 1000);
        ChangeShells(sign * 10);
    }
}

void MoneyPanel::AcceptMessage(const Message& message)
{
    Panel::AcceptMessage(message);
    const VariableSet& variables = message.getVariables();
    if (message.is("InitPlayer")) {
        flyTexts.clear();
    } else if (message.is("AddMoneyText")) {
        FPoint at;
        int amount = 0;
        // Position and amount are required, and without them no text is made. "dir" and "pause"
        // are optional and keep the defaults set below.
        if (!TryGetFPoint(variables, "Position", at) || !TryGetInt(variables, "Money", amount)) {
            Core::LogError("MoneyPanel: \"AddMoneyText\" without an FPoint \"Position\" and an int \"Money\"; no text");
            return;
        }
        FPoint direction(0.0f, 50.0f);
        float pause = 0.0f;
        if (variables.findName("dir"))
            TryGetFPoint(variables, "dir", direction);
        if (variables.findName("pause"))
            TryGetFloat(variables, "pause", pause);
        flyTexts.push_back(std::make_shared<FlyText>(at, amount, direction, "#SpongePanelSmallTankCoin", pause));
    } else if (message.is("TankCoinArrived")) {
        StartEffect(*effects, "TankCoinEnd", HiddenObjectMode() ? kHiddenObjectCoinEffectPoint : kCoinEffectPoint);
    } else if (message.is("AddMoney")) {
        AddMoney(message.getIntegerParam());
    } else if (message.is("StartTutorialBlick")) {
        // Restarts the phase, so that the blink begins dark instead of somewhere within a pulse.
        blinkTime = 0.0f;
        blinking = true;
    } else if (message.is("EndTutorialBlick")) {
        blinking = false;
    }
}

// Does nothing when the container returns no effect. The place is set before Reset restarts the
// effect.
void MoneyPanel::StartEffect(EffectsContainer& container, const char* effectName, const FPoint& at)
{
    if (ParticleEffect* effect = container.AddEffect(effectName)) {
        effect->SetPos(at);
        effect->Reset();
    }
}

// The panel's own Update and DrawContent leave the flying texts alone; the owner has to call this
// and DrawFlyTexts. Finished texts are removed right after their step, so they are not drawn
// again.
void MoneyPanel::UpdateFlyTexts(float dt)
{
    for (const std::shared_ptr<FlyText>& text : flyTexts)
        text->Update(dt);
    flyTexts.erase(std::remove_if(flyTexts.begin(), flyTexts.end(),
                                  [](const std::shared_ptr<FlyText>& text) { return text->IsFinished(); }),
                   flyTexts.end());
}

void MoneyPanel::DrawFlyTexts()
{
    for (const std::shared_ptr<FlyText>& text : flyTexts)
        text->Draw();
}

std::string MoneyPanel::GetMoneyText() const
{
    // The fraction stays hidden during the roll: 99.7 is shown as 99.
    return std::to_string((long long)std::trunc(shownMoney));
}

// The tutorial blink: additive light pulsing once a second.
void MoneyPanel::DrawBlinking(Render::Texture* picture, const FPoint& at) const
{
    if (!Render::device)
        return;
    Render::device->SetBlendMode(2);
    // The absolute sine is 0 at 0 s, 1 at half a second and 0 again at 1 s; halved, the added
    // light peaks at alpha 0.5.
    Render::PushAlpha(std::fabs(std::sin(3.14159265f * blinkTime)) * 0.5f);
    // A null picture means that the number blinks. DrawContent has already set and drawn its text
    // by then.
    if (picture)
        DrawMoneyPanelPicture(picture, at);
    else if (moneyText)
        moneyText->Draw();
    Render::PopAlpha();
    // Alpha and blend mode are put back, since whatever is drawn next relies on the normal mode.
    Render::device->SetBlendMode(0);
}

void MoneyPanel::DrawContent(const IPoint&, float)
{
    DrawMoneyPanelPicture(backgroundTexture, backgroundPos);
    DrawMoneyPanelPicture(coinTexture, coinPos);
    if (blinking && coinTexture)
        DrawBlinking(coinTexture, coinPos);
    if (moneyText) {
        moneyText->text = GetMoneyText();
        moneyText->Draw();
        if (blinking)
            DrawBlinking(nullptr, FPoint());
    }
    effects->Draw();
}

JewelryPanel::JewelryPanel(int id) : MoneyPanel(id), shellEffects(std::make_unique<EffectsContainer>()) {}

JewelryPanel::~JewelryPanel() = default;

void JewelryPanel::Load(const rapidxml::xml_node<char>* element)
{
    // The base goes first: the origin below is built from the position that it loads.
    MoneyPanel::Load(element);
    const FPoint origin(float(position.x), float(position.y));
    const rapidxml::xml_node<char>* shells = MoneyPanelChild(element, "shells");
    shellPos = origin + MoneyPanelChildPoint(shells);
    shellTexture = MoneyPanelTexture(shells, "");
    const rapidxml::xml_node<char>* text = shells ? shells->first_node("text") : nullptr;
    if (!text)
        Core::LogError("JewelryPanel: the \"shells\" element has no \"text\"; the shells show no number");
    shellText = text ? std::make_shared<TextPrinter>(text) : nullptr;
    if (shellText) {
        // The label reads its place relative to the panel, so the origin is added once here. Doing
        // it again would move the number.
        shellText->position = shellText->position + origin;
        shellText->text = GetShellText();
    }
}

std::string JewelryPanel::GetShellText() const
{
    return std::to_string(gameInfo.getLocalInt("Shells", 0));
}

FPoint JewelryPanel::GetShellTextPos() const
{
    return shellText ? shellText->position : shellPos;
}

void JewelryPanel::UpdateContent(float dt)
{
    MoneyPanel::UpdateContent(dt);
    // Copied each frame because ChangeShells writes only the record and does not touch this label.
    // Unlike the coins, the shells jump to the new number without rolling.
    if (shellText)
        shellText->text = GetShellText();
}

void JewelryPanel::AddShells(int amount)
{
    gameInfo.setLocalInt("Shells", gameInfo.getLocalInt("Shells", 0) + amount);
    if (shellText)
        shellText->text = GetShellText();
}

void JewelryPanel::AcceptMessage(const Message& message)
{
    MoneyPanel::AcceptMessage(message);
    if (message.is("AddShells"))
        AddShells(message.getIntegerParam());
    else if (message.is("TankShellArrived"))
        StartEffect(*shellEffects, "TankShellEnd", HiddenObjectMode() ? kHiddenObjectShellEffectPoint : kCoinEffectPoint);
}

void JewelryPanel::DrawContent(const IPoint& offset, float factor)
{
    // The coins and their effects come first, so the shells and the shell effects lie on top.
    MoneyPanel::DrawContent(offset, factor);
    DrawMoneyPanelPicture(shellTexture, shellPos);
    if (shellText)
        shellText->Draw();
    shellEffects->Draw();
}
