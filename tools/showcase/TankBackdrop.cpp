#include "TankBackdrop.h"

#include "aquarium/ThreeD.h"
#include "fish/Fish.h"
#include "core/math/Color.h"
#include "core/math/IRect.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "state/GameInfo.h"

#include <cstdint>
#include <sstream>

void DrawTankBackdrop()
{
    Render::device->SetTexturing(false);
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

void RestorePlainColourDrawing()
{
    Render::device->SetTexturing(false);
    Render::device->SetCurrentColor(Color::FromRGB(255, 255, 255));
    Render::device->ApplyTextureFactor();
    Render::device->SetTexturing(true);
}

void LoadFishTable(const std::string& fishesFile)
{
    if (gameInfo.getGlobalString("Fishes", "") == fishesFile && gameInfo.GetFishDescriptionsCount() > 0)
        return;
    gameInfo.setGlobalString("Fishes", fishesFile);
    if (gameInfo.getGlobalString("StoreFilename", "").empty())
        gameInfo.setGlobalString("StoreFilename", "Store.xml");
    gameInfo.LoadFishes();
}

std::vector<int> ReadFishKinds(const std::string& text)
{
    std::vector<int> kinds;
    std::istringstream in(text);
    for (int kind; in >> kind;)
        kinds.push_back(kind);
    return kinds;
}

void DrawFishInTank(const std::vector<std::shared_ptr<Fish>>& fishes)
{
    DrawTankBackdrop();
    Render::device->ClearDepth();
    const ThreeD& view = TankView();
    view.PushProjection();
    for (const auto& fish : fishes)
        fish->Draw();
    for (const auto& fish : fishes)
        fish->DrawOverlay();
    for (const auto& fish : fishes)
        fish->DrawTopOverlay();
    view.PopProjection();
    RestorePlainColourDrawing();
}
