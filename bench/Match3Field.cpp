// The match-3 field's frame: the step (update) and the drawing of a full
// 9 x 9 level of plain chips with a third of its cells silver or golden, on
// the real render device in an offscreen 1024 x 768 window, without
// presenting. The sample data folder is seen through a temporary folder that
// adds the level. A hint move is played whenever the board stands
// still, so chips clear, fall and refill, the money cells flare and the
// panels (timer, money) run; a won level starts again. Reported per frame:
// the wall time, the process CPU time (which with a software GL driver
// includes its drawing threads) and "main_cpu_ms", the CPU time of the
// thread that updates and draws.

#include "OffscreenDevice.h"
#include "core/math/Random.h"
#include "match3/RifGameFieldWidget.h"
#include "match3fx/Match3FxRegistration.h"
#include "match3fx/Match3TimerPanel.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectLibrary.h"
#include "state/GameInfo.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The field as the top layer's widget.
class BenchField : public RifGameFieldWidget {
public:
    using RifGameFieldWidget::RifGameFieldWidget;
    bool IsOnTopLayer() const override { return true; }
};

// Plays the hint move when the board stands still; starts the level again
// once it is over; keeps the clock from running out.
void Play(BenchField& field)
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
    if (!still)
        return;
    for (const IPoint& cell : {field.hintMove[0], field.hintMove[1]})
        field.MouseDown(field.position + field.CellPosition(cell.x, cell.y) + IPoint(CELL_SIZE / 2, CELL_SIZE / 2));
}

// A temporary copy of the data folder's top level, as links, whose
// "Match3Levels" holds the benchmark's level besides the sample levels.
class DataFolderWithLevel {
public:
    DataFolderWithLevel()
    {
        namespace fs = std::filesystem;
        folder = fs::temp_directory_path() / ("quillar-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder / "Match3Levels");
        for (const auto& entry : fs::directory_iterator(QUILLAR_DATA_DIR))
            if (entry.path().filename() != "Match3Levels")
                fs::create_symlink(entry.path(), folder / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(fs::path(QUILLAR_DATA_DIR) / "Match3Levels"))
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
        previous = fs::current_path();
        fs::current_path(folder);
    }
    ~DataFolderWithLevel()
    {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }

private:
    std::filesystem::path folder, previous;
};

void FieldFrame(benchmark::State& state)
{
    DataFolderWithLevel data;
    OffscreenDevice offscreen(state);
    if (!offscreen.IsOpen())
        return;
    Render::RenderDeviceImpl& device = offscreen.device;
    Core::resourceManager.LoadResourceFile("Match3Resources.xml");
    Core::resourceManager.LoadResourceFile("Match3PanelsResources.xml");
    for (int chip = 0; chip <= 8; ++chip)
        Core::resourceManager.UploadGroup("Match3Chip" + std::to_string(chip));
    Core::resourceManager.UploadGroup("Match3");
    Core::EffectLibrary::LoadEffects("effects/Match3Effects.xml", "");
    Core::EffectLibrary::LoadEffects("effects/Match3Play.xml", "");
    gameInfo.LoadChipSets();
    gameInfo.BuildMatch3LevelNumbers();
    RegisterMatch3FxTypes();
    Core::SeedRand(39);
    {
        Xml::TiXmlElement element("RifGameFieldWidget");
        BenchField field("RifGameFieldWidget", element);
        field.levelId = "bench9x9";
        field.StartLevel(false);
        // The board appears and the first move is made before timing.
        for (int frame = 0; frame < 600 && !field.fieldShown; ++frame)
            field.Update(kFrame);
        double mainCpu = 0.0;
        std::int64_t moves = 0;
        for (auto _ : state) {
            const double start = ThreadCpuSeconds();
            const std::int32_t destroyed = field.levelChipsDestroyed;
            Play(field);
            offscreen.BeginFrame();
            field.Update(kFrame);
            field.Draw();
            device.EndScreenSpace();
            device.EndScene();
            mainCpu += ThreadCpuSeconds() - start;
            moves += field.levelChipsDestroyed > destroyed ? 1 : 0;
        }
        glFinish();
        state.counters["main_cpu_ms"] = benchmark::Counter(mainCpu * 1000.0 / double(state.iterations()));
        state.counters["clearing_frames"] = benchmark::Counter(double(moves));
    }
}

}  // namespace

BENCHMARK(FieldFrame)->Unit(benchmark::kMillisecond)->MinTime(5.0);

QUILLAR_BENCHMARK_MAIN();
