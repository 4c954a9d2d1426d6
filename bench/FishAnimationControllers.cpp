// The five animation controllers (face, fins, tail, eyes, whole-body) of 50
// fish whose model has every track, stepped once a frame at 60 frames a
// second with what a fish's update and its scripts ask of them: stroke
// speeds every frame, a blink every 4 s, a glance every 3 s, a smile every
// 7 s and a whole-body trick every 10 s. Every heap allocation is counted
// by a hook on the global operator new: after a warm-up that grows the
// queues, stepping must allocate nothing. "Tracks only" advances the same
// models alone, the share of the frame that is not the controllers'.

#include "fish/Eyes.h"
#include "fish/Face.h"
#include "fish/Fins.h"
#include "fish/GlobalAnimations.h"
#include "fish/Tail.h"
#include "resources/ModelAnimation.h"
#include "state/GameInfo.h"

#include "../game/tests/fixtures/FakeFishModel.h"
#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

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

// The game state's fish table, which only the game's loading fills.
struct GameInfoTestAccess {
    static std::vector<FishDescription>& Fishes() { return gameInfo.fishDescriptions; }
};

namespace {

constexpr int kFish = 50;
constexpr float kFrame = 1.0f / 60.0f;

const char* const kWholeBody[] = {"sneeze", "laugh", "sleep", "big_scare", "rotate_on_back", "rotate", "head_up",
                                  "blow", "vert_rotate", "horiz_rotate", "move_on_back", "rotate_to_normal",
                                  "scratch_head", "greet", "wink", "chasing_tail", "flip", "snorts"};

struct BenchFish {
    std::shared_ptr<Render::ModelAnimation> model;
    std::shared_ptr<Face> face;
    std::shared_ptr<Fins> fins;
    std::shared_ptr<Tail> tail;
    std::shared_ptr<Eyes> eyes;
    std::shared_ptr<GlobalAnimations> global;
    float phase = 0.0f;  // staggers the fish's timers (seconds)
    int trick = 0;
};

// Fires once each time t (seconds) passes a multiple of the period.
bool Every(float t, float period)
{
    return std::floor(t / period) != std::floor((t - kFrame) / period);
}

class School {
public:
    School()
    {
        folder = std::filesystem::temp_directory_path() / ("fish-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const auto prototype = MakeFakeFishModel(folder.string(), EveryFishTrack());
        FishDescription kind;
        kind.animationId = "clownfish";
        for (const char* name : kWholeBody)
            kind.specificAnimations[std::string("on_") + name] = name;
        GameInfoTestAccess::Fishes().push_back(kind);
        for (const char* name : kWholeBody)
            trickNames.emplace_back(name);
        for (int i = 0; i < kFish; ++i) {
            BenchFish fish;
            fish.model = prototype->Clone();
            fish.face = std::make_shared<Face>(fish.model);
            fish.fins = std::make_shared<Fins>("clownfish", fish.model);
            fish.tail = std::make_shared<Tail>("clownfish", fish.model);
            fish.eyes = std::make_shared<Eyes>(fish.model, math::Vector3(0.0f, 0.0f, 1.0f), "clownfish");
            fish.global = std::make_shared<GlobalAnimations>(fish.model, fish.face, fish.fins, fish.tail, fish.eyes, 0);
            fish.fins->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
            fish.tail->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
            fish.phase = 0.37f * float(i);
            fish.trick = i % int(trickNames.size());
            school.push_back(std::move(fish));
        }
    }

    ~School()
    {
        school.clear();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // One frame of every fish: what its update and scripts ask, the five
    // controllers in the fish's order, then its model.
    void Frame()
    {
        time += kFrame;
        for (BenchFish& fish : school) {
            Ask(fish, time + fish.phase);
            const float stroke = 1.0f + 0.3f * std::sin(time + fish.phase);
            fish.fins->SetNormalMoveSpeed(stroke);
            fish.tail->SetNormalMoveSpeed(stroke);
            fish.face->Update(kFrame);
            fish.fins->Update(kFrame);
            fish.tail->Update(kFrame);
            fish.eyes->Update(math::Vector3(std::sin(time), 0.0f, std::cos(time)), math::Vector3(), kFrame);
            fish.global->Update(kFrame);
            fish.model->Update(kFrame);
        }
    }

    void TracksOnly()
    {
        for (BenchFish& fish : school)
            fish.model->Update(kFrame);
    }

private:
    void Ask(BenchFish& fish, float t)
    {
        if (Every(t, 4.0f) && fish.face->IsNormal())
            fish.face->Set_STATE_BLINK(1.0f, 0.0f);
        if (Every(t, 7.0f))
            fish.face->Set_STATE_SMILE(2.0f, 1.0f, 0.5f, -1.0f);
        if (Every(t, 3.0f)) {
            const math::Vector3 glance(std::sin(3.0f * t) * 0.4f, std::cos(5.0f * t) * 0.3f, 1.0f);
            if (fish.eyes->GetState() == Eyes::EYES_TURNING)
                fish.eyes->SetNextTurningDirection(glance, 1.0f);
            else
                fish.eyes->Set_STATE_EYES_TURNING(0.5f, glance, 0.3f, 1.0f);
        }
        if (Every(t, 10.0f)) {
            fish.global->SetState(trickNames[std::size_t(fish.trick)], 0.5f, 0.3f);
            fish.trick = (fish.trick + 1) % int(trickNames.size());
        }
        if (Every(t + 5.0f, 10.0f) && fish.global->Finished()) {
            fish.fins->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
            fish.tail->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
        }
    }

    std::filesystem::path folder;
    std::vector<std::string> trickNames;
    std::vector<BenchFish> school;
    float time = 0.0f;
};

void FiveControllersOf50Fish(benchmark::State& state)
{
    School school;
    for (int frame = 0; frame < 60 * 60; ++frame)  // a minute: every state and queue has grown
        school.Frame();
    const long before = allocations.load();
    for (auto _ : state)
        school.Frame();
    state.counters["allocations"] = double(allocations.load() - before);
    state.counters["perFish"] = benchmark::Counter(double(state.iterations()) * kFish,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * kFish);
}

void TracksOnlyOf50Fish(benchmark::State& state)
{
    School school;
    for (int frame = 0; frame < 600; ++frame)
        school.Frame();
    const long before = allocations.load();
    for (auto _ : state)
        school.TracksOnly();
    state.counters["allocations"] = double(allocations.load() - before);
    state.counters["perFish"] = benchmark::Counter(double(state.iterations()) * kFish,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(FiveControllersOf50Fish)->Unit(benchmark::kMicrosecond);
BENCHMARK(TracksOnlyOf50Fish)->Unit(benchmark::kMicrosecond);

QUILLAR_BENCHMARK_MAIN();
