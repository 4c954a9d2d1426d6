// The pointer-driven ribbon on a 16 x 16 grid, stroked across a new point
// every frame, for several spreading radii (the data may ask for up to 100;
// the push spreads at most 10 steps); one push from the middle of the grid,
// whose items are the points it reaches (the cost a point should not grow
// with the radius); and the per-vertex cost of a 16 x 16 wave. The grids live on the recording device: only the effects' own
// arithmetic is measured, not the drawing.

#include "BenchMain.h"

#include "render/Distortion.h"
#include "render/RecordingRenderDevice.h"
#include "sprites/DistortionAnimations.h"
#include "sprites/RibbonDistortion.h"

#include <benchmark/benchmark.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCells = 16;
constexpr int kSize = 256;
constexpr float kFrame = 1.0f / 60.0f;

// The recording device as the global device, and a parsed effect element.
class GridBench {
public:
    explicit GridBench(const std::string& element) : text(element.begin(), element.end())
    {
        previous = Render::device;
        Render::device = &device;
        text.push_back('\0');
        document.parse<0>(text.data());
        grid = std::make_shared<Distortion>(kCells, kCells, true);
        grid->SetRectUV(IRect(0, 0, kSize, kSize), 0.0f, 1.0f, 0.0f, 1.0f);
    }
    ~GridBench()
    {
        grid.reset();
        Render::device = previous;
    }
    const rapidxml::xml_node<char>* Element() { return document.first_node(); }

    Render::RecordingRenderDevice device;
    std::shared_ptr<Distortion> grid;

private:
    Render::RenderDeviceInterface* previous = nullptr;
    std::vector<char> text;
    rapidxml::xml_document<char> document;
};

// One frame per iteration: the pointer moves one point along the middle
// row (back and forth), entering a new point's square, and the ribbon updates.
void RibbonStroke(benchmark::State& state)
{
    GridBench bench("<DistortionMouse type='lenta' radius='" + std::to_string(state.range(0)) + "'/>");
    SEDM_Lenta ribbon(bench.grid, FPoint(), bench.Element());
    ribbon.OnMouseEnter();
    const int spacing = kSize / kCells, y = kSize / 2;
    int column = 1, step = 1;
    ribbon.MouseMove(IPoint(0, y));
    for (auto _ : state) {
        column += step;
        if (column == kCells - 2 || column == 1)
            step = -step;
        ribbon.MouseMove(IPoint(column * spacing + 2, y));
        ribbon.Update(kFrame);
    }
    state.SetItemsProcessed(state.iterations());
}

void RibbonPush(benchmark::State& state)
{
    GridBench bench("<DistortionMouse type='lenta' ampLimit='1000000' radius='" + std::to_string(state.range(0)) +
                    "'/>");
    SEDM_Lenta ribbon(bench.grid, FPoint(), bench.Element());
    const int middle = kCells / 2;
    const int origin = int(&ribbon.Dot(middle, middle) - ribbon.dots.data());
    const std::size_t reached = ribbon.SharesOf(origin).size();
    for (auto _ : state) {
        ribbon.Push(middle, middle, FPoint(0.001f, -0.001f));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(reached));
    state.counters["points_reached"] = double(reached);
}

void WaveFrame(benchmark::State& state)
{
    GridBench bench("<DistortionAnim type='wave' ferquency='1' wavelength='7'/>");
    SEDA_Wave wave(bench.grid, FPoint(), bench.Element());
    for (auto _ : state) {
        wave.Update(kFrame);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCells * kCells);  // vertices
}

}  // namespace

BENCHMARK(RibbonStroke)->Arg(5)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(RibbonPush)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(WaveFrame)->Unit(benchmark::kMicrosecond);
QUILLAR_BENCHMARK_MAIN()
