// The path step of 50 fish swimming with the sample model "goldfish": each
// fish's velocity, then its fish path's UpdateModelTransform (turn, path,
// roll, orientation, the model's transform and tracks; the tail and fin
// strokes play, as on a swimming fish). Heap allocations inside the steps are
// counted by a hook on the global operator new: a step must allocate nothing.
// A fish whose path runs empty takes its next point between steps.

#include "BenchMain.h"
#include "support/DataFolder.h"

#include "aquarium/ThreeD.h"
#include "aquarium/Velocity.h"
#include "core/math/Random.h"
#include "fish/FishPath.h"
#include "render/RecordingRenderDevice.h"
#include "resources/ModelAnimation.h"
#include "scene/graph/Animation.h"
#include "scene/graph/ModelNode.h"
#include "state/GameInfo.h"

#include <rapidxml/rapidxml.hpp>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<long> allocations{0};

}  // namespace

// The replaced operator new takes its memory from malloc, so its delete
// frees it; the compiler cannot see the pair and would warn.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    ++allocations;
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

constexpr int kFish = 50;
constexpr float kFrame = 1.0f / 60.0f;
const char* const kModel = "goldfish";

struct Swimmer {
    std::shared_ptr<FishPath> path;
    Velocity velocity{150.0f, 0.0f, 2000.0f};
    std::shared_ptr<Render::ModelAnimation> model;
};

std::shared_ptr<Render::ModelAnimation> LoadPrototype()
{
    std::string description = std::string("<animation id=\"") + kModel + "\" path=\"models/" + kModel + ".xml\"/>";
    rapidxml::xml_document<> document;
    document.parse<0>(description.data());
    return std::make_shared<Render::ModelAnimation>(document.first_node());
}

// Every track silent but the looping tail and fin strokes.
void Swim(Render::ModelAnimation& model)
{
    for (auto& [name, track] : model.GetModel()->GetAnimations())
        track->SetWeight(0.0f);
    for (const char* name : {"normal_move", "plavnik_normal_move"}) {
        auto& track = model.GetModel()->GetAnimations().at(name);
        track->SetPlayMode(SceneGraph::Animation::kLoop);
        track->SetWeight(1.0f);
        track->Play();
    }
}

void FishPathSteps(benchmark::State& state)
{
    if (chdir(BenchDataFolder()) != 0) {
        state.SkipWithError("no data folder");
        return;
    }
    Render::RecordingRenderDevice device;
    Render::RenderDeviceInterface* previous = Render::device;
    Render::device = &device;
    gameInfo.setGlobalString("Fishes", "fishes.xml");
    gameInfo.setGlobalString("StoreFilename", "Store.xml");
    gameInfo.LoadFishes();
    const std::shared_ptr<Render::ModelAnimation> prototype = LoadPrototype();
    if (!prototype->GetModel()) {
        state.SkipWithError("the sample model cannot be read");
        Render::device = previous;
        return;
    }
    Core::SeedRand(5);
    std::vector<Swimmer> swimmers(kFish);
    for (Swimmer& fish : swimmers) {
        fish.path = std::make_shared<FishPath>(0, TankView().GetRandomFishPos(), TankView().GetRandomFishDirection(),
                                               false);
        fish.model = prototype->Clone();
        Swim(*fish.model);
    }
    const std::string modelName = kModel;
    long inSteps = 0;
    for (auto _ : state) {
        for (Swimmer& fish : swimmers) {
            if (fish.path->Empty())
                fish.path->AddRandomPoint(300.0f);
            const long before = allocations.load();
            fish.path->UpdateModelTransform(kFrame, fish.velocity.Update(kFrame), fish.model, modelName, false, 0.0f,
                                            0.0f);
            inSteps += allocations.load() - before;
        }
    }
    state.counters["allocationsInSteps"] = double(inSteps);
    state.counters["perFish"] = benchmark::Counter(double(state.iterations()) * kFish,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * kFish);
    Render::device = previous;
}

}  // namespace

BENCHMARK(FishPathSteps)->Unit(benchmark::kMicrosecond);
QUILLAR_BENCHMARK_MAIN();
