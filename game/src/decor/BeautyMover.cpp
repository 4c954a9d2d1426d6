/*
 * Places a decoration in the tank: it follows the mouse while being bought, is scaled by its
 * depth, and can be resized and mirrored through a panel. The tank position decides the depth
 * factor, which together with the size multiplier gives the drawn scale; that scale in turn feeds
 * the conversions between screen, image and tank coordinates. While a panel exists it holds the
 * size and the mirroring, and UpdateScale copies them back, so changes have to go through the
 * panel. The panel is optional and is tested for null before use.
 */
#include "decor/BeautyMover.h"

#include "aquarium/ThreeD.h"
#include "core/Log.h"
#include "core/math/MathFunctions.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "decor/DecorationPanel.h"
#include "gui/InputSystemImpl.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/TankScreenState.h"
#include "widgets/SmoothChangableFloat.h"

#include <algorithm>
#include <cmath>

// Shared by all decorations: the id of the one being dragged, or -1 for none.
int draggedDecorationId = -1;

namespace {

// The view gives its tilt in radians, as the cosine and sine in GetFishPointDescription need it,
// while ScreenToLocal passes it on in degrees.
constexpr float kBeautyMoverDegreesPerRadian = 180.0f / 3.1415927f;
constexpr int kBeautyMoverMostTippedPurchases = 3;

bool BeautyMoverCancelTextExists()
{
    return Core::resourceManager.HasText("CancelToBuy");
}

}  // namespace

// A new decoration takes the default size whatever is passed in; for an existing one a negative
// multiplier asks for the default. A new one also ignores position_, since the cursor places it,
// and starts in dragging mode and not yet acting.
BeautyMover::BeautyMover(const rapidxml::xml_node<char>* element, const std::string& type, const std::string& name,
                         const math::Vector3& position_, float sizeMultiplier_, bool mirrored_,
                         const std::string& backgroundName, bool isNew_, bool withPanel)
    : Beauty(element, type, name, backgroundName), isNew(isNew_),
      sizeMultiplier(isNew_ || sizeMultiplier_ < 0.0f ? GetDefaultSizeMultiplier() : sizeMultiplier_),
      mirrored(mirrored_), acting(!isNew_)
{
    // The panel is made before the first UpdateScale, which reads the size and mirroring from it.
    // MakePanel has handed it the starting values by then.
    if (withPanel)
        MakePanel();
    // Comes before FollowCursor, which multiplies the grab offset by the scale.
    UpdateScale();
    if (isNew) {
        // A new decoration hangs from the cursor by its middle.
        grabOffset = FPoint(GetWidth() / 2.0f, GetHeight() / 2.0f);
        FollowCursor(Core::inputSystem.GetMousePos());
        SetMode(kDragging);
        StartPurchaseTip();
    } else {
        position = position_;
        SetMode(kNormal);
    }
    if (withPanel) {
        placementDisallowedTexture = Core::resourceManager.GetTexture("#placement_disallowed");
        outsideFloor = TankView().IsOutsideFloorRect(position);
    }
    // Selling swells the decoration slightly to 1.05 and then shrinks it to nothing, while it
    // fades quickly to 0.1 and then slowly to 0. Tangents depend on neighbouring keys, so they are
    // calculated once all keys are in.
    sellScaleCurve.AddKey(0.0f, 1.0f);
    sellScaleCurve.AddKey(0.1f, 1.05f);
    sellScaleCurve.AddKey(1.0f, 0.0f);
    sellScaleCurve.CalculateTangents(false);
    sellAlphaCurve.AddKey(0.0f, 1.0f);
    sellAlphaCurve.AddKey(0.3f, 0.1f);
    sellAlphaCurve.AddKey(1.0f, 0.0f);
    sellAlphaCurve.CalculateTangents(false);
}

BeautyMover::~BeautyMover()
{
    // Clears the shared id only if it is this decoration's own, so that destroying one does not
    // end the drag of another.
    if (draggedDecorationId == GetUniqueId())
        draggedDecorationId = -1;
}

