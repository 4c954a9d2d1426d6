// Finding items: the found-item procedure with its money and speed bonus,
// the level's end, the fine of a run of misses and the scene's removal of
// objects.
#include "hiddenobject/ISpyField.h"

#include "common/TextConversions.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyDiverBubbles.h"
#include "hiddenobject/ISpyGoldRush.h"
#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/ISpyTutorialRequests.h"
#include "hiddenobject/LevelParameters.h"
#include "match3fx/MoneyIncreasing.h"
#include "MM/Manager.h"
#include "scene/particles/ParticleEffect.h"
#include "sprites/DisplayObject2D.h"
#include "state/GameInfo.h"

#include <algorithm>

namespace {

// Turns a find into its consequences. FindItem marks the item as Collecting and updates the
// counts, PayForFind sends the money and puts up the rising text, and reaching itemsToFind ends
// the level. A shell leaves this path early, before the money and the end-of-level test, and does
// not add to foundCount. The speed bonus rests on state kept between finds: speedBonusTimer is
// read for the present find before it is restarted for the next. RemoveObject takes objects out of
// the field's lists by identity.
constexpr float kSpeedBonusWindow = 1.0f;  // seconds after a find in which the next earns the bonus
constexpr float kTextSize = 20.0f;
constexpr int kFoundAchievement = 32;
constexpr int kQuickFindAchievement = 35;
constexpr int kDiverAchievement = 39;
constexpr int kMissFine = 5;

// Each list loses the first element that holds the object.
template <class List>
void EraseFirst(List& list, const ISpySprite* object)
{
    // Entries are compared by address, not by name or value, and an object the list does not hold
    // is passed over silently.
    auto found = std::find_if(list.begin(), list.end(), [object](const auto& entry) { return entry.get() == object; });
    if (found != list.end())
        list.erase(found);
}

}  // namespace

// One callable shared by all fields. Being a std::function, it can be reassigned to send every
// sound of the field elsewhere.
std::function<void(const std::string& id)> ISpyField::playSample = [](const std::string& id) {
    MM::manager.PlaySample(id, false);
};

void ISpyField::FindItem(const std::shared_ptr<ISpyItem>& item)
{
    hintSparkles.KillAll();
    // Finds in a Designer level leave the player's statistics and achievement progress untouched.
    if (levelKind != ISpyLevelKind::Designer) {
        const char* stat = levelKind == ISpyLevelKind::GoldRush ? "FoundGold"
                           : item->IsShell()                    ? "FoundShells"
                                                                : "FoundObjects";
        gameInfo.IncreaseStat(stat, 1);
        AddISpyAchievementProgress(kFoundAchievement);
    }
    // A Diver find counts as three because it uses up a whole set: ListNextDiverItems clears the
    // list, and the set's unfound ungrouped items do not come back.
    if (!item->IsShell())
        foundCount += levelKind == ISpyLevelKind::Diver ? 3 : 1;
    randomHintCountdown = randomHintDelay;
    if (item->hasOverlays) {
        // The loop runs over a copy, which holds a reference to each overlay until RemoveObject
        // has finished with it.
        for (const auto& overlay : std::vector<std::shared_ptr<ISpySprite>>(item->overlays))
            RemoveObject(overlay);
        item->ClearOverlays();
    }
    item->state = ISpyItem::Collecting;
    item->stateTime = 0.0f;
    const FPoint position = item->display->GetWorldOrigin();
    PlayFindEffects(*item, position);
    if (item->IsShell()) {
        playSample("ispy_shell_click");  // the shell flies to its panel by itself
        return;
    }
    // The assignment inside the condition is intended: the item keeps the effect's pointer, which
    // may be null.
    if ((item->bubblesEffect = item->effects.AddEffect("Bubbles"))) {
        item->bubblesEffect->SetPos(position);
        item->bubblesEffect->Reset();
    }
    PayForFind(*item, position);
    if (levelKind == ISpyLevelKind::GoldRush && goldRush)
        goldRush->CountDown();
    // The test is for equality, so foundCount must land exactly on the total: a Diver level with
    // itemsToFind 30 ends on the tenth find, counting from zero. Short of the total, an ungrouped
    // Diver find starts the pause that UpdateDiverPause ends by listing the next set.
    if (foundCount != itemsToFind) {
        if (levelKind == ISpyLevelKind::Diver && !item->hasGroup) {
            diverPauseRunning = true;
            SendToISpyWidget(Message("PauseTimer"));
        }
        return;
    }
    levelFinished = 1;
    SendToISpyWidget(Message("EndLevel"));
    ClearTutorialHelpers();
    if (levelKind == ISpyLevelKind::Diver) {
        if (diverBubbles)
            diverBubbles->Advance();
        AddISpyAchievementProgress(kDiverAchievement);
    }
}

