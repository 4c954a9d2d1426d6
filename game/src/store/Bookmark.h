#pragma once

#include "core/curves/TimeSpline.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"
#include "render/text/TText.h"

#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct DecorationDescription;
class Message;
class PeriodicEvent;
class SmoothScrollableList;
class TextPrinter;
class UsualButton;
namespace Render {
class Texture;
}

// One tab of the store: "Fish", "Plant", "Beauty" (decorations),
// "Background" or "Tank". Its items are content buttons, in display order,
// two to a column of its scrolling list; the Beauty bookmark filters them by
// decoration theme with a row of category buttons. While active it shows its
// tab picture, list and category buttons; while inactive only its tab
// button. The store screen builds it from the store file and drives it.
// Loading: BookmarkLoad.cpp; input and update: BookmarkInput.cpp; drawing:
// BookmarkDraw.cpp.
class Bookmark {
public:
    struct ContentButton;
    struct BuyPopup;
    struct Category {
        std::shared_ptr<UsualButton> button;  // "CatButton" + its index
        std::string theme;
        std::string tooltip;  // text id
    };

    // The values every bookmark and content button share, set while the
    // bookmarks load.
    struct StoreWide {
        Render::Texture* collectorsActive = nullptr;
        Render::Texture* collectorsNormal = nullptr;
        FPoint themeIconShift;
        FPoint backgroundIconShift;
        math::TimeSpline tickSizeSpline;
        math::TimeSpline tickAngleSpline;
        float tickDuration = 1.0f;  // seconds, until a store file gives it
        // Plays a sample by id (the sound manager unless replaced).
        std::function<void(const std::string&)> playSample;
    };
    static StoreWide& Shared();

    static constexpr int kVisibleItems = 10;  // five columns of two

    Bookmark(bool active, const std::string& name);

    // Builds the bookmark from the store file's "common" element and its own
    // element; index is its place among the "bookmark" elements (its tab).
    void Load(const rapidxml::xml_node<char>* common, const rapidxml::xml_node<char>* element, int index);

    // The owned tick's curves of the store file's "common" element:
    // "tickSizeSpline" (with the tick's "duration") and "tickAngleSpline".
    static void LoadTickSplines(const rapidxml::xml_node<char>* common);

    // Appends the tile of the tank at index (0-based), adding the tank to the
    // player's list when it is not there yet and the player has its rank.
    void AddTankContent(int index, const rapidxml::xml_node<char>* priceLayout);
    // Rebuilds the tiles of a "Plant" or "Beauty" bookmark from the
    // decoration descriptions of its type, in table order. A decoration with
    // a shell price and no free banner gets shellLayout, or priceLayout when
    // there is none; a description without its element in the decorations
    // file gets no tile (logged). Empties themeIcons at the end.
    void FillDecorations(const rapidxml::xml_node<char>* priceLayout, const rapidxml::xml_node<char>* shellLayout);

    // The tile of one decoration description at list index index; none
    // (logged) when the decorations file has no element of its name.
    std::shared_ptr<ContentButton> MakeDecorationContent(const DecorationDescription& d, int index,
                                                         const rapidxml::xml_node<char>* priceLayout,
                                                         const rapidxml::xml_node<char>* shellLayout);

    // The visible range of shown items: 2p to min(2p + 9, items - 1), p the
    // list's whole column position (at least 0).
    int GetFirstVisibleItem() const;
    int GetLastVisibleItem() const;
    // The index in contents of the n-th shown item (the n-th of the applied
    // category's theme); -1 when there are not that many.
    int GetItemIndexInTheme(int n) const;
    void ScrollToStart();
    // Applies category index: its theme's items laid out from column 0. An
    // index outside the categories, or the current one, changes nothing.
    void SelectCategory(int index);
    // Deactivation removes the buy popup first; then the flag, the
    // remembered mouse position, and the Tank list's last page on activation.
    void SetActive(bool value);
    // Stops the item's coins and calms its fish.
    void ResetContentButton(int index);

    // Input in screen points; the store passes every event to every bookmark.
    bool MouseDown(const IPoint& point);
    void MouseMove(const IPoint& point);
    void MouseUp(const IPoint& point);
    void MouseWheel(int steps);
    // While active the list and the shown buy popup hear the message; then
    // the popup answers, open requests and the fish payment
    // (BookmarkFlow.cpp).
    void AcceptMessage(const Message& message);
    // 0 none, 1 over, 2 pressed.
    int GetCursorState(const IPoint& point);
    // The frame step; worldMatrix is the store panel's transform, clickAllowed
    // whether the tank screen's tutorial lets clicks through (tooltips).
    void Update(float dt, const math::Matrix4& worldMatrix, bool clickAllowed);
    // The items, clipped to the list (records the bookmark's screen offset).
    void Draw();
    // The tab picture, category buttons and scroll controls while active;
    // the tab button otherwise.
    void DrawTab();

