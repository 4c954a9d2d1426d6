/*
 * Lays flat water and floor rectangles over the screen, then runs the caller's drawing between
 * pushing and popping the tank view's projection, so the projection applies to the items and not
 * to the backdrop.
 */
#include "TankBackdrop.h"

#include "aquarium/ThreeD.h"
#include "fish/Fish.h"
#include "core/math/Color.h"
#include "core/math/IRect.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"

#include <cstdint>

void DrawTankBackdrop()
{
    Render::device->SetTexturing(false);
    // Sixteen bands of 48 units fill the 768 height from the top down: band 0 lies at y 720 with
    // shade 40, band 15 at y 0 with shade 130.
    for (int band = 0; band < 16; ++band) {
        const int shade = 40 + band * 6;
        Render::PushColor(Color::FromRGB(uint8_t(shade / 3), uint8_t(shade), uint8_t(shade + 60)));
        Render::DrawRect(IRect(0, 768 - 48 * (band + 1), 1024, 48));
        Render::PopColor();
    }
    const int floorTop = int(TankView().GetFloorFarEdgeY());
    Render::PushColor(Color::FromRGB(150, 130, 90));
    Render::DrawRect(IRect(0, 0, 1024, floorTop));
    Render::PopColor();
    Render::PushColor(Color::FromRGB(120, 100, 70));
    Render::DrawRect(IRect(0, floorTop - 4, 1024, 4));
    Render::PopColor();
    Render::device->SetTexturing(true);
}

void DrawTankScene(const std::function<void()>& drawItems)
{
    DrawTankBackdrop();
    Render::device->ClearDepth();
    const ThreeD& view = TankView();
    view.PushProjection();
    drawItems();
    view.PopProjection();
}

void DrawFishInTank(const std::vector<std::shared_ptr<Fish>>& fishes)
{
    // Separate loops, so that the last model is drawn before the first overlay.
    DrawTankScene([&fishes] {
        for (const auto& fish : fishes)
            fish->Draw();
        for (const auto& fish : fishes)
            fish->DrawOverlay();
        for (const auto& fish : fishes)
            fish->DrawTopOverlay();
    });
}
