// The match-3 field's frame on the real render device in an offscreen
// 1024 x 768 window: the step (update), the drawing and the present.
// The particle effects run as in the game (the effect observer steps them
// after the field's update). Levels: a synthetic 9 x 9 board of plain chips
// with a third of its cells silver or golden, without post effects, and the
// busiest sample level (st150) with its post effects on. The sample data
// folder is seen through a temporary folder that adds the synthetic level,
// removed however the run ends. "Play" cases play the hint move whenever the
// board stands still, so chips clear, fall and refill, the money cells flare
// and the panels (timer, money) run; a won level starts again. "Rest" cases
// leave the board standing (the steady frame: panels, sparkles and idle
// effects run).
// Reported per frame: the wall time, "main_cpu_ms" (the CPU time of the
// thread that updates and draws, the present left out), "present_cpu_ms"
// (that thread's CPU time in the present), "process_cpu_ms" (the whole
// process, which with a software GL driver includes its drawing threads),
// "draws" (GL draw calls), "binds" (textures bound for them), "allocations" (heap allocations of the step,
// the drawing and the present, a software GL driver's own included) and
// "game_allocations" (those the engine and the game ask for; a steady field
// frame takes none). Before timing, a case shows
// as many seconds of play as its time, so that every effect, bubble and
// picture the field reuses has been made once; a resting case measured for
// a second or more also waits until the board has shown its hint. A case
// whose warmed-up frame shows no picture is skipped with the reason.

#include "AllocationCounter.h"
#include "BenchMain.h"
#include "OffscreenDevice.h"
#include "TempFolder.h"
#include "core/math/Random.h"
#include "match3/RifGameFieldWidget.h"
#include "match3fx/Match3FxRegistration.h"
#include "match3fx/Match3TimerPanel.h"
#include "render/gl/GlDevice.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/EffectObserver.h"
#include "state/GameInfo.h"
#include "support/DataFolder.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

double CpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The field as the top layer's widget.
class BenchField : public RifGameFieldWidget {
public:
    using RifGameFieldWidget::RifGameFieldWidget;
    bool IsOnTopLayer() const override { return true; }
};

// Keeps the clock from running out and starts the level again once it is
// over; when playing, plays the hint move whenever the board stands still.
void Play(BenchField& field, bool playing)
{
    if (field.endPhase != 0 || field.playerTime == 0) {
        field.StartLevel(true);
        return;
    }
    if (field.timerPanel)
        field.timerPanel->SetTimeLeft(field.timerPanel->GetTimeLimit());
    // The field's delayed messages reach it through its layer, which the
    // benchmark has not: the no-moves notice is answered here.
    if (field.noMovesShown)
        field.AcceptMessage(Message("Reshuffle"));
    const bool still = field.fieldShown && field.boardIdle && field.hintMoveFound && field.hintMove.size() == 2 &&
                       field.selection.empty() && field.idleTime > 0.2f;
    if (!playing || !still)
        return;
    for (const IPoint& cell : {field.hintMove[0], field.hintMove[1]})
        field.MouseDown(field.position + field.CellPosition(cell.x, cell.y) + IPoint(CELL_SIZE / 2, CELL_SIZE / 2));
}

// The data folder's top level as links, whose "Match3Levels" holds the
// synthetic level besides the sample levels; made once, before any thread.
std::optional<TempFolder> dataFolder;

void MakeDataFolder()
{
    namespace fs = std::filesystem;
    dataFolder.emplace("quillar-bench-");
    const fs::path folder = dataFolder->Path();
    fs::create_directories(folder / "Match3Levels");
    for (const auto& entry : fs::directory_iterator(BenchDataFolder()))
        if (entry.path().filename() != "Match3Levels")
            fs::create_symlink(entry.path(), folder / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(fs::path(BenchDataFolder()) / "Match3Levels"))
        fs::create_symlink(entry.path(), folder / "Match3Levels" / entry.path().filename());
    std::ofstream level(folder / "Match3Levels" / "bench9x9.xml");
    level << "<root><Level timeLimit=\"300\" chipSetId=\"1\">";
    for (int y = 0; y < 9; ++y) {
        level << "<Line>";
        for (int x = 0; x < 9; ++x)
            level << "<Cell exists=\"true\" isBornPoint=\"" << (y == 0 ? "true" : "false")
                  << "\" locks=\"0\" ice=\"0\" paints=\"" << (x + y) % 3
                  << "\" color=\"-1\" ground=\"GROUND_ABSENCE\" box=\"BOX_ABSENCE\" fallingDown=\"false\"/>";
        level << "</Line>";
    }
    level << "</Level></root>";
}

