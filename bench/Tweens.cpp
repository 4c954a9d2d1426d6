// 10,000 float tweens and 10,000 point tweens (ping-pong, an easing from the
// table) stepped once a frame, with every heap allocation counted by a hook
// on the global operator new: stepping must allocate nothing.

#include "AllocationCounter.h"
#include "core/math/FPoint.h"
#include "core/tween/Tween.h"
#include "core/tween/TweenEasing.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kTweens = 10000;

template <class T>
void StepTweens(benchmark::State& state, const T& end)
{
    const Tween::EaseFunction ease = Tween::Easing::ByName("iosine", nullptr);
    const long atStart = BenchAllocations::count.load();
    std::vector<T> values(kTweens);
    std::vector<std::unique_ptr<Tween::Tween<T>>> tweens;
    for (int i = 0; i < kTweens; ++i)
        tweens.push_back(std::make_unique<Tween::Tween<T>>(&values[std::size_t(i)], end, ease, float(i % 100) * 0.01f,
                                                           1.0f + float(i % 7) * 0.1f, 0.0f, Tween::kRepeatPingPong,
                                                           true));
    const long before = BenchAllocations::count.load();
    for (auto _ : state) {
        for (auto& tween : tweens)
            tween->Update(0.016f);
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["allocations"] = double(BenchAllocations::count.load() - before);
    state.counters["setupAllocations"] = double(before - atStart);  // shows the hook counts
    state.SetItemsProcessed(state.iterations() * kTweens);
}

void FloatTweens(benchmark::State& state)
{
    StepTweens<float>(state, 10.0f);
}

void PointTweens(benchmark::State& state)
{
    StepTweens<FPoint>(state, FPoint(10.0f, -4.0f));
}

}  // namespace

BENCHMARK(FloatTweens)->Unit(benchmark::kMicrosecond);
BENCHMARK(PointTweens)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
