// The sponge wiping the sample blots. "SpongeStroke": the three blot kinds of
// the sample data placed side by side on the glass, the sample sponge mask
// sweeping across them 30 pixels a frame (the wiping step); every frame the
// blots under it are wiped and every touched blot's pixels are written into
// its device texture through the shared pixel buffer, on the offscreen
// device, so that the uploads are real. Reported per frame (target: under
// 1 ms of CPU) and, as "us_per_touched_blot", per blot wiped and uploaded.
// The blots are made anew when the stroke has crossed them.

#include "BenchMain.h"
#include "OffscreenDevice.h"
#include "support/DataFolder.h"

#include "tankscreen/PollutionBlot.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <iterator>
#include <vector>

namespace {

constexpr int kStrokeStep = 30;
constexpr int kStrokeRows[] = {300, 330, 360, 390, 420};

std::vector<PollutionBlot> PlaceSampleBlots()
{
    std::vector<PollutionBlot> blots;
    float x = 100.0f;
    for (const char* picture : {"textures/SpongePanelBlot1.png", "textures/SpongePanelBlot2.png",
                                "textures/SpongePanelBlot3.png"}) {
        PollutionBlot blot;
        blot.texturePath = picture;
        blot.Measure();
        blot.position = FPoint(x, 300.0f);
        blot.opaquePixels = blot.remainingPixels = float(blot.width * blot.height);
        blot.MakeOwnTexture();
        blots.push_back(blot);
        x += float(blot.width) + 40.0f;
    }
    return blots;
}

void SpongeStroke(benchmark::State& state)
{
    OffscreenDevice offscreen(state);
    if (!offscreen.IsOpen())
        return;
    InFolder data(BenchDataFolder());
    SpongeMask mask;
    mask.Load("textures/SpongePanelMask.png");
    std::vector<PollutionBlot> blots = PlaceSampleBlots();
    int x = 60, row = 0;
    long touched = 0;
    double touchedSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int touchedNow = 0;
        for (PollutionBlot& blot : blots)
            if (blot.WipeAt(IPoint(x, kStrokeRows[row]), mask, 0.0f) > 0) {
                blot.UploadPixels();
                ++touchedNow;
            }
        if (touchedNow > 0) {
            touched += touchedNow;
            touchedSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        x += kStrokeStep;
        if (x > 600) {
            x = 60;
            if (++row == int(std::size(kStrokeRows))) {
                state.PauseTiming();
                blots = PlaceSampleBlots();
                row = 0;
                state.ResumeTiming();
            }
        }
    }
    state.counters["us_per_touched_blot"] = touched > 0 ? 1e6 * touchedSeconds / double(touched) : 0.0;
}

}  // namespace

BENCHMARK(SpongeStroke)->Unit(benchmark::kMicrosecond);

QUILLAR_BENCHMARK_MAIN();