// The render device and what the game has loaded when a level starts, made
// at the first run and kept for the program (a field's textures live with
// the resource manager): the resource descriptions (textures of the
// match-3 groups uploaded, the post effects' shaders), the texts, the
// effects, the chip sets, the level list and an active player.
std::optional<OffscreenDevice> offscreen;

bool OpenStage(benchmark::State& state)
{
    if (offscreen)
        return offscreen->IsOpen();
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dataFolder->Path());
    offscreen.emplace(state);
    if (offscreen->IsOpen()) {
        Core::resourceManager.LoadResourceFile("Resources.xml");
        Core::resourceManager.LoadResourceFile("Match3Resources.xml");
        Core::resourceManager.LoadResourceFile("Match3PanelsResources.xml");
        Core::resourceManager.LoadResourceFile("Match3PlayResources.xml");  // the field's sounds
        // The field's and its panels' texts and styles, as the game loads them.
        Core::resourceManager.LoadExcelTexts("Match3Texts.xml", false);
        Core::resourceManager.LoadExcelTexts("Match3PanelsTexts.xml", false);
        for (int chip = 0; chip <= 8; ++chip)
            Core::resourceManager.UploadGroup("Match3Chip" + std::to_string(chip));
        Core::resourceManager.UploadGroup("Match3");
        Core::EffectLibrary::LoadEffects("effects/Match3Effects.xml", "");
        Core::EffectLibrary::LoadEffects("effects/Match3Breaking.xml", "");
        Core::EffectLibrary::LoadEffects("effects/Match3Play.xml", "");
        Core::EffectLibrary::LoadEffects("effects/Match3Bombs.xml", "");
        // A player to keep the play statistics, as in the game.
        gameInfo.AddNewPlayer("Bench");
        gameInfo.setActivePlayer("Bench");
        gameInfo.LoadChipSets();
        gameInfo.BuildMatch3LevelNumbers();
        RegisterMatch3FxTypes();
    }
    std::filesystem::current_path(previous);
    return offscreen->IsOpen();
}

void CloseStage()
{
    if (!offscreen)
        return;
    Core::resourceManager.ReleaseAllTextures();
    offscreen.reset();
}

struct Totals {
    double mainCpu = 0.0, presentCpu = 0.0, processCpu = 0.0;
    long allocations = 0, programAllocations = 0;
    std::uint64_t draws = 0, binds = 0;
    std::int64_t clearingFrames = 0;
};

// One frame: the step and the drawing, not yet presented. The step comes
// before the scene, as in the game: the field draws its snapshots into
// targets while it steps, and a target's drawing leaves its own projection
// behind (the board then missed the screen).
void DrawFrame(BenchField& field, bool playing)
{
    Play(field, playing);
    field.Update(kFrame);
    Core::effectObserver.Update(kFrame);  // as the main loop does
    offscreen->BeginFrame();
    field.Draw();
    offscreen->device.EndScreenSpace();
    offscreen->device.EndScene();
}

void ShowFrame(BenchField& field, bool playing)
{
    DrawFrame(field, playing);
    offscreen->device.Present();
}

// Whether a frame, read back before its present, shows the board.
bool ShowsPicture(BenchField& field, bool playing)
{
    DrawFrame(field, playing);
    const bool shown = offscreen->ShowsPicture();
    offscreen->device.Present();
    return shown;
}