// Without its description the decoration works on with no panel, and the failure is logged.
void BeautyMover::MakePanel()
{
    // Held for the whole method, because the element pointers below lead into this file's tree.
    const std::shared_ptr<XmlFile> descriptions = gameInfo.GetCommonDescriptions();
    const rapidxml::xml_node<char>* root = descriptions ? descriptions->GetRoot() : nullptr;
    const rapidxml::xml_node<char>* element = root ? root->first_node("decorationPanel") : nullptr;
    if (!element) {
        Core::LogError("CommonDescriptions.xml: no \"decorationPanel\"; the decoration \"" + GetId() +
                       "\" has no panel");
        return;
    }
    panel = std::make_shared<DecorationPanel>(0, GetMinSizeMultiplier(), GetMaxSizeMultiplier());
    panel->Load(element, GetUniqueId(), sizeMultiplier, mirrored);
    // The panel starts out hidden; ShowPanel brings it up.
    panel->AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
}

// The cancel tip shows for the player's first three purchases only.
void BeautyMover::StartPurchaseTip()
{
    // With 2 stored, this is purchase 3: the tip shows and 3 is stored. After that the sum is 4
    // and the stored count no longer changes. When the text is missing, nothing is counted either.
    const int shown = gameInfo.getLocalInt("cancelTipShown", 0) + 1;
    if (!BeautyMoverCancelTextExists() || shown > kBeautyMoverMostTippedPurchases)
        return;
    cancelTipAlpha = 0.0f;
    cancelTipVisible = true;
    gameInfo.setLocalInt("cancelTipShown", shown);
}

int BeautyMover::GetPrice() const
{
    const DecorationDescription* description = gameInfo.FindDecorationDescription(GetId());
    if (!description) {
        Core::LogError("Decorations: no description of \"" + GetId() + "\"; its price is 0");
        return 0;
    }
    return description->price;
}

int BeautyMover::GetSellPrice() const
{
    // The fraction is dropped: a price of 25 at a multiplier of 0.5 sells for 12. Without the
    // global value the result is 0.
    return int(float(GetPrice()) * gameInfo.getGlobalFloat("SellingDecorationPriceMultiplier", 0.0f));
}

// Adds a record of this decoration to the active player's current tank. The record's pulchritude
// is derived from the price, so a decoration without a description is rated as one costing 0.
void BeautyMover::SaveToTankInfo()
{
    const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    if (!player) {
        Core::LogError("Tank: there is no active player to save the decoration \"" + GetId() + "\" for");
        return;
    }
    TankInfo::ItemInfo record;
    record.position = position;
    record.name = GetId();
    record.type = GetType();
    record.sizeMultiplier = sizeMultiplier;
    record.pulchritude = gameInfo.GetPulchritudeForPrice(GetPrice());
    record.mirrored = mirrored;
    player->GetCurrentTankInfo().AddItemInfo(record);
}

// Drawn scale: "DecorationSizeCoefficient" x depth factor x the player's
// multiplier x the size animation. The depth factor falls from 1 at the
// floor's far edge to 0.5 at the placement height, seen on screen.
void BeautyMover::UpdateScale()
{
    // The depth factor is worked out again only when x or y has changed since the last time.
    if (position.x != scaleBasePosition.x || position.y != scaleBasePosition.y) {
        scaleBasePosition = position;
        if (position.y <= 1.0f) {
            depthFactor = 1.0f;
        } else {
            const ThreeD& view = TankView();
            const float farEdge = view.GetFloorFarEdgeY();
            const float span = float(GetPlacementHeight()) - farEdge;
            // With the far edge at 300 and the placement height at 700, a decoration seen at 500
            // has d = 0.5 and a factor of 0.75. Outside that range the factor stays at 1 or 0.5,
            // and a zero span counts as d = 1 to avoid the division.
            const float d = span != 0.0f ? (view.Get2DScreenPosFrom3DSpacePos(position).y - farEdge) / span : 1.0f;
            depthFactor = d <= 0.0f ? 1.0f : (d >= 1.0f ? 0.5f : 1.0f - 0.5f * d);
        }
    } else if (!panel || (panel->IsDisappeared() && !sizeAnimation)) {
        // Nothing has moved, and with no visible panel or running animation the size cannot have
        // changed either.
        return;
    }
    if (panel) {
        sizeMultiplier = panel->GetSizeMultiplier();
        mirrored = panel->IsMirrored();
    }
    const float newScale = gameInfo.getGlobalFloat("DecorationSizeCoefficient", 0.0f) * depthFactor *
                           sizeMultiplier * (sizeAnimation ? sizeAnimation->GetValue() : 1.0f);
    // The panel is moved only along with a new scale, not on each call.
    if (newScale != scale) {
        scale = newScale;
        UpdatePanelPosition();
    }
}

