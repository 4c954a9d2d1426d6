/*
 * Turns finished clicks and incoming messages into store actions: opening a buy popup, asking to
 * install something already owned, or paying for a fish. A release on a tile sets selectedIndex,
 * and the confirmations that arrive later in AcceptMessage act on that stored index rather than on
 * the pointer. Requests from another screen set the same index and open the popup without a click.
 * Results leave as messages to the tank screen, while the purse and the current tank number are
 * changed here directly. RemoveBuyPopup ends the cycle by hiding the popup and bringing the chosen
 * tile back to rest.
 */
#include "store/Bookmark.h"

#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "decor/BeautyMover.h"
#include "gui/InputSystemImpl.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "store/BuyPopup.h"
#include "store/ContentButton.h"
#include "store/StoreFishBody.h"
#include "widgets/MessageVariables.h"
#include "widgets/Price.h"
#include "widgets/SmoothChangable.h"
#include "widgets/SmoothScrollableList.h"
#include "widgets/UsualButton.h"

#include <algorithm>

namespace {

constexpr float kFinishPopupAnimation = 2.0f;  // seconds: more than any appearance takes
constexpr float kFaceBlendSeconds = 0.05f;
// RemoveBuyPopup puts a fish tile's fog and size back to these two values, whatever they had
// become while the popup was up.
constexpr float kRestingFogAlpha = 0.2f;
constexpr float kRestingFishSize = 0.9f;

void SendToTankScreenFromBookmark(const std::string& name, const std::string& data = std::string())
{
    Message message(name, data);
    SendToStoreTankScreen(message);
}

std::string FlowStringOf(const Message& message, const std::string& variable)
{
    std::string value;
    TryGetString(message.getVariables(), variable, value);
    return value;
}

int FlowIntOf(const Message& message, const std::string& variable, int fallback)
{
    int value = fallback;
    TryGetInt(message.getVariables(), variable, value);
    return value;
}

// The int variable, or -1 (logged) when it is missing or outside 0..count-1.
int RequestedItemIndex(const Message& message, const std::string& variable, int count, const std::string& bookmark)
{
    // The fallback of -1 lets a missing variable fail the same range test as a bad index, so both
    // end in one log line. With 8 items, 0 to 7 pass and 8 is refused.
    const int index = FlowIntOf(message, variable, -1);
    if (index < 0 || index >= count) {
        Core::LogError("Store bookmark \"" + bookmark + "\": the open request's \"" + variable + "\" " +
                       std::to_string(index) + " is outside its " + std::to_string(count) + " items; ignored");
        return -1;
    }
    return index;
}

}  // namespace

// A bookmark without a popup element behaves as if its popup were hidden.
bool Bookmark::IsPopupHidden() const
{
    return !buyPopup || buyPopup->IsHidden();
}

// The tile chosen last, or null when selectedIndex fits no tile. The Tank list can shrink after a
// choice, so callers have to test the result each time.
Bookmark::ContentButton* Bookmark::SelectedContent() const
{
    if (selectedIndex < 0 || selectedIndex >= int(contents.size()))
        return nullptr;
    return contents[std::size_t(selectedIndex)].get();
}

// Runs the popup's animation to its end in one oversized step, so that the next Open does not
// start from a half-played one. A negative itemIndex means there is no item to finish, and the
// step is skipped.
void Bookmark::FinishPopupAnimation()
{
    if (buyPopup && buyPopup->itemIndex >= 0)
        buyPopup->Update(kFinishPopupAnimation);
}

void Bookmark::SetActive(bool value)
{
    // Sent while active is still true, because AcceptMessage passes messages on to the list and
    // the popup only then. Clearing the flag first would keep this one from them.
    if (active && !value)
        AcceptMessage(Message("RemoveBuyPopups"));
    active = value;
    // Starts the distance measurement in MouseMove afresh; otherwise the first move after a switch
    // could count as a fast one and turn the heads of all the fish.
    lastMousePos = Core::inputSystem.GetMousePos();
    // The Tank list opens at its end. With 5 rows and 3 visible it scrolls to row 2; a list
    // shorter than its window stays at 0.
    if (active && name == "Tank" && list)
        list->ScrollTo(std::max(0, list->GetItemCount() - list->GetVisibleCount()));
}

