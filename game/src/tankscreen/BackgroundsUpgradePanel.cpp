/*
 * Runs one upgrade of the row from hover to purchase. The constructor looks up the price, icon and
 * bought state by background and upgrade name, and Load then builds the button and price label
 * that the other methods use without a null check, so it must run before them. The button answers
 * through messages: AcceptMessage turns "over" and "not_over" into preview messages for the tank
 * screen and "up" into a purchase popup. While that popup is open, popupOpen marks this panel as
 * its owner, and the popup's messages move the drawing, trigger the purchase and end the state.
 */
#include "tankscreen/BackgroundsPanel.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "gui/InputSystemImpl.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/math/Vector3.h"
#include "core/xml/XmlReaders.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/TankScreenLink.h"
#include "widgets/Price.h"
#include "widgets/UsualButton.h"

#include <algorithm>

namespace {

const FPoint kPurchaseExperiencePlace(512.0f, 386.0f);

// A missing element, child or attribute falls back to a default point or to 0, so an incomplete
// description still loads.
FPoint ReadUpgradePanelPoint(const rapidxml::xml_node<char>* element, const char* child)
{
    const rapidxml::xml_node<char>* node = element ? element->first_node(child) : nullptr;
    return node ? FPoint(Xml::ReadFloatOr(node, "x", 0.0f), Xml::ReadFloatOr(node, "y", 0.0f)) : FPoint();
}

// The casts cut the fraction towards zero rather than round: 10.9 gives 10 and -10.9 gives -10.
IPoint RoundedUpgradePoint(const FPoint& p)
{
    return IPoint(int(p.x), int(p.y));
}

}  // namespace

// The button name joins both names because the button's messages carry it as their publisher;
// AcceptMessage compares against it to tell this upgrade's button from the others in the row.
BackgroundsPanel::UpgradePanel::UpgradePanel(const std::string& backgroundName, const std::string& upgradeName,
                                             const FPoint& rowPosition)
    : Panel(-1), backgroundName(backgroundName), upgradeName(upgradeName),
      buttonName("BackgroundPanelUpgradeButton" + backgroundName + upgradeName), rowPosition(rowPosition)
{
    name = "TankNamePanel";
    const bool hiddenObject = gameInfo.GetGameMode() == GameInfo::MODE_ISPY;
    iconShift = FPoint(0.0f, hiddenObject ? 7.0f : 10.0f);
    iconSizeMultiplier = hiddenObject ? 1.0f : 0.6363636f;
    const BackgroundUpgrade& upgrade = gameInfo.GetBackgroundUpgrade(backgroundName, upgradeName);
    popupEndPosition = upgrade.buyPopupPos;
    price = upgrade.price;
    // An upgrade without an icon id keeps a null icon, which DrawContent skips.
    icon = upgrade.iconTextureId.empty() ? nullptr : Core::resourceManager.GetTexture(upgrade.iconTextureId);
    const auto player = gameInfo.GetActivePlayerInfo();
    bought = player && player->IsBackgroundUpgradeBought(backgroundName, upgradeName);
    boughtText = Core::resourceManager.GetText("TankBackgroundUpgradePanel_Bought");
    if (!boughtText)
        Core::LogError("BackgroundsPanel: no text \"TankBackgroundUpgradePanel_Bought\"; a bought upgrade shows no text");
}

BackgroundsPanel::UpgradePanel::~UpgradePanel() = default;

// The element must not be null. The price is already known from the constructor, so the label can
// be built with it here.
void BackgroundsPanel::UpgradePanel::Load(const rapidxml::xml_node<char>* element)
{
    Panel::Load(element);
    name = "TankNamePanel";
    const rapidxml::xml_node<char>* priceElement = element->first_node("price");
    priceLabel = std::make_shared<Price>(priceElement, price);
    pricePosition = ReadUpgradePanelPoint(priceElement, "startPrice");
    priceBackgroundPosition = ReadUpgradePanelPoint(element, "priceBackground") +
                              FPoint(float(position.x), float(position.y));
    // The bought id formed here must stay the same as the one Buy loads after a purchase.
    priceBackground = Core::resourceManager.GetTexture(std::string("TankUpgradePanelPriceBackground") +
                                                       (bought ? "Bought" : "NotBought"));
    const rapidxml::xml_node<char>* buttonElement = element->first_node("button");
    button = std::make_shared<UsualButton>(buttonName, RoundedUpgradePoint(ReadUpgradePanelPoint(element, "button")),
                                           3.0f, Xml::ReadStringOr(buttonElement, "textureIdBase", ""), true, -1);
    button->moveSound = "UpgradeMove";
    button->downSound = "UpgradeDown";
    button->SetOffset(FPoint(float(position.x), float(position.y)));
    if (bought)
        button->Disable();
}

