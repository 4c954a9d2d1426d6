#pragma once

#include "core/math/IPoint.h"
#include "scene/particles/EffectsContainer.h"
#include "sprites/VisualObject.h"
#include "state/BackgroundGroupHold.h"
#include "state/PendingPurchase.h"
#include "state/TankInfo.h"
#include "tank/TankTutorial.h"
#include "widgets/PeriodicEvent.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class BaseTankItem;
class Eyes;
class Fish;
class FoodPiece;
class GregariousGroup;
class TankBackground;
class DesignInventory;
class Message;
class VariableSet;

namespace GUI {
class Widget;
}

namespace Render {
class ModelAnimation;
class ShaderProgram;
class Target;
}  // namespace Render

// The aquarium scene: owns every item living in one tank (fish, food,
// decorations, bubbles, dropped stars, coins and shells) in one list, keeps
// typed views of that list for the scripts and the tank's own passes, and
// draws the items in the tank's perspective view, far to near.
//
// Owners: the tank screen (active), the screensaver (active, detached: it
// shows a tank that is not the player's current one) and the match-3 board
// (inactive, read-only backdrop loaded from a level's tank file).
class Tank : public VisualObject {
public:
    using Items = std::vector<std::shared_ptr<BaseTankItem>>;
    // Non-owning views of `items`, rebuilt by every Update: valid only until
    // the next Update, since an item the list released may still stand here.
    // Each view is a type of its own, so that each has its own script class.
    // Items whose classes live above the tank are held as tank items.
    template <int Kind>
    struct ItemView : std::vector<BaseTankItem*> {};
    using Fishes = std::vector<Fish*>;
    using FoodPieces = ItemView<0>;
    using Decorations = ItemView<1>;
    using XpStars = ItemView<2>;
    using TankCoins = ItemView<3>;

    // The guide fish's kind in the fish table (0 with speeded loading).
    static constexpr int kTutorialTurtleKind = 16;

    // active: the items' idle animations run every frame.
    explicit Tank(bool active = false);
    ~Tank() override;
    Tank(const Tank&) = delete;
    Tank& operator=(const Tank&) = delete;

    // Persistence (TankPersistence.cpp).
    // Writes the decorations and fish into the player's current tank record;
    // nothing when readOnly is true or the tank is detached (it shows a tank
    // that is not the player's current one).
    void SaveTankInfo(bool readOnly);
    // Builds the tank from the player's current tank record.
    void LoadTank(bool skipPollutionMessage);
    // Builds the tank from a record; not detached means a read-only backdrop.
    void InitFromTankInfo(TankInfo record, bool detached, bool skipInitializeTank);
    // A level's tank file: the root's "TankInfo" element (or a bare
    // "TankInfo" root). A file that cannot be read, or has no such element,
    // is logged and leaves the tank as it was. With applyToPlayer the
    // loaded items are also written into the player's current tank.
    void LoadFromTankInfoXml(const std::string& path, bool applyToPlayer);
    // The decorations' and plants' own resources (their effects' pictures),
    // uploaded by every load and released before the tank changes.
    void UploadDecorationResources();
    void ReleaseDecorationResources();
    // Switches the background; a detached tank uploads and releases no
    // resource group and writes nothing into the player's record.
    void SetBackground(const std::string& name);
    // The background whose resource group "Background" + name this tank
    // keeps uploaded (counted, so another tank showing it keeps it too);
    // empty while it keeps none.
    const std::string& GetLoadedBackgroundGroup() const { return loadedBackgroundGroup.GetName(); }

