/*
 * Runs the tank screen's store as a small state machine: hidden, appearing, shown, disappearing.
 * Messages start the changes of state, and UpdateStore completes them once the veil's fade has
 * run. An open request picks a bookmark and starts the fade-in. Closing prepares a result message
 * first and posts it only when the fade-out ends. isOpen is kept apart from storeState: it is
 * already true while the panel slides in and stays true until the slide-out is over, so content
 * moves and draws during both. Drawing goes from DrawStore through the panel back into
 * DrawContent, which also records which pixels the panel hides.
 */
#include "store/StoreWidget.h"

#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/math/Vector3.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "gui/Cursor.h"
#include "gui/InputSystemImpl.h"
#include "gui/WidgetTypeRegistry.h"
#include "render/DrawHelpers.h"
#include "render/PixelReach.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "state/AchievementPopups.h"
#include "state/GameInfo.h"
#include "state/PendingPurchase.h"
#include "store/PurchaseFlight.h"
#include "widgets/MessageVariables.h"
#include "widgets/Panel.h"
#include "widgets/Tooltip.h"
#include "widgets/UsualButton.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace {

using StoreFileNode = rapidxml::xml_node<char>;

constexpr float kStoreVeilSeconds = 0.3f;
constexpr float kStoreButtonSpeed = 3.0f;
// The bookmark names the store file may use. LoadBookmarks leaves out a name that is not in this
// list, so a new kind of bookmark has to be added here too.
const char* const kStoreBookmarkKinds[] = {"Fish", "Plant", "Beauty", "Background", "Tank"};

// The store's panel element with its slide-in and slide-out; the store
// draws the content.
class StorePanelPart : public Panel {
public:
    // Keeps a reference to the store that owns it. The store is still being constructed at this
    // moment, so only the reference may be stored here and no method called on it.
    explicit StorePanelPart(StoreWidget& store) : Panel(0), store(store) { name = "StoreWidget"; }
    // The point and alpha handed in are ignored: DrawContent reads the panel's position itself
    // through PanelOrigin.
    void DrawContent(const IPoint&, float) override { store.DrawContent(); }
    // The panel element claims no mouse input. StoreWidget's own mouse methods pass it to the
    // close button and the bookmarks.
    bool HitTest(const IPoint&) override { return false; }
    int GetCursorState(const IPoint&) override { return 0; }

private:
    StoreWidget& store;
};

bool IsStoreBookmarkKind(const std::string& name)
{
    // The comparison is between std::string and text, not between pointers, and it is
    // case-sensitive: "Fish" is found, "fish" and the empty name are not.
    return std::find(std::begin(kStoreBookmarkKinds), std::end(kStoreBookmarkKinds), name) !=
           std::end(kStoreBookmarkKinds);
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // compare clamps the length to the text, so a shorter text is simply unequal: "book" does not
    // start with "bookmark", while "bookmarkFish" does.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// A texture and a point of a frame element ("textureId", "x", "y").
Render::Texture* StoreFrameTexture(const StoreFileNode* root, const char* element, const std::string& fileName)
{
    const StoreFileNode* node = root->first_node(element);
    const std::string id = Xml::ReadStringOr(node, "textureId", "");
    if (id.empty()) {
        Core::LogError("Store file " + fileName + ": \"" + element + "\" has no \"textureId\"; nothing is drawn there");
        // A null texture is a valid result: DrawContent tests each frame texture before it draws
        // it.
        return nullptr;
    }
    return Core::resourceManager.GetTexture(id);
}

IPoint StoreFrameIPoint(const StoreFileNode* root, const char* element)
{
    const StoreFileNode* node = root->first_node(element);
    return IPoint(Xml::ReadIntOr(node, "x", 0), Xml::ReadIntOr(node, "y", 0));
}

}  // namespace

void RegisterStoreTypes()
{
    Core::RegisterWidgetType("StoreWidget", &StoreWidget::Create);
}