void ISpyField::PlayFindEffects(ISpyItem&, const FPoint& position)
{
    if (ParticleEffect* effect = findEffects.AddEffect("GetItem")) {
        effect->SetPos(position);
        effect->Reset();
    }
    playSample("ispy_item_click");
    playSample("ispy_item_up_bubble");
}

// The item's money and, for a find within a second of the last one, the
// speed bonus, each as its own money message, shown in one rising text.
void ISpyField::PayForFind(const ISpyItem& item, const FPoint& position)
{
    // Both timers are cleared before they are read below, so a gold-rush find earns neither the
    // speed bonus nor the quick-find achievement.
    if (levelKind == ISpyLevelKind::GoldRush)
        speedBonusTimer = quickFindWindow = 0.0f;
    SendToISpyWidget(Message("ISpyField", "AddMoney", item.money));
    if (speedBonusTimer > 0.0f) {
        const int bonus = int(ReadLevelNumber(settings, "SpeedRate"));
        SendToISpyWidget(Message("ISpyField", "AddMoney", bonus));
        const float r1 = Core::RandUnit(), r2 = Core::RandUnit(), r3 = Core::RandUnit();
        // The text is scattered so that quick finds close together do not cover each other. With
        // all three numbers at 0.5 it lands 48 right of and 48 below the item.
        FPoint place = position + FPoint(32.0f + 32.0f * r1, 32.0f + 32.0f * r2) + FPoint(0.0f, 100.0f * r3 - 50.0f);
        // The clamp comes before the shift of 30, so x ends between 170 and 794.
        place = FPoint(math::Clamp(200.0f, 824.0f, place.x) - 30.0f, math::Clamp(200.0f, 568.0f, place.y));
        const std::string text = IntToString(item.money) + " + " + IntToString(bonus) + " \n speed bonus!";
        floatingTexts.push_back(std::make_shared<MoneyIncreasing>(place, text, kTextSize, 0.0f));
    } else {
        const FPoint place(math::Clamp(100.0f, 924.0f, position.x) - 30.0f, math::Clamp(100.0f, 668.0f, position.y));
        floatingTexts.push_back(std::make_shared<MoneyIncreasing>(place, item.money, kTextSize, 0.0f));
    }
    ++quickFinds;
    speedBonusTimer = kSpeedBonusWindow;
    // The count is tested before this find is added, so a count of 2 means this is the third. The
    // reset to 0 and the increment below then make it the first find of the next run.
    if (quickFindWindow > 0.0f && quickFindCount == 2) {
        AddISpyAchievementProgress(kQuickFindAchievement);
        quickFindWindow = 0.0f;
        quickFindCount = 0;
    }
    ++quickFindCount;
}

void ISpyField::ApplyMissFine(const FPoint& point)
{
    SendToISpyWidget(Message("ISpyField", "AddMoney", -kMissFine));
    // Keeps the text on the screen for a miss at its very edge: a click at x = 5 shows the fine at
    // x = 30.
    const FPoint place(math::Clamp(30.0f, 990.0f, point.x), math::Clamp(20.0f, 730.0f, point.y));
    // The amount is written out in the text, so a change of kMissFine has to be made here too.
    floatingTexts.push_back(std::make_shared<MoneyIncreasing>(place, "Fine \n -5$", kTextSize, 0.0f));
}

void ISpyField::RemoveObject(const std::shared_ptr<ISpySprite>& object)
{
    // The caller must not pass a reference to an element of the lists changed here: the first
    // erase would shift another object under it before displayName is read. FindItem passes
    // elements of its own copy.
    const ISpySprite* removed = object.get();
    EraseFirst(objects, removed);
    // A display name other than "-" marks an object kept in the item lists; the rest are kept as
    // plain sprites.
    if (!object->displayName.empty() && object->displayName != "-") {
        EraseFirst(items, removed);
        EraseFirst(allItems, removed);
    } else {
        EraseFirst(sprites, removed);
    }
}

void ISpyField::FindNextListedItem()
{
    if (AreAllFound())
        return;
    // The copy keeps the item alive through FindItem, which receives a reference to the copy's
    // element.
    for (const auto& item : std::vector<std::shared_ptr<ISpyItem>>(listItems)) {
        if (IsDiverPaused(*item))
            return;
        if (item->state == ISpyItem::ToFind && !item->IsShell()) {
            FindItem(item);
            return;
        }
    }
}
