#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "scene/particles/EffectsContainer.h"

#include <memory>
#include <string>
#include <vector>

class ISpyEditor;
class ISpyItem;
class ISpySprite;
class Message;
class MoneyIncreasing;
class XmlFile;
struct ISpyMissClick;
struct LevelDescription;
namespace Render {
class Texture;
}

// The playing field of the hidden-object screen: the scene of one level, the
// items to find, the counters and timers of play, and the editor's working
// state. The screen owns one through a shared pointer, builds it, resets it,
// feeds it its mouse input and messages, updates it once a frame and has it
// draw. One field serves every level played on the screen; each level load
// and the destruction pass through Clear. Main thread only.
class ISpyField {
public:
    ISpyField();
    ~ISpyField();
    ISpyField(const ISpyField&) = delete;
    ISpyField& operator=(const ISpyField&) = delete;

    // Clear; the editor's definitions are read only in developer mode
    // (global "DevMode").
    void Reset();
    // Empties the level out of the field: effects killed, scene lists and
    // counters emptied, the level's resource group released. Harmless twice.
    void Clear();
    // The start of a level load: the kind kept, not finished, nothing found,
    // no selection, the field cleared and the level remembered.
    void LoadLevel(const LevelDescription& description, int kind, bool restart);

    // One frame, dt in seconds.
    void Update(float dt);
    // A left press at the point (screen pixels); true when the field took it.
    bool MouseDown(const IPoint& point);
    void MouseMove(const IPoint& point);
    void MouseDoubleClick(const IPoint& point);
    void MouseWheel(int delta);
    // Named messages: the editor's block while the editor is on, then the
    // chain of names, first match only. The field may be replaced by the
    // screen while a message runs: callers hold a shared pointer to it.
    void AcceptMessage(const Message& message);

    // The floating money and fine texts, then the find and hint effects.
    void DrawFloatingTexts();

    void SetEditorOn(bool on);
    bool IsEditorOn() const;
    // Progress of the level: finds still needed; at least 70 % found (false
    // while nothing is to be found); every item found.
    int GetItemsLeft() const { return itemsToFind - foundCount; }
    bool IsMostlyFound() const;
    bool AreAllFound() const { return foundCount == itemsToFind; }
    void ClearTutorialItem();
    bool IsHintAllowed() const { return hintAllowed; }
    bool IsMissLocked() const { return missLocked; }
    bool IsTutorialAwaitingItem() const { return tutorialAwaitsItem; }
    const std::vector<std::shared_ptr<ISpySprite>>& GetObjects() const { return objects; }

    std::string resourceGroup;  // the loaded level's texture group; empty when none
    std::shared_ptr<ISpyItem> tutorialPointedItem;
    int levelKind = 0;
    int levelFinished = 1;  // also the screen's pause flag
    int selectedObject = -1;  // index in objects of the edited object
    const LevelDescription* level = nullptr;  // the level list's record; null before a load
    bool hintAllowed = true;  // no hint asked for in this level
    // Every scene object in drawing order; the items of the list; the items
    // a click may find (tested from the back); every item; the scenery.
    std::vector<std::shared_ptr<ISpySprite>> objects;
    std::vector<std::shared_ptr<ISpyItem>> items;
    std::vector<std::shared_ptr<ISpyItem>> listItems;
    std::vector<std::shared_ptr<ISpyItem>> allItems;
    std::vector<std::shared_ptr<ISpySprite>> sprites;
    Render::Texture* lightSpotTexture = nullptr;  // the torch of dark levels
    Render::Texture* volumeLightTexture = nullptr;
    std::vector<std::shared_ptr<ISpyMissClick>> missClicks;
    std::vector<std::shared_ptr<MoneyIncreasing>> floatingTexts;
    std::shared_ptr<ISpyEditor> editor;
    float speedBonusTimer = 0.0f;  // seconds in which a find earns the speed bonus
    int quickFinds = 0;
    float missWindow = 0.0f;  // seconds left of the current run of misses
    int missCount = 0;
    float missLockTimer = 5.0f;  // seconds left of the lock
    bool missLocked = false;     // clicks are refused
    bool tutorialAwaitsItem = false;  // only tutorialItem may be found
    std::shared_ptr<ISpyItem> tutorialItem;
    bool darkHelperDone = false;  // the dark level's helper 11 is switched off
    bool startPopupShown = false;
    std::shared_ptr<XmlFile> settingsFile;  // "ISpySettings.xml"

    // The mode's values, one for the program.
    static ISpyField* currentField;  // the field built last; null once it is gone
    static float sceneClock;         // seconds of field updates
    static float statSeconds;        // play time not yet added to the statistics
    static int textVariant;
    static int shellsOnLevel;
    static int foundCount;
    static int itemsToFind;
    static EffectsContainer findEffects;
    static EffectsContainer hintSparkles;

private:
    void UpdatePlayTimers(float dt);
    void AgeMissClicks(float dt);
    bool EditorMouseDown(const IPoint& point);
    bool PickInEditor(const IPoint& point);
    bool PlayMouseDown(const IPoint& point);
    // The item a play click finds: the last of listItems hit at the point
    // that is still to be found; null when none.
    std::shared_ptr<ISpyItem> FindClickedItem(const IPoint& point);
    // A find by click: the tutorial's item check, then the find itself.
    bool TakeClickedItem(const std::shared_ptr<ISpyItem>& item, const IPoint& point);
    // A wrong click: its sound and mark, then (when counted) the run of
    // misses, which locks the field and costs a fine after five.
    void Miss(const IPoint& point, bool counted);
    void ApplyMissFine(const FPoint& point);
    void SendToScreen(const Message& message);
    void EnableEditorMode(const Message& message);
    void SelectInEditor(const std::shared_ptr<ISpySprite>& object);
};
