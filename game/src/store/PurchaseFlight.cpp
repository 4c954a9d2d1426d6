/*
 * Carries a purchase from its store tile into the tank by moving the values in the shared
 * PendingPurchase slots. Each flight goes through the same calls: a Start fills its slot with
 * resting glides and a start point relative to the panel, a Shift turns that point into screen
 * space and sets the targets, and Advance and Draw then run frame by frame. The decoration chases
 * the mouse with two glides, while backgrounds and tanks share one kind of arrival, a path plus a
 * scale. A flight counts as under way as long as its slot holds the object.
 */
#include "store/PurchaseFlight.h"

#include "decor/BeautyMover.h"
#include "render/RenderDeviceInterface.h"
#include "render/Target.h"
#include "state/PendingPurchase.h"
#include "tank/PurchaseArrival.h"
#include "tank/TankBackground.h"
#include "widgets/SmoothChangable.h"

#include <vector>

namespace {

// Every glide of a flight eases in and out over half its time each, and a
// new target keeps the running glide's timeline.
constexpr float kFlightEaseShare = 0.5f;
const FPoint kFlightEnd(512.0f, 384.0f);

template <class T>
std::shared_ptr<SmoothChangable<T>> MakeFlightGlide(const T& start, float seconds)
{
    return std::make_shared<SmoothChangable<T>>(start, seconds, kFlightEaseShare, kFlightEaseShare, true);
}

// A flight's path: from the start to the middle of the screen (held there
// by a second key), gradients of an open curve.
void LayFlightPath(SplinePath<FPoint>& path, const FPoint& from)
{
    path.Clear();
    path.addKey(from);
    path.addKey(kFlightEnd);
    path.addKey(kFlightEnd);
    path.CalculateGradient(false);
}

// The path with its first key moved by the offset.
void ShiftFlightPath(SplinePath<FPoint>& path, const FPoint& offset)
{
    std::vector<FPoint> keys;
    // The inclusive bound also reads the point where the last sector ends, so the final key is not
    // lost when the path is laid again.
    for (int i = 0; i <= path.getSectors(); ++i)
        keys.push_back(path.getFrame(i, 0.0f));
    if (keys.empty())
        return;
    // Only the start is relative to the panel: (100, 50) with the panel at (200, 30) becomes (300,
    // 80), while the end keys stay in the middle of the screen.
    keys.front() = keys.front() + offset;
    path.Clear();
    for (const FPoint& key : keys)
        path.addKey(key);
    path.CalculateGradient(false);
}

// Setting the target is what starts the scale's glide; until then the arrival rests at its first
// scale.
void ShiftArrival(PurchaseArrival& arrival, const FPoint& panelPosition, float endScale)
{
    if (!arrival.background || !arrival.scale)
        return;
    ShiftFlightPath(arrival.path, panelPosition);
    arrival.scale->SetTarget(endScale);
}

// The arriving background advances; its render target, when it has one,
// gets the arriving scene (with the tank's content, its pollution and the
// background's overlay when withScene).
void AdvanceArrivalInStore(PurchaseArrival& arrival, float dt, bool withScene,
                           const std::function<void(const std::string&)>& tellTankScreen)
{
    if (!arrival.background || !arrival.scale)
        return;
    // The update and the progress run even without a render target or device, so the flight goes
    // on in time and only its scene is not drawn.
    arrival.background->Update(dt);
    const float progress = AdvancePurchaseArrival(arrival, dt);
    Render::Target* target = arrival.background->GetRenderTarget();
    if (!target || !Render::device)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    device.BeginRenderToTarget(target, Color::FromRGBA(0, 0, 0, 0));
    arrival.background->Draw();
    // The order is the layering: background, tank content, pollution, then the overlay. All of it
    // must lie between the begin and end calls to land in the target.
    if (withScene) {
        tellTankScreen("DrawTankContent");
        tellTankScreen("DrawPollution");
        arrival.background->DrawScreenOverlay(progress);
    }
    device.EndRenderToTarget();
}

}  // namespace

// Replaces whatever flight the slot held; both glides rest at their start values until
// ShiftDecoration gives them targets.
void PurchaseFlights::StartDecoration(const std::shared_ptr<BeautyMover>& decoration, float scale, const FPoint& from)
{
    slots.decoration = decoration;
    slots.decorationScale = MakeFlightGlide(scale, kDecorationSeconds);
    slots.decorationPath = MakeFlightGlide(from, kDecorationSeconds);
}

void PurchaseFlights::StartBackground(const std::shared_ptr<TankBackground>& background, const FPoint& from,
                                      Render::Texture* storePicture)
{
    slots.background.background = background;
    slots.background.scale = MakeFlightGlide(1.0f, kBackgroundSeconds);
    LayFlightPath(slots.background.path, from);
    if (background)
        background->SetTransitionPicture(storePicture);
}

