#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "render/text/Font.h"
#include "widgets/PopupGroupWidget.h"

#include <string>

namespace Render {
class Texture;
}

// The question on the layer "SellFishPopupLayer" whether to sell the fish
// picked with the landing net (the program-wide `fishForSell`): it shows
// that fish in the tank's projection, the popup and the price (the request's
// int variable "price") beside the coin "TrophiesCoin", both centred on the
// child "price" ("x", "y", "font") of its popup element. The answer that
// closes it decides: "Ok" sells the fish (it is told "Remove", the landing
// net's "LandingNetFirstCount" grows, "fish_sell" plays, the tank is saved),
// "Cancle" or Escape keeps it; either answer forgets the fish.
class SellFishPopupWidget : public PopupGroupWidget {
public:
    // Where the price text starts (left-aligned, centred vertically) and
    // where the coin's lower-left corner goes: coin and text, 10 pixels
    // apart, centred together on the price place.
    struct PriceLayout {
        FPoint text;
        FPoint coin;
    };
    static PriceLayout LayOutPrice(const FPoint& place, int coinWidth, int coinHeight, int textWidth);

    SellFishPopupWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~SellFishPopupWidget() override;
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    void AcceptMessage(const Message& message) override;
    // Opens only with the int variable "price"; without it the request is
    // logged and nothing opens.
    void OpenPopup(const Message& message) override;
    void DrawPopups() override;

    const std::string& GetPriceText() const { return priceText; }
    const IPoint& GetPricePosition() const { return pricePosition; }

private:
    void Sell();
    void DrawFishForSale() const;

    Render::Texture* coin = nullptr;  // owned by the resource manager
    IPoint pricePosition;
    std::string priceText;
    Render::FontRef priceFont;
};
