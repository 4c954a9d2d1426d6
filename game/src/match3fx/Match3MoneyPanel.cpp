/*
 * Shows the level's money as a number that runs after its true total. AddMoney moves only the
 * counter's target; Update lets the shown value follow and keeps a looping sound in step with the
 * distance left. Load fetches pictures and builds the text printers, and Reset then brings the
 * counter and the particle effect to their state at level start. DrawBackground and DrawForeground
 * set a shared flag before drawing, and DrawContent reads it to choose its half of the picture.
 */
#include "match3fx/Match3MoneyPanel.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectsContainer.h"
#include "scene/particles/ParticleEffect.h"
#include "widgets/TextPrinter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const char* const kPanelName = "Match3MoneyPanel";

SmoothChangable<int> RestingCounter()
{
    return SmoothChangable<int>(0, 1.0f, 0.0f, 1.0f, false);
}

Render::Texture* PanelTexture(const char* id)
{
    Render::Texture* texture = Core::resourceManager.GetTexture(id);
    if (!texture)
        Core::LogError(std::string(kPanelName) + ": no texture " + id);
    return texture;
}

IPoint ChildPoint(const rapidxml::xml_node<char>* child)
{
    // Fractions are cut off, not rounded: 12.7 becomes 12.
    return IPoint(int(Xml::ReadFloat(child, "x")), int(Xml::ReadFloat(child, "y")));
}

}  // namespace

Match3MoneyPanel::Match3MoneyPanel(int id)
    : Panel(id), effects(std::make_unique<EffectsContainer>()), counter(RestingCounter())
{
    name = kPanelName;
}

Match3MoneyPanel::~Match3MoneyPanel()
{
    // A looping sample would play on after the panel is gone. Inside a destructor the call reaches
    // this class's StopCounterSound, not an override in a derived class.
    StopCounting();
}

void Match3MoneyPanel::Load(const rapidxml::xml_node<char>* element)
{
    Panel::Load(element);
    name = kPanelName;
    StopCounting();
    coinIcon = PanelTexture("CoinWithShade");
    background = PanelTexture("Match3MoneyPanelBackground");
    top = PanelTexture("Match3MoneyPanelTop");
    if (background)
        halfSize = IPoint(background->GetImageRect().width / 2, background->GetImageRect().height / 2);

    const rapidxml::xml_node<char>* stage = element ? element->first_node("stage") : nullptr;
    stageTextId = Xml::ReadString(stage, "textId");
    // The stage caption is placed relative to the panel, so this must follow Panel::Load; the
    // money and effect positions below are taken as they stand, without the panel's position.
    stagePrinter = std::make_shared<TextPrinter>(
        stageTextId, "",
        FPoint(Xml::ReadFloat(stage, "x") + float(position.x), Xml::ReadFloat(stage, "y") + float(position.y)));

    const rapidxml::xml_node<char>* money = element ? element->first_node("money") : nullptr;
    moneyPrinter = std::make_shared<TextPrinter>(Xml::ReadString(money, "textId"), "0", FPoint(0.0f, 0.0f));
    moneyPosition = ChildPoint(money);

    const rapidxml::xml_node<char>* effect = element ? element->first_node("effect") : nullptr;
    effectPosition = ChildPoint(effect);
    effectName = Xml::ReadString(effect, "name");
}

void Match3MoneyPanel::Reset()
{
    // Replacing the whole counter drops a glide in progress, so the digits do not run back down to
    // 0.
    counter = RestingCounter();
    moneyTextVisible = true;
    effects->KillAll();
    if (effectName.empty())
        return;
    if (ParticleEffect* effect = effects->AddEffect(effectName)) {
        effect->SetPos(FPoint(float(effectPosition.x), float(effectPosition.y)));
        effect->Reset();
    }
}

void Match3MoneyPanel::AddMoney(int amount)
{
    // Added to the target, not to the shown value, so quick gains do not get lost: with 30 shown
    // on the way to 100, another 50 makes the target 150.
    counter.SetTarget(counter.GetTarget() + amount);
}

