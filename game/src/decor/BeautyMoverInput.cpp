// The movable decoration's frame, drawing and mouse.
#include "decor/BeautyMover.h"

#include "aquarium/ThreeD.h"
#include "core/math/Easing.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "decor/DecorationPanel.h"
#include "gui/InputSystemImpl.h"
#include "MM/Manager.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/TankScreenState.h"
#include "state/TankScreenLink.h"
#include "widgets/SmoothChangableFloat.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBeautyMoverDeleteKey = 46;

bool BeautyMoverInDesign()
{
    return TankScreenState::activeWidgetStates.count("Design") != 0;
}

std::string BeautyMoverCursorMode()
{
    return gameInfo.getGlobalString("CursorMode", "");
}

void PlayBeautySound(const char* id)
{
    MM::manager.PlaySample(id, false);
}

}  // namespace

// The order matters: tip, panel, size animation and scale advance first, then the sale or the
// flight, and the floor test comes after them so that it judges this frame's position. A flat
// decoration skips all of that and runs just the base update and its panel.
void BeautyMover::Update(float dt)
{
    if (flat) {
        Beauty::Update(dt);
        if (panel) {
            panel->Update(dt);
            sizeMultiplier = panel->GetSizeMultiplier();
            mirrored = panel->IsMirrored();
        }
        return;
    }
    UpdateCancelTip(dt);
    if (panel && !panel->IsDisappeared())
        panel->Update(dt);
    if (sizeAnimation)
        sizeAnimation->Update(dt);
    UpdateScale();
    // The size animation goes on while the mouse is still, so the follow step is repeated with the
    // last mouse point; MouseMove alone would not run it.
    if (sizeAnimation && sizeAnimation->IsChanging())
        FollowCursor(lastMousePos);
    // The panel is asked in whatever mode the decoration is, but its answer opens the sale
    // question only at rest.
    if (panel && panel->TakeSellRequest() && mode == kNormal)
        AcceptMessage(Message("CheckRemoveDecoration", "net"));
    if (mode == kSelling) {
        // The sale animation lasts half a second: with dt 0.25 each update adds 0.5, so the second
        // one reaches 1 and SetMode(kRemoved) makes IsFinished true.
        sellProgress += kSellSpeed * dt;
        if (sellProgress >= 1.0f) {
            SetMode(kRemoved);
            sellProgress = 1.0f;
        }
    }
    if (mode == kFlyingBack) {
        // With the 0.5 second flight a dt of 0.1 adds 0.2. The position is still read after the
        // mode has gone back to kNormal, with the progress capped at 1, so the last step is taken
        // at the path's end.
        flightProgress += dt / flightDuration;
        if (flightProgress > 1.0f) {
            flightProgress = 1.0f;
            SetMode(kNormal);
        }
        position = flightPath.getGlobalFrame(ease(flightProgress, 0.5f, 0.5f));
    }
    outsideFloor = TankView().IsOutsideFloorRect(position);
    // During a flight this call changes nothing, because SetMode ignores the mode it is already
    // in; otherwise the flight would restart on each frame spent outside the floor.
    if (outsideFloor && mode != kDragging && mode != kSelling && mode != kRemoved)
        SetMode(kFlyingBack);
    if ((sizeAnimation && sizeAnimation->IsChanging()) || mode == kFlyingBack)
        UpdatePanelPosition();
    Beauty::Update(dt);
    // While there is a panel, its size and mirroring win: a direct change to these two members
    // lasts only until the next update.
    if (panel) {
        sizeMultiplier = panel->GetSizeMultiplier();
        mirrored = panel->IsMirrored();
    }
}

// Fades in at 2 a second while wanted, out at the same rate after.
void BeautyMover::UpdateCancelTip(float dt)
{
    // A negative alpha means that no tip is active, and this method never leaves that state by
    // itself; whoever starts the tip has to set an alpha of 0 or more.
    if (!Core::resourceManager.HasText("CancelToBuy") || cancelTipAlpha < 0.0f) {
        cancelTipVisible = false;
        cancelTipAlpha = -1.0f;
        return;
    }
    // Going through an integer point keeps the tip on whole layout pixels while the decoration
    // moves.
    tipScreenPos = FPoint(TankView().Get2DScreenPosFrom3DSpacePos(position).ToIPoint());
    if (cancelTipVisible && cancelTipAlpha < 1.0f) {
        cancelTipAlpha = std::min(cancelTipAlpha + 2.0f * dt, 1.0f);
    } else if (!cancelTipVisible && cancelTipAlpha > 0.0f) {
        cancelTipAlpha -= 2.0f * dt;
        if (cancelTipAlpha <= 0.0f)
            cancelTipAlpha = -1.0f;
    }
}

