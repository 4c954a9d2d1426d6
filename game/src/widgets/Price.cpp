/*
 * Draws a price and its coin while they travel and change size between a start place and an end
 * place. Each end has its own printer and animation; the transition picks which pair is drawn and
 * blends position and scale. The coins' widths also place the texts, so a label that is not free
 * draws nothing unless both coins are there. The coins start through a countdown that StartCoins
 * arms, Update runs down and StopCoins clears. When a required child is absent the printers stay
 * null, and drawing and price changes then do nothing.
 */
#include "widgets/Price.h"

#include "core/Log.h"
#include "core/math/Interpolation.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/anim/Animation.h"
#include "resources/ResourceManager.h"
#include "widgets/GameUtilities.h"
#include "widgets/TextPrinter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr float kPriceCoinDelay = 0.25f;      // seconds
constexpr float kPriceHandOverPoint = 0.01f;  // from here on the end label is drawn
constexpr const char* kPriceFreeTextId = "StoreFreePrice";

std::string PriceText(int price)
{
    // The coin's frame ends where the text begins, so the leading blank keeps the digits off the
    // coin.
    return " " + std::to_string(price);
}

// A free printer of the label, when its element has the child.
std::shared_ptr<TextPrinter> FreePricePrinter(const rapidxml::xml_node<char>* element, const char* child)
{
    const rapidxml::xml_node<char>* node = element->first_node(child);
    if (!node)
        return nullptr;
    auto printer = std::make_shared<TextPrinter>(node);
    printer->text = PlainTextOf(kPriceFreeTextId);
    return printer;
}

IPoint LerpIPoint(const IPoint& a, const IPoint& b, float t)
{
    return IPoint(math::LerpInt(a.x, b.x, t), math::LerpInt(a.y, b.y, t));
}

FPoint PriceFloat(const IPoint& p)
{
    return FPoint(float(p.x), float(p.y));
}

}  // namespace

Price::Price(const rapidxml::xml_node<char>* element, int price)
{
    const rapidxml::xml_node<char>* start = element ? element->first_node("startPrice") : nullptr;
    const rapidxml::xml_node<char>* end = element ? element->first_node("endPrice") : nullptr;
    const rapidxml::xml_node<char>* coins = element ? element->first_node("coins") : nullptr;
    if (!start || !end || !coins) {
        Core::LogError(std::string("Price \"") + (element ? element->name() : "") +
                       "\": needs \"startPrice\", \"endPrice\" and \"coins\"; the label stays empty");
        return;
    }
    startPrice = std::make_shared<TextPrinter>(start);
    startPricePos = IPoint(Xml::ReadIntOr(start, "x", 0), Xml::ReadIntOr(start, "y", 0));
    // No end place is read from the element; the start place serves until SetEndPricePos or
    // RestoreState gives another.
    endPricePos = startPricePos;
    freeStartPrice = FreePricePrinter(element, "freeStartPrice");
    endPrice = std::make_shared<TextPrinter>(end);
    freeEndPrice = FreePricePrinter(element, "freeEndPrice");
    shownStartPrice = startPrice;
    shownEndPrice = endPrice;
    // Has to follow the creation of both printers, since SetPrice does nothing while IsEmpty
    // holds.
    SetPrice(price);
    startCoin = Core::resourceManager.GetAnimation(Xml::ReadString(coins, "startCoinAnimationId"));
    endCoin = Core::resourceManager.GetAnimation(Xml::ReadString(coins, "endCoinAnimationId"));
    for (Render::Animation* coin : {startCoin.get(), endCoin.get()})
        if (coin) {
            coin->Play(false);
            coin->SetLooped(true);
        }
}

Price::~Price() = default;

void Price::SetPrice(int price)
{
    if (IsEmpty())
        return;
    // Writes to the price's own printers even while the free ones are shown, so SetFree(false)
    // brings back the current price.
    startPrice->text = PriceText(price);
    endPrice->text = PriceText(price);
}

