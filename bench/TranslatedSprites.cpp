// Small sprites a frame (30 and 300), each drawn at the origin under its own
// translation of the world matrix (push, translate, quad, pop), as
// decorations, chips and icons draw: the GL draw calls a frame ("draws") and
// the main thread's CPU time against the wall time of a frame drawn into an
// offscreen 1024 x 768 surface and waited for.

#include "BenchMain.h"
#include "OffscreenDevice.h"
#include "render/gl/GlDevice.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr float kSpriteSize = 24.0f;

void TranslatedSprites(benchmark::State& state)
{
    const int sprites = static_cast<int>(state.range(0));
    OffscreenDevice offscreen(state);
    if (!offscreen.IsOpen())
        return;
    const math::Vector3 corners[4] = {
        {0.0f, 0.0f, 0.0f}, {kSpriteSize, 0.0f, 0.0f}, {0.0f, kSpriteSize, 0.0f}, {kSpriteSize, kSpriteSize, 0.0f}};
    const std::uint32_t colour = 0xC080A0FF;
    const std::uint64_t drawsBefore = offscreen.device.GetGlDevice()->GetDrawCallCount();
    int frame = 0;
    for (auto _ : state) {
        offscreen.BeginFrame();
        for (int i = 0; i < sprites; ++i) {
            offscreen.device.PushMatrix();
            offscreen.device.Translate(math::Vector3(float((i * 37 + frame) % 1000), float((i * 53) % 740), 0.0f));
            offscreen.device.DrawQuad(&corners[0], &corners[1], &corners[2], &corners[3], colour, colour, colour,
                                      colour, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
            offscreen.device.PopMatrix();
        }
        offscreen.EndFrame();
        ++frame;
    }
    const double frames = double(state.iterations());
    state.counters["draws"] =
        benchmark::Counter(double(offscreen.device.GetGlDevice()->GetDrawCallCount() - drawsBefore) / frames);
    state.SetItemsProcessed(state.iterations() * sprites);
}
BENCHMARK(TranslatedSprites)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond)->MinTime(CaseMinTime(1.0))->UseRealTime();

}  // namespace

QUILLAR_BENCHMARK_MAIN()
