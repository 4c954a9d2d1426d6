/*
 * Moves and draws a purchase's background while it arrives. The update advances the eased scale,
 * and the drawing reads the same scale for the place on the path, the size and the transition's
 * progress, so the three stay in step.
 */
#include "tank/PurchaseArrival.h"

#include "render/RenderDeviceInterface.h"
#include "tank/TankBackground.h"
#include "widgets/SmoothChangable.h"

float AdvancePurchaseArrival(PurchaseArrival& arrival, float dt)
{
    if (!arrival.scale)
        return 1.0f;
    arrival.scale->Update(dt);
    return arrival.scale->GetProgress();
}

void DrawPurchaseArrival(const PurchaseArrival& arrival, bool multitextured)
{
    if (!arrival.background || !Render::device)
        return;
    const float t = arrival.scale ? arrival.scale->GetProgress() : 1.0f;
    const float scale = arrival.scale ? arrival.scale->GetValue() : 1.0f;
    // A path with a negative sector count is not evaluated; the picture then stands at the origin.
    const FPoint at = arrival.path.getSectors() >= 0 ? arrival.path.getGlobalFrame(t) : FPoint(0.0f, 0.0f);
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(at.x, at.y, 0.0f));
    // Scaling after the move leaves the path's offset unscaled.
    Render::device->ScaleUniform(scale);
    if (multitextured)
        arrival.background->DrawTransitionMultitextured(t);
    else
        arrival.background->DrawTransition(t);
    Render::device->PopMatrix();
}
