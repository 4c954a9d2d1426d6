// The store screen on the sample data at 60 frames a second.
// "FishBookmarkFrame": the store open at rest on the Fish bookmark of
// Store.xml (ten live fish in view), one UpdateStore and one DrawStore a
// frame on the real device offscreen, without presenting; "draw:0" runs
// UpdateStore alone. "main_cpu_ms" is the main thread's CPU time of a frame
// (the goal: under 2 ms).

#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/script/LuaRuntime.h"
#include "gui/InputSystemImpl.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "store/StoreWidget.h"
#include "widgets/Tooltip.h"

#include "BenchMain.h"
#include "OffscreenDevice.h"
#include "support/DataFolder.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

constexpr float kStoreScreenFrame = 1.0f / 60.0f;

double StoreThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void FishBookmarkFrame(benchmark::State& state)
{
    InFolder folder(BenchDataFolder());
    OffscreenDevice device(state);
    if (!device.IsOpen())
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
        double cpu = 0.0;
        for (auto _ : state) {
            const double start = StoreThreadCpuSeconds();
            store.UpdateStore(kStoreScreenFrame, true);
            if (state.range(0) != 0) {
                device.BeginFrame();
                store.DrawStore();
                device.device.EndScreenSpace();
                device.device.EndScene();
            }
            cpu += StoreThreadCpuSeconds() - start;
        }
        glFinish();
        state.counters["main_cpu_ms"] = benchmark::Counter(cpu * 1000.0 / double(state.iterations()));
        state.counters["fish_items"] = benchmark::Counter(double(store.FindBookmark("Fish")->contents.size()));
    }
    Tooltip::ResetGlobal();
    Core::DestroyLuaRuntime();
}

}  // namespace

BENCHMARK(FishBookmarkFrame)->ArgName("draw")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

QUILLAR_BENCHMARK_MAIN();