GUI::Widget* StoreWidget::Create(const Xml::TiXmlElement& element)
{
    return new StoreWidget(Xml::TiReadString(&element, "name"));
}

StoreWidget::StoreWidget(const std::string& name)
    : GUI::Widget(name),
      dimming(0.0f, kStoreVeilSeconds, 0.5f, 0.5f, false),
      panel(std::make_unique<StorePanelPart>(*this))
{
    // Has to come after the panel is made, because LoadLayout loads the panel's settings into it.
    LoadLayout();
}

// Defined here, where Panel is a complete type; the header only forward-declares it, and the
// unique_ptr needs the full type to delete it.
StoreWidget::~StoreWidget() = default;

Bookmark* StoreWidget::FindBookmark(const std::string& bookmarkName)
{
    // The pointer leads into the map. It stays valid while other bookmarks are added, but
    // LoadLayout clears the map, so it must not be kept across a reload.
    const auto found = bookmarks.find(bookmarkName);
    return found == bookmarks.end() ? nullptr : &found->second;
}

FPoint StoreWidget::PanelOrigin() const
{
    return FPoint(float(panel->GetPosition().x), float(panel->GetPosition().y));
}

// A missing or broken file leaves the store without bookmarks (logged);
// it opens on an empty panel.
void StoreWidget::LoadLayout()
{
    // Cleared before the file is opened, so a failed reload does not leave old bookmarks behind.
    // The current name may then match no entry, which is why lookups go through FindBookmark and
    // test for null.
    bookmarks.clear();
    // Until the file gives it, a close button without pictures.
    closeButton = std::make_shared<UsualButton>("CloseStoreButton", false, -1);
    const std::string fileName = gameInfo.getGlobalString("StoreFilename", "");
    const std::shared_ptr<XmlFile> file = XmlFile::Open(fileName);
    const StoreFileNode* root = file ? file->GetRoot() : nullptr;
    if (!root) {
        Core::LogError("Store file \"" + fileName + "\" cannot be read; the store has no bookmarks");
        return;
    }
    if (const StoreFileNode* panelElement = root->first_node("panel"))
        panel->Load(panelElement);
    else
        Core::LogError("Store file " + fileName + " has no \"panel\"; the store stands at (0, 0) without sliding");
    leftBorderTexture = StoreFrameTexture(root, "leftBorder", fileName);
    leftBorderPos = StoreFrameIPoint(root, "leftBorder");
    rightBorderTexture = StoreFrameTexture(root, "rightBorder", fileName);
    rightBorderPos = StoreFrameIPoint(root, "rightBorder");
    categoriesBackTexture = StoreFrameTexture(root, "categoriesBack", fileName);
    categoriesBackPos = StoreFrameIPoint(root, "categoriesBack");
    bottomTexture = StoreFrameTexture(root, "bottom", fileName);
    const StoreFileNode* bottom = root->first_node("bottom");
    // Read as floats, unlike the other frame positions: the bottom picture is drawn with DrawF at
    // the panel's origin plus this point.
    bottomPos = FPoint(Xml::ReadFloatOr(bottom, "x", 0.0f), Xml::ReadFloatOr(bottom, "y", 0.0f));
    const StoreFileNode* close = root->first_node("closeButton");
    // Replaces the placeholder button made above. AcceptStoreMessage listens for the name
    // "CloseStoreButton", which is the default here.
    closeButton = std::make_shared<UsualButton>(Xml::ReadStringOr(close, "name", "CloseStoreButton"),
                                                StoreFrameIPoint(root, "closeButton"), kStoreButtonSpeed,
                                                Xml::ReadStringOr(close, "textureIdBase", ""), false, -1);
    LoadBookmarks(root, fileName);
}

