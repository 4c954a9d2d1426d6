// A bought background or tank arriving in the tank: its transition advances
// each update; while it runs, the new scene is drawn into the arriving
// background's render target, from which the tank screen shows it (the
// purchase transitions); at its end the purchase takes the tank's place.
#include "tank/Tank.h"

#include "aquarium/ThreeD.h"
#include "core/Log.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "render/RenderDeviceInterface.h"
#include "render/Target.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "tank/PurchaseArrival.h"
#include "tank/TankBackground.h"
#include "state/TankScreenLink.h"

void Tank::UploadNewTankBackground(const std::string& name)
{
    if (detached || name == loadedBackgroundGroup.GetName())
        return;
    const std::string group = "Background" + name;
    if (!Core::resourceManager.DeclaresGroup(group)) {
        Core::LogWrite("Tank: no resource group \"" + group + "\" for the new tank's background; nothing uploaded");
        return;
    }
    gameInfo.GetPendingPurchase().tank.group.Take(name);
}

void Tank::UpdateBoughtBackground(float dt)
{
    if (!boughtBackground.background)
        return;
    const float p = AdvancePurchaseArrival(boughtBackground, dt);
    if (p < 1.0f) {
        boughtBackground.background->Update(dt);
        DrawArrivalIntoTarget(*boughtBackground.background, p, true);
        return;
    }
    const std::string name = boughtBackground.background->GetName();
    loadedBackgroundGroup.Take(name);
    if (auto player = gameInfo.GetActivePlayerInfo())
        player->GetCurrentTankInfo().background = name;
    if (ThreeD* view = gameInfo.GetThreeD())
        view->SetFloorHeight(gameInfo.GetBackgroundDescription(name).floorHeight);
    background = std::move(boughtBackground.background);
    backgroundName = name;
    boughtBackground = PurchaseArrival();
    background->StartGlow();
    CallLuaFunction("FishBuyNewBackground");
}

void Tank::UpdateBoughtTank(float dt)
{
    if (!newTank.background)
        return;
    const float p = AdvancePurchaseArrival(newTank, dt);
    if (p < 1.0f) {
        newTank.background->Update(dt);
        DrawArrivalIntoTarget(*newTank.background, p, false);
        return;
    }
    std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    AcceptMessage(Message("BlockDirtUpdate"));
    if (player && newTankNumber > 0)
        player->SetCurrentTankNumber(newTankNumber);
    // Loading takes the arriving background as the tank's (SetBackground,
    // which holds its group before the arrival lets go of it), which ends
    // the arrival.
    AcceptMessage(Message("LoadTank"));
    newTank = PurchaseArrival();
    SendToTankScreen("ResetPulchritude");
    if (background)
        background->StartGlow();
    if (!gameInfo.TutorialWasShow("MyTanks"))
        SendToTankScreen("ShowTutorial", "MyTanks");
}

// The arriving scene, into the arriving background's own target: a bought
// background with the tank's items, its pollution and its screen overlay; a
// bought tank alone.
void Tank::DrawArrivalIntoTarget(TankBackground& arriving, float p, bool withScene)
{
    Render::Target* target = arriving.GetRenderTarget();
    if (!target || !Render::device)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    device.BeginRenderToTarget(target, Color::FromRGBA(0, 0, 0, 0));
    device.PushMatrix();
    arriving.Draw();
    if (withScene) {
        DrawItems();
        SendToTankScreen("DrawPollution");
        arriving.DrawScreenOverlay(p);
    }
    device.PopMatrix();
    device.EndRenderToTarget();
}
