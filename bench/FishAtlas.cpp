// The fish atlas on the sample data at 60 frames a second.
// "SixRowButtonsWithLiveFish": a full list row of six entries (kinds 0 to 5)
// whose fish have been woken, each updated and drawn once a frame;
// "perButton" is the main thread's CPU time for one entry (the goal: under
// 150 us); "drawn:0" updates alone. Under Mesa's software renderer the
// drawing's share includes the vertex work a graphics card would do. "ViewFrame": the full-screen view's frame, its update (which
// renders the fish into its picture of the back buffer's size) and its
// drawing of that picture. "ViewPick": one pick test, the flat drawing into
// the pick target and the read-back under the pointer ("hitShare" 1: every
// test found the fish).

#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/script/LuaRuntime.h"
#include "core/xml/XmlReaders.h"
#include "extras/FishAtlasRowButton.h"
#include "extras/FishAtlasWidget.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"

#include "BenchMain.h"
#include "SampleBench.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kButtons = 6;

// The scripts' state and the fish table, pictures and models.
struct AtlasBenchSetUp {
    AtlasBenchSetUp()
    {
        Core::SeedRand(65);
        Core::CreateLuaRuntime();
        for (const char* file : {"Resources.xml", "PopupsResources.xml"})
            Core::resourceManager.LoadResourceFile(file);
        Core::resourceManager.UploadGroup("Popups");
        gameInfo.setGlobalString("Fishes", "fishes.xml");
        gameInfo.setGlobalString("StoreFilename", "Store.xml");
        gameInfo.LoadFishes();
    }
};

using Atlas = SampleBench<AtlasBenchSetUp>;

// A row laid out as the list page lays it out, every fish woken by a hover.
std::vector<std::unique_ptr<FishAtlasRowButton>> MakeRow()
{
    std::vector<std::unique_ptr<FishAtlasRowButton>> row;
    for (int kind = 0; kind < kButtons; ++kind) {
        row.push_back(std::make_unique<FishAtlasRowButton>("FishAtlasRow", "FishAtlasRowButton",
                                                           FPoint(70.0f + 150.0f * float(kind), 540.0f),
                                                           FPoint(0.0f, 0.0f), kind));
        row.back()->fish.Excite();
    }
    return row;
}

void SixRowButtonsWithLiveFish(benchmark::State& state)
{
    Atlas* atlas = Atlas::Get(state);
    if (!atlas)
        return;
    auto row = MakeRow();
    const bool drawn = state.range(0) != 0;
    auto frame = [&] {
        atlas->BeginFrame();
        for (auto& button : row)
            button->Update(kFrame);
        if (drawn)
            for (auto& button : row)
                button->Draw();
        atlas->EndFrame();
    };
    for (int warmUp = 0; warmUp < 120; ++warmUp)
        frame();
    for (auto _ : state)
        frame();
    state.counters["perButton"] = benchmark::Counter(double(state.iterations()) * kButtons,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::unique_ptr<FishAtlasWidget> MakeView()
{
    Xml::TiXmlElement element("FishAtlasWidget");
    element.SetAttribute("name", "FishAtlasWidget");
    auto view = std::make_unique<FishAtlasWidget>("FishAtlasWidget", element);
    view->AcceptMessage(Message("set-current-fish", 0));
    return view;
}

void ViewFrame(benchmark::State& state)
{
    Atlas* atlas = Atlas::Get(state);
    if (!atlas)
        return;
    auto view = MakeView();
    auto frame = [&] {
        atlas->BeginFrame();
        view->Update(kFrame);
        view->Draw();
        atlas->EndFrame();
    };
    for (int warmUp = 0; warmUp < 60; ++warmUp)
        frame();
    for (auto _ : state)
        frame();
}

void ViewPick(benchmark::State& state)
{
    Atlas* atlas = Atlas::Get(state);
    if (!atlas)
        return;
    auto view = MakeView();
    atlas->BeginFrame();
    view->Update(kFrame);
    atlas->EndFrame();
    view->PickFish(IPoint(512, 400));  // makes the pick target
    int hits = 0;
    for (auto _ : state) {
        view->PickFish(IPoint(512, 400));  // on the goldfish's body
        hits += view->GetOverFish() == 1;
    }
    state.counters["hitShare"] = benchmark::Counter(double(hits) / double(state.iterations()));
}

}  // namespace

BENCHMARK(SixRowButtonsWithLiveFish)->ArgName("drawn")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(ViewFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(ViewPick)->Unit(benchmark::kMicrosecond);

QUILLAR_BENCHMARK_MAIN();
