/*
 * Pays for treasure that flies from the board to the money panel, and draws the coin badge shown
 * for an artefact. The debt sits in the base effect, which asks IsMoneyDue on each update and pays
 * once it holds; a "GiveMoney" message pays without asking. A flight joins that debt to the
 * particle manager, which moves and draws the pieces and reports their arrival. The caption a
 * flight adds to the layers runs on its own clock and plays no part in the payment.
 */
#include "match3fx/MoneyGivingEffects.h"

#include "core/Log.h"
#include "core/math/MathFunctions.h"
#include "core/math/Vector3.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "match3fx/Match3EffectLayers.h"
#include "match3fx/Match3MoneyPanel.h"
#include "match3fx/MoneyIncreasing.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"

#include <cmath>

namespace {


std::string TailName(const rapidxml::xml_node<char>* settings)
{
    return Xml::ReadString(settings, "particlesTailName");
}

// Settings without "pause" give 0, so the caption starts at once.
float Pause(const rapidxml::xml_node<char>* settings)
{
    return Xml::ReadFloatOr(settings, "pause", 0.0f);
}

}  // namespace

BaseMoneyGivingEffect::BaseMoneyGivingEffect(int amount_, std::shared_ptr<Match3MoneyPanel> moneyPanel_)
    : amount(amount_), moneyPanel(std::move(moneyPanel_))
{
}

BaseMoneyGivingEffect::~BaseMoneyGivingEffect() = default;

void BaseMoneyGivingEffect::Pay()
{
    if (moneyPanel)
        moneyPanel->AddMoney(amount);
    else
        Core::LogError("A treasure flight has no money panel; " + std::to_string(amount) + " coins are not counted");
    // Clearing the debt is what makes the payment single: both callers test amount > 0. It is
    // cleared without a panel too, so the error is logged once and not every frame.
    amount = 0;
}

void BaseMoneyGivingEffect::Update(float)
{
    if (IsMoneyDue() && amount > 0)
        Pay();
}

bool BaseMoneyGivingEffect::AcceptMessage(const Message& message)
{
    if (message.is("GiveMoney") && amount > 0)
        Pay();
    return false;
}

NuggetsFlight::NuggetsFlight(std::shared_ptr<Match3MoneyPanel> moneyPanel, const FPoint& anchor,
                             const FPoint& target, const Match3FlightArtefact& artefact,
                             const rapidxml::xml_node<char>* settings, const std::string& pieceName,
                             Match3EffectLayers& effectLayers, const std::string& soundName)
    : BaseMoneyGivingEffect(artefact.price, std::move(moneyPanel)),
      Match3MoneyParticleManager(anchor, target, settings, pieceName, TailName(settings), &artefact, &effectLayers,
                                 soundName)
{
    effectLayers.Add(4, new ShowPlashka(anchor + FPoint(30.0f, 0.0f), artefact.price, Pause(settings)));
}

NuggetsFlight::NuggetsFlight(std::shared_ptr<Match3MoneyPanel> moneyPanel, const FPoint& anchor,
                             const FPoint& target, int amount, const rapidxml::xml_node<char>* settings,
                             const std::string& pieceName, Match3EffectLayers& effectLayers)
    : BaseMoneyGivingEffect(amount, std::move(moneyPanel)),
      Match3MoneyParticleManager(anchor, target, settings, pieceName, TailName(settings), nullptr, nullptr,
                                 std::string())
{
    const float pause = Pause(settings);
    effectLayers.Add(3, new MoneyIncreasing(anchor + FPoint(0.0f, 55.0f), amount, 10.0f, pause));
}

NuggetsFlight::~NuggetsFlight() = default;

void NuggetsFlight::Update(float dt)
{
    // The debt is checked before the pieces move, so a landing made by this step is noticed on the
    // next update.
    BaseMoneyGivingEffect::Update(dt);
    Match3MoneyParticleManager::Update(dt);
}