// Handles a press in a fixed order: put the panel away, cancel an unpaid purchase, let the base
// class react, apply the developer key and the net, and last pick the decoration up. A decoration
// flying back ignores presses.
bool BeautyMover::MouseDown(const IPoint& point)
{
    if (flat)
        return mode != kDragging && Beauty::MouseDown(point);
    if (mode == kFlyingBack)
        return false;
    AcceptMessage(Message("Decoration", "RemoveDecorationPanel"));
    bool result = false;
    // A right press drops the purchase: isNew is cleared before the mode changes, so SetMode does
    // not charge for it. With a left press the drag already under way normally ends the method
    // with true further down, and MouseUp completes the purchase.
    if (mode == kDragging && isNew) {
        SendToTankScreen("ResetCancelText");
        result = true;
        if (Core::inputSystem.IsRightButtonDown()) {
            isNew = false;
            SetMode(kRemoved);
            PlayBeautySound("beauty_cancel");
            return true;
        }
    }
    const IPoint local = LocalPoint(point);
    const bool inDesign = BeautyMoverInDesign();
    const std::string tool = BeautyMoverCursorMode();
    if (!inDesign && tool != "MoveDecorationPanel" && mode != kDragging)
        result = Beauty::MouseDown(local);
    if (gameInfo.getGlobalBool("devMode", false) && Core::inputSystem.IsKeyDown(kBeautyMoverDeleteKey) &&
        Beauty::ContainsPoint(local)) {
        SetMode(kRemoved);
        return false;
    }
    // ContainsPoint takes the screen point, converts it itself and also counts the panel as a hit,
    // while Beauty::ContainsPoint needs the local point.
    if (tool == "LandingNetPanel" && ContainsPoint(point)) {
        AcceptMessage(Message("CheckRemoveDecoration", "net"));
        return result;
    }
    if (!Beauty::ContainsPoint(local) || draggedDecorationId != -1)
        return result;
    // The held point is kept in unscaled picture pixels, so it stays valid when the scale changes:
    // a scaled point of (30, 20) at scale 0.5 is stored as (60, 40). A zero scale gives an empty
    // point instead of a division by zero.
    const FPoint grabbed = scale != 0.0f ? ScreenToLocal(point, true) / scale : FPoint();
    if (inDesign || tool == "MoveDecorationPanel") {
        SetMode(kDragging);
        PlayBeautySound("beauty_take");
        pressPoint = position;
        grabOffset = grabbed;
        return true;
    }
    if (mode == kNormal) {
        SetMode(kPressed);
        // On this path pressPoint is a screen point, whereas the immediate drag above stores the
        // tank position in it. MouseMove measures from it only in kPressed, so the two meanings do
        // not mix.
        pressPoint = math::Vector3(float(point.x), float(point.y), 0.0f);
        grabOffset = grabbed;
        return true;
    }
    return result;
}

void BeautyMover::MouseMove(const IPoint& point)
{
    if (flat) {
        Beauty::MouseMove(point);
        return;
    }
    if (mode == kFlyingBack)
        return;
    Beauty::MouseMove(LocalPoint(point));
    if (mode == kDragging) {
        lastMousePos = point;
        FollowCursor(point);
    } else if (mode == kPressed) {
        const math::Vector3 moved = math::Vector3(float(point.x), float(point.y), 0.0f) - pressPoint;
        const float distance = std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z);
        // A press at (100, 100) moved to (103, 104) gives a distance of 5. The move that passes
        // the limit just switches the mode; the decoration follows the cursor from the next move
        // on.
        if (distance > DecorationDragOffset) {
            SetMode(kDragging);
            PlayBeautySound("beauty_take");
        }
    }
}

void BeautyMover::MouseUp(const IPoint& point)
{
    if (flat || mode == kFlyingBack)
        return;
    if (mode == kPressed)
        SetMode(kNormal);
    if (panel)
        panel->MouseUp(point);
    if (mode == kDragging) {
        if (isNew)
            SendToTankScreen("ResetCancelText");
        if (PanelIsHiding())
            ShowPanel();
        PlayBeautySound("beauty_take");
        // Leaving kDragging is what makes SetMode charge for a new decoration, so isNew must still
        // be set here. A drop outside the floor is not handled at this point: the next Update
        // finds it and starts the flight back.
        SetMode(kNormal);
        return;
    }
    isNew = false;
    if (outsideFloor && mode != kRemoved && mode != kSelling)
        SetMode(kFlyingBack);
}

void BeautyMover::MouseWheel(int steps)
{
    if (flat || mode == kFlyingBack || mode == kDragging)
        return;
    CallLuaFunctionWithInt("UserActingWithDecoration", GetUniqueId());
    StopWaitingForFish();
    if (panel)
        panel->MouseWheel(steps);
}

bool BeautyMover::ContainsPoint(const IPoint& point)
{
    if (mode == kSelling || mode == kRemoved)
        return false;
    if (flat)
        return Beauty::ContainsPoint(point);
    if (mode == kFlyingBack)
        return false;
    // In the tank the open panel belongs to the decoration's hit area; for a flat one only the
    // picture counts.
    if (panel && panel->HitTest(point))
        return true;
    return Beauty::ContainsPoint(LocalPoint(point));
}