void PurchaseFlights::StartTank(const std::shared_ptr<TankBackground>& tank, const FPoint& from,
                                Render::Texture* storePicture, int tankNumber)
{
    slots.newTankNumber = tankNumber;
    slots.tank.background = tank;
    slots.tank.scale = MakeFlightGlide(1.0f, kTankSeconds);
    LayFlightPath(slots.tank.path, from);
    if (tank)
        tank->SetTransitionPicture(storePicture);
}

bool PurchaseFlights::DecorationFlies() const
{
    return bool(slots.decoration);
}

bool PurchaseFlights::BackgroundFlies() const
{
    return bool(slots.background.background);
}

bool PurchaseFlights::TankFlies() const
{
    return bool(slots.tank.background);
}

void PurchaseFlights::ShiftDecoration(const FPoint& panelPosition, const FPoint& mouse)
{
    if (!slots.decoration || !slots.decorationScale || !slots.decorationPath)
        return;
    // The point must be in screen space before it gets the mouse as its target, since the mouse is
    // not relative to the panel.
    slots.decorationPath->SetValue(slots.decorationPath->GetValue() + panelPosition);
    slots.decorationPath->SetTarget(mouse);
    BeautyMover& decoration = *slots.decoration;
    const FPoint middle(decoration.GetWidth() / 2.0f, decoration.GetHeight() / 2.0f);
    slots.decorationScale->SetTarget(decoration.PlaceAtCursor(middle, slots.decorationScale->GetValue()));
}

void PurchaseFlights::ShiftBackground(const FPoint& panelPosition)
{
    ShiftArrival(slots.background, panelPosition, kBackgroundEndScale);
}

void PurchaseFlights::ShiftTank(const FPoint& panelPosition)
{
    ShiftArrival(slots.tank, panelPosition, kTankEndScale);
}

void PurchaseFlights::Advance(float dt, const FPoint& mouse,
                              const std::function<void(const std::string&)>& tellTankScreen)
{
    AdvanceDecoration(dt, mouse);
    // Only the background has the whole scene drawn into its target; the tank passes false, so the
    // tank screen is not asked to draw for it.
    AdvanceArrivalInStore(slots.background, dt, true, tellTankScreen);
    AdvanceArrivalInStore(slots.tank, dt, false, tellTankScreen);
}

// The decoration glides to the mouse and, once there, stays under it; its
// scale glides to the size the tank shows it at under the cursor.
void PurchaseFlights::AdvanceDecoration(float dt, const FPoint& mouse)
{
    if (!slots.decoration || !slots.decorationScale || !slots.decorationPath)
        return;
    BeautyMover& decoration = *slots.decoration;
    SmoothChangable<FPoint>& path = *slots.decorationPath;
    SmoothChangable<float>& scale = *slots.decorationScale;
    decoration.Update(dt);
    path.Update(dt);
    // The target follows the mouse while the glide keeps its timeline, so the flight still lasts
    // 0.3 seconds however the mouse moves; afterwards the point is set directly and no longer
    // lags.
    if (path.IsChanging())
        path.SetTarget(mouse);
    else
        path.SetValue(mouse);
    scale.Update(dt);
    const FPoint middle(decoration.GetWidth() / 2.0f, decoration.GetHeight() / 2.0f);
    // PlaceAtCursor is asked with the current scale for the size under the cursor, and the scale
    // then follows that answer in the same two stages as the path.
    const float underCursor = decoration.PlaceAtCursor(middle, scale.GetValue());
    if (scale.IsChanging())
        scale.SetTarget(underCursor);
    else
        scale.SetValue(underCursor);
}

void PurchaseFlights::Draw() const
{
    DrawDecoration();
    if (slots.background.scale)
        DrawPurchaseArrival(slots.background, true);
    if (slots.tank.scale)
        DrawPurchaseArrival(slots.tank, false);
}

// At the glide's point, scaled (mirrored when the decoration is), centred.
void PurchaseFlights::DrawDecoration() const
{
    if (!slots.decoration || !slots.decorationScale || !slots.decorationPath || !Render::device)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    BeautyMover& decoration = *slots.decoration;
    const FPoint at = slots.decorationPath->GetValue();
    const float scale = slots.decorationScale->GetValue();
    device.PushMatrix();
    device.Translate(math::Vector3(at.x, at.y, 0.0f));
    // Half the size comes off first, then the scale applies, then the shift: 80 wide at scale 0.5
    // and x 300 covers 280 to 320, and mirroring keeps that span.
    device.Scale(decoration.IsMirrored() ? -scale : scale, scale, 1.0f);
    device.Translate(math::Vector3(-decoration.GetWidth() / 2.0f, -decoration.GetHeight() / 2.0f, 0.0f));
    decoration.Draw();
    device.PopMatrix();
}
