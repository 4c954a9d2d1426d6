/*
 * Builds a bookmark from the store file: settings shared by all bookmarks come from the common
 * element, and those of this one from its own element. Load sets up the list, tab, popup, labels
 * and lock first, then picks a tile loader by the bookmark's name, so the name has to be set
 * beforehand. The loaders append to contents and finally tell the list its number of rows, two
 * tiles to a row. Missing pieces are mostly logged and replaced by defaults, so one faulty entry
 * does not stop the rest from loading.
 */
#include "store/Bookmark.h"

#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/GameTables.h"
#include "state/PlayerInfo.h"
#include "store/BuyPopup.h"
#include "store/ContentButton.h"
#include "store/StoreFishBody.h"
#include "widgets/SmoothScrollableList.h"
#include "widgets/TextPrinter.h"
#include "widgets/UsualButton.h"

#include <algorithm>

namespace {

using StoreNode = rapidxml::xml_node<char>;

constexpr float kBookmarkButtonSpeed = 3.0f;
constexpr float kFishTileHoverScale = 1.015f;
constexpr float kBackgroundTileHoverScale = 1.07f;
// The Tank bookmark is loaded with at least this many tiles, however few tanks the player has.
constexpr int kLeastTankTiles = 8;

// The lock's shake: keys (time, angle value) and (time, scale value).
const float kLockCurveTimes[] = {0.0f, 0.18f, 0.33f, 0.51f, 0.63f, 0.75f, 0.86f, 0.95f, 1.0f};
// One value per time above; the loop in LoadLock takes its length from the times, so both arrays
// must stay equally long. The zeros at both ends make the lock start and finish at rest. DrawLock
// turns a value into 3.2 degrees a unit, so -4.5 becomes -14.4 degrees.
const float kLockAngleValues[] = {0.0f, 3.0f, -4.5f, 1.2f, -0.9f, 0.5f, -0.3f, 0.1f, 0.0f};

// The child of that name; a missing one is logged with the bookmark's name.
const StoreNode* StoreChild(const StoreNode* parent, const std::string& child, const std::string& bookmark)
{
    // A null parent counts as a missing child. Lookups can therefore be chained without tests, at
    // the price of one log line for each level that fails.
    const StoreNode* found = parent ? parent->first_node(child.c_str()) : nullptr;
    if (!found)
        Core::LogError("Store file: bookmark \"" + bookmark + "\" lacks \"" + child + "\"; its default is used");
    return found;
}

FPoint StoreFPointOf(const StoreNode* node)
{
    return FPoint(Xml::ReadFloatOr(node, "x", 0.0f), Xml::ReadFloatOr(node, "y", 0.0f));
}

IPoint StoreIPointOf(const StoreNode* node)
{
    return IPoint(Xml::ReadIntOr(node, "x", 0), Xml::ReadIntOr(node, "y", 0));
}

// The texture named by the attribute; none for an element or id that is missing.
Render::Texture* StoreTextureOf(const StoreNode* node, const char* attribute)
{
    // An empty id gives null without asking the resource manager. Draw code tests such textures
    // before using them.
    const std::string id = Xml::ReadStringOr(node, attribute, "");
    return id.empty() ? nullptr : Core::resourceManager.GetTexture(id);
}

// "Decoration" for the plant and decoration bookmarks, else the name.
std::string StorePopupKindOf(const std::string& bookmark)
{
    return bookmark == "Plant" || bookmark == "Beauty" ? "Decoration" : bookmark;
}

}  // namespace