// The button is offset by the panel's position only, while the row place is added by the matrix in
// DrawContent. Mouse points therefore lose the row place before they reach the button: with a row
// place of x 122, a mouse x of 500 becomes 378.
IPoint BackgroundsPanel::UpgradePanel::RowPoint(const IPoint& point) const
{
    return IPoint(point.x - int(rowPosition.x), point.y - int(rowPosition.y));
}

void BackgroundsPanel::UpgradePanel::SendUpgradeMessage(const std::string& messageName) const
{
    Message message(messageName, backgroundName);
    message.getVariables().setString("UpgradeName", upgradeName);
    SendToTankScreen(message);
}

// The popup's messages do not say which upgrade they concern, so "Ok" and the timer are taken only
// while popupOpen is set. "Close" clears that flag, so "Ok" has to arrive before "Close" for the
// purchase to happen.
void BackgroundsPanel::UpgradePanel::AcceptMessage(const Message& message)
{
    Panel::AcceptMessage(message);
    if (message.is(buttonName, "up")) {
        SendToTankScreen(buttonName, "not_over");
        OpenPurchase();
    } else if (message.is("SetPriceWithCoinFrame")) {
        // The coin animation resumes at the given frame only in the panel whose two names both
        // match.
        VariableSet variables = message.getVariables();
        if (variables.getString("backgroundName") == backgroundName && variables.getString("upgradeName") == upgradeName)
            priceLabel->StartCoinsAtFrame(variables.getInt("frame"));
    } else if (message.is(buttonName, "over") && GetState() != kDisappearing && GetState() != kGoingBack) {
        priceLabel->StartCoins();
        SendUpgradeMessage("UpgradeAppear");
    } else if (message.is(buttonName, "not_over") || message.is("RemoveBackgroundUpgrade")) {
        priceLabel->StopCoins();
        SendUpgradeMessage("UpgradeDisappear");
    } else if (message.is("Close", "BackgroundUpgradeBuyPopup")) {
        // The mouse may have moved while the popup was open, so the button is given the current
        // place at once instead of waiting for the next move.
        button->MouseMove(RowPoint(Core::inputSystem.GetMousePos()));
        popupOpen = false;
    } else if (message.is("BackgroundUpgradeBuyPopupClosing", "Ok") && popupOpen) {
        Buy();
    } else if (message.is("BackgroundUpgradePanelSetTimer") && popupOpen) {
        VariableSet variables = message.getVariables();
        flightTimer = variables.getFloat("timer");
        // DrawContent adds the row place and the panel's position back, so both are taken off here
        // and the drawing lands exactly on "shift". With x values of shift 600, position 400 and
        // row 122, the offset is 78, and 122 + 78 + 400 gives 600 again.
        flightOffset = variables.getFPoint("shift") - FPoint(float(position.x), float(position.y)) - rowPosition;
    }
}

// With the price in hand the purchase popup opens, flying the icon from the
// button; otherwise the not-enough-money popup.
void BackgroundsPanel::UpgradePanel::OpenPurchase()
{
    const auto player = gameInfo.GetActivePlayerInfo();
    // Money equal to the price is enough. Without an active player the not-enough-money popup
    // opens as well.
    if (!player || player->getInt("Money", 0) < price) {
        Message popup("PopupGroupLayer", "Init");
        popup.getVariables().setString("name", "NotEnoughMoneyPopup");
        popup.getVariables().setString("callingLayerName", "TankLayer");
        popup.getVariables().setString("callingWidgetName", "TankWidget");
        Core::messageManager.putMessage(popup);
        return;
    }
    Message open("BackgroundUpgradeBuyPopup", "Init");
    VariableSet& variables = open.getVariables();
    variables.setString("backgroundName", backgroundName);
    variables.setString("upgradeName", upgradeName);
    variables.setFloat("iconSizeMultiplier", iconSizeMultiplier);
    // The button's position lacks the row place, so it is added to give the popup a place on the
    // screen.
    variables.setFPoint("startPos", button->GetPosition() + rowPosition);
    variables.setFPoint("ICON_SHIFT", iconShift);
    variables.setFPoint("endPos", popupEndPosition);
    // The price label writes its own state into the same message, so this has to come before the
    // message is put.
    priceLabel->WriteState(open);
    variables.setFPoint("startPricePos", priceLabel->GetStartPricePos() + rowPosition + flightOffset +
                                             FPoint(float(position.x), float(position.y)));
    Core::messageManager.putMessage(open);
    popupOpen = true;
}

