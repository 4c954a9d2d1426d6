/*
 * Runs the dialog that asks whether to buy a background upgrade, driven by messages and by one
 * progress value between 0 and 1. An "Init" message fills it through Open, Update moves the
 * progress up while opening and down while closing, and the eased value steers the dialog's alpha,
 * the icon's flight and the price label. Answer picks the closing direction and tells the tank
 * screen, and FinishClosing hands the price label's state back once the progress is 0. The layout
 * is read once, in the constructor, so that buttons and price exist before the first update.
 */
#include "popups/BackgroundUpgradeBuyPopupWidget.h"

#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/math/Easing.h"
#include "core/math/Interpolation.h"
#include "core/math/Vector3.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "gui/Cursor.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/TankScreenLink.h"
#include "widgets/Price.h"
#include "widgets/TextPrinter.h"
#include "widgets/UsualButton.h"

#include <algorithm>

namespace {

constexpr char kBuyPopupFile[] = "CommonDescriptions.xml";
constexpr char kBuyPopupLayer[] = "BackgroundUpgradeBuyPopup";
constexpr float kBuyPopupSpeed = 2.0f;  // progress per second: half a second each way

using BuyPopupElement = rapidxml::xml_node<char>;

// A missing element gives the default point, so a gap in the layout file moves a part instead of
// stopping the dialog.
FPoint BuyPopupPoint(const BuyPopupElement* node)
{
    return node ? FPoint(Xml::ReadFloatOr(node, "x", 0.0f), Xml::ReadFloatOr(node, "y", 0.0f)) : FPoint();
}

// Hands the name back as well, because AcceptMessage recognises the button's messages by it. The
// place is cut to whole pixels.
std::shared_ptr<UsualButton> BuyPopupButton(const BuyPopupElement* node, std::string& name)
{
    name = Xml::ReadStringOr(node, "name", "");
    const FPoint place = BuyPopupPoint(node);
    return std::make_shared<UsualButton>(name, IPoint(int(place.x), int(place.y)), 3.0f,
                                         Xml::ReadStringOr(node, "textureIdBase", ""), false, -1);
}

// A null picture is a valid result when no texture is named; DrawContent skips it.
Render::Texture* BuyPopupPicture(const BuyPopupElement* node, FPoint& place)
{
    place = BuyPopupPoint(node);
    const std::string id = Xml::ReadStringOr(node, "textureId", "");
    return id.empty() ? nullptr : Core::resourceManager.GetTexture(id);
}

// A missing text is logged once, while the layout is read, and then skipped at each drawing.
std::shared_ptr<TText> BuyPopupText(const std::string& id)
{
    std::shared_ptr<TText> text = Core::resourceManager.GetText(id);
    if (!text)
        Core::LogError(std::string(kBuyPopupLayer) + ": no text \"" + id + "\"; not shown");
    return text;
}

}  // namespace

BackgroundUpgradeBuyPopupWidget::BackgroundUpgradeBuyPopupWidget(const std::string& name,
                                                                 const Xml::TiXmlElement& element)
    : GUI::Widget(name, element)
{
    ReadLayout();
}

BackgroundUpgradeBuyPopupWidget::~BackgroundUpgradeBuyPopupWidget() = default;

// Returns a newly allocated widget that the caller takes over.
GUI::Widget* BackgroundUpgradeBuyPopupWidget::Create(const Xml::TiXmlElement& element)
{
    return new BackgroundUpgradeBuyPopupWidget(Xml::TiReadString(&element, "name"), element);
}

