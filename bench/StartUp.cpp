// Start to first frame, each run a fresh process (this program started again
// in a child mode): the engine's start (application, window, the graphics
// check on the window's own context, render device, scripts, sound) up to its
// first presented frame; the whole game's, as tools/run-game.sh starts it
// (GameChild.h: the sample data, its per-user folders in a temporary folder),
// up to its first presented frame, the first splash frame; side by side with
// a minimal SDL and OpenGL program that opens the same window and presents
// one frame. A child tells the benchmark through a pipe as soon as its frame
// is presented, which stops the clock, then ends without tearing anything
// down or saving anything: the process's exit, which the kernel's unmapping
// of the driver's memory and threads makes longer for the bigger programs,
// comes after the first frame and is not timed.
//
// Run headless with SDL_VIDEODRIVER=offscreen and ALSOFT_DRIVERS=null.

#include "BenchMain.h"
#include "GameChild.h"
#include "MinimalWindow.h"
#include "TempFolder.h"
#include "app/Application.h"
#include "app/GameApplication.h"
#include "app/SplashesWidget.h"
#include "core/xml/XmlReaders.h"
#include "gui/WidgetTypeRegistry.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

const char* const kChildOption = "--startup-child=";

// The descriptor on which a child reports its first presented frame.
constexpr int kFirstFrameDescriptor = 3;

// In a child: tells the benchmark that the first frame is presented, and ends.
[[noreturn]] void EndAtFirstFrame()
{
    const char presented = 1;
    const bool told = write(kFirstFrameDescriptor, &presented, 1) == 1;
    _exit(told ? 0 : 4);
}

[[noreturn]] void EngineChild()
{
    Core::Application app(1, false, nullptr);
    app.saveCachesAtExit = false;
    app.Start(false);  // the window, its graphics check and the device
    app.DrawFrame();
    EndAtFirstFrame();
}

// The splash widget of the game's first frame: its next update comes in the
// splash loop's next pass, after the frame it drew was presented.
class FirstFrameSplashes : public SplashesWidget {
public:
    using SplashesWidget::SplashesWidget;

    static GUI::Widget* Create(const Xml::TiXmlElement& element)
    {
        return new FirstFrameSplashes(Xml::TiReadStringOr(&element, "name", ""), element);
    }

    void Update(float dt) override
    {
        if (drawn)
            EndAtFirstFrame();
        SplashesWidget::Update(dt);
    }

    void Draw() override
    {
        SplashesWidget::Draw();
        drawn = true;
    }

private:
    bool drawn = false;
};

// The game's application, ending the process at its first presented frame:
// the first splash frame, or the main loop's first frame without splashes.
class FirstFrameApplication : public GameApplication {
public:
    using GameApplication::GameApplication;

    void RegisterTypes() override
    {
        Core::RegisterWidgetType("SplashesWidget", &FirstFrameSplashes::Create);  // the first registration holds
        GameApplication::RegisterTypes();
    }

    void DrawFrame() override
    {
        GameApplication::DrawFrame();
        EndAtFirstFrame();
    }
};

[[noreturn]] void GameChild()
{
    RunGameChild({"startup-child"}, [](int showCommand, bool fullScreen, const std::string& registryKey) {
        return std::make_unique<FirstFrameApplication>(showCommand, fullScreen, registryKey);
    });
}

[[noreturn]] void MinimalChild()
{
    SDL_Window* window = OpenMinimalWindow();
    glViewport(0, 0, kMinimalWindowWidth, kMinimalWindowHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    EndAtFirstFrame();
}

// Runs this program in the child mode, with these environment entries added:
// the milliseconds from its start to its report of the first presented frame,
// or a negative number when it did not report it or failed.
double RunChild(const char* mode, const std::vector<std::string>& extraEnvironment)
{
    const std::string option = std::string(kChildOption) + mode;
    char* arguments[] = {const_cast<char*>("startup-child"), const_cast<char*>(option.c_str()), nullptr};
    std::vector<char*> environment;
    for (const std::string& entry : extraEnvironment)
        environment.push_back(const_cast<char*>(entry.c_str()));
    for (char** entry = environ; *entry; ++entry)
        environment.push_back(*entry);
    environment.push_back(nullptr);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return -1.0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report[1], kFirstFrameDescriptor);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const bool spawned =
        posix_spawn(&child, "/proc/self/exe", &actions, nullptr, arguments, environment.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(report[1]);
    char presented = 0;
    const bool reported = spawned && read(report[0], &presented, 1) == 1;
    const double milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    close(report[0]);
    int status = 0;
    const bool ended = spawned && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return reported && ended ? milliseconds : -1.0;
}

void StartToFirstFrame(benchmark::State& state, const char* mode)
{
    // The game's per-user folders; the other children ignore them. One for
    // the case: a run writes only its log and its copy of "GameInfo.xml".
    TempFolder home("quillar-startup-");
    const std::vector<std::string> environment = GameChildEnvironment(home.Path());
    for (auto _ : state) {
        const double milliseconds = RunChild(mode, environment);
        if (milliseconds < 0.0) {
            state.SkipWithError("the child did not reach its first frame");
            return;
        }
        state.SetIterationTime(milliseconds / 1000.0);
    }
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.empty() ? 0.0 : values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// The three children one after another in every iteration, so that a load
// that comes and goes on a shared machine reaches them alike: reported are
// each child's median start to first frame ("game_ms", "engine_ms",
// "minimal_ms") and the game's and the engine's over the minimal program's
// ("game_ratio", "engine_ratio").
void AlternatingStartToFirstFrame(benchmark::State& state)
{
    TempFolder home("quillar-startup-");
    const std::vector<std::string> environment = GameChildEnvironment(home.Path());
    const char* const modes[] = {"game", "engine", "minimal"};
    std::vector<double> milliseconds[3];
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            const double childMilliseconds = RunChild(modes[i], environment);
            if (childMilliseconds < 0.0) {
                state.SkipWithError("a child did not reach its first frame");
                return;
            }
            milliseconds[i].push_back(childMilliseconds);
        }
    }
    const double game = Median(milliseconds[0]), engine = Median(milliseconds[1]), minimal = Median(milliseconds[2]);
    state.counters["game_ms"] = game;
    state.counters["engine_ms"] = engine;
    state.counters["minimal_ms"] = minimal;
    state.counters["game_ratio"] = minimal > 0.0 ? game / minimal : 0.0;
    state.counters["engine_ratio"] = minimal > 0.0 ? engine / minimal : 0.0;
}

// Each case alone runs long enough for a steady load to reach them alike;
// the alternating case holds under a load that changes.
BENCHMARK_CAPTURE(StartToFirstFrame, Engine, "engine")->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(CaseMinTime(5.0));
BENCHMARK_CAPTURE(StartToFirstFrame, Game, "game")->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(CaseMinTime(5.0));
BENCHMARK_CAPTURE(StartToFirstFrame, MinimalSdlGl, "minimal")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(CaseMinTime(5.0));
BENCHMARK(AlternatingStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(CaseMinTime(10.0));

}  // namespace

// The children first, then the cases (BenchMain.h).
int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--startup-child=engine") == 0)
            EngineChild();
        if (std::strcmp(argv[i], "--startup-child=game") == 0)
            GameChild();
        if (std::strcmp(argv[i], "--startup-child=minimal") == 0)
            MinimalChild();
    }
    return RunBenchmarks(argc, argv);
}