// Bookmarks in document order (their tab order); the start bookmark must be
// one of them, else the first becomes it. Unknown and repeated names are
// logged and left out.
void StoreWidget::LoadBookmarks(const StoreFileNode* root, const std::string& fileName)
{
    const StoreFileNode* common = root->first_node("common");
    startBookmark = Xml::ReadStringOr(common, "startBookmark", "");
    std::string first;
    int index = 0;
    // The index advances for elements that are left out as well, so it is the position in the
    // file: with Fish, an unknown name and Plant, Plant still loads with index 2.
    for (const StoreFileNode* element = root->first_node("bookmark"); element;
         element = element->next_sibling("bookmark"), ++index) {
        const std::string kind = Xml::ReadStringOr(element, "name", "");
        if (!IsStoreBookmarkKind(kind) || bookmarks.count(kind)) {
            Core::LogError("Store file " + fileName + ": the bookmark \"" + kind +
                           "\" is unknown or repeated; it is left out");
            continue;
        }
        if (first.empty())
            first = kind;
        // Load runs on the bookmark already stored in the map, not on the temporary. The test
        // above has ruled out a repeated name, so emplace does insert.
        bookmarks.emplace(kind, Bookmark(kind == startBookmark, kind)).first->second.Load(common, element, index);
    }
    if (!bookmarks.count(startBookmark) && !first.empty()) {
        Core::LogError("Store file " + fileName + ": the start bookmark \"" + startBookmark +
                       "\" is not a bookmark; \"" + first + "\" starts");
        startBookmark = first;
        // This bookmark was constructed as not being the start one, since its name did not match
        // then, so its flag is set afterwards.
        bookmarks.at(first).active = true;
    }
    currentBookmark = startBookmark;
}

void StoreWidget::PlaySound(const std::string& id) const
{
    // playSample may be unset; the store is then silent.
    if (Bookmark::Shared().playSample)
        Bookmark::Shared().playSample(id);
}

void StoreWidget::SendToTankScreen(const std::string& messageName, const std::string& data)
{
    Message message(messageName, data);
    if (!gameInfo.SendToWidget("TankLayer", "TankWidget", message))
        Core::LogError("Store: \"" + messageName + "\" finds no \"TankWidget\" on \"TankLayer\"");
}

void StoreWidget::AcceptMessage(const Message& message)
{
    // These two messages reach neither the panel nor the bookmarks.
    if (message.is("UpdateStoreButton") || message.is("DrawPollution"))
        return;
    // The panel gets the message even while the store is closed, and before the store acts on it.
    panel->AcceptMessage(message);
    // AcceptStoreMessage has to be evaluated first, since it can change isOpen or rebuild the
    // bookmarks; the loop then starts on the state it left. A closed store passes nothing on to
    // its bookmarks.
    if (AcceptStoreMessage(message) && isOpen)
        for (auto& entry : bookmarks)
            entry.second.AcceptMessage(message);
}

// The store's own messages; false when the message goes no further (the open request).
bool StoreWidget::AcceptStoreMessage(const Message& message)
{
    const std::string& messageName = message.getPublisher();
    const bool up = message.getData() == "up";
    if (message.is("Set_STATE_APPEARANCE")) {
        dimming.SetTarget(kVeilAlpha);
        storeState = kAppearing;
    } else if (message.is("SetStartBookmark")) {
        SwitchBookmark(startBookmark, true);
    } else if (message.is("Set_STATE_DISAPPEARANCE")) {
        SendToTankScreen("StoreClosing", message.getData());
        // Only sets the target. UpdateStore notices when the veil has reached 0 and calls
        // FinishClosing.
        dimming.SetTarget(0.0f);
        storeState = kDisappearing;
    } else if (message.is("StoreLayer", "Open")) {
        Open(message);
        // Open has already handed the request to the one bookmark concerned if it carries a popup,
        // so the others must not get it as well.
        return false;
    } else if (message.is("StoreOk", "up")) {
        if (isOpen)
            StartClosing("Ok", "Ok");
    } else if (StartsWith(messageName, "AddStoreShift")) {
        if (isOpen)
            ShiftPurchaseFlight(messageName);
    } else if (message.is("CloseStoreButton", "up")) {
        if (isOpen)
            StartClosing("Cancle", "");
    } else if (message.is("Store", "ReloadPanel")) {
        LoadLayout();
    } else if (up && StartsWith(messageName, "bookmark")) {
        if (isOpen) {
            PlaySound("TabButton");
            // Cuts off the 8 letters of "bookmark": "bookmarkPlant" switches to "Plant".
            SwitchBookmark(messageName.substr(8), false);
        }
    } else if (up && StartsWith(messageName, "CatButton")) {
        if (isOpen)
            SelectCategory(messageName.substr(9));
    }
    return true;
}

