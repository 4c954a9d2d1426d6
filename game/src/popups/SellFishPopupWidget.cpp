/*
 * Asks whether to sell the fish held in the shared fishForSell and acts on the answer. "Init" on
 * the layer opens the popup through OpenPopup, which takes the price from the request and its
 * place and font from the popup element. DrawPopups then paints the fish, the popup over it and
 * the price last. AcceptMessage lets the base class handle a message first and compares isActive
 * before and after, so only a change from open to closed can lead to Sell or to letting the fish
 * go.
 */
#include "popups/SellFishPopupWidget.h"

#include "MM/Manager.h"
#include "aquarium/ThreeD.h"
#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "fish/Fish.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "widgets/MessageVariables.h"
#include "widgets/Popup.h"
#include "widgets/PopupsFile.h"

namespace {

constexpr char kSellFishLayer[] = "SellFishPopupLayer";
constexpr int kCoinToPriceGap = 10;

}  // namespace

SellFishPopupWidget::PriceLayout SellFishPopupWidget::LayOutPrice(const FPoint& place, int coinWidth, int coinHeight,
                                                                  int textWidth)
{
    const float coinAndGap = static_cast<float>(coinWidth + kCoinToPriceGap);
    // Centres coin, gap and text as one block. With place.x 100, a coin 40 wide and a text 60
    // wide, coinAndGap is 50, the text starts at 95 and the coin at 45, so the block runs from 45
    // to 155.
    const float textX = place.x + (coinAndGap - static_cast<float>(textWidth)) / 2.0f;
    PriceLayout layout;
    layout.text = FPoint(textX, place.y);
    layout.coin = FPoint(textX - coinAndGap, place.y - static_cast<float>(coinHeight) / 2.0f);
    return layout;
}

SellFishPopupWidget::SellFishPopupWidget(const std::string& name_, const Xml::TiXmlElement& element)
    : PopupGroupWidget(name_, element), coin(Core::resourceManager.GetTexture("TrophiesCoin"))
{
}

SellFishPopupWidget::~SellFishPopupWidget() = default;

GUI::Widget* SellFishPopupWidget::Create(const Xml::TiXmlElement& element)
{
    return new SellFishPopupWidget(Xml::TiReadString(&element, "name"), element);
}

void SellFishPopupWidget::AcceptMessage(const Message& message)
{
    // Must be read before the base class runs, since handling the message there can close the
    // popup.
    const bool wasOpen = isActive;
    PopupGroupWidget::AcceptMessage(message);
    if (message.is(kSellFishLayer, "Init") && !isActive) {
        OpenPopup(message);
        return;
    }
    // Only the answer that closes the open popup counts: a click replayed
    // while it shrinks would sell and save twice.
    if (!wasOpen || isActive)
        return;
    if (message.is(popupName + "Ok", "up"))
        Sell();
    else if (message.is(popupName + "Cancle", "up") || message.is("Escape"))
        fishForSell = nullptr;
}

void SellFishPopupWidget::OpenPopup(const Message& message)
{
    int price = 0;
    // Checked before anything changes, so a refused request leaves the earlier price and layout as
    // they were.
    if (!TryGetInt(message.getVariables(), "price", price)) {
        Core::LogError("SellFishPopupWidget: the request " + message.ToString() +
                       " has no int \"price\"; the popup does not open");
        return;
    }
    // The popup's texts show the fish just picked ("temp:SellItemName").
    Core::resourceManager.RefreshTexts();
    PopupGroupWidget::OpenPopup(message);
    priceText = std::to_string(price);
    const PopupsFileElement popup(popupName, "SellFishPopupWidget");
    const auto* priceNode = popup.Get() ? popup.Get()->first_node("price") : nullptr;
    if (popup.Get() && !priceNode)
        Core::LogError("SellFishPopupWidget: the popup \"" + popupName + "\" of " + popup.FileName() +
                       " has no \"price\"; the price is drawn at the popup's corner");
    // priceNode may be null here; the fallbacks then keep the price visible in the "default" font.
    pricePosition = IPoint(Xml::ReadIntOr(priceNode, "x", 0), Xml::ReadIntOr(priceNode, "y", 0));
    priceFont = Render::FontRef(Xml::ReadStringOr(priceNode, "font", "default"));
}

void SellFishPopupWidget::Sell()
{
    // The count, the sound and the save happen even when there is no fish to remove.
    gameInfo.setLocalInt("LandingNetFirstCount", gameInfo.getLocalInt("LandingNetFirstCount", 0) + 1);
    if (fishForSell)
        fishForSell->AcceptMessage(Message("Remove"));
    fishForSell = nullptr;
    MM::manager.PlaySample("fish_sell", false);
    // Sent after "Remove", so the tank is asked to save only once the fish has been told to go.
    Message save("SaveTankInfo", "no_turn");
    gameInfo.SendToWidget("TankLayer", "TankWidget", save);
}

void SellFishPopupWidget::DrawFishForSale() const
{
    // The popup can still be drawn after the answer has cleared the fish.
    if (!fishForSell)
        return;
    const ThreeD& view = TankView();
    // The three drawing calls share the tank's projection, which must be popped before the popup
    // itself is drawn.
    view.PushProjection();
    fishForSell->Draw();
    fishForSell->DrawOverlay();
    fishForSell->DrawTopOverlay();
    view.PopProjection();
}

void SellFishPopupWidget::DrawPopups()
{
    DrawFishForSale();
    PopupGroupWidget::DrawPopups();
    const Popup* bottom = popups.empty() ? nullptr : popups.front().get();
    if (!bottom)
        return;
    Render::BindFontRef(priceFont);
    const IRect coinSize = coin ? coin->GetImageRect() : IRect();
    // Added up at each draw, so the price follows the first popup when it moves.
    const FPoint place = bottom->GetPosition() + FPoint(pricePosition);
    const PriceLayout layout =
        LayOutPrice(place, coinSize.width, coinSize.height, Render::GetStringWidthRef(priceText, priceFont));
    Render::PrintStringAt(layout.text, priceText, 1.0f, Render::AlignLeft, true);
    if (coin)
        coin->DrawF(layout.coin);
}
