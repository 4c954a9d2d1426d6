// The match-3 level-complete panel on the real render device in an offscreen
// 1024 x 768 window, with all six rows present (cells, diamonds, gold, an
// artefact, the gold coin's bonus and the level bonus): its update and its
// drawing, without the present. The panel plays its whole show (title,
// rows, counters, total) and is built again once its buttons have been live
// for a second, outside the measured time, so that every phase is measured.
// Reported per frame: the wall time, "main_cpu_ms" (the CPU time of the
// thread that updates and draws), "draws" (GL draw calls) and "allocations"
// (heap allocations of the update and the drawing) and "rows" (the rows
// present, 6).

#include "AllocationCounter.h"
#include "BenchMain.h"
#include "OffscreenDevice.h"
#include "common/XmlFile.h"
#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "render/gl/GlDevice.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "statistics/Statistics.h"
#include "support/DataFolder.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <ctime>
#include <memory>

namespace {

constexpr float kStatisticsFrame = 1.0f / 60.0f;
constexpr float kLiveSeconds = 1.0f;  // of live buttons before the panel is built again

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The level's record of a won level that fills every row.
Message WonLevelRecord()
{
    Message record("StatisticsInformation");
    VariableSet& values = record.getVariables();
    values.setInt("totalCellsMoney", 300);
    values.setInt("silverCells", 30);
    values.setInt("goldenCells", 30);
    values.setInt("totalDiamondsMoney", 240);
    values.setInt("totalGoldMoney", 450);
    values.setInt("totalArtefactMoney", 200);
    values.setString("artefact0", "ArtefactRing");
    values.setInt("all_time_bonus", 350);
    values.setInt("levelBonus", 100);
    values.setBool("silverCoinWin", true);
    values.setBool("goldCoinWin", true);
    return record;
}

void StatisticsFrame(benchmark::State& state)
{
    OffscreenDevice offscreen(state);
    if (!offscreen.IsOpen())
        return;
    InFolder inFolder(BenchDataFolder());
    Core::resourceManager.LoadResourceFile("Resources.xml");
    Core::resourceManager.LoadResourceFile("Match3Resources.xml");
    Core::resourceManager.LoadResourceFile("StatisticsResources.xml");
    Core::resourceManager.UploadGroup("Match3");
    Core::resourceManager.LoadExcelTexts("Match3Texts.xml", false);
    gameInfo.LoadArtefacts();
    Core::SeedRand(39);
    XmlFile description("Match3Description.xml");
    const Message record = WonLevelRecord();
    auto statistics = std::make_unique<Statistics>(description.GetRoot(), nullptr, record);
    Render::RenderDeviceImpl& device = offscreen.device;
    const std::uint64_t drawsBefore = device.GetGlDevice()->GetDrawCallCount();
    double cpu = 0.0;
    long allocations = 0;
    float liveTime = 0.0f;
    for (auto _ : state) {
        const long allocationsStart = BenchAllocations::count.load();
        const double start = ThreadCpuSeconds();
        offscreen.BeginFrame();
        statistics->Update(kStatisticsFrame);
        statistics->Draw();
        device.EndScreenSpace();
        device.EndScene();
        cpu += ThreadCpuSeconds() - start;
        allocations += BenchAllocations::count.load() - allocationsStart;
        liveTime = statistics->ButtonsLive() ? liveTime + kStatisticsFrame : 0.0f;
        if (liveTime > kLiveSeconds)
            statistics = std::make_unique<Statistics>(description.GetRoot(), nullptr, record);
    }
    glFinish();
    const double frames = double(state.iterations());
    state.counters["main_cpu_ms"] = benchmark::Counter(cpu * 1000.0 / frames);
    const std::uint64_t draws = device.GetGlDevice()->GetDrawCallCount() - drawsBefore;
    state.counters["draws"] = benchmark::Counter(double(draws) / frames);
    state.counters["allocations"] = benchmark::Counter(double(allocations) / frames);
    state.counters["rows"] = benchmark::Counter(double(statistics->GetRowStripes().size()));
    statistics.reset();
    Core::resourceManager.ReleaseAllTextures();
}

}  // namespace

BENCHMARK(StatisticsFrame)->Unit(benchmark::kMillisecond)->MinTime(CaseMinTime(5.0));

QUILLAR_BENCHMARK_MAIN();
