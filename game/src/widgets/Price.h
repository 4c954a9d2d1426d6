#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>

class Message;
class TextPrinter;

namespace Render {
class Animation;
}

// The price label of a store item or a background upgrade: a blank and the
// price, with a spinning coin on its left. The transition (0 to 1) carries it
// from its start place to its end place (in a buy popup), from the start
// text's size to the end text's. The coins start a quarter of a second after
// StartCoins and run out after StopCoins. A free item shows the plain text
// of "StoreFreePrice" instead of the price, when its label has free printers,
// and no coins.
class Price {
public:
    // Reads the children "startPrice", "endPrice" (text printers) and "coins"
    // ("startCoinAnimationId", "endCoinAnimationId"), and the optional free
    // printers "freeStartPrice" and "freeEndPrice". An element lacking one of
    // the first three gives an empty label, logged.
    Price(const rapidxml::xml_node<char>* element, int price);
    ~Price();
    Price(const Price&) = delete;
    Price& operator=(const Price&) = delete;

    bool IsEmpty() const { return !startPrice || !endPrice; }
    void SetPrice(int price);
    // Free: the free printers are shown when both exist (else the price
    // stays), and the coins neither run nor show. Not free: the price again.
    void SetFree(bool free);
    bool IsFree() const { return isFree; }
    void SetTransition(float t);
    float GetTransition() const { return transition; }
    void SetEndPricePos(const IPoint& position) { endPricePos = position; }
    FPoint GetStartPricePos() const { return FPoint(float(startPricePos.x), float(startPricePos.y)); }
    void StartCoins();
    void StopCoins();
    void StartCoinsAtFrame(int frame);
    void Update(float dt);
    // In the caller's transform and alpha: the coins, then the texts.
    void Draw();
    // The two layers of Draw apart, for a caller that draws many prices
    // layer by layer.
    void DrawCoinLayer();
    void DrawTextLayer();
    // The variables "frame", "startPricePos" and "endPricePos", so that
    // another label can go on from where this one is.
    void WriteState(Message& message) const;
    void RestoreState(int frame, int price, const FPoint& startPos, const FPoint& endPos);

    const TextPrinter* GetStartText() const { return startPrice.get(); }
    // The printers drawn at the two places: the price's or the free ones.
    const TextPrinter* GetShownStartText() const { return shownStartPrice.get(); }
    const TextPrinter* GetShownEndText() const { return shownEndPrice.get(); }
    const Render::Animation* GetStartCoin() const { return startCoin.get(); }
    const Render::Animation* GetEndCoin() const { return endCoin.get(); }

private:
    bool CoinsMissing() const { return !startCoin || !endCoin; }
    // Where the texts start: centred on their coins.
    IPoint StartTextPlace() const;
    IPoint EndTextPlace() const;
    void DrawCoins(const IPoint& startText, const IPoint& endText);
    void DrawTexts(const IPoint& startText, const IPoint& endText);

    std::shared_ptr<TextPrinter> startPrice;
    std::shared_ptr<TextPrinter> endPrice;
    std::shared_ptr<TextPrinter> freeStartPrice;  // may be empty
    std::shared_ptr<TextPrinter> freeEndPrice;    // may be empty
    std::shared_ptr<TextPrinter> shownStartPrice;
    std::shared_ptr<TextPrinter> shownEndPrice;
    std::shared_ptr<Render::Animation> startCoin;
    std::shared_ptr<Render::Animation> endCoin;
    IPoint startPricePos;
    IPoint endPricePos;
    float transition = 0.0f;
    float coinDelay = 0.0f;  // seconds left; 0 not armed, below 0 ran out
    bool isFree = false;
};
