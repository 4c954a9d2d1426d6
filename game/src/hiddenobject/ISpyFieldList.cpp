// The list of items to find in the bottom panel: its entries and stripes
// kept up to date as items are found, laid out in columns and drawn, the
// diver level's names, and the flashes that remind the player of an entry.
#include "hiddenobject/ISpyField.h"

#include "core/math/Random.h"
#include "core/math/Vector3.h"
#include "core/messages/Message.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/ISpyItemString.h"
#include "hiddenobject/ISpyStringStripe.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/text/Font.h"

#include <algorithm>
#include <set>

namespace {

constexpr const char* kListFont = "a_RoundSans14_cyan";
constexpr float kWidestUnscaled = 160.0f;  // pixels
// Bounds the draws in RemindRandomItem, so a list with nothing left to remind of ends in a plain
// return and not in an endless loop.
constexpr int kReminderTries = 500;

// Entries fill a column downwards; after "rows" of them the next one starts columnStep further
// right, at firstY again. In the normal layout the first three stand at (280, 0), (280, 22) and
// (280, 44), the fourth at (455, 0).
struct ListLayout {
    int firstX, firstY, rowStep, rows, columnStep;
    const char* font;
};

const ListLayout kNormalLayout{280, 0, 22, 3, 175, kListFont};
const ListLayout kDesignerLayout{240, -13, 8, 9, 105, "SmallSans9"};

// A borrowed pointer, null for a key the map lacks. The map keeps the ownership, and unlike
// operator[] the lookup never inserts an empty entry.
template <class Map>
typename Map::mapped_type::element_type* Find(const Map& map, const std::string& key)
{
    auto found = map.find(key);
    return found == map.end() ? nullptr : found->second.get();
}

// 160 / width for a text wider than 160 pixels in the bound font, else 1.
float FitScale(const std::string& text)
{
    const float width = float(Render::GetStringWidthCurrent(text));
    // A text 200 pixels wide gets 160 / 200 = 0.8; one of exactly 160 stays at 1.
    return width > kWidestUnscaled ? kWidestUnscaled / width : 1.0f;
}

// The device's transform in the entry's pop-in frame (none without an
// entry), and its alpha.
void PushEntryFrame(const ISpyItemString* entry)
{
    Render::RenderDeviceInterface& device = *Render::device;
    // Pushed with or without an entry, like the alpha below, so the caller can pop one matrix and
    // one alpha in either case.
    device.PushMatrix();
    if (entry) {
        // The two shifts by 8 make the scaling work about the point 8 pixels below the entry's
        // origin: at scaleY 0.5 the point at y 8 stays at offset.y + 8, while y 0 lands at
        // offset.y + 4.
        device.Translate(math::Vector3(entry->offset.x, entry->offset.y + 8.0f, 0.0f));
        device.Scale(entry->scaleX, entry->scaleY, 1.0f);
        device.Translate(math::Vector3(0.0f, -8.0f, 0.0f));
    }
    Render::PushAlpha(entry ? entry->alpha : 1.0f);
}

}  // namespace

// Looked up by an item's display name, or by the group's name for a grouped item, so a group keeps
// one entry while its wording changes.
std::map<std::string, std::shared_ptr<ISpyItemString>> ISpyField::itemStrings;
// Looked up by the wording as it is drawn. For a group that is the GroupWording text of the
// current count, so another stripe answers each time the wording changes.
std::map<std::string, std::shared_ptr<ISpyStringStripe>> ISpyField::itemStripes;
std::string ISpyField::tutorialFocusName;
float ISpyField::reminderTimer = 20.0f;

// The field's per-frame work on the list: the entries pop in and fade, the
// stripes strike, and near the end a random remaining entry flashes every
// 20 s.
void ISpyField::UpdateListEntries(float dt)
{
    for (const auto& entry : itemStrings)
        entry.second->Update(dt);
    for (const auto& stripe : itemStripes)
        stripe.second->Advance(dt);
    const int left = itemsToFind - foundCount;
    const bool ownList = levelKind == ISpyLevelKind::GoldRush || levelKind == ISpyLevelKind::Diver ||
                         levelKind == ISpyLevelKind::Silhouette;
    // The timer stands still here and is not reset. With 20 items to find it starts to run once 15
    // are found.
    if (ownList || left < 1 || left > 5)
        return;
    reminderTimer -= dt;
    if (reminderTimer > 0.0f)
        return;
    reminderTimer = 20.0f;
    RemindRandomItem();
}