void Bookmark::ResetContentButton(int index)
{
    if (index < 0 || index >= int(contents.size()))
        return;
    ContentButton& content = *contents[std::size_t(index)];
    content.price->StopCoins();
    if (name == "Fish")
        content.CalmFish();
}

// While the popup shows, the release is the popup's; otherwise a released
// tile opens what fits it.
void Bookmark::MouseUp(const IPoint& point)
{
    // A bookmark that is not active listens through its tab button alone.
    if (!active) {
        tabButton->MouseUp(point);
        return;
    }
    // Returning here keeps the tiles, the list and the category buttons from reacting to a click
    // meant for the popup.
    if (!IsPopupHidden()) {
        buyPopup->MouseUp(Relative(point));
        return;
    }
    // The drag is tested before the list gets its own release below, so letting go after dragging
    // the list opens no tile.
    if (!list->IsDragging() && list->IsInClippingRect(point))
        for (int index : VisibleItems())
            ReleaseOnItem(index, Relative(point));
    list->MouseUp(point);
    for (const Category& category : categories)
        category.button->MouseUp(Relative(point));
}

void Bookmark::ReleaseOnItem(int index, const IPoint& relative)
{
    ContentButton& content = *contents[std::size_t(index)];
    // Both tests are needed: the press must have begun on this tile and the release must still be
    // over it. The button hears of the release only at the end of the method, since IsPressed has
    // to be read before that.
    if (content.button->IsPressed() && content.button->HitTest(relative)) {
        if (Shared().playSample)
            Shared().playSample("PanelMoveIn");
        selectedIndex = index;
        const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
        // An owned background or a bought tank other than the current one is not sold again. A
        // question is posted instead, and its answer returns to AcceptMessage as a "Close"
        // message, where selectedIndex tells which item was meant.
        if (name == "Background" && player && player->IsBackgroundBought(content.name)) {
            Core::messageManager.putMessage(StorePopupRequest("InstallThisBackgroundPopup"));
        } else if (name == "Tank" && content.IsTankBought() && player && index != player->GetCurrentTankId()) {
            Core::messageManager.putMessage(StorePopupRequest("InstallThisTankPopup"));
        } else {
            FinishPopupAnimation();
            // A tile with a pending free item goes to the Lua widget and never reaches the buy
            // popup. With a preview, its id and type describe the item; without one the tile's
            // name is sent with an empty type.
            if (content.freePending) {
                SendToTankScreenFromBookmark("WidgetOnScreen");
                SendToTankScreenFromBookmark("StoreOk", "up");
                Message offer("FreeItemPopupWidget", "Init");
                VariableSet& v = offer.getVariables();
                v.setString("name", "FreeItemPopup");
                v.setString("callingLayerName", "TankLayer");
                v.setString("callingWidgetName", "TankWidget");
                v.setString("item_name", content.preview ? content.preview->GetId() : content.name);
                v.setString("item_type", content.preview ? content.preview->GetType() : std::string());
                v.setString("link", content.freeBanner);
                CallLuaFunctionWithMessage("TankWidgetFunc", offer);
            } else if (buyPopup) {
                buyPopup->Open(contents[std::size_t(index)], index);
            }
        }
    }
    content.button->MouseUp(relative);
}

