#pragma once

#include "core/data/VariableSet.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "hiddenobject/FishTrack.h"
#include "hiddenobject/ISpyTutorialController.h"
#include "hiddenobject/LevelDescription.h"
#include "hiddenobject/LevelStateStore.h"
#include "scene/particles/EffectsContainer.h"

#include <rapidxml/rapidxml.hpp>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ISpyDiverBubbles;
class FieldChoiceList;
class FieldEditCell;
class FieldConfirmBox;
class FieldObjectWindow;
class ISpyEditor;
class ISpyGoldRush;
class ISpyHint;
class ISpyHintButton;
class ISpyItem;
class ISpyItemLoader;
class ISpyItemSil;
class ISpyItemString;
class ISpyStringStripe;
class ISpySprite;
class ISpyStartPopup;
class Message;
class MoneyIncreasing;
class FieldObjectList;
class TiXmlDocument;
class TiXmlElement;
class XmlFile;
struct ISpyMissClick;
struct ISpyObjectAttributes;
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
    // Loads the level of the description for play: the field is reset and
    // cleared, the level parameters copied, the level's textures uploaded
    // ("LoadLevelTextures"), the level file and its difficulty file read,
    // the player's history of the level read, and the scene built: scenery,
    // items with their shadows and overlays, groups and fish flocks. Then
    // the items to find are chosen (ISpyFieldChoice.cpp), the list entries
    // made and the level started: the screen hears "SetStateGame", the
    // music changes and "ispy_level_start" plays. A level file or
    // difficulty file that is missing or not XML, or a level path without
    // '/', is logged and leaves the field cleared: false. kind 6 (the
    // designer walk-through) numbers the wordings of shells and diamonds.
    // restart (the same level played again) leaves the player's history as
    // it is.
    bool LoadLevel(const LevelDescription& description, int kind, bool restart);
    // Writes the player's history of the level (the level end's choice).
    void SaveLevelState();

    // One frame, dt in seconds.
    void Update(float dt);
    // A left press at the point (screen pixels); true when the field took it.
    bool MouseDown(const IPoint& point);
    void MouseMove(const IPoint& point);
    // The editor's release, while it is on: a level chosen in the level
    // chooser starts the editor on that level ("EnableEditorMode" to the
    // screen widget); otherwise the first command of the top cells, then of
    // the object cells, is run.
    void EditorMouseUp(const IPoint& point);
    void MouseDoubleClick(const IPoint& point);
    void MouseWheel(int delta);
    // Named messages: the editor's block while the editor is on, then the
    // chain of names, first match only. The field may be replaced by the
    // screen while a message runs: callers hold a shared pointer to it.
    void AcceptMessage(const Message& message);

    // The scene in drawing order, then the found items on their way (but
    // the shells) and the wrong clicks' effects; true while a found shell
    // flies to its panel, so that the screen draws the floating texts over
    // its panels.
    bool DrawScene();
    // The items of the group "shells" still to be found or on their way,
    // drawn over the screen's panels.
    void DrawShells();
    // The floating money and fine texts, then the find and hint effects.
    void DrawFloatingTexts();
    // The list of items to find in the bottom panel (kinds 0, 1, 5, 6): an
    // entry per item without group and one per group, three rows a column
    // (nine in kind 6); each entry is placed through the screen's
    // "StringsOffset" transform, which it pops.
    void DrawItemList();
    // The diver level's three names, 205 px apart from x 330.
    void DrawDiverList();
    // A random item still to be found flashes its entry's stripe.
    void RemindRandomItem();
    // The special kinds' lists (ISpyFieldKinds.cpp), drawn in the bottom
    // panel's frame: the gold-rush counter, the diver's bubbles, and the
    // silhouette strip (at most nine, right-aligned to x 870 while fewer).
    void DrawGoldRush();
    void DrawDiverBubbles();
    void DrawSilhouettes();
    // A dark level's tint over the scene and, once helper 11 is switched
    // off, the torch that follows the mouse; nothing in other kinds.
    void DrawDarkness();
    void RefreshDarkHelper();
    // The diver's next set: the screen's timer restarts, the bubbles
    // advance and up to three random items without group are listed (with
    // every grouped item left); a set that finds only grouped items ends.
    void ListNextDiverItems();
    // The start popup while it is shown, over everything of the field.
    void DrawStartPopup();
    void StartTutorialFocus();
    void StopTutorialFocus();
    // The tutorial's targets (ISpyFieldTutorial.cpp). A pick tests the first
    // item, then random ones; after 10000 refused it takes the next random
    // one unchecked; null when items is empty. The item pick accepts an item
    // still to be found, no shell, whose picture's corner lies within y
    // 150 to 600; the shell pick a shell still to be found.
    std::shared_ptr<ISpyItem> PickTutorialItem();
    std::shared_ptr<ISpyItem> PickTutorialShell();
    // The item helper's target: the item, its list entry's focus and the
    // points "popup" and "arrow" beside it for the controller. Nothing
    // without items.
    void SetupTutorialItem();
    // Unless helper 7 or 13 is switched off: a shell becomes the only
    // findable item, and helper 7 (shell on the right) or 13 is requested
    // pointing at it, the other one and helper 6 switched off. Nothing
    // without items.
    void SetupTutorialShell();

    // The found-item procedure: counters, statistics, effects, sounds, the
    // money and the speed bonus, the level end after the last find.
    void FindItem(const std::shared_ptr<ISpyItem>& item);
    // The fine of a run of misses at the click point.
    void ApplyMissFine(const FPoint& point);
    // Takes the object out of objects and, by its name, out of items and
    // allItems (a named one) or sprites (scenery); listItems is kept.
    void RemoveObject(const std::shared_ptr<ISpySprite>& object);
    // A new object from the element (the parsed editor copy) in the place
    // of the template (replace) or just before it, in every list that holds
    // the template; the editor shows it. Null (logged) when it has no picture.
    std::shared_ptr<ISpySprite> BuildObject(const std::shared_ptr<ISpySprite>& templateObject,
                                            rapidxml::xml_node<char>& element, bool replace);
    // The developer's find-next: the first listed item still to be found
    // that is no shell.
    void FindNextListedItem();

    // Over the screen's panels: the editor's frame on its selection; while
    // the editor is on, also the top cells, the level selector and, with an
    // object selected, its cells, the object list and its property window
    // (those two while the general window is shown), and the question.
    void DrawEditorOverlays();
    // The editor's cells ("cell"s of "Editor" in "ISpySettings.xml", those
    // with "top" true among the top cells) and the properties of each object
    // type ("item"s of each "Type" of the first "Types"); completes the
    // property cells' template. A missing file or block is logged and leaves
    // the lists empty.
    void LoadEditorDefinitions();
    static void FillEditBoxTemplate();

    // The level selector offers the "id" of every "level" of the document's
    // "LevelMap" and shows the loaded level's, else the first; nothing is
    // shown without levels.
    void FillLevelSelector(rapidxml::xml_node<char>* firstElement);
    void SetEditorOn(bool on);
    bool IsEditorOn() const;
    // Progress of the level: finds still needed; at least 70 % found (false
    // while nothing is to be found); every item found.
    int GetItemsLeft() const { return itemsToFind - foundCount; }
    bool IsMostlyFound() const;
    bool AreAllFound() const { return foundCount == itemsToFind; }
    void ClearTutorialItem();
    bool IsHintAllowed() const { return hintAllowed; }
    // The corner of a random findable item's picture for a hint; (0, 0)
    // when everything is found or none could be picked.
    FPoint FindHintTarget() const;
    // Ten sparkles on random opaque pixels of one findable item; nothing in
    // a diver level.
    void ShowTimedHint();
    bool IsMissLocked() const { return missLocked; }
    // A diver level's pause runs and the item has no group: not findable.
    bool IsDiverPaused(const ISpyItem& item) const;
    bool IsTutorialAwaitingItem() const { return tutorialAwaitsItem; }
    const std::vector<std::shared_ptr<ISpySprite>>& GetObjects() const { return objects; }

    // The sound of the field's samples; tests record them.
    static std::function<void(const std::string& id)> playSample;

    std::string resourceGroup;  // the loaded level's texture group; empty when none
    LevelStateStore levelState;  // the player's history of the level
    std::shared_ptr<ISpyItem> tutorialPointedItem;
    ISpyTutorialController tutorial;  // updated last in every frame
    int levelKind = 0;
    int levelFinished = 1;  // also the screen's pause flag
    VariableSet settings;   // the level parameters of the load
    std::map<std::string, float> complexities;  // difficulty by object id
    int selectedObject = -1;  // index in objects of the edited object
    float complexMin = 0.0f, complexMax = 0.0f;  // the band of item difficulty
    int interestingCount = 0;  // items still to show an alternative name
    float randomHintCountdown = 0.0f;  // seconds to the next timed hint
    float randomHintDelay = 40.0f;     // seconds between timed hints
    const LevelDescription* level = nullptr;  // the level list's record; null before a load
    bool hintAllowed = true;  // no hint asked for in this level
    // Every scene object in drawing order; the items of the list; the items
    // a click may find (tested from the back); every item; the scenery.
    std::vector<std::shared_ptr<ISpySprite>> objects;
    std::vector<std::shared_ptr<ISpyItem>> items;
    std::vector<std::shared_ptr<ISpyItem>> listItems;
    std::vector<std::shared_ptr<ISpyItem>> allItems;
    std::vector<std::shared_ptr<ISpySprite>> sprites;
    // The objects the item choice took out of the scene, in the order it took
    // them, each with the object that preceded it then (null for the first):
    // the editor saves them back where the level file had them.
    std::vector<std::pair<std::shared_ptr<ISpySprite>, std::shared_ptr<ISpySprite>>> choiceRemoved;
    // The wordings of each group's list entry by its members left to find
    // (text variant 0 and 1).
    std::array<std::map<std::string, std::vector<std::string>>, 2> groupNames;
    // The members of each named group (not "shells", but in the walk-through).
    std::map<std::string, std::vector<std::shared_ptr<ISpySprite>>> groups;
    std::vector<FishFlockRecord> fishFlocks;
    Render::Texture* lightSpotTexture = nullptr;  // the torch of dark levels
    Render::Texture* volumeLightTexture = nullptr;
    std::vector<std::shared_ptr<ISpyMissClick>> missClicks;
    std::vector<std::shared_ptr<MoneyIncreasing>> floatingTexts;
    std::shared_ptr<ISpyEditor> editor;
    // The editor's property windows, one per object in the order of objects.
    std::vector<std::shared_ptr<FieldObjectWindow>> editorHandles;
    std::shared_ptr<FieldConfirmBox> questionBox;
    std::shared_ptr<FieldChoiceList> levelSelectList;  // "Select level"
    std::vector<std::shared_ptr<FieldEditCell>> topCells;    // shown while the editor is on
    std::vector<std::shared_ptr<FieldEditCell>> otherCells;  // shown while an object is selected
    std::shared_ptr<FieldObjectList> objectSelector;     // bound to objects and selectedObject
    bool showObjectsBelow = true, showObjectsAbove = true;  // the editor draws the others
    std::vector<PurchaseList> purchaseLists;  // "ISpyLevelPurchaseLists.xml", in file order
    std::vector<std::shared_ptr<ISpyItem>> diverItems;
    float speedBonusTimer = 0.0f;  // seconds in which a find earns the speed bonus
    int quickFinds = 0;
    float quickFindWindow = 0.0f;  // seconds of the quick-find achievement's window
    int quickFindCount = 0;        // finds in that window
    float missWindow = 0.0f;  // seconds left of the current run of misses
    int missCount = 0;
    float missLockTimer = 5.0f;  // seconds left of the lock
    bool missLocked = false;     // clicks are refused
    bool tutorialAwaitsItem = false;  // only tutorialItem may be found
    std::shared_ptr<ISpyItem> tutorialItem;
    bool darkHelperDone = false;  // the dark level's helper 11 is switched off
    std::shared_ptr<ISpyStartPopup> startPopup;  // the special kinds' introduction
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
    std::shared_ptr<ISpyHintButton> hintButton;  // "TimedHintButton", in the bottom panel's frame
    std::shared_ptr<ISpyHint> hintEffect;  // the hint button's flight
    // The special kinds' state: the gold-rush counter, the diver's bubbles
    // and pause after a find, the silhouettes by the items' names.
    static std::shared_ptr<ISpyGoldRush> goldRush;
    static std::shared_ptr<ISpyDiverBubbles> diverBubbles;
    static bool diverPauseRunning;
    static float diverPauseTimer;  // seconds
    static std::map<std::string, std::shared_ptr<ISpyItemSil>> silhouettes;
    // The list's entries by text: a name (or a group's name) and its pop-in;
    // a name's stripe (a group's one stripe under each of its wordings).
    static std::map<std::string, std::shared_ptr<ISpyItemString>> itemStrings;
    static std::map<std::string, std::shared_ptr<ISpyStringStripe>> itemStripes;
    static std::string tutorialFocusName;  // the entry whose tutorial focus runs
    static float reminderTimer;            // seconds to the next reminder
    // The folder of the level's textures (up to the last '\\' or '/' of the last
    // texture's path), for the editor's texture choice.
    static std::string levelTextureFolder;
    // Reads the editor's properties by object type from the settings'
    // "Types" element (null: none); installed by the level editor.
    static std::function<void(const rapidxml::xml_node<char>* types)> readEditorTypes;
    // The template of the editor's edit boxes: name "name", limit 30, font
    // "EditorFont2" (FillEditBoxTemplate).
    static std::shared_ptr<TiXmlElement> editorCellTemplate;

