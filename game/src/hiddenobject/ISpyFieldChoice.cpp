// The second half of the level load: which items the player must find on
// this load and how many finds complete the level, the list entries of the
// level's kind, and the start. Every random draw is the shared generator's,
// in the order below.
#include "hiddenobject/ISpyField.h"

#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/messages/Message.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyEditor.h"
#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/ISpyItemString.h"
#include "hiddenobject/ISpyStartPopup.h"
#include "hiddenobject/ISpyStringStripe.h"
#include "hiddenobject/LevelParameters.h"
#include "MM/Manager.h"
#include "state/GameInfo.h"
#include "state/SmallServices.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr const char* kDiamonds = "diamonds";
constexpr int kMaxShells = 3;
constexpr int kDiamondsShownAfter = 5;  // loads with the diamonds hidden before they may show
constexpr int kTrackCount = 8;          // "Track1" to "Track7" are drawn
constexpr float kTrackChangeTime = 2.0f;

bool IsListedGroupMember(const ISpySprite& object)
{
    return object.hasGroup && object.group != kShellsGroupName;
}

const PurchaseList* FindPurchaseList(const std::vector<PurchaseList>& lists, int levelNumber, const std::string& id)
{
    for (const PurchaseList& list : lists)
        if (list.level == levelNumber && list.id == id)
            return &list;
    return nullptr;
}

}  // namespace

void ISpyField::ChooseItems(bool restart)
{
    itemsToFind = ReadLevelInt(settings, "itemsToFind");
    if (levelKind == ISpyLevelKind::Diver)
        itemsToFind = 30;
    else if (levelKind == ISpyLevelKind::GoldRush)
        itemsToFind = int(items.size());
    const PurchaseList* purchase =
        FindPurchaseList(purchaseLists, gameInfo.getLocalInt("AbsoluteLevelNumber", 0), level->id);
    groupsToShow = 0;
    if (levelKind != ISpyLevelKind::Designer && levelKind != ISpyLevelKind::GoldRush && !editor->on) {
        ResolveVariantPairs();
        DropSeenGroups();
        groupsToShow = groups.empty() ? 0 : std::clamp(ReadLevelInt(settings, "groupsOnLevel"), 0, int(groups.size()));
        HideDiamonds();
    }
    ChooseGroups(purchase);
    DropLeftOverMembers(purchase);
    if (levelKind == ISpyLevelKind::Silhouette)
        groupsToShow = groupedCount = 0;
    ThinSingleItems();
    LimitShells();
    if (!purchase)
        itemsToFind += groupedCount - groupsToShow;
    SetGroupMoney();
    listItems = items;
    RandomShuffle(items.begin(), items.end());
    if (levelKind == ISpyLevelKind::Silhouette)
        listItems = items;
    else if (levelKind == ISpyLevelKind::Diver)
        diverItems = items;
    RecordHistory(restart);
    MakeListEntries();
    MakeKindEntries();
    StartLevel();
}

// A group of two is a variant pair: the first member shows on the first
// five loads, the second from then on; the kept one is a single item.
void ISpyField::ResolveVariantPairs()
{
    for (auto group = groups.begin(); group != groups.end();) {
        if (group->second.size() != 2) {
            ++group;
            continue;
        }
        const bool second = levelState.GetGroupCount(group->first) > 4;
        const std::shared_ptr<ISpySprite> kept = group->second[second ? 1 : 0];
        const std::shared_ptr<ISpySprite> other = group->second[second ? 0 : 1];
        kept->hasGroup = false;
        RemoveWithTiedSprites(other);
        levelState.AddGroup(group->first);
        groupedCount -= 2;
        group = groups.erase(group);
    }
}

// A group the player has been shown on this level before is not shown again.
void ISpyField::DropSeenGroups()
{
    for (auto group = groups.begin(); group != groups.end();) {
        if (levelState.GetGroupCount(group->first) < 0) {
            ++group;
            continue;
        }
        groupedCount -= int(group->second.size());
        group = groups.erase(group);
    }
}

// The diamonds show at most once in five loads of the player's levels.
void ISpyField::HideDiamonds()
{
    const int notShown = gameInfo.getLocalInt("DiamondsNotShown", kDiamondsShownAfter);
    if (notShown >= kDiamondsShownAfter) {
        ++groupsToShow;
        return;
    }
    auto diamonds = groups.find(kDiamonds);
    if (diamonds == groups.end())
        return;
    groupedCount -= int(diamonds->second.size());
    groups.erase(diamonds);
    gameInfo.setLocalInt("DiamondsNotShown", notShown + 1);
    const std::vector<std::shared_ptr<ISpyItem>> current = items;
    for (const auto& item : current)
        if (item->group == kDiamonds)
            RemoveWithTiedSprites(item);
}