void StoreWidget::StartClosing(const std::string& result, const std::string& data)
{
    // Only prepared here; FinishClosing posts it when the fade-out is done.
    resultMessage = Message("CloseStore");
    resultMessage.getVariables().setString("result", result);
    PlaySound("StoreClose");
    // Goes through AcceptMessage rather than setting the state directly, so that the panel and the
    // bookmarks get the message too.
    AcceptMessage(Message("Set_STATE_DISAPPEARANCE", data));
}

// The current bookmark gives way to the named one, both lists back at their
// start when asked; an unknown name is logged and changes nothing.
void StoreWidget::SwitchBookmark(const std::string& bookmarkName, bool toStart)
{
    // Looked up before anything changes, so an unknown name leaves the current bookmark active.
    Bookmark* next = FindBookmark(bookmarkName);
    if (!next) {
        Core::LogError("Store: no bookmark \"" + bookmarkName + "\"; the store stays on \"" + currentBookmark + "\"");
        return;
    }
    if (Bookmark* current = FindBookmark(currentBookmark)) {
        // The old bookmark is switched off before the new one is switched on. If both are the
        // same, it therefore ends up active.
        current->SetActive(false);
        if (toStart)
            current->ScrollToStart();
    }
    currentBookmark = bookmarkName;
    next->SetActive(true);
    if (toStart)
        next->ScrollToStart();
}