// The list and the popup see a message first, and only while the bookmark is active. Then at most
// one branch of the chain runs. Most branches do not ask for active, so a bookmark in the
// background still answers install results, open requests and resets.
void Bookmark::AcceptMessage(const Message& message)
{
    if (active) {
        list->AcceptMessage(message);
        if (!IsPopupHidden())
            buyPopup->AcceptMessage(message);
    }
    // Read after the popup has handled the message, so the hover branches below go by the state it
    // is in now.
    const bool popupOpen = buyPopup && buyPopup->IsAppearingOrShown();
    const std::string noButton = buyPopup ? buyPopup->noButton->GetName() : std::string();
    if (message.is("Close", "InstallThisBackgroundPopup")) {
        // The answer does not say which bookmark asked. The name test and a valid selection keep
        // the other bookmarks from acting on it with their own index.
        if (name == "Background" && FlowStringOf(message, "result") == "Ok" && SelectedContent()) {
            SendToTankScreenFromBookmark("SetTankBackground", SelectedContent()->name);
            SendToTankScreenFromBookmark("StoreOk", "up");
        }
    } else if (message.is("Close", "InstallThisTankPopup")) {
        if (name == "Tank" && FlowStringOf(message, "result") == "Ok" && SelectedContent()) {
            // The order matters: saving and releasing are requested while the old tank is still
            // current, then the number changes, and only then is the new tank's loading posted.
            // The number counts from one, so tile 0 becomes tank number 1.
            SendToTankScreenFromBookmark("SaveTankInfo");
            SendToTankScreenFromBookmark("BlockDirtUpdate");
            SendToTankScreenFromBookmark("ReleaseResource");
            if (const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo())
                player->SetCurrentTankNumber(selectedIndex + 1);
            SendToTankScreenFromBookmark("InitChooseButtons");
            Core::messageManager.putMessage(Message("LoadTank"));
            SendToTankScreenFromBookmark("StoreOk", "up");
        }
    } else if (message.is("StoreLayer", "Open")) {
        if (message.getVariables().findName("popup") && FlowStringOf(message, "bookmark") == name)
            OpenRequested(message);
    } else if (name == "Fish" && popupOpen && !noButton.empty() && message.is(noButton, "over")) {
        if (ContentButton* content = SelectedContent())
            content->SetLockedFishPose();
    } else if (name == "Fish" && popupOpen && !noButton.empty() && message.is(noButton, "not_over")) {
        if (ContentButton* content = SelectedContent())
            content->ExciteFish(fishGazePoint, list->GetClippingRect());
    } else if (active && name == "Fish" && buyPopup && message.is(buyPopup->name + "Ok")) {
        PayFish(message);
    } else if (buyPopup && message.is("ClosePopup", buyPopup->name)) {
        // The tiles got no mouse moves while the popup was up, so their hover states are brought
        // up to date with where the pointer is now.
        const IPoint mouse = Core::inputSystem.GetMousePos();
        for (const std::shared_ptr<ContentButton>& content : contents)
            content->button->MouseMove(Relative(mouse));
    } else if (message.is("Reset")) {
        if (name == "Beauty" || name == "Plant")
            ReloadDecorations();
    } else if (message.is("RemoveBuyPopups")) {
        RemoveBuyPopup();
    }
}

// ("StoreLayer", "Open") from another screen: the named item scrolls into
// view and its popup opens fully shown. An index outside the list is logged
// and ignored.
void Bookmark::OpenRequested(const Message& message)
{
    if (!buyPopup)
        return;
    const std::string popup = FlowStringOf(message, "popup");
    // Tank and upgrade popups carry their item in "tankIndex", the background popup in "index".
    // Other popup names are dropped without a log line.
    const bool tank = popup == "StoreBuyTankPopup" || popup == "StoreBuyUpgradePopup";
    if (!tank && popup != "StoreBuyBackgroundPopup")
        return;
    const int index = RequestedItemIndex(message, tank ? "tankIndex" : "index", int(contents.size()), name);
    if (index < 0)
        return;
    selectedIndex = index;
    FinishPopupAnimation();
    // A tank's button is normally shifted by the list in Update. Here the same formula is applied
    // at once, so the button stands at its scrolled place before the popup opens on it: a shift of
    // 100 a row at position 2 gives -200.
    if (tank) {
        ScrollToItem(index);
        const float p = list->GetPosition();
        const FPoint shift = list->GetShift();
        contents[std::size_t(index)]->button->SetOffset(FPoint(-shift.x * p, -shift.y * p));
        buyPopup->Open(contents[std::size_t(index)], index);
    } else {
        buyPopup->Open(contents[std::size_t(index)], index);
        ScrollToItem(index);
    }
    // One long step carries the popup through its appearance, so it is not seen growing.
    buyPopup->Update(1.0f);
}

