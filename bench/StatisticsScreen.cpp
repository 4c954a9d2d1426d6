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
// The hidden-object screen's case does the same with its four rows, the
// money total and the shells beside it, built again once its click text has
// shown for a second; its second case shows it over the first sample scene,
// updated and drawn under it as the level's screen does.

#include "AllocationCounter.h"
#include "BenchMain.h"
#include "OffscreenDevice.h"
#include "TempFolder.h"
#include "common/UserDataFolder.h"
#include "common/XmlFile.h"
#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/LevelDescription.h"
#include "render/gl/GlDevice.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/EffectObserver.h"
#include "state/GameInfo.h"
#include "statistics/ISpyStatistics.h"
#include "statistics/Statistics.h"
#include "support/DataFolder.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <ctime>
#include <functional>
#include <memory>
#include <optional>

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

// The render device and the pictures and texts of both screens, made at the
// first case and kept for the program: a second load of the same resource
// descriptions after a release would find the first one's sheets gone.
std::optional<OffscreenDevice> stage;

bool OpenStatisticsStage(benchmark::State& state)
{
    if (stage)
        return stage->IsOpen();
    stage.emplace(state);
    if (stage->IsOpen()) {
        InFolder inFolder(BenchDataFolder());
        for (const char* file : {"Resources.xml", "PopupsResources.xml", "Match3Resources.xml",
                                 "StatisticsResources.xml", "ISpyResources.xml"})
            Core::resourceManager.LoadResourceFile(file);
        Core::resourceManager.UploadGroup("Match3");
        Core::resourceManager.UploadGroup("ISpy");
        Core::resourceManager.LoadExcelTexts("Match3Texts.xml", false);
        Core::resourceManager.LoadExcelTexts("StatisticsTexts.xml", false);
        Core::resourceManager.LoadExcelTexts("ISpyPanelsTexts.xml", false);
        gameInfo.LoadArtefacts();
    }
    return stage->IsOpen();
}

void CloseStatisticsStage()
{
    if (!stage)
        return;
    Core::resourceManager.ReleaseAllTextures();
    stage.reset();
}

// Updates and draws the screen made by make once a frame, building it again
// whenever shown(screen, dt) says it has been on show long enough.
// under, when given, updates and draws what lies below the screen.
template <class Screen, class Make, class Shown>
void MeasureStatisticsFrames(benchmark::State& state, Make make, Shown shown,
                             const std::function<void()>& under = nullptr)
{
    OffscreenDevice& offscreen = *stage;
    std::unique_ptr<Screen> statistics = make();
    Render::RenderDeviceImpl& device = offscreen.device;
    const std::uint64_t drawsBefore = device.GetGlDevice()->GetDrawCallCount();
    double cpu = 0.0;
    long allocations = 0;
    for (auto _ : state) {
        const long allocationsStart = BenchAllocations::count.load();
        const double start = ThreadCpuSeconds();
        offscreen.BeginFrame();
        if (under)
            under();
        statistics->Update(kStatisticsFrame);
        statistics->Draw();
        device.EndScreenSpace();
        device.EndScene();
        cpu += ThreadCpuSeconds() - start;
        allocations += BenchAllocations::count.load() - allocationsStart;
        if (shown(*statistics, kStatisticsFrame))
            statistics = make();
    }
    glFinish();
    const double frames = double(state.iterations());
    state.counters["main_cpu_ms"] = benchmark::Counter(cpu * 1000.0 / frames);
    const std::uint64_t draws = device.GetGlDevice()->GetDrawCallCount() - drawsBefore;
    state.counters["draws"] = benchmark::Counter(double(draws) / frames);
    state.counters["allocations"] = benchmark::Counter(double(allocations) / frames);
    state.counters["rows"] = benchmark::Counter(double(statistics->GetRowStripes().size()));
}

void StatisticsFrame(benchmark::State& state)
{
    if (!OpenStatisticsStage(state))
        return;
    InFolder inFolder(BenchDataFolder());
    Core::SeedRand(39);
    XmlFile description("Match3Description.xml");
    const Message record = WonLevelRecord();
    float liveTime = 0.0f;
    MeasureStatisticsFrames<Statistics>(
        state, [&] { return std::make_unique<Statistics>(description.GetRoot(), nullptr, record); },
        [&liveTime](const Statistics& statistics, float dt) {
            liveTime = statistics.ButtonsLive() ? liveTime + dt : 0.0f;
            return liveTime > kLiveSeconds;
        });
}

// A won hidden-object level with shells found and the no-hint bonus earned.
Message WonISpyLevelRecord()
{
    Message record("StatisticsInformation");
    VariableSet& values = record.getVariables();
    values.setInt("totalItemsMoney", 1240);
    values.setInt("shellsFound", 3);
    values.setInt("timeBonus", 350);
    values.setInt("levelBonus", 100);
    values.setInt("noHintBonus", 100);
    return record;
}

void ISpyStatisticsFrame(benchmark::State& state)
{
    if (!OpenStatisticsStage(state))
        return;
    InFolder inFolder(BenchDataFolder());
    Core::SeedRand(39);
    XmlFile settings("ISpySettings.xml");
    const Message record = WonISpyLevelRecord();
    MeasureStatisticsFrames<ISpyStatistics>(
        state, [&] { return std::make_unique<ISpyStatistics>(settings.GetRoot(), record); },
        [](const ISpyStatistics& statistics, float) { return statistics.GetClickTime() > kLiveSeconds; });
}

void ISpyStatisticsOverSceneFrame(benchmark::State& state)
{
    if (!OpenStatisticsStage(state))
        return;
    InFolder inFolder(BenchDataFolder());
    // The level's history is read from (and never written to) a folder of
    // the benchmark's own.
    TempFolder user("quillar-bench-statistics-");
    UserDataFolder = user.Path().string() + "/";
    Core::SeedRand(39);
    Core::EffectLibrary::LoadEffects("effects/ISpyBubbles.xml", "Common");
    LevelDescription level;
    level.id = "scene1";
    level.path = "ISpy/Levels/scene1.xml";
    auto field = std::make_shared<ISpyField>();
    field->LoadLevel(level, 0, false);
    XmlFile settings("ISpySettings.xml");
    const Message record = WonISpyLevelRecord();
    MeasureStatisticsFrames<ISpyStatistics>(
        state, [&] { return std::make_unique<ISpyStatistics>(settings.GetRoot(), record); },
        [](const ISpyStatistics& statistics, float) { return statistics.GetClickTime() > kLiveSeconds; },
        [&field] {
            field->Update(kStatisticsFrame);
            Core::effectObserver.Update(kStatisticsFrame);  // as the main loop does
            field->DrawScene();
        });
    field.reset();
}

}  // namespace

BENCHMARK(StatisticsFrame)->Unit(benchmark::kMillisecond)->MinTime(CaseMinTime(5.0));
BENCHMARK(ISpyStatisticsFrame)->Unit(benchmark::kMillisecond)->MinTime(CaseMinTime(5.0));
BENCHMARK(ISpyStatisticsOverSceneFrame)->Unit(benchmark::kMillisecond)->MinTime(CaseMinTime(5.0));

// As QUILLAR_BENCHMARK_MAIN (BenchMain.h), closing the stage at the end.
int main(int argc, char** argv)
{
    const int exitCode = RunBenchmarks(argc, argv);
    CloseStatisticsStage();
    return exitCode;
}