void BackgroundUpgradeBuyPopupWidget::ReadLayout()
{
    // Held for the whole method, since the nodes read below belong to the document of this file.
    const std::shared_ptr<XmlFile> file = XmlFile::Open(kBuyPopupFile);
    const BuyPopupElement* element = file && file->GetRoot() ? file->GetRoot()->first_node("upgradeBuyPopup") : nullptr;
    // Reading goes on without the element: the buttons and the price must be made in any case, as
    // Update and Draw use them without a check.
    if (!element) {
        Core::LogError(std::string(kBuyPopupFile) + ": no \"upgradeBuyPopup\"; the upgrade purchase popup is empty");
        element = nullptr;
    }
    buyButton = BuyPopupButton(element ? element->first_node("buyButton") : nullptr, buyButtonName);
    noButton = BuyPopupButton(element ? element->first_node("noButton") : nullptr, noButtonName);
    const BuyPopupElement* error = element ? element->first_node("errorPopup") : nullptr;
    // The popup shown when the money does not suffice; the layout may name another one.
    errorPopupName = Xml::ReadStringOr(error, "name", "NotEnoughMoneyPopup");
    const auto child = [element](const char* name) { return element ? element->first_node(name) : nullptr; };
    picture = BuyPopupPicture(child("background"), picturePosition);
    contentFrame = BuyPopupPicture(child("contentBackground"), contentFramePosition);
    nameTextPosition = BuyPopupPoint(child("nameText"));
    nameText = BuyPopupText("BuyBackgroundUpgradePopup_Name");
    descriptionTextPosition = BuyPopupPoint(child("descriptionText"));
    descriptionText = BuyPopupText("BuyBackgroundUpgradePopup_Description");
    experiencePosition = BuyPopupPoint(child("experiencePos"));
    experienceStar = Core::resourceManager.GetTexture("#StarXP");
    const BuyPopupElement* priceElement = element ? element->first_node("price") : nullptr;
    price = std::make_shared<Price>(priceElement, 0);
    // Where the price label ends its flight. The start comes with each "Init", from the panel's
    // label.
    priceEndPosition = BuyPopupPoint(priceElement ? priceElement->first_node("endPrice") : nullptr);
}

// Mouse points arrive in the widget's coordinates, while the buttons are placed relative to the
// dialog's picture. With the picture at (100, 50) a click at (130, 70) becomes (30, 20). It must
// match the translation in Draw.
IPoint BackgroundUpgradeBuyPopupWidget::Local(const IPoint& point) const
{
    return IPoint(point.x - int(picturePosition.x), point.y - int(picturePosition.y));
}

// The upgrade, the places the icon and price fly between and the price
// label's coin frame, all from the upgrade panel's message.
void BackgroundUpgradeBuyPopupWidget::Open(const Message& message)
{
    VariableSet variables = message.getVariables();
    // Everything required is checked before a field is touched, so a bad message leaves the
    // previous state as it was and only asks for the layer to close.
    for (const char* needed : {"backgroundName", "upgradeName", "startPos", "endPos", "startPricePos", "frame"})
        if (!variables.findName(needed)) {
            Core::LogError(std::string(kBuyPopupLayer) + ": \"Init\" without \"" + needed + "\"; the popup closes");
            Core::messageManager.putMessage(Message("Close", kBuyPopupLayer));
            return;
        }
    backgroundName = variables.getString("backgroundName");
    upgradeName = variables.getString("upgradeName");
    // Optional values: without them the icon is drawn unscaled and unshifted.
    iconSizeMultiplier = variables.findName("iconSizeMultiplier") ? variables.getFloat("iconSizeMultiplier") : 1.0f;
    iconShift = variables.findName("ICON_SHIFT") ? variables.getFPoint("ICON_SHIFT") : FPoint();
    startPosition = variables.getFPoint("startPos");
    endPosition = variables.getFPoint("endPos");
    // Set now so that a drawing before the first update already has the icon at its start.
    iconPlace = startPosition;
    const BackgroundUpgrade& upgrade = gameInfo.GetBackgroundUpgrade(backgroundName, upgradeName);
    // Kept for Answer, which compares it with the player's money.
    upgradePrice = upgrade.price;
    icon = upgrade.iconTextureId.empty() ? nullptr : Core::resourceManager.GetTexture(upgrade.iconTextureId);
    // The fraction is dropped: a price of 255 at a rate of 0.1 gives 25. Without the global value
    // the experience is 0.
    const int experience = int(float(upgradePrice) * gameInfo.getGlobalFloat("PriceToExp", 0.0f));
    // The number stands right of the star, on its middle line.
    const float starWidth = experienceStar ? float(experienceStar->GetImageRect().width) : 0.0f;
    experienceText = std::make_shared<TextPrinter>("UpgradePriceText", std::to_string(experience),
                                                   experiencePosition + FPoint(starWidth + 4.0f, 0.0f));
    const FPoint priceStart = variables.getFPoint("startPricePos");
    // The label goes on from the coin frame sent by the panel, so the coin does not jump when the
    // dialog takes over.
    price->RestoreState(variables.getInt("frame"), upgradePrice, priceStart, priceEndPosition);
    progress = 0.0f;
    eased = 0.0f;
    // Only now do Update and Draw treat the dialog as shown and the buttons count.
    animation = kOpening;
}

