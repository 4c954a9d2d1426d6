// The extras screen on the sample data at 60 frames a second.
// "ExtrasFrame": the screen's whole frame, as the more-games layout has it
// with six bubble buttons, three plants of 8 x 8 cells, the two fish and the
// bubbles rising to the water line, updated and drawn (the goal: under 1 ms
// of the main thread's CPU time); "drawn:0" updates alone. Under Mesa's
// software renderer the drawing's share includes the vertex work a graphics
// card would do. "PlantSway": one plant of 8 x 8 cells updated;
// "perVertex" is the time of one of its 81 vertices.

#include "app/GameBindings.h"
#include "aquarium/ThreeD.h"
#include "extras/ExtrasWidget.h"
#include "extras/WaterPlant.h"
#include "state/GameInfo.h"

#include "core/math/Random.h"
#include "core/script/LuaRuntime.h"
#include "resources/ResourceManager.h"

#include "BenchMain.h"
#include "SampleBench.h"

#include <benchmark/benchmark.h>

#include <tinyxml.h>

#include <memory>
#include <string>

namespace {

constexpr float kExtrasFrame = 1.0f / 60.0f;
constexpr int kPlantVertices = 9 * 9;

const char* const kPlantElement =
    "<Plant x='40' y='20' z='-100' textureId='ExtrasPlantFern' maxShift='10' meshW='8' meshH='8' "
    "bottomStaticLine='16'/>";

// The scripts, the fish table, the screen's pictures and its 3D view.
struct ExtrasBenchSetUp {
    ExtrasBenchSetUp()
    {
        Core::SeedRand(66);
        Core::CreateLuaRuntime();
        RegisterGameBindings(Core::GetMainLuaState());
        Core::LuaDoFile("LoadBehaviours.lua");
        for (const char* file : {"Resources.xml", "PopupsResources.xml", "ExtrasResources.xml"})
            Core::resourceManager.LoadResourceFile(file);
        Core::resourceManager.UploadGroup("Extras");
        gameInfo.setGlobalString("Fishes", "fishes.xml");
        gameInfo.setGlobalString("StoreFilename", "Store.xml");
        gameInfo.LoadFishes();
        gameInfo.SetThreeD(&view);
    }

    ThreeD view;
};

using ExtrasBench = SampleBench<ExtrasBenchSetUp>;

std::unique_ptr<ExtrasWidget> MakeMoreGamesScreen()
{
    std::string text = "<ExtrasWidget name='MoreGamesWidget'><Water level='640' amplitude='5' period='4' waves='3'/>";
    for (int i = 0; i < 6; ++i)
        text += "<Button texture='ExtrasBubble' x='-64' y='-64'/>";
    for (int i = 0; i < 3; ++i)
        text += kPlantElement;
    text += "</ExtrasWidget>";
    TiXmlDocument document;
    document.Parse(text.c_str());
    return std::make_unique<ExtrasWidget>("MoreGamesWidget", *document.RootElement());
}

void ExtrasFrame(benchmark::State& state)
{
    ExtrasBench* bench = ExtrasBench::Get(state);
    if (!bench)
        return;
    std::unique_ptr<ExtrasWidget> screen = MakeMoreGamesScreen();
    const bool drawn = state.range(0) != 0;
    auto frame = [&] {
        bench->BeginFrame();
        screen->Update(kExtrasFrame);
        if (drawn)
            screen->Draw();
        bench->EndFrame();
    };
    for (int warmUp = 0; warmUp < 300; ++warmUp)  // the bubbles reach their steady number
        frame();
    for (auto _ : state)
        frame();
    state.counters["buttons"] = double(screen->GetButtons().size());
    state.counters["objects"] = double(screen->GetSceneObjects().size());
    state.counters["bubbles"] = double(screen->GetBubbles().size());
}

void PlantSway(benchmark::State& state)
{
    if (!ExtrasBench::Get(state))
        return;
    TiXmlDocument document;
    document.Parse(kPlantElement);
    WaterPlant plant(*document.RootElement());
    for (auto _ : state)
        plant.Update(kExtrasFrame);
    state.counters["perVertex"] = benchmark::Counter(double(state.iterations()) * kPlantVertices,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(ExtrasFrame)->ArgName("drawn")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlantSway)->Unit(benchmark::kMicrosecond);

QUILLAR_BENCHMARK_MAIN();
