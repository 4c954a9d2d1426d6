/*
 * Owns a hidden-object level's lists of objects, its hint, popup and editor parts, and drives them
 * from one Update per frame. Reset empties the field through Clear and then loads or drops the
 * editor's definitions; the destructor goes through Clear as well. Counters, clocks and find
 * effects are static, so they are shared by all fields and outlive each of them. Update advances
 * the editor, the scene, the play timers, the hint and finally the tutorial, and the draw methods
 * here paint the popup and the effects.
 */
#include "hiddenobject/ISpyField.h"

#include "common/XmlFile.h"
#include "hiddenobject/ISpyEditor.h"
#include "hiddenobject/ISpyEditorCells.h"
#include "hiddenobject/ISpyEditorWindows.h"
#include "hiddenobject/ISpyHint.h"
#include "hiddenobject/ISpyHintButton.h"
#include "hiddenobject/ISpyStartPopup.h"
#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/ISpyMissClick.h"
#include "hiddenobject/ISpySprite.h"
#include "hiddenobject/ISpyTutorialRequests.h"
#include "hiddenobject/LevelDescription.h"
#include "match3fx/MoneyIncreasing.h"
#include "resources/ResourceManager.h"
#include "state/Achievement.h"
#include "state/GameInfo.h"

#include <algorithm>

// The field constructed last, or null once that one is destroyed.
ISpyField* ISpyField::currentField = nullptr;
// Clear leaves sceneClock and statSeconds alone, so both run on from one level to the next.
float ISpyField::sceneClock = 0.0f;
float ISpyField::statSeconds = 0.0f;
int ISpyField::textVariant = 0;
int ISpyField::shellsOnLevel = 0;
int ISpyField::foundCount = 0;
int ISpyField::itemsToFind = 0;
EffectsContainer ISpyField::findEffects;
EffectsContainer ISpyField::hintSparkles;
std::string ISpyField::levelTextureFolder;

namespace {

constexpr int kHintButtonX = 898, kHintButtonY = 103;
constexpr const char* kSettingsFile = "ISpySettings.xml";

}  // namespace

ISpyField::ISpyField()
{
    settingsFile = XmlFile::Open(kSettingsFile);
    editor = std::make_shared<ISpyEditor>();
    questionBox = FieldConfirmBox::make();
    // Along the top with the editor's buttons, clear of the screen's frame.
    levelSelectList = FieldChoiceList::make("Select level", IRect(130, 726, 60, 30), 150);
    objectSelector = FieldObjectList::make();
    // The selector keeps raw pointers to these two members, so the field must stay at its address
    // while the selector is in use. Clear empties objects in place, which keeps the binding valid.
    objectSelector->Bind(&selectedObject, &objects);
    hintButton = std::make_shared<ISpyHintButton>("TimedHintButton", kHintButtonX, kHintButtonY);
    hintEffect = std::make_shared<ISpyHint>();
    hintEffect->playSample = [](const std::string& id) { playSample(id); };
    lightSpotTexture = Core::resourceManager.GetTexture("ISpyLightSpot");
    volumeLightTexture = Core::resourceManager.GetTexture("ISpyVolumeLight");
    RefreshDarkHelper();
    currentField = this;
}

ISpyField::~ISpyField()
{
    Clear();
    // A newer field may have taken over already; destroying the older one must not unset it.
    if (currentField == this)
        currentField = nullptr;
}

void ISpyField::Reset()
{
    Clear();
    // Without a "DevMode" value the field counts as being in normal play and drops its editor
    // cells.
    if (gameInfo.getGlobalBool("DevMode", false)) {
        LoadEditorDefinitions();
    } else {
        otherCells.clear();
        topCells.clear();
    }
}

void ISpyField::Clear()
{
    findEffects.KillAll();
    hintSparkles.KillAll();
    // Items and the sprites tied to them hold each other.
    for (const auto& item : allItems)
        item->ReleaseLinks();
    // These objects get a pass of their own, and the cast skips plain sprites, as only items have
    // links to release here.
    for (const auto& [removed, before] : choiceRemoved)
        if (auto* item = dynamic_cast<ISpyItem*>(removed.get()))
            item->ReleaseLinks();
    choiceRemoved.clear();
    // Each window lets go of its object first, so a window still held elsewhere does not keep a
    // sprite alive.
    for (const auto& window : editorHandles)
        window->Clear();
    editorHandles.clear();
    objects.clear();
    items.clear();
    listItems.clear();
    diverItems.clear();
    allItems.clear();
    sprites.clear();
    itemStrings.clear();
    itemStripes.clear();
    silhouettes.clear();
    goldRush.reset();
    diverBubbles.reset();
    groups.clear();
    for (auto& names : groupNames)
        names.clear();
    complexities.clear();
    fishFlocks.clear();
    missClicks.clear();
    startPopupShown = false;
    startPopup.reset();
    shellsOnLevel = foundCount = itemsToFind = 0;
    // The group is released after the lists that held the sprites are empty. Emptying the name
    // stops a second release when the destructor calls Clear again after a Reset.
    if (!resourceGroup.empty()) {
        Core::resourceManager.ReleaseGroup(resourceGroup);
        resourceGroup.clear();
    }
}