// The decimal number after "CatButton"; anything else is ignored (logged).
void StoreWidget::SelectCategory(const std::string& suffix)
{
    // At most 8 digits, so the largest value is 99999999, which fits an int, and std::stoi below
    // cannot throw. "12" passes; an empty suffix and "1a" do not. The cast to unsigned char is
    // needed because std::isdigit is undefined for negative values.
    const bool number = !suffix.empty() && suffix.size() < 9 &&
                        std::all_of(suffix.begin(), suffix.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (!number) {
        Core::LogError("Store: the category button \"CatButton" + suffix + "\" has no number; ignored");
        return;
    }
    if (Bookmark* current = FindBookmark(currentBookmark))
        current->SelectCategory(std::stoi(suffix));
}

// Opens on the bookmark the message names ("Previous" keeps the last one);
// an unknown or missing name is logged and the last one shows.
void StoreWidget::Open(const Message& message)
{
    // Set first, because AcceptMessage at the end of this method reaches the bookmarks only while
    // the store is open.
    isOpen = true;
    CallLuaFunctionWithString("FishPanelOnScreen", "Store");
    PlaySound("StoreOpen");
    // Every bookmark goes back to category 0, not just the one about to show.
    for (auto& entry : bookmarks)
        entry.second.SelectCategory(0);
    std::string requested;
    if (!TryGetString(message.getVariables(), "bookmark", requested))
        Core::LogError("Store: the open request names no bookmark; \"" + currentBookmark + "\" shows");
    // Must happen before currentBookmark changes, or the old bookmark would stay active beside the
    // new one. If the name turns out unknown, the same bookmark is activated again below.
    if (Bookmark* current = FindBookmark(currentBookmark))
        current->SetActive(false);
    if (!requested.empty() && requested != "Previous") {
        if (FindBookmark(requested))
            currentBookmark = requested;
        else
            Core::LogError("Store: the open request names no bookmark \"" + requested + "\"; \"" + currentBookmark +
                           "\" shows");
    }
    if (Bookmark* current = FindBookmark(currentBookmark)) {
        current->SetActive(true);
        // A request with a "popup" variable goes on whole to the bookmark that now shows, and to
        // no other.
        if (message.getVariables().findName("popup"))
            current->AcceptMessage(message);
    }
    AcceptMessage(Message("Set_STATE_APPEARANCE"));
}

void StoreWidget::UpdateStore(float dt, bool clickAllowed)
{
    if (storeState == kHidden)
        return;
    dimming.Update(dt);
    // Clicks reach the bookmarks and the close button only in kShown, so they wait for the fade to
    // finish.
    if (storeState == kAppearing && dimming.GetProgress() >= 1.0f)
        storeState = kShown;
    if (storeState == kDisappearing && dimming.GetValue() <= 0.0f)
        FinishClosing();
    // Tested after FinishClosing, which clears isOpen, so the frame that ends the closing updates
    // no content.
    if (!isOpen)
        return;
    // PurchaseFlights is a short-lived view made anew for each use; the flights' state lives in
    // the pending purchase held by gameInfo.
    PurchaseFlights(gameInfo.GetPendingPurchase())
        .Advance(dt, FPoint(Core::inputSystem.GetMousePos()), [this](const std::string& name) { SendToTankScreen(name); });
    // Supplies the release for the press MouseDoubleClick sent, once the real button is up. The
    // flag is cleared first so that the release is sent once.
    if (doubleClickPending && !Core::inputSystem.IsLeftButtonDown()) {
        doubleClickPending = false;
        Core::inputSystem.OnLeftButtonUp();
    }
    panel->Update(dt);
    closeButton->Update(dt);
    // Follows the panel's update, so the button stands where the panel stands in this frame.
    closeButton->SetOffset(PanelOrigin());
    math::Matrix4 world = math::Matrix4::Translation(PanelOrigin().x, PanelOrigin().y, 0.0f);
    world *= panel->GetTransform();
    for (auto& entry : bookmarks)
        entry.second.Update(dt, world, clickAllowed);
}

void StoreWidget::FinishClosing()
{
    // The tank is told directly before the result message is posted.
    storeState = kHidden;
    SendToTankScreen("StoreClose");
    Core::messageManager.putMessage(resultMessage);
    isOpen = false;
    // Sent to each bookmark directly, because AcceptMessage passes nothing on once isOpen is
    // false.
    for (auto& entry : bookmarks)
        entry.second.AcceptMessage(Message("RemoveBuyPopups"));
    SendPurchaseFlightsHome();
}

// One "StoreBuyButtonPressed" of type "none" for each purchase still on its
// way (decoration, background, tank): the tank puts each in place.
void StoreWidget::SendPurchaseFlightsHome()
{
    // Counted once before sending, so the tank's handling of a message cannot change the number of
    // rounds.
    const int flights = PurchaseFlights(gameInfo.GetPendingPurchase()).ActiveCount();
    for (int i = 0; i < flights; ++i) {
        Message bought("StoreBuyButtonPressed");
        bought.getVariables().setString("type", "none");
        if (!gameInfo.SendToWidget("TankLayer", "TankWidget", bought))
            Core::LogError("Store: \"StoreBuyButtonPressed\" finds no \"TankWidget\" on \"TankLayer\"");
    }
}

// A purchase's flight leaves the panel: its start moves into screen space.
void StoreWidget::ShiftPurchaseFlight(const std::string& messageName)
{
    PurchaseFlights flights(gameInfo.GetPendingPurchase());
    // Compared in full, although the caller matched only the prefix: a name with another ending
    // moves nothing.
    if (messageName == "AddStoreShift")
        flights.ShiftDecoration(PanelOrigin(), FPoint(Core::inputSystem.GetMousePos()));
    else if (messageName == "AddStoreShiftForBackground")
        flights.ShiftBackground(PanelOrigin());
    else if (messageName == "AddStoreShiftForTank")
        flights.ShiftTank(PanelOrigin());
}

void StoreWidget::DrawStore()
{
    if (storeState == kHidden || !Render::device)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    // Black at the veil's current strength; the fraction is cut off, so the full 0.3 gives 76 of
    // 255.
    device.SetCurrentColor(Color::FromRGBA(0, 0, 0, std::uint8_t(dimming.GetValue() * 255.0f)));
    device.SetTexturing(false);
    Render::DrawRectXYWH(0, 0, device.GetBackBufferWidth(), device.GetBackBufferHeight(), 0.0f, 1.0f, 0.0f, 1.0f);
    device.SetTexturing(true);
    // Back to opaque white after the veil, or the panel's pictures would be tinted black.
    // RecordCover also needs full alpha to record a cover.
    device.SetCurrentColor(Color::FromRGB(255, 255, 255));
    panel->Draw(IPoint(0, 0), 1.0f);
    if (isOpen)
        PurchaseFlights(gameInfo.GetPendingPurchase()).Draw();
    // Drawn last, so the tooltip lies over the panel and the flying purchases.
    if (Tooltip* tooltip = Tooltip::Global())
        tooltip->Draw();
}

void StoreWidget::DrawContent()
{
    Render::RenderDeviceInterface& device = *Render::device;
    const FPoint origin = PanelOrigin();
    // Emptied every time, so a frame that records no cover does not leave an older one in force.
    cover = Cover{};
    if (bottomTexture) {
        // Drawn before the matrix is pushed, with the origin added by hand; RecordCover gets the
        // same point under the same transforms.
        bottomTexture->DrawF(origin + bottomPos);
        RecordCover(origin + bottomPos);
    }
    // Up to PopMatrix, positions are relative to the panel. The order is the layering: borders
    // over the bookmarks' content, tabs over the borders.
    device.PushMatrix();
    device.Translate(math::Vector3(origin.x, origin.y, 0.0f));
    for (auto& entry : bookmarks)
        entry.second.Draw();
    if (leftBorderTexture)
        leftBorderTexture->Draw(leftBorderPos);
    if (rightBorderTexture)
        rightBorderTexture->Draw(rightBorderPos);
    const Bookmark* current = FindBookmark(currentBookmark);
    if (categoriesBackTexture && current && !current->categories.empty())
        categoriesBackTexture->Draw(categoriesBackPos);
    for (auto& entry : bookmarks)
        entry.second.DrawTab();
    device.PopMatrix();
    // Outside the pushed matrix, because UpdateStore already gave the button the panel's origin as
    // its offset.
    closeButton->Draw();
}

// Only an opaque picture drawn plainly covers: full alpha in the normal or
// replacing blend, and transforms that keep its rectangle a rectangle in
// the back buffer. Its edges lose a pixel to filtering.
void StoreWidget::RecordCover(const FPoint& bottomAt)
{
    Render::RenderDeviceInterface& device = *Render::device;
    const int blend = device.GetBlendMode();
    const math::Matrix4 toClip = device.GetWorldViewProjectionMatrix();
    const float* m = toClip.m;
    // The tests against 0 are exact. m[1] and m[4] mix x and y, so even a quarter turn is refused;
    // m[3] and m[7] would make the scale depend on the position.
    const bool plain = device.GetCurrentColor().alpha == 255 &&
                       (blend == Render::kBlendAlpha || blend == Render::kBlendReplace) && m[1] == 0.0f &&
                       m[4] == 0.0f && m[3] == 0.0f && m[7] == 0.0f;
    const IRect interior = bottomTexture->OpaqueInterior();
    if (!plain || interior.width <= 0 || interior.height <= 0)
        return;
    Render::PixelReach reach(toClip, device.GetViewport());
    // Two opposite corners are enough for an upright rectangle. With the picture at (100, 50) and
    // an interior at (4, 6) of 200 by 80, they are (104, 56) and (304, 136).
    reach.Add(math::Vector3(bottomAt.x + float(interior.x), bottomAt.y + float(interior.y), 0.0f));
    reach.Add(math::Vector3(bottomAt.x + float(interior.x + interior.width),
                            bottomAt.y + float(interior.y + interior.height), 0.0f));
    cover = Cover{reach.InnerPixels(1.0f), PanelOrigin(), panel->GetTransform(),
                  IPoint(device.GetBackBufferWidth(), device.GetBackBufferHeight())};
}

IRect StoreWidget::CoveredPixels() const
{
    Render::RenderDeviceInterface* device = Render::device;
    if (!device || storeState != kShown || !isOpen)
        return IRect();
    const math::Matrix4 transform = panel->GetTransform();
    const IPoint backBuffer(device->GetBackBufferWidth(), device->GetBackBufferHeight());
    // Exact equality is intended: if the panel or the back buffer has changed at all since the
    // last draw, the result is empty until DrawContent records again.
    const bool standsStill = cover.origin.x == PanelOrigin().x && cover.origin.y == PanelOrigin().y &&
                             std::equal(std::begin(transform.m), std::end(transform.m), cover.transform.m) &&
                             !(cover.backBuffer != backBuffer);
    return standsStill ? cover.pixels : IRect();
}

bool StoreWidget::MouseDown(const IPoint& p)
{
    achievementPopups.MouseDown(p);
    // While the store is not fully shown, the tank screen is told of the press, and the close
    // button and bookmarks do not get it.
    if (storeState != kShown)
        SendToTankScreen("MouseDownStoreButton");
    if (isOpen && storeState == kShown) {
        closeButton->MouseDown(p);
        for (auto& entry : bookmarks)
            entry.second.MouseDown(p);
    }
    return false;
}

void StoreWidget::MouseMove(const IPoint& p)
{
    if (storeState != kShown)
        SendToTankScreen("MouseMoveStoreButton");
    // Unlike presses and releases, movement needs only an open store, so it also reaches the
    // content during the slides.
    if (!isOpen)
        return;
    closeButton->MouseMove(p);
    for (auto& entry : bookmarks)
        entry.second.MouseMove(p);
    UpdateCursor(p);
}

void StoreWidget::MouseUp(const IPoint& p)
{
    achievementPopups.MouseUp(p);
    if (storeState != kShown)
        SendToTankScreen("MouseUpStoreButton");
    if (!isOpen || storeState != kShown)
        return;
    closeButton->MouseUp(p);
    for (auto& entry : bookmarks)
        entry.second.MouseUp(p);
    UpdateCursor(p);
}

bool StoreWidget::MouseWheel(int steps)
{
    // Runs whatever state the store is in; the bookmarks get the same steps as well when it is
    // shown.
    gameInfo.ChangeTimeSpeed(steps);
    if (isOpen && storeState == kShown)
        for (auto& entry : bookmarks)
            entry.second.MouseWheel(steps);
    return false;
}

// A double click counts as a second press inside the store; the release
// follows once the button is let go.
bool StoreWidget::MouseDoubleClick(const IPoint&)
{
    if (!isOpen)
        return false;
    // UpdateStore sends the matching release later, as doubleClickPending asks.
    Core::inputSystem.OnLeftButtonDown();
    doubleClickPending = true;
    return true;
}

void StoreWidget::UpdateCursor(const IPoint& p)
{
    if (!isOpen)
        return;
    int state = closeButton->GetCursorState(p);
    // The highest state wins: with 0, 1 and 2 among the elements, the cursor shows as pressed. If
    // all give 0, the cursor is left as it is.
    for (auto& entry : bookmarks)
        state = std::max(state, entry.second.GetCursorState(p));
    if (!Core::cursor || state == 0)
        return;
    if (state == 1)
        Core::cursor->SetActive();
    else
        Core::cursor->SetPressed();
}