bool NuggetsFlight::IsMoneyDue()
{
    return HasStartedArriving() || Match3MoneyParticleManager::IsFinished();
}

bool NuggetsFlight::IsFinished()
{
    return Match3MoneyParticleManager::IsFinished();
}

void NuggetsFlight::DrawLayered()
{
    DrawFirstPhase();
}

void NuggetsFlight::DrawSecondPass()
{
    DrawSecondPhase();
}

ShowPlashka::ShowPlashka(const FPoint& position_, int amount, float pause)
    : position(position_ + FPoint(0.0f, 90.0f)), amountText(std::to_string(amount)), t(-pause)
{
    if (std::shared_ptr<TText> text = Core::resourceManager.GetText("Match3MoneyIncrement"))
        font = text->GetStyle().font;
    coin = Core::resourceManager.GetTexture("Match3Coin");
    if (coin)
        coinRect = coin->GetSurfaceRect();
    // Needs the font and the coin's rectangle, so both are looked up first.
    badgeWidth = Render::GetStringWidthRef(amountText, font) + coinRect.width;
}

void ShowPlashka::Update(float dt)
{
    if (t < 0.0f) {
        // The pause ends at exactly 0 and the rest of the frame is dropped, so a long frame cannot
        // skip the start of the badge: from -0.2, a step of 0.3 gives 0, not 0.1.
        t = std::min(t + dt, 0.0f);
        return;
    }
    t += dt;
    if (t > 1.0f) {
        t = 0.0f;
        done = true;
    }
}

float ShowPlashka::ScaleAt(float t)
{
    // The arcsine makes the growth fast at both ends and slow in the middle: t = 0.25 gives d =
    // 1/3 and scale 1.33, t = 0.5 gives 1.75. The clamp keeps the argument within the arcsine's
    // domain.
    const float d = 0.5f + std::asin(math::Clamp(-1.0f, 1.0f, 2.0f * t - 1.0f)) / math::kPi;
    if (d <= 0.0f)
        return 0.5f;
    if (d >= 1.0f)
        return 3.0f;
    return 0.5f + 2.5f * d;
}

float ShowPlashka::AlphaAt(float t)
{
    // Rounding can take the sine just below 0 at t = 1, where the root would be NaN without the
    // clamp.
    return std::sqrt(math::Clamp(0.0f, 1.0f, std::sin(math::kPi * t)));
}

void ShowPlashka::Draw()
{
    if (t < 0.0f || done || !Render::device)
        return;
    // Runs from -50 to 0, slowing towards the end; at t = 1/3 it is -25.
    const float rise = 50.0f * math::Clamp(0.0f, 1.0f, std::sin(math::kPi * t / 2.0f)) - 50.0f;
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(position.x, position.y + rise, 0.0f));
    Render::device->ScaleUniform(ScaleAt(t));
    Render::PushAlpha(0.8f * AlphaAt(t));
    DrawBadge();
    Render::PopAlpha();
    // The second, additive pass makes the badge flash twice, with peaks near t = 0.125 (about
    // 0.27) and t = 0.625 (about 0.65).
    Render::PushAlpha(math::Clamp(0.0f, 1.0f, std::sin(math::kPi * t) * (0.4f + 0.3f * std::sin(4.0f * math::kPi * t))));
    Render::device->SetBlendMode(Render::kBlendAdd);
    DrawBadge();
    Render::device->SetBlendMode(Render::kBlendAlpha);
    Render::PopAlpha();
    Render::device->PopMatrix();
}

void ShowPlashka::DrawBadge()
{
    if (coin)
        coin->Draw(IPoint(-badgeWidth / 2, -coinRect.height / 2));
    Render::BindFontRef(font);
    // The text starts where the coin ends, which centres the pair on the origin: a coin of 30 and
    // a text of 50 span -40 to 40, with the text from -10.
    Render::PrintStringF(float(coinRect.width - badgeWidth / 2), 0.0f, amountText, 1.0f, Render::AlignLeft, true);
}