// Below the decoration's foot, kept inside the layout: 4 pixels from the
// sides and no higher up than y 115 (180 in the design state).
void BeautyMover::UpdatePanelPosition()
{
    if (!panel)
        return;
    const int h = panel->GetBackgroundHeight();
    const int w = panel->GetBackgroundWidth();
    // The foot is lowered by the panel's height in tank space and then projected, so the distance
    // on screen follows the perspective.
    const FPoint foot = TankView().Get2DScreenPosFrom3DSpacePos(position + math::Vector3(0.0f, -float(h), 0.0f));
    panelAnchor = FPoint(foot.ToIPoint());
    // A height of 150 becomes 180 in the design state and stays 150 in the others, where 90 would
    // be raised to 115.
    if (panelAnchor.y < 180.0f)
        panelAnchor.y = TankScreenState::currentWidgetState == "Design" ? 180.0f : std::max(panelAnchor.y, 115.0f);
    // The anchor is the panel's horizontal centre: a panel 200 wide is kept between x 104 and 920
    // in a layout 1024 wide.
    if (float(w / 2 + 4) > panelAnchor.x)
        panelAnchor.x = float(w) * 0.5f + 4.0f;
    if (1020.0f - float(w / 2) < panelAnchor.x)
        panelAnchor.x = 1024.0f - float(w) * 0.5f - 4.0f;
    panel->SetAnchor(panelAnchor);
}

// Turns a screen point into a point on the unmirrored image, in drawn size if keepScaled is set,
// otherwise in original pixels. With a width of 200 and a scale of 0.5, x = 30 gives (30 - 50) /
// 0.5 + 100 = 60; mirrored, 30 first becomes 70 and gives 140. A zero scale returns the point
// undivided.
FPoint BeautyMover::ScreenToLocal(const IPoint& point, bool keepScaled) const
{
    const float width = GetWidth();
    const float halfScaled = width * scale / 2.0f;
    FPoint p = TankView().GetItemPointUnderScreenPos(
        FPoint(point), position, TankView().GetTilt() * kBeautyMoverDegreesPerRadian, halfScaled);
    if (mirrored)
        p.x = width * scale - p.x;
    if (keepScaled || scale == 0.0f)
        return p;
    return (p - FPoint(halfScaled, 0.0f)) / scale + FPoint(width / 2.0f, 0.0f);
}

// grabOffset is kept in pixels of the unmirrored, unscaled image, so it is flipped and scaled
// here: at a width of 200 a grab at x = 30 counts as 170 when mirrored.
void BeautyMover::FollowCursor(const IPoint& mouse)
{
    FPoint offset = grabOffset;
    if (mirrored)
        offset.x = GetWidth() - offset.x;
    position = TankView().GetTankPointUnderScreenPos(FPoint(mouse), offset * scale, GetWidth() * scale / 2.0f);
}

// Places the decoration so that grabPoint, drawn at scale k, lies under the cursor. It does so by
// aiming the bottom centre: for a width of 200, a grab at (60, 40) and k = 0.5, the target is the
// cursor shifted by (20, -20). The new position can change the depth, so the scale is updated
// last.
void BeautyMover::PlaceUnderCursor(const FPoint& grabPoint, float k)
{
    grabOffset = grabPoint;
    const float width = GetWidth();
    const FPoint shift = (FPoint(width / 2.0f, 0.0f) - grabPoint) * k;
    const FPoint target = FPoint(Core::inputSystem.GetMousePos() + shift.ToIPoint());
    position = TankView().GetTankPointUnderScreenPos(target, FPoint(width / 2.0f, 0.0f), width / 2.0f);
    UpdateScale();
}

