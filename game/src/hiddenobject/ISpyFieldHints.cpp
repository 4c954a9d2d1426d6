// The field's hints: the item a hint flies to, the flight asked for by the
// hint button, and the timed sparkles after a stretch without a find.
#include "hiddenobject/ISpyField.h"

#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyHint.h"
#include "hiddenobject/ISpyItem.h"
#include "scene/particles/ParticleEffect.h"
#include "sprites/DisplayObject2D.h"
#include "widgets/MessageVariables.h"

namespace {

// Random picks of a hinted item before giving up.
constexpr int kHintPicks = 500;
// A silhouette level hints only at its first eight items without group.
constexpr int kSilhouetteHintItems = 8;

bool IsHintable(const ISpyItem& item)
{
    return !item.IsShell() && item.state == ISpyItem::ToFind;
}

// The middle of the item's picture: its visual is drawn from its origin,
// the picture's corner.
FPoint HintedItemMiddle(const ISpyItem& item)
{
    return item.display->GetOrigin() + FPoint(float(int(item.width) / 2), float(int(item.height) / 2));
}

}  // namespace

std::size_t ISpyField::HintRange(const std::vector<std::shared_ptr<ISpyItem>>& candidates) const
{
    if (levelKind != ISpyLevelKind::Silhouette)
        return candidates.size();
    int ungrouped = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (!candidates[i]->hasGroup && ++ungrouped > kSilhouetteHintItems)
            return i;
    return candidates.size();
}

std::shared_ptr<ISpyItem> ISpyField::PickHintItem(const std::vector<std::shared_ptr<ISpyItem>>& candidates) const
{
    const std::size_t count = HintRange(candidates);
    if (count == 0)
        return nullptr;
    for (int pick = 0; pick < kHintPicks; ++pick) {
        const auto& item = candidates[std::size_t(Core::RandUnit() * float(count))];
        if (IsHintable(*item))
            return item;
    }
    return nullptr;
}

FPoint ISpyField::FindHintTarget() const
{
    if (foundCount == itemsToFind)
        return FPoint();
    const auto item = PickHintItem(levelKind == ISpyLevelKind::Diver ? listItems : items);
    return item ? HintedItemMiddle(*item) : FPoint();
}

void ISpyField::ShowHint(const Message& message)
{
    hintAllowed = false;
    // The button's sound promises a hint: with nothing to hint at it stays silent.
    const FPoint target = FindHintTarget();
    if (target.x == 0.0f && target.y == 0.0f)
        return;
    playSample("ispy_press_hint_button");
    FPoint from;
    TryGetFPoint(message.getVariables(), "pos", from);
    hintEffect->Start(from.x, from.y, target.x, target.y);
    randomHintCountdown = randomHintDelay;
}

void ISpyField::UpdateTimedHint(float dt)
{
    if (hintEffect->IsFlying() || IsEditorOn() || levelFinished)
        return;
    if (randomHintCountdown > 0.0f) {
        randomHintCountdown -= dt;
        return;
    }
    randomHintCountdown = randomHintDelay;
    ShowTimedHint();
}

void ISpyField::ShowTimedHint()
{
    if (levelKind == ISpyLevelKind::Diver)
        return;
    const std::vector<std::shared_ptr<ISpyItem>> candidates = items;
    bool anyHintable = false;
    for (const auto& item : candidates)
        anyHintable = anyHintable || IsHintable(*item);
    if (!anyHintable)
        return;
    const auto item = PickHintItem(candidates);
    if (!item)
        return;
    const char* const kSparkles[] = {"TimedHint", "TimedHint", "TimedHint", "TimedHint2", "TimedHint2",
                                     "TimedHint2", "TimedHint2", "TimedHint2", "TimedHint2", "TimedHint2"};
    for (const char* name : kSparkles) {
        ParticleEffect* sparkle = hintSparkles.AddEffect(name);
        if (!sparkle)
            continue;
        const IPoint pixel = item->RandomOpaquePoint().ToIPoint();
        sparkle->SetPos(item->display->GetOrigin() + FPoint(float(pixel.x), float(pixel.y)));
        sparkle->Reset();
    }
}
