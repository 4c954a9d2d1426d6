/*
 * Builds a store tab's tiles and works out where they stand and which of them show. Tiles are kept
 * in display order, and place i maps to column i / 2 and row i % 2 of the scrolling list. With a
 * category filter there are two numberings: the place among shown items, which decides position,
 * and the index in contents, which names the button. FillDecorations lays tiles out without regard
 * to theme, so ApplyCategory has to follow it to pack one theme from column 0.
 */
#include "store/Bookmark.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "decor/BeautyMover.h"
#include "gui/InputSystemImpl.h"
#include "MM/Manager.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "store/ContentButton.h"
#include "widgets/GameUtilities.h"
#include "widgets/PeriodicEvent.h"
#include "widgets/SmoothScrollableList.h"
#include "widgets/TextPrinter.h"
#include "widgets/UsualButton.h"

#include <algorithm>

namespace {

constexpr float kStoreTileButtonSpeed = 3.0f;
constexpr float kStoreTileHoverScale = 1.015f;
constexpr float kStorePreviewFitHeight = 100.0f;  // a decoration's picture fits 100 x 120 in its tile
constexpr float kStorePreviewFitWidth = 120.0f;

// "plant" for the Plant bookmark, "beauty" for Beauty, none for the others.
std::string StoreDecorationTypeOf(const std::string& bookmark)
{
    if (bookmark == "Plant")
        return "plant";
    if (bookmark == "Beauty")
        return "beauty";
    return std::string();
}

}  // namespace

Bookmark::StoreWide& Bookmark::Shared()
{
    // Built on the first call with the player already set, so playSample works before a store file
    // is loaded.
    static StoreWide values = [] {
        StoreWide fresh;
        fresh.playSample = [](const std::string& id) { MM::manager.PlaySample(id, false); };
        return fresh;
    }();
    return values;
}

Bookmark::Bookmark(bool active, const std::string& name)
    : shortIdleEvent(std::make_shared<PeriodicEvent>(4.0f, 6.0f, RandomFloat(0.0f, 2.0f))),
      longIdleEvent(std::make_shared<PeriodicEvent>(15.0f, 20.0f, RandomFloat(3.0f, 5.0f))),
      active(active),
      name(name)
{
}

void Bookmark::LoadTickSplines(const rapidxml::xml_node<char>* common)
{
    const rapidxml::xml_node<char>* size = common ? common->first_node("tickSizeSpline") : nullptr;
    const rapidxml::xml_node<char>* angle = common ? common->first_node("tickAngleSpline") : nullptr;
    // Both curves are checked before either is stored, so an incomplete element changes nothing.
    if (!size || !angle) {
        Core::LogError("Store file: \"common\" lacks \"tickSizeSpline\" or \"tickAngleSpline\"; the tick keeps its curves");
        return;
    }
    StoreWide& shared = Shared();
    shared.tickSizeSpline = math::TimeSpline(*size, true, false);
    shared.tickAngleSpline = math::TimeSpline(*angle, true, false);
    // A missing duration falls back to the current one. A value of 0 or below is logged and
    // dropped, but the curves stored above stay.
    const float duration = Xml::ReadFloatOr(size, "duration", shared.tickDuration);
    if (duration > 0.0f)
        shared.tickDuration = duration;
    else
        Core::LogError("Store file: the tick's \"duration\" must be above 0; it stays " +
                       std::to_string(shared.tickDuration) + " s");
}

IPoint Bookmark::TilePlace(int i) const
{
    // Item 5 stands in column 2, second row. The row offset is subtracted, so a positive y in
    // shiftY gives the second item a smaller y.
    const FPoint column = list ? list->GetItemPosition(i / 2) : FPoint(0.0f, 0.0f);
    const FPoint row = shiftY * float(i % 2);
    return (column - row).ToIPoint();
}

std::shared_ptr<UsualButton> Bookmark::MakeTileButton(int i) const
{
    return MakeShownTileButton(i, i);
}