    float fastMoveDistance = 100.0f;  // pixels between two moves that make the fish follow the mouse
    IPoint lastMousePos;
    FPoint position;  // the screen offset, recorded by Draw
    float elapsedTime = 0.0f;
    std::shared_ptr<SmoothScrollableList> list;
    FPoint firstBookmarkPos;
    FPoint bookmarkButtonShift;
    FPoint bookmarksShift;
    FPoint shiftY;  // offset of the second item of a column
    IPoint iconShift;
    Render::Texture* lockUpTexture = nullptr;
    Render::Texture* lockDownTexture = nullptr;
    FPoint lockPos;
    FPoint lockPivot;
    math::TimeSpline lockAngleCurve;
    math::TimeSpline lockScaleCurve;
    std::string popupName = "none";
    std::shared_ptr<BuyPopup> buyPopup;  // none without a popup element in the store file
    int selectedIndex = -1;
    Render::Texture* tabTexture = nullptr;
    FPoint tabPos;
    std::shared_ptr<UsualButton> tabButton;
    std::vector<Category> categories;
    int currentCategory = 0;
    Render::Texture* fogTexture = nullptr;
    std::shared_ptr<TextPrinter> unlockRankLabel;
    TText unlockText;
    std::shared_ptr<PeriodicEvent> shortIdleEvent;
    std::shared_ptr<PeriodicEvent> longIdleEvent;
    math::Vector3 fishGazePoint{0.0f, 0.0f, 0.0f};
    std::string categoryFilter;
    std::map<std::string, Render::Texture*> themeIcons;
    Render::Texture* tankBoughtIcon = nullptr;
    Render::Texture* tankNotBoughtIcon = nullptr;
    std::vector<std::shared_ptr<ContentButton>> contents;
    FPoint tankIdTextPos;
    std::string contentTextureBase;
    bool active;
    std::string name;  // also the kind

private:
    // The developer's fish-size key (K) is held while "devMode" is on.
    static bool FishSizeKeyHeld();
    // Developer overlay of the Fish bookmark: each fish's model id and size.
    void DrawFishSizeLabels() const;

    // The point of the tile at list index i, two rows to a column.
    IPoint TilePlace(int i) const;
    std::shared_ptr<UsualButton> MakeTileButton(int i) const;
    // The tile button of the item shown k-th, named after its index in contents.
    std::shared_ptr<UsualButton> MakeShownTileButton(int k, int index) const;
    IPoint Relative(const IPoint& point) const;
    // The indices in contents of the visible items, in list order.
    std::vector<int> VisibleItems() const;

    // Loading by kind (BookmarkLoad.cpp).
    void LoadTab(const rapidxml::xml_node<char>* common, const rapidxml::xml_node<char>* element, int index);
    void LoadLock(const rapidxml::xml_node<char>* common);
    void LoadFish(const rapidxml::xml_node<char>* common, const rapidxml::xml_node<char>* element);
    void LoadBeauty(const rapidxml::xml_node<char>* common, const rapidxml::xml_node<char>* element);
    void LoadBackgrounds(const rapidxml::xml_node<char>* common, const rapidxml::xml_node<char>* element);
    void ApplyCategory(int index);

    // The update's steps (BookmarkInput.cpp).
    void UpdateTankCount();
    void ShowTooltips(bool clickAllowed);

    // The buy popup's flow (BookmarkFlow.cpp).
    bool IsPopupHidden() const;
    void ReleaseOnItem(int index, const IPoint& relative);
    void OpenRequested(const Message& message);
    void ScrollToItem(int index);
    void PayFish(const Message& message);
    void RemoveBuyPopup();
    void ReloadDecorations();
    void FinishPopupAnimation();
    ContentButton* SelectedContent() const;

    // Drawing (BookmarkDraw.cpp).
    void DrawItems(const std::vector<int>& items);
    void EnableItemButton(int index);
    bool LockShown(const ContentButton& content) const;
    bool ItemPictureShown(int index) const;
    bool MoveToItem(const ContentButton& content);
    void DrawFog(const ContentButton& content);
    enum LabelLayer { kPriceCoins, kLabelTexts, kRankNumbers };
    void DrawLabelLayer(int index, LabelLayer layer);
    void DrawItemPicture(ContentButton& content, float decorationScale);
    void DrawLock(const ContentButton& content, Render::Texture* half) const;
    void DrawRankLabel(const ContentButton& content, bool number);
    bool IsOwnedOrFree(const ContentButton& content) const;
    bool IsCurrentTile(const ContentButton& content, int index) const;
};
