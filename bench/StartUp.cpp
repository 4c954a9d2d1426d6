// Start to first frame, each run a fresh process (this program started again
// in a child mode): the engine's start (application, window, the graphics
// check on the window's own context, render device, scripts, sound) up to its
// first presented frame, side by side with a minimal SDL and OpenGL program
// that opens the same window and presents one frame. Both children end as
// soon as the frame is presented, without tearing anything down.
//
// Run headless with SDL_VIDEODRIVER=offscreen and ALSOFT_DRIVERS=null.

#include "BenchMain.h"
#include "MinimalWindow.h"
#include "app/Application.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

extern char** environ;

namespace {

const char* const kChildOption = "--startup-child=";

[[noreturn]] void EngineChild()
{
    Core::Application app(1, false, nullptr);
    app.saveCachesAtExit = false;
    app.Start(false);  // the window, its graphics check and the device
    app.DrawFrame();
    _exit(0);
}

[[noreturn]] void MinimalChild()
{
    SDL_Window* window = OpenMinimalWindow();
    glViewport(0, 0, kMinimalWindowWidth, kMinimalWindowHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    _exit(0);
}

// Runs this program in the child mode and waits for it; false when it failed.
bool RunChild(const char* mode)
{
    const std::string option = std::string(kChildOption) + mode;
    char* arguments[] = {const_cast<char*>("startup-child"), const_cast<char*>(option.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, arguments, environ) != 0)
        return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void StartToFirstFrame(benchmark::State& state, const char* mode)
{
    for (auto _ : state) {
        if (!RunChild(mode)) {
            state.SkipWithError("the child did not reach its first frame");
            return;
        }
    }
}

// Alternating would be fairer still, but each case runs long enough (and
// both in the same run) for the machine's load to reach them alike.
BENCHMARK_CAPTURE(StartToFirstFrame, Engine, "engine")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(CaseMinTime(5.0));
BENCHMARK_CAPTURE(StartToFirstFrame, MinimalSdlGl, "minimal")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(CaseMinTime(5.0));

}  // namespace

// The children first; otherwise as QUILLAR_BENCHMARK_MAIN (BenchMain.h).
int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--startup-child=engine") == 0)
            EngineChild();
        if (std::strcmp(argv[i], "--startup-child=minimal") == 0)
            MinimalChild();
    }
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