void ISpyField::ChooseGroups(const PurchaseList* purchase)
{
    if (levelKind == ISpyLevelKind::Diver)
        groupsToShow = 0;
    if (purchase)
        groupsToShow = int(groups.size());
    if (groupsToShow > 0) {
        // "diamonds" is never the group left out: its draw is repeated.
        while (int(groups.size()) > groupsToShow) {
            auto group = std::next(groups.begin(), RandomIntInRange(0, int(groups.size())));
            if (group->first == kDiamonds)
                continue;
            groupedCount -= int(group->second.size());
            groups.erase(group);
        }
        KeepGroupMembers();
    } else {
        DropGroupedItems();
    }
    groupsToShow = std::min(groupsToShow, int(groups.size()));
}

void ISpyField::KeepGroupMembers()
{
    for (auto& [name, members] : groups) {
        int keep = int(members.size());
        if (name == kDiamonds) {
            gameInfo.setLocalInt("DiamondsNotShown", 0);
            keep = std::max(0, ReadLevelInt(settings, "Diamonds_On_Level"));
        }
        if (levelKind == ISpyLevelKind::Silhouette)
            keep = 1;
        while (int(members.size()) > keep) {
            members.erase(members.begin() + RandomIntInRange(0, int(members.size())));
            --groupedCount;
        }
        if (levelKind != ISpyLevelKind::Silhouette)
            continue;
        for (const auto& member : members) {
            member->hasGroup = false;
            member->group.clear();
            --groupedCount;
        }
    }
}

// No group shows: its members stay as scenery; a diver or gold-rush level
// also takes its shells and diamonds out of the scene.
void ISpyField::DropGroupedItems()
{
    const bool noShells = levelKind == ISpyLevelKind::Diver || levelKind == ISpyLevelKind::GoldRush;
    for (std::size_t i = 0; i < items.size();) {
        const std::shared_ptr<ISpyItem> item = items[i];
        if (IsListedGroupMember(*item)) {
            Drop(i);
        } else if (noShells && (item->group == kDiamonds || item->group == kShellsGroupName)) {
            RemoveWithTiedSprites(item);
            shellsOnLevel = 0;
        } else {
            ++i;
        }
    }
    groups.clear();
    groupsToShow = groupedCount = 0;
}

// Members of groups left out become scenery; members drawn out of a shown
// group leave the scene. A purchase list keeps only its own single items.
void ISpyField::DropLeftOverMembers(const PurchaseList* purchase)
{
    for (std::size_t i = 0; i < items.size();) {
        const std::shared_ptr<ISpyItem> item = items[i];
        if (IsListedGroupMember(*item)) {
            auto group = groups.find(item->group);
            if (group == groups.end()) {
                Drop(i);
                continue;
            }
            if (std::find(group->second.begin(), group->second.end(), item) == group->second.end()) {
                RemoveWithTiedSprites(item);
                continue;
            }
        }
        ++i;
    }
    if (!purchase)
        return;
    for (std::size_t i = 0; i < items.size();) {
        const bool listed = std::find(purchase->items.begin(), purchase->items.end(), items[i]->id) != purchase->items.end();
        if (items[i]->group != kShellsGroupName && !listed)
            Drop(i);
        else
            ++i;
    }
}

// Single items beyond the finds the level needs are dropped: first those
// placed more than once on the player's earlier loads, then those placed
// before, then those outside the difficulty band, then any. pressure
// counts the draws that dropped nothing.
void ISpyField::ThinSingleItems()
{
    int pressure = levelState.GetSize() >= int(items.size()) - groupedAtLoad ? 1500 : 0;
    auto single = [](const std::shared_ptr<ISpyItem>& item) { return !item->hasGroup; };
    while (int(items.size()) > (groupedCount - groupsToShow) + shellsOnLevel + itemsToFind &&
           std::any_of(items.begin(), items.end(), single)) {
        const std::size_t i = std::size_t(RandomIntInRange(0, int(items.size())));
        const ISpyItem& item = *items[i];
        bool drop = false;
        if (!item.hasGroup) {
            if (pressure < 500) {
                drop = levelState.GetItemCount(item.id) > 1;
            } else if (pressure < 1000) {
                drop = levelState.GetItemCount(item.id) > 0;
            } else if (pressure < 1500) {
                auto difficulty = complexities.find(item.id);
                drop = difficulty != complexities.end() &&
                       (difficulty->second < complexMin || difficulty->second > complexMax);
            } else {
                drop = true;
            }
        }
        if (drop)
            Drop(i);
        else if (pressure < 1500)
            ++pressure;
    }
}

// At most three shells; a shell that is scenery cannot be drawn, so the
// draws end once no shell is an item.
void ISpyField::LimitShells()
{
    auto shell = [](const std::shared_ptr<ISpyItem>& item) { return item->hasGroup && item->group == kShellsGroupName; };
    while (shellsOnLevel > kMaxShells && std::any_of(items.begin(), items.end(), shell)) {
        const std::shared_ptr<ISpyItem> item = items[std::size_t(RandomIntInRange(0, int(items.size())))];
        if (!shell(item))
            continue;
        RemoveWithTiedSprites(item);
        --shellsOnLevel;
    }
}

