#pragma once

#include "decor/Beauty.h"

#include "core/curves/SplinePath.h"
#include "core/curves/TimeSpline.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/math/Vector3.h"

#include <memory>
#include <string>

class DecorationPanel;
class SmoothChangableFloat;
class ThreeD;

// The unique id of the decoration being dragged; -1 when none. One at a time.
extern int draggedDecorationId;

// A decoration (or plant) living in the tank. The player picks it up and
// drags it over the floor (a press and a move beyond "OFFSET_FOR_MOVE"
// pixels, or a press with the move tool or in the design state), it flies
// back when dropped outside the visible floor, and its panel (when built with
// one) resizes, mirrors and sells it. A decoration bought in the store
// arrives hanging on the cursor (isNew) and is paid for when first put down;
// a right click or "DeleteInsertingDecoration" cancels it unpaid.
//
// Told ("ChangeMode", "2D") it is drawn flat, as the design inventory and the
// think balloons show it: every operation is then the decoration's own.
// ("ChangeMode", "3D") puts it back into the tank, hanging on the cursor.
//
// Screen points are 1024 x 768 layout pixels, y up; tank points are the
// tank's space (position: the bottom centre of the picture).
class BeautyMover : public Beauty {
public:
    enum Mode { kNoMode = 0, kPressed = 1, kDragging = 2, kNormal = 3, kFlyingBack = 4, kSelling = 5, kRemoved = 6 };

    // A size multiplier below 0 (and any for a new decoration) takes the
    // description's default. withPanel: the panel of "decorationPanel" in
    // "CommonDescriptions.xml" and the placement-disallowed sign.
    BeautyMover(const rapidxml::xml_node<char>* element, const std::string& type, const std::string& name,
                const math::Vector3& position, float sizeMultiplier, bool mirrored, const std::string& backgroundName,
                bool isNew = false, bool withPanel = false);
    ~BeautyMover() override;