void BackgroundUpgradeBuyPopupWidget::AcceptMessage(const Message& message)
{
    // "Init" is taken in any state and starts the dialog afresh. Button messages count only while
    // it is opening or open, so once an answer has begun the closing a second one is ignored.
    if (message.is(kBuyPopupLayer, "Init")) {
        Open(message);
    } else if (animation == kOpening || animation == kOpen) {
        if (message.is(buyButtonName, "up"))
            Answer(true);
        else if (message.is(noButtonName, "up"))
            Answer(false);
    }
}

// Buying needs the price in hand (else the error popup, the dialog stays);
// either answer goes to the tank screen at once and the dialog closes.
void BackgroundUpgradeBuyPopupWidget::Answer(bool yes)
{
    // Only the price is compared here; the money itself is not changed. With no active player a
    // purchase is refused like one without enough money.
    const auto player = gameInfo.GetActivePlayerInfo();
    if (yes && (!player || player->getInt("Money", 0) < upgradePrice)) {
        Message popup("PopupGroupLayer", "Init");
        popup.getVariables().setString("name", errorPopupName);
        // The error popup is given the tank screen as its caller, not this dialog.
        popup.getVariables().setString("callingLayerName", "TankLayer");
        popup.getVariables().setString("callingWidgetName", "TankWidget");
        Core::messageManager.putMessage(popup);
        return;
    }
    // A purchase during the opening jumps to the open state and closes over the full half second.
    // A refusal closes from where it stands: from progress 0.4 it takes 0.2 s.
    if (yes && animation == kOpening)
        progress = 1.0f;
    animation = yes ? kClosingOk : kClosingNo;
    SendToTankScreen("BackgroundUpgradeBuyPopupClosing", yes ? "Ok" : "No");
}

void BackgroundUpgradeBuyPopupWidget::Update(float dt)
{
    // The buttons are updated even while the dialog is closed; everything below needs it shown.
    buyButton->Update(dt);
    noButton->Update(dt);
    if (animation == kClosed)
        return;
    price->Update(dt);
    const bool closing = animation == kClosingOk || animation == kClosingNo;
    const bool animating = closing || animation == kOpening;
    // The clamp makes the progress hit exactly 0 or 1, which the end checks below wait for. In the
    // open state the speed is 0 and the value rests.
    progress = std::clamp(progress + (closing ? -kBuyPopupSpeed : animation == kOpening ? kBuyPopupSpeed : 0.0f) * dt,
                          0.0f, 1.0f);
    eased = ease(progress, 0.5f, 0.5f);
    // Closing runs the same line backwards, so the icon returns to the place it came from. This
    // must come before ReportProgress, which sends the place along.
    iconPlace = LerpFPoint(startPosition, endPosition, eased);
    price->SetTransition(eased);
    // The last step of an animation is reported too, because the state changes only further down;
    // the receiver therefore gets the final 0 or 1.
    if (animating)
        ReportProgress(eased);
    FollowButtonsWithCursor();
    if (animation == kOpening && progress >= 1.0f)
        animation = kOpen;
    else if (closing && progress <= 0.0f)
        FinishClosing();
}

void BackgroundUpgradeBuyPopupWidget::FollowButtonsWithCursor()
{
    if (!Core::cursor)
        return;
    // The larger state of the two buttons decides the cursor. This relies on a pressed button
    // having a higher state value than a hovered one.
    const int state = std::max(buyButton->GetState(), noButton->GetState());
    if (state == UsualButton::kDown)
        Core::cursor->SetPressed();
    else if (state == UsualButton::kOver)
        Core::cursor->SetActive();
    else
        Core::cursor->SetNormal();
}

// Empty until the first complete "Init" has made the label.
std::string BackgroundUpgradeBuyPopupWidget::GetExperienceText() const
{
    return experienceText ? experienceText->text : std::string();
}

void BackgroundUpgradeBuyPopupWidget::ReportProgress(float value)
{
    // Carries the eased value and the icon's current place, so the panel can move in step with the
    // dialog.
    Message timer("BackgroundUpgradePanelSetTimer");
    timer.getVariables().setFloat("timer", value);
    timer.getVariables().setFPoint("shift", iconPlace);
    SendToTankScreen(timer);
}

