// The store screen on the sample data at 60 frames a second.
// "FishBookmarkFrame": the store open at rest on the Fish bookmark of
// Store.xml (ten live fish in view), one UpdateStore and one DrawStore a
// frame on the real device offscreen, without presenting; "draw:0" runs
// UpdateStore alone. "flight:1" adds a bought background flying into the
// tank, started as an installed purchase starts it (the store's flights,
// from a tile, with the buy popup's picture) but with the background's
// render target, so that every frame the store draws the arriving scene
// into it and asks the tank screen for the tank's content ("DrawTankContent",
// here a tank of the new player's starting tank record; "DrawPollution" is
// answered with nothing); the flight starts again each time it has arrived.
// "main_cpu_ms" is the main thread's CPU time of a frame (the goal: under
// 2 ms), "draws" and "binds" its GL draw calls and the textures bound for
// them; a drawing case whose frame shows no picture is skipped with the
// reason. The cases share the run's one device (see OffscreenDevice.h).
// The store is measured alone: the game's store screen also updates and
// draws the tank under the store, which the store case of bench_ScreenVisits
// measures; each case's label says so.

#include "app/GameBindings.h"
#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/script/LuaRuntime.h"
#include "gui/InputSystemImpl.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/PendingPurchase.h"
#include "state/PlayerInfo.h"
#include "store/PurchaseFlight.h"
#include "store/StoreWidget.h"
#include "tank/Tank.h"
#include "tank/TankBackground.h"
#include "widgets/Tooltip.h"

#include "BenchMain.h"
#include "FrameCounts.h"
#include "OffscreenDevice.h"
#include "support/DataFolder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace {

constexpr float kStoreScreenFrame = 1.0f / 60.0f;
// What the store screen of the game costs beyond these frames.
constexpr const char* kLeftOut = "store alone: the tank under it is not updated nor drawn (see bench_ScreenVisits' store)";
// The flown background and the point of its tile, relative to the store panel.
constexpr const char* kFlightBackground = "CoralReef";
const FPoint kFlightTile(160.0f, 150.0f);

// A bought background on its way into the tank while the store is open: the
// tank screen's part is a tank showing the active player's current tank
// record, which draws its content when the store asks for it.
class StoreBackgroundFlight {
public:
    explicit StoreBackgroundFlight(StoreWidget& store) : store(store)
    {
        RegisterGameBindings(Core::GetMainLuaState());
        Core::LuaDoFile("LoadBehaviours.lua");
        tank.emplace(true);
        tank->InitFromTankInfo(gameInfo.GetActivePlayerInfo()->GetCurrentTankInfo(), true, false);
        tank->Update(kStoreScreenFrame);
        GameInfo::ScreenHooks hooks;
        hooks.isLayerLoaded = [](const std::string& layer) { return layer == "TankLayer"; };
        hooks.sendToWidget = [this](const std::string&, const std::string& widget, Message& message) {
            if (widget != "TankWidget")
                return false;
            if (message.is("DrawTankContent"))
                tank->AcceptMessage(message);
            return true;
        };
        gameInfo.SetScreenHooks(hooks);
        Start();
    }
    ~StoreBackgroundFlight()
    {
        gameInfo.SetScreenHooks(GameInfo::ScreenHooks());
        gameInfo.GetPendingPurchase() = PendingPurchase();
    }
    StoreBackgroundFlight(const StoreBackgroundFlight&) = delete;
    StoreBackgroundFlight& operator=(const StoreBackgroundFlight&) = delete;

    // Starts the flight again once it has arrived (between measured frames).
    void KeepFlying()
    {
        if (++frames * kStoreScreenFrame >= PurchaseFlights::kBackgroundSeconds)
            Start();
    }
    std::size_t TankItems() const { return tank->GetItems().size(); }

private:
    void Start()
    {
        frames = 0;
        PurchaseFlights(gameInfo.GetPendingPurchase())
            .StartBackground(background, kFlightTile, Core::resourceManager.GetTexture("StoreBuyPopupPictureFrame"));
        store.AcceptMessage(Message("AddStoreShiftForBackground"));
    }

    StoreWidget& store;
    std::optional<Tank> tank;  // made once the game's script bindings are in
    std::shared_ptr<TankBackground> background = std::make_shared<TankBackground>(kFlightBackground, true);
    int frames = 0;
};

void DrawFrame(OffscreenDevice& device, StoreWidget& store)
{
    device.BeginFrame();
    store.DrawStore();
    device.device.EndScreenSpace();
    device.device.EndScene();
}

bool DrawnFrameShowsPicture(OffscreenDevice& device, StoreWidget& store)
{
    store.UpdateStore(kStoreScreenFrame, true);
    DrawFrame(device, store);
    return device.ShowsPicture();
}

void FishBookmarkFrame(benchmark::State& state)
{
    InFolder folder(BenchDataFolder());
    OffscreenDevice* device = OffscreenDevice::Shared(state);
    if (!device)
        return;
    Core::SeedRand(56);
    Core::CreateLuaRuntime();
    Core::LuaDoString("function FishPanelOnScreen(screen) end");
    for (const char* file : {"Resources.xml", "PopupsResources.xml", "StoreResources.xml"})
        Core::resourceManager.LoadResourceFile(file);
    Core::resourceManager.LoadExcelTexts("StoreTexts.xml", false);
    Core::resourceManager.UploadGroup("Tank");
    Core::resourceManager.UploadGroup("Store");
    gameInfo.setGlobalString("Fishes", "fishes.xml");
    gameInfo.setGlobalString("StoreFilename", "Store.xml");
    gameInfo.LoadFishes();
    gameInfo.AddNewPlayer("StoreBench");
    gameInfo.setActivePlayer("StoreBench");
    Tooltip::EnsureGlobal();
    Core::inputSystem.OnMouseMove(10, 10);
    {
        StoreWidget store("StoreWidget");
        Message open("StoreLayer", "Open");
        open.getVariables().setString("bookmark", "Fish");
        store.AcceptMessage(open);
        for (int warmUp = 0; warmUp < 120; ++warmUp)
            store.UpdateStore(kStoreScreenFrame, true);
        if (store.GetStoreState() != StoreWidget::kShown || !store.FindBookmark("Fish")) {
            state.SkipWithError("the store did not open on its Fish bookmark");
            return;
        }
        std::unique_ptr<StoreBackgroundFlight> flight;
        if (state.range(1) != 0)
            flight = std::make_unique<StoreBackgroundFlight>(store);
        const bool drawn = state.range(0) != 0;
        if (drawn && !DrawnFrameShowsPicture(*device, store)) {
            state.SkipWithError("the store's frame shows nothing");
            return;
        }
        state.SetLabel(kLeftOut);
        FrameCounts counts(device->device);
        for (auto _ : state) {
            counts.Begin();
            store.UpdateStore(kStoreScreenFrame, true);
            if (drawn)
                DrawFrame(*device, store);
            counts.End();
            if (flight)
                flight->KeepFlying();
        }
        glFinish();
        counts.Report(state);
        state.counters["fish_items"] = benchmark::Counter(double(store.FindBookmark("Fish")->contents.size()));
        if (flight)
            state.counters["tank_items"] = benchmark::Counter(double(flight->TankItems()));
    }
    Tooltip::ResetGlobal();
    Core::DestroyLuaRuntime();
}

}  // namespace

BENCHMARK(FishBookmarkFrame)
    ->ArgNames({"draw", "flight"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

QUILLAR_BENCHMARK_MAIN();