    void Draw() override;
    // One frame: items update, finished items leave, the views are rebuilt,
    // behaviours and schools run (not in a read-only tank), and the picking
    // pass finds the item under the mouse.
    void Update(float dt) override;
    // The tank's own messages (TankMessages.cpp); the others pass on to
    // every item.
    void AcceptMessage(const Message& message) override;
    // The wheel goes to the decoration under the mouse. In developer mode
    // with F held it adds (steps > 0, one fish whatever the count) or
    // removes (one fish a step) fish; with Z it scales the decorations' size
    // coefficient by 1.05 a step; with Q or W it moves the near or the far
    // plane by 10 a step.
    void MouseWheel(int steps) override;
    // The mouse (TankMouseInput.cpp). A press goes to the items topmost
    // first (a fish counts as hit when it is the one picked under the
    // mouse); a press that no item but a fish took asks the script hook
    // "LeftMouseClick" whether it knocked on the glass. Releases and moves
    // reach every item.
    bool MouseDown(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    bool ContainsPoint(const IPoint& point) override;
    int GetCursorState(const IPoint& point) override;

    // The tutorial (TankMouseInput.cpp). Load reads its steps; with the
    // owner widget it makes its skip button there.
    void LoadTutorial(GUI::Widget* owner);
    bool IsTutorialActive() const { return tutorial.IsActive(); }
    // True without a running tutorial; else whether the step lets a press
    // at the point (or the panels a hover there) through.
    bool IsClickAllowedByTutorial(const IPoint& point) const;
    bool IsHoverAllowedByTutorial(const IPoint& point);
    bool IsInputPassedByTutorial() const;
    // The running tutorial's step, else empty.
    std::string GetTutorialStepName() const;
    void SkipTutorial();
    // The tutorial and, while it shows it, its guide fish advance by dt
    // (called by Update).
    void UpdateTutorial(float dt);
    // Drawn by the owner after its panels: the tutorial, its guide fish and
    // the developer overlay.
    void DrawOverlay();

    // Developer tools (TankDeveloperTools.cpp), with "devMode" and the
    // decoration frames on: while a decoration is selected, the held keys
    // edit it 100 times a second of frame time (Home/End with an arrow: its
    // borders; 6, 7, 8 with arrows: the selected fish point's position,
    // direction and look-at point; 1 to 5 select a fish point it has).
    void RunDeveloperKeys(float dt);
    // A press on "SAVE SELECTED DECORATION" (shown once the decoration was
    // edited) saves it; the press goes on as usual.
    void PressDeveloperButtons(const IPoint& point);
    // Rewrites the selected decoration's element in the decorations file,
    // keeping the old file as ".bak"; false, logged, when nothing was written.
    bool SaveSelectedDecoration(const std::string& fileName);
    // Inside the tank's projection, after the items: each fish point of the
    // selected decoration (until the key 0 is held) as a square, red for
    // the selected point and green for the others, the fish shadow on the
    // floor under it and the preview fish standing in it; then the
    // decoration's frame.
    void DrawFishPointPreview();
    // After the projection: each previewed point's number below it.
    void DrawFishPointNumbers();
    // The model of the developer's preview fish: "batfish" in the
    // hidden-object mode, else "angelFish".
    static std::string GetPreloadedFishModelName();
    const std::shared_ptr<Render::ModelAnimation>& GetPreviewFishModel() const { return previewFishModel; }
    void ResetSelectedDecoration();
    // "pollution" and "maxPollution", Z_NEAR or Z_FAR while Q or W is held,
    // and with the frames on the save label and the decoration's own overlay.
    void DrawDeveloperOverlay();
    void SelectDecoration(const std::shared_ptr<BaseTankItem>& item);
    const std::shared_ptr<BaseTankItem>& GetSelectedDecoration() const { return selectedDecoration; }
    int GetSelectedFishPoint() const { return selectedFishPoint; }
    bool IsSelectedDecorationChanged() const { return selectedDecorationChanged; }

    // Sets the script globals "fishes", "foodPieces", "decorations",
    // "xpStars" and "tankCoins" to this tank's views (TankBindings.cpp).
    // The tank calls it before each script function it calls, so the
    // scripts see the views of the tank that called them.
    void RefreshScriptView();
    // Empties the views, `items`, the kept records and the schools; waiting
    // items stay.
    void Clear();
    // Draws the items far to near in three passes (model, overlay, top overlay).
    void DrawItems();

    // Appends an item (fog from the current background).
    void AddItem(const std::shared_ptr<BaseTankItem>& item);
    // An amount in drops of about amount / drops each, brought to a multiple
    // of 5 when that is not 0; the last drop also takes a rest below half a
    // drop. Nothing for an amount of 0 or less; one drop of the whole amount
    // when no drop count is given.
    static std::vector<int> SplitIntoDrops(int amount, int drops);
    // Gives a pool of satiety to the fish, about an equal share each (within
    // 15 percent, at most 100), the last fish what is left.
    void ShareFoodAmongFish(int total);

    // The passes that let the flying coins and shells draw themselves above
    // the panels, and the bought background or tank while it arrives
    // (TankDrops.cpp); the tank screen calls them while it draws.
    void DrawDisappearingTankCoins();
    void DrawDisappearingTankShells();
    // disappear: the experience bar is away, so the stars hold.
    void DrawDisappearingXpStars(bool disappear);
    void DrawPurchaseTransitions();

    // The design inventory (TankDesignHandOver.cpp): "GiveDecorationToDesignPanel"
    // hands it the decoration whose unique id GameInfo names for it,
    // "ReturnDecorationToTank" takes back the one it lets go.
    void SetDesignInventory(const std::weak_ptr<DesignInventory>& inventory);
    void GiveDecorationToDesignPanel();
    void ReturnDecorationToTank();

    const Items& GetItems() const { return items; }
    int GetTankMode() const { return tankMode; }
    const Fishes& GetFishes() const { return fishes; }
    const FoodPieces& GetFoodPieces() const { return foodPieces; }
    const Decorations& GetDecorations() const { return decorations; }
    const XpStars& GetXpStars() const { return xpStars; }
    const TankCoins& GetTankCoins() const { return tankCoins; }
    const std::map<int, std::shared_ptr<GregariousGroup>>& GetGregariousGroups() const { return gregariousGroups; }
    // The school of a gregarious kind, made on first need.
    std::shared_ptr<GregariousGroup> GroupForKind(int kindIndex);

    // The floor grid (TankFloorGrid.cpp): 12 rows from the back (depth
    // -1800) to the front (-300), 20 columns from left to right; a cell is
    // (column, row) and (-1, -1) stands for none. Landed drops take a cell
    // and give it back with "FreeFieldGridPosition".
    static constexpr int kGridRows = 12;
    static constexpr int kGridColumns = 20;
    // The tank point of the cell at the height; odd rows are shifted by half
    // a column, and the floor narrows towards the back as the view does.
    static math::Vector3 GridCellToTankPoint(const IPoint& cell, float height);
    math::Vector3 RandomGridPoint(float height) const;
    // Takes a free cell whose row neighbours within margin are free too and
    // that no decoration's picture covers on screen, searching from a random
    // cell among the rows front-most rows (1 to 12); (-1, -1) on a full floor.
    IPoint FindFreeGridCell(float height, int margin, int rows);
    // Whether no decoration, star or coin in front hides the tank point.
    bool IsTankPointVisible(const math::Vector3& point) const;
    bool IsGridCellTaken(const IPoint& cell) const;
    // Frees the cells of the row from column - radius to column + radius.
    void FreeGridCells(const IPoint& cell, int radius);

    // Water ripples (TankRipples.cpp): a drag through the water, started by
    // "AddRipple" and ended by any release, rings the water and plays
    // running water that follows the cursor from left to right.
    // The targets the scene and the ripple normals are drawn into, 4 : 3 at
    // the screen's height, made again only when that height changes;
    // release hands them back.
    void PrepareRippleTargets(bool release);
    // With the ripple shader and a ring on the water, draws the scene and
    // the ripple normals into the targets; nothing otherwise.
    void CaptureForRipples();
    // The ripple shader, when post effects are on and it is declared (at
    // every LoadTank; it stays otherwise).
    void TakeRippleShader();
    // The sound's stereo position at the cursor's x: -1 at the left border,
    // +1 at the right border and beyond.
    static float RipplePan(float x);
    // The knock on the glass: full and left at the bottom left, 0.3 and
    // right at the top right (y grows upwards). x: volume, y: pan.
    static FPoint GlassKnockVolumeAndPan(const IPoint& point);
    bool IsRippling() const { return rippling; }
    float GetRippleTravel() const { return rippleTravel; }
    int GetRippleSound() const { return rippleSound; }
    const EffectsContainer& GetRippleEffects() const { return rippleEffects; }
    const EffectsContainer& GetRippleNormalEffects() const { return rippleNormalEffects; }
    // (width, height) of the scene target, (0, 0) without one.
    IPoint GetRippleTargetSize() const;
    const std::shared_ptr<BaseTankItem>& GetHoveredDecoration() const { return hoveredDecoration; }

    const std::string& GetBackgroundName() const { return backgroundName; }
    const std::shared_ptr<TankBackground>& GetBackground() const { return background; }
    const std::shared_ptr<Fish>& GetTutorialTurtle() const { return tutorialTurtle; }
    const TankTutorial& GetTutorial() const { return tutorial; }
    TankTutorial& GetTutorial() { return tutorial; }
    bool IsActive() const { return active; }
    bool IsReadOnly() const { return readOnly; }
    void SetReadOnly(bool value) { readOnly = value; }
    // Where something over the tank takes the pointer (the board over a
    // backdrop tank, the open store): with the pointer there the tank skips
    // the pass that looks up the item under the pointer each frame, and no
    // item is under it.
    void SetPointerCover(std::function<bool(const IPoint&)> covers) { pointerCover = std::move(covers); }
    bool IsDetached() const { return detached; }

private:
    // Animations of up to count items that can run one, chosen at random.
    void RunAnimations(int count);
    // The tank's messages before the items see them: true when the message
    // ends there.
    bool AcceptOwnMessage(const Message& message);
    // The tank's messages after the items saw them.
    void AcceptLastMessage(const Message& message);
    bool AcceptScreenStateMessage(const Message& message);
    bool AcceptUpkeepMessage(const Message& message);
    bool AcceptTutorialMessage(const Message& message);
    void ForwardToTutorial(const Message& message);
    void RestartTutorial();
    bool DeveloperToolsOn() const;
    void SendDeveloperEdit();
    void SendDeveloperEditMessage(const Message& message);
    // The preview fish, made on the first preview (not in the match-3-only
    // program); false without its model.
    bool MakePreviewFish();
    // The fish points of the selected decoration the preview shows: none
    // while the tools are off, the first ones up to a held key 0.
    int PreviewedFishPointCount() const;
    void DrawPreviewFish(const math::Vector3& position, const math::Vector3& direction);
    void ChooseDeveloperDecoration(const std::shared_ptr<BaseTankItem>& item);
    // tankMode and the player's "CurTankState" for it.
    void EnterScreenState(int mode);
    // ("ShowTutorial", hint) to the tank unless the hint was shown.
    void ShowHintOnce(const std::string& hint);
    void CallTankScript(const std::string& name);
    std::string CurrentRecordBackground() const;
    void ForEachDecoration(const std::function<void(BaseTankItem&)>& action);
    void CloseDesignMode();
    void CloseBackgroundsMode();
    void InitTankAfterMatch3(const std::string& data);
    void StartFreeCoinBanner();
    void ShowFreeCoinButton(const std::string& link);
    void ShowReturnHint();
    void ReturnFromLevel(const std::string& data);
    // The bought decoration of the unique id "number" is shown to the
    // script hook "NewDecorationBought"; an unknown id does nothing.
    void LookAtNewDecoration(const VariableSet& variables);
    void SaveTankMessage(const std::string& data);
    void LoadTankMessage();
    void AddBubble(const VariableSet& variables);
    // Drops (TankDrops.cpp).
    void AddTankCoins(const Message& message);
    void AddStar(const Message& message);
    // Hands the data to every star as "ChangeStateDeleting".
    void TurnStar(const std::string& data);
    void AddShells(const VariableSet& variables);
    // Collects the money of every coin still worth some.
    void CheckMoney();
    void StoreBuyButtonPressed(const VariableSet& variables);
    void BuyFish(const VariableSet& variables);
    void CountFishKinds();
    void AddFood(const VariableSet& variables);
    // Ends every food piece and shares their satiety among the fish.
    void TurnFood();
    void DeveloperKey(int code);
    void AddRipple();
    // A move while dragging: the sound follows, and every 20 pixels of travel
    // a new ripple rings and the fish hear a click. After the drag the sound
    // fades out.
    void DragRipples(const IPoint& point);
    // Draws the captured scene through the ripple shader; false when its
    // targets could not be made (nothing is drawn then).
    bool DrawRippleComposition();
    // True when no ring is on the water and the targets are the screen's
    // size: the composition would then show the scene pixel for pixel, so
    // the scene is drawn directly instead.
    bool RipplesShowNothing() const;
    void FreeFieldGridPosition(const VariableSet& variables);
    void TakeGridCells(int column, int row, int margin);
    void UpdateItems(float dt);
    // A bought tank's background (the store chose it): its resource group
    // "Background" + name is held for the arrival unless it is the loaded one
    // (or the tank is detached); which group counts as loaded does not
    // change. A group that no description declares is logged and not
    // uploaded.
    void UploadNewTankBackground(const std::string& name);
    // The arrivals of a bought background and a bought tank (TankArrivals.cpp).
    void UpdateBoughtBackground(float dt);
    void UpdateBoughtTank(float dt);
    void DrawArrivalIntoTarget(TankBackground& arriving, float p, bool withScene);
    void ClearViews();
    // Drops finished items and refills the views from `items`.
    void SortOutItems();
    void AddToView(const std::shared_ptr<BaseTankItem>& item);
    // Erases the item; true when it is one the tank saves (fish, decoration).
    bool RemoveItem(std::size_t index);
    void RunBehaviours(float dt);
    // Sends hungry fish to a random free food piece; true when a fish was hungry.
    bool FeedHungryFish();
    // Once the feeding hint was shown and every fish has eaten, puts the
    // food cursor away.
    void PutFoodBasketAway();
    void PickItemUnderMouse();
    void AddDeveloperFish();
    void RemoveDeveloperFish(int count);
    // Changes the fish count of the player's current tank, unless this tank
    // is not the player's (read-only backdrop or detached).
    void ChangePlayerFishCount(int delta);
    void MakeTutorialTurtle();
    void MakeGregariousGroups();
    // Ages the record's fish for the time since its last save.
    void CatchUpTimeAway(TankInfo& record);
    // The bought upgrades the level file lists for the background under
    // the root's element of the background's name.
    void LoadLevelUpgrades(const Xml::TiXmlElement* root, bool applyToPlayer);
    // withPanels: the decorations get their panels (not in the screensaver
    // or a backdrop).
    void ItemsFromRecord(const TankInfo& record, bool withPanels);
    std::shared_ptr<BaseTankItem> DecorationFromRecord(const TankInfo::ItemInfo& record, bool withPanel);
    std::shared_ptr<Fish> FishFromRecord(const TankInfo::ItemInfo& record);

    // In design mode, names the decoration dragged in the tank to the inventory.
    void OfferDraggedDecorationToDesign();
    // Sets the view globals to nil when this tank published them last.
    void WithdrawScriptView();

    bool active = false;
    bool readOnly = false;
    std::function<bool(const IPoint&)> pointerCover;
    bool detached = false;
    std::string backgroundName;
    BackgroundGroupHold loadedBackgroundGroup;
    std::shared_ptr<TankBackground> background;

    TankTutorial tutorial;
    std::weak_ptr<DesignInventory> designInventory;
    std::shared_ptr<Fish> tutorialTurtle;
    Items items;
    // Records of the player's tank that became no item (a fish of a kind the
    // fish table lacks, an item of an unknown type): written back as read,
    // so that a save never drops what the player owns.
    std::vector<TankInfo::ItemInfo> keptRecords;
    Items waitingItems;
    std::array<std::array<bool, kGridColumns>, kGridRows> floorGrid{};  // true: taken
    std::map<int, std::shared_ptr<GregariousGroup>> gregariousGroups;
    std::shared_ptr<BaseTankItem> hoveredDecoration;
    IPoint lastMousePos;  // the hovered decoration is looked up again only when the pointer moved

    // Food pieces any fish may take, refilled with the views.
    std::vector<std::shared_ptr<FoodPiece>> freeFood;
    Fishes fishes;
    FoodPieces foodPieces;
    Decorations decorations;
    XpStars xpStars;
    TankCoins tankCoins;

    // The tank screen's state given to the scripts as "TankState":
    // 0 a panel on screen, 1 design inventory, 2 backgrounds, 3 main menu,
    // 4 normal.
    int tankMode = 3;
    bool selectedDecorationChanged = false;
    std::shared_ptr<BaseTankItem> selectedDecoration;  // the decoration the developer tools edit
    int selectedFishPoint = 0;
    PeriodicEvent devRepeatTimer{0.01f};
    std::shared_ptr<Render::ModelAnimation> previewFishModel;
    std::shared_ptr<Eyes> previewFishEyes;
    bool previewFishTried = false;  // the model is looked up once
    EffectsContainer rippleEffects;        // drawn over the items without the shader
    EffectsContainer rippleNormalEffects;  // drawn into the ripple target only
    Render::ShaderProgram* rippleShader = nullptr;  // not owned
    bool rippling = false;
    int rippleSound = -1;
    float rippleTravel = 0.0f;  // pixels since the last ripple
    Render::Target* sceneTarget = nullptr;
    Render::Target* rippleTarget = nullptr;
    bool capturing = false;
    bool sceneCaptured = false;  // by the last update, for this frame's composition
    // The bought background and the bought tank while they arrive.
    PurchaseArrival boughtBackground;
    PurchaseArrival newTank;
    int newTankNumber = -1;  // the bought tank's number, counted from 1
};
