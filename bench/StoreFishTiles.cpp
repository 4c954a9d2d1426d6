// The store's fish tiles on the sample data at 60 frames a second.
// "TenFishTilesUpdate": ten tiles of fish kinds 0 to 9, the live fish
// previews driven through the aquarium's fish parts, updated once a frame
// as the store's list updates its visible items (no drawing); "excited:1"
// with every fish woken as by a hover. "perTile" is the main thread's CPU
// time for one tile (the goal: ten tiles under 500 us a frame).

#include "common/XmlFile.h"
#include "core/math/Random.h"
#include "core/script/LuaRuntime.h"
#include "resources/ModelAnimation.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "store/ContentButton.h"
#include "store/StoreFishBody.h"
#include "widgets/UsualButton.h"

#include "BenchMain.h"
#include "SampleBench.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr float kStoreFrame = 1.0f / 60.0f;
constexpr int kStoreTiles = 10;
const IRect kStoreListClip(0, 0, 1024, 400);

// The scripts' state, the fish table and models, the store's pictures and
// the price layout of its sample content.
struct StoreBenchSetUp {
    StoreBenchSetUp()
    {
        Core::SeedRand(55);
        Core::CreateLuaRuntime();
        for (const char* file : {"Resources.xml", "StoreResources.xml"})
            Core::resourceManager.LoadResourceFile(file);
        Core::resourceManager.UploadGroup("Store");
        gameInfo.setGlobalString("Fishes", "fishes.xml");
        gameInfo.LoadFishes();
        store = XmlFile::Open("showcase/StoreContent.xml");
        const rapidxml::xml_node<char>* root = store ? store->GetRoot() : nullptr;
        const rapidxml::xml_node<char>* common = root ? root->first_node("common") : nullptr;
        priceLayout = common ? common->first_node("price") : nullptr;
    }

    std::shared_ptr<XmlFile> store;
    const rapidxml::xml_node<char>* priceLayout = nullptr;
};

using StoreBench = SampleBench<StoreBenchSetUp>;

// Two rows of five columns, as the store's list lays out ten visible items.
std::vector<std::shared_ptr<Bookmark::ContentButton>> MakeFishTiles(const rapidxml::xml_node<char>* priceLayout)
{
    std::vector<std::shared_ptr<Bookmark::ContentButton>> tiles;
    for (int kind = 0; kind < kStoreTiles; ++kind) {
        const IPoint place(100 + 180 * (kind / 2), 300 - 150 * (kind % 2));
        const FishDescription& description = gameInfo.GetFishDescription(kind);
        auto tile = std::make_shared<Bookmark::ContentButton>(
            priceLayout, std::make_shared<UsualButton>("FishContentButton", place, 3.0f, "StoreContent", true, -1),
            description.price, std::string(), 0, 0, nullptr, std::to_string(kind), std::string(), nullptr, 1.0f,
            IPoint(0, 0), 1.015f);
        tile->modelId = description.animationId;
        tile->speciesId = kind;
        if (auto model = Core::resourceManager.GetModelAnimation(description.animationId))
            tile->fish = std::make_shared<LiveStoreFish>(kind, description.animationId, model);
        for (SplinePath<math::Vector3>* spline : {&tile->nodSpline, &tile->dartSpline, &tile->swaySpline})
            spline->addKey(math::Vector3(0.0f, 0.0f, 0.0f));
        tiles.push_back(tile);
    }
    return tiles;
}

void TenFishTilesUpdate(benchmark::State& state)
{
    StoreBench* bench = StoreBench::Get(state);
    if (!bench)
        return;
    const rapidxml::xml_node<char>* priceLayout = bench->Sample().priceLayout;
    if (!priceLayout) {
        state.SkipWithError("no price layout in showcase/StoreContent.xml");
        return;
    }
    auto tiles = MakeFishTiles(priceLayout);
    int live = 0;
    for (const auto& tile : tiles)
        live += tile->fish != nullptr;
    if (live < kStoreTiles) {
        state.SkipWithError("a fish kind has no model");
        return;
    }
    if (state.range(0) != 0)
        for (auto& tile : tiles)
            tile->ExciteFish(math::Vector3(0.0f, 0.0f, 0.0f), kStoreListClip);
    math::Matrix4 world;
    world.SetIdentity();
    auto frame = [&] {
        for (auto& tile : tiles)
            tile->Update(kStoreFrame, math::Vector3(0.0f, 0.0f, 0.0f), world, FPoint(0.0f, 0.0f), kStoreListClip,
                         180.0f, false, false, true, "Fish", false, IPoint(0, 0));
    };
    for (int warmUp = 0; warmUp < 120; ++warmUp)
        frame();
    for (auto _ : state)
        frame();
    state.counters["perTile"] = benchmark::Counter(double(state.iterations()) * kStoreTiles,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(TenFishTilesUpdate)->ArgName("excited")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

QUILLAR_BENCHMARK_MAIN();