// Returns the view scale at the new place, which can differ from the k passed in because it
// depends on the position.
float BeautyMover::PlaceAtCursor(const FPoint& grabPoint, float k)
{
    PlaceUnderCursor(grabPoint, k);
    return GetViewScale();
}

float BeautyMover::GetViewScale() const
{
    return TankView().GetPerspectiveScale(position) * scale;
}

void BeautyMover::UpdatePanel(float dt)
{
    if (panel)
        panel->Update(dt);
}

// With a panel the flip is made there and read back; setting the member alone would be undone by
// the next UpdateScale that reads the panel.
void BeautyMover::ToggleMirror()
{
    if (!panel) {
        mirrored = !mirrored;
        return;
    }
    panel->AcceptMessage(Message("Mirror"));
    mirrored = panel->IsMirrored();
}

// Returns a copy of the point converted from the decoration's own coordinates to the tank's. Tilt,
// mirroring and scale are applied about the decoration's origin, so its position has to be added
// last. The direction is mirrored but neither tilted nor scaled.
Beauty::FishPointDescription BeautyMover::GetFishPointDescription(int index) const
{
    const std::vector<FishPointDescription>& points = GetFishPoints();
    if (index < 0 || index >= int(points.size())) {
        Core::LogError("Decoration \"" + GetId() + "\": no fish point " + std::to_string(index) + " (it has " +
                       std::to_string(points.size()) + "); an empty point is used");
        return FishPointDescription();
    }
    FishPointDescription point = points[std::size_t(index)];
    const float tilt = TankView().GetTilt();
    // Rotates about the x axis: at a tilt of 90 degrees (0, 1, 0) becomes (0, 0, 1).
    const auto turn = [tilt](const math::Vector3& v) {
        const float c = std::cos(tilt), s = std::sin(tilt);
        return math::Vector3(v.x, v.y * c - v.z * s, v.y * s + v.z * c);
    };
    point.point.position = turn(point.point.position);
    point.lookTo = turn(point.lookTo);
    if (mirrored) {
        point.point.position.x = -point.point.position.x;
        point.point.direction.x = -point.point.direction.x;
        point.lookTo = point.lookTo * -1.0f;
    }
    point.point.position = point.point.position * scale + position;
    point.lookTo = point.lookTo * scale + position;
    return point;
}

bool BeautyMover::PanelIsHiding() const
{
    return panel && (panel->GetState() == Panel::kDisappearing || panel->GetState() == Panel::kGoingBack);
}

// Shows this panel and asks the others to close, naming its own id as the exception. The global
// pointer does not own the panel; this decoration's shared pointer does.
void BeautyMover::ShowPanel()
{
    if (!panel)
        return;
    panel->AcceptMessage(Message("Set_STATE_APPEARANCE"));
    currentDecorationPanel = panel.get();
    Message others("RemoveDecorationPanel");
    others.getVariables().setInt("exceptionUniqueId", GetUniqueId());
    Core::messageManager.putMessage(others);
    UpdatePanelPosition();
}

// Registers how flat decorations are built, so it has to run before one is requested. The -1
// selects the default size, and the mode is switched to "2D" after construction because the
// constructor sets a tank mode.
void InstallFlatDecorationMaker()
{
    FlatDecoration::SetMaker([](const rapidxml::xml_node<char>* element, const std::string& type,
                                const std::string& name, const std::string& background) {
        auto decoration = std::make_shared<BeautyMover>(element, type, name, math::Vector3(), -1.0f, false, background);
        decoration->AcceptMessage(Message("ChangeMode", "2D"));
        return std::shared_ptr<FlatDecoration>(decoration);
    });
}