void Price::SetFree(bool free)
{
    isFree = free;
    if (IsEmpty())
        return;
    if (!free) {
        shownStartPrice = startPrice;
        // The two shown printers are switched as a pair, so a transition never blends a free text
        // into a price.
        shownEndPrice = endPrice;
    } else if (freeStartPrice && freeEndPrice) {
        shownStartPrice = freeStartPrice;
        shownEndPrice = freeEndPrice;
    }
}

void Price::SetTransition(float t)
{
    transition = std::clamp(t, 0.0f, 1.0f);
}

void Price::StartCoins()
{
    // Only a delay of exactly 0 is armed, so repeated calls restart neither a running countdown
    // nor one that has run out; StopCoins has to come between two starts.
    if (coinDelay == 0.0f)
        coinDelay = kPriceCoinDelay;
    for (Render::Animation* coin : {startCoin.get(), endCoin.get()})
        if (coin)
            coin->SetLooped(true);
}

void Price::StopCoins()
{
    // Cancels a countdown still running and lets StartCoins arm a new one. The coins are not
    // halted here, they only lose their looping.
    coinDelay = 0.0f;
    for (Render::Animation* coin : {startCoin.get(), endCoin.get()})
        if (coin)
            coin->SetLooped(false);
}

void Price::StartCoinsAtFrame(int frame)
{
    StartCoins();
    for (Render::Animation* coin : {startCoin.get(), endCoin.get()})
        if (coin)
            coin->SetCurrentFrame(frame);
}

void Price::Update(float dt)
{
    if (isFree)
        return;
    if (startCoin)
        startCoin->Update(dt);
    // At transition 0 only the start coin is drawn, so the end coin is not advanced.
    if (endCoin && transition > 0.0f)
        endCoin->Update(dt);
    if (coinDelay <= 0.0f)
        return;
    coinDelay -= dt;
    if (coinDelay > 0.0f)
        return;
    // With a dt of 0.1 the delay goes 0.25, 0.15, 0.05, -0.05, so the third update starts the
    // coins. The cap rules out a result of exactly 0, which StartCoins would take as not armed.
    coinDelay = std::min(coinDelay, -1e-6f);  // ran out: stays negative until the next StartCoins
    if (startCoin && !startCoin->playing)
        startCoin->Play(true);
    if (endCoin && transition > 0.0f && !endCoin->playing)
        endCoin->Play(true);
}

void Price::Draw()
{
    DrawCoinLayer();
    DrawTextLayer();
}

IPoint Price::StartTextPlace() const
{
    // The shift is negative for a text wider than the coin: from x 100, a coin of 40 and a text of
    // 60 give 90. Callers check CoinsMissing first, as the coin is dereferenced here.
    return IPoint(startPricePos.x + (startCoin->frameWidth - shownStartPrice->GetTextWidth()) / 2, startPricePos.y);
}

IPoint Price::EndTextPlace() const
{
    return IPoint(endPricePos.x + (endCoin->frameWidth - shownEndPrice->GetTextWidth()) / 2, endPricePos.y);
}

void Price::DrawCoinLayer()
{
    if (IsEmpty() || isFree || CoinsMissing())
        return;
    DrawCoins(StartTextPlace(), EndTextPlace());
}

void Price::DrawTextLayer()
{
    if (IsEmpty())
        return;
    // Free texts have no coin to be centred on, so they use the stored places themselves and are
    // drawn even when a coin animation is missing.
    if (isFree) {
        DrawTexts(startPricePos, endPricePos);
        return;
    }
    if (!CoinsMissing())
        DrawTexts(StartTextPlace(), EndTextPlace());
}

