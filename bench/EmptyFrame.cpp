// One frame of the main loop on an empty screen, without the frame cap's
// sleep: the time step, timed jobs, updates, controllers and drawing calls.
#include "app/Application.h"
#include "app/Window.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

class BenchApplication : public Core::Application {
public:
    BenchApplication() : Core::Application(1, false, nullptr)
    {
        maxFps = 0;
        saveCachesAtExit = false;  // a benchmark leaves no files behind
    }

    void Update(float) override
    {
        if (--framesLeft <= 0)
            Stop();
    }

    int framesLeft = 0;
};

void EmptyFrame(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    BenchApplication app;
    app.Start(false);
    for (auto _ : state) {
        app.framesLeft = 1000;
        app.running = true;
        app.MainLoop();  // ends after 1000 frames, then destroys the window ...
        state.PauseTiming();
        app.window.reset();
        app.Start(false);  // ... so open a new one for the next round
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    app.Shutdown();
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

QUILLAR_BENCHMARK_MAIN()