void Bookmark::ScrollToItem(int index)
{
    // The small addition keeps a position such as 1.99 from being cut down to row 1.
    const int q = int(list->GetPosition() + 0.1f);
    const int visible = list->GetVisibleCount();
    if (2 * q <= index && index <= 2 * (q + visible))
        return;
    // Tiles stand two to a row, so index / 2 is the row. It is capped at the last scroll position:
    // tile 9 is in row 4, but with 6 rows and 3 visible the list stops at 3.
    list->ScrollTo(std::min(index / 2, std::max(0, list->GetItemCount() - visible)));
}

// The confirmation the buy popup posted: the fish is paid now, once, and
// the tank screen creates it.
void Bookmark::PayFish(const Message& message)
{
    ContentButton* content = SelectedContent();
    if (!content) {
        Core::LogError("Store: \"" + message.getPublisher() + "\" with no fish chosen; nothing paid");
        return;
    }
    // A fish is paid in one currency only: a shell price above zero takes shells, and the coin
    // price is then left alone.
    if (content->shellPrice > 0)
        gameInfo.setLocalInt("Shells", gameInfo.getLocalInt("Shells", 0) - content->shellPrice);
    else
        gameInfo.setLocalInt("Money", gameInfo.getLocalInt("Money", 0) - content->coinPrice);
    // Counted before the tank screen is told of the purchase, so it is the number of fish already
    // there and serves as the newcomer's slot.
    const int n = gameInfo.GetCurrentFishesCount();
    Message bought("StoreBuyButtonPressed");
    VariableSet& v = bought.getVariables();
    v.setString("name", content->name);
    v.setInt("id", FlowIntOf(message, "fishId", content->speciesId));
    // Newcomers are laid out four to a row, 120 apart, with rows 150 apart. With 5 fish present, 5
    // % 4 = 1 and 5 / 4 = 1, which gives (270, 150).
    v.setFPoint("pos", FPoint(150.0f + 120.0f * float(n % 4), 150.0f * float(n / 4)));
    v.setString("sex", FlowStringOf(message, "sex"));
    v.setString("fishName", FlowStringOf(message, "newFishName"));
    v.setString("type", "fish");
    v.setInt("price", FlowIntOf(message, "price", content->coinPrice));
    SendToStoreTankScreen(bought);
}

void Bookmark::RemoveBuyPopup()
{
    // A popup that is neither appearing nor shown is left alone, so repeated requests do not
    // disturb the tile.
    if (!buyPopup || !buyPopup->IsAppearingOrShown())
        return;
    buyPopup->SetState(BuyPopup::kHidden);
    ResetContentButton(selectedIndex);
    ContentButton* content = SelectedContent();
    if (name != "Fish" || !content)
        return;
    // The fish is null when its model could not be found at loading, hence the test.
    if (content->fish)
        content->fish->FaceNormal(kFaceBlendSeconds, 0.0f);
    if (content->fogAlpha)
        content->fogAlpha->SetValue(kRestingFogAlpha);
    if (content->fishSize)
        content->fishSize->SetValue(kRestingFishSize);
}

// The developer's reset: the decoration tiles are built again from the
// store file read anew.
void Bookmark::ReloadDecorations()
{
    const std::shared_ptr<XmlFile> file = XmlFile::Open(gameInfo.getGlobalString("StoreFilename", ""));
    const rapidxml::xml_node<char>* root = file ? file->GetRoot() : nullptr;
    const rapidxml::xml_node<char>* common = root ? root->first_node("common") : nullptr;
    // Checked before anything is rebuilt, so a store file that cannot be read leaves the present
    // tiles in place.
    if (!common) {
        Core::LogError("Store: \"Reset\" finds no \"common\" in the store file; the tiles stay");
        return;
    }
    FillDecorations(common->first_node("price"), common->first_node("shellPrice"));
}