// DrawItemList calls this for each item in every frame, so a leaving or gone item passes here
// again and again. The steps bear that: a member is erased from its group once, and the flags of
// the entry only ever turn true.
void ISpyField::MarkFound(const std::shared_ptr<ISpyItem>& item)
{
    if (item->state != ISpyItem::Leaving && item->state != ISpyItem::Gone)
        return;
    const bool gone = item->state == ISpyItem::Gone;
    std::string key = item->displayName, stripeKey = item->displayName;
    if (item->hasGroup) {
        // Outside the designer level shells are not listed, so there is no entry to fade or
        // strike.
        if (item->group == kShellsGroupName && levelKind != ISpyLevelKind::Designer)
            return;
        auto group = groups.find(item->group);
        if (group == groups.end())
            return;
        auto member = std::find(group->second.begin(), group->second.end(), item);
        if (member != group->second.end())
            group->second.erase(member);
        // Only the last member strikes the group's entry. In a group of three the first two finds
        // merely shorten the member list, which changes the count in the wording.
        if (!group->second.empty())
            return;
        key = item->group;
        // The entry goes by the group's name, but the stripe by the wording for none left, which
        // is also what DrawItemList shows for an empty group.
        stripeKey = GroupWording(item->group, 0);
    }
    if (ISpyItemString* entry = Find(itemStrings, key)) {
        entry->fading = true;
        entry->done = entry->done || gone;
    }
    if (ISpyStringStripe* stripe = Find(itemStripes, stripeKey))
        stripe->Start();
}

void ISpyField::DrawItemList()
{
    const bool designer = levelKind == ISpyLevelKind::Designer;
    const ListLayout& layout = designer ? kDesignerLayout : kNormalLayout;
    auto listed = [designer](const ISpyItem& item) { return designer || item.group != kShellsGroupName; };
    // The entries' texts as they stand before this frame's found flags.
    Render::BindFont(kListFont);
    // One flag for each listed entry, in the order in which the second loop counts them with i;
    // both loops must therefore skip the same items.
    std::vector<bool> tooWide;
    std::set<std::string> handled;
    for (const auto& item : items) {
        // A group is listed once, at the place of its first member: the insert fails for the later
        // ones.
        if (!listed(*item) || (item->hasGroup && !handled.insert(item->group).second))
            continue;
        const auto group = item->hasGroup ? groups.find(item->group) : groups.end();
        const std::string text = !item->hasGroup     ? item->displayName
                                 : group == groups.end() ? GroupWording(item->group, 0)
                                                         : GroupWording(item->group, group->second.size());
        tooWide.push_back(FitScale(text) < 1.0f);
    }
    int tx = layout.firstX, ty = layout.firstY, row = 0;
    std::size_t i = 0;
    std::set<std::string> drawn;
    for (const auto& item : std::vector<std::shared_ptr<ISpyItem>>(items)) {
        // Stands before the skip, so that every member of a group is looked at although only the
        // first draws the entry. A later member found now shows in the wording from the next frame
        // on.
        MarkFound(item);
        if (!listed(*item) || (item->hasGroup && !drawn.insert(item->group).second))
            continue;
        std::string text = item->displayName, entryKey = item->displayName;
        if (item->hasGroup) {
            auto group = groups.find(item->group);
            text = GroupWording(item->group, group == groups.end() ? 0 : group->second.size());
            entryKey = item->group;
        }
        Render::BindFont(layout.font);
        // Three places before or after is the same row of the neighbouring column in the normal
        // layout. An entry shrinks only if that neighbour is too wide: with entries 1 and 4 both
        // over 160 pixels both shrink, while entry 4 alone over it keeps its full size. The test i
        // > 2 keeps the unsigned i - 3 from wrapping.
        const bool squeezed = (i > 2 && i - 3 < tooWide.size() && tooWide[i - 3]) ||
                              (i + 3 < tooWide.size() && tooWide[i + 3]);
        DrawListEntry(text, Find(itemStrings, entryKey), Find(itemStripes, text), tx, ty,
                      squeezed ? FitScale(text) : 1.0f);
        ++i;
        ty += layout.rowStep;
        if (++row == layout.rows) {
            tx += layout.columnStep;
            ty = layout.firstY;
            row = 0;
        }
    }
}

