#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "state/GameTables.h"
#include "widgets/PopupGroupWidget.h"

#include <memory>
#include <optional>
#include <string>

#include <rapidxml/rapidxml.hpp>

class BeautyMover;

namespace Render {
class Texture;
}

// The offer of another game of the maker, on a popup layer of its own over
// the tank screen, in one of two forms chosen by its request (the widget's
// own name, "Init"):
// - coins ("OtherGamesPopupWidget", from the free-coin button): the banner
//   and the line telling when the free-coin offer expires;
// - free item ("FreeItemPopupWidget", from the store; the request carries
//   "item_name" and "item_type"): the decoration with its name, its buying
//   experience and its beauty points.
// Both show the banner of the request's "link" from the links table; the
// popup's button popup name + "Try" opens that link in the browser, turns
// inactive and closes the popup half a second later. When its layer is
// hidden ("OnHideFreeItemWidget") the popup settles the offer: a followed
// link gives the coins or the item (placed from design mode); an item not
// taken reopens the store.
//
// Positions are read from the children "itemPos", "item_text_pos",
// "xp_pos", "smile_pos", "offer_expires" and "banner" of the popup's element
// and are relative to the top popup's lower-left corner.
class OtherGamesPopupWidget : public PopupGroupWidget {
public:
    // Items taller than this (pixels) are shrunk to it.
    static constexpr float kLargestItemHeight = 135.0f;
    static constexpr float kAutoCloseSeconds = 0.5f;
    // The coins given when local "BannerTimeInitiator" is 1 ("CountFreeMoney1")
    // or not ("CountFreeMoney2"), unless the global says otherwise.
    static constexpr int kDefaultFreeCoins = 2000;

    // The localised pieces of the expiry line.
    struct ExpiryWords {
        std::string caption;
        std::string hours;
        std::string minutes;
        std::string seconds;
    };
    // The expiry line for the seconds left: the caption, then the hours (when
    // any) with their word, the minutes (two digits after hours) with their
    // word when there are hours or minutes, and the seconds (two digits after
    // hours or minutes) with their word, one blank between the pieces (the
    // caption's included, as texts lose their outer blanks). A negative
    // count answers lastText unchanged.
    static std::string ComposeExpiryText(const ExpiryWords& words, int secondsLeft, const std::string& lastText);
    // 1, or kLargestItemHeight / height for taller items.
    static float ItemScale(float height);

    OtherGamesPopupWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~OtherGamesPopupWidget() override;
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    void AcceptMessage(const Message& message) override;
    void OpenPopup(const Message& message) override;
    void DrawPopups() override;
    void UpdateTopPopup(float dt) override;

    bool IsFreeItemForm() const { return freeItemForm; }
    bool IsOfferTaken() const { return offerTaken; }
    const BeautyMover* GetItem() const { return item.get(); }
    float GetItemScale() const { return itemScale; }
    const FPoint& GetItemPosition() const { return itemPosition; }
    const std::string& GetItemTitle() const { return itemTitle; }
    const std::string& GetExperienceText() const { return experienceText; }
    const std::string& GetBeautyText() const { return beautyText; }
    const std::string& GetExpiryText() const { return expiryText; }
    const IPoint& GetExpiryPosition() const { return expiryPosition; }
    const std::optional<MtgLink>& GetBannerLink() const { return bannerLink; }
    float GetAutoCloseTimer() const { return autoCloseTimer; }

private:
    using Node = rapidxml::xml_node<char>;

    void OpenFreeItem(const Node* element, const Message& request);
    void BuildItem(const std::string& name, const std::string& type);
    void PlaceItem(const Node* element);
    void OpenCoins(const Node* element);
    void ReadBanner(const Node* element, const Message& request);
    void FollowLink();
    void CloseByItself();
    void SettleOffer();
    void SettleBanner();
    void GiveItem();
    void GiveCoins();
    void SetTryButtonActive(bool active);
    void DrawItem(const FPoint& origin) const;
    void DrawExpiry(const FPoint& origin) const;

    std::string itemName;
    std::string itemType;
    std::string itemTitle;
    std::string experienceText;
    std::string beautyText;
    IPoint itemTitlePosition;
    IPoint experienceIconPosition;
    IPoint beautyIconPosition;
    IPoint experienceTextPosition;
    IPoint beautyTextPosition;
    Render::Texture* experienceIcon = nullptr;  // owned by the resource manager
    Render::Texture* beautyIcon = nullptr;
    std::string expiryText;
    ExpiryWords expiryWords;
    IPoint expiryPosition;
    FPoint itemPosition;
    float autoCloseTimer = -1.0f;
    float itemScale = 1.0f;
    Render::Texture* bannerTexture = nullptr;
    FPoint bannerPosition;
    std::optional<MtgLink> bannerLink;  // a copy of the links table's entry
    std::unique_ptr<BeautyMover> item;
    bool freeItemForm = false;
    bool offerTaken = false;
};