// The order matters: the list must exist before a loader sets its row count, iconShift before the
// popup receives it, and contentTextureBase before background textures are looked up by it.
void Bookmark::Load(const StoreNode* common, const StoreNode* element, int index)
{
    StoreWide& shared = Shared();
    shared.collectorsActive = Core::resourceManager.GetTexture("CollectorsItem_active");
    shared.collectorsNormal = Core::resourceManager.GetTexture("CollectorsItem_normal");

    const bool backgrounds = name == "Background";
    list = std::make_shared<SmoothScrollableList>(0, 0, FPoint(0.0f, 0.0f),
                                                  StoreChild(common, backgrounds ? "listBackgrounds" : "list", name));
    if (backgrounds)
        list->MoveFirstItemPos(FPoint(7.0f, 8.0f));
    shiftY = StoreFPointOf(StoreChild(common, "shiftY", name));
    LoadTab(common, element, index);
    iconShift = StoreIPointOf(StoreChild(common, "iconShift", name));
    // Dropped before the lookup, so a bookmark whose popup element is missing ends up with none
    // instead of keeping an earlier one. IsPopupHidden then treats it as hidden.
    buyPopup.reset();
    if (const StoreNode* popup = StoreChild(common, "popup" + StorePopupKindOf(name), name)) {
        popupName = Xml::ReadStringOr(popup, "name", popupName);
        buyPopup = std::make_shared<BuyPopup>(popup, name, iconShift);
    }

    if (name == "Tank") {
        tankIdTextPos = StoreFPointOf(StoreChild(element, "tankIdText", name));
        const StoreNode* textures = StoreChild(element, "textures", name);
        tankBoughtIcon = StoreTextureOf(textures, "maxUpgradedIconTextureId");
        tankNotBoughtIcon = StoreTextureOf(textures, "notBoughtIconTextureId");
    }
    const StoreNode* button = StoreChild(common, "contentButton", name);
    // Backgrounds read their own attribute here, and LoadBackgrounds adds suffixes to it to form
    // its texture ids.
    contentTextureBase = Xml::ReadStringOr(button, backgrounds ? "textureBackgroundIdBase" : "textureIdBase", "");
    fogTexture = StoreTextureOf(button, "fogTextureId");
    const StoreNode* rank = StoreChild(common, "unlockRank", name);
    // Created with an empty text, because DrawRankLabel writes the rank of the tile being drawn
    // into this one shared printer.
    unlockRankLabel = std::make_shared<TextPrinter>(Xml::ReadStringOr(rank, "textId", ""), std::string(),
                                                    StoreFPointOf(rank));
    const std::string unlockId = Xml::ReadStringOr(StoreChild(common, "unlockText", name), "textId", "");
    // An empty or unknown id leaves unlockText as it was.
    if (auto text = unlockId.empty() ? nullptr : Core::resourceManager.GetText(unlockId))
        unlockText = *text;
    LoadLock(common);
    if (backgrounds)
        LoadTickSplines(common);

    const StoreNode* price = StoreChild(common, "price", name);
    if (name == "Fish")
        LoadFish(common, element);
    else if (name == "Plant")
        FillDecorations(price, nullptr);
    else if (name == "Beauty")
        LoadBeauty(common, element);
    else if (backgrounds)
        LoadBackgrounds(common, element);
    else if (name == "Tank") {
        const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
        // A player with 3 tanks gets 8 tiles in 4 rows; one with 11 gets 11 tiles in 6 rows.
        const int count = std::max(player ? int(player->tanks.size()) : 0, kLeastTankTiles);
        for (int i = 0; i < count; ++i)
            AddTankContent(i, price);
        list->SetItemCount((count + 1) / 2);
    }
    // Has to follow the loaders, since it reaches only the tiles that are in contents by now.
    for (const std::shared_ptr<ContentButton>& content : contents)
        content->button->moveSound = "SlotMove";
}

void Bookmark::LoadTab(const StoreNode* common, const StoreNode* element, int index)
{
    firstBookmarkPos = StoreFPointOf(StoreChild(common, "firstBookmarkPos", name));
    bookmarkButtonShift = StoreFPointOf(StoreChild(common, "bookmarkButtonShift", name));
    bookmarksShift = StoreFPointOf(StoreChild(common, "bookmarksShift", name));
    tabTexture = StoreTextureOf(StoreChild(element, "bookmarkTex", name), "textureId");
    // Tabs are spaced evenly by their index: a first place of (20, 30) and a shift of (0, 60) put
    // tab 2 at (20, 150). The button is then placed relative to the tab, so both shifts must be
    // read before this.
    tabPos = firstBookmarkPos + bookmarksShift * float(index);
    const FPoint buttonPlace = tabPos + bookmarkButtonShift;
    tabButton = std::make_shared<UsualButton>(
        "bookmark" + name, buttonPlace.ToIPoint(), kBookmarkButtonSpeed,
        Xml::ReadStringOr(StoreChild(element, "button", name), "textureIdBase", ""), false, -1);
}