// Reached only through the popup's "Ok", after OpenPurchase has compared the money with the price.
// The player's record, the button, the price background and the bought flag change together; from
// then on DrawContent shows the bought text and HitTest refuses the panel. popupOpen is left for
// the "Close" message to clear.
void BackgroundsPanel::UpgradePanel::Buy()
{
    MM::manager.PlaySample("UpgradeBuy", false);
    const auto player = gameInfo.GetActivePlayerInfo();
    if (!player)
        return;
    player->setInt("Money", player->getInt("Money", 0) - price);
    player->SetBackgroundUpgradeBought(backgroundName, upgradeName);
    player->setBool("buyUpgrade", true);
    button->Disable();
    priceBackground = Core::resourceManager.GetTexture("TankUpgradePanelPriceBackgroundBought");
    bought = true;
    SendUpgradeMessage("UpgradeBought");
    gameInfo.AddExperienceForPrice(price, kPurchaseExperiencePlace, false);
}

void BackgroundsPanel::UpgradePanel::Update(float dt)
{
    Panel::Update(dt);
    // The button holds its own copy of the offset, so it is renewed each update to follow the
    // panel's position.
    button->SetOffset(FPoint(float(position.x), float(position.y)));
    button->Update(dt);
    // The label stands still while the popup is open; DrawContent does not draw it then either.
    if (!popupOpen)
        priceLabel->Update(dt);
}

// The button and icon swell while the popup flies them away (flightTimer 0 to 1).
void BackgroundsPanel::UpgradePanel::DrawContent(const IPoint&, float)
{
    const float t = flightTimer;
    // Width and height grow at different rates and are held at both ends: a timer of 0.5 gives 2.9
    // across and 1.45 down, and 1 or more gives 4.8 and 1.9.
    const float gx = t <= 0.0f ? 1.0f : t >= 1.0f ? 4.8f : 1.0f + 3.8f * t;
    const float gy = t <= 0.0f ? 1.0f : t >= 1.0f ? 1.9f : 1.0f + 0.9f * t;
    const FPoint panelPlace(float(position.x), float(position.y));
    Render::device->PushMatrix();
    // This outer matrix carries the row place and the flight. The button adds the panel's position
    // through its offset, whereas the icon and price below need it translated in, and each of
    // those two has its own matrix because their scales differ.
    Render::device->Translate(math::Vector3(rowPosition.x + flightOffset.x, rowPosition.y + flightOffset.y, 0.0f));
    button->SetScale(math::Vector3(gx, gy, gy));
    button->Draw();
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(panelPlace.x, panelPlace.y, 0.0f));
    Render::device->Scale(iconSizeMultiplier * gx, iconSizeMultiplier * gy, gy);
    if (icon && !popupOpen) {
        const IRect image = icon->GetImageRect();
        icon->Bind(0, 0);
        icon->Draw(IPoint(int(iconShift.x) - image.width / 2, int(iconShift.y) - image.height / 2));
    }
    Render::device->PopMatrix();
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(panelPlace.x, panelPlace.y, 0.0f));
    Render::device->Scale(gx, gy, gy);
    if (priceBackground) {
        priceBackground->Bind(0, 0);
        // The position already includes the panel's place from Load, and so does the matrix, so it
        // is taken off once.
        priceBackground->Draw(RoundedUpgradePoint(priceBackgroundPosition - panelPlace));
    }
    if (bought && boughtText) {
        boughtText->Draw(pricePosition.x, pricePosition.y);
    } else if (!bought && !popupOpen) {
        priceLabel->Draw();  // at its own start place, the price position
    }
    Render::device->PopMatrix();
    Render::device->PopMatrix();
}

bool BackgroundsPanel::UpgradePanel::MouseDown(const IPoint& point)
{
    return GetState() == kShown && button->MouseDown(RowPoint(point));
}

// Unlike a press or release, a move is passed on in every state, so the button can still notice
// the mouse leaving while the panel moves away.
void BackgroundsPanel::UpgradePanel::MouseMove(const IPoint& point)
{
    button->MouseMove(RowPoint(point));
}

void BackgroundsPanel::UpgradePanel::MouseUp(const IPoint& point)
{
    if (GetState() == kShown)
        button->MouseUp(RowPoint(point));
}

// A hit counts on the button or on an opaque pixel of the price background. The bounds are checked
// first, so IsOpaqueAt is asked only about points inside the image.
bool BackgroundsPanel::UpgradePanel::HitTest(const IPoint& point)
{
    if (GetState() != kShown || bought)
        return false;
    const IPoint local = RowPoint(point);
    if (button->HitTest(local))
        return true;
    if (!priceBackground)
        return false;
    const IPoint corner = RoundedUpgradePoint(priceBackgroundPosition);
    const IRect image = priceBackground->GetImageRect();
    const IPoint inside(local.x - corner.x, local.y - corner.y);
    return inside.x >= 0 && inside.y >= 0 && inside.x < image.width && inside.y < image.height &&
           priceBackground->IsOpaqueAt(inside);
}

int BackgroundsPanel::UpgradePanel::GetCursorState(const IPoint&)
{
    // The button's state serves as the cursor kind, with negative states raised to 0; an open
    // popup leaves the cursor plain.
    return popupOpen ? 0 : std::max(button->GetState(), 0);
}
