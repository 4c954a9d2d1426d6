// The coins and shells dropped into the tank. "DropsUpdateAndPick": 50
// coins and 50 shells of the sample data falling, bouncing and lying, each
// frame updated and drawn for picking (the mask only near the mouse), on the
// recording device, so that the CPU's share alone is measured; the drops are
// made again every 10 s of play, before the first would collect itself;
// reported per drop (target: under 5 us). "FindFreeGridCell": the search for
// a free floor cell with 90 percent of the floor taken and 30 decorations
// standing in the tank, the cell given back after each search (target:
// under 100 us).

#include "BenchMain.h"
#include "support/DataFolder.h"

#include "tank/DecorationRecordItem.h"
#include "core/math/Random.h"
#include "render/RecordingRenderDevice.h"
#include "resources/ResourceManager.h"
#include "tank/Tank.h"
#include "tank/TankCoin.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kDropsEach = 50;
constexpr float kDropFrame = 1.0f / 60.0f;
constexpr int kDropFramesPerSet = 600;

// A decoration whose picture's border is a 60 x 40 rectangle of the screen.
class BorderDecoration : public DecorationRecordItem {
public:
    BorderDecoration(int x, int y) : DecorationRecordItem(Record(), ""), x(x), y(y) {}
    bool IsInsideBorder(const IPoint& point) override
    {
        return point.x >= x && point.x < x + 60 && point.y >= y && point.y < y + 40;
    }

private:
    static TankInfo::ItemInfo Record()
    {
        TankInfo::ItemInfo record;
        record.type = "beauty";
        return record;
    }
    int x, y;
};

std::vector<std::shared_ptr<TankCoin>> MakeDrops(Tank& tank)
{
    tank.Clear();
    std::vector<std::shared_ptr<TankCoin>> drops;
    for (int i = 0; i < kDropsEach; ++i) {
        const float x = float(40 + (i * 97) % 940);
        drops.push_back(std::make_shared<TankCoin>(tank, x, 500.0f, 5, "tankCoin", ""));
        drops.push_back(std::make_shared<TankShell>(tank, 1000.0f - x, 450.0f, 1, "tankShell", ""));
    }
    return drops;
}

void DropsUpdateAndPick(benchmark::State& state)
{
    Render::RecordingRenderDevice device;
    Render::RenderDeviceInterface* previous = Render::device;
    Render::device = &device;
    {
        InFolder data(BenchDataFolder());
        Core::resourceManager.LoadResourceFile("TankDropResources.xml");
        Core::SeedRand(48);
        Tank tank(true);
        std::vector<std::shared_ptr<TankCoin>> drops = MakeDrops(tank);
        int frame = 0;
        const IPoint mouse(512, 300);
        for (auto _ : state) {
            if (++frame == kDropFramesPerSet) {
                state.PauseTiming();
                drops = MakeDrops(tank);
                frame = 0;
                state.ResumeTiming();
            }
            for (const auto& drop : drops) {
                drop->Update(kDropFrame);
                drop->DrawForPicking(mouse);
            }
            device.ClearCalls();
        }
    }
    Render::device = previous;
    state.counters["us_per_drop"] = benchmark::Counter(double(2 * kDropsEach) * 1e-6,
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(DropsUpdateAndPick)->Unit(benchmark::kMicrosecond)->MinTime(CaseMinTime(1.0));

void FindFreeGridCell(benchmark::State& state)
{
    Core::SeedRand(48);
    Tank tank(true);
    for (int i = 0; i < 30; ++i)
        tank.AddItem(std::make_shared<BorderDecoration>((i * 131) % 960, 100 + (i * 71) % 200));
    const int taken = Tank::kGridRows * Tank::kGridColumns * 9 / 10;
    for (int i = 0; i < taken; ++i)
        if (tank.FindFreeGridCell(0.0f, 0, Tank::kGridRows).x < 0)
            break;
    for (auto _ : state) {
        const IPoint cell = tank.FindFreeGridCell(0.0f, 0, Tank::kGridRows);
        if (cell.x >= 0)
            tank.FreeGridCells(cell, 0);
        benchmark::DoNotOptimize(cell);
    }
}
BENCHMARK(FindFreeGridCell)->Unit(benchmark::kMicrosecond)->MinTime(CaseMinTime(0.5));

}  // namespace

QUILLAR_BENCHMARK_MAIN();