std::shared_ptr<UsualButton> Bookmark::MakeShownTileButton(int k, int index) const
{
    // k sets the place and index the name, so a filtered tile moves without changing its name.
    return std::make_shared<UsualButton>(name + "ContentButton" + std::to_string(index), TilePlace(k),
                                         kStoreTileButtonSpeed, contentTextureBase, true, -1);
}

int Bookmark::GetFirstVisibleItem() const
{
    // The cast drops the fraction: at position 1.7 the first column is 1 and the first item 2.
    const int column = list ? std::max(0, int(list->GetPosition())) : 0;
    return 2 * column;
}

int Bookmark::GetLastVisibleItem() const
{
    // With 15 items and first item 6 this gives min(15, 14) = 14. Without items it is -1, below
    // the first, so a loop over the range does not run.
    return std::min(GetFirstVisibleItem() + kVisibleItems - 1, int(contents.size()) - 1);
}

int Bookmark::GetItemIndexInTheme(int n) const
{
    if (categoryFilter.empty())
        return n;
    int seen = 0;
    // seen counts matches only, since && skips its right side when the category differs. With
    // themes a, b, a and filter a, n = 1 gives index 2.
    for (std::size_t i = 0; i < contents.size(); ++i)
        if (contents[i]->category == categoryFilter && seen++ == n)
            return int(i);
    return -1;
}

std::vector<int> Bookmark::VisibleItems() const
{
    std::vector<int> visible;
    for (int k = GetFirstVisibleItem(), last = GetLastVisibleItem(); k <= last; ++k) {
        const int index = GetItemIndexInTheme(k);
        // The last visible number counts all contents, not just the theme's. With 20 tiles, 3 of
        // them in the theme, k could run to 9 but stops here at 3.
        if (index < 0 || index >= int(contents.size()))
            break;
        visible.push_back(index);
    }
    return visible;
}

IPoint Bookmark::Relative(const IPoint& point) const
{
    const IPoint offset = position.ToIPoint();
    return IPoint(point.x - offset.x, point.y - offset.y);
}

void Bookmark::ScrollToStart()
{
    if (list)
        list->ScrollTo(0);
}

void Bookmark::SelectCategory(int index)
{
    if (index < 0 || index >= int(categories.size()) || index == currentCategory)
        return;
    // The old button must be enabled first, because ApplyCategory overwrites currentCategory.
    categories[std::size_t(currentCategory)].button->Enable(Core::inputSystem.GetMousePos());
    ApplyCategory(index);
}

// The theme's items get new buttons, laid out from column 0 in their order.
void Bookmark::ApplyCategory(int index)
{
    currentCategory = index;
    const Category& category = categories[std::size_t(index)];
    category.button->Disable();
    categoryFilter = category.theme;
    // k counts the theme's items without gaps. Tiles of other themes keep their old buttons.
    int k = 0;
    for (std::size_t i = 0; i < contents.size(); ++i)
        if (contents[i]->category == categoryFilter)
            contents[i]->button = MakeShownTileButton(k++, int(i));
    if (list) {
        list->ScrollTo(0);
        // Rounded up, so 5 items take 3 columns, the last one half full.
        list->SetItemCount((k + 1) / 2);
    }
}

