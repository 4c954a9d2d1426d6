// Decoding the 1024 x 768 sample background (an RGB PNG) into the shared
// pixel buffer, alone and followed by its upload to the device and release.
#include "app/Application.h"
#include "render/image/ImageData.h"
#include "render/Texture.h"

#include "BenchMain.h"
#include "support/DataFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

const std::string kPicture = std::string(BenchDataFolder()) + "/textures/background.png";

void DecodePng(benchmark::State& state)
{
    for (auto _ : state) {
        Render::ImageData image;
        if (!image.Load(kPicture))
            state.SkipWithError("the picture did not decode");
    }
    state.SetBytesProcessed(state.iterations() * 1024 * 768 * 3);
}
BENCHMARK(DecodePng)->Unit(benchmark::kMillisecond);

// The device needs the application's window and its GL context.
void DecodeAndUpload(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Core::Application app(1, false, nullptr);
    app.saveCachesAtExit = false;
    app.Start(false);
    for (auto _ : state) {
        Render::Texture texture;
        texture.Load(kPicture);
        texture.Upload(true);
        texture.Release();
    }
    state.SetBytesProcessed(state.iterations() * 1024 * 768 * 3);
    app.Shutdown();
}
BENCHMARK(DecodeAndUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

QUILLAR_BENCHMARK_MAIN()