void Price::DrawCoins(const IPoint& startText, const IPoint& endText)
{
    // The frame's right edge lies at the text's x and its middle at the text's y.
    const IPoint startPlace(startText.x - startCoin->frameWidth, startText.y - startCoin->frameHeight / 2);
    const IPoint endPlace(endText.x - endCoin->frameWidth, endText.y - endCoin->frameHeight / 2);
    if (transition <= 0.0f) {
        startCoin->DrawAt(startPlace);
        return;
    }
    if (transition >= 1.0f) {
        endCoin->DrawAt(endPlace);
        return;
    }
    const IPoint place = LerpIPoint(startPlace, endPlace, transition);
    // The fallback of 1 keeps a zero frame width out of this division and out of 1 / sizeRatio
    // below.
    const float sizeRatio = startCoin->frameWidth > 0 && endCoin->frameWidth > 0
                                ? float(endCoin->frameWidth) / float(startCoin->frameWidth)
                                : 1.0f;
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(float(place.x), float(place.y), 0.0f));
    if (transition < kPriceHandOverPoint) {
        Render::device->ScaleUniform(LerpFloat(1.0f, sizeRatio, transition));
        Render::PushAlpha(std::clamp(1.0f - transition, 0.0f, 1.0f));
        startCoin->DrawAt(IPoint(0, 0));
        Render::PopAlpha();
    } else {
        // The end coin is scaled relative to its own size, so it goes on from the size the start
        // coin had reached. With widths 40 and 80 the ratio is 2: at 0.01 the start coin would be
        // 40 * 1.01 = 40.4 wide, and the end coin is 80 * 0.505 = 40.4.
        Render::device->ScaleUniform(LerpFloat(1.0f / sizeRatio, 1.0f, transition));
        endCoin->DrawAt(IPoint(0, 0));
    }
    Render::device->PopMatrix();
}

void Price::DrawTexts(const IPoint& startText, const IPoint& endText)
{
    if (transition <= 0.0f) {
        shownStartPrice->position = PriceFloat(startText);
        shownStartPrice->Draw();
        return;
    }
    if (transition >= 1.0f) {
        // The blend below leaves another scale on this printer, so it is set back for the final
        // place.
        shownEndPrice->scale = 1.0f;
        shownEndPrice->position = PriceFloat(endText);
        shownEndPrice->Draw();
        return;
    }
    // Heights are at least 1, because each divides the other in the scales below.
    const float startHeight = float(std::max(shownStartPrice->GetLineHeight(), 1));
    const float endHeight = float(std::max(shownEndPrice->GetLineHeight(), 1));
    const FPoint place = LerpFPoint(PriceFloat(startText), PriceFloat(endText), transition);
    if (transition < kPriceHandOverPoint) {
        shownStartPrice->scale = LerpFloat(1.0f, endHeight / startHeight, transition);
        shownStartPrice->position = place;
        Render::PushAlpha(std::clamp(1.0f - transition, 0.0f, 1.0f));
        shownStartPrice->Draw();
        Render::PopAlpha();
    } else {
        shownEndPrice->scale = LerpFloat(startHeight / endHeight, 1.0f, transition);
        shownEndPrice->position = place;
        shownEndPrice->Draw();
    }
}

void Price::WriteState(Message& message) const
{
    // Only the start coin's frame is written; RestoreState gives it to both coins.
    message.getVariables().setInt("frame", startCoin ? startCoin->currentFrame : 0);
    message.getVariables().setFPoint("startPricePos", GetStartPricePos());
    message.getVariables().setFPoint("endPricePos", PriceFloat(endPricePos));
}

// Transition and free state are not part of the stored state and stay as they are.
void Price::RestoreState(int frame, int price, const FPoint& startPos, const FPoint& endPos)
{
    StartCoinsAtFrame(frame);
    SetPrice(price);
    // Rounded rather than cut off, so 99.6 becomes 100 and not 99.
    startPricePos = IPoint(int(std::lround(startPos.x)), int(std::lround(startPos.y)));
    endPricePos = IPoint(int(std::lround(endPos.x)), int(std::lround(endPos.y)));
}