void Bookmark::LoadLock(const StoreNode* common)
{
    const StoreNode* lock = StoreChild(common, "lock", name);
    lockUpTexture = StoreTextureOf(lock, "upTextureId");
    lockDownTexture = StoreTextureOf(lock, "downTextureId");
    lockPos = StoreFPointOf(lock);
    // The pivot is measured from the corner of the lock's picture. DrawLock moves to lockPos plus
    // the pivot and draws the half back by the pivot, so at rest the picture sits exactly at
    // lockPos.
    lockPivot = FPoint(Xml::ReadFloatOr(lock, "rotationX", 0.0f), Xml::ReadFloatOr(lock, "rotationY", 0.0f));
    // Fresh curves keep a second load from adding its keys to those of the first.
    lockAngleCurve = math::TimeSpline();
    lockScaleCurve = math::TimeSpline();
    for (std::size_t i = 0; i < std::size(kLockCurveTimes); ++i) {
        lockAngleCurve.AddKey(kLockCurveTimes[i], kLockAngleValues[i]);
        // The scale takes the angle's values negated, so the lock shrinks while it turns one way
        // and grows while it turns the other: 3.0 gives 1 - 3/64, about 0.95, and -4.5 gives about
        // 1.07.
        lockScaleCurve.AddKey(kLockCurveTimes[i], -kLockAngleValues[i]);
    }
    // Tangents depend on neighbouring keys, so they are calculated once all keys are in.
    lockAngleCurve.CalculateTangents(false);
    lockScaleCurve.CalculateTangents(false);
}

// One live fish per "contentButton" of the bookmark's "contents", in order;
// a single one when loading is sped up. An item of an unknown kind is logged
// and left out.
void Bookmark::LoadFish(const StoreNode* common, const StoreNode* element)
{
    const StoreNode* coinLayout = StoreChild(common, "price", name);
    // Looked up without StoreChild because this layout is optional; its absence is no error and is
    // not logged.
    const StoreNode* shellLayout = common ? common->first_node("shellPrice") : nullptr;
    const StoreNode* items = StoreChild(element, "contents", name);
    for (const StoreNode* item = items ? items->first_node("contentButton") : nullptr; item;
         item = item->next_sibling("contentButton")) {
        const int id = Xml::ReadIntOr(item, "id", -1);
        const FishDescription* description = gameInfo.FindFishDescription(id);
        if (!description) {
            Core::LogError("Store file: the Fish bookmark names the unknown fish kind " + std::to_string(id) +
                           "; the item is left out");
            continue;
        }
        std::string itemName = Xml::ReadStringOr(item, "name", "");
        if (itemName.empty()) {
            Core::LogError("Store file: the fish item of kind " + std::to_string(id) + " has no \"name\"");
            // The kind's own name stands in, so the tile never goes without a name just because
            // the item lacks one.
            itemName = description->name;
        }
        const int shellPrice = Xml::ReadIntOr(item, "shellPrice", 0);
        // The tile's place comes from the tiles kept so far, not from the item's position in the
        // file, so a skipped item leaves no gap.
        const int i = int(contents.size());
        // The shell layout is used only if the fish has a shell price and the layout exists;
        // otherwise the price is laid out like a coin price.
        auto content = std::make_shared<ContentButton>(
            shellPrice > 0 && shellLayout ? shellLayout : coinLayout, MakeTileButton(i),
            Xml::ReadIntOr(item, "price", 0), std::string(), shellPrice, Xml::ReadIntOr(item, "minRank", 0),
            Core::resourceManager.GetTexture(Xml::ReadStringOr(item, "iconId", "StarXP")), itemName, std::string(),
            nullptr, 1.0f, IPoint(0, 0), kFishTileHoverScale);
        content->speciesId = id;
        content->modelId = description->animationId;
        // Without a model the tile stays and can still be chosen, but its fish remains null. Code
        // that touches the fish has to test for that.
        if (auto model = Core::resourceManager.GetModelAnimation(content->modelId)) {
            content->fish = std::make_shared<LiveStoreFish>(id, content->modelId, model);
            content->fish->SetFinsWaitPose(true, 0.6f, 0.0f);
        } else {
            Core::LogError("Store file: no model \"" + content->modelId + "\" for fish kind " + std::to_string(id));
        }
        // Each path starts with a single key at zero, so it is not empty before any movement has
        // been put into it.
        for (SplinePath<math::Vector3>* spline : {&content->swaySpline, &content->nodSpline, &content->dartSpline})
            spline->addKey(math::Vector3(0.0f, 0.0f, 0.0f));
        // The tile's button stays silent because ReleaseOnItem reads its state directly and
        // decides what to open.
        content->button->SetSendMessages(false);
        contents.push_back(content);
        if (gameInfo.SpeedUpLoading())
            break;
    }
    list->SetItemCount((int(contents.size()) + 1) / 2);
}