    void AcceptMessage(const Message& message) override;
    void Draw() override;
    // The panel and the cancel tip, in screen space after the scene.
    void DrawOverlay() override;
    void Update(float dt) override;
    bool MouseDown(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void MouseWheel(int steps) override;
    bool ContainsPoint(const IPoint& point) override;
    int GetCursorState(const IPoint& point) override;
    bool IsFinished() override { return mode == kRemoved; }
    math::Vector3 GetPosition() override { return position; }
    bool IsInsideBorder(const IPoint& point) override;
    FPoint GetDrawnSize() override { return FPoint(GetWidth() * scale, GetHeight() * scale); }
    // Appends the decoration's record to the player's current tank.
    void SaveToTankInfo() override;

    bool IsFlat() const { return flat; }
    int GetMode() const { return mode; }
    bool IsNew() const { return isNew; }
    float GetSizeMultiplier() const { return sizeMultiplier; }
    bool IsMirrored() const { return mirrored; }
    float GetScale() const { return scale; }
    float GetDepthFactor() const { return depthFactor; }
    bool IsOutsideFloor() const { return outsideFloor; }
    const FPoint& GetPanelAnchor() const { return panelAnchor; }
    float GetCancelTipAlpha() const { return cancelTipAlpha; }
    const std::shared_ptr<DecorationPanel>& GetPanel() const { return panel; }

    // The description's coin price; the sell price is it times
    // "SellingDecorationPriceMultiplier" (0 when absent), truncated.
    int GetPrice() const;
    int GetSellPrice() const;
    // Hangs a just-bought decoration on the cursor by the picture point
    // grabPoint, drawn k times its tank size; answers its size on screen.
    float PlaceAtCursor(const FPoint& grabPoint, float k);
    void UpdatePanel(float dt);
    void ToggleMirror();
    // The picture point (unscaled pixels from the drawn area's lower-left
    // corner) held under the cursor.
    const FPoint& GetFixingPoint() const { return grabOffset; }
    // Its size as seen in the tank: the view's perspective factor at its
    // place times its own scale.
    float GetViewScale() const;
    // Back to where its last drag in the tank began, when one was saved (the
    // saved place is then forgotten); its next ("ChangeMode", "3D") sets it
    // down there, at rest, instead of hanging it on the cursor.
    void RestoreSavedPosition();
    // The i-th fish point in tank space; an index outside the list is logged
    // and answered with an empty point.
    FishPointDescription GetFishPointDescription(int index) const;
    // The developer's frame: with the decoration frames shown and "devMode",
    // opaque red 2 x 2 dots along the picture's rectangle, one a unit, under
    // the decoration's transform.
    void DrawDebugFrame();
    bool InStateNormal() const { return mode == kNormal; }
    bool IsAllocationBad() const { return position.y > 1.0f; }
    void SetMode(int newMode);

    // Seconds of the fly-back and of the sell animation.
    static constexpr float kFlightDuration = 0.5f;
    static constexpr float kSellSpeed = 2.0f;

private:
    // Construction steps.
    void MakePanel();
    void StartPurchaseTip();

    // SetMode's side effects (BeautyMoverModes.cpp).
    void PostDragMessages(int newMode);
    void StartFlyBack();
    void CompletePurchase();
    void SendAddStar();
    void StartSelling();

    // Messages (BeautyMoverModes.cpp).
    bool AcceptPanelMessage(const Message& message);
    void EnterTank(const Message& message);
    void AskToSell(const std::string& data);
    void RemoveBySale(const Message& message);
    void Sell();
    void SendSaleBubbles();

    void UpdateCancelTip(float dt);
    void UpdateScale();
    void UpdatePanelPosition();
    void ShowPanel();
    bool PanelIsHiding() const;
    FPoint ScreenToLocal(const IPoint& point, bool keepScaled) const;
    IPoint LocalPoint(const IPoint& point) const { return ScreenToLocal(point, false).ToIPoint(); }
    void FollowCursor(const IPoint& mouse);
    void PlaceUnderCursor(const FPoint& grabPoint, float k);
    void DrawInTankScene();
    void DrawPlacementSign();

    float cancelTipAlpha = -1.0f;  // -1 inactive, else 0..1
    bool cancelTipVisible = false;
    bool flat = false;
    std::shared_ptr<SmoothChangableFloat> sizeAnimation;  // inventory size to tank size; empty when none
    float scale = 1.0f;
    float depthFactor = 1.0f;
    int mode = kNoMode;
    Render::Texture* placementDisallowedTexture = nullptr;  // held by the resource manager
    bool outsideFloor = false;
    math::Vector3 position;
    math::Vector3 dragStartPosition;
    bool hasDragStartPosition = false;
    bool restoredPosition = false;  // the next entry into the tank keeps the position
    math::Vector3 scaleBasePosition{2.0f, 0.0f, 0.0f};
    FPoint grabOffset{-1.0f, -1.0f};  // unscaled picture point held by the cursor
    IPoint lastMousePos;
    math::Vector3 pressPoint;
    std::shared_ptr<DecorationPanel> panel;
    FPoint panelAnchor;
    FPoint tipScreenPos;
    bool isNew;
    float sizeMultiplier;
    bool mirrored;
    SplinePath<math::Vector3> flightPath;
    float flightDuration = 1.0f;
    float flightProgress = 0.0f;
    math::TimeSpline sellScaleCurve;
    math::TimeSpline sellAlphaCurve;
    float sellProgress = 0.0f;
    bool acting;
};

// "count" of the "AddStar" a purchase sends, by the player's rank minus the
// decoration's minimum rank: 5 for 0 to 2 (and below 0), 4, 3, 2, and 1 from 10 on.
int StarCountForRankDifference(int difference);

// Lets the fish's think balloons make flat decorations.
void InstallFlatDecorationMaker();