// The layer closes; the upgrade panel's price label takes the coin frame over.
void BackgroundUpgradeBuyPopupWidget::FinishClosing()
{
    // Closed first: from here on Draw shows nothing and button messages are ignored.
    animation = kClosed;
    Core::messageManager.putMessage(Message("Close", kBuyPopupLayer));
    // The queued message reaches only the popup's own layer, on top: the
    // upgrade panel waiting for its popup hears of it directly.
    SendToTankScreen("Close", kBuyPopupLayer);
    Message handOver("SetPriceWithCoinFrame");
    // Writes the label's state into the message; the two names added below tell which upgrade it
    // belongs to.
    price->WriteState(handOver);
    handOver.getVariables().setString("backgroundName", backgroundName);
    handOver.getVariables().setString("upgradeName", upgradeName);
    SendToTankScreen(handOver);
}

void BackgroundUpgradeBuyPopupWidget::Draw()
{
    if (animation == kClosed || !Render::device)
        return;
    // The alpha covers the dialog, its price and its buttons. It is popped before the icon, which
    // keeps its full opacity while it flies.
    Render::PushAlpha(eased);
    Render::device->PushMatrix();
    // All parts up to the matching pop are placed relative to the dialog's picture.
    Render::device->Translate(math::Vector3(picturePosition.x, picturePosition.y, 0.0f));
    DrawContent();
    price->Draw();
    buyButton->Draw();
    noButton->Draw();
    Render::device->PopMatrix();
    Render::PopAlpha();
    // The icon is drawn outside the dialog's matrix, since its start and end are not relative to
    // the picture. The shift is added before the scale and so is not multiplied by it.
    if (icon) {
        const IRect image = icon->GetImageRect();
        Render::device->PushMatrix();
        Render::device->Translate(math::Vector3(iconPlace.x + iconShift.x, iconPlace.y + iconShift.y, 0.0f));
        Render::device->ScaleUniform(iconSizeMultiplier);
        icon->Bind(0, 0);
        icon->Draw(IPoint(-image.width / 2, -image.height / 2));
        Render::device->PopMatrix();
    }
}

// The dialog's picture, the frame behind the icon, the upgrade's texts and
// the experience the purchase gives next to its star.
void BackgroundUpgradeBuyPopupWidget::DrawContent()
{
    // The picture lies at the origin because the matrix already stands on its place. The content
    // frame comes second and covers it.
    for (const auto& [texture, place] : {std::make_pair(picture, FPoint()), std::make_pair(contentFrame, contentFramePosition)}) {
        if (texture) {
            texture->Bind(0, 0);
            texture->Draw(IPoint(int(place.x), int(place.y)));
        }
    }
    if (nameText)
        nameText->Draw(nameTextPosition.x, nameTextPosition.y);
    if (descriptionText)
        descriptionText->Draw(descriptionTextPosition.x, descriptionTextPosition.y);
    if (experienceStar) {
        experienceStar->Bind(0, 0);
        // The star is raised by half its height so that its middle is on the given y, the line on
        // which the number is placed too.
        experienceStar->Draw(IPoint(int(experiencePosition.x),
                                    int(experiencePosition.y) - experienceStar->GetImageRect().height / 2));
    }
    if (experienceText)
        experienceText->Draw();
}

bool BackgroundUpgradeBuyPopupWidget::MouseDown(const IPoint& point)
{
    // Both buttons must see the press, so the first result is stored and the second call stands on
    // the left of the ||, where it cannot be skipped.
    const bool buy = buyButton->MouseDown(Local(point));
    return noButton->MouseDown(Local(point)) || buy;
}

// Sent to both buttons wherever the pointer is, so the one that was pressed also learns of a
// release outside it.
void BackgroundUpgradeBuyPopupWidget::MouseUp(const IPoint& point)
{
    buyButton->MouseUp(Local(point));
    noButton->MouseUp(Local(point));
}

// Both buttons follow the pointer; the states they end up with set the cursor on the next update.
void BackgroundUpgradeBuyPopupWidget::MouseMove(const IPoint& point)
{
    buyButton->MouseMove(Local(point));
    noButton->MouseMove(Local(point));
}
