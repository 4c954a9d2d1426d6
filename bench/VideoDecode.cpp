// The sample movie (Theora 640 x 360 at 15 frames a second, 4 seconds, with
// Vorbis sound): decoding every frame as fast as it goes, converting one
// frame into pixels, and decoding with conversion and upload into the video
// texture. The "fps" counter is the frames handled per second of work; the
// clip needs 15.
#include "MM/OggDecoderImpl.h"
#include "app/Application.h"
#include "render/YuvTexture.h"
#include "render/image/ImageData.h"

#include "BenchMain.h"
#include "support/DataFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string kMovie = std::string(BenchDataFolder()) + "/Movie/movie_end.ogg";

// Decodes the whole movie, handing every frame to use; the number of frames.
template <class Use>
int DecodeAll(Use use)
{
    MM::OggDecoderImpl decoder(false, false);
    if (!decoder.OpenFile(kMovie))
        return -1;
    int frames = 0;
    for (int step = 0; step < 1000000 && !decoder.IsFinished(); ++step) {
        decoder.Update();
        const char* data = nullptr;
        int size = 0;
        decoder.GetAudioData(data, size);
        if (MM::YuvFrame* frame = decoder.TakeReadyFrame()) {
            use(*frame);
            ++frames;
        }
    }
    return frames;
}

void Report(benchmark::State& state, int frames)
{
    state.counters["frames"] = frames;
    state.counters["fps"] = benchmark::Counter(double(frames) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void DecodeMovie(benchmark::State& state)
{
    int frames = 0;
    for (auto _ : state) {
        frames = DecodeAll([](const MM::YuvFrame& frame) { benchmark::DoNotOptimize(frame.y); });
        if (frames < 0)
            state.SkipWithError("the movie did not open");
    }
    Report(state, frames);
}
BENCHMARK(DecodeMovie)->Unit(benchmark::kMillisecond);

void ConvertFrame(benchmark::State& state)
{
    std::vector<unsigned char> y(640 * 368, 120), u(320 * 184, 100), v(320 * 184, 160);
    MM::YuvFrame frame;
    frame.yWidth = frame.yStride = 640;
    frame.yHeight = 368;
    frame.uvWidth = frame.uvStride = 320;
    frame.uvHeight = 184;
    frame.y = y.data();
    frame.u = u.data();
    frame.v = v.data();
    for (auto _ : state)
        Render::YuvTexture::ConvertFrame(frame, Render::SharedPixelBuffer(), 1024, 512, Render::kSharedPixelBufferSize);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(ConvertFrame)->Unit(benchmark::kMillisecond);

// The device needs the application's window and its GL context.
void DecodeAndUpload(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Core::Application app(1, false, nullptr);
    app.saveCachesAtExit = false;
    app.Start(false);
    int frames = 0;
    {
        Render::YuvTexture texture(0, 0, 640, 360);
        for (auto _ : state)
            frames = DecodeAll([&texture](const MM::YuvFrame& frame) { texture.UploadFrame(frame); });
        texture.Release();
    }
    Report(state, frames);
    app.Shutdown();
}
BENCHMARK(DecodeAndUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

QUILLAR_BENCHMARK_MAIN()
