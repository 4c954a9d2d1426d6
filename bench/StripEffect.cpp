// Rebuilding the parabola strip once a frame, as the match-3 particles do
// with their trailing strips: a 256 px picture and step -0.25, the head far
// enough from the start that the strip is capped at the picture's width (the
// longest walk of the tail). The target is below 1 % of a 60 Hz frame per
// strip (167 us). The strip lives on the recording device: only the strip's
// own arithmetic is measured, not the drawing.

#include "BenchMain.h"
#include "support/DataFolder.h"

#include "render/RecordingRenderDevice.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "widgets/StripEffect.h"

#include <benchmark/benchmark.h>
#include <rapidxml/rapidxml.hpp>

#include <string>
#include <vector>

namespace {

constexpr float kA = -0.004f, kB = 2.08f, kC = 29.6f;  // the showcase's throw
constexpr float kStartX = 60.0f;

void StripRebuild(benchmark::State& state)
{
    Render::RecordingRenderDevice device;
    Render::RenderDeviceInterface* previous = Render::device;
    Render::device = &device;
    Core::resourceManager.AddTexture(std::string(BenchDataFolder()) + "/textures/showcase/ShowcaseStrip.png",
                                     "BenchStrip", "Bench", true, false);
    std::string text = "<Strip textureId='BenchStrip' textureStartOffset='0' textureEndOffset='1' textureScale='1' "
                       "stripLength='256' nSectors='" + std::to_string(state.range(0)) +
                       "' blendMode='ADD'><key height='1'/><key height='5'/><key height='10'/></Strip>";
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    rapidxml::xml_document<char> document;
    document.parse<0>(buffer.data());
    {
        StripEffect strip(document.first_node(), kA, kB, kC, kStartX, -0.25f, 1.0f);
        float head = 320.0f;
        for (auto _ : state) {
            head = head >= 460.0f ? 320.0f : head + 1.0f;
            strip.SetHead(head);
            benchmark::DoNotOptimize(strip.GetTailX());
        }
        strip.SetHead(400.0f);
        state.counters["arc"] = strip.GetParabola().ArcLength(400.0f, strip.GetTailX());
        state.counters["picture"] = float(Core::resourceManager.GetTexture("BenchStrip")->GetImageRect().width);
    }
    state.SetItemsProcessed(state.iterations());
    Render::device = previous;
}
BENCHMARK(StripRebuild)->Arg(16)->Arg(32);

}  // namespace

QUILLAR_BENCHMARK_MAIN();