void Match3MoneyPanel::SetStage(int number)
{
    if (stagePrinter)
        stagePrinter->text = Core::resourceManager.GetText(stageTextId)->GetPlainText() + " " + std::to_string(number);
}

const std::string& Match3MoneyPanel::GetStageText() const
{
    static const std::string none;
    return stagePrinter ? stagePrinter->text : none;
}

void Match3MoneyPanel::DrawBackground()
{
    backgroundPass = true;
    Draw(IPoint(0, 0), 1.0f);
}

void Match3MoneyPanel::DrawForeground()
{
    backgroundPass = false;
    Draw(IPoint(0, 0), 1.0f);
}

void Match3MoneyPanel::StopCounting()
{
    // Handle 0 is a playing sound too: only -1 means none.
    if (counterSample != -1)
        StopCounterSound(counterSample);
    counterSample = -1;
    counterVolume = 0.0f;
}

void Match3MoneyPanel::Update(float dt)
{
    Panel::Update(dt);
    // Read before the counter moves, so the sound lasts through the update in which the digits
    // arrive and stops in the next one.
    const int target = counter.GetTarget();
    const int current = counter.GetValue();
    counter.Update(dt);
    if (target == current || GetState() != kShown) {
        StopCounting();
        return;
    }
    // Also starts the loop again, from silence, if the sample has ended by itself.
    if (counterSample < 0 || !IsCounterSoundPlaying(counterSample)) {
        counterSample = StartCounterSound();
        counterVolume = 0.0f;
    }
    // The volume climbs by 2 per second, so it is full after half a second, but is capped by the
    // distance left: from 50 coins up the cap is 1, and with 20 to go it is 0.4, which fades the
    // loop out towards the end.
    counterVolume = std::min(counterVolume + 2.0f * dt, std::min(1.0f, float(std::abs(target - current)) / 50.0f));
    SetCounterSoundVolume(counterSample, counterVolume);
}

void Match3MoneyPanel::DrawContent(const IPoint&, float)
{
    if (backgroundPass) {
        if (background)
            background->Draw(position - halfSize);
        return;
    }
    if (moneyPrinter) {
        moneyPrinter->text = std::to_string(counter.GetValue());
        const int digits = int(moneyPrinter->text.size());
        // The coin moves left by 10 pixels per digit to stay clear of the number: 250 has three
        // digits, so it is drawn 70 left of the money position.
        if (coinIcon)
            coinIcon->Draw(moneyPosition - IPoint(10 * digits + 40, 15));
        moneyPrinter->position = GetMoneyPosition();
        if (moneyTextVisible)
            moneyPrinter->Draw();
    }
    effects->Draw();
    if (top)
        top->Draw(position - IPoint(top->GetImageRect().width / 2, top->GetImageRect().height / 2));
    if (stagePrinter)
        stagePrinter->Draw();
}

bool Match3MoneyPanel::HitTest(const IPoint& point)
{
    if (GetState() == kDisappearing || GetState() == kGoingBack || !background)
        return false;
    // Undoes the offset used when drawing the background: with the panel at 200 and a half width
    // of 50, a point at 180 is pixel 30 of the picture.
    const IPoint inPicture = point + halfSize - position;
    return !background->IsPixelTransparent(inPicture.x, inPicture.y);
}

int Match3MoneyPanel::StartCounterSound()
{
    return MM::manager.PlaySample("Match3Counter", true);
}

bool Match3MoneyPanel::IsCounterSoundPlaying(int handle)
{
    return MM::manager.IsSamplePlaying(handle);
}

void Match3MoneyPanel::SetCounterSoundVolume(int handle, float volume)
{
    MM::manager.SetSampleVolume(handle, volume);
}

void Match3MoneyPanel::StopCounterSound(int handle)
{
    MM::manager.StopSample(handle);
}