// False, with the case skipped, when the warmed-up field shows no picture.
bool RunFrames(benchmark::State& state, BenchField& field, bool playing, Totals& totals)
{
    // The field's effects, bubbles and pictures each start once before the
    // field is steady: as many seconds of play as the case has, untimed.
    const int warmUpFrames = static_cast<int>(CaseMinTime(5.0) / kFrame);
    for (int frame = 0; frame < warmUpFrames; ++frame)
        ShowFrame(field, playing);
    // A resting board shows its hint after some seconds: the arrows, the
    // first-match tutorial, the hint's sound and its trembling pieces start
    // once then, and stay. A measuring run (a case time of a second or more)
    // waits for them and two seconds of trembling before timing.
    if (!playing && CaseMinTime(5.0) >= 1.0) {
        constexpr int kHintFramesAtMost = static_cast<int>(60.0f / kFrame);
        constexpr int kTremblingFrames = static_cast<int>(2.0f / kFrame);
        int shownFrames = 0;
        for (int frame = 0; frame < kHintFramesAtMost && shownFrames < kTremblingFrames; ++frame) {
            ShowFrame(field, playing);
            shownFrames += field.hintShown ? 1 : 0;
        }
    }
    if (!ShowsPicture(field, playing)) {
        state.SkipWithError("the field's frame shows nothing");
        return false;
    }
    Render::RenderDeviceImpl& device = offscreen->device;
    const std::uint64_t drawsBefore = device.GetGlDevice()->GetDrawCallCount();
    const std::uint64_t bindsBefore = device.GetGlDevice()->GetTextureBindCount();
    if (BenchAllocations::TracesWanted())
        std::fprintf(stderr, "timed frames: %d\n", int(state.max_iterations));
    BenchAllocations::tracing = true;
    for (auto _ : state) {
        const double processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const long allocationsStart = BenchAllocations::count.load();
        const long programAllocationsStart = BenchAllocations::programCount.load();
        const double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const std::int32_t destroyed = field.levelChipsDestroyed;
        DrawFrame(field, playing);
        const double drawn = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        device.Present();
        const double presented = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        totals.mainCpu += drawn - start;
        totals.presentCpu += presented - drawn;
        totals.allocations += BenchAllocations::count.load() - allocationsStart;
        totals.programAllocations += BenchAllocations::programCount.load() - programAllocationsStart;
        totals.processCpu += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
        totals.clearingFrames += field.levelChipsDestroyed > destroyed ? 1 : 0;
    }
    BenchAllocations::tracing = false;
    glFinish();
    totals.draws = device.GetGlDevice()->GetDrawCallCount() - drawsBefore;
    totals.binds = device.GetGlDevice()->GetTextureBindCount() - bindsBefore;
    return true;
}

void FieldFrame(benchmark::State& state, const char* levelId, bool postEffects, bool playing)
{
    if (!OpenStage(state))
        return;
    InFolder inFolder(dataFolder->Path());
    gameInfo.setGlobalBool("ShowPostEffect", postEffects);
    Core::SeedRand(39);
    Totals totals;
    {
        Xml::TiXmlElement element("RifGameFieldWidget");
        BenchField field("RifGameFieldWidget", element);
        field.levelId = levelId;
        field.StartLevel(false);
        // The board appears and settles before timing.
        for (int frame = 0; frame < 600 && !(field.fieldShown && field.boardIdle); ++frame)
            field.Update(kFrame);
        if (!RunFrames(state, field, playing, totals))
            return;
    }
    const double frames = double(state.iterations());
    state.counters["main_cpu_ms"] = benchmark::Counter(totals.mainCpu * 1000.0 / frames);
    state.counters["present_cpu_ms"] = benchmark::Counter(totals.presentCpu * 1000.0 / frames);
    state.counters["process_cpu_ms"] = benchmark::Counter(totals.processCpu * 1000.0 / frames);
    state.counters["draws"] = benchmark::Counter(double(totals.draws) / frames);
    state.counters["binds"] = benchmark::Counter(double(totals.binds) / frames);
    state.counters["allocations"] = benchmark::Counter(double(totals.allocations) / frames);
    state.counters["game_allocations"] = benchmark::Counter(double(totals.programAllocations) / frames);
    state.counters["clearing_frames"] = benchmark::Counter(double(totals.clearingFrames));
}

}  // namespace

BENCHMARK_CAPTURE(FieldFrame, Play9x9, "bench9x9", false, true)->Unit(benchmark::kMillisecond)->MinTime(CaseMinTime(5.0));
BENCHMARK_CAPTURE(FieldFrame, Rest9x9, "bench9x9", false, false)->Unit(benchmark::kMillisecond)->MinTime(CaseMinTime(3.0));
BENCHMARK_CAPTURE(FieldFrame, PlaySt150PostEffects, "st150", true, true)->Unit(benchmark::kMillisecond)->MinTime(CaseMinTime(5.0));
BENCHMARK_CAPTURE(FieldFrame, RestSt150PostEffects, "st150", true, false)->Unit(benchmark::kMillisecond)->MinTime(CaseMinTime(3.0));

// The data folder first, before any thread; otherwise as
// QUILLAR_BENCHMARK_MAIN (BenchMain.h).
int main(int argc, char** argv)
{
    MakeDataFolder();
    const int exitCode = RunBenchmarks(argc, argv);
    CloseStage();
    dataFolder.reset();
    return exitCode;
}