void Bookmark::AddTankContent(int index, const rapidxml::xml_node<char>* priceLayout)
{
    const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    const bool inList = player && index < int(player->tanks.size());
    const bool bought = inList && player->tanks[std::size_t(index)].bought;
    const int coinPrice = gameInfo.GetTankPrice(index);
    int minRank = gameInfo.GetTankRequiredRank(index);
    // A bought tank without a coin price passes -1 to its tile in place of a rank.
    if (bought && coinPrice <= 0)
        minRank = -1;
    if (!bought && !inList && player && gameInfo.getLocalInt("Rank", 0) >= minRank)
        player->AddTankInfo();

    // The new tile takes the place after the current last one, since it is appended below. It is
    // given index + 1 as text, so tank 0 gets "1".
    auto content = std::make_shared<ContentButton>(
        priceLayout, MakeTileButton(int(contents.size())), coinPrice, std::string(), 0, minRank,
        Core::resourceManager.GetTexture("StarXP"), std::to_string(index + 1), std::string(), nullptr, 1.0f,
        IPoint(0, 0), kStoreTileHoverScale);
    content->tankBoughtPicture = tankBoughtIcon;
    content->tankNotBoughtPicture = tankNotBoughtIcon;
    content->tankNumber = std::make_shared<TextPrinter>("StoreTankBookmark_TankId", std::string(), tankIdTextPos);
    content->ownedTick = Core::resourceManager.GetTexture("StoreContentBackgroundButtonOK");
    content->button->SetSendMessages(false);
    contents.push_back(content);
}

std::shared_ptr<Bookmark::ContentButton> Bookmark::MakeDecorationContent(const DecorationDescription& d, int index,
                                                                        const rapidxml::xml_node<char>* priceLayout,
                                                                        const rapidxml::xml_node<char>* shellLayout)
{
    const rapidxml::xml_node<char>* root = gameInfo.GetDecorationsRoot();
    const rapidxml::xml_node<char>* element = root ? root->first_node(d.name.c_str()) : nullptr;
    if (!element) {
        Core::LogError("Store bookmark \"" + name + "\": the decorations file has no element \"" + d.name +
                       "\"; no tile");
        return nullptr;
    }
    auto preview = std::make_shared<BeautyMover>(element, d.type, d.name, math::Vector3(0.0f, 0.0f, 0.0f), -1.0f,
                                                 false, gameInfo.getGlobalString("DefaultBackground", ""));
    preview->AcceptMessage(Message("ChangeMode", "2D"));
    // A picture 200 wide and 400 high gets min(100 / 400, 120 / 200) = 0.25 and becomes 50 by 100.
    // A small one is enlarged: 60 by 50 gets 2.
    const float w = preview->GetWidth();
    const float h = preview->GetHeight();
    // A picture without size keeps its own scale.
    const float scale = w > 0.0f && h > 0.0f ? std::min(kStorePreviewFitHeight / h, kStorePreviewFitWidth / w) : 1.0f;
    const IPoint halfSize(int(w) / 2, int(h) / 2);

    // A shell price takes the shell label; a fill without one shows it in the coin label.
    const bool shellLabel = d.freeBanner.empty() && d.shellPrice > 0 && shellLayout;
    // The choice affects the layout only; both prices go to the tile either way.
    auto content = std::make_shared<ContentButton>(
        shellLabel ? shellLayout : priceLayout, MakeTileButton(index), d.price, d.freeBanner, d.shellPrice, d.minRank,
        Core::resourceManager.GetTexture("StarXP"), d.name, "DecorationName_" + d.name, preview, scale, halfSize,
        kStoreTileHoverScale);
    content->button->SetSendMessages(false);
    content->category = d.theme;
    // The lookup adds a null entry for a theme without an icon, so such a tile gets a null
    // themeIcon.
    if (!d.theme.empty() && !themeIcons.empty())
        content->themeIcon = themeIcons[d.theme];
    return content;
}

void Bookmark::FillDecorations(const rapidxml::xml_node<char>* priceLayout,
                               const rapidxml::xml_node<char>* shellLayout)
{
    contents.clear();
    const std::string type = StoreDecorationTypeOf(name);
    int i = 0;
    for (const DecorationDescription& d : gameInfo.GetDecorationDescriptions()) {
        if (type.empty() || d.type != type)
            continue;
        // i moves only when a tile was made, so a skipped description leaves no gap in the layout.
        if (auto content = MakeDecorationContent(d, i, priceLayout, shellLayout)) {
            contents.push_back(content);
            ++i;
        }
    }
    if (list)
        list->SetItemCount((i + 1) / 2);
    // Unless the map is loaded again, the next fill finds it empty and assigns no theme icons.
    themeIcons.clear();
}