int BeautyMover::GetCursorState(const IPoint& point)
{
    if (!flat)
        return Beauty::ContainsPoint(LocalPoint(point)) ? 1 : 0;
    const int hit = Beauty::ContainsPoint(point) ? 1 : 0;
    return panel ? std::max(hit, panel->GetCursorState(point)) : hit;
}

bool BeautyMover::IsInsideBorder(const IPoint& point)
{
    return Beauty::IsInsideBorder(LocalPoint(point));
}

void BeautyMover::Draw()
{
    if (flat) {
        Beauty::Draw();
    } else {
        DrawInTankScene();
        if (outsideFloor)
            DrawPlacementSign();
    }
}

void BeautyMover::DrawInTankScene()
{
    if (!Render::device)
        return;
    const ThreeD* view = &TankView();
    view->PushItemTransform(position);
    Render::device->Scale(mirrored ? -scale : scale, scale, scale);
    const bool selling = mode == kSelling;
    if (selling) {
        Render::device->ScaleUniform(sellScaleCurve.GetValue(sellProgress));
        Render::PushAlpha(std::clamp(sellAlphaCurve.GetValue(sellProgress), 0.0f, 1.0f));
    }
    // Shifting by half the width inside the scaling centres the picture on the position, mirrored
    // or not: width 100 at scale 0.5 spans -25 to 25, and the negative x scale just swaps the two
    // ends.
    Render::device->Translate(math::Vector3(-GetWidth() / 2.0f, 0.0f, 0.0f));
    math::Matrix4 identity;
    DrawInTank(GetType(), position, identity.SetIdentity());
    Beauty::Draw();
    EndFogDraw();
    if (selling)
        Render::PopAlpha();
    Render::device->PopMatrix();
}

void BeautyMover::DrawDebugFrame()
{
    if (!showDecorationFrames || !gameInfo.getGlobalBool("devMode", false) || !Render::device)
        return;
    TankView().PushItemTransform(position);
    Render::device->Scale(mirrored ? -scale : scale, scale, scale);
    Render::device->SetTexturing(false);
    Render::PushColor(Color::FromRGB(255, 0, 0));
    const int halfWidth = int(GetWidth() / 2.0f);
    const int height = int(GetHeight());
    for (int x = -halfWidth; x <= halfWidth; ++x) {
        Render::DrawRectF(float(x), 0.0f, 2.0f, 2.0f);
        Render::DrawRectF(float(x), float(height), 2.0f, 2.0f);
    }
    for (int y = 0; y <= height; ++y) {
        Render::DrawRectF(float(-halfWidth), float(y), 2.0f, 2.0f);
        Render::DrawRectF(float(halfWidth), float(y), 2.0f, 2.0f);
    }
    Render::PopColor();
    Render::device->SetTexturing(true);
    Render::device->PopMatrix();
}

void BeautyMover::DrawPlacementSign()
{
    if (!placementDisallowedTexture)
        return;
    const ThreeD* view = &TankView();
    const math::Vector3 at =
        view->Get3DScreenPosFrom3DSpacePos(position + math::Vector3(0.0f, GetHeight() * scale / 2.0f, 0.0f));
    const IRect size = placementDisallowedTexture->GetImageRect();
    Render::device->PushMatrix();
    // The sign's centre goes to the middle of the drawn picture: for height 200 at scale 0.5 that
    // is 50 above the position, less half of the sign's own size.
    Render::device->Translate(at - math::Vector3(float(size.width / 2), float(size.height / 2), 0.0f));
    placementDisallowedTexture->Draw(IPoint(0, 0));
    Render::device->PopMatrix();
}

void BeautyMover::DrawOverlay()
{
    if (flat || !Render::device)
        return;
    const ThreeD* view = &TankView();
    if (panel && !panel->IsDisappeared()) {
        // The panel is laid out in 1024 x 768 units, so the scene's projection is taken off and
        // the device scaled to fit, by 1.25 both ways at 1280 x 960. The projection has to be
        // pushed back for whatever is drawn next.
        view->PopProjection();
        Render::device->PushMatrix();
        Render::device->Scale(float(Render::device->GetWidth()) / 1024.0f, float(Render::device->GetHeight()) / 768.0f,
                              1.0f);
        Render::device->Translate(math::Vector3(panelAnchor.x, panelAnchor.y, 0.0f));
        panel->Draw(IPoint(0, 0), 1.0f);
        Render::device->PopMatrix();
        view->PushProjection();
    }
    if (cancelTipAlpha > 0.0f && Core::resourceManager.HasText("CancelToBuy")) {
        Render::PushAlpha(std::clamp(cancelTipAlpha, 0.0f, 1.0f));
        Core::resourceManager.GetText("CancelToBuy")->Draw(tipScreenPos.x + 40.0f, tipScreenPos.y - 5.0f);
        Render::PopAlpha();
    }
}