void Bookmark::LoadBeauty(const StoreNode* common, const StoreNode* element)
{
    Shared().themeIconShift = StoreFPointOf(StoreChild(element, "themeIconShift", name));
    const StoreNode* row = StoreChild(element, "categories", name);
    const IPoint first = StoreIPointOf(row);
    const int step = Xml::ReadIntOr(row, "shift", 0);
    int k = 0;
    for (const StoreNode* category = row ? row->first_node("category") : nullptr; category;
         category = category->next_sibling("category"), ++k) {
        Category entry;
        // Buttons form a row starting at the first place: with x = 40 and a shift of 50, button 2
        // stands at 140. The counter k also makes their names unique.
        entry.button = std::make_shared<UsualButton>("CatButton" + std::to_string(k), IPoint(first.x + k * step, first.y),
                                                     kBookmarkButtonSpeed, Xml::ReadStringOr(category, "textureBase", ""),
                                                     true, -1);
        entry.theme = Xml::ReadStringOr(category, "theme", "");
        entry.tooltip = Xml::ReadStringOr(category, "tooltip", "");
        // Only icons that were found are stored, so themeIcons holds no null entries from here.
        if (Render::Texture* icon = StoreTextureOf(category, "icon"))
            themeIcons[entry.theme] = icon;
        categories.push_back(entry);
    }
    // The tiles are built after the categories and their icons are known, and before the first
    // category is applied to them below. The shell layout is optional and not logged when absent.
    FillDecorations(StoreChild(common, "price", name), common ? common->first_node("shellPrice") : nullptr);
    // Without categories there is no first one to apply, and no filter is set here.
    if (!categories.empty())
        ApplyCategory(0);
}

// One tile per buyable background of the game's list, in its order.
void Bookmark::LoadBackgrounds(const StoreNode* common, const StoreNode* element)
{
    Shared().backgroundIconShift = StoreFPointOf(StoreChild(element, "backgroundIconShift", name));
    const StoreNode* layout = StoreChild(common, "priceBackground", name);
    // Counts the tiles made: it gives each button its place and, after the loop, the number of
    // rows.
    int j = 0;
    for (const std::string& background : gameInfo.GetBuyableBackgrounds()) {
        const BackgroundDescription& d = gameInfo.GetBackgroundDescription(background);
        auto content = std::make_shared<ContentButton>(
            layout, MakeTileButton(j++), d.price, std::string(), 0, d.minRank,
            Core::resourceManager.GetTexture(d.previewTextureId), background, d.nameTextId, nullptr, 1.0f,
            IPoint(0, 0), kBackgroundTileHoverScale);
        // The ids are a base plus a fixed ending. The two frames use the background's own base,
        // while the picture's frame, glare and tick share the bookmark's base and so are the same
        // for all tiles.
        content->frameUp = Core::resourceManager.GetTexture(d.iconTextureIdBase + "Up");
        content->frameOver = Core::resourceManager.GetTexture(d.iconTextureIdBase + "Over");
        content->pictureFrame = Core::resourceManager.GetTexture(contentTextureBase + "Background");
        content->pictureGlare = Core::resourceManager.GetTexture(contentTextureBase + "Blick");
        content->ownedTick = Core::resourceManager.GetTexture(contentTextureBase + "OK");
        // Each tile holds its own copy of the label; if the text is missing, the label keeps its
        // default.
        if (auto label = Core::resourceManager.GetText("BackgroundBookmarkBought"))
            content->boughtLabel = *label;
        content->button->SetSendMessages(false);
        contents.push_back(content);
    }
    // Rounded up to whole rows, so 5 backgrounds take 3 rows and none take 0.
    list->SetItemCount((j + 1) / 2);
}
