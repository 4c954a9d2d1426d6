// The field's tutorial hooks: the item the item helper points at, and the
// shell the shell helper makes the only findable item.
#include "hiddenobject/ISpyField.h"

#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/ISpyTutorialRequests.h"
#include "sprites/DisplayObject2D.h"
#include "state/SmallServices.h"

namespace {

constexpr int kISpyTutorialPickLimit = 10000;  // refused random picks before one is taken unchecked
constexpr float kISpyTutorialScreenMiddleX = 512.0f, kISpyTutorialScreenMiddleY = 384.0f;

// The first item, then random ones, until one is accepted; the pick after
// the last refused one is taken unchecked. Null for an empty list.
std::shared_ptr<ISpyItem> PickISpyTutorialCandidate(std::vector<std::shared_ptr<ISpyItem>> candidates,
                                                    const std::function<bool(const ISpyItem&)>& accepted)
{
    if (candidates.empty())
        return nullptr;
    if (accepted(*candidates.front()))
        return candidates.front();
    auto randomPick = [&] { return candidates[std::size_t(RandomIntBelow(int(candidates.size())))]; };
    for (int refused = 0; refused < kISpyTutorialPickLimit; ++refused) {
        std::shared_ptr<ISpyItem> pick = randomPick();
        if (accepted(*pick))
            return pick;
    }
    return randomPick();
}

// The item's picture corner, and its width in whole pixels.
FPoint ISpyTutorialTargetPosition(const ISpyItem& item)
{
    return item.display ? item.display->GetOrigin() : FPoint();
}

float ISpyTutorialTargetWidth(const ISpyItem& item)
{
    return item.display ? float(item.display->GetBounds().ToIRect().width) : 0.0f;
}

// The popup's corner beside the target p: left of it on the right half,
// right of it on the left half; above the middle line it hangs below.
FPoint ISpyTutorialPopupPoint(const FPoint& p, bool onTheRight)
{
    const bool high = p.y > kISpyTutorialScreenMiddleY;
    if (onTheRight)
        return high ? p - FPoint(330.0f, 150.0f) : p - FPoint(330.0f, -15.0f);
    return high ? p + FPoint(50.0f, -150.0f) : p + FPoint(50.0f, 15.0f);
}

}  // namespace

std::shared_ptr<ISpyItem> ISpyField::PickTutorialItem()
{
    return PickISpyTutorialCandidate(items, [](const ISpyItem& item) {
        const float y = ISpyTutorialTargetPosition(item).y;
        return !item.IsShell() && item.state == ISpyItem::ToFind && y >= 150.0f && y <= 600.0f;
    });
}

std::shared_ptr<ISpyItem> ISpyField::PickTutorialShell()
{
    return PickISpyTutorialCandidate(
        items, [](const ISpyItem& item) { return item.IsShell() && item.state == ISpyItem::ToFind; });
}

void ISpyField::SetupTutorialItem()
{
    StopTutorialFocus();
    tutorialPointedItem = PickTutorialItem();
    if (!tutorialPointedItem)
        return;
    const ISpyItem& item = *tutorialPointedItem;
    tutorialFocusName = item.hasGroup ? item.group : item.displayName;
    FPoint p = ISpyTutorialTargetPosition(item);
    const float halfWidth = ISpyTutorialTargetWidth(item) / 2.0f;
    const bool onTheRight = p.x > kISpyTutorialScreenMiddleX;
    tutorial.itemHelperVariant = onTheRight ? 0 : 1;
    p.x += onTheRight ? -(halfWidth + 72.0f) : halfWidth;
    tutorial.itemHelperPoints["popup"] = ISpyTutorialPopupPoint(p, onTheRight).ToIPoint();
    p.y -= 39.0f;
    tutorial.itemHelperPoints["arrow"] = p.ToIPoint();
}

void ISpyField::SetupTutorialShell()
{
    if (IsTutorialHelperSwitchedOff(7) || IsTutorialHelperSwitchedOff(13))
        return;
    std::shared_ptr<ISpyItem> shell = PickTutorialShell();
    if (!shell)
        return;
    FPoint p = ISpyTutorialTargetPosition(*shell);
    const float halfWidth = ISpyTutorialTargetWidth(*shell) / 2.0f;
    std::map<std::string, IPoint> points{{"TutorialShell", p.ToIPoint()}};
    const bool onTheRight = p.x > kISpyTutorialScreenMiddleX;
    // Only a helper the player sees may hold back the other finds.
    if (!IsTutorialHelperSuppressed(onTheRight ? 7 : 13)) {
        tutorialAwaitsItem = true;
        tutorialItem = shell;
    }
    p.x += onTheRight ? -(halfWidth + 85.0f) : halfWidth;
    points["popup"] = ISpyTutorialPopupPoint(p, onTheRight).ToIPoint();
    p.y -= 30.0f;
    points["arrow"] = p.ToIPoint();
    ShowTutorialHelper(onTheRight ? 7 : 13, points, true);
    SwitchOffTutorialHelper(onTheRight ? 13 : 7, true);
    SwitchOffTutorialHelper(6, true);
}