void ISpyField::DrawListEntry(const std::string& text, ISpyItemString* entry, ISpyStringStripe* stripe, int tx,
                              int ty, float scale)
{
    Message offset("ISpyField", "StringsOffset");
    offset.getVariables().setInt("tx", tx);
    offset.getVariables().setInt("ty", ty);
    // The screen pushes the panel's frame for the entry; it is popped here.
    const bool framed = SendToISpyWidget(offset);
    PushEntryFrame(entry);
    Render::PrintString(0, 0, text, scale, Render::AlignCenter, false);
    if (stripe) {
        Render::device->PushMatrix();
        // The stripe takes the text's scale, so it still fits a shortened wording.
        Render::device->ScaleUniform(scale);
        stripe->Draw();
        Render::device->PopMatrix();
    }
    // The pops mirror the pushes: the entry's alpha and matrix first, then the panel's frame, and
    // that one only if the widget answered the message.
    Render::PopAlpha();
    Render::device->PopMatrix();
    if (framed)
        Render::device->PopMatrix();
}

// The names stand in one row, at x 330, 535, 740 and so on. A grouped item is skipped before x
// moves on, so it leaves no gap.
void ISpyField::DrawDiverList()
{
    int x = 330;
    for (const auto& item : std::vector<std::shared_ptr<ISpyItem>>(listItems)) {
        if (item->hasGroup)
            continue;
        if (item->state == ISpyItem::Leaving || item->state == ISpyItem::Gone) {
            // A found item fades the entries of all other names; its own is marked done once the
            // item is gone.
            for (const auto& entry : itemStrings)
                entry.second->fading = entry.second->fading || entry.first != item->displayName;
            ISpyItemString* own = Find(itemStrings, item->displayName);
            if (own && item->state == ISpyItem::Gone)
                own->done = true;
            if (ISpyStringStripe* stripe = Find(itemStripes, item->displayName))
                stripe->Start();
        }
        Render::BindFont(kListFont);
        DrawListEntry(item->displayName, Find(itemStrings, item->displayName), Find(itemStripes, item->displayName), x,
                      3, 1.0f);
        x += 205;
    }
}

void ISpyField::RemindRandomItem()
{
    const std::vector<std::shared_ptr<ISpyItem>> candidates = items;
    if (candidates.empty())
        return;
    std::shared_ptr<ISpyItem> candidate = candidates.front();
    for (int draws = 0; candidate->group == kShellsGroupName || candidate->state != ISpyItem::ToFind; ++draws) {
        if (draws == kReminderTries)
            return;
        candidate = candidates[std::size_t(Core::RandUnit() * float(candidates.size()))];
    }
    // Must give the same wording as DrawItemList, since the stripes are looked up by the drawn
    // text.
    std::string text = candidate->displayName;
    if (!candidate->group.empty()) {
        auto group = groups.find(candidate->group);
        text = GroupWording(candidate->group, group == groups.end() ? 0 : group->second.size());
    }
    if (ISpyStringStripe* stripe = Find(itemStripes, text))
        stripe->Focus();
}

void ISpyField::StartTutorialFocus()
{
    if (ISpyStringStripe* stripe = Find(itemStripes, tutorialFocusName))
        stripe->TutorialFocus();
}

void ISpyField::StopTutorialFocus()
{
    // The name is cleared at the end, so a second call does nothing until a new name is set.
    if (tutorialFocusName.empty())
        return;
    if (ISpyStringStripe* stripe = Find(itemStripes, tutorialFocusName))
        stripe->FinishAll();
    tutorialFocusName.clear();
}