// With nothing to find the answer is false, which also avoids a division by zero. 7 of 10 passes,
// 2 of 3 does not.
bool ISpyField::IsMostlyFound() const
{
    // 0.7 in single precision is a hair below 0.7, so exactly 70 % passes.
    return itemsToFind > 0 && double(foundCount) / double(itemsToFind) > double(0.7f);
}

void ISpyField::SetEditorOn(bool on)
{
    editor->on = on;
}

bool ISpyField::IsEditorOn() const
{
    return editor->on;
}

void ISpyField::ClearTutorialItem()
{
    tutorialAwaitsItem = false;
    tutorialItem.reset();
}

void ISpyField::Update(float dt)
{
    statSeconds += dt;
    // The surplus is kept: 2.5 collected seconds count one now and leave 1.5, so the next update
    // counts another.
    if (statSeconds >= 1.0f) {  // at most one second a frame
        gameInfo.IncreaseStat("TotalGameTime", 1);
        gameInfo.IncreaseStat("ISpyTime", 1);
        statSeconds -= 1.0f;
    }
    sceneClock += dt;
    if (editor->on) {
        // The window is tested for null first, as there may be none for the selection.
        if (FieldObjectWindow* window = SelectedWindow(); window && ISpyEditorSettings::showGeneralWindow)
            window->Update(dt);
        objectSelector->Update(dt);
    }
    // Called with the editor off too; UpdateArrows checks that itself.
    editor->UpdateArrows(dt);
    UpdateListEntries(dt);
    UpdateLevelKind(dt);
    // Index loops: an object's update may send messages that change the lists.
    for (std::size_t i = 0; i < objects.size(); ++i)
        objects[i]->Update(dt);
    for (std::size_t i = 0; i < floatingTexts.size(); ++i)
        floatingTexts[i]->Update(dt);
    // Finished texts go only after the loop, so no removal shifts the indices while the texts are
    // being updated.
    floatingTexts.erase(std::remove_if(floatingTexts.begin(), floatingTexts.end(),
                                       [](const auto& text) { return text->IsFinished(); }),
                        floatingTexts.end());
    AgeMissClicks(dt);
    UpdateFishFlocks(dt);
    UpdatePlayTimers(dt);
    UpdateTimedHint(dt);
    hintButton->Update(dt);
    hintEffect->Update(dt);
    if (startPopupShown && startPopup) {
        // Its update may have the field let go of it.
        const std::shared_ptr<ISpyStartPopup> popup = startPopup;
        popup->Update(dt);
    }
    // The tutorial explains play: it waits while the scene is edited.
    if (!editor->on)
        tutorial.Update(dt);
}

void ISpyField::AgeMissClicks(float dt)
{
    for (auto mark = missClicks.begin(); mark != missClicks.end(); ++mark) {
        (*mark)->age += dt;
        if ((*mark)->age >= ISpyMissClick::kLifetime) {
            // The erase invalidates the iterator, so the method must leave at once; the marks
            // behind this one go on ageing in the next update.
            missClicks.erase(mark);  // one a frame
            return;
        }
    }
}

void ISpyField::UpdatePlayTimers(float dt)
{
    if (speedBonusTimer > 0.0f)
        speedBonusTimer -= dt;
    else
        quickFinds = 0;
    // This window runs in fixed stretches that do not restart with a find: when one has run out,
    // the count drops to zero and a new stretch begins.
    if (quickFindWindow > 0.0f) {
        quickFindWindow -= dt;
    } else {
        // Three finds within the window earn the quick-find achievement; the
        // window shrinks with the achievement's stage.
        static const float kWindows[] = {3.0f, 2.0f, 1.0f, 0.0f};
        const std::shared_ptr<Achievement> quick = GetPlayerAchievement(35);
        const int stage = quick ? quick->GetStage() : 0;
        // Stage 1 opens 3 seconds, stage 3 only 1. Stage 4 gives 0, and without the achievement or
        // at another stage the window is left run out, so the count is then cleared on every
        // update.
        if (stage >= 1 && stage <= 4)
            quickFindWindow = kWindows[stage - 1];
        quickFindCount = 0;
    }
    if (missWindow > 0.0f)
        missWindow -= dt;
    else
        missCount = 0;
    if (!missLocked)
        return;
    if (missLockTimer > 0.0f)
        missLockTimer -= dt;
    // Tested again rather than in an else, so the lock ends in the same update in which its timer
    // runs out.
    if (!(missLockTimer > 0.0f)) {
        missLocked = false;
        // Refilled here, ready for the next lock.
        missLockTimer = 5.0f;
        // The helper that explains the lock goes with it, as a click would take it.
        if (!IsTutorialAwaitingItem())
            HideTutorialHelper();
    }
}

void ISpyField::DrawStartPopup()
{
    if (startPopupShown && startPopup)
        startPopup->Draw();
}

void ISpyField::DrawFloatingTexts()
{
    // Order matters where these overlap: the texts are drawn first, the find effects and sparkles
    // after them, and the hint last.
    for (const auto& text : floatingTexts)
        text->Draw();
    findEffects.Draw();
    hintSparkles.Draw();
    hintEffect->Draw();
}