void ISpyField::SetGroupMoney()
{
    const float coefficient = ReadLevelNumber(settings, "Group_Coeff");
    const int spread = ReadLevelInt(settings, "Money_Random");
    for (const auto& item : items) {
        if (!IsListedGroupMember(*item))
            continue;
        auto group = groups.find(item->group);
        if (group == groups.end() || group->second.empty())
            continue;
        const int share = int(coefficient * float(item->money) / float(group->second.size()));
        item->money = share + RandomIntInRange(-spread, spread + 1);
    }
}

void ISpyField::RecordHistory(bool restart)
{
    if (restart || levelKind == ISpyLevelKind::GoldRush)
        return;
    for (const auto& item : items)
        levelState.AddItem(item->id);
    for (const auto& group : groups)
        levelState.AddGroup(group.first);
}

std::string ISpyField::GroupWording(const std::string& group, std::size_t n) const
{
    const auto& names = groupNames[std::size_t(textVariant)];
    auto wordings = names.find(group);
    if (wordings == names.end() || wordings->second.empty())
        return "";
    return wordings->second[std::min(n == 0 ? 0 : n - 1, wordings->second.size() - 1)];
}

// Gold rush, diver and silhouette levels show lists of their own.
void ISpyField::MakeListEntries()
{
    if (levelKind == ISpyLevelKind::GoldRush || levelKind == ISpyLevelKind::Diver ||
        levelKind == ISpyLevelKind::Silhouette)
        return;
    const bool designer = levelKind == ISpyLevelKind::Designer;
    auto listed = [designer](const ISpyItem& item) { return designer || item.group != kShellsGroupName; };
    for (const auto& item : items) {
        auto entry = std::make_shared<ISpyItemString>(item->hasGroup ? item->group : item->displayName);
        if (!item->hasGroup)
            itemStrings.emplace(item->displayName, entry);
        else if (listed(*item))
            itemStrings.emplace(item->group, entry);
    }
    for (const auto& item : items) {
        auto stripe = designer ? std::make_shared<ISpyStringStripe>(3.0f, 1.0f, 4.0f, -2)
                               : std::make_shared<ISpyStringStripe>(4.5f, 1.5f, 20.0f, 1);
        if (!item->hasGroup) {
            stripe->SetText(item->displayName);
            itemStripes.emplace(item->displayName, stripe);
            continue;
        }
        if (!listed(*item))
            continue;
        auto group = groups.find(item->group);
        const std::size_t members = group == groups.end() ? 0 : group->second.size();
        const auto& wordings = groupNames[std::size_t(textVariant)][item->group];
        if (wordings.size() < members)
            Core::LogError(level->path + ": the group \"" + item->group + "\" has " + std::to_string(wordings.size()) +
                           " wordings for " + std::to_string(members) + " members; its last wording stands for more");
        if (itemStripes.count(GroupWording(item->group, members)))
            continue;
        for (std::size_t a = members; a >= 1; --a) {
            stripe->SetText(GroupWording(item->group, a));
            itemStripes[stripe->text] = stripe;
        }
    }
}

// The special kinds start behind their popup, which resumes the timer.
void ISpyField::StartLevel()
{
    startPopupShown = levelKind != ISpyLevelKind::Normal && levelKind != ISpyLevelKind::Designer && !IsEditorOn();
    startPopup.reset();
    if (startPopupShown)
        startPopup = std::make_shared<ISpyStartPopup>(settingsFile ? settingsFile->GetRoot() : nullptr, levelKind,
                                                      gameInfo.getLocalInt("AbsoluteLevelNumber", 0) + 1);
    SendToISpyWidget(Message("SetStateGame"));
    MM::manager.ChangeTrack("Track" + std::to_string(RandomIntInRange(1, kTrackCount)), kTrackChangeTime);
    playSample("ispy_level_start");
}

void ISpyField::RemoveWithTiedSprites(const std::shared_ptr<ISpySprite>& object)
{
    auto removeKept = [this](const std::shared_ptr<ISpySprite>& removed) {
        const auto at = std::find(objects.begin(), objects.end(), removed);
        if (at != objects.end())
            choiceRemoved.emplace_back(removed, at == objects.begin() ? nullptr : *(at - 1));
        RemoveObject(removed);
    };
    for (const auto* tied : {object->GetShadows(), object->GetOverlays()})
        if (tied)
            for (const auto& sprite : std::vector<std::shared_ptr<ISpySprite>>(*tied))
                removeKept(sprite);
    removeKept(object);
    // RemoveObject tells an item by its name text: an item without one (a
    // group member listed by its group's wording) leaves the item lists
    // here, so that every loop of the choice that removes items ends.
    auto same = [&object](const std::shared_ptr<ISpyItem>& item) { return item == object; };
    items.erase(std::remove_if(items.begin(), items.end(), same), items.end());
    allItems.erase(std::remove_if(allItems.begin(), allItems.end(), same), allItems.end());
}