private:
    using Element = rapidxml::xml_node<char>;
    // The shadows and overlays of the scene by the id of their item.
    using TiedSprites = std::map<std::string, std::vector<std::shared_ptr<ISpySprite>>>;

    // "LoadLevelTextures": declares the level's textures in the group
    // "ISpyLevel" + id (with alpha maps for the hit tests) and uploads them;
    // those declared before are read again.
    void LoadLevelTextures();
    void TakeLevelPicture(const std::string& id, const std::string& path);
    void ReadComplexities(Element* root);
    void ReadLevelState();
    void ReadGroupNames(Element* root);
    void ReadSceneObjects(Element* itemsBlock);
    void ReadTiedSprites(Element& itemsBlock, ISpyItemLoader& loader, TiedSprites& shadows, TiedSprites& overlays);
    std::shared_ptr<ISpyItem> ReadItem(Element& element, const ISpyObjectAttributes& attributes, ISpyItemLoader& loader,
                                       const TiedSprites& shadows, const TiedSprites& overlays);
    void TieSprites(ISpyItem& item, const TiedSprites& shadows, const TiedSprites& overlays);
    // The scene's shadows and overlays by the "itemId" of their element.
    void CollectTiedSprites(TiedSprites& shadows, TiedSprites& overlays) const;
    // A rebuilt shadow or overlay joins its item (logged when there is none).
    void TieBuiltSprite(const std::shared_ptr<ISpySprite>& sprite, const ISpyObjectAttributes& attributes);
    std::shared_ptr<ISpySprite> ReadScenery(Element& element, const ISpyObjectAttributes& attributes,
                                            ISpyItemLoader& loader);
    std::shared_ptr<ISpySprite> TakeTiedSprite(const Element& element, const ISpyObjectAttributes& attributes,
                                               const TiedSprites& tied);
    void CountGroupMember(const std::shared_ptr<ISpySprite>& object);
    void ReadFishes(Element* root);
    // The choice of the items to find and the start of the level
    // (ISpyFieldChoice.cpp), after the scene is built.
    void ChooseItems(bool restart);
    void ResolveVariantPairs();
    void DropSeenGroups();
    void HideDiamonds();
    void ChooseGroups(const PurchaseList* purchase);
    void KeepGroupMembers();
    void DropGroupedItems();
    void DropLeftOverMembers(const PurchaseList* purchase);
    void ThinSingleItems();
    void LimitShells();
    void SetGroupMoney();
    void RecordHistory(bool restart);
    void MakeListEntries();
    // The gold-rush counter, the diver's bubbles and first set, or the
    // silhouettes (ISpyFieldKinds.cpp).
    void MakeKindEntries();
    void StartLevel();
    void Drop(std::size_t index) { items.erase(items.begin() + std::ptrdiff_t(index)); }
    // Out of the scene with its shadows and overlays.
    void RemoveWithTiedSprites(const std::shared_ptr<ISpySprite>& object);
    // A group's wording for n members still to find: the n-th, the first
    // for none; a group with fewer wordings uses its last (logged at load);
    // empty without wordings.
    std::string GroupWording(const std::string& group, std::size_t n) const;
    void PlayFindEffects(ISpyItem& item, const FPoint& position);
    void PayForFind(const ISpyItem& item, const FPoint& position);
    void UpdateListEntries(float dt);
    // The list's found flags of the item (a group's once it is empty).
    void MarkFound(const std::shared_ptr<ISpyItem>& item);
    // One entry of the list at (tx, ty), squeezed by scale.
    void DrawListEntry(const std::string& text, ISpyItemString* entry, ISpyStringStripe* stripe, int tx, int ty,
                       float scale);
    void UpdatePlayTimers(float dt);
    void UpdateLevelKind(float dt);
    void UpdateSilhouettes(float dt);
    void UpdateDiverPause(float dt);
    // Each flock swims; one that has rested its time starts on a random track.
    void UpdateFishFlocks(float dt);
    // The flocks' fish of one depth layer, each with its own picture.
    void DrawFishLayer(int layer);
    // Before an object is drawn: the first three fish anchors bring in the
    // fish layers 3, 2 and 1.
    void DrawFishBefore(const ISpySprite& object, int& fishLayer);
    // The scene in the editor: the objects below the selection, the
    // selection pulsing (and highlighted), the objects above it, each as the
    // editor's switches say, and the selection's edit point.
    void DrawEditedScene(int& fishLayer);
    void AgeMissClicks(float dt);
    // Hints (ISpyFieldHints.cpp). The candidates a silhouette level hints
    // at end before its ninth item without group.
    std::size_t HintRange(const std::vector<std::shared_ptr<ISpyItem>>& candidates) const;
    // A random hintable candidate (not a shell, still to find); null after
    // 500 picks without one.
    std::shared_ptr<ISpyItem> PickHintItem(const std::vector<std::shared_ptr<ISpyItem>>& candidates) const;
    // "ShowHint": the no-hint bonus is lost; the flight starts from the
    // message's "pos" when there is an item to hint at.
    void ShowHint(const Message& message);
    // The countdown to the timed hint, which waits while a hint flies.
    void UpdateTimedHint(float dt);
    bool EditorMouseDown(const IPoint& point);
    // The editor's controls and the selection's: the level selector and top
    // cells, then the question, the selection's cells, its window and the
    // object list; true when one took the press.
    bool EditorControlsMouseDown(const IPoint& point);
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
    void EnableEditorMode(const Message& message);
    // The editor's block of AcceptMessage, while the editor is on.
    void AcceptEditorMessage(const Message& message);
    void RunEditorCommand(const std::string& command, bool press);
    // A key the top cells and then the other cells may answer: the first
    // "Command" of each list runs at once.
    void OfferKeyToCells(const Message& keyPress);
    void DeleteSelectedObject();
    // The selection keys: Page Down/Up step, Home/End move the selection.
    void SelectionKey(int key);
    void SwapObjects(std::size_t first, std::size_t second);
    // One inert or installed window per object, each showing its object.
    void MakeEditorWindows();
    // The property window of the selected object; null when none.
    FieldObjectWindow* SelectedWindow() const;
    // The editor's level file writing (ISpyFieldEditorSave.cpp): "SaveLevel"
    // rewrites "Items", "SaveGroups" "Groups"; the old file stays as ".bak".
    void SaveLevel();
    void SaveGroups();
    // Every object of the loaded level file in its file order as edited:
    // `objects`, with those the item choice removed put back.
    std::vector<std::shared_ptr<ISpySprite>> ObjectsToSave() const;
    // "InsertObject" and "ApplyChange": a copy of the selected object's
    // edited XML built just before it or in its place.
    void InsertSelectedObject();
    void ApplySelectedChange();
    void WriteGroups(TiXmlDocument& document) const;
    void SelectInEditor(const std::shared_ptr<ISpySprite>& object);
    // "OnSelectInCombobox" of the group list: the selected object's window
    // takes the chosen "value" as its general property "group".
    void SelectGroupInWindow(const Message& message);
    // The group list ("Combobox1") offers no group and every group; the
    // group editor ("EditGroup") gets every wording of every group.
    void FillGroupCombobox() const;
    void FillGroupEditor() const;

    // Counters of one load: objects in named groups (not "shells") as the
    // choice goes on and when the scene was read, and the groups shown.
    int groupedCount = 0;
    int groupedAtLoad = 0;
    int groupsToShow = 0;
};
