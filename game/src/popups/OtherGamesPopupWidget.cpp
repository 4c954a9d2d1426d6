/*
 * Shows an offer for another game and pays its reward in two stages. Pressing "Try" only hands the
 * link on, marks the offer as taken and starts a short closing timer; the coins or the item follow
 * when the message about the hidden layer arrives. The link, the item, the form and the taken mark
 * carry the offer between these stages, so they must outlive the closing of the popup. Opening
 * works out the texts and places in advance, relative to the popup; drawing adds the popup's
 * current corner, and only the expiry line is composed anew each frame.
 */
#include "popups/OtherGamesPopupWidget.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "decor/BeautyMover.h"
#include "platform/LinkOpener.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/Font.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "tankscreen/FreeCoinButton.h"
#include "widgets/GameUtilities.h"
#include "widgets/MessageVariables.h"
#include "widgets/Popup.h"
#include "widgets/PopupsFile.h"

namespace {

const char* const kOfferItemFont = "Floraless18";
const char* const kOfferExpiryFont = "Floraless15_white";
// The experience and beauty amounts start this far right of their icons' centres.
constexpr int kOfferAmountShift = 31;

// The point of the popup element's child ("x", "y"); a popup element
// without it is logged and gives (0, 0).
IPoint OfferLayoutPoint(const rapidxml::xml_node<char>* element, const char* child, const std::string& popupName)
{
    const rapidxml::xml_node<char>* node = element ? element->first_node(child) : nullptr;
    if (element && !node)
        Core::LogError("OtherGamesPopupWidget: the popup \"" + popupName + "\" has no \"" + child +
                       "\"; it is placed at the popup's corner");
    // The node may be null here, and the reader then answers with the default 0. A null popup
    // element gives (0, 0) too, but without a log entry from this function.
    return IPoint(Xml::ReadIntOr(node, "x", 0), Xml::ReadIntOr(node, "y", 0));
}

// Where a texture goes so that it is centred on the point.
IPoint OfferIconCorner(Render::Texture* icon, const IPoint& centre)
{
    const IRect size = icon ? icon->GetImageRect() : IRect();
    // Halves are cut to whole pixels: an icon 31 wide centred on x = 100 starts at 85.
    return IPoint(centre.x - size.width / 2, centre.y - size.height / 2);
}

// Pads only numbers below 10; the callers pass remainders from 0 to 59, so two digits are enough.
std::string ExpiryTwoDigits(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

void SendToOfferTank(Message message)
{
    gameInfo.SendToWidget("TankLayer", "TankWidget", message);
}

// The font stays bound for the prints that follow. On false the callers print nothing, so no text
// appears in a font bound earlier by other code.
bool BindOfferFont(const char* font)
{
    if (!Render::IsFontLoaded(font))
        return false;
    Render::BindFont(font);
    return true;
}

}  // namespace

std::string OtherGamesPopupWidget::ComposeExpiryText(const ExpiryWords& words, int secondsLeft,
                                                     const std::string& lastText)
{
    if (secondsLeft < 0)
        return lastText;
    // Worked example: 3725 seconds are 1 hour, 125 / 60 = 2 minutes and 5 seconds, which read as
    // 1, 02 and 05, each with its word.
    const int hours = secondsLeft / 3600;
    const int minutes = secondsLeft % 3600 / 60;
    const int seconds = secondsLeft % 60;
    // Texts come without their outer blanks: the caption is followed by one.
    std::string text = words.caption.empty() ? std::string() : words.caption + " ";
    if (hours > 0)
        text += std::to_string(hours) + " " + words.hours + " ";
    // Minutes are written even at zero once there are hours: 3600 seconds give 1, 00 and 00. With
    // 65 seconds the line starts at the minutes, 1 and 05, and with 5 it has the seconds alone,
    // unpadded.
    if (hours > 0 || minutes > 0)
        text += (hours > 0 ? ExpiryTwoDigits(minutes) : std::to_string(minutes)) + " " + words.minutes + " ";
    text += (hours > 0 || minutes > 0 ? ExpiryTwoDigits(seconds) : std::to_string(seconds)) + " " + words.seconds;
    return text;
}

float OtherGamesPopupWidget::ItemScale(float height)
{
    // A height of 270 gives 0.5. Heights of zero or below take the other branch, so there is no
    // division by zero.
    return height > kLargestItemHeight ? kLargestItemHeight / height : 1.0f;
}

OtherGamesPopupWidget::OtherGamesPopupWidget(const std::string& name_, const Xml::TiXmlElement& element)
    : PopupGroupWidget(name_, element)
{
}

OtherGamesPopupWidget::~OtherGamesPopupWidget() = default;

GUI::Widget* OtherGamesPopupWidget::Create(const Xml::TiXmlElement& element)
{
    return new OtherGamesPopupWidget(Xml::TiReadString(&element, "name"), element);
}

void OtherGamesPopupWidget::AcceptMessage(const Message& message)
{
    PopupGroupWidget::AcceptMessage(message);
    // The request names the widget itself, so widgets of this class under different names do not
    // open on each other's requests.
    if (message.is(GetName(), "Init")) {
        if (!isActive)
            OpenPopup(message);
    } else if (message.is("OnHideFreeItemWidget")) {
        // Handled without asking isActive, because the popup may already be closed when its layer
        // is hidden.
        SettleOffer();
    } else if (isActive && message.is(popupName + "Try", "up")) {
        FollowLink();
    }
}

void OtherGamesPopupWidget::OpenPopup(const Message& message)
{
    // Dropped before anything else: an item left from an earlier opening would make SettleOffer
    // reopen the store after a coin offer.
    item.reset();
    PopupGroupWidget::OpenPopup(message);
    if (!isActive)
        return;  // refused: the popup is missing from the popups file
    const PopupsFileElement popup(popupName, "OtherGamesPopupWidget");
    autoCloseTimer = -1.0f;
    itemScale = 1.0f;
    // The mere presence of the variable chooses the form. An unknown name still opens the
    // free-item form, just without an item.
    freeItemForm = message.getVariables().findName("item_name");
    if (freeItemForm)
        OpenFreeItem(popup.Get(), message);
    else
        OpenCoins(popup.Get());
    ReadBanner(popup.Get(), message);
    // Each opening starts as a fresh offer. The button is switched on again because FollowLink
    // switches it off.
    offerTaken = false;
    SetTryButtonActive(true);
}

void OtherGamesPopupWidget::OpenFreeItem(const Node* element, const Message& request)
{
    itemName.clear();
    itemType.clear();
    TryGetString(request.getVariables(), "item_name", itemName);
    // The type is optional; if it stays empty, the decoration's own type is used below.
    if (request.getVariables().findName("item_type"))
        TryGetString(request.getVariables(), "item_type", itemType);
    const IPoint itemPlace = OfferLayoutPoint(element, "itemPos", popupName);
    itemPosition = FPoint(itemPlace);
    itemTitlePosition = OfferLayoutPoint(element, "item_text_pos", popupName);
    const IPoint experiencePlace = OfferLayoutPoint(element, "xp_pos", popupName);
    const IPoint beautyPlace = OfferLayoutPoint(element, "smile_pos", popupName);
    const DecorationDescription* decoration = gameInfo.FindDecorationDescription(itemName);
    if (!decoration) {
        Core::LogError("OtherGamesPopupWidget: the offered item \"" + itemName +
                       "\" is no decoration; no item is shown or given");
        // The texts are cleared so that those of an earlier offer do not remain. The item is
        // already null, which keeps DrawItem and GiveItem from doing anything.
        itemTitle = experienceText = beautyText = "";
        return;
    }
    itemTitle = PlainTextOf("DecorationName_" + decoration->name);
    BuildItem(decoration->name, itemType.empty() ? decoration->type : itemType);
    if (item) {
        itemScale = ItemScale(item->GetHeight());
        // The file gives the item's centre, while drawing needs its corner, so half the scaled
        // size is taken off. An item of 200 x 270 at (300, 200) gets scale 0.5, measures 100 x 135
        // and has its corner at (250, 132.5).
        itemPosition = FPoint(itemPlace) - FPoint(item->GetWidth() * itemScale / 2.0f,
                                                  item->GetHeight() * itemScale / 2.0f);
    }
    experienceIcon = Core::resourceManager.GetTexture("#StarXP");
    experienceIconPosition = OfferIconCorner(experienceIcon, experiencePlace);
    experienceTextPosition = experiencePlace + IPoint(kOfferAmountShift, 0);
    experienceText = "+" + std::to_string(decoration->buyExp);
    beautyIcon = Core::resourceManager.GetTexture("#PulchritudeSmile");
    beautyIconPosition = OfferIconCorner(beautyIcon, beautyPlace);
    beautyTextPosition = beautyPlace + IPoint(kOfferAmountShift, 0);
    // The beauty points are worked out from the price, while the experience is read from the
    // decoration as it is.
    beautyText = "+" + std::to_string(gameInfo.GetPulchritudeForPrice(decoration->price));
}

// The decoration drawn flat, as the store shows it.
void OtherGamesPopupWidget::BuildItem(const std::string& name, const std::string& type)
{
    const Node* root = gameInfo.GetDecorationsRoot();
    // The decoration's name is also the name of its element directly under the root. If it is not
    // found, the item stays null and the popup opens without one.
    const Node* element = root ? root->first_node(name.c_str()) : nullptr;
    if (!element) {
        Core::LogError("OtherGamesPopupWidget: the decorations file has no element \"" + name +
                       "\"; no item is shown or given");
        return;
    }
    item = std::make_unique<BeautyMover>(element, type, name, math::Vector3(0.0f, 0.0f, 0.0f), -1.0f, false,
                                         gameInfo.getGlobalString("DefaultBackground", ""));
    item->AcceptMessage(Message("ChangeMode", "2D"));
}

void OtherGamesPopupWidget::OpenCoins(const Node* element)
{
    itemTitle = experienceText = beautyText = "";
    // The pieces are matched by position, so their order must stay that of the fields in
    // ExpiryWords.
    expiryWords = ExpiryWords{PlainTextOf("BannerOfferExpires"), PlainTextOf("mini_hours"), PlainTextOf("mini_minutes"),
                              PlainTextOf("mini_seconds")};
    expiryText = ComposeExpiryText(expiryWords, GetFreeCoinSecondsLeft(), expiryText);
    const IPoint place = OfferLayoutPoint(element, "offer_expires", popupName);
    const int width = Render::IsFontLoaded(kOfferExpiryFont) ? Render::GetStringWidth(expiryText, kOfferExpiryFont) : 0;
    // The line is centred once, by its width at opening: 101 pixels around x = 400 start at 350.
    // Later texts keep this left edge, so the line does not shift as the seconds change. Without
    // the font the width counts as 0.
    expiryPosition = IPoint(place.x - width / 2, place.y);
}

// A link the table lacks, or one that is no web address, gives no banner
// and a "Try" that does nothing.
void OtherGamesPopupWidget::ReadBanner(const Node* element, const Message& request)
{
    std::string link;
    if (request.getVariables().findName("link"))
        TryGetString(request.getVariables(), "link", link);
    bannerPosition = FPoint(OfferLayoutPoint(element, "banner", popupName));
    // Cleared before the checks below, whose early returns would otherwise leave the banner and
    // link of an earlier offer in place.
    bannerLink.reset();
    bannerTexture = nullptr;
    const MtgLink* entry = gameInfo.FindMtgLink(link);
    if (!entry) {
        Core::LogError("OtherGamesPopupWidget: the link \"" + link +
                       "\" is not in \"mtg_links.xml\"; no banner, and \"Try\" does nothing");
        return;
    }
    // The address is checked here, once. A bannerLink that is set has passed this test, and
    // FollowLink relies on that when it opens the path.
    if (!Platform::IsOpenableLink(entry->path)) {
        Core::LogError("OtherGamesPopupWidget: the link \"" + link + "\" of \"mtg_links.xml\" leads to \"" +
                       entry->path + "\", no http or https address; no banner, and \"Try\" does nothing");
        return;
    }
    bannerLink = *entry;
    // An entry without a picture still has a working "Try"; only the banner is not drawn.
    if (!entry->textureId.empty())
        bannerTexture = Core::resourceManager.GetTexture(entry->textureId);
}

// The browser's fate does not matter: the offer counts as taken once the
// link was handed on. A second press finds the offer taken.
void OtherGamesPopupWidget::FollowLink()
{
    if (!bannerLink || offerTaken)
        return;
    Platform::OpenLink(bannerLink->path);
    // This only starts the countdown, which UpdateTopPopup runs. The link stays set, as
    // SettleBanner still needs its id.
    autoCloseTimer = kAutoCloseSeconds;
    offerTaken = true;
    SetTryButtonActive(false);
}

void OtherGamesPopupWidget::SetTryButtonActive(bool active)
{
    Popup* top = TopPopup();
    if (!top)
        return;
    // The message goes straight to the top popup and not through the queue. Without a popup there
    // is no button to switch, and nothing happens.
    Message activate("SetActivateButton", popupName + "Try");
    activate.getVariables().setBool("activate", active);
    top->AcceptMessage(activate);
}

void OtherGamesPopupWidget::UpdateTopPopup(float dt)
{
    PopupGroupWidget::UpdateTopPopup(dt);
    if (!isActive)
        return;
    // A timer at or below zero is not running. With 0.5 and frames of 0.2 seconds it goes to 0.3,
    // 0.1 and -0.1, closes in the third frame and cannot fire again, as this test then fails.
    if (autoCloseTimer > 0.0f) {
        autoCloseTimer -= dt;
        if (autoCloseTimer <= 0.0f)
            CloseByItself();
    }
    if (!freeItemForm)
        expiryText = ComposeExpiryText(expiryWords, GetFreeCoinSecondsLeft(), expiryText);
}

// Alone on the stack the popup answers "Cancle" and shrinks; over other
// popups only its own popup fades out.
void OtherGamesPopupWidget::CloseByItself()
{
    MM::manager.PlaySample("PanelMoveOut", false);
    // The "Cancle" answer does not cost the player the reward: SettleOffer goes by offerTaken, not
    // by the answer.
    if (popups.size() == 1)
        Deliver(MakeAnswer(Message(), "Cancle"));
    else if (Popup* top = TopPopup())
        top->StartClosing();
}

void OtherGamesPopupWidget::SettleOffer()
{
    // Must come first, as it needs offerTaken, which is cleared below. Once all is settled, the
    // link, the mark and the item are gone, so a second hide message does nothing.
    SettleBanner();
    if (offerTaken) {
        if (freeItemForm)
            GiveItem();
        else
            GiveCoins();
        offerTaken = false;
    } else if (item) {
        // The store sent the player here: it comes back where it was.
        Message store("StoreLayer", "Open");
        store.getVariables().setString("bookmark", "Previous");
        Core::messageManager.putMessage(store);
    }
    // Released last, because GiveItem and the store branch above both depend on it.
    item.reset();
}

// A followed link is remembered under its id: the item's as given, the
// coins' as an offer that has run out (the free-coin button then hides).
void OtherGamesPopupWidget::SettleBanner()
{
    if (offerTaken && bannerLink) {
        if (freeItemForm) {
            gameInfo.setLocalBool(bannerLink->id, true);
        } else {
            const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
            const float played = player ? player->totalPlayerTime : 0.0f;
            // Stores the play time so far plus the offer's length and one second more, which puts
            // the value past the offer's end. Without an active player the play time counts as 0.
            gameInfo.setLocalFloat(bannerLink->id, played + FreeCoinButton::kOfferSeconds + 1.0f);
        }
    }
    // Forgotten in either case, also when the link was not followed.
    bannerLink.reset();
}

void OtherGamesPopupWidget::GiveItem()
{
    // The link may have been followed although no item could be built; then nothing is given, but
    // SettleBanner has already remembered the link.
    if (!item)
        return;
    SendToOfferTank(Message("ActivateCursorMode"));
    gameInfo.CollectDecorationsByTheme(item->GetId());
    Message add("AddFreeItem");
    // Mind the terms: the item's id travels as "item_name" and its name as "item_type".
    add.getVariables().setString("item_name", item->GetId());
    add.getVariables().setString("item_type", item->GetName());
    add.getVariables().setInt("item_unique", item->GetUniqueId());
    SendToOfferTank(add);
    SendToOfferTank(Message("designMode", "up"));
    // The flag is kept per item, with the id as the end of its name.
    gameInfo.setLocalBool("FreeItemIsGet" + item->GetId(), true);
}

void OtherGamesPopupWidget::GiveCoins()
{
    SendToOfferTank(Message("HideFreeCoinButton"));
    // Only the value 1 picks the first amount; a missing value counts as 0 and picks the second,
    // as do other numbers.
    const char* amount = gameInfo.getLocalInt("BannerTimeInitiator", 0) == 1 ? "CountFreeMoney1" : "CountFreeMoney2";
    SendToOfferTank(Message("AddTankCoins", gameInfo.getGlobalInt(amount, kDefaultFreeCoins)));
}

void OtherGamesPopupWidget::DrawPopups()
{
    PopupGroupWidget::DrawPopups();
    const Popup* top = TopPopup();
    if (!top)
        return;
    // Read anew on each draw, so the contents travel with the popup while it moves.
    const FPoint origin = top->GetPosition();
    if (bannerLink && bannerTexture)
        bannerTexture->DrawF(origin + bannerPosition);
    if (freeItemForm)
        DrawItem(origin);
    else
        DrawExpiry(origin);
}

void OtherGamesPopupWidget::DrawItem(const FPoint& origin) const
{
    // Without an item the icons and texts are left out too, since they would describe nothing.
    if (!item)
        return;
    const FPoint at = origin + itemPosition;
    Render::device->PushMatrix();
    // The shift comes before the scaling so that the corner stays in unscaled pixels; the other
    // way round, a scale of 0.5 would halve the shift as well. The matrix is restored before the
    // icons, which keep their full size.
    Render::device->Translate(math::Vector3(at.x, at.y, 0.0f));
    Render::device->ScaleUniform(itemScale);
    item->Draw();
    Render::device->PopMatrix();
    if (experienceIcon)
        experienceIcon->DrawF(origin + FPoint(experienceIconPosition));
    if (beautyIcon)
        beautyIcon->DrawF(origin + FPoint(beautyIconPosition));
    // A missing font costs only the texts; the item and its icons are already drawn.
    if (!BindOfferFont(kOfferItemFont))
        return;
    Render::PrintStringAt(origin + FPoint(itemTitlePosition), itemTitle, 1.0f, Render::AlignCenter, true);
    Render::PrintStringAt(origin + FPoint(experienceTextPosition), experienceText, 1.0f, Render::AlignLeft, true);
    Render::PrintStringAt(origin + FPoint(beautyTextPosition), beautyText, 1.0f, Render::AlignLeft, true);
}

void OtherGamesPopupWidget::DrawExpiry(const FPoint& origin) const
{
    // Aligned left because expiryPosition already holds the left edge of the centred line.
    if (BindOfferFont(kOfferExpiryFont))
        Render::PrintStringAt(origin + FPoint(expiryPosition), expiryText, 1.0f, Render::AlignLeft, false);
}
