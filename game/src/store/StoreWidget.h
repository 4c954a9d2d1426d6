#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "core/math/Matrix4.h"
#include "core/messages/Message.h"
#include "gui/Widget.h"
#include "store/Bookmark.h"
#include "widgets/SmoothChangable.h"

#include <map>
#include <memory>
#include <string>

class Panel;
class UsualButton;
namespace Render {
class Texture;
}

// The tank screen's store: a black veil over the tank, a panel that slides
// in with the bookmarks (tabs) Fish, Plant, Beauty, Background and Tank, and
// a close button. The tank screen owns it, forwards its mouse input and
// messages and calls UpdateStore and DrawStore once a frame; the store
// answers it with direct messages to "TankWidget" on "TankLayer". The whole
// layout comes from the store file named by the global "StoreFilename".
//
// The store's own states (storeState) are not the panel's show states.
class StoreWidget : public GUI::Widget {
public:
    enum StoreState { kHidden = 0, kAppearing = 1, kDisappearing = 2, kShown = 3 };

    static constexpr float kVeilAlpha = 0.3f;

    explicit StoreWidget(const std::string& name);
    ~StoreWidget() override;
    // The widget type's creator: named by the element's "name".
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    // Reads the store file again: frame, close button and every bookmark;
    // the start bookmark becomes current.
    void LoadLayout();
    // The frame step; clickAllowed: the tank screen's tutorial lets clicks through.
    void UpdateStore(float dt, bool clickAllowed);
    void DrawStore();
    // The panel's content, inside the panel's transform.
    void DrawContent();

    bool MouseDown(const IPoint& p) override;
    bool MouseDoubleClick(const IPoint& p) override;
    void MouseUp(const IPoint& p) override;
    void MouseMove(const IPoint& p) override;
    bool MouseWheel(int steps) override;
    // The screen's own draw and update slots: the owner calls DrawStore and UpdateStore.
    void Draw() override {}
    void Update(float) override {}
    void AcceptMessage(const Message& message) override;
    void UpdateCursor(const IPoint& p);

    int GetStoreState() const { return storeState; }
    bool IsOpen() const { return isOpen; }
    float GetVeilAlpha() const { return dimming.GetValue(); }
    // The message posted when the store last finished closing ("CloseStore"
    // with its "result").
    const Message& GetResultMessage() const { return resultMessage; }
    const std::string& GetCurrentBookmark() const { return currentBookmark; }
    const std::string& GetStartBookmark() const { return startBookmark; }
    const std::map<std::string, Bookmark>& GetBookmarks() const { return bookmarks; }
    Bookmark* FindBookmark(const std::string& bookmarkName);
    Panel& GetPanel() const { return *panel; }
    const std::shared_ptr<UsualButton>& GetCloseButton() const { return closeButton; }
    // The back-buffer pixels (y downwards) the shown store's panel hides
    // whole: its bottom picture's opaque interior, where the last frame drew
    // it, while the store is shown and its panel stands where it stood then;
    // empty otherwise. What is drawn there under the panel is never seen.
    IRect CoveredPixels() const;

private:
    // Where the bottom picture, drawn at this point of the panel, covers the
    // back buffer, as the current transforms put it.
    void RecordCover(const FPoint& bottomAt);

    bool AcceptStoreMessage(const Message& message);
    void Open(const Message& message);
    void StartClosing(const std::string& result, const std::string& data);
    void SwitchBookmark(const std::string& bookmarkName, bool toStart);
    void SelectCategory(const std::string& suffix);
    void FinishClosing();
    void SendToTankScreen(const std::string& messageName, const std::string& data = "");
    void SendPurchaseFlightsHome();
    void ShiftPurchaseFlight(const std::string& messageName);
    void PlaySound(const std::string& id) const;
    void LoadBookmarks(const rapidxml::xml_node<char>* root, const std::string& fileName);
    // The panel position as a point.
    FPoint PanelOrigin() const;

    int storeState = kHidden;
    SmoothChangable<float> dimming;
    Message resultMessage;
    Render::Texture* leftBorderTexture = nullptr;
    Render::Texture* rightBorderTexture = nullptr;
    Render::Texture* categoriesBackTexture = nullptr;
    IPoint leftBorderPos;
    IPoint rightBorderPos;
    IPoint categoriesBackPos;
    Render::Texture* bottomTexture = nullptr;
    FPoint bottomPos;
    std::shared_ptr<UsualButton> closeButton;
    // Name order: "Background", "Beauty", "Fish", "Plant", "Tank".
    std::map<std::string, Bookmark> bookmarks;
    std::string startBookmark;
    std::string currentBookmark;
    bool isOpen = false;
    bool doubleClickPending = false;
    // The slide-in and slide-out of the store's panel element; its content
    // is the store's DrawContent.
    std::unique_ptr<Panel> panel;
    // The panel's last cover, with the panel's place and the back buffer's
    // size it was found for.
    struct Cover {
        IRect pixels;
        FPoint origin;
        math::Matrix4 transform;
        IPoint backBuffer;
    } cover;
};

// Registers "StoreWidget" with the widget factory (every game mode).
void RegisterStoreTypes();
